// The numeric short date and the decimal point of the user's locale.
#include "platform/services/Locale.h"
#include "support/ServiceDoubles.h"

#include <QByteArray>
#include <clocale>
#include <gtest/gtest.h>

using namespace services;

namespace {

// Sets an environment variable for the scope of a test ("" unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (*value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(LocaleTest, EachLocaleGivesItsNumericShortDateAndTheSeparatorInIt)
{
    struct Case {
        const char* locale;
        const char* pattern;
        const char* separator;
    };
    const Case cases[] = {
        {"C", "MM/dd/yy", "/"}, // POSIX %m/%d/%y
        {"en_US", "M/d/yy", "/"},      {"de_DE", "dd.MM.yy", "."},
        {"ja_JP", "yyyy/MM/dd", "/"},  {"ko_KR", "yy.M.d", "."}, // "yy. M. d."
        {"hu_HU", "yyyy.MM.dd", "."},                            // "yyyy. MM. dd."
        {"nb_NO", "dd.MM.yyyy", "."},  {"fr_CH", "dd.MM.yy", "."},
        {"ar_EG", "d/M/yyyy", "/"},    // right-to-left marks before each "/"
        {"bg_BG", "d.MM.yy", "."},     // quoted "'г'." after the year
        {"kkj_CM", "dd/MM/yyyy", "/"}, // "dd/MM yyyy"
        {"xx_YY", "MM/dd/yy", "/"},    // no locale data: C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const QString pattern = NumericShortDatePattern(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(pattern, QString::fromUtf8(c.pattern));
        EXPECT_EQ(DateSeparatorOf(pattern), QString::fromUtf8(c.separator));
    }
}

TEST(LocaleTest, TheSystemLocaleIsTheEnvironmentsWhetherOrNotTheMachineHasItsData)
{
    struct Case {
        const char* all;
        const char* time;
        const char* numeric;
        const char* lang;
        const char* pattern;
        const char* separator;
        char point;
    };
    // ja_JP and ko_KR are not compiled on every machine: the desktop's data holds all the same.
    const Case cases[] = {
        {"C", "", "", "", "MM/dd/yy", "/", '.'},
        {"", "", "", "POSIX", "MM/dd/yy", "/", '.'},
        {"xx_YY.UTF-8", "", "", "", "MM/dd/yy", "/", '.'},
        {"", "", "", "ja_JP.UTF-8", "yyyy/MM/dd", "/", '.'},
        {"ko_KR.UTF-8", "", "", "en_US.UTF-8", "yy.M.d", ".", '.'},
        {"", "nb_NO.UTF-8", "", "C", "dd.MM.yyyy", ".", '.'},
        {"", "", "de_DE.UTF-8", "en_US.UTF-8", "M/d/yy", "/", ','},
        {"", "", "", "fr_CH.UTF-8", "dd.MM.yy", ".", ','},
    };
    const QByteArray numericBefore = std::setlocale(LC_NUMERIC, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all) + "|" + c.time + "|" + c.numeric + "|" + c.lang);
        const ScopedEnv all("LC_ALL", c.all), time("LC_TIME", c.time), numeric("LC_NUMERIC", c.numeric), lang("LANG", c.lang);
        SystemLocale locale;
        EXPECT_EQ(locale.ShortDatePattern(), QString::fromUtf8(c.pattern));
        EXPECT_EQ(locale.DateSeparator(), QString::fromUtf8(c.separator));
        EXPECT_EQ(locale.DecimalPoint(), QLatin1Char(c.point));
    }
    EXPECT_EQ(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), numericBefore);
}
