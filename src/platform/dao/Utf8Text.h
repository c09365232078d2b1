#pragma once
// Stored text back as it was written. The database holds text as UTF-8, and a text may begin
// with U+FEFF (pasted from a file that had a byte order mark): QString::fromUtf8 takes those
// three bytes for a mark and drops them, so every decoding of stored text goes through here.
#include <QString>
#include <QStringDecoder>

namespace dao {

inline QString textFromUtf8(const char* data, qsizetype size)
{
    if (size < 3 || data[0] != '\xEF' || data[1] != '\xBB' || data[2] != '\xBF')
        return QString::fromUtf8(data, size);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

} // namespace dao
