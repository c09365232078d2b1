#pragma once
// The user's conventions from the operating system's locale, as the desktop shows them: the
// numeric short date of the LC_TIME locale (LC_ALL, LC_TIME or LANG) in the program's pattern
// tokens ("M/d/yyyy", "dd.MM.yy") with its date separator, and the decimal point of the
// LC_NUMERIC locale. The POSIX/C locale, or a name no locale data knows, gives "MM/dd/yy" and "/".
#include <QLocale>
#include <QString>

namespace services {

// The numeric short date of a locale: its short format with bidirectional marks, quoted text and
// the blanks around the separators left out, and its fields joined by the one separator found
// between the first two ("yy. M. d." gives "yy.M.d", "d\u200f/M\u200f/yyyy" gives "d/M/yyyy").
// A format that names the month or weekday, or has no separator but blanks, comes back as it is.
QString NumericShortDatePattern(const QLocale& locale);
// The text between the first two date fields of a pattern in the program's tokens ("" when the
// pattern has fewer than two fields).
QString DateSeparatorOf(const QString& vbPattern);

class LocaleService {
public:
    virtual ~LocaleService() = default;
    virtual QString ShortDatePattern() = 0;
    virtual QString DateSeparator() = 0;
    // The character the user's locale writes between a number's whole part and its decimals.
    virtual QChar DecimalPoint() = 0;
};

// The operating system's locale, read from the environment on every call.
class SystemLocale : public LocaleService {
public:
    QString ShortDatePattern() override;
    QString DateSeparator() override;
    QChar DecimalPoint() override;
};

} // namespace services
