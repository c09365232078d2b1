// The report for the doctor's own sections: the period title, the patient table, the summary
// statistics and the fixed pieces, each from a database of the test's own making.
#include "reports/GridFixture.h"

#include "data/clsDataService.h"
#include "reports/DoctorReportSections.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <optional>

namespace {

using testing_reports::at;
using testing_reports::GridFixture;
using testing_reports::Reading;
namespace dr = doctorreport;

// Shorthand so that the case tables below read as year, month, day, with less noise than QDate(y,
// m, d) on every entry.
QDate day(int y, int m, int d) { return QDate(y, m, d); }

// ---------------------------------------------------------------------------------------------
// Period title

TEST(ReportTitle, StartsWhereTheDataFilterStartsNeverBeforeTheFirstReading)
{
    // Each case gives the period name as the list shows it, the first and last reading dates, and
    // the start TitleStart is expected to return.
    struct Case {
        const char* period;
        QDate first, last, start;
    };
    // Worked example: for "Last 3 Months" with the last reading on 2007-06-15, the expected start
    // is 2007-04-01. That is the first day of the month two months before the last reading's
    // month, so April, May and June are counted whole. Likewise "Last 6 Months" ending 2007-02-15
    // expects 2006-09-01, which is September through February. "Yesterday" expects the first
    // reading, as "All Period" does.
    const Case cases[] = {
        {"All Period", day(2005, 3, 9), day(2007, 6, 15), day(2005, 3, 9)},
        {"Last 1 Month", day(2005, 3, 9), day(2007, 6, 15), day(2007, 6, 1)},
        {"Last 3 Months", day(2005, 3, 9), day(2007, 6, 15), day(2007, 4, 1)},
        {"Last 6 Months", day(2005, 3, 9), day(2007, 2, 15), day(2006, 9, 1)},
        // The tables count whole calendar years: the title names the same start.
        {"Last 1 Year", day(2005, 3, 9), day(2007, 6, 15), day(2007, 1, 1)},
        {"Last 2 Years", day(2005, 3, 9), day(2007, 6, 15), day(2006, 1, 1)},
        // All readings in one month: the start is the first reading.
        {"Last 3 Years", day(2007, 6, 2), day(2007, 6, 15), day(2007, 6, 2)},
        {"Yesterday", day(2005, 3, 9), day(2007, 6, 15), day(2005, 3, 9)},
    };
    // The period name is streamed into each failure message, so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(c.start, dr::TitleStart(QLatin1String(c.period), c.first, c.last)) << c.period;
}

// The whole string is compared, with its CR LF line ends and single-quoted attributes, so any
// change of layout fails here. Only the months and years of the two dates appear in the title: the
// 15 of the last date is not shown.
TEST(ReportTitle, NamesBothMonthsInItsTable)
{
    EXPECT_EQ(QStringLiteral("<table width='90%' cellspacing='2' cellpadding='1'>\r\n<tr><td class='ReportTitleStyle'>Report for "
                             "the period July, 2006 through June, 2007\r\n</td>\r\n</tr>\r\n</table>"),
              dr::PeriodTitleHtml(day(2006, 7, 1), day(2007, 6, 15)));
}

// Each pair gives a locale name and the months text expected after "the period ". The Polish case
// checks for the month's standalone name rather than the form used inside a full date.
TEST(ReportTitle, NamesTheMonthsInTheUsersLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C", "December, 2026 through January, 2027"},
        {"de_DE", "Dezember, 2026 through Januar, 2027"},
        {"fr_FR", "d\u00e9cembre, 2026 through janvier, 2027"},
        {"pl_PL", "grudzie\u0144, 2026 through stycze\u0144, 2027"}, // the month alone, not "grudnia"
        {"ja_JP", "12\u6708, 2026 through 1\u6708, 2027"},
    };
    // QLocale::setDefault is process wide. The default is saved here and restored after the loop,
    // so later tests format with the default they started with. EXPECT rather than ASSERT inside
    // the loop ensures the restore line is always reached.
    const QLocale saved;
    for (const auto& [locale, period] : cases) {
        // Setting the default is how PeriodTitleHtml, which takes no locale argument, is made to
        // use the user's language.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // Only the months text varies by locale, so contains() is enough here. The surrounding
        // markup is pinned down by NamesBothMonthsInItsTable.
        EXPECT_TRUE(dr::PeriodTitleHtml(day(2026, 12, 1), day(2027, 1, 31))
                        .contains(QStringLiteral("the period ") + QString::fromUtf8(period)))
            << locale;
    }
    QLocale::setDefault(saved);
}

// ---------------------------------------------------------------------------------------------
// Patient table

TEST(ReportPatient, HeightAsThePersonWindowShowsItForEachUnit)
{
    // Each case gives a stored height (or none), a unit code, and the text HeightText is expected
    // to give.
    struct Case {
        std::optional<double> height;
        int unit;
        const char* text;
    };
    // Worked example: 70 under unit 1 is 70 / 12 = 5 feet and 70 - 60 = 10 inches, which is shown
    // as 5' 10". Unit 0 shows feet and inches when there is a value, but "cm" when the value is
    // empty.
    const Case cases[] = {
        {70, 1, "5' 10\""},
        {std::nullopt, 1, "Unknown"},
        {180, 2, "180cm"},
        // Centimetres with an empty box still name the unit.
        {std::nullopt, 2, "cm"},
        // No unit in force: both kinds of boxes stay shown, feet first.
        {70, 0, "5' 10\""},
        {std::nullopt, 0, "cm"},
    };
    for (const Case& c : cases) {
        // An empty optional becomes a null QVariant, standing for a height that was never entered.
        const QVariant stored = c.height ? QVariant(*c.height) : QVariant();
        EXPECT_EQ(QString::fromUtf8(c.text), dr::HeightText(stored, c.unit)) << c.unit;
    }
}

TEST(ReportPatient, WeightNamesItsUnitAndDateOnlyForAKnownUnit)
{
    // The measurement time is fixed so that the expected texts can carry "Jun 05 , 2007"
    // literally.
    const QDateTime measured = at(2007, 6, 5);
    struct Case {
        QVariant weight;
        int unit;
        const char* text;
    };
    // The pound text has two spaces before the bracket and the kilogram text has one. Unit 0 or a
    // null weight both give "Unknown", so the date only appears when the unit is known and there
    // is a value.
    const Case cases[] = {
        {150.0, 1, "150 lb  (last measured on Jun 05 , 2007)"},
        {68.5, 2, "68.5 kg (last measured on Jun 05 , 2007)"},
        {150.0, 0, "Unknown"},
        {QVariant(), 1, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QLatin1String(c.text), dr::WeightText(c.weight, measured, c.unit)) << c.unit;
}

TEST(ReportPatient, TableEscapesTheDataAndKeepsItsLayout)
{
    // The fields are filled directly, with no database. Only the name holds markup: angle
    // brackets, an ampersand, double quotes and a non-ASCII letter.
    dr::PatientInfo patient;
    patient.name = QStringLiteral("<b>Ann & \"Zo\u00eb\"</b>");
    patient.age = QStringLiteral("41");
    patient.gender = QStringLiteral("Female");
    patient.bmi = QStringLiteral("22.1");
    patient.height = QStringLiteral("5' 6\"");
    patient.weight = QStringLiteral("Unknown");
    // The expected name escapes <, > and & but leaves the double quotes and the ë as typed. The
    // other fields pass through unchanged, inside fixed cell widths of 105 and 325 in a 446-wide
    // table.
    EXPECT_EQ(QStringLiteral("<table width='446' cellspacing='2' cellpadding='1'>\r\n"
                             "<tr><td width='105'>Patient Name:</td>\r\n"
                             "<td width='325'>&lt;b&gt;Ann &amp; \"Zo\u00eb\"&lt;/b&gt;</td>\r\n</tr>\r\n"
                             "<tr><td>Age:</td>\r\n<td>41</td>\r\n</tr>\r\n"
                             "<tr><td>Gender:</td>\r\n<td>Female</td>\r\n</tr>\r\n"
                             "<tr><td>BMI:</td>\r\n<td>22.1</td>\r\n</tr>\r\n"
                             "<tr><td>Height:</td>\r\n<td>5' 6\"</td>\r\n</tr>\r\n"
                             "<tr><td>Weight:</td>\r\n<td>Unknown</td>\r\n</tr>\r\n</table>"),
              dr::PatientTableHtml(patient));
}

// Fixture for the tests that read from the database. It adds one person, "Ann", and makes that
// person the current one.
class ReportDataTest : public GridFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the test database exists before addPerson writes to it.
        GridFixture::SetUp();
        person = addPerson(QStringLiteral("Ann"));
        // The new person becomes the current person (gPersonKey).
        gPersonKey = person;
    }
    qint32 person = 0;

    // Builds a reading that carries only a time and a weight, so that the weight tests need no
    // pressure values. A std::nullopt leaves the weight empty.
    static Reading weighing(const QDateTime& when, std::optional<double> wt)
    {
        Reading r(when);
        r.weight = wt;
        return r;
    }
};

TEST_F(ReportDataTest, PatientWeightIsTheNewestReadingsAndUnknownsStayUnknown)
{
    // Age, height and sex are written straight into PERSON. A height of 66 is expected back as 5'
    // 6" (5 * 12 + 6).
    gDB->Execute(QStringLiteral("update PERSON set AGE = 41, HGT = 66, SEX = 'F' where PRSN_KY = %1").arg(person));
    // The readings are added out of date order, so the newest weight cannot simply be the last one
    // inserted. The 180 from March is added last, but 150 from 5 June is the newest.
    add(person, weighing(at(2007, 1, 10), 200));
    add(person, weighing(at(2007, 6, 5), 150));
    add(person, weighing(at(2007, 3, 1), 180));
    add(person, Reading(at(2007, 6, 20), 120, 80)); // newer, but without a weight
    // With codes 1 and 1, the height is expected in feet and inches and the weight in pounds, as
    // HeightText and WeightText give for unit 1 above.
    dr::PatientInfo patient = dr::ReadPatient(person, 1, 1);
    EXPECT_EQ(QStringLiteral("Ann"), patient.name);
    EXPECT_EQ(QStringLiteral("41"), patient.age);
    EXPECT_EQ(QStringLiteral("Female"), patient.gender);
    EXPECT_EQ(QStringLiteral("5' 6\""), patient.height);
    EXPECT_EQ(QStringLiteral("150 lb  (last measured on Jun 05 , 2007)"), patient.weight);

    // "Bo" has no age, height, sex or weight, so each field takes its fallback. Age becomes an
    // empty string rather than "Unknown", and height under unit 2 becomes just "cm", as in
    // HeightText.
    const qint32 bare = addPerson(QStringLiteral("Bo"));
    add(bare, Reading(at(2007, 6, 20), 120, 80));
    patient = dr::ReadPatient(bare, 2, 2);
    EXPECT_EQ(QStringLiteral(""), patient.age);
    EXPECT_EQ(QStringLiteral("Unknown"), patient.gender);
    EXPECT_EQ(QStringLiteral("cm"), patient.height);
    EXPECT_EQ(QStringLiteral("Unknown"), patient.weight);
    EXPECT_EQ(QStringLiteral("Unknown"), patient.bmi);
}

// ---------------------------------------------------------------------------------------------
// Summary statistics

TEST(ReportStatistics, MedianOfOddAndEvenCounts)
{
    struct Case {
        std::vector<double> values;
        const char* median;
    };
    // Worked example: for 120, 130, 140, 150 the middle pair averages to (130 + 140) / 2 = 135,
    // shown as "135.0". An empty list gives an empty text. A lone 0.5 is shown as ".5", while 1
    // and 2 give "1.5" and 98.25 and 98.75 give "98.5".
    const Case cases[] = {
        {{}, ""},
        {{0.5}, ".5"},
        {{120, 130, 140}, "130.0"},
        {{120, 130, 140, 150}, "135.0"},
        {{1, 2}, "1.5"},
        {{98.25, 98.75}, "98.5"},
    };
    // The count of values is streamed into the failure message, so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(QLatin1String(c.median), dr::MedianText(c.values)) << c.values.size();
}

TEST_F(ReportDataTest, StatisticsOfEachColumnWithTheDatesOfTheirExtremes)
{
    // The positional values of Reading fill stats rows 0 to 3 in order. Row 0 is the high
    // pressure, shown as "High Blood Pressure" in the summary test.
    Reading a(at(2007, 6, 1), 120, 80, 70, 0.5);
    Reading b(at(2007, 6, 2), 140, 70, 70);
    Reading c(at(2007, 6, 3), 130, 90, 60);
    // The same maximum again later: the earlier date is named.
    Reading d(at(2007, 6, 4), 140, 75, 65);
    // Only the first reading has a sugar value, so row 6 shows that single value for its maximum,
    // minimum, average and median.
    a.sugar = 101.5;
    for (const Reading& r : {a, b, c, d})
        add(person, r);

    // With the all-period filter every reading counts. The filter text is built for the MSRD_DT
    // column.
    const QString filter = clsDataService().GetPeriodFilter(QStringLiteral("MSRD_DT"), PeriodName::AllPeriod);
    const dr::StatsTable stats = dr::ComputeMeasurementStatistics(person, filter);
    struct Row {
        int row;
        std::array<const char*, 6> cells;
    };
    // The cells are, in order: maximum, minimum, average, median, the date of the maximum and the
    // date of the minimum. Worked example for row 0: (120 + 140 + 130 + 140) / 4 = 132.5. The
    // sorted values 120, 130, 140, 140 give a median of 135.0. The maximum 140 first occurs on Jun
    // 02. Row 1: 315 / 4 = 78.75 is shown as 78.8. Row 4 is empty because no reading has that
    // value.
    const Row rows[] = {
        {0, {"140", "120", "132.5", "135.0", " as on Jun. 02, 07", " as on Jun. 01, 07"}},
        {1, {"90", "70", "78.8", "77.5", " as on Jun. 03, 07", " as on Jun. 02, 07"}},
        {2, {"70", "60", "66.3", "67.5", " as on Jun. 01, 07", " as on Jun. 03, 07"}},
        {3, {"0.5", "0.5", "0.5", ".5", " as on Jun. 01, 07", " as on Jun. 01, 07"}},
        {4, {"", "", "", "", "", ""}},
        {6, {"101.5", "101.5", "101.5", "101.5", " as on Jun. 01, 07", " as on Jun. 01, 07"}},
    };
    for (const Row& r : rows) {
        // Every cell is compared, so a shifted column fails at once, with its row and column
        // named.
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(QLatin1String(r.cells[col]), stats[r.row][col]) << "row " << r.row << " column " << col;
    }
}

TEST_F(ReportDataTest, StatisticsKeepToThePeriod)
{
    // The readings straddle a year boundary. "All Period" keeps 200, 130 and 120, giving a maximum
    // of 200 and a median of 130.0. "Last 1 Year" is expected to keep 130 and 120, giving a median
    // of (130 + 120) / 2 = 125.0. "Last 1 Month" is expected to keep only 120.
    add(person, Reading(at(2006, 12, 31), 200, 120));
    add(person, Reading(at(2007, 1, 1), 130, 85));
    add(person, Reading(at(2007, 6, 15), 120, 80));
    struct Case {
        // A reference member is enough here: each case binds to a PeriodName constant that
        // outlives the loop.
        const QString& period;
        const char* max;
        const char* median;
    };
    const Case cases[] = {
        {PeriodName::AllPeriod, "200", "130.0"},
        {PeriodName::Last1Year, "130", "125.0"},
        {PeriodName::Last1Month, "120", "120.0"},
    };
    for (const Case& c : cases) {
        const QString filter = clsDataService().GetPeriodFilter(QStringLiteral("MSRD_DT"), c.period);
        const dr::StatsTable stats = dr::ComputeMeasurementStatistics(person, filter);
        EXPECT_EQ(QLatin1String(c.max), stats[0][0]) << c.period.toStdString();
        EXPECT_EQ(QLatin1String(c.median), stats[0][3]) << c.period.toStdString();
    }
}

TEST(ReportSummary, RowsFollowTheTickedColumnsWithEscapedLabels)
{
    // Brace initialisation leaves every cell outside row 0 as an empty QString, so the rows after
    // the first print blank cells.
    dr::StatsTable stats{};
    stats[0] = {QStringLiteral("140"),
                QStringLiteral("120"),
                QStringLiteral("130.0"),
                QStringLiteral("130.0"),
                QStringLiteral(" as on Jun. 02, 07"),
                QStringLiteral(" as on Jun. 01, 07")};
    // The labels are, in order: the weight unit, the first and second custom labels, their two
    // units, and the sugar unit. The second and third labels hold < and & to test escaping.
    dr::SummaryLabels labels{QStringLiteral("lb"),      QStringLiteral("Temp<1>"), QStringLiteral("O2 & co"),
                             QStringLiteral("\u00b0F"), QStringLiteral("%"),       QStringLiteral("mg/dl")};
    // The header row sizes the average and median headings at 15%, while the body rows built below
    // size every value cell at 20%.
    const QString head = QStringLiteral("<p class='pSpacer'></p><table width='90%'> \r\n<tr>\r\n<td align='center' "
                                        "class='TableHeader' colspan='5'>\r\nSummary of measurements during reporting "
                                        "period</td>\r\n</tr><tr>\r\n<td width='30%'>Measurement</td>\r\n<td width='20%' "
                                        "align='center'>Maximum</td>\r\n<td width='20%' align='center'>Minimum</td>\r\n<td "
                                        "width='15%' align='center'>Average</td>\r\n<td width='15%' "
                                        "align='center'>Median</td>\r\n</tr>");
    // Builds one body row as the table is expected to write it: a 30% label cell and four 20%
    // value cells.
    auto row = [](const QString& label, const QString& max, const QString& min, const QString& avg, const QString& med) {
        const QString cell = QStringLiteral("<td width='20%' align='center'>");
        return QStringLiteral("<tr>\r\n<td width='30%'>") + label + QStringLiteral("</td>\r\n") + cell + max +
               QStringLiteral("</td>\r\n") + cell + min + QStringLiteral("</td>\r\n") + cell + avg + QStringLiteral("</td>\r\n") +
               cell + med + QStringLiteral("</td>\r\n</tr>");
    };
    const dr::SummaryColumns none{false, false, false, false, false, false};
    // The first flag alone yields two rows, high and low pressure. In the customs set, flags 2 to
    // 5 give the weight, the two custom values and sugar.
    const dr::SummaryColumns bpOnly{true, false, false, false, false, false};
    const dr::SummaryColumns customs{false, false, true, true, true, true};

    EXPECT_EQ(head + QStringLiteral("</table>"), dr::SummaryTableHtml(stats, none, labels));
    // The maximum and minimum cells join each value to its date text, whose leading space
    // separates the two. The low row is blank because stats[1] is empty.
    EXPECT_EQ(head +
                  row(QStringLiteral("High Blood Pressure"), QStringLiteral("140 as on Jun. 02, 07"),
                      QStringLiteral("120 as on Jun. 01, 07"), QStringLiteral("130.0"), QStringLiteral("130.0")) +
                  row(QStringLiteral("Low Blood Pressure"), {}, {}, {}, {}) + QStringLiteral("</table>"),
              dr::SummaryTableHtml(stats, bpOnly, labels));
    // Each unit is added in brackets after its label, with a space except in "Sugar(mg/dl)". Only
    // the label part is escaped.
    EXPECT_EQ(head + row(QStringLiteral("Weight (lb)"), {}, {}, {}, {}) +
                  row(QStringLiteral("Temp&lt;1&gt; (\u00b0F)"), {}, {}, {}, {}) +
                  row(QStringLiteral("O2 &amp; co (%)"), {}, {}, {}, {}) + row(QStringLiteral("Sugar(mg/dl)"), {}, {}, {}, {}) +
                  QStringLiteral("</table>"),
              dr::SummaryTableHtml(stats, customs, labels));
}

// ---------------------------------------------------------------------------------------------
// Fixed pieces

TEST(ReportFixedPieces, LegendFrameAndFootnote)
{
    // The legend is checked in pieces (start, one full row, one colour cell, end) rather than as a
    // whole string.
    const QString legend = dr::BPColorTableHtml();
    EXPECT_TRUE(
        legend.startsWith(QStringLiteral("<table width='538'>\r\n<tr class='TableHeader'><td colspan='3' "
                                         "align='center'>Color Code used in Chart and Table for Blood Pressue</td></tr>")));
    EXPECT_TRUE(legend.contains(QStringLiteral("<tr>\r\n<td width='20%' align='center'  bgcolor='#99FF99'>&nbsp;</td>\r\n"
                                               "<td width='40%' align='center'>&lt; 85</td>\r\n<td align='center' "
                                               "width='40%'>&lt; 130</td>\r\n</tr>")));
    EXPECT_TRUE(legend.contains(QStringLiteral("<td width='20%' align='center' bgcolor='#FFFF99'>&nbsp;</td>")));
    EXPECT_TRUE(legend.endsWith(QStringLiteral("</tr></table>\r\n<p class='pSpacer'></p>\r\n")));

    // The image number given becomes the file name under temp/.
    EXPECT_EQ(QStringLiteral("<img src='temp/12.jpeg' hspace='15' vspace='15' align='top'> \r\n"), dr::ChartImageHtml(12));
    // Opens one month's chart table. Empty months are closed at once, as the window tests expect.
    EXPECT_EQ(QStringLiteral("<table border='1' width='10'><tr><td> \r\n"), dr::ChartMonthOpenHtml());

    const QString foot = dr::FootnoteHtml();
    EXPECT_TRUE(foot.startsWith(QStringLiteral("<p class='pFooter'><b>Note for Doctor: </b>You may suggest the patient a ")));
    EXPECT_TRUE(foot.contains(QStringLiteral("<table border='0' width='750'>")));
    EXPECT_TRUE(foot.contains(QStringLiteral("&nbsp;\u2022 Last 1 Years")));
    EXPECT_TRUE(foot.contains(QStringLiteral("<b>Disclaimer:</b>")));
    // Every \n must be part of a \r\n, so both counts are equal only when no bare LF is present.
    EXPECT_TRUE(foot.contains(dr::kMakerAddress));
    // Line ends are CR LF only.
    EXPECT_EQ(foot.count(QStringLiteral("\n")), foot.count(QStringLiteral("\r\n")));
}

} // namespace
