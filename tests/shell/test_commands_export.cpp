// "Export to Web Page Report": the grid of every open data form, each under its title, in one
// page "Report.html" in the program's folder, opened through the shell.
#include "shell/CommandsFixture.h"

#include "charts/frmChart.h"
#include "data/Globals.h"
#include "data/ui/modHTMLhelp.h"
#include "platform/controls/VSFlexGrid.h"
#include "platform/runtime/ui/MsgBox.h"
#include "records/frmDSetGoal.h"
#include "records/frmMeasure.h"
#include "reports/GridExport.h"
#include "reports/clsWebReportGenerator.h"
#include "reports/frmGrid.h"
#include "reports/frmReportDoctor.h"
#include "shell/mdiHealth.h"
#include "shell/modMaintenance.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {

using testing_shell::CommandsFixture;
using testing_shell::PlainForm;

// A loaded form of the given name holding a small grid of the given name: a fixed row and
// column, then one row of two cells.
class GridForm : public PlainForm {
public:
    // Column 0 and row 0 are the fixed ones, so the two cells of the single data row sit at (1, 1)
    // and (1, 2). The `cell` text is what a test later looks for in the page, such as "Fasting" or
    // "x<y".
    GridForm(const QString& formName, const QString& gridName, const QString& cell) : PlainForm(formName)
    {
        // The grid is parented to the form, so it is deleted with the form and the export can find
        // it among the form's children by its object name.
        grid = new VSFlexGrid(this);
        grid->setObjectName(gridName);
        grid->setFormatString(QStringLiteral("|Name|Detail"));
        grid->setRows(2);
        grid->setTextMatrix(1, 1, cell);
        grid->setTextMatrix(1, 2, QStringLiteral("detail"));
    }
    // Kept public so a test can reach the grid directly; the form, not this pointer, owns it.
    VSFlexGrid* grid;
};

// Stands for Qt's own opening, which says only that the desktop's opener started.
class StartedOpener : public QObject {
    Q_OBJECT
public slots:
    // Ignores the address, so an open that Qt hands to this handler starts nothing. The slot's
    // name matters: setUrlHandler is given "open" and calls it by that name.
    void open(const QUrl& /*url*/) {}
};

class ExportTest : public CommandsFixture {
protected:
    // The file the export writes and then asks the shell to open; each export replaces it.
    QString reportPath() const { return programPath(QStringLiteral("Report.html")); }
    // Read as raw bytes, so the tests can check the exact bytes of non-ASCII characters and the CR
    // LF line ends.
    QByteArray page() const { return readFile(reportPath()); }

    // The table titles of a page, in order.
    static QStringList titles(const QByteArray& html)
    {
        // Titles come back in page order, which is the order the export wrote the tables.
        QStringList out;
        // Each table's title is a TableHeader2 cell spanning its columns. The group captures the
        // cell text as written, so escaped entities stay escaped. Because '.' does not match a
        // line break by default, a match stays on its own line. The pattern is static, so it is
        // compiled once.
        static const QRegularExpression title(QStringLiteral("Class='TableHeader2' colspan='\\d+'>(.*)</TD>"));
        // fromLatin1 turns each byte into one character, so a byte that is not valid UTF-8, like
        // the single-byte ë in the charset test, comes through without a replacement character.
        auto it = title.globalMatch(QString::fromLatin1(html));
        while (it.hasNext())
            out << it.next().captured(1);
        return out;
    }

    GridForm* openGridForm(const QString& formName, const QString& gridName, const QString& cell = QStringLiteral("cell"))
    {
        // Load puts the form in the loaded-forms list, which is where the export looks for forms.
        auto* form = makeForm<GridForm>(formName, gridName, cell);
        form->Load();
        return form;
    }

    // The main window's default instance; most tests call its menu commands without loading or
    // showing it.
    mdiHealth& main() { return vb::defaultInstance<mdiHealth>(); }
};

TEST_F(ExportTest, PageHoldsTheOpenFormsGridsUnderTheirTitlesAndIsOpened)
{
    gPersonKey = samplePerson;
    auto& grid = vb::defaultInstance<frmGrid>();
    grid.Load();
    // The level table in the third test maps level 2 to the weekly average title.
    grid.ShownPlotType = 2;
    openGridForm(QStringLiteral("frmDSetGoal"), QStringLiteral("vsFGDSetGoal"), QStringLiteral("Fasting"));
    openGridForm(QStringLiteral("frmMemo"), QStringLiteral("vsFGMemo")); // not a data form: passed over

    main().mnuExportHTML_Click();

    const QByteArray html = page();
    EXPECT_EQ(
        (QStringList{QStringLiteral("Weekly average measurement reading for Pellam Ostry"), QStringLiteral("Diabetes Goal")}),
        titles(html));
    EXPECT_TRUE(html.contains("Fasting"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html"));
    EXPECT_TRUE(html.endsWith("</body>\r\n</html>\r\n"));
    // Opened once, through the file verb, at the report's own path.
    ASSERT_EQ(1u, services().shell().Calls().size());
    EXPECT_EQ(QStringLiteral("file"), services().shell().Calls()[0].verb);
    EXPECT_EQ(reportPath(), services().shell().Calls()[0].target);
    // No message box at all: a successful export says nothing.
    EXPECT_TRUE(messages().Log().empty());
}

TEST_F(ExportTest, TheMeasurementScreenWithItsGoalFormGivesTheirTwoTables)
{
    gPersonKey = samplePerson;
    mdiHealth& window = main();
    // Loading the main window with a person in the database opens the Measurement screen on its
    // own.
    window.Load(); // opens the Measurement screen for the sample person
    auto* measure = vb::Forms().Find<frmMeasure>(QStringLiteral("frmMeasure"));
    ASSERT_NE(nullptr, measure);
    // The Set Goal command loads the goal form, so two data forms are open for the export.
    measure->cmdSetGoal_Click();
    ASSERT_NE(nullptr, vb::Forms().Find<frmDSetGoal>(QStringLiteral("frmDSetGoal")));

    window.mnuExportHTML_Click();

    const QByteArray html = page();
    EXPECT_EQ((QStringList{QStringLiteral("Measurement Reading for Pellam Ostry"), QStringLiteral("Diabetes Goal")}),
              titles(html));
    // Every reading of the person is a row of the first table, after its title and header rows.
    const QByteArray measurements = html.left(html.indexOf("<TABLE", html.indexOf("<TABLE") + 1));
    // The search for the second "<TABLE" starts one past the first, so `measurements` ends where
    // the second table begins. For example, 40 readings give 42 "<TR " rows here.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where PRSN_KY = %1").arg(samplePerson)) + 2,
              measurements.count("<TR "));
    EXPECT_EQ(1u, services().shell().Calls().size());
    EXPECT_TRUE(messages().Log().empty());
}

TEST_F(ExportTest, EachFormHasItsTitleAndTheGridFormsFollowsTheLevelShown)
{
    gPersonKey = samplePerson;
    const struct {
        const char* form;
        const char* grid;
        const char* title;
    } forms[] = {
        {"frmMeasure", "vsFGInfo", "Measurement Reading for Pellam Ostry"},
        {"frmRegimen", "vsFGRegimen", "Regimen"},
        {"frmPerson", "vsFGPerson", "Person"},
        {"frmDSetGoal", "vsFGDSetGoal", "Diabetes Goal"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        GridForm* form = openGridForm(QLatin1String(f.form), QLatin1String(f.grid));
        // A fresh generator each round holds only this form's table. The form is unloaded at the
        // end of the round, so the next export sees only the next form.
        clsWebReportGenerator report;
        main().ExportActiveGridToWebReport(report);
        report.SaveToFile(reportPath());
        EXPECT_EQ(QStringList{QLatin1String(f.title)}, titles(page()));
        form->Unload();
    }

    const char* levels[] = {"Daily measurement reading for Pellam Ostry", "Daily average measurement reading for Pellam Ostry",
                            "Weekly average measurement reading for Pellam Ostry",
                            "Monthly average measurement reading for Pellam Ostry", ""};
    auto& grid = vb::defaultInstance<frmGrid>();
    grid.Load();
    // Levels 0 to 3 name the kind of reading together with the person. Level 4 still gives a
    // table, but its title is empty, which is the last entry of `levels`.
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        grid.ShownPlotType = static_cast<qint16>(level);
        clsWebReportGenerator report;
        main().ExportActiveGridToWebReport(report);
        report.SaveToFile(reportPath());
        EXPECT_EQ(QStringList{QLatin1String(levels[level])}, titles(page()));
    }
    grid.Unload();

    auto& chart = vb::defaultInstance<frmChart>();
    // The grid view was unloaded above, so the chart window is the only open form and its table is
    // the only one.
    chart.Load();
    clsWebReportGenerator report;
    main().ExportActiveGridToWebReport(report);
    report.SaveToFile(reportPath());
    EXPECT_EQ(QStringList{QStringLiteral("Regimen Used in the Measurements")}, titles(page()));
}

TEST_F(ExportTest, WithoutACurrentPersonThePersonsTitlesAreEmpty)
{
    openGridForm(QStringLiteral("frmMeasure"), QStringLiteral("vsFGInfo"));
    // The grid view makes a listed person current when it loads; the person is taken away after.
    vb::defaultInstance<frmGrid>().Load();
    // The name is taken while the grid view's person is still current, because the grid's title
    // keeps that name after the key is cleared.
    const QString shown = gridexport::PersonName(gPersonKey);
    // Key 0 stands for no current person.
    gPersonKey = 0;
    EXPECT_EQ(QString(), main().GetCurrentPersonName());
    openGridForm(QStringLiteral("frmRegimen"), QStringLiteral("vsFGRegimen"));
    // Three tables in load order: the measurement form with an empty title, the grid view titled
    // with the earlier name, and the regimen form.
    main().mnuExportHTML_Click();
    // The grid view's table still holds the rows of the person it showed, and names them.
    EXPECT_EQ((QStringList{QString(), QStringLiteral("Daily measurement reading for ") + shown, QStringLiteral("Regimen")}),
              titles(page()));

    // A negative key also gives no name.
    gPersonKey = -1;
    EXPECT_EQ(QString(), main().GetCurrentPersonName());
}

TEST_F(ExportTest, ThePersonsNameIsEscapedAndWrittenAsTheCharsetThePageDeclares)
{
    // The name mixes a character that fits in one byte, markup characters, and a character that
    // does not fit in one byte.
    gDB->Execute(QStringLiteral("update PERSON set PRSN_NM = 'Zo\u00EB <B> & \u540D' where PRSN_KY = %1").arg(samplePerson));
    gPersonKey = samplePerson;
    openGridForm(QStringLiteral("frmMeasure"), QStringLiteral("vsFGInfo"), QStringLiteral("x<y"));
    main().mnuExportHTML_Click();
    const QByteArray html = page();
    // ë goes out as its single byte. <, > and & become entities, and U+540D, which one byte cannot
    // hold, becomes its decimal reference 21517.
    EXPECT_TRUE(html.contains("Measurement Reading for Zo\xEB &lt;B&gt; &amp; &#21517;</TD>")) << html.constData();
    EXPECT_TRUE(html.contains("x&lt;y"));
    // The raw markup must not appear anywhere in the page, titles included.
    EXPECT_FALSE(html.contains("<B> &"));
}

TEST_F(ExportTest, OldChartPicturesGoAndWithNoFormOpenThePageIsEmpty)
{
    // Pictures left by an earlier export; only the .jpeg files in temp are expected to be removed.
    writeFile(programPath(QStringLiteral("temp/1.jpeg")), "old chart");
    writeFile(programPath(QStringLiteral("temp/2.jpeg")), "old chart");
    writeFile(programPath(QStringLiteral("temp/keep.txt")), "not a chart");
    // An older page at the same path is replaced: the end-of-page check below fails if anything is
    // appended to it.
    writeFile(reportPath(), "an earlier page");

    main().mnuExportHTML_Click();

    EXPECT_FALSE(QFileInfo::exists(programPath(QStringLiteral("temp/1.jpeg"))));
    EXPECT_FALSE(QFileInfo::exists(programPath(QStringLiteral("temp/2.jpeg"))));
    EXPECT_TRUE(QFileInfo::exists(programPath(QStringLiteral("temp/keep.txt"))));
    const QByteArray html = page();
    EXPECT_TRUE(titles(html).isEmpty());
    // With no data form open, the body holds only a blank line, but the page is still written and
    // opened.
    EXPECT_TRUE(html.endsWith("<body>\r\n\r\n</body>\r\n</html>\r\n"));
    EXPECT_EQ(1u, services().shell().Calls().size());

    // No temp folder at all is no error either.
    QDir(programPath(QStringLiteral("temp"))).removeRecursively();
    main().mnuExportHTML_Click();
    // The count rises to 2 because the second export opens its page too.
    EXPECT_EQ(2u, services().shell().Calls().size());
    EXPECT_TRUE(messages().Log().empty());
}

TEST_F(ExportTest, GoalExportTakesOnlyTheGoalForm)
{
    gPersonKey = samplePerson;
    openGridForm(QStringLiteral("frmPerson"), QStringLiteral("vsFGPerson"));
    openGridForm(QStringLiteral("frmDSetGoal"), QStringLiteral("vsFGDSetGoal"));
    clsWebReportGenerator report;
    // The goal export ignores the person form loaded just before and writes the goal table alone.
    main().ExportGoalGridToWebReport(report);
    report.SaveToFile(reportPath());
    EXPECT_EQ(QStringList{QStringLiteral("Diabetes Goal")}, titles(page()));
}

TEST_F(ExportTest, FailuresAreReportedAndTheProgramGoesOn)
{
    // A data form without its grid: the conversion stops with the export's message.
    auto* broken = makeForm<PlainForm>(QStringLiteral("frmRegimen"));
    // A form with a data form's name but no grid; the conversion fails when it looks for the grid.
    broken->Load();
    // The error box the command raises takes this queued answer. An unqueued box would count as
    // unexpected and fail the test.
    answer(vb::vbOK);
    main().mnuExportHTML_Click();
    EXPECT_TRUE(messages().Last().text.startsWith(QStringLiteral("DoHTMLReport: ")));
    // The box's title carries the error number instead of a caption.
    EXPECT_EQ(QStringLiteral("424"), messages().Last().title);
    EXPECT_EQ(0, messages().Last().icon);
    EXPECT_EQ(1u, services().shell().Calls().size()); // the page is still written and opened
    broken->Unload();

    // A page that cannot be written: reported, nothing opened.
    QFile::remove(reportPath());
    // A folder at the page's path makes writing the file fail.
    QDir().mkpath(reportPath());
    answer(vb::vbOK);
    main().mnuExportHTML_Click();
    EXPECT_TRUE(messages().Last().text.startsWith(QStringLiteral("DoHTMLReport: ")));
    // Still the single call from the first part: a page that was not written is not opened.
    EXPECT_EQ(1u, services().shell().Calls().size());
    // The folder is removed so the next part can write the page again.
    QDir(reportPath()).removeRecursively();

    // A desktop that cannot open the page: told so.
    services().shell().setResult(false);
    answer(vb::vbOK);
    main().mnuExportHTML_Click();
    // The message names the page by its path, so the user can open it by hand.
    EXPECT_EQ(services::NotOpenedText(services::OpenTarget::Page, reportPath()), messages().Last().text);
    EXPECT_EQ(vb::vbExclamation, messages().Last().icon);
}

TEST_F(ExportTest, WhatTheDesktopCannotOpenIsNamedSoTheUserCanOpenItByHand)
{
    // A desktop whose opener finds no program for anything, as one without a browser or file
    // manager: xdg-open ends with its "no method available" status.
    const QString bin = programPath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Read and execute for the owner only, so PATH lookup finds it runnable. It exits with status
    // 3 without opening anything.
    ASSERT_TRUE(testing_files::writeBytes(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\nexit 3\n") &&
                QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Prepended, so this script is found before any opener installed on the system.
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    StartedOpener started;
    // Opens that go through QDesktopServices for these schemes reach `started.open` and report
    // success, as StartedOpener stands for.
    for (const char* scheme : {"file", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &started, "open");
    // The real desktop shell and help window replace the doubles, so each command goes out through
    // the opener on PATH.
    services::Current().shell = std::make_shared<services::DesktopShell>();
    const auto help = std::make_shared<services::HelpWindowViewer>();
    services::Current().help = help;

    using services::OpenTarget;
    const struct {
        const char* command;
        std::function<void()> run;
        OpenTarget kind;
        QString named;
    } cases[] = {
        {"report for the doctor",
         [] {
             auto& report = vb::defaultInstance<frmReportDoctor>();
             // The report gets the goal form's default instance as the goal form it uses.
             report.setGoalFormMaker([] { return static_cast<vb::FormBase*>(&vb::defaultInstance<frmDSetGoal>()); });
             report.Load();
             report.cmdShow_Click();
         },
         OpenTarget::Page, programPath(QStringLiteral("ReportForDoctor.html"))},
        {"web page export", [this] { main().mnuExportHTML_Click(); }, OpenTarget::Page, reportPath()},
        {"goal page", [] { vb::defaultInstance<frmDSetGoal>().cmdExport_Click(); }, OpenTarget::Page,
         programPath(QStringLiteral("DiabetesGoals.html"))},
        {"a help page's outside link",
         [&] {
             modHTMLhelp::ShowHelp(QStringLiteral("frmPerson"));
             // Emitting anchorClicked on the help window's browser acts as a click on a link that
             // leaves the help.
             emit help->Browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/blood-pressure")));
         },
         OpenTarget::Address, QStringLiteral("https://example.org/blood-pressure")},
        {"database directory", [] { modMaintenance::ShowDatabaseFolder(); }, OpenTarget::Folder,
         programPath(QStringLiteral("database"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Messages are cleared each round, so Last() below belongs to this command.
        messages().Clear();
        // Opening the database folder asks yes/no before opening. That answer is queued first,
        // ahead of the OK for the failure box.
        if (c.kind == OpenTarget::Folder)
            answer(vb::vbYes); // the command asks first
        answer(vb::vbOK);
        c.run();
        // The opener is not waited for: its status arrives through the event loop.
        services::processEventsUntil([] { return !services::desktopOpenerRunning(); });
        // An empty log gives empty text, so the expectation fails with a readable message instead
        // of reading Last() from an empty log.
        const QString text = messages().Log().empty() ? QString() : messages().Last().text;
        // The path is compared in native separators, because that is how the message shows it.
        EXPECT_TRUE(text.contains(QStringLiteral("could not be opened")) && text.contains(QDir::toNativeSeparators(c.named)))
            << text.toStdString();
        // Forms are destroyed and deferred deletes flushed between cases, so each command starts
        // from freshly loaded forms.
        vb::DestroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // PATH and the URL handlers are process-wide, so both are restored at the end.
    qputenv("PATH", path);
    for (const char* scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

} // namespace

#include "test_commands_export.moc"
