// The two upgrade layers, their markers and failures, the sample-data load, the day averages
// and the conversion of the default goal limits between the sugar units.
#include "DataFixture.h"
#include "support/FileBytes.h"

#include "data/clsAverage.h"
#include "data/clsDataService.h"
#include "data/modFunctions.h"
#include "platform/runtime/Conversions.h"

#include <sqlite3.h>

using namespace testing_data;

namespace {

// Runs the query as a snapshot and flattens each row into one string, with the columns joined by
// '|' in column order, a null shown as the word Null and any other value passed through vb::CStr.
// For example, a row of 120, 80 and null gives "120|80|Null". An empty result gives an empty list,
// so comparing against an expected list also checks the row count.
QStringList rows(const QString& sql)
{
    QStringList out;
    auto rs = gDB->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->columnCount(); ++i)
            values << (rs->Fields(i).Value().isNull() ? QStringLiteral("Null") : vb::CStr(rs->Fields(i).Value()));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Only the five columns the unit conversion works on, ordered by key so that the list lines up
// entry by entry with kMgdl and kMmol.
QStringList goals() { return rows(QStringLiteral("select GL_KY, GL_NL, GL_NH, GL_DL, GL_DH from DBTS_GOAL order by GL_KY")); }

// Runs the real FillAverageDay and then throws errReservedError, so the failure comes after that
// step's writes. The test expects the file unchanged, no marker and no message.
class FailingLayer2 : public clsModifyMDB {
public:
    void FillAverageDay() override
    {
        clsModifyMDB::FillAverageDay();
        throw dao::Error(dao::errReservedError, QStringLiteral("Trouble at the last step."));
    }
};

// Lets the real updateFields alter the columns, then throws error 3051; the test expects a shown
// message built from that number and description, and the old layout back.
class FailingStep1 : public clsModifyMDB {
protected:
    void updateFields() override
    {
        clsModifyMDB::updateFields();
        throw dao::Error(3051, QStringLiteral("The file is locked."));
    }
};

// Layer 2 with trouble while the sample data loads: a disk that fills up after a few more
// pages, or an interruption, after which SQLite rolls the whole transaction back by itself.
class TroubledLayer2 : public clsModifyMDB {
public:
    // interrupt_ picks the trouble: true installs a progress handler that aborts work inside a
    // transaction, false caps the database at two pages more than it has.
    explicit TroubledLayer2(bool interrupt) : interrupt_(interrupt) {}
    // Not copyable, because the progress handler is given the address of this object's calls_.
    TroubledLayer2(const TroubledLayer2&) = delete;
    TroubledLayer2& operator=(const TroubledLayer2&) = delete;
    // The handler counts in this object: it must not outlive it.
    ~TroubledLayer2() override
    {
        // The handler is cleared only while a database is open, since the handle comes from gDB.
        if (gDB)
            sqlite3_progress_handler(gDB->handle(), 0, nullptr, nullptr);
    }
    void LoadSampleData() override
    {
        sqlite3* db = gDB->handle();
        if (interrupt_) {
            // Interrupted until a write is, which costs the transaction; once only.
            sqlite3_progress_handler(
                db, 1,
                [](void* p) {
                    // calls_ below zero means the handler has already fired and is spent. While
                    // autocommit is on, no transaction is open and nothing is counted.
                    int& calls = *static_cast<int*>(p);
                    if (calls < 0 || sqlite3_get_autocommit(gDB->handle())) {
                        // Once the handler has fired (calls above 50) and the transaction is gone,
                        // calls_ becomes -1, so later transactions run undisturbed.
                        calls = calls > 50 ? -1 : calls;
                        return 0;
                    }
                    // Inside a transaction, the count grows on every callback (the handler is
                    // asked after every virtual-machine step, as set by the 1 above). Callbacks 1
                    // to 50 return 0, and the 51st and any later ones return nonzero, which makes
                    // SQLite abort the running statement until the transaction ends.
                    return ++calls > 50 ? 1 : 0;
                },
                &calls_);
        } else {
            sqlite3_stmt* st = nullptr;
            // Reads the current page count to set the cap just above it; return codes are not
            // checked here.
            sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr);
            sqlite3_step(st);
            const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(sqlite3_column_int(st, 0) + 2);
            sqlite3_finalize(st);
            sqlite3_exec(db, limit.constData(), nullptr, nullptr, nullptr);
        }
        // The real sample load runs with the trouble in place.
        clsModifyMDB::LoadSampleData();
    }

private:
    bool interrupt_;
    // Counts progress callbacks made inside a transaction; -1 once the interruption has been
    // spent.
    int calls_ = 0;
};

// Throws in place of setting the sugar unit; the test then expects no Temp2Unit column and no
// marker, so the layer's earlier writes must be rolled back.
class FailingLayer3 : public clsModifyMDB1 {
public:
    void SetDefaultSugarUnit() override { throw dao::Error(dao::errReservedError, QStringLiteral("Trouble.")); }
};

// Gathers the splash texts shown while the database is opened, built or upgraded, so tests can
// tell a new build from an upgrade by what was shown.
class UpgradeTest : public ProgramFolderTest {
protected:
    // Splash texts written while the database is built.
    std::vector<QString> splash;
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The hook captures this, so it is installed per test and must be removed before the
        // fixture goes.
        modFunctions::setSplashStatusHook([this](const QString& text) { splash.push_back(text); });
    }
    void TearDown() override
    {
        // Removed before the base teardown, so no splash text reaches a destroyed fixture.
        modFunctions::setSplashStatusHook({});
        ProgramFolderTest::TearDown();
    }
    // An exact, case-sensitive match against the table's field names.
    static bool hasColumn(const QString& table, const QString& column) { return gDB->fieldNames(table).contains(column); }
};

} // namespace

// ---- layers and markers --------------------------------------------------------------------

TEST_F(UpgradeTest, AFirstLayerFileIsUpgradedAtTheNextStartToTheLayoutOfANewFile)
{
    // A new file is built first only to record the layout a fresh database has, which the upgraded
    // old file must match exactly.
    openUpgraded();
    const QStringList fresh = layoutOf();
    // A fresh file shows both texts, in this order.
    EXPECT_EQ(splash, (std::vector<QString>{QStringLiteral("Building Database ..."), QStringLiteral("Loading Sample data ...")}));
    closeDatabase();
    // The new file is removed so that openFirstLayer starts from the first layout.
    ASSERT_TRUE(QFile::remove(databasePath()));

    // A file of the first layout with a person of its own, chart settings of her own and no
    // CHART rows 4 and 5.
    openFirstLayer();
    // Both markers read False on a file of the first layout.
    EXPECT_FALSE(clsModifyMDB().IsVersion20());
    EXPECT_FALSE(clsModifyMDB1().IsUpdated());
    gDB->Execute(QStringLiteral("insert into PERSON (PRSN_NM) values ('Ann')"), dao::dbFailOnError);
    gDB->Execute(
        QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, HBP, LBP, WT) values (1, #3/14/2007 8:30 AM#, 120, 80, 150.5)"),
        dao::dbFailOnError);
    gDB->Execute(QStringLiteral("insert into PERSON_PLOT (PRSN_KY, PLT_KY) values (1, 0)"), dao::dbFailOnError);
    // Chart settings that differ from the defaults; the upgrade replaces them.
    gDB->Execute(QStringLiteral("insert into SINGLE_PERSON_PLOT values (1, 0, 0, 1, 255, 1, 10, 20)"), dao::dbFailOnError);
    // Chart rows 4 and 5 are removed so the upgrade has to add them.
    gDB->Execute(QStringLiteral("delete from CHART where CHRT_ID >= 4"), dao::dbFailOnError);
    closeDatabase();

    splash.clear();
    openUpgraded();
    // An upgraded old file shows only the sample-data text, not the building text.
    EXPECT_TRUE(splash == std::vector<QString>{QStringLiteral("Loading Sample data ...")});
    EXPECT_EQ(layoutOf(), fresh);
    EXPECT_TRUE(clsModifyMDB().IsVersion20());
    EXPECT_TRUE(clsModifyMDB1().IsUpdated());

    EXPECT_EQ(rows(QStringLiteral("select CHRT_ID, CHRT_NM from CHART where CHRT_ID >= 4 order by CHRT_ID")),
              (QStringList{"4|Temp1", "5|Sugar"}));
    EXPECT_EQ(rows(QStringLiteral("select TempUnit, TempLBL, Temp2Unit from Application")), QStringList{"Unit1|Custom1|mg/dl"});
    // Her reading is kept, with the new columns empty, and averaged like the sample's.
    EXPECT_EQ(rows(QStringLiteral("select HBP, LBP, WT, TEMP1, TEMP2, CMMNT, GL_KY from MEASURE where PRSN_KY = 1")),
              QStringList{"120|80|150.5|Null|Null|Null|Null"});
    // The day row's DT is the reading's date at midnight UTC: 3/14/2007 8:30 AM becomes 2007-03-14
    // 00:00, with the single reading's values as the averages.
    EXPECT_EQ(rows(QStringLiteral("select DT, HBP, WT from AVERAGE_DAY where PRSN_KY = 1")),
              QStringList{vb::CStr(QDateTime(QDate(2007, 3, 14), QTime(0, 0), Qt::UTC)) + QStringLiteral("|120|150.5")});
    // A single reading gives exactly one month row and one week row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_MONTH where PRSN_KY = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_WEEK where PRSN_KY = 1")), 1);
    // Her chart settings are the defaults now, all twenty rows of them.
    EXPECT_EQ(rows(QStringLiteral("select CHRT_TP, CHRT_CL, CHRT_THK, Y_MIN, Y_MAX from SINGLE_PERSON_PLOT "
                                  "where PRSN_KY = 1 and PLT_KY = 0")),
              QStringList{"11|16744576|5|60|200"});
    // Counts her rows across the four chart tables; together they must hold the twenty default
    // rows.
    int chartRows = 0;
    for (const char* t : {"PERSON_PLOT", "SINGLE_PERSON_PLOT", "MULTIPLE_PERSON_PLOT", "CHART_MULTIPLE_PERSON_PLOT"})
        chartRows += count(QStringLiteral("select count(*) from %1 where PRSN_KY = 1").arg(QLatin1String(t)));
    EXPECT_EQ(chartRows, 20);
    // And the sample person joined her.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON")), 2);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(UpgradeTest, AnUpgradedFileRunsNoLayerAgain)
{
    openUpgraded();
    // Changes that a rerun of either layer would undo: goal 8 is deleted and the units are set by
    // hand.
    gDB->Execute(QStringLiteral("delete from DBTS_GOAL where GL_KY = 8"));
    gDB->Execute(QStringLiteral("update Application set Temp2Unit = 'mmol/l', TempLBL = 'Mine'"));
    closeDatabase();

    splash.clear();
    // The file is opened without running the layers, so each layer's return value can be checked:
    // False means it did nothing.
    clsCreateMDB().OpenOrCreateDatabase();
    EXPECT_FALSE(clsModifyMDB().runUpgrade());
    EXPECT_FALSE(clsModifyMDB1().runUpgrade());
    EXPECT_TRUE(splash.empty());
    // Seven goals: goal 8 was not put back, so no goal rows were rewritten.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DBTS_GOAL")), 7);
    EXPECT_EQ(rows(QStringLiteral("select TempLBL, Temp2Unit from Application")), QStringList{"Mine|mmol/l"});
}

TEST_F(UpgradeTest, AFileWithTheSecondMarkerOnlyGetsTheThirdLayer)
{
    openUpgraded();
    const QStringList fresh = layoutOf();
    // Dropping PICTURE takes away the third layer's marker while the second layer's stays.
    gDB->TableDefs(QStringLiteral("APPLICATION")).Fields().Delete(QStringLiteral("PICTURE"));
    gDB->Execute(QStringLiteral("update Application set Temp2Unit = 'mmol/l'"));
    const int measures = count(QStringLiteral("select count(*) from MEASURE"));
    EXPECT_FALSE(clsModifyMDB1().IsUpdated());

    // Layer 2 reports nothing to do, and layer 3 runs and reports True.
    EXPECT_FALSE(clsModifyMDB().runUpgrade());
    EXPECT_TRUE(clsModifyMDB1().runUpgrade());
    EXPECT_EQ(layoutOf(), fresh);
    // The column that was there stays; the unit is set again.
    EXPECT_EQ(rows(QStringLiteral("select Temp2Unit, ImportFileName, PICTURE from Application")), QStringList{"mg/dl|Null|Null"});
    // The reading count is unchanged, so the third layer loads no sample data.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), measures);
}

TEST_F(UpgradeTest, MarkersAreWholeColumnNamesWithTheirCase)
{
    openFirstLayer();
    dao::TableDef app = gDB->TableDefs(QStringLiteral("APPLICATION"));
    // A name with an extra trailing letter and a lower-case name: neither may pass for a marker.
    app.Fields().Append(app.CreateField(QStringLiteral("Temp1LBLx"), dao::dbText, 12));
    app.Fields().Append(app.CreateField(QStringLiteral("picture"), dao::dbText, 30));
    EXPECT_FALSE(clsModifyMDB().IsVersion20());
    EXPECT_FALSE(clsModifyMDB1().IsUpdated());

    // No settings table at all: the tests say False.
    gDB->TableDefs().Delete(QStringLiteral("APPLICATION"));
    EXPECT_FALSE(clsModifyMDB().IsVersion20());
    EXPECT_FALSE(clsModifyMDB1().IsUpdated());
}

// ---- failures ------------------------------------------------------------------------------

TEST_F(UpgradeTest, AFailingSecondLayerLeavesTheFileAsItWasAndRunsAgainNextTime)
{
    openFirstLayer();
    const QStringList before = layoutOf();

    // errorOf runs the call and yields the number of the dao::Error it throws, so the layer passes
    // the error on to its caller.
    EXPECT_EQ(errorOf([] { FailingLayer2().runUpgrade(); }), dao::errReservedError);
    // A depth of zero means the failed layer's transaction was closed, not left open.
    EXPECT_EQ(gDB->transactionDepth(), 0);
    EXPECT_FALSE(clsModifyMDB().IsVersion20());
    EXPECT_EQ(layoutOf(), before);
    // No person, no reading and the old TempUnit "F": nothing of the layer's work survived, the
    // sample data included.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 0);
    EXPECT_EQ(rows(QStringLiteral("select TempUnit from Application")), QStringList{"F"});
    EXPECT_TRUE(messages.entries.empty()); // the error is the caller's to report

    // The next start runs the layer again, from the start.
    closeDatabase();
    // Reopening runs the layers again from the beginning.
    openUpgraded();
    EXPECT_TRUE(clsModifyMDB1().IsUpdated());
    EXPECT_EQ(count(QStringLiteral("select count(*) from DBTS_GOAL")), 8);
    // The eight goal rows have keys starting at 1, so the failed attempt left nothing in the goal
    // table.
    EXPECT_EQ(count(QStringLiteral("select min(GL_KY) from DBTS_GOAL")), 1);
    // Only the sample person, so the sample was loaded once.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON")), 1);
}

TEST_F(UpgradeTest, ALayerThatFailsOnAFullDiskOrADroppedTransactionKeepsNothingAndSaysSoTruly)
{
    // Each case pairs one kind of trouble with the exact description the upgrade must raise for
    // it.
    const struct {
        bool interrupt;
        const char* description;
    } cases[] = {
        {false, "Not enough space on disk."},
        {true, "The database stopped the upgrade's transaction after an error (a full disk, say); nothing of the upgrade was "
               "kept, and it runs again at the next start."},
    };
    openFirstLayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // The file's bytes are taken beforehand to show that the failed layer wrote nothing to
        // disk.
        const QByteArray before = testing_files::readBytes(databasePath());
        QString description;
        try {
            // The temporary is destroyed while the error unwinds, which also clears its progress
            // handler.
            TroubledLayer2(c.interrupt).runUpgrade();
        } catch (const dao::Error& e) {
            description = e.Description();
        }
        // The description stays empty if nothing was thrown, which fails this check.
        EXPECT_EQ(description, QLatin1String(c.description));
        EXPECT_EQ(0, gDB->transactionDepth());
        EXPECT_EQ(testing_files::readBytes(databasePath()), before);
        // Lifts the page cap and clears the handler, so the next case and the final run have room
        // and run undisturbed.
        sqlite3_exec(gDB->handle(), "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr);
        sqlite3_progress_handler(gDB->handle(), 0, nullptr, nullptr);
    }
    // With room again, the next start runs the whole layer.
    EXPECT_TRUE(clsModifyMDB().runUpgrade());
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from PERSON")));
}

TEST_F(UpgradeTest, AFailingFirstStepIsShownAndUndone)
{
    openFirstLayer();
    const QStringList before = layoutOf();
    EXPECT_EQ(errorOf([] { FailingStep1().runUpgrade(); }), 3051);
    // Exactly one message is shown for this failure: a fixed text, a newline, then the error
    // number, a space and its description.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].prompt,
              QStringLiteral("Failed to update fields from Version 1.5 to 2.0 in Ravelcombrick\n3051 The file is locked."));
    EXPECT_EQ(messages.entries[0].buttons, dataMessage::vbOKOnly);
    EXPECT_EQ(messages.entries[0].title, QStringLiteral("Ravelcombrick"));
    // The altered columns are undone, the marker is absent and the transaction is closed.
    EXPECT_EQ(layoutOf(), before);
    EXPECT_FALSE(clsModifyMDB().IsVersion20());
    EXPECT_EQ(gDB->transactionDepth(), 0);
}

TEST_F(UpgradeTest, AFailingThirdLayerLeavesNoMarker)
{
    openFirstLayer();
    // Layer 2 runs first, so only layer 3 is left to fail.
    ASSERT_TRUE(clsModifyMDB().runUpgrade());
    const QStringList before = layoutOf();
    EXPECT_EQ(errorOf([] { FailingLayer3().runUpgrade(); }), dao::errReservedError);
    EXPECT_EQ(layoutOf(), before);
    EXPECT_FALSE(hasColumn(QStringLiteral("APPLICATION"), QStringLiteral("Temp2Unit")));
    EXPECT_FALSE(clsModifyMDB1().IsUpdated());
    // After the failure, the layer still runs in full and sets its marker.
    EXPECT_TRUE(clsModifyMDB1().runUpgrade());
    EXPECT_TRUE(clsModifyMDB1().IsUpdated());
}

TEST_F(UpgradeTest, WithoutSampleFilesTheSchemaIsCompletedAndNothingIsShown)
{
    // Without the sample folder, the sample load has nothing to read.
    ASSERT_TRUE(QDir(programFolder() + QStringLiteral("/Sample")).removeRecursively());
    openUpgraded();
    EXPECT_TRUE(clsModifyMDB1().IsUpdated());
    // The schema is still completed: eight default goals and five grid-column rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DBTS_GOAL")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from GridColumnPersistance")), 5);
    // No person and no averages, since no reading was loaded.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_MONTH")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_DAY")), 0);
    EXPECT_EQ(gDB->transactionDepth(), 0);
    // A missing sample folder is not reported to the user.
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(UpgradeTest, AMissingAndABrokenSampleFileLeaveTheOthersToLoad)
{
    // %1 is the month in the sample file name: 3 is removed and 5 is overwritten.
    const QString sample = programFolder() + QStringLiteral("/Sample/Pellam Ostry-daily-%1-99.txt");
    ASSERT_TRUE(QFile::exists(sample.arg(3)));
    ASSERT_TRUE(QFile::remove(sample.arg(3)));
    {
        QFile broken(sample.arg(5));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A valid heading followed by a line without a colon, a row of non-numeric values, an
        // impossible date and control bytes; no reading from it may load.
        broken.write("Daily Value for Pellam Ostry - May 1999\n\nRegimens: 1\nthis line has no colon\n\n"
                     "Date      High BP   Low BP    Pulse\n---\n05/01/1999 abc       def       xyz\n13/45/1999\n\x01\x02\n");
    }
    openUpgraded();
    EXPECT_EQ(gDB->transactionDepth(), 0);
    // Months 3 and 5 are missing and the other ten loaded, so one bad file does not stop the rest.
    EXPECT_EQ(rows(QStringLiteral("select distinct month(MSRD_DT) from MEASURE order by month(MSRD_DT)")),
              (QStringList{"1", "2", "4", "6", "7", "8", "9", "10", "11", "12"}));
    // One month row for each loaded month.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_MONTH")), 10);
    // One day row for each distinct reading date.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_DAY")),
              count(QStringLiteral("select count(*) from (select distinct datevalue(MSRD_DT) from MEASURE)")));
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(UpgradeTest, TheStandaloneStepsTrapTheirErrorsAndShowThem)
{
    openUpgraded();
    // The columns exist already: step 1 fails at once and says so.
    clsModifyMDB().UpdateFields15To20();
    // The step traps its error and shows it, rather than throwing.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_TRUE(messages.entries[0].prompt.startsWith(
        QStringLiteral("Failed to update fields from Version 1.5 to 2.0 in Ravelcombrick\n")));
    // The chart rows are there: nothing to do, nothing to show.
    clsModifyMDB().AddChartRows();
    // No second message: AddChartRows found its rows and did nothing.
    EXPECT_EQ(messages.entries.size(), 1u);
    // The existing names stay as they were, upper case, unlike the "Temp1" and "Sugar" written
    // where the rows were missing.
    EXPECT_EQ(rows(QStringLiteral("select CHRT_NM from CHART where CHRT_ID >= 4 order by CHRT_ID")),
              (QStringList{"TEMP1", "SUGAR"}));
}

// ---- day averages --------------------------------------------------------------------------

TEST_F(UpgradeTest, DayAveragesHoldEveryReadingOfTheDayAndStayInStepAfterwards)
{
    openUpgraded();
    gDB->Execute(QStringLiteral("insert into PERSON (PRSN_NM) values ('Ann')"), dao::dbFailOnError);
    // count returns the first column of the first row, here Ann's key.
    const int ann = count(QStringLiteral("select PRSN_KY from PERSON where PRSN_NM = 'Ann'"));
    // The arguments fill in person, date, HBP, WT and TEMP2; LBP is fixed at 80.
    const QString insert =
        QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, HBP, LBP, WT, TEMP2) values (%1, %2, %3, 80, %4, %5)");
    gDB->Execute(insert.arg(ann).arg(QStringLiteral("#5/2/2007 8:00 AM#")).arg(120).arg(150.0).arg(QStringLiteral("Null")),
                 dao::dbFailOnError);
    gDB->Execute(insert.arg(ann).arg(QStringLiteral("#5/2/2007 6:00 PM#")).arg(130).arg(151.0).arg(99), dao::dbFailOnError);
    // Rebuilds the whole day-average table from MEASURE.
    clsModifyMDB().FillAverageDay();

    const QString day = QStringLiteral("select DT, HBP, LBP, WT, TEMP, TEMP2 from AVERAGE_DAY where PRSN_KY = %1").arg(ann);
    const QString midnight = vb::CStr(QDateTime(QDate(2007, 5, 2), QTime(0, 0), Qt::UTC));
    // HBP (120+130)/2 = 125 and WT (150+151)/2 = 150.5. TEMP has no reading, so it stays Null.
    // TEMP2 is 99 because the null reading is left out rather than counted as zero.
    EXPECT_EQ(rows(day), QStringList{midnight + QStringLiteral("|125|80|150.5|Null|99")});
    // The sample's rows were made again, not doubled.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_DAY")),
              count(QStringLiteral("select count(*) from (select distinct prsn_ky, datevalue(MSRD_DT) from MEASURE)")));

    // A third reading that day: the stored averages find and update the same row.
    gDB->Execute(insert.arg(ann).arg(QStringLiteral("#5/2/2007 9:00 PM#")).arg(140).arg(152.0).arg(QStringLiteral("Null")),
                 dao::dbFailOnError);
    // UpdateAverages is given only a date and 0, so the person is set through gPersonKey first.
    gPersonKey = ann;
    clsAverage().UpdateAverages(QDateTime(QDate(2007, 5, 2), QTime(21, 0), Qt::UTC), 0);
    // With three readings, HBP is (120+130+140)/3 = 130 and WT (150+151+152)/3 = 151; TEMP2 stays
    // 99, since the one non-null value is its own average.
    EXPECT_EQ(rows(day), QStringList{midnight + QStringLiteral("|130|80|151|Null|99")});
}

// ---- the index of person and regimen -------------------------------------------------------

TEST_F(UpgradeTest, MeasureHasThePersonRegimenIndexWhateverTheFilesAgeAndRegimenListsStayTheSame)
{
    openNewUpgraded();
    for (const char* person : {"None", "One", "Several", "Other"})
        gDB->Execute(QStringLiteral("insert into PERSON (PRSN_NM) values ('%1')").arg(QLatin1String(person)), dao::dbFailOnError);
    // A lower-case name, a null detail, an empty detail, and TUnused, which no reading uses.
    for (const char* regimen : {"'TWalk', '30 minutes'", "'TPills', ''", "'taerobic', Null", "'TSwim', 'pool'", "'TUnused', 'x'"})
        gDB->Execute(QStringLiteral("insert into REGIMEN (RGMN_NM, RGMN_DTL) values (%1)").arg(QLatin1String(regimen)),
                     dao::dbFailOnError);
    // day gives each reading its own date, 3/1 to 3/10/2007.
    int day = 0;
    for (const auto& [person, regimen] : {std::pair{"None", ""},
                                          {"One", "TWalk"},
                                          {"One", "TWalk"},
                                          {"One", ""},
                                          {"Several", "TWalk"},
                                          {"Several", "TPills"},
                                          {"Several", "TWalk"},
                                          {"Several", "taerobic"},
                                          {"Several", ""},
                                          {"Other", "TSwim"}})
        gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, RGMN_KY) select PRSN_KY, #3/%1/2007#, "
                                    "(select RGMN_KY from REGIMEN where RGMN_NM = '%2') from PERSON where PRSN_NM = '%3'")
                         .arg(++day)
                         .arg(QLatin1String(regimen), QLatin1String(person)),
                     dao::dbFailOnError);
    // Joins the detail column (index 3) of each EXPLAIN QUERY PLAN row, one row per line.
    const auto planOf = [](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(gDB->handle(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr);
        QString plan;
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + u'\n';
        sqlite3_finalize(st);
        return plan;
    };
    // The person's regimens as "name|detail, ...", and whether they were found by one index
    // search a regimen.
    const auto regimensOf = [&planOf](const char* person) {
        clsDataService ds;
        auto rs = ds.GetPersonRegimens(count(QStringLiteral("select PRSN_KY from PERSON where PRSN_NM = '%1'").arg(person)));
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Fields(0).Value().toString() + QLatin1Char('|') +
                       (rs->Fields(1).Value().isNull() ? QStringLiteral("Null") : rs->Fields(1).Value().toString());
        // Checks whether the service's last statement would search RGMN_PRSN on both its columns.
        const bool searched = planOf(ds.lastStatement()).contains(QStringLiteral("RGMN_PRSN (RGMN_KY=? AND PRSN_KY=?)"));
        return std::pair{out.join(QStringLiteral(", ")).toStdString(), searched};
    };

    // madeBefore drops the index first; added is what AddRegimenIndex must return, and indexed is
    // whether the index exists afterwards.
    struct Case {
        const char* what;
        bool madeBefore; // the file was made before MEASURE had the index
        bool diskFull;   // and the start cannot write it
        bool added;
        bool indexed;
    };
    const Case cases[] = {
        {"a new file", false, false, false, true},
        {"a file made before the index", true, false, true, true},
        {"a file made before the index, on a full disk", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.madeBefore) {
            // The index is dropped both in SQLite and from MSysIndexes, and the file is vacuumed.
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(gDB->handle(),
                                              "DROP INDEX \"MEASURE.RGMN_PRSN\"; DELETE FROM MSysIndexes WHERE "
                                              "TableName = 'MEASURE' AND IndexName = 'RGMN_PRSN'; VACUUM",
                                              nullptr, nullptr, nullptr));
        }
        closeDatabase();
        // A normal open: both layers report nothing to do, so only AddRegimenIndex can restore the
        // index.
        clsCreateMDB().OpenOrCreateDatabase();
        EXPECT_FALSE(clsModifyMDB().runUpgrade());
        EXPECT_FALSE(clsModifyMDB1().runUpgrade());
        if (c.diskFull)
            sqlite3_exec(gDB->handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
        // True only when the index was newly made; an index already there and a failed write both
        // give False.
        EXPECT_EQ(clsModifyMDB1().AddRegimenIndex(), c.added);
        EXPECT_EQ(gDB->transactionDepth(), 0);
        EXPECT_EQ(indexesOf(QStringLiteral("MEASURE")).contains(QStringLiteral("RGMN_PRSN(RGMN_KY,PRSN_KY)")), c.indexed);
        // With or without the index, each list is the same: each regimen once (Several's two TWalk
        // readings give one entry), none for readings without a regimen, TUnused nowhere, and
        // names ordered without regard to case, so taerobic comes before TPills. An empty detail
        // stays distinct from Null.
        EXPECT_EQ(regimensOf("None"), std::pair(std::string(), c.indexed));
        EXPECT_EQ(regimensOf("One"), std::pair(std::string("TWalk|30 minutes"), c.indexed));
        EXPECT_EQ(regimensOf("Several"), std::pair(std::string("taerobic|Null, TPills|, TWalk|30 minutes"), c.indexed));
        EXPECT_EQ(regimensOf("Other"), std::pair(std::string("TSwim|pool"), c.indexed));
        // A person's readings read by the person alone keep to the index that follows their order.
        EXPECT_FALSE(planOf(QStringLiteral("select HBP from MEASURE where PRSN_KY = 1")).contains(QStringLiteral("RGMN_PRSN")));
        EXPECT_TRUE(messages.entries.empty());
    }
}

// ---- goal unit conversion ------------------------------------------------------------------

using GoalUnitTest = DataFixture;

namespace {

// The eight default goal rows in mg/dl, as key|GL_NL|GL_NH|GL_DL|GL_DH.
const QStringList kMgdl{"1|80|180|60|240", "2|80|120|60|240", "3|80|180|60|240", "4|80|120|60|240",
                        "5|80|180|60|240", "6|80|120|60|240", "7|80|180|60|240", "8|100|140|60|240"};
// The same rows in mmol/l; pair by pair: 80↔4.5, 180↔10, 120↔6.7, 60↔3.5, 240↔13, 100↔5.5,
// 140↔7.8.
const QStringList kMmol{"1|4.5|10|3.5|13", "2|4.5|6.7|3.5|13", "3|4.5|10|3.5|13", "4|4.5|6.7|3.5|13",
                        "5|4.5|10|3.5|13", "6|4.5|6.7|3.5|13", "7|4.5|10|3.5|13", "8|5.5|7.8|3.5|13"};

} // namespace

TEST_F(GoalUnitTest, TheDefaultRowsSwitchBothWaysAndBackToTheSameTexts)
{
    ASSERT_EQ(goals(), kMgdl);
    // Every column's text is kept to check that a round trip restores them exactly.
    const QStringList texts = rows(QStringLiteral("select * from DBTS_GOAL order by GL_KY"));

    clsModifyMDB1().ConvertGoalUnits(2); // already mg/dl: nothing to do
    EXPECT_EQ(goals(), kMgdl);
    clsModifyMDB1().ConvertGoalUnits(1);
    EXPECT_EQ(goals(), kMmol);
    // The value is stored as the text "6.7", not as a number.
    EXPECT_EQ(value(QStringLiteral("select GL_NH from DBTS_GOAL where GL_KY = 2")), QVariant(QStringLiteral("6.7")));
    clsModifyMDB1().ConvertGoalUnits(1); // already mmol/l
    EXPECT_EQ(goals(), kMmol);
    clsModifyMDB1().ConvertGoalUnits(2);
    // After mmol/l and back to mg/dl, every column of every row reads as before.
    EXPECT_EQ(rows(QStringLiteral("select * from DBTS_GOAL order by GL_KY")), texts);

    // Any mode other than 1 or 2 leaves the rows as they are.
    for (qint16 mode : {qint16(0), qint16(3), qint16(-1)}) {
        clsModifyMDB1().ConvertGoalUnits(mode);
        EXPECT_EQ(goals(), kMgdl);
    }
    EXPECT_EQ(gDB->transactionDepth(), 0);
}

TEST_F(GoalUnitTest, RowsTheUserAddedOrChangedKeepTheirNumbers)
{
    // Row 2's high is changed, and row 4 is given the other default pair (80/180).
    gDB->Execute(QStringLiteral("update DBTS_GOAL set GL_NH = '130' where GL_KY = 2"), dao::dbFailOnError);
    gDB->Execute(QStringLiteral("update DBTS_GOAL set GL_NL = '80', GL_NH = '180' where GL_KY = 4"),
                 dao::dbFailOnError); // group 1's set
    // An empty text in row 6 and a null in row 8, each in one column.
    gDB->Execute(QStringLiteral("update DBTS_GOAL set GL_DH = '' where GL_KY = 6"), dao::dbFailOnError);
    gDB->Execute(QStringLiteral("update DBTS_GOAL set GL_DL = Null where GL_KY = 8"), dao::dbFailOnError);
    // Row 3 has the default numbers in other texts: "80.0" and " 240 ".
    gDB->Execute(QStringLiteral("update DBTS_GOAL set GL_NL = '80.0', GL_DH = ' 240 ' where GL_KY = 3"), dao::dbFailOnError);
    // A ninth row holding default-like numbers that is not a default row.
    gDB->Execute(
        QStringLiteral("insert into DBTS_GOAL (GL_NM, GL_NL, GL_NH, GL_DL, GL_DH) values ('Mine', '80', '180', '60', '240')"),
        dao::dbFailOnError);
    // A reading with a TEMP2 value and a goal, to show that conversion leaves readings alone.
    gDB->Execute(QStringLiteral("update MEASURE set TEMP2 = 123, GL_KY = 1 where MSRD_DT = #1/1/1999#"), dao::dbFailOnError);
    const QStringList before = goals();

    clsModifyMDB1().ConvertGoalUnits(1);
    // Rows 1, 5 and 7 convert, and so does row 3, whose texts read as its defaults. Rows 2, 4, 6,
    // 8 and 9 keep every number, since they do not hold their own default values.
    EXPECT_EQ(goals(), (QStringList{"1|4.5|10|3.5|13", "2|80|130|60|240", "3|4.5|10|3.5|13", "4|80|180|60|240", "5|4.5|10|3.5|13",
                                    "6|80|120|60|", "7|4.5|10|3.5|13", "8|100|140|Null|240", "9|80|180|60|240"}));
    // TEMP2 keeps its 123: only goal rows are converted.
    EXPECT_EQ(value(QStringLiteral("select TEMP2 from MEASURE where MSRD_DT = #1/1/1999#")).toDouble(), 123.0);

    clsModifyMDB1().ConvertGoalUnits(2);
    QStringList back = before;
    back[2] = QStringLiteral("3|80|180|60|240"); // the row that read as the defaults is written back plainly
    EXPECT_EQ(goals(), back);
}
