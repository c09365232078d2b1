// The grid view's fixed-width text export: the file byte for byte, the padding rules, and what
// happens when the dialog is cancelled or the file cannot be written.
#include "reports/GridFixture.h"

#include "platform/controls/DataControl.h"
#include "platform/controls/VSFlexGrid.h"
#include "platform/runtime/TextLength.h"
#include "platform/runtime/ui/MsgBox.h"
#include "reports/GridExport.h"
#include "reports/clsWebReportGenerator.h"
#include "reports/frmGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace {

using testing_reports::at;
using testing_reports::GridFixture;
using testing_reports::Reading;

// Reads the whole file as bytes. A file that cannot be opened gives the text "<missing>", so a
// failed comparison shows a readable value instead of an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Before each test, two regimens exist and "Ada" has two readings on consecutive days. The first
// reading (128/82, pulse 70, 150.0) names Walk. The second (132/86, pulse 101, 151.0) names no
// regimen. gPersonKey and person both hold Ada's key.
class GridExportTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        addRegimen(QStringLiteral("Walk"), QStringLiteral("Brisk walk"));
        // No reading names this regimen, so the daily file's "Number of Regimen used: 1" shows
        // that only regimens of the shown readings are counted, not every row of REGIMEN.
        addRegimen(QStringLiteral("Unused"), QStringLiteral("never named"));
        person = addPerson(QStringLiteral("Ada"));
        gPersonKey = person;
        Reading first{at(2024, 3, 1, 8), 128, 82, 70, 150.0};
        first.regimen = QStringLiteral("Walk");
        Reading second{at(2024, 3, 2, 19, 5), 132, 86, 101, 151.0};
        add(person, first);
        add(person, second);
    }

    // Loads the default form, then chooses the category row and period row 0. It sets each of the
    // nine column boxes, ticking only those listed in `ticked`, so no box keeps a state from
    // before the call. Then it shows the table, which is what the export reads.
    frmGrid& openGrid(int category, const std::vector<QCheckBox * frmGrid::*>& ticked)
    {
        auto& grid = vb::defaultInstance<frmGrid>();
        grid.Load();
        grid.lstPlotType->setCurrentRow(category);
        grid.lstSelectPeriod->setCurrentRow(0);
        for (QCheckBox* frmGrid::*box :
             {&frmGrid::chkBP, &frmGrid::chkPLSE, &frmGrid::chkWt, &frmGrid::chkTemp, &frmGrid::chkTemp1, &frmGrid::chkSugar,
              &frmGrid::chkRegimen, &frmGrid::chkMood, &frmGrid::chkCmmnt})
            (grid.*box)->setChecked(std::find(ticked.begin(), ticked.end(), box) != ticked.end());
        grid.cmdShow_Click();
        return grid;
    }

    // Exports to the file, answering the dialog and the closing message.
    QByteArray exportTo(frmGrid& grid, const QString& path)
    {
        // Both answers are queued before the click: the file dialog returns `path` and the closing
        // message box is answered OK. The file is read back whatever the export did, so a missing
        // file compares as "<missing>".
        services().fileDialogs().Choose(path);
        boxes().Answer(vb::vbOK);
        grid.cmdExport_Click();
        return readFile(path);
    }

    // The User folder under the program folder is also the folder the save dialog is expected to
    // open in.
    QString userFile(const char* name) const { return programFolder() + QStringLiteral("/User/") + QLatin1String(name); }

    qint32 person = 0;
};

TEST_F(GridExportTest, DailyFileHasTheRegimenBlockHeaderUnderlineAndPaddedFields)
{
    frmGrid& grid = openGrid(0, {&frmGrid::chkBP, &frmGrid::chkPLSE, &frmGrid::chkRegimen});
    const QByteArray file = exportTo(grid, userFile("daily.txt"));
    // Two blank lines come first. Then come the regimen count, one line per used regimen, and a
    // blank line. Every line ends in CR LF. Each column is padded to its width, for example "Time"
    // to 12 characters. "Date (mm/dd/yy)" already fills its 15 characters, so no blank follows it.
    // The second record has no regimen, so its last field is all blanks.
    const QByteArray expected = "\r\n"
                                "\r\n"
                                "Number of Regimen used: 1\r\n"
                                "  Walk      : Brisk walk\r\n"
                                "\r\n"
                                "Date (mm/dd/yy)Time        High BP   Low BP    Pulse (/min)Regimen     \r\n"
                                "-------------  ----        -------   ------    ----------- -------     \r\n"
                                "03/01/24       08:00 AM      128       82          70      Walk        \r\n"
                                "03/02/24       07:05 PM      132       86         101                  \r\n";
    EXPECT_EQ(expected, file);

    // The dialog and the closing message as the export asks for them.
    ASSERT_EQ(1u, services().fileDialogs().Calls().size());
    const auto& request = services().fileDialogs().Calls()[0].request;
    EXPECT_TRUE(services().fileDialogs().Calls()[0].save);
    EXPECT_EQ(programFolder() + QStringLiteral("/User"), request.initialFolder);
    EXPECT_EQ(QStringLiteral(".txt"), request.defaultExtension);
    EXPECT_EQ(QStringLiteral("Text Files (*.txt)|*.txt"), request.filter);
    EXPECT_TRUE(request.overwritePrompt);
    ASSERT_EQ(1u, boxes().Log().size());
    EXPECT_EQ(QStringLiteral(" is successfully exported as file:\r\n") + QDir::toNativeSeparators(userFile("daily.txt")),
              boxes().Log()[0].text);
    EXPECT_EQ(vb::vbInformation, boxes().Log()[0].icon);
    EXPECT_EQ(QStringLiteral("Export measurement data"), boxes().Log()[0].title);
}

TEST_F(GridExportTest, WeeklyAverageFileHasNoRegimenBlockAndOneLinePerWeek)
{
    // Category 2 is the weekly average. Both readings fall in the week dated 03/03/24, so one line
    // holds their averages: (128+132)/2 = 130, (82+86)/2 = 84 and (150+151)/2 = 150.5. The weekly
    // file has no Time column and no regimen block.
    frmGrid& grid = openGrid(2, {&frmGrid::chkBP, &frmGrid::chkWt});
    const QByteArray expected = "\r\n"
                                "\r\n"
                                "Date (mm/dd/yy)High BP   Low BP    Weight (lb) \r\n"
                                "-------------  -------   ------    ----------  \r\n"
                                "03/03/24         130       84        150.5     \r\n";
    EXPECT_EQ(expected, exportTo(grid, userFile("weekly.txt")));
}

// Dates, times and measurements as the grid formats them: rounding, the sign of a value that
// rounds to zero, Null, midnight and noon, a year before 2000.
TEST_F(GridExportTest, DatesTimesAndMeasurementsAreWrittenAsTheGridShowsThem)
{
    // The fixture's two readings are removed, so the records in the file are exactly the cases
    // below, in date order.
    gDB->Execute(QStringLiteral("delete from MEASURE"));
    const struct {
        QDateTime when;
        std::optional<double> weight, temp, sugar;
        const char* line;
    } cases[] = {
        {at(1999, 12, 31, 0, 0), 0.05, -0.04, 100.0,
         "12/31/99       12:00 AM        0.1             0.0         100.0                      "},
        {at(2000, 1, 1, 12, 0), 100.0, -2.25, std::nullopt,
         "01/01/00       12:00 PM      100.0            -2.3                                    "},
        {at(2024, 3, 1, 12, 59), std::nullopt, std::nullopt, 0.95,
         "03/01/24       12:59 PM                                      1.0                      "},
        // Fifteen significant digits, and wider than the column.
        {at(2024, 3, 1, 23, 5), 1234.5678, 1e14 + 0.25, -0.05,
         "03/01/24       11:05 PM     1234.6     100000000000000.0      -0.1                      "},
    };
    for (const auto& c : cases) {
        Reading r{c.when};
        r.weight = c.weight;
        r.temp = c.temp;
        r.sugar = c.sugar;
        add(person, r);
    }
    const QList<QByteArray> lines =
        exportTo(openGrid(0, {&frmGrid::chkWt, &frmGrid::chkTemp, &frmGrid::chkSugar}), userFile("values.txt")).split('\n');
    // Six lines come before the first record, and splitting on '\n' leaves one empty piece after
    // the last line end. That makes cases + 7 pieces.
    ASSERT_EQ(std::size(cases) + 7, std::size_t(lines.size()));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::string(cases[i].line) + '\r', lines[qsizetype(i) + 6].toStdString());
}

TEST_F(GridExportTest, EveryShownFieldIsWrittenWhole)
{
    gDB->Execute(QStringLiteral("delete from MEASURE"));
    // The heading becomes "Temperature1 (F)", 16 characters, which is wider than its column, so
    // the column widens to fit it.
    gDB->Execute(QStringLiteral("update Application set TempLBL = 'Temperature1', TempUnit = 'F'"));
    gDB->Execute(QStringLiteral("update REGIMEN set RGMN_DTL = 'Walk \"fast\" <daily> caf\u00E9 \u540D' where RGMN_NM = 'Walk'"));
    Reading r{at(2024, 3, 1, 8), 128, 82};
    r.weight = 1234567.5;
    r.temp = 98.6;
    r.regimen = QStringLiteral("Walk");
    r.comment = QStringLiteral("A comment longer than twelve characters, with \u00E9 and \u540D");
    add(person, r);
    frmGrid& grid = openGrid(0, {&frmGrid::chkWt, &frmGrid::chkTemp, &frmGrid::chkCmmnt});
    const QByteArray file = exportTo(grid, userFile("whole.txt"));
    // Quotes, angle brackets and characters beyond Latin-1 in a regimen's description are written
    // as they are, with no escaping.
    EXPECT_TRUE(file.contains("  Walk      : Walk \"fast\" <daily> caf\u00E9 \u540D\r\n"));
    // A heading wider than its column widens it.
    EXPECT_TRUE(file.contains("Date (mm/dd/yy)Time        Weight (lb) Temperature1 (F) Comment     \r\n")) << file.toStdString();
    // The weight is wider than its column and keeps every digit, and the columns after it stay
    // in line; the long comment is written whole.
    EXPECT_TRUE(
        file.contains("03/01/24       08:00 AM    1234567.5           98.6     A comment longer than twelve characters, with "
                      "\u00E9 and \u540D \r\n"))
        << file.toStdString();
}

// A line break inside a field is written as a blank.
TEST_F(GridExportTest, OneLinePerRecordAndNoCharacterLost)
{
    // Each comment holds a different kind of line break: CR LF, LF, CR, U+2028, U+2029, U+0085,
    // tab or vertical tab. Each break, CR LF counted as one, becomes a single blank, and
    // characters outside the basic plane are kept.
    const struct {
        const char *comment, *written; // UTF-8
    } cases[] = {
        {"a\r\nb\nc\rd", "a b c d"},
        {"a\u2028b\u2029c\u0085d\te\vf", "a b c d e f"},
        {"caf\u00E9 \u20AC", "caf\u00E9 \u20AC"},
        {"\u263A \u8840\u538B \u2192\r\n\U0001F600", "\u263A \u8840\u538B \u2192 \U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        gDB->Execute(QStringLiteral("delete from MEASURE"));
        Reading r{at(2024, 3, 1, 8), 128, 82};
        r.comment = QString::fromUtf8(c.comment);
        add(person, r);
        const QByteArray file = exportTo(openGrid(0, {&frmGrid::chkCmmnt}), userFile("lines.txt"));
        // Regimen block, header, underline and the one record: seven lines, no other break.
        EXPECT_EQ(7, file.count("\r\n"));
        // The CR and LF bytes together number 7 + 7 = 14, which are exactly the seven CR LF pairs.
        // So no lone CR or LF from a comment reaches the file.
        EXPECT_EQ(7, file.count('\n') + file.count('\r') - 7);
        // Trimming drops the trailing padding and line end, so the record's last text must be the
        // converted comment.
        EXPECT_TRUE(file.trimmed().endsWith(c.written)) << file.toStdString();
    }
}

// One encoding whatever the text holds: UTF-8 without a byte order mark, as the memo and the
// desktop's editors have it. Widths count characters: a label with characters outside the basic
// plane keeps the heading, underline and value of the last column in line.
TEST_F(GridExportTest, WrittenAsUtf8WithColumnsCountedInCharacters)
{
    const struct {
        const char *label, *unit, *comment; // UTF-8
    } cases[] = {
        {"Temp", "F", "Zo\u00EB"},
        {"Temp", "\u00B0F", "\u2192 caf\u00E9"},
        {"Gl\U0001F600\U0001F600cose", "mg", "ok"},
        {"Gl\U0001F600\U0001F600cose \U0001F600\U0001F600", "\u00B0F", "\U0001F600 Zo\u00EB"}, // wider than its column
        {"\u8840\u7CD6", "\u00B0C", "\u8840\u538B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gDB->Execute(QStringLiteral("delete from MEASURE"));
        gDB->Execute(QStringLiteral("update Application set TempLBL = '%1', TempUnit = '%2'")
                         .arg(QString::fromUtf8(c.label), QString::fromUtf8(c.unit)));
        Reading r{at(2024, 3, 1, 8), 128, 82};
        r.temp = 98.6;
        r.comment = QString::fromUtf8(c.comment);
        add(person, r);
        const QByteArray file = exportTo(openGrid(0, {&frmGrid::chkTemp, &frmGrid::chkCmmnt}), userFile("utf8.txt"));
        // A UTF-8 byte order mark would be the three bytes EF BB BF at the very start.
        EXPECT_FALSE(file.startsWith("\xEF\xBB\xBF"));
        // After decoding, hasError reports any byte sequence that is not valid UTF-8.
        QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // Empty lines are skipped, so the last three lines are the header, the underline and the
        // one record, whatever comes before them.
        const QStringList lines = QString(strict.decode(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_FALSE(strict.hasError());
        ASSERT_GE(lines.size(), 3);
        // Header, underline and record: the comment column starts at the same character in each.
        const auto column = [](const QString& line, const QString& text) {
            // Counts characters with vb::characterCount, not UTF-16 units, before the last
            // occurrence of `text`. An emoji counts as one character here although it takes two
            // UTF-16 units.
            return vb::characterCount(line.left(line.lastIndexOf(text)));
        };
        const qsizetype at = column(lines[lines.size() - 3], QStringLiteral("Comment"));
        // The leading blank keeps the match off the tail of a longer dash run, and the + 1 steps
        // past that blank to the underline's first dash.
        EXPECT_EQ(at, column(lines[lines.size() - 2], QStringLiteral(" -------")) + 1);
        EXPECT_EQ(at, column(lines[lines.size() - 1], QString::fromUtf8(c.comment)));
        EXPECT_TRUE(lines[lines.size() - 3].contains(QString::fromUtf8(c.label)));
    }
}

TEST_F(GridExportTest, ColumnFormatsUnderlinesAndPaddingFollowTheTable)
{
    // These calls work on the format table directly; the grid is never shown. Each case first sets
    // entry `index` from a header and then pads a value with that same entry, so the two calls
    // must stay in this order. Values wider than the column are written whole with one blank after
    // them: "12345678901" (11 characters) under the 10-wide High BP column becomes 12 characters.
    auto& grid = vb::defaultInstance<frmGrid>();
    const struct {
        const char* header;
        const char* cell;
        const char* underline;
        const char* value;
        const char* padded;
    } cases[] = {
        {"Date (mm/dd/yy)", "Date (mm/dd/yy)", "-------------  ", "03/01/24", "03/01/24       "},
        {" High BP", " High BP  ", "-------   ", "128", "  128     "},
        {"Low BP", "Low BP    ", "------    ", "82", "  82      "},
        {"Pulse (/min)", "Pulse (/min)", "----------- ", "70", "    70      "},
        {"Weight (lb)", "Weight (lb) ", "----------  ", "150.5", "  150.5     "},
        {" Temp (F) ", "Temp (F)    ", "---------   ", "98.6", "   98.6     "},
        {"Regimen", "Regimen     ", "-------     ", "Walk", "Walk        "},
        {"Mood", "Mood        ", "----", "Happy", "Happy       "},
        // Wider than the column: written whole, one blank after it.
        {"High BP", "High BP   ", "-------   ", "12345678901", "12345678901 "},
        {"Pulse", "Pulse       ", "----------- ", "1234567", "1234567     "},
        {"Mood", "Mood        ", "----", "Thirteen char", "Thirteen char "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Entry 0 is used only for the date column; every other header goes through entry 1.
        const int index = QLatin1String(c.header).startsWith(QLatin1String("Date")) ? 0 : 1;
        EXPECT_EQ(QLatin1String(c.cell), grid.SetExportColumnFormat(index, QLatin1String(c.header)));
        EXPECT_EQ(QLatin1String(c.underline), frmGrid::ExportUnderline(index, QLatin1String(c.header)));
        EXPECT_EQ(QLatin1String(c.padded), grid.PadExportField(QLatin1String(c.value), index));
    }
    // A header that matches no row leaves the entry as it was.
    grid.SetExportColumnFormat(1, QStringLiteral("Low BP"));
    // Matching the header is case-sensitive. "low bp" finds no row, returns an empty text and
    // leaves entry 1 as Low BP, as the padding of "82" below shows.
    EXPECT_EQ(QString(), grid.SetExportColumnFormat(1, QStringLiteral("low bp")));
    EXPECT_EQ(QString(), frmGrid::ExportUnderline(1, QStringLiteral("Sugar (mg/dl)")));
    EXPECT_EQ(QStringLiteral("  82      "), grid.PadExportField(QStringLiteral("82"), 1));
}

// A frmGrid built here was never loaded or shown. Exporting from it only warns and never opens the
// file dialog.
TEST_F(GridExportTest, NoDataCancelAndAnUnwritableFileNeverReportSuccess)
{
    // A grid that never showed anything.
    frmGrid unshown;
    boxes().Answer(vb::vbOK);
    unshown.cmdExport_Click();
    ASSERT_EQ(1u, boxes().Log().size());
    EXPECT_EQ(QStringLiteral("There is no data in the grid to be exported."), boxes().Log()[0].text);
    EXPECT_EQ(vb::vbExclamation, boxes().Log()[0].icon);
    EXPECT_TRUE(services().fileDialogs().Calls().empty());

    frmGrid& grid = openGrid(0, {&frmGrid::chkBP});
    // Cancelled: nothing written, nothing said.
    services().fileDialogs().Cancel();
    grid.cmdExport_Click();
    EXPECT_EQ(1u, boxes().Log().size());
    EXPECT_TRUE(QDir(programFolder() + QStringLiteral("/User")).isEmpty());

    // A file that cannot be written (its folder is a file): the user is told, and no success.
    const QString notAFolder = programFolder() + QStringLiteral("/notAFolder");
    {
        // A plain file with this name makes "notAFolder/data.txt" impossible to create.
        QFile blocker(notAFolder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("plain file");
    }
    services().fileDialogs().Choose(notAFolder + QStringLiteral("/data.txt"));
    boxes().Answer(vb::vbOK);
    grid.cmdExport_Click();
    // The export failed without touching the plain file that stood in its way.
    EXPECT_EQ(QByteArray("plain file"), readFile(notAFolder));
    ASSERT_EQ(2u, boxes().Log().size());
    EXPECT_TRUE(boxes().Log()[1].text.startsWith(QStringLiteral("The data could not be exported to the file:\r\n")));
    EXPECT_EQ(vb::vbExclamation, boxes().Log()[1].icon);
    EXPECT_EQ(QStringLiteral("Export measurement data"), boxes().Log()[1].title);
}

TEST_F(GridExportTest, BothExportsDescribeThePersonOfTheTableShownNotOneChosenSince)
{
    // Bea has her own regimen, "Laps". Finding it in either output would mean the output followed
    // the chosen person rather than the shown table.
    addRegimen(QStringLiteral("Laps"), QStringLiteral("In the pool"));
    const qint32 other = addPerson(QStringLiteral("Bea"));
    Reading theirs{at(2024, 3, 5, 9), 140, 90};
    theirs.regimen = QStringLiteral("Laps");
    add(other, theirs);
    frmGrid& grid = openGrid(0, {&frmGrid::chkBP});
    // Choosing Bea changes gPersonKey, but the table still holds Ada's rows until Show is clicked
    // again.
    grid.cboPerson->setCurrentIndex(grid.cboPerson->findData(other)); // chosen, not shown
    ASSERT_EQ(other, gPersonKey);
    const QByteArray file = exportTo(grid, userFile("shown.txt"));
    EXPECT_TRUE(file.contains("\r\n  Walk      : Brisk walk\r\n")) << file.toStdString();
    EXPECT_FALSE(file.contains("Laps"));
    clsWebReportGenerator page;
    // The web report takes its title from the shown table, so it names Ada although gPersonKey is
    // Bea's.
    gridexport::ExportFormGridToWebReport(page, QStringLiteral("frmGrid"));
    page.SaveToFile(programFolder() + QStringLiteral("/Report.html"));
    EXPECT_TRUE(readFile(page.FileName()).contains("'>Daily measurement reading for Ada</TD>"));
}

TEST_F(GridExportTest, EveryRowLinesUpUnderItsHeaderWhateverTheGoalNamesLength)
{
    gDB->Execute(QStringLiteral("delete from MEASURE"));
    // 4 characters, and 25, the longest a goal name can be.
    const QStringList goals{QStringLiteral("Meal"), QStringLiteral("Two hours after breakfast")};
    for (int i = 0; i < goals.size(); ++i) {
        addGoal(goals[i], 80, 120, 70, 140);
        Reading r{at(2024, 3, i + 1)};
        r.sugar = 99.5;
        r.goal = goals[i];
        r.regimen = QStringLiteral("Walk");
        add(person, r);
    }
    frmGrid& grid = openGrid(0, {&frmGrid::chkSugar, &frmGrid::chkRegimen});
    // Every text here is ASCII, so reading the file as Latin-1 keeps character positions equal to
    // byte positions.
    const QStringList lines = QString::fromLatin1(exportTo(grid, userFile("goals.txt"))).split(QStringLiteral("\r\n"));
    // Regimen block, header, underline, two rows and the last line end.
    ASSERT_EQ(10, lines.size());
    const qsizetype regimen = lines[5].indexOf(QStringLiteral("Regimen"));
    // The Regimen underline starts right under its heading, with a blank before it from the
    // previous column's padding.
    EXPECT_EQ(QStringLiteral(" -------"), lines[6].mid(regimen - 1, 8));
    for (int row = 7; row < 9; ++row)
        EXPECT_EQ(regimen, lines[row].indexOf(QStringLiteral("Walk"))) << lines[row].toStdString();
}

} // namespace
