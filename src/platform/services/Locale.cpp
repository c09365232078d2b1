#include "platform/services/Locale.h"

#include <QList>

namespace services {

namespace {

bool IsFieldLetter(QChar c) { return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'); }

// Marks that only steer the direction of the text around them (ar_EG writes "d\u200f/M\u200f/yyyy").
bool IsDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

struct Field {
    QChar letter;
    qsizetype length;
};

// The locale named by the environment for one category, as Qt reads it (LC_ALL, then the
// category, then LANG); an unknown name gives the C locale.
QLocale LocaleOf(const char* category)
{
    QByteArray name = qgetenv("LC_ALL");
    if (name.isEmpty())
        name = qgetenv(category);
    if (name.isEmpty())
        name = qgetenv("LANG");
    return QLocale(QString::fromLatin1(name));
}

} // namespace

QString NumericShortDatePattern(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("MM/dd/yy"); // POSIX: %m/%d/%y
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<Field> fields;
    QString separators[2]; // between the first and second field, and the second and third
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) { // quoted text ("'г'.") is no part of the numeric date
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        if (IsFieldLetter(c)) {
            qsizetype run = 1;
            while (i + run < format.size() && format[i + run] == c)
                ++run;
            fields.append({c, run});
            i += run;
            continue;
        }
        if ((fields.size() == 1 || fields.size() == 2) && !IsDirectionMark(c) && !c.isSpace())
            separators[fields.size() - 1] += c;
        ++i;
    }
    QStringList parts;
    for (const Field& f : fields) {
        if (f.letter != QLatin1Char('y') && f.length > 2)
            return format; // a month or weekday name: not a numeric date
        if (f.letter == QLatin1Char('y'))
            parts.append(f.length == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
        else
            parts.append(QString(f.length, f.letter));
    }
    // One separator throughout; a second one left out ("dd/MM yyyy") is taken to be the first.
    const QString& separator = separators[0];
    if (parts.size() != 3 || separator.isEmpty() || (!separators[1].isEmpty() && separators[1] != separator))
        return format;
    return parts.join(separator);
}

QString DateSeparatorOf(const QString& pattern)
{
    qsizetype i = 0;
    while (i < pattern.size() && !IsFieldLetter(pattern[i]))
        ++i;
    if (i >= pattern.size())
        return {};
    const QChar field = pattern[i];
    while (i < pattern.size() && pattern[i] == field)
        ++i;
    QString separator;
    while (i < pattern.size() && !IsFieldLetter(pattern[i]))
        separator += pattern[i++];
    if (i >= pattern.size())
        return {}; // one field only
    return separator;
}

QString SystemLocale::ShortDatePattern() { return NumericShortDatePattern(LocaleOf("LC_TIME")); }

QString SystemLocale::DateSeparator() { return DateSeparatorOf(ShortDatePattern()); }

QChar SystemLocale::DecimalPoint()
{
    // Qt gives the separator as text; a locale whose separator is more than one character keeps
    // the point.
    const QString point = LocaleOf("LC_NUMERIC").decimalPoint();
    return point.size() == 1 ? point[0] : QLatin1Char('.');
}

} // namespace services
