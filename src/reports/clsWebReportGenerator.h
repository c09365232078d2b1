#pragma once
// One HTML page built in memory (a head, an appended body, a foot) and written to a file in one
// go. Every page of the program goes through it; a caller makes one instance per page.
#include "platform/runtime/RuntimeError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

// A page or folder that could not be written. Numbers as the program's other run-time errors
// show them: 75 the path could not be created or written.
class WebReportError : public vb::RuntimeError {
public:
    using vb::RuntimeError::RuntimeError;
};

class clsWebReportGenerator {
public:
    // The folder "temp" under the program's folder, created when missing; the report puts its
    // chart images there.
    QString GetTempFolder();
    // The path of the last successful save; empty before it.
    QString FileName() const { return fileName_; }
    void WriteHeader();
    // Appends text to the body unchanged (the caller escapes what it must); the first call
    // builds the head.
    void AddContent(const QString& text);
    // Content written only when the page is saved, straight into the file: the writer passes
    // its text to put piece by piece. A writer that fails leaves no page.
    using ContentWriter = std::function<void(const std::function<void(QStringView)>& put)>;
    void AddContentWriter(ContentWriter writer);
    void WriteFooter();
    // Writes head, body and foot as windows-1252, each followed by CR LF. The page is written
    // to a temporary file beside the target and renamed over it, so a failed save leaves the
    // old file (or none) and raises WebReportError.
    void SaveToFile(const QString& path);

private:
    bool headerWritten_ = false;
    QString tempFolder_;
    QString fileName_;
    QString header_;
    // The parts added, each a text or a writer.
    struct Part {
        QString text;
        ContentWriter writer;
    };
    std::vector<Part> body_;
    QString footer_;
};

// Text as windows-1252 bytes, the charset the pages declare; a character outside it is written
// as an HTML numeric reference (&#21517;), so nothing is lost.
QByteArray toWindows1252Html(const QString& text);
