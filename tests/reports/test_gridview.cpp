// "Browse Measurements": the rows of each category and period, colours, hidden columns and rows,
// and the fixed-width text export of what is shown.
#include "reports/GridFixture.h"

#include "data/clsAverage.h"
#include "data/clsDataService.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/VSFlexGrid.h"
#include "platform/runtime/ui/MsgBox.h"
#include "reports/clsExport.h"
#include "reports/clsWebReportGenerator.h"
#include "reports/frmGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <sqlite3.h>

#include <map>
#include <set>

namespace {

using testing_reports::at;
using testing_reports::GridFixture;
using testing_reports::Reading;

// Helpers that load the default form, show a category and period, and read back rows, hidden
// columns and cell colours.
class GridViewTest : public GridFixture {
protected:
    // Loading fills the lists and headings but shows no rows; show() does that.
    frmGrid& openGrid()
    {
        auto& grid = vb::defaultInstance<frmGrid>();
        grid.Load();
        return grid;
    }

    // Sets the category, the period and the ticked groups (all when empty), then shows.
    static void show(frmGrid& grid, int category, const QString& period, const std::set<QCheckBox*>& ticked = {})
    {
        grid.lstPlotType->setCurrentRow(category);
        // The period row is the period's position in PeriodName::all().
        grid.lstSelectPeriod->setCurrentRow(int(PeriodName::all().indexOf(period)));
        for (QCheckBox* box : grid.ColumnCheckBoxes())
            box->setChecked(ticked.empty() || ticked.count(box) > 0);
        grid.cmdShow_Click();
    }

    // Date texts of the rows the grid shows.
    static QStringList shownDates(const frmGrid& grid)
    {
        QStringList out;
        // Row 0 is the heading row, and hidden rows are left out.
        for (int row = 1; row < grid.vsFGShow->Rows(); ++row) {
            if (!grid.vsFGShow->RowHidden(row))
                out << grid.vsFGShow->TextMatrix(row, frmGrid::colDate);
        }
        return out;
    }

    static std::vector<int> hiddenColumns(const frmGrid& grid)
    {
        std::vector<int> out;
        for (int col = 1; col < grid.vsFGShow->Cols(); ++col) {
            if (grid.vsFGShow->ColHidden(col))
                out.push_back(col);
        }
        return out;
    }

    static vb::OLE_COLOR backColor(const frmGrid& grid, int row, int col)
    {
        // Cells that were not coloured read as 0, which the colour tests expect for uncoloured
        // cells.
        return grid.vsFGShow->Cell(flexcpBackColor, row, col).value<vb::OLE_COLOR>();
    }
};

// ---------------------------------------------------------------------------------------------
// Rows of each category and period

TEST_F(GridViewTest, EachCategoryShowsThePersonsRowsInDateOrderAsAQueryOfItsOwnFindsThem)
{
    // Another person's reading, which must never appear in Ada's table.
    const qint32 other = addPerson(QStringLiteral("Other"));
    add(other, Reading{at(2024, 3, 9), 150, 95});
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    // Out of order, over three months and two readings on one day.
    for (const auto& [when, hbp] : std::vector<std::pair<QDateTime, int>>{
             {at(2024, 3, 2, 21, 5), 131}, {at(2024, 1, 15), 120}, {at(2024, 3, 2, 7, 30), 125}, {at(2024, 2, 27), 140}})
        add(person, Reading{when, hbp, 80, 70, 150.25});

    frmGrid& grid = openGrid();
    const struct {
        int category;
        const char* query;
    } cases[] = {
        {0, "select MSRD_DT, HBP from MEASURE where PRSN_KY = %1 order by MSRD_DT"},
        {1, "select DT, HBP from AVERAGE_DAY where PRSN_KY = %1 order by DT"},
        {2, "select WEEK, HBP from AVERAGE_WEEK where PRSN_KY = %1 order by WEEK"},
        {3, "select MNTH, HBP from AVERAGE_MONTH where PRSN_KY = %1 order by MNTH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        show(grid, c.category, PeriodName::AllPeriod);
        QStringList expected, actual;
        auto rs = gDB->OpenRecordset(QString::fromLatin1(c.query).arg(person), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QDateTime when = rs->Fields(0).Value().toDateTime();
            expected << when.toString(QStringLiteral("MM/dd/yy")) + u' ' +
                            (c.category == 0 ? when.toString(QStringLiteral("hh:mm AP")) : QStringLiteral("00:00 AM")) + u' ' +
                            vb::CStr(rs->Fields(1).Value());
        }
        for (int row = 1; row < grid.vsFGShow->Rows(); ++row)
            actual << grid.vsFGShow->TextMatrix(row, frmGrid::colDate) + u' ' + grid.vsFGShow->TextMatrix(row, frmGrid::colTime) +
                          u' ' + grid.vsFGShow->TextMatrix(row, frmGrid::colHighBP);
        EXPECT_EQ(expected, actual);
        // Without this check, an empty query and an empty grid would pass as equal.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(c.category, grid.ShownPlotType);
    }
    // The weight shows with one decimal.
    show(grid, 0, PeriodName::AllPeriod);
    // The earliest reading comes first, and its weight 150.25 shows with one decimal as "150.3".
    EXPECT_EQ(QStringLiteral("150.3"), grid.vsFGShow->TextMatrix(1, frmGrid::colWeight));
}

TEST_F(GridViewTest, EachPeriodStartsWhereItsBoundaryLiesCountedFromTheLatestReading)
{
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    // The latest reading is on 15 March 2024; each period's first day holds a reading at
    // midnight and the evening before holds another.
    const QDate firsts[] = {{2024, 3, 1}, {2024, 1, 1}, {2023, 10, 1}, {2023, 1, 1}, {2022, 1, 1}};
    add(person, Reading{at(2024, 3, 15, 10), 120, 80});
    add(person, Reading{at(2021, 6, 1), 120, 80});
    for (const QDate& first : firsts) {
        add(person, Reading{QDateTime(first, QTime(0, 0), Qt::UTC), 120, 80});
        add(person, Reading{QDateTime(first.addDays(-1), QTime(23, 0), Qt::UTC), 120, 80});
    }

    frmGrid& grid = openGrid();
    const struct {
        QString period;
        QDate first;
    } cases[] = {
        {PeriodName::AllPeriod, {2021, 6, 1}},    {PeriodName::Last1Month, {2024, 3, 1}}, {PeriodName::Last3Months, {2024, 1, 1}},
        {PeriodName::Last6Months, {2023, 10, 1}}, {PeriodName::Last1Year, {2024, 1, 1}},  {PeriodName::Last2Years, {2023, 1, 1}},
        {PeriodName::Last3Years, {2022, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period.toStdString());
        show(grid, 0, c.period);
        const QStringList dates = shownDates(grid);
        ASSERT_FALSE(dates.isEmpty());
        EXPECT_EQ(c.first.toString(QStringLiteral("MM/dd/yy")), dates.first());
        // The number of shown rows must equal the person's readings dated on or after the period's
        // first day, using a #M/d/yyyy# date literal.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where PRSN_KY = %1 and MSRD_DT >= #%2#")
                            .arg(person)
                            .arg(c.first.toString(QStringLiteral("M/d/yyyy")))),
                  dates.size());
    }
}

TEST_F(GridViewTest, APersonWithoutRowsInTheCategoryShowsOnlyTheHeaderRow)
{
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    // Written without their averages.
    gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, PLSE) values (%1, #3/1/2024 8:00 AM#, 70)").arg(person));
    frmGrid& grid = openGrid();
    show(grid, 2, PeriodName::AllPeriod);
    // The weekly table then has only its heading row, and the headings are still written.
    EXPECT_EQ(1, grid.vsFGShow->Rows());
    EXPECT_EQ(QStringLiteral("Pulse (/min)"), grid.vsFGShow->TextMatrix(0, frmGrid::colPulse));
}

// ---------------------------------------------------------------------------------------------
// Colours, columns and rows

TEST_F(GridViewTest, BloodPressureAndSugarCellsTakeTheirBandsAndGoalsColours)
{
    addGoal(QStringLiteral("Fasting"), 80, 120, 60, 180);
    // A goal name with an apostrophe, angle brackets and é must still find its own bounds.
    addGoal(QStringLiteral("Dad's <\u00E9>"), 90, 100, 80, 110);
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    // OLE_COLOR keeps blue in the high byte, so 0x9999FF is the red written in the web page as
    // #FF9999.
    const vb::OLE_COLOR red = 0x9999FF, yellow = 0x99FFFF, green = 0x99FF99;
    const struct {
        std::optional<int> hbp, lbp;
        std::optional<double> sugar;
        const char* goal;
        vb::OLE_COLOR high, low, sugarColor; // the goal cell takes the sugar cell's colour
    } cases[] = {
        {129, 84, 100, "Fasting", green, green, green},
        {130, 85, 80, "Fasting", yellow, yellow, green},
        {139, 89, 70, "Fasting", yellow, yellow, yellow},
        {140, 90, 150, "Fasting", red, red, yellow},
        {{}, {}, 50, "Fasting", 0, 0, red},
        {{}, {}, 200, "Fasting", 0, 0, red},
        {{}, {}, 100, "", 0, 0, 0},
        {{}, {}, {}, "Fasting", 0, 0, red}, // no sugar reads as 0
        {{}, {}, 95, "Dad's <\u00E9>", 0, 0, green},
        {{}, {}, 105, "Dad's <\u00E9>", 0, 0, yellow},
    };
    // Each reading is one minute later than the last, so case i lands on grid row i + 1.
    int minute = 0;
    for (const auto& c : cases) {
        Reading r{at(2024, 3, 1, 8, minute++), c.hbp, c.lbp, 60};
        r.sugar = c.sugar;
        r.goal = QString::fromUtf8(c.goal);
        add(person, r);
    }
    frmGrid& grid = openGrid();
    show(grid, 0, PeriodName::AllPeriod);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].high, backColor(grid, i + 1, frmGrid::colHighBP));
        EXPECT_EQ(cases[i].low, backColor(grid, i + 1, frmGrid::colLowBP));
        EXPECT_EQ(cases[i].sugarColor, backColor(grid, i + 1, frmGrid::colSugar));
        EXPECT_EQ(cases[i].sugarColor, backColor(grid, i + 1, frmGrid::colGoal));
        EXPECT_EQ(0u, backColor(grid, i + 1, frmGrid::colPulse));
    }
    // Unticked colour boxes colour nothing.
    grid.chkBPColor->setChecked(false);
    grid.chkSugarColor->setChecked(false);
    show(grid, 0, PeriodName::AllPeriod);
    // Row 4 is the 140/90 reading with sugar 150, which is coloured while the boxes are ticked.
    EXPECT_EQ(0u, backColor(grid, 4, frmGrid::colHighBP));
    EXPECT_EQ(0u, backColor(grid, 4, frmGrid::colSugar));
}

TEST_F(GridViewTest, AveragesHideTimeGoalRegimenMoodAndCommentWhateverTheBoxesSay)
{
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    add(person, Reading{at(2024, 3, 1), 120, 80, 70});
    frmGrid& grid = openGrid();
    const std::vector<int> daily = {frmGrid::colRegimenKey, frmGrid::colMoodKey};
    const std::vector<int> averages = {frmGrid::colRegimenKey, frmGrid::colMoodKey, frmGrid::colTime,   frmGrid::colGoal,
                                       frmGrid::colRegimen,    frmGrid::colMood,    frmGrid::colComment};
    // Going from averages to daily and back checks that each show sets the hidden columns anew
    // instead of keeping those of the previous category.
    for (const int category : {2, 0, 1, 3, 0}) {
        SCOPED_TRACE(category);
        show(grid, category, PeriodName::AllPeriod);
        EXPECT_EQ(category == 0 ? daily : averages, hiddenColumns(grid));
        EXPECT_EQ(category, grid.ShownPlotType);
        EXPECT_EQ(category == 0, grid.chkRegimen->isEnabled());
        EXPECT_EQ(category == 0, grid.chkCmmnt->isEnabled());
    }
    // Unticked groups hide their columns.
    show(grid, 0, PeriodName::AllPeriod, {grid.chkPLSE, grid.chkSugar});
    // With only pulse and sugar ticked, the hidden columns are the two key columns plus the
    // columns of every unticked group.
    EXPECT_EQ((std::vector<int>{1, 2, 5, 6, 8, 9, 10, 13, 14, 15}), hiddenColumns(grid));
}

TEST_F(GridViewTest, ARowIsShownOnlyWhenATickedGroupHasAValueInIt)
{
    addGoal(QStringLiteral("Fasting"), 80, 120, 60, 180);
    addRegimen(QStringLiteral("Walk"), QStringLiteral("Brisk walk"));
    // The first mood by key, so a reading can name a mood that exists.
    const QString mood = value(QStringLiteral("select MD_NM from MOOD order by MD_KY")).toString();
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    // One group's value on each day.
    Reading pulse{at(2024, 3, 1)}, weight{at(2024, 3, 2)}, custom{at(2024, 3, 3)}, sugar{at(2024, 3, 4)},
        sugarGoal{at(2024, 3, 5)}, comment{at(2024, 3, 6)}, regimen{at(2024, 3, 7)}, moodOnly{at(2024, 3, 8)},
        highOnly{at(2024, 3, 9)}, both{at(2024, 3, 10)};
    pulse.pulse = 70;
    weight.weight = 150;
    custom.temp1 = 98.6;
    // Sugar without a goal still counts for the sugar group.
    sugar.sugar = 100; // no goal named
    sugarGoal.sugar = 110;
    sugarGoal.goal = QStringLiteral("Fasting");
    comment.comment = QStringLiteral("felt fine");
    regimen.regimen = QStringLiteral("Walk");
    moodOnly.mood = mood;
    highOnly.hbp = 130;
    both.hbp = 120;
    both.lbp = 80;
    for (const Reading& r : {pulse, weight, custom, sugar, sugarGoal, comment, regimen, moodOnly, highOnly, both})
        add(person, r);

    frmGrid& grid = openGrid();
    const struct {
        int category;
        std::set<QCheckBox*> ticked;
        QStringList days;
    } cases[] = {
        {0, {grid.chkPLSE}, {"03/01/24"}},
        {0, {grid.chkWt}, {"03/02/24"}},
        {0, {grid.chkTemp1}, {"03/03/24"}},
        {0, {grid.chkTemp}, {}},
        {0, {grid.chkSugar}, {"03/04/24", "03/05/24"}},
        {0, {grid.chkCmmnt}, {"03/06/24"}},
        {0, {grid.chkRegimen}, {"03/07/24"}},
        {0, {grid.chkMood}, {"03/08/24"}},
        {0, {grid.chkBP}, {"03/10/24"}}, // both values needed
        {0, {grid.chkPLSE, grid.chkSugar}, {"03/01/24", "03/04/24", "03/05/24"}},
        {1, {grid.chkSugar}, {"03/04/24", "03/05/24"}},
        {1, {grid.chkCmmnt}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days.join(u',').toStdString());
        show(grid, c.category, PeriodName::AllPeriod, c.ticked);
        EXPECT_EQ(c.days, shownDates(grid));
    }
    // Nothing ticked: every row hidden.
    grid.lstPlotType->setCurrentRow(0);
    for (QCheckBox* box : grid.ColumnCheckBoxes())
        box->setChecked(false);
    grid.cmdShow_Click();
    EXPECT_EQ(QStringList(), shownDates(grid));
}

// The query keeps the rows the old walk over a full read showed, in their order and with their
// texts, across the 256 rows read first, for each level, period and set of ticked groups.
TEST_F(GridViewTest, TheShownRowsAreThoseAFullReadShowsUnderTheTickedGroups)
{
    addRegimen(QStringLiteral("Walk"), QStringLiteral("Brisk walk"));
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    // The nine expressions fill HBP, LBP, PLSE, WT, TEMP1, TEMP2, CMMNT, RGMN_KY and MD_KY on
    // different cycles over the day index i. LBP is present only when i % 3 = 0, so a BP pair is
    // complete only on those days. On i % 13 = 1 the comment is an empty text, not Null.
    const QString values = QStringLiteral(
        "CASE WHEN i %% 3 <> 2 THEN 120 + i %% 20 END, CASE WHEN i %% 3 = 0 THEN 80 END, CASE WHEN i %% 5 <> 0 THEN 70 END, "
        "CASE WHEN i %% 7 = 0 THEN 150.5 END, CASE WHEN i %% 9 = 0 THEN 98.6 END, CASE WHEN i %% 11 = 0 THEN 100 END, "
        "CASE WHEN i %% 13 = 0 THEN 'note' WHEN i %% 13 = 1 THEN '' END, "
        "CASE WHEN i %% 17 = 0 THEN (SELECT min(RGMN_KY) FROM REGIMEN) END, "
        "CASE WHEN i %% 19 = 0 THEN (SELECT min(MD_KY) FROM MOOD) END");
    // A reading a day over two years, and days with nothing at the first read's end and at a
    // year's 256th row.
    const QString sql =
        QStringLiteral("BEGIN; WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < 729) "
                       "INSERT INTO MEASURE (PRSN_KY, MSRD_DT, HBP, LBP, PLSE, WT, TEMP1, TEMP2, CMMNT, RGMN_KY, MD_KY) "
                       "SELECT %1, strftime('%Y-%m-%d 08:00:00', '2025-01-01', '+' || i || ' days'), %2 FROM d; "
                       "UPDATE MEASURE SET HBP = NULL, LBP = NULL, PLSE = NULL, WT = NULL, TEMP1 = NULL, TEMP2 = NULL, "
                       "CMMNT = NULL, RGMN_KY = NULL, MD_KY = NULL WHERE date(MSRD_DT) IN "
                       "(date('2025-01-01', '+255 days'), date('2025-01-01', '+256 days'), date('2026-01-01', '+255 days')); "
                       "DELETE FROM AVERAGE_DAY WHERE PRSN_KY = %1; INSERT INTO AVERAGE_DAY SELECT prsn_ky, datevalue(msrd_dt), "
                       "cint(avg(lbp)), cint(avg(hbp)), "
                       "cint(avg(plse)), csng(avg(wt)), csng(avg(temp)), csng(avg(temp1)), csng(avg(temp2)) FROM MEASURE "
                       "WHERE PRSN_KY = %1 GROUP BY prsn_ky, datevalue(msrd_dt); COMMIT")
            .arg(person)
            .arg(values)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    char* error = nullptr;
    // sqlite3_exec runs all the statements between BEGIN and COMMIT in one call, and its error
    // text is printed if it fails.
    ASSERT_EQ(sqlite3_exec(gDB->handle(), sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    clsAverage().RebuildAllAverages();

    frmGrid& grid = openGrid();
    const std::vector<std::set<QCheckBox*>> tickedSets = {
        {grid.chkPLSE},  {grid.chkBP}, {grid.chkWt, grid.chkSugar}, {grid.chkCmmnt, grid.chkRegimen, grid.chkMood},
        {grid.chkTemp1}, {}, // every box
    };
    // Every category, two periods and six sets of ticked boxes are tested, the last set with every
    // box ticked.
    for (int category = 0; category < 4; ++category) {
        for (const QString& period : {PeriodName::AllPeriod, PeriodName::Last1Year}) {
            for (const auto& ticked : tickedSets) {
                SCOPED_TRACE(testing::Message() << category << ' ' << period.toStdString() << ' ' << ticked.size());
                show(grid, category, period, ticked);
                // The old rule over every row: a row without its date, or one where a ticked
                // group has all its values.
                std::vector<std::vector<int>> groups;
                const std::pair<QCheckBox*, std::vector<int>> all[] = {
                    {grid.chkBP, {frmGrid::colHighBP, frmGrid::colLowBP}},
                    {grid.chkPLSE, {frmGrid::colPulse}},
                    {grid.chkWt, {frmGrid::colWeight}},
                    {grid.chkTemp, {frmGrid::colTemp}},
                    {grid.chkTemp1, {frmGrid::colTemp1}},
                    {grid.chkSugar, {frmGrid::colSugar}},
                    {grid.chkRegimen, {frmGrid::colRegimen}},
                    {grid.chkMood, {frmGrid::colMood}},
                    {grid.chkCmmnt, {frmGrid::colComment}},
                };
                for (const auto& [box, cols] : all) {
                    // Comments count only for daily readings, as the averages have no comment
                    // field.
                    if (box->isChecked() && (category == 0 || box != grid.chkCmmnt))
                        groups.push_back(cols);
                }
                // The reference reads every record of the grid's own query for this category and
                // period, then filters them itself.
                const auto full = gDB->OpenRecordset(frmGrid::RecordSource(category, frmGrid::PeriodFilter(category, period)),
                                                     dao::dbOpenSnapshot);
                // The averages have no comment field.
                auto field = [&](int record, int col) {
                    // Grid columns start at 1 and recordset fields start at 0. A column past the
                    // last field reads as Null.
                    return col - 1 < full->columnCount() ? full->valueAt(record, col - 1) : QVariant();
                };
                auto empty = [&](int record, int col) {
                    const QVariant v = field(record, col);
                    // An empty text counts as having no value, like Null.
                    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
                };
                std::vector<QStringList> expected, shown;
                for (int record = 0; record < full->RecordCount(); ++record) {
                    // A record is kept if its date is empty, or if any ticked group has none of
                    // its columns empty.
                    const bool keep =
                        empty(record, frmGrid::colDate) ||
                        std::any_of(groups.begin(), groups.end(), [&](const std::vector<int>& cols) {
                            return std::none_of(cols.begin(), cols.end(), [&](int col) { return empty(record, col); });
                        });
                    if (!keep)
                        continue;
                    QStringList texts;
                    for (int col = 1; col < frmGrid::kColumns; ++col)
                        texts << (field(record, col).isNull() ? QString() : vb::CStr(field(record, col)));
                    expected.push_back(texts);
                }
                full->Close();
                for (int row = 1; row < grid.vsFGShow->Rows(); ++row) {
                    if (grid.vsFGShow->RowHidden(row))
                        continue;
                    QStringList texts;
                    for (int col = 1; col < frmGrid::kColumns; ++col)
                        texts << grid.vsFGShow->TextMatrix(row, col);
                    shown.push_back(texts);
                }
                EXPECT_EQ(expected, shown);
                // The grid holds no row it hides.
                EXPECT_EQ(int(expected.size()), grid.vsFGShow->Rows() - 1);
            }
        }
    }
}

TEST_F(GridViewTest, LoadingReadsTheLabelsAndChoosingAPersonSelectsDailyButLeavesTheTable)
{
    gDB->Execute(QStringLiteral("update Application set TempLBL = 'Temperature1', TempUnit = 'degrees Fahr', "
                                "Temp1LBL = 'Waist <cm>', Temp1Unit = 'cm', Temp2Unit = 'mmol/l'"));
    const qint32 ada = addPerson(QStringLiteral("Ada"));
    const qint32 bea = addPerson(QStringLiteral("Bea"));
    add(ada, Reading{at(2024, 3, 1), 120, 80});
    add(bea, Reading{at(2024, 4, 1), 130, 85});
    // A key that is not in the person list makes the form choose the first person and write that
    // person's key to gPersonKey.
    gPersonKey = -1; // not listed: the first person is chosen
    frmGrid& grid = openGrid();
    ASSERT_GE(grid.cboPerson->count(), 2);
    EXPECT_EQ(QStringLiteral("Ada"), grid.cboPerson->currentText());
    EXPECT_EQ(ada, gPersonKey);
    EXPECT_EQ(QStringLiteral("Last 1 Month"), grid.lstSelectPeriod->currentItem()->text());
    EXPECT_EQ(QStringLiteral("Show &Data"), grid.cmdShow->text());
    EXPECT_TRUE(grid.cmdShow->font().bold());
    // A heading is the label followed by its unit in parentheses.
    EXPECT_EQ(QStringLiteral("Temperature1 (degrees Fahr)"), grid.vsFGShow->TextMatrix(0, frmGrid::colTemp));
    EXPECT_EQ(QStringLiteral("Waist <cm> (cm)"), grid.vsFGShow->TextMatrix(0, frmGrid::colTemp1));
    EXPECT_EQ(QStringLiteral("Sugar (mmol/l)"), grid.vsFGShow->TextMatrix(0, frmGrid::colSugar));
    EXPECT_EQ(QStringLiteral("Weight (lb)"), grid.vsFGShow->TextMatrix(0, frmGrid::colWeight));
    EXPECT_EQ(QStringLiteral("Waist <cm>"), grid.chkTemp1->text());
    EXPECT_GE(grid.vsFGShow->RowHeight(0), 500);

    show(grid, 2, PeriodName::AllPeriod);
    // Choosing a person sets gPersonKey and puts the category back to daily. The shown table and
    // ShownPlotType stay as they were until Show is clicked.
    grid.cboPerson->setCurrentIndex(grid.cboPerson->findText(QStringLiteral("Bea")));
    EXPECT_EQ(bea, gPersonKey);
    EXPECT_EQ(0, grid.lstPlotType->currentRow());
    // Ada's one reading of 1 March 2024 falls in the week shown as 03/03/24.
    EXPECT_EQ(QStringList{QStringLiteral("03/03/24")}, shownDates(grid)); // Ada's week, still
    EXPECT_EQ(2, grid.ShownPlotType);
}

TEST_F(GridViewTest, TheWebPageOfTheGridEscapesItsTextsAndKeepsItsColours)
{
    const qint32 person = addPerson(QStringLiteral("Ada"));
    gPersonKey = person;
    Reading r{at(2024, 3, 1), 145, 80};
    r.comment = QStringLiteral("a<b & \"quoted\" Zo\u00EB");
    add(person, r);
    frmGrid& grid = openGrid();
    show(grid, 0, PeriodName::AllPeriod);
    clsWebReportGenerator page;
    clsExport().GridToHTML(*grid.vsFGShow, QStringLiteral("Daily measurement reading for Ada"), page);
    const QString path = programFolder() + QStringLiteral("/page.html");
    page.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    // < and & are escaped but quotes are not. The é is written as the single byte E9.
    EXPECT_TRUE(html.contains("a&lt;b &amp; \"quoted\" Zo\xEB</TD>"));
    // A high value of 145 is in the red band, and the page keeps that background as #FF9999.
    EXPECT_TRUE(html.contains("BGCOLOR=\"#FF9999\" ALIGN=RIGHT > 145</TD>")) << html.toStdString();
    // The key columns do not reach the page.
    EXPECT_FALSE(html.contains("rgmn_ky"));
}

TEST_F(GridViewTest, LabelsAndUnitsHoldingMarksKeepTheirColumns)
{
    gPersonKey = addPerson(QStringLiteral("Ada"));
    Reading r{at(2024, 3, 1), 120, 80};
    r.temp = 37.5;
    r.sugar = 101;
    add(gPersonKey, r);
    // Written by an older program or edited outside this one.
    gDB->Execute(QStringLiteral("update Application set TempLBL = 'Temp|C', TempUnit = '^F', Temp1Unit = '|'"));
    frmGrid& grid = openGrid();
    show(grid, 0, PeriodName::AllPeriod);
    QStringList headings, values;
    for (int col = frmGrid::colTemp; col < grid.vsFGShow->Cols(); ++col) {
        headings << grid.vsFGShow->TextMatrix(0, col);
        values << grid.vsFGShow->TextMatrix(1, col);
    }
    EXPECT_EQ((QStringList{"Temp|C (^F)", "Custom2 (|)", "Sugar (mg/dl)", "Sugar Goal Name", "Regimen", "Mood", "Comment"}),
              headings);
    // The sugar 101 shows with one decimal. The columns after it are empty because this reading
    // has no values for them.
    EXPECT_EQ((QStringList{"37.5", "", "101.0", "", "", "", ""}), values);
}

} // namespace
