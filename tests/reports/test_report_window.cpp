// "Report for Doctor": the window's lists and boxes, and the whole report it writes: status and
// progress, chart images over two reports, the order of the page's sections, a page compared
// byte for byte, and the user's data form put back after success and after a failure.
#include "reports/GridFixture.h"

#include "charts/clsTChartInterface.h"
#include "charts/frmChart.h"
#include "data/clsDataService.h"
#include "data/clsDefaultChartValues.h"
#include "platform/controls/TChart.h"
#include "platform/controls/VSFlexGrid.h"
#include "platform/controls/usrMonthYear.h"
#include "platform/runtime/App.h"
#include "platform/runtime/ui/MsgBox.h"
#include "records/frmDSetGoal.h"
#include "reports/GridExport.h"
#include "reports/clsExport.h"
#include "reports/clsWebReportGenerator.h"
#include "reports/frmGrid.h"
#include "reports/frmReportDoctor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

using testing_reports::at;
using testing_reports::GridFixture;
using testing_reports::Reading;

class ReportWindowTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        // The height unit is fixed, so the patient section does not depend on what an earlier test
        // left.
        gHeightUnit = 1;
        // Only the test's own person has readings.
        gDB->Execute(QStringLiteral("delete from MEASURE"));
        // The labels Custom1 and Custom2 are expected as captions on the check boxes. The unit F
        // is expected as "(F)" in the summary rows.
        gDB->Execute(QStringLiteral("update Application set TempLBL = 'Custom1', Temp1LBL = 'Custom2', TempUnit = 'F', "
                                    "Temp1Unit = '%', Temp2Unit = 'mg/dl'"));
        // The regimen and goal give the regimen and goal tables a row, and each reading refers to
        // them by name.
        addRegimen(QStringLiteral("Walk"), QStringLiteral("30 minutes a day"));
        addGoal(QStringLiteral("Fasting"), 80, 120, 70, 140);
        person = addPerson(QStringLiteral("Ann"));
        gDB->Execute(QStringLiteral("update PERSON set AGE = 41, HGT = 66, SEX = 'F' where PRSN_KY = %1").arg(person));
        // Three months of readings.
        const std::array<QDateTime, 4> days = {at(2007, 4, 10), at(2007, 5, 3), at(2007, 6, 1), at(2007, 6, 15, 19, 30)};
        int i = 0;
        for (const QDateTime& when : days) {
            Reading r(when, 120 + 10 * i, 80 + i, 70 - i, 150 - i);
            r.sugar = 100 + i;
            r.goal = QStringLiteral("Fasting");
            r.regimen = QStringLiteral("Walk");
            r.comment = QStringLiteral("note ") + QString::number(i);
            add(person, r);
            ++i;
        }
        // The person is made current only after their readings exist, so opening the report lists
        // and selects this person.
        gPersonKey = person;
    }

    // Returns the default instance, so repeated clicks on Go within one test reuse one window, and
    // its ChartImageNumber runs on until DestroyAllForms. The goal-form maker hands the report the
    // default frmDSetGoal instance to drive.
    frmReportDoctor& openReport()
    {
        auto& report = vb::defaultInstance<frmReportDoctor>();
        report.setGoalFormMaker([] { return static_cast<vb::FormBase*>(&vb::defaultInstance<frmDSetGoal>()); });
        report.Load();
        return report;
    }

    QString pagePath() const { return App::Path() + QStringLiteral("/ReportForDoctor.html"); }
    QString page() const
    {
        QFile file(pagePath());
        // The page is read as Latin-1, so non-ASCII expectations below use single bytes such as
        // \xEB.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    QStringList images() const
    {
        QStringList names = QDir(App::Path() + QStringLiteral("/temp")).entryList({QStringLiteral("*.jpeg")}, QDir::Files);
        // Sorts by the number before the dot, so 10.jpeg follows 9.jpeg instead of following
        // 1.jpeg as a text sort would.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt();
        });
        return names;
    }
    // True while a form of that name is in the open-forms collection.
    static bool loaded(const char* name) { return vb::Forms().Find(QLatin1String(name)) != nullptr; }
    static void tickPlots(frmReportDoctor& report, std::initializer_list<int> plots)
    {
        // Ticks exactly the listed indices among the seven plot boxes and unticks the rest.
        for (int i = 0; i < 7; ++i)
            report.chkFact[static_cast<std::size_t>(i)]->setChecked(std::find(plots.begin(), plots.end(), i) != plots.end());
    }

    qint32 person = 0;
};

// ---------------------------------------------------------------------------------------------
// The window

TEST_F(ReportWindowTest, LoadFillsTheListsBoxesAndCaptions)
{
    frmReportDoctor& report = openReport();
    EXPECT_EQ(QStringLiteral("Report for Doctor"), report.windowTitle());
    // ASSERT stops the test here, because a missing person would make currentText and the checks
    // after it meaningless.
    ASSERT_EQ(1, report.cboPerson->count());
    EXPECT_EQ(QStringLiteral("Ann"), report.cboPerson->currentText());
    QStringList categories;
    for (int i = 0; i < report.lstPlotType->count(); ++i)
        categories << report.lstPlotType->item(i)->text();
    EXPECT_EQ((QStringList{"Daily", "Day Average", "Weekly Average", "Monthly Average"}), categories);
    EXPECT_EQ(0, report.lstPlotType->currentRow());
    EXPECT_EQ(7, report.lstSelectPeriod->count());
    EXPECT_EQ(QStringLiteral("Last 1 Month"), report.lstSelectPeriod->currentItem()->text());

    struct Box {
        QCheckBox* box;
        const char* caption;
        bool checked;
    };
    // Each box is checked for its caption and whether it starts ticked. The custom captions come
    // from the Application labels set up in SetUp.
    const Box boxes[] = {
        {report.chkBP, "Blood Pressure", true},   {report.chkTemp, "Custom1", true},
        {report.chkTemp1, "Custom2", true},       {report.chkCmmnt, "Comment", true},
        {report.chkSugarColor, "Sugar", true},    {report.chkBPColor, "Blood Pressure", true},
        {report.chkIncludeChart, "Charts", true}, {report.chkFact[0], "Blood Pressure", true},
        {report.chkFact[1], "Pulse", false},      {report.chkFact[2], "Weight", true},
        {report.chkFact[3], "Custom1", false},    {report.chkFact[4], "Custom2", false},
        {report.chkFact[6], "Multiple", false},
    };
    for (const Box& b : boxes) {
        EXPECT_EQ(QLatin1String(b.caption), b.box->text()) << b.box->objectName().toStdString();
        EXPECT_EQ(b.checked, b.box->isChecked()) << b.box->objectName().toStdString();
    }
    // The & marks G as the keyboard mnemonic.
    EXPECT_EQ(QStringLiteral("&Go"), report.cmdShow->text());
    EXPECT_FALSE(report.ProgressBar1->isVisibleTo(&report));
    // The counter starts at 0, so the first image written is 1.jpeg.
    EXPECT_EQ(0, report.ChartImageNumber);
}

TEST_F(ReportWindowTest, ChartsBoxEnablesThePlotBoxesAndLeavesTheirValues)
{
    frmReportDoctor& report = openReport();
    // The box is set and its handler called directly, going off, then on, then off, so both
    // directions are covered. Only the enabled state should change: the ticks stay at the
    // defaults, 0 and 2.
    for (const bool on : {false, true, false}) {
        report.chkIncludeChart->setChecked(on);
        report.chkIncludeChart_Click();
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(on, report.chkFact[static_cast<std::size_t>(i)]->isEnabled()) << i;
            EXPECT_EQ(i == 0 || i == 2, report.chkFact[static_cast<std::size_t>(i)]->isChecked()) << i;
        }
    }
}

TEST_F(ReportWindowTest, ThePersonChosenBecomesTheCurrentPerson)
{
    const qint32 bo = addPerson(QStringLiteral("Bo"));
    add(bo, Reading(at(2007, 6, 1), 110, 70));
    // Zed is made current but has no readings, so Zed is not listed. The report is expected to
    // pick the first listed person, Ann, and make her current.
    const qint32 zed = addPerson(QStringLiteral("Zed")); // no readings: not listed
    gPersonKey = zed;
    frmReportDoctor& report = openReport();
    EXPECT_EQ((QStringList{"Ann", "Bo"}), (QStringList{report.cboPerson->itemText(0), report.cboPerson->itemText(1)}));
    EXPECT_EQ(2, report.cboPerson->count());
    // Not among them: the first is chosen and becomes current.
    EXPECT_EQ(0, report.cboPerson->currentIndex());
    EXPECT_EQ(person, gPersonKey);
    report.cboPerson->setCurrentIndex(1);
    // The click handler is called after the index changes, and it is what moves the current person
    // to Bo.
    report.cboPerson_Click();
    EXPECT_EQ(bo, gPersonKey);
}

TEST_F(ReportWindowTest, GoIsRefusedWhenNoPersonHasReadings)
{
    // With every reading deleted, the person list is empty, and the current person must stay as it
    // was.
    gDB->Execute(QStringLiteral("delete from MEASURE"));
    const qint32 before = gPersonKey;
    frmReportDoctor& report = openReport();
    EXPECT_EQ(0, report.cboPerson->count());
    EXPECT_EQ(before, gPersonKey);
    // Queues the OK answer for the message box the click is expected to raise. No page may be
    // written and no shell call may be made.
    boxes().Answer(vb::vbOK);
    report.cmdShow_Click();
    EXPECT_EQ(QStringLiteral("No person has measurements to report on."), boxes().Last().text);
    EXPECT_FALSE(QFile::exists(pagePath()));
    EXPECT_TRUE(services().shell().Calls().empty());
}

// ---------------------------------------------------------------------------------------------
// The pipeline

TEST_F(ReportWindowTest, StatusTextsAndProgressComeInOrder)
{
    struct Case {
        bool charts;
        QStringList progress;
    };
    // Progress values as seen through valueChanged. Without charts, the step to 4 is never
    // emitted.
    const Case cases[] = {
        {true, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        // Without charts the bar goes from 3 to 5.
        {false, {"0", "1", "2", "3", "5", "6", "7", "8", "9", "10", "11", "12"}},
    };
    for (const Case& c : cases) {
        frmReportDoctor& report = openReport();
        report.chkIncludeChart->setChecked(c.charts);
        // The shell call count is taken per case, because earlier cases already opened pages.
        const std::size_t shellCalls = services().shell().Calls().size();
        QStringList texts;
        QStringList values;
        bool goEnabledDuringRun = false;
        bool closedDuringRun = false;
        // Records each non-empty status text, and whether Go was ever enabled while a status
        // changed during the run.
        auto a = QObject::connect(report.StatusBar1, &QStatusBar::messageChanged, [&](const QString& text) {
            if (!text.isEmpty())
                texts << text;
            goEnabledDuringRun = goEnabledDuringRun || report.cmdShow->isEnabled();
        });
        auto b = QObject::connect(report.ProgressBar1, &QProgressBar::valueChanged,
                                  [&](int value) { values << QString::number(value); });
        // A click on "&Go" or closing the window while the report runs does nothing.
        auto d = QObject::connect(report.StatusBar1, &QStatusBar::messageChanged, [&](const QString& text) {
            if (text == QLatin1String("Creating footnote ...")) {
                report.cmdShow_Click();
                closedDuringRun = report.Unload();
            }
        });
        report.cmdShow_Click();
        QObject::disconnect(a);
        QObject::disconnect(b);
        QObject::disconnect(d);

        QStringList expected{"Getting Person Information ...", "Capturing current screen configuration ...",
                             "Creating table for measurements ..."};
        // With the default "Last 1 Month" and plots 0 and 2 ticked, one month gives two images.
        // Their status texts name the last two image numbers, each ending in " ... " with a
        // trailing space.
        if (c.charts)
            expected << "Creating Charts ..."
                     << "Creating Charts - " + QString::number(report.ChartImageNumber - 1) + " ... "
                     << "Creating Charts - " + QString::number(report.ChartImageNumber) + " ... "
                     << "Getting Charts ...";
        expected << "Creating Table for Measurements ..."
                 << "Creating BP range color table ..."
                 << "Creating Color - BP Range Information ..."
                 << "Creating Diabetes Goals table ..."
                 << "Creating regiment table ..."
                 << "Creating Regimen Information ..."
                 << "Creating footnote ..."
                 << "Saving the report to a file ..."
                 << "Report Consolidation ..."
                 << "Displaying the report ..."
                 << "Restoring the screen configuration ...";
        EXPECT_EQ(expected, texts) << c.charts;
        EXPECT_EQ(c.progress, values) << c.charts;
        EXPECT_FALSE(goEnabledDuringRun);
        EXPECT_FALSE(closedDuringRun);
        EXPECT_TRUE(report.cmdShow->isEnabled());
        EXPECT_FALSE(report.ProgressBar1->isVisibleTo(&report));
        EXPECT_TRUE(report.StatusBar1->currentMessage().isEmpty());
        // ASSERT, because the checks on back() would otherwise read an empty list.
        ASSERT_EQ(shellCalls + 1, services().shell().Calls().size());
        EXPECT_EQ(pagePath(), services().shell().Calls().back().target);
        EXPECT_EQ(QStringLiteral("file"), services().shell().Calls().back().verb);
        // The windows the report drove are gone.
        for (const char* name : {"frmChart", "frmGrid", "frmDSetGoal"})
            EXPECT_FALSE(loaded(name)) << name;
        // Cleanup for the next case. Sending the posted DeferredDelete events deletes objects
        // scheduled with deleteLater before the loop goes on.
        report.Unload();
        vb::DestroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ReportWindowTest, ChartImagesAreNumberedOnAcrossReportsOfOneOpening)
{
    // An image of an earlier run that is not ours to keep.
    QDir().mkpath(App::Path() + QStringLiteral("/temp"));
    QFile stale(App::Path() + QStringLiteral("/temp/99.jpeg"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    frmReportDoctor& report = openReport();
    report.lstSelectPeriod->setCurrentRow(2); // "Last 3 Months": April, May, June
    tickPlots(report, {0, 2});
    struct Run {
        QStringList files;
        int firstImage;
    };
    // Three months times two ticked plots gives six images per run. The second run continues from
    // 7 rather than restarting at 1.
    const Run runs[] = {
        {{"1.jpeg", "2.jpeg", "3.jpeg", "4.jpeg", "5.jpeg", "6.jpeg"}, 1},
        {{"7.jpeg", "8.jpeg", "9.jpeg", "10.jpeg", "11.jpeg", "12.jpeg"}, 7},
    };
    for (const Run& run : runs) {
        report.cmdShow_Click();
        EXPECT_EQ(run.files, images());
        const QString html = page();
        // One bordered table per month: April, May and June.
        EXPECT_EQ(3, html.count(QStringLiteral("<table border='1' width='10'>")));
        for (int n = run.firstImage; n < run.firstImage + 6; ++n)
            EXPECT_TRUE(html.contains(QStringLiteral("<img src='temp/%1.jpeg'").arg(n))) << n;
        // An image numbered one past the run's last must not be referenced.
        EXPECT_FALSE(html.contains(QStringLiteral("temp/%1.jpeg").arg(run.firstImage + 6)));
        const QImage image(App::Path() + QStringLiteral("/temp/") + run.files.first());
        // Every image is expected at 700 by 300.
        EXPECT_EQ(QSize(700, 300), image.size());
    }
    EXPECT_EQ(12, report.ChartImageNumber);

    // No plot ticked: one empty table per month, no image.
    tickPlots(report, {});
    report.cmdShow_Click();
    EXPECT_TRUE(images().isEmpty());
    const QString html = page();
    EXPECT_EQ(3, html.count(QStringLiteral("<table border='1' width='10'><tr><td> \r\n</td></tr></table>")));
    EXPECT_EQ(12, report.ChartImageNumber);
}

TEST_F(ReportWindowTest, ThePageHoldsItsSectionsInOrder)
{
    frmReportDoctor& report = openReport();
    report.cmdShow_Click();
    const QString html = page();
    // The title reads June through June because the default period, "Last 1 Month", starts on the
    // first of the month of the 15 June reading. Images 1 and 2 come from the two default plots.
    const char* const sections[] = {
        "Report for the period June, 2007 through June, 2007",
        "<p class='NoteStyle'>",
        "Patient Name:",
        "Summary of measurements during reporting period",
        "<img src='temp/1.jpeg'",
        "<img src='temp/2.jpeg'",
        "Daily measurement reading for Ann",
        "Color Code used in Chart and Table for Blood Pressue",
        "Diabetes Goal",
        "Regimen Used in the Measurements",
        "Note for Doctor",
        "Disclaimer:",
    };
    qsizetype last = -1;
    for (const char* section : sections) {
        // A missing section gives -1, which is not greater than last, so it fails too.
        const qsizetype at = html.indexOf(QLatin1String(section));
        EXPECT_GT(at, last) << section;
        last = at;
    }
    // The regimen table comes once, the goal table once.
    EXPECT_EQ(1, html.count(QStringLiteral("Regimen Used in the Measurements")));
    EXPECT_EQ(1, html.count(QStringLiteral(">Diabetes Goal<")));
}

TEST_F(ReportWindowTest, DataTextsAreEscapedAndAPersonWithoutHeightGetsNoBmi)
{
    // The name holds markup, quotes and an ë, and the height is set to Null, so the BMI cannot be
    // worked out.
    gDB->Execute(QStringLiteral("update PERSON set PRSN_NM = ?, HGT = Null where PRSN_KY = ?"),
                 dao::Params{QStringLiteral("<Ann & \"Zo\u00eb\">"), person});
    gDB->Execute(QStringLiteral("update Application set TempLBL = 'T<1>'"));
    frmReportDoctor& report = openReport();
    report.chkIncludeChart->setChecked(false);
    // Queues the OK answer for the message the BMI calculator raises when there is no height.
    boxes().Answer(vb::vbOK); // the calculator's refusal
    report.cmdShow_Click();
    const QString html = page();
    EXPECT_TRUE(html.contains(QStringLiteral("<td width='325'>&lt;Ann &amp; \"Zo\xEB\"&gt;</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Daily measurement reading for &lt;Ann &amp; \"Zo\xEB\"&gt;")));
    // The custom label's markup is escaped, and its unit F from SetUp appears in brackets.
    EXPECT_TRUE(html.contains(QStringLiteral("<td width='30%'>T&lt;1&gt; (F)</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Ann")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>BMI:</td>\r\n<td>Unknown</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Height:</td>\r\n<td>Unknown</td>")));
    ASSERT_FALSE(boxes().Log().empty());
    // The whole shell count since the fixture started: one page opened.
    EXPECT_EQ(1u, services().shell().Calls().size());
}

TEST_F(ReportWindowTest, AnotherPersonChosenIsThePersonOfEverySection)
{
    const qint32 bo = addPerson(QStringLiteral("Bo"));
    Reading r(at(2008, 2, 3), 111, 71);
    r.regimen = QStringLiteral("Walk");
    add(bo, r);
    frmReportDoctor& report = openReport();
    // Bo is found by key rather than by row. The click handler then makes Bo current.
    report.cboPerson->setCurrentIndex(report.cboPerson->findData(bo));
    report.cboPerson_Click();
    report.chkIncludeChart->setChecked(false);
    boxes().Answer(vb::vbOK); // Bo has no height: the calculator refuses
    report.cmdShow_Click();
    const QString html = page();
    // The title covers only February 2008, the month of Bo's single reading. Every section names
    // Bo and none names Ann.
    for (const char* text : {"Report for the period February, 2008 through February, 2008", "<td width='325'>Bo</td>",
                             "111 as on Feb. 03, 08", "Daily measurement reading for Bo"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(html.contains(QStringLiteral("Ann")));
    EXPECT_EQ(bo, gPersonKey);
    // Exactly one message box: the BMI refusal.
    EXPECT_EQ(1u, boxes().Log().size());
}

// The measurement table and the chart images as the report made them through the windows: the
// grid filled for the period and turned into HTML, and each image exported after the hidden
// chart window had replotted (as its queued replots did when messages ran).
struct WindowPath {
    // The grid's HTML, appended piece by piece.
    QString table;
    // JPEG bytes, in month order, then plot index order within a month, which is also the order
    // the report numbers its images.
    std::vector<QByteArray> images;
};

WindowPath throughTheWindows(frmReportDoctor& report, const QStringList& period)
{
    WindowPath out;
    frmGrid& grid = vb::defaultInstance<frmGrid>();
    grid.Load();
    // Copies the report's person, averaging level and period into the grid window.
    grid.cboPerson->setCurrentIndex(grid.cboPerson->findData(gPersonKey));
    grid.lstPlotType->setCurrentRow(report.lstPlotType->currentRow());
    grid.lstSelectPeriod->setCurrentRow(report.lstSelectPeriod->currentRow());
    // Copies each column box from the report to the grid box with the same object name, so the
    // grid shows the same columns.
    for (const char* name : {"chkBP", "chkPLSE", "chkWt", "chkTemp", "chkTemp1", "chkSugar", "chkRegimen", "chkMood", "chkCmmnt",
                             "chkSugarColor", "chkBPColor"})
        grid.findChild<QCheckBox*>(QLatin1String(name))
            ->setChecked(report.findChild<QCheckBox*>(QLatin1String(name))->isChecked());
    grid.cmdShow_Click();
    // The title is built from the plot type and person the grid actually showed, as the page's
    // table title is.
    clsExport().GridToHTML(*grid.vsFGShow, gridexport::GridTitle(grid.ShownPlotType, gridexport::PersonName(grid.ShownPersonKey)),
                           [&out](QStringView piece) { out.table += piece; });
    grid.Unload();
    // Without charts, the table is all the report makes.
    if (!report.chkIncludeChart->isChecked())
        return out;

    frmChart& chart = vb::defaultInstance<frmChart>();
    chart.Load();
    chart.lstPlotType->setCurrentRow(report.lstPlotType->currentRow());
    // The temporary folder is removed when it goes out of scope. Each image overwrites the same
    // file and is read back at once.
    QTemporaryDir dir;
    for (const QString& month : period) {
        {
            // The month is chosen with the control's signals blocked, and the handler is then
            // called once itself, so the chart reloads exactly once per month. "2007-6" splits
            // into year 2007 and month 6.
            const QSignalBlocker block(chart.usrMonthYear1);
            chart.usrMonthYear1->SelectPeriod(month.section(u'-', 0, 0).toInt(), month.section(u'-', 1, 1).toInt());
        }
        chart.usrMonthYear1_PeriodChanged();
        for (int i = 0; i < 7; ++i) {
            if (!report.chkFact[std::size_t(i)]->isChecked())
                continue;
            {
                // The option is ticked with its signals blocked, so its handler runs only through
                // the explicit call below, after the chart has been repainted.
                const QSignalBlocker block(chart.optFact[std::size_t(i)]);
                chart.optFact[std::size_t(i)]->setChecked(true);
            }
            chart.TChart1->Repaint();
            chart.optFact_Click(i);
            const QString file = dir.filePath(QStringLiteral("image.jpeg"));
            // The same size as the report's images, 700 by 300.
            EXPECT_TRUE(chart.TChart1->ExportJpeg(file, 700, 300, 100));
            QFile image(file);
            EXPECT_TRUE(image.open(QIODevice::ReadOnly));
            out.images.push_back(image.readAll());
        }
    }
    chart.Unload();
    return out;
}

// The report writes its table from the query and draws each image once, offscreen, with the
// chart window never replotted; page and images are those the windows made.
TEST_F(ReportWindowTest, TableAndImagesAreThoseTheWindowsMadeWithoutReplottingTheChartWindow)
{
    // A year before, so that "Last 1 Year" and "All Period" differ; a person whose readings in
    // the period have no ticked value.
    Reading before(at(2006, 11, 5), 150, 95, 72, 160);
    before.sugar = 180;
    before.goal = QStringLiteral("Fasting");
    before.mood = QStringLiteral("Happy");
    add(person, before);
    qint32 cy = addPerson(QStringLiteral("Cy"));
    // Cy has only a weight, so when only the pressure column is ticked, the table has no row body.
    Reading weightOnly(at(2007, 3, 9), {}, {}, {}, 170.5);
    weightOnly.comment = QStringLiteral("weight only");
    add(cy, weightOnly);
    // The plots a person gets when added in the program, so that the images show the readings.
    for (const qint32 who : {person, cy})
        clsDefaultChartValues().CreateDefaultPlots(who);

    struct Case {
        const char* name;
        qint32* who;
        int level;  // Daily to Monthly Average
        int period; // row of the period list: 0 "All Period", 4 "Last 1 Year"
        bool charts;
        std::vector<int> plots;
        QStringList months;     // the chart months, as year-month
        bool onlyBloodPressure; // every other column unticked
    };
    // Ann's key is copied into a local so that a case can point at it, as it does at cy.
    qint32 ann = person;
    // "Last 1 Year" (row 4) is expected to charted as April to June 2007 only. "All Period" adds
    // November 2006, listed first.
    const Case cases[] = {
        {"last year, no charts", &ann, 0, 4, false, {}, {}, false},
        {"all years, every plot", &ann, 0, 0, true, {0, 1, 2, 3, 4, 5, 6}, {"2006-11", "2007-6", "2007-5", "2007-4"}, false},
        {"no reading of the ticked column", &cy, 0, 0, true, {0}, {"2007-3"}, true},
        {"day averages", &ann, 1, 0, true, {0, 2}, {"2006-11", "2007-6", "2007-5", "2007-4"}, false},
        {"week averages", &ann, 2, 4, true, {0, 5}, {"2007-6", "2007-5", "2007-4"}, false},
        {"month averages", &ann, 3, 0, true, {2, 6}, {"2006-11", "2007-6", "2007-5", "2007-4"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmReportDoctor& report = openReport();
        report.cboPerson->setCurrentIndex(report.cboPerson->findData(*c.who));
        report.cboPerson_Click();
        report.lstPlotType->setCurrentRow(c.level);
        report.lstSelectPeriod->setCurrentRow(c.period);
        report.chkIncludeChart->setChecked(c.charts);
        for (int i = 0; i < 7; ++i)
            report.chkFact[std::size_t(i)]->setChecked(std::find(c.plots.begin(), c.plots.end(), i) != c.plots.end());
        if (c.onlyBloodPressure) {
            // Unticks every column but blood pressure, so Cy's reading has nothing to show.
            for (QCheckBox* box : {report.chkPLSE, report.chkWt, report.chkTemp, report.chkTemp1, report.chkSugar,
                                   report.chkRegimen, report.chkMood, report.chkCmmnt})
                box->setChecked(false);
        }
        // The expected output is made first, through the windows, with the same settings the
        // report will use.
        const WindowPath expected = throughTheWindows(report, c.months);
        if (*c.who == cy)
            boxes().Answer(vb::vbOK); // no height: the calculator refuses

        int replots = 0;
        // Counts replots of the hidden chart window's plot. The report must draw its images
        // without replotting that window.
        auto counting =
            QObject::connect(vb::defaultInstance<frmChart>().TChart1, &QCustomPlot::afterReplot, [&replots] { ++replots; });
        // The first image number this run will write.
        const int first = report.ChartImageNumber + 1;
        report.cmdShow_Click();
        QObject::disconnect(counting);
        EXPECT_EQ(0, replots);
        EXPECT_TRUE(page().contains(expected.table));
        // The table has a row body exactly when some ticked column has readings.
        EXPECT_TRUE(expected.table.contains(QStringLiteral("<TBODY>")) != c.onlyBloodPressure);
        // The images written must equal, in count and numbering, those the windows made.
        ASSERT_EQ(int(expected.images.size()), report.ChartImageNumber - first + 1);
        for (std::size_t i = 0; i < expected.images.size(); ++i) {
            QFile image(App::Path() + QStringLiteral("/temp/%1.jpeg").arg(first + int(i)));
            ASSERT_TRUE(image.open(QIODevice::ReadOnly)) << i;
            // The images are compared byte for byte.
            EXPECT_TRUE(image.readAll() == expected.images[i]) << "image " << i;
        }
        report.Unload();
        vb::DestroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The page of a tiny fixture, charts off, byte for byte but for the grid's pixel widths, which
// follow the fonts of the machine.
TEST_F(ReportWindowTest, PageMatchesTheGoldenFile)
{
    frmReportDoctor& report = openReport();
    report.lstSelectPeriod->setCurrentRow(0); // "All Period"
    report.chkIncludeChart->setChecked(false);
    report.cmdShow_Click();
    QFile written(pagePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QString goldenPath =
        QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/golden/report_for_doctor.html");
    // When RAVEL_WRITE_GOLDEN is set, this run's page is written as the golden file first, so the
    // comparison below then checks the page against itself.
    if (qEnvironmentVariableIsSet("RAVEL_WRITE_GOLDEN")) {
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile golden(goldenPath);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
    // Replaces every numeric width attribute, not only the grid's, with a placeholder before
    // comparing.
    const auto withoutPixelWidths = [](QByteArray page) {
        return QString::fromLatin1(page).replace(QRegularExpression(QStringLiteral("width='\\d+'")), QStringLiteral("width='#'"));
    };
    EXPECT_EQ(withoutPixelWidths(golden.readAll()), withoutPixelWidths(bytes));
    // With charts off, no image is left in temp.
    EXPECT_TRUE(images().isEmpty());
}

// What a printed page needs: headings that repeat on every page, a long word that wraps inside
// its cell, a note that closes its font, and a legend whose bands are the colours' own.
TEST_F(ReportWindowTest, PrintedPageRepeatsHeadingsWrapsLongWordsClosesFontsAndStatesTheColouredBands)
{
    Reading r(at(2007, 6, 20), 125, 80);
    // One unbroken word, 100 letters long, to test wrapping inside its cell.
    r.comment = QString(100, u'w');
    add(person, r);
    frmReportDoctor& report = openReport();
    report.chkIncludeChart->setChecked(false);
    report.cmdShow_Click();
    const QString html = page();
    const auto has = [&html](const char* pattern) { return html.contains(QRegularExpression(QLatin1String(pattern))); };
    // The legend names the bands from the first readings the colour function paints yellow and red.
    const QString legend = html.section(QStringLiteral("<table width='538'>"), 1).section(QStringLiteral("</table>"), 0, 0);
    bool bandsAgree = true;
    for (bool high : {false, true}) {
        int yellow = 0, red = 0;
        // The scan runs from 300 down to 0, keeping the last match, so yellow ends as the smallest
        // value not painted green and red as the smallest painted red. The legend must then list
        // "< yellow", "yellow to red - 1" and ">= red" for both the high and low readings.
        for (int v = 300; v >= 0; --v) {
            yellow = clsTChartInterface::BpColorCode(float(v), high) != clsTChartInterface::BpGreen ? v : yellow;
            red = clsTChartInterface::BpColorCode(float(v), high) == clsTChartInterface::BpRed ? v : red;
        }
        for (const QString& band : {QStringLiteral(">&lt; %1<").arg(yellow),
                                    QStringLiteral(">%1 to %2<").arg(yellow).arg(red - 1), QStringLiteral(">&gt;= %1<").arg(red)})
            bandsAgree &= legend.contains(band);
    }
    const std::pair<const char*, bool> cases[] = {
        {"title and headings in the head",
         has("(?s)<THEAD>((?!</THEAD>).)*High BP((?!</TR>).)*</TR>\\r\\n</THEAD>\\r\\n<TBODY>")},
        {"the long word may break", has("STYLE='overflow-wrap:anywhere;word-break:break-word' > w{100}</TD>")},
        {"short texts kept whole", !has("overflow-wrap:anywhere[^>]*> (note|Walk)")},
        {"every font closed", html.count(QStringLiteral("<font")) == html.count(QStringLiteral("</font>"))},
        {"legend bands as coloured", bandsAgree},
    };
    for (const auto& [what, holds] : cases)
        EXPECT_TRUE(holds) << what;
}

// ---------------------------------------------------------------------------------------------
// Failures and the user's form

TEST_F(ReportWindowTest, TheUsersFormComesBackAfterSuccessAndAfterAFailure)
{
    enum class Fault { None, TempIsAFile, PageIsAFolder, TableUnreadable, BrowserFails };
    struct Case {
        Fault fault;
        const char* message; // start of the message shown, "" for none
        bool pageWritten;
    };
    const Case cases[] = {
        {Fault::None, "", true},
        {Fault::TempIsAFile, "The report for the doctor could not be made:\r\nPath/File access error: cannot create the folder",
         false},
        {Fault::PageIsAFolder, "The report for the doctor could not be made:\r\nPath/File access error: cannot write the page",
         false},
        // The table is read as the page is saved: a failure then leaves no page.
        {Fault::TableUnreadable, "The report for the doctor could not be made:\r\n", false},
        {Fault::BrowserFails, "The page could not be opened:", true},
    };
    for (const Case& c : cases) {
        // The user's grid view, on weekly averages over all the period, without the comment.
        frmGrid& user = vb::defaultInstance<frmGrid>();
        // Sets up the user's grid view: weekly averages over all the period, with the comment
        // column off. The report must leave these settings as they were.
        user.Show();
        user.lstPlotType->setCurrentRow(2);
        user.lstSelectPeriod->setCurrentRow(0);
        user.chkCmmnt->setChecked(false);
        user.cmdShow_Click();

        // Removes the page, the temp folder, a temp file and a page-named folder, so each case
        // starts from neither.
        QFile::remove(pagePath());
        QDir(App::Path() + QStringLiteral("/temp")).removeRecursively();
        QFile::remove(App::Path() + QStringLiteral("/temp"));
        QDir(pagePath()).removeRecursively();
        if (c.fault == Fault::TempIsAFile) {
            QFile file(App::Path() + QStringLiteral("/temp"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else if (c.fault == Fault::PageIsAFolder) {
            QDir().mkpath(pagePath());
        }
        // The shell reports failure only in the browser case.
        services().shell().setResult(c.fault != Fault::BrowserFails);
        boxes().Clear();
        // Queues one OK answer whenever a message box is expected.
        if (*c.message)
            boxes().Answer(vb::vbOK);

        frmReportDoctor& report = openReport();
        const std::size_t shellCalls = services().shell().Calls().size();
        // A report of day averages, whose table (read as the page is saved) then finds no table of
        // them; the user's views need none.
        if (c.fault == Fault::TableUnreadable)
            report.lstPlotType->setCurrentRow(1);
        // Renames the day-average table at the consolidation stage. That stage comes after the
        // table was made and before the page is saved, so the save fails. The table is renamed
        // back after the click.
        auto unreadable = QObject::connect(report.StatusBar1, &QStatusBar::messageChanged, [&c](const QString& text) {
            if (c.fault == Fault::TableUnreadable && text == QLatin1String("Report Consolidation ..."))
                gDB->Execute(QStringLiteral("alter table AVERAGE_DAY rename to AVERAGE_GONE"));
        });
        report.cmdShow_Click();
        QObject::disconnect(unreadable);
        if (c.fault == Fault::TableUnreadable)
            gDB->Execute(QStringLiteral("alter table AVERAGE_GONE rename to AVERAGE_DAY"));

        const char* name = *c.message ? c.message : "(none)";
        if (*c.message) {
            ASSERT_EQ(1u, boxes().Log().size()) << name;
            EXPECT_TRUE(boxes().Last().text.startsWith(QString::fromLatin1(c.message))) << boxes().Last().text.toStdString();
        } else {
            EXPECT_TRUE(boxes().Log().empty());
        }
        // The page exists only when it was written, and the shell is called only for a written
        // page.
        EXPECT_EQ(c.pageWritten, QFileInfo(pagePath()).isFile()) << name;
        EXPECT_EQ(shellCalls + (c.pageWritten ? 1u : 0u), services().shell().Calls().size()) << name;

        // The user's grid must be open again with its plot type, period and comment box unchanged.
        auto* back = vb::Forms().Find<frmGrid>(QStringLiteral("frmGrid"));
        ASSERT_NE(nullptr, back) << name;
        EXPECT_EQ(2, back->lstPlotType->currentRow()) << name;
        EXPECT_EQ(0, back->lstSelectPeriod->currentRow()) << name;
        EXPECT_FALSE(back->chkCmmnt->isChecked()) << name;
        EXPECT_TRUE(back->chkBP->isChecked()) << name;
        for (const char* driven : {"frmChart", "frmDSetGoal"})
            EXPECT_FALSE(loaded(driven)) << driven << " " << name;
        EXPECT_FALSE(report.ProgressBar1->isVisibleTo(&report)) << name;
        EXPECT_TRUE(report.cmdShow->isEnabled()) << name;
        // Whatever the outcome, the run must end: the progress bar hidden, Go enabled and Running
        // false.
        EXPECT_FALSE(report.Running()) << name;

        vb::DestroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Removes what the last fault cases may have left.
    QFile::remove(App::Path() + QStringLiteral("/temp"));
    QDir(pagePath()).removeRecursively();
}

TEST_F(ReportWindowTest, EveryDataFormTheReportClosedComesBack)
{
    // Opens the goal and grid windows before the report runs.
    for (vb::FormBase* form : {static_cast<vb::FormBase*>(&vb::defaultInstance<frmDSetGoal>()),
                               static_cast<vb::FormBase*>(&vb::defaultInstance<frmGrid>())})
        form->Show();
    frmReportDoctor& report = openReport();
    report.chkIncludeChart->setChecked(false);
    report.cmdShow_Click();
    EXPECT_TRUE(boxes().Log().empty());
    QStringList back;
    for (vb::FormBase* form : vb::Forms().Snapshot())
        back << form->Name();
    // Every open form name after the run, in snapshot order: the report, then the two data windows
    // it closed and reopened.
    EXPECT_EQ((QStringList{"frmReportDoctor", "frmDSetGoal", "frmGrid"}), back);
    // The goal table went into the page once, from the goal window the report drove.
    EXPECT_EQ(1, page().count(QStringLiteral(">Diabetes Goal<")));
}

TEST_F(ReportWindowTest, ClicksOnGoMadeWhileTheReportRunsAreDroppedNotDeliveredAfter)
{
    frmReportDoctor& report = openReport();
    report.chkIncludeChart->setChecked(false);
    report.show();
    // A double-click, waiting in the queue as the window's input does while the report runs.
    auto doubleClick = [go = report.cmdShow] {
        const QPointF at = go->rect().center();
        using E = QEvent;
        for (const E::Type type : {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonDblClick, E::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == E::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QCoreApplication::postEvent(go, new QMouseEvent(type, at, go->mapToGlobal(at), Qt::LeftButton, held, {}));
        }
    };
    const std::size_t before = services().shell().Calls().size();
    // The double-click is queued at the restore stage, while the report is still running. It is
    // delivered only by processEvents after the run has returned.
    auto c = QObject::connect(report.StatusBar1, &QStatusBar::messageChanged, [&](const QString& text) {
        if (text == QLatin1String("Restoring the screen configuration ..."))
            doubleClick();
    });
    report.cmdShow_Click();
    QObject::disconnect(c);
    QCoreApplication::processEvents();
    // Only the run started here opened a page. The clicks queued during it were dropped.
    EXPECT_EQ(before + 1, services().shell().Calls().size());
    // Afterwards the first click is the user's again; the second, made while it runs, is not.
    doubleClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(before + 2, services().shell().Calls().size());
}

TEST_F(ReportWindowTest, LabelsHoldingAnAmpersandShowAsTypedOnEveryBox)
{
    // The custom label holds an ampersand, which a button caption would otherwise read as a
    // mnemonic marker.
    gDB->Execute(QStringLiteral("update Application set TempLBL = 'Temp<&>'"));
    frmReportDoctor& report = openReport();
    auto& chart = vb::defaultInstance<frmChart>();
    chart.Load();
    auto& grid = vb::defaultInstance<frmGrid>();
    grid.Load();
    for (QAbstractButton* box :
         std::initializer_list<QAbstractButton*>{report.chkTemp, report.chkFact[3], chart.optFact[3], grid.chkTemp}) {
        // No mnemonic may be found in any caption. After collapsing && to &, each caption must
        // read exactly as typed, so every ampersand is doubled.
        EXPECT_TRUE(QKeySequence::mnemonic(box->text()).isEmpty()) << box->objectName().toStdString();
        EXPECT_EQ(QStringLiteral("Temp<&>"), box->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
}

} // namespace
