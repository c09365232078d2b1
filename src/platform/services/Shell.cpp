#include "platform/services/Shell.h"

#include "platform/runtime/ui/MsgBox.h"
#include "platform/services/Services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace services {

namespace {

// How long a failing status of the desktop's opener is taken for its own. Where the desktop has
// a session of its own the opener hands the target over and ends at once; elsewhere it runs the
// program it found in the foreground and ends when that program ends, with that program's
// status: by then the user has seen the target.
constexpr qint64 kOpenerOwnStatusMs = 3000;

// One run of xdg-open, followed without waiting for it. xdg-open ends with a failing status
// (3, 4) when no program would or could open the target; Qt's own opening only tells whether
// the opener started. The opener runs under a shell that waits for it, so the program's own
// child is that shell: what the opener runs in the foreground (a browser) is never ended with
// the program. The runs belong to the application object; one still going at the end of the
// program ends its shell only, and quietly.
class OpenerRun : public QObject {
public:
    OpenerRun(const QString& opener, const QString& target, OpenTarget kind)
        : QObject(QCoreApplication::instance()), target_(target), kind_(kind)
    {
        setObjectName(QStringLiteral("desktopOpener"));
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        connect(&process_, &QProcess::finished, this,
                [this](int code, QProcess::ExitStatus status) { ended(status == QProcess::NormalExit && code == 0); });
        connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                ended(false);
        });
        clock_.start();
        // The shell's last command is its "exit", so it runs the opener as a child and waits.
        process_.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\"; exit $?"), opener, target});
    }
    ~OpenerRun() override
    {
        QObject::disconnect(&process_, nullptr, this, nullptr);
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    OpenerRun(const OpenerRun&) = delete;
    OpenerRun& operator=(const OpenerRun&) = delete;

private:
    void ended(bool opened)
    {
        deleteLater();
        if (!opened && clock_.elapsed() <= kOpenerOwnStatusMs)
            TellNotOpened(kind_, target_);
    }

    QProcess process_;
    QElapsedTimer clock_;
    const QString target_;
    const OpenTarget kind_;
};

// Opens through xdg-open where the desktop has it, or QDesktopServices where it has none. False
// only when the opener cannot be found or started; a failure it reports later is told to the
// user as `kind` then.
bool openThroughDesktop(const QUrl& url, OpenTarget kind)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString();
    new OpenerRun(opener, target, kind); // owned by the application object; goes when it ends
    return true;
}

// The command line of the desktop's default program for plain text, with the file in place of
// its file or address field codes; empty when there is none.
QStringList textEditorCommand(const QString& file)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (!query.waitForFinished(3000) || query.exitCode() != 0)
        return {};
    const QString id = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    const QString entry = id.isEmpty() ? QString() : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    QFile desktop(entry);
    if (entry.isEmpty() || !desktop.open(QIODevice::ReadOnly))
        return {};
    QString exec;
    bool inEntry = false;
    for (const QByteArray& raw : desktop.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    }
    QStringList command;
    bool placed = false;
    for (const QString& part : QProcess::splitCommand(exec)) {
        if (part == QLatin1String("%f") || part == QLatin1String("%F") || part == QLatin1String("%u") ||
            part == QLatin1String("%U")) {
            command << file;
            placed = true;
        } else if (!(part.size() == 2 && part[0] == u'%')) {
            command << part;
        }
    }
    if (!command.isEmpty() && !placed)
        command << file;
    return command;
}

} // namespace

bool DesktopShell::OpenFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    const bool page = suffix == QLatin1String("htm") || suffix == QLatin1String("html");
    return openThroughDesktop(QUrl::fromLocalFile(file.absoluteFilePath()), page ? OpenTarget::Page : OpenTarget::File);
}

bool DesktopShell::OpenTextFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    const QStringList command = textEditorCommand(QFileInfo(path).absoluteFilePath());
    if (!command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1)))
        return true;
    return OpenFile(path);
}

bool DesktopShell::OpenFolder(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return false;
    return openThroughDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), OpenTarget::Folder);
}

bool DesktopShell::OpenWebAddress(const QString& address)
{
    QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid())
        return false;
    return openThroughDesktop(url, OpenTarget::Address);
}

QString NotOpenedText(OpenTarget kind, const QString& target)
{
    struct Words {
        const char* what;
        const char* where;
        const char* todo;
    };
    static constexpr Words words[] = {
        // in OpenTarget's order
        {"page", "It was written to:\r\n", "Open it by hand."},
        {"folder", "The folder is:\r\n", "Open it by hand."},
        {"address", "", "Open it in a web browser by hand."},
        {"file", "It is:\r\n", "Open it by hand."},
    };
    const Words& w = words[static_cast<int>(kind)];
    const QString shown = kind == OpenTarget::Address ? target : QDir::toNativeSeparators(target);
    return QStringLiteral("The %1 could not be opened: no program on this desktop opens it.\r\n\r\n%2%3\r\n\r\n%4")
        .arg(QLatin1String(w.what), QLatin1String(w.where), shown, QLatin1String(w.todo));
}

void TellNotOpened(OpenTarget kind, const QString& target) { vb::MsgBox(NotOpenedText(kind, target), vb::vbExclamation); }

bool OpenOrTell(OpenTarget kind, const QString& target)
{
    ShellService& shell = *Current().shell;
    const bool opened = kind == OpenTarget::Page     ? shell.OpenFile(target)
                        : kind == OpenTarget::Folder ? shell.OpenFolder(target)
                                                     : shell.OpenWebAddress(target);
    if (!opened)
        TellNotOpened(kind, target);
    return opened;
}

} // namespace services
