// The numeric short date and the decimal point of the user's locale.
#include "platform/services/Locale.h"
#include "support/ServiceDoubles.h"

#include <QByteArray>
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
        const char *all, *numeric, *lang, *pattern;
        char point;
    };
    // ja_JP and ko_KR need no compiled glibc locale: the desktop's locale data holds them.
    const Case cases[] = {
        {"C", "", "", "MM/dd/yy", '.'},
        {"", "", "POSIX", "MM/dd/yy", '.'},
        {"xx_YY.UTF-8", "", "", "MM/dd/yy", '.'},
        {"", "", "ja_JP.UTF-8", "yyyy/MM/dd", '.'},
        {"ko_KR.UTF-8", "", "en_US.UTF-8", "yy.M.d", '.'},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "M/d/yy", ','},
    };
    const ScopedEnv time("LC_TIME", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all) + "|" + c.numeric + "|" + c.lang);
        const ScopedEnv all("LC_ALL", c.all), numeric("LC_NUMERIC", c.numeric), lang("LANG", c.lang);
        SystemLocale locale;
        EXPECT_EQ(locale.ShortDatePattern(), QString::fromUtf8(c.pattern));
        EXPECT_EQ(locale.DecimalPoint(), QLatin1Char(c.point));
    }
}
