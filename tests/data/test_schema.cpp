// The database file as the program creates it: files, tables, keys, relations and seed rows.
#include "DataFixture.h"
#include "support/FileBytes.h"

#include "data/clsEncrypt.h"
#include "platform/runtime/Conversions.h"

#include <QSet>

#include <sqlite3.h>
#include <string>

using namespace testing_data;
using testing_files::readBytes;
using testing_files::setImmutable;
using testing_files::writeBytes;

namespace {

// Takes the list by value and sorts the copy case-insensitively, so two table lists compare equal
// whatever order or letter case the engine reports them in; for example {"b", "A"} becomes {"A",
// "b"}.
QStringList sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

// The twelve tables of the first layout that CreationTest opens; NewFileTest adds AVERAGE_DAY,
// DBTS_GOAL and GridColumnPersistance to these for its fifteen.
QStringList firstLayerTables()
{
    return {QStringLiteral("REGIMEN"),
            QStringLiteral("PERSON"),
            QStringLiteral("MOOD"),
            QStringLiteral("MEASURE"),
            QStringLiteral("PERSON_PLOT"),
            QStringLiteral("CHART"),
            QStringLiteral("SINGLE_PERSON_PLOT"),
            QStringLiteral("MULTIPLE_PERSON_PLOT"),
            QStringLiteral("CHART_MULTIPLE_PERSON_PLOT"),
            QStringLiteral("AVERAGE_WEEK"),
            QStringLiteral("AVERAGE_MONTH"),
            QStringLiteral("APPLICATION")};
}

// Compared unsorted with Relations().names(), so this order must stay the order in which the
// engine lists the relations.
QStringList relationNames()
{
    return {QStringLiteral("R/7"),
            QStringLiteral("Reference_45"),
            QStringLiteral("R/12"),
            QStringLiteral("Reference_29"),
            QStringLiteral("R/30"),
            QStringLiteral("R/14"),
            QStringLiteral("MOODMEASURE"),
            QStringLiteral("PERSONMEASURE"),
            QStringLiteral("REGIMENMEASURE"),
            QStringLiteral("PERSONAVERAGE_MONTH"),
            QStringLiteral("PERSONAVERAGE_WEEK")};
}

// Lists plain files, hidden ones included, but no subfolders. Tests compare the result with exact
// lists, so any stray journal, copy or leftover of a build makes them fail.
QStringList filesOf(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// A build that breaks down after the relations, before the seed rows are in.
class FailingCreateMDB : public clsCreateMDB {
public:
    // Runs the real seeding first and only then throws. The failure therefore strikes a file that
    // already holds its default rows, and the caller must still discard that half-built file.
    void LoadDefaultData() override
    {
        clsCreateMDB::LoadDefaultData();
        // Uses errReservedError so the test can tell this thrown error from any error the build
        // itself might raise.
        throw dao::Error(dao::errReservedError, QStringLiteral("Disk trouble while building."));
    }
};

// Counts the builds, so that a test can tell an open from a creation.
class CountingCreateMDB : public clsCreateMDB {
public:
    // Counts calls to CreateRegimenTable, which runs only while a file is built. A value of 0
    // after OpenOrCreateDatabase means the file was opened or copied, not created.
    int builds = 0;

protected:
    // Counts the call and then hands it on unchanged, so the build this class runs is the ordinary
    // one.
    void CreateRegimenTable() override
    {
        ++builds;
        clsCreateMDB::CreateRegimenTable();
    }
};

} // namespace

// ---- opening and creating ------------------------------------------------------------------

using CreationTest = ProgramFolderTest;

// With no database folder at all, a single open must make the folder, build the file and seed it,
// leaving exactly one file behind.
TEST_F(CreationTest, BuildsTheFirstLayoutWhenNoFileExists)
{
    ASSERT_FALSE(QFileInfo::exists(programFolder() + QStringLiteral("/database")));
    openFirstLayer();

    // The path is derived from the program folder, and the file must sit in its database
    // subfolder.
    EXPECT_EQ(databasePath(), programFolder() + QStringLiteral("/database/Ravelcombrick-2.mdb"));
    EXPECT_TRUE(QFileInfo::exists(databasePath()));
    // Exactly one file in the folder shows that no building copy, journal or other leftover
    // survives a successful creation.
    EXPECT_EQ(filesOf(programFolder() + QStringLiteral("/database")), QStringList{QStringLiteral("Ravelcombrick-2.mdb")});
    ASSERT_TRUE(gWS && gDB);
    EXPECT_EQ(gWS->Name(), QStringLiteral("QJ"));
    EXPECT_EQ(gWS->UserName(), QStringLiteral("Ravelcombrick-1"));
    // Canonical paths are compared so that a relative or differently spelled path for the same
    // file still matches.
    EXPECT_EQ(QFileInfo(gDB->Name()).canonicalFilePath(), QFileInfo(databasePath()).canonicalFilePath());
    // Only the system database path is checked here: it sits beside the data file in the same
    // folder.
    EXPECT_EQ(dao::DBEngine::SystemDB(), programFolder() + QStringLiteral("/database/Ravelcombrick-2.mdw"));

    // The first layout has these twelve tables, compared without regard to order or case.
    EXPECT_EQ(sorted(gDB->TableDefs().names()), sorted(firstLayerTables()));
    EXPECT_EQ(gDB->Relations().names(), relationNames());
    // A fresh first-layout file is seeded with six moods, six charts and one settings row, while
    // REGIMEN and PERSON start empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MOOD")), 6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CHART")), 6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from APPLICATION")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from REGIMEN")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON")), 0);

    // Field order matters: the first layout's APPLICATION has these six columns in this order,
    // fewer than the final layout checked in NewFileTest.
    auto app = gDB->OpenRecordset(QStringLiteral("select * from Application"), dao::dbOpenSnapshot);
    EXPECT_EQ(gDB->fieldNames(QStringLiteral("APPLICATION")),
              (QStringList{QStringLiteral("ShowAtStartup"), QStringLiteral("WtUnit"), QStringLiteral("HtUnit"),
                           QStringLiteral("TempUnit"), QStringLiteral("DtFormat"), QStringLiteral("gblPrsnKy")}));
    EXPECT_EQ(app->Fields(QStringLiteral("ShowAtStartup")).Value(), QVariant(false));
    EXPECT_EQ(app->Fields(QStringLiteral("WtUnit")).Value().toString(), QStringLiteral("lb"));
    EXPECT_EQ(app->Fields(QStringLiteral("HtUnit")).Value().toString(), QStringLiteral("ft"));
    EXPECT_EQ(app->Fields(QStringLiteral("TempUnit")).Value().toString(), QStringLiteral("F"));
    EXPECT_EQ(app->Fields(QStringLiteral("DtFormat")).Value().toString(), QStringLiteral("mm/dd/yy"));
    // This default of -1 matches the "gblPrsnKy int32 =-1" column default that the final layout
    // reports.
    EXPECT_EQ(app->Fields(QStringLiteral("gblPrsnKy")).Value().toInt(), -1);

    // setUserName chooses whose rights Permissions() reports on the MSysDb document; both the
    // Users and Admins groups must read 0.
    dao::Container dbs = gDB->Containers(QStringLiteral("Databases"));
    dao::Document doc = dbs.Documents(QStringLiteral("MSysDb"));
    doc.setUserName(QStringLiteral("Users"));
    EXPECT_EQ(doc.Permissions(), 0);
    doc.setUserName(QStringLiteral("Admins"));
    EXPECT_EQ(doc.Permissions(), 0);
}

// Deleting mood 6 marks the file. Reading 5 moods after reopening proves the existing file was
// opened as it was and was not seeded again, and builds == 0 proves no table was created.
TEST_F(CreationTest, OpensAnExistingFileWithoutBuildingOrSeeding)
{
    openFirstLayer();
    gDB->Execute(QStringLiteral("delete from Mood where MD_KY = 6"));
    closeDatabase();

    CountingCreateMDB creator;
    creator.OpenOrCreateDatabase();
    EXPECT_EQ(creator.builds, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MOOD")), 5);
}

// The current file is renamed to the previous version's path, so only the earlier file exists when
// OpenOrCreateDatabase runs.
TEST_F(CreationTest, CopiesThePreviousVersionFileWhenTheCurrentOneIsMissing)
{
    // A file of the previous major version: our own first layout, with a row to recognise it by.
    openFirstLayer();
    gDB->Execute(QStringLiteral("insert into Regimen (RGMN_NM, RGMN_DTL) values ('Walk', 'From v1')"));
    closeDatabase();
    const QString previous = clsCreateMDB::previousDatabasePath();
    ASSERT_TRUE(QFile::rename(databasePath(), previous));

    CountingCreateMDB creator;
    creator.OpenOrCreateDatabase();
    // No build took place, the earlier file still exists and a current file now exists beside it:
    // the earlier file was copied, not moved, and its 'From v1' row came along.
    EXPECT_EQ(creator.builds, 0);
    EXPECT_TRUE(QFileInfo::exists(previous));
    EXPECT_TRUE(QFileInfo::exists(databasePath()));
    EXPECT_EQ(value(QStringLiteral("select RGMN_DTL from Regimen")).toString(), QStringLiteral("From v1"));
}

namespace {

// Runs statements with plain SQLite, as the earlier version would (none of our functions, so
// no triggers or checks); the first value of the last row.
QByteArray plain(const QString& path, const char* sql, const char* vfs = nullptr, sqlite3** keep = nullptr)
{
    sqlite3* db = nullptr;
    // Opens read-write and creates the file if it is missing. A null vfs selects SQLite's default
    // file layer, and a named one selects a registered layer such as the journal-keeping one.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    // Turns triggers off for this connection only, so statements run here bypass any triggers
    // stored in the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_busy_timeout(db, 2000); // a lock of the case before, still being let go, is waited for
    QByteArray first;
    // The callback overwrites the buffer with the first column of each row it is handed, so after
    // the run the buffer holds the first value of the last row. A statement that returns no rows
    // leaves it empty.
    const auto take = [](void* to, int, char** values, char**) {
        *static_cast<QByteArray*>(to) = values[0];
        return 0;
    };
    // A failing statement records a test failure carrying SQLite's message; the function still
    // goes on and returns whatever it collected.
    EXPECT_EQ(sqlite3_exec(db, sql, take, &first, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // With keep given, the connection stays open and passes to the caller, who must close it.
    // crashed uses this to keep a transaction open, and the folder test uses it to keep a write
    // lock held.
    if (keep)
        *keep = db;
    else
        sqlite3_close(db);
    return first;
}

// Keeps a copy of each journal SQLite deletes, which it does last in a commit.
int deleteKeepingJournal(sqlite3_vfs*, const char* name, int syncDir)
{
    // Copies the journal to a ".kept" file just before SQLite removes it, so crashed can still
    // read the journal that a commit used after SQLite has deleted it.
    QFile::copy(QString::fromUtf8(name), QString::fromUtf8(name) + QStringLiteral(".kept"));
    // The real deletion is then done by the "unix" layer, so SQLite's commit proceeds exactly as
    // it would without this hook.
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    return unix->xDelete(unix, name, syncDir);
}

// The file and journal that a crash in `write` on `committed` leaves: killed before its commit,
// once the change has spilled into the file, or inside it, with only every other page written.
std::pair<QByteArray, QByteArray> crashed(const QString& scratch, const QByteArray& committed, const QByteArray& write,
                                          bool insideCommit)
{
    // Every crash starts from the same committed bytes, so the cases are independent of each
    // other.
    EXPECT_TRUE(writeBytes(scratch, committed));
    // A copy of the unix file layer whose only change is the delete hook. It is registered as
    // non-default (0), so only connections that name it use it. It lives on this stack frame, so
    // it must be unregistered before the function returns.
    sqlite3_vfs keeping = *sqlite3_vfs_find("unix");
    keeping.zName = "keeping-journal";
    keeping.xDelete = deleteKeepingJournal;
    sqlite3_vfs_register(&keeping, 0);
    sqlite3* db = nullptr;
    // A cache of 10 pages forces the pending changes to spill into the database file before any
    // commit. The file then holds uncommitted pages while the journal holds the originals. BEGIN
    // leaves the transaction open on the kept connection.
    plain(scratch, "PRAGMA ignore_check_constraints=ON; PRAGMA cache_size=10; BEGIN", "keeping-journal", &db);
    // The write runs inside the open transaction and is not committed here.
    EXPECT_EQ(sqlite3_exec(db, write.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // This snapshot of the file and its live journal is what a kill before the commit leaves on
    // disk.
    std::pair<QByteArray, QByteArray> left{readBytes(scratch), readBytes(scratch + QStringLiteral("-journal"))};
    // For a crash inside the commit, the commit runs to completion. The journal is then taken from
    // the kept copy, because SQLite has already deleted the live one.
    if (insideCommit) {
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        left = {readBytes(scratch), readBytes(scratch + QStringLiteral("-journal.kept"))};
        // Treating the file as 4096-byte pages, every other page from offset 4096 is put back to
        // its committed bytes. With a 40960-byte file, the pages at 4096, 12288, 20480, 28672 and
        // 36864 revert while the pages at 0, 8192 and so on keep the new content. Bytes past the
        // committed size stay new.
        for (qsizetype page = 4096; page < committed.size(); page += 8192)
            left.first.replace(page, 4096, committed.mid(page, 4096));
    }
    sqlite3_close(db); // an open write is rolled back
    sqlite3_vfs_unregister(&keeping);
    // Removes the kept journal so it does not pile up beside the scratch file.
    QFile::remove(scratch + QStringLiteral("-journal.kept"));
    return left;
}

// A disk that fills up under the copy of the earlier version's file: as the default file layer,
// it fails SQLite's writes to the copy as a full disk does.
int openOnFullDisk(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    // Static because file->pMethods must point at memory that outlives this call. One shared table
    // serves every file opened here.
    static sqlite3_io_methods failing{};
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    const int rc = unix->xOpen(unix, name, file, flags, outFlags);
    // Only files whose name contains ".copying" get the failing table. Every other file, the
    // earlier version's file included, reads and writes normally through the unix layer.
    if (rc == SQLITE_OK && name && QByteArray(name).contains(".copying") && file->pMethods) {
        failing = *file->pMethods;
        // A captureless lambda converts to the plain function pointer SQLite expects; every write
        // to the copy reports SQLITE_FULL.
        failing.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; };
        file->pMethods = &failing;
    }
    return rc;
}

} // namespace

// Each case lays an earlier-version file, and possibly a journal, at the previous path and runs
// OpenOrCreateDatabase once. It then checks three things: that the result is either the last
// committed data or the expected error, that the earlier files are unchanged byte for byte, and
// that no new file appears on failure.
TEST_F(CreationTest, TheEarlierVersionsFileIsTakenOverAsLastCommittedOrLeftAsItIs)
{
    const QString previous = clsCreateMDB::previousDatabasePath();
    const QString journal = previous + QStringLiteral("-journal");
    const QString scratch = programFolder() + QStringLiteral("/scratch");
    const QString folder = programFolder() + QStringLiteral("/database");
    // The earlier version's file: a person's readings over eight years and their averages.
    openFirstLayer();
    closeDatabase();
    // Fills the first layout with plain SQLite and no program triggers. It writes one person, 3000
    // daily readings (n runs from 0 to 2999) whose weights cycle from 150 to 156, and one
    // month-average row per month computed from those readings.
    plain(databasePath(), "INSERT INTO PERSON(PRSN_NM) VALUES('Ann');"
                          "WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < 2999) "
                          "INSERT INTO MEASURE(PRSN_KY, MSRD_DT, WT) "
                          "SELECT 1, datetime('2015-01-01', '+' || n || ' days'), 150 + n % 7 FROM d;"
                          "INSERT INTO AVERAGE_MONTH(PRSN_KY, MNTH, WT) "
                          "SELECT 1, strftime('%Y-%m-01 00:00:00', MSRD_DT), avg(WT) FROM MEASURE GROUP BY 2");
    // Folds every reading and month average into one text, so a single comparison checks that the
    // whole committed content survived a takeover.
    const char* readings = "SELECT (SELECT group_concat(MSRD_DT || WT) FROM MEASURE) || "
                           "(SELECT group_concat(MNTH || WT) FROM AVERAGE_MONTH)";
    const QByteArray committed = readBytes(databasePath());
    const QByteArray committedReadings = plain(databasePath(), readings);
    // Removes the current file so that each run below must take over the earlier file.
    ASSERT_TRUE(QFile::remove(databasePath()));
    // Raises every weight by 50 and adds one row. Over 3000 readings this touches far more than
    // the 10 cached pages, so the changes spill into the file.
    const char* save = "UPDATE MEASURE SET WT = WT + 50; UPDATE AVERAGE_MONTH SET WT = WT + 50;"
                       "INSERT INTO MEASURE(PRSN_KY, MSRD_DT, WT) VALUES(1, '2024-01-01 00:00:00', 99)";
    // Only the first argument's crash state is needed: the file and journal at a kill before the
    // commit.
    const auto before = crashed(scratch, committed, save, false);
    // Deleting a year of readings changes the file's structure: half of it written is damage.
    const auto inside = crashed(scratch, committed, save + QByteArray(";DELETE FROM MEASURE WHERE MSRD_DT < '2016'"), true);
    ASSERT_TRUE(QFile::remove(scratch));
    // A different database of 100 rows of 300 random bytes each. Its crash journal is one that
    // belongs to no file of this program.
    plain(scratch, "CREATE TABLE t(x); WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < 99) "
                   "INSERT INTO t SELECT randomblob(300) FROM d");
    const QByteArray foreign = crashed(scratch, readBytes(scratch), "UPDATE t SET x = randomblob(300)", false).second;

    // One takeover scenario. words is matched as a substring of the error text that follows the
    // previous path, with any shown messages appended; an empty words means nothing may be said at
    // all.
    struct Case {
        const char* what;
        QByteArray file, journal;
        int error;                          // 0 when it is taken over
        std::string words;                  // said in the error or a message
        const char* otherProgram = nullptr; // holds this open on the file
        bool readOnly = false;
        bool folderReadOnly = false;
        bool diskFull = false; // for the copy
    };
    const Case cases[] = {
        {"killed before its commit", before.first, before.second, 0, ""},
        {"killed inside its commit", inside.first, inside.second, 0, ""},
        {"read-only, killed before its commit", before.first, before.second, 0, "", nullptr, true},
        {"another file's journal", committed, foreign, 0, "-journal', does not belong to it and was left"},
        {"damaged", inside.first.left(8192), inside.second, dao::errDamaged,
         "' (with its journal 'Ravelcombrick-1.mdb-journal' beside it), but it could not be taken over: it is damaged. "
         "It was left as it is, and no new database was made. Put a sound copy of it from a backup in its place"},
        // A backup of a file that is none of ours would not help: none is advised.
        {"no database", "Not a database.\n", "", dao::errUnrecognisedFormat,
         "', but it could not be taken over: it is no database of this program. It was left as it is, and no new "
         "database was made. Move it out of the folder '"},
        {"a read-only folder", committed, "", 3027,
         "', but it could not be taken over: the folder '" + QDir::toNativeSeparators(folder).toStdString() +
             "' cannot be written. It was left as it is, and no new database was made. Allow writing to that folder",
         nullptr, false, true},
        {"a full disk", committed, "", 3026,
         "', but it could not be taken over: the disk is full. It was left as it is, and no new database was made. Make "
         "room on the disk",
         nullptr, false, false, true},
        {"held for a write", committed, "", dao::errFileInUse,
         "', but it could not be taken over: another program is using it. It was left as it is, and no new database "
         "was made. Close that program, then start",
         "BEGIN IMMEDIATE; DELETE FROM MEASURE"},
    };
    // SCOPED_TRACE labels each failure with the case's name, because every case runs through the
    // same checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(previous, c.file));
        // Cases with an empty journal write none, so no journal file exists for them.
        ASSERT_TRUE(c.journal.isEmpty() || writeBytes(journal, c.journal));
        sqlite3* other = nullptr;
        // Opens a second connection that runs BEGIN IMMEDIATE and a delete and then stays open,
        // holding a write lock through the takeover. It is closed at the end of the loop body.
        if (c.otherProgram)
            plain(previous, c.otherProgram, nullptr, &other);
        // The earlier file and journal as they stood before the run. They must read the same
        // afterwards, proving the takeover only reads them.
        const QByteArray held = readBytes(previous) + readBytes(journal);
        const QStringList files = filesOf(folder);
        // For the read-only case, owner-read permission is set and the file is made immutable only
        // if that change succeeded. Every other case passes false, which also clears any flag left
        // from an earlier case.
        for (const QString& file : {previous, journal})
            setImmutable(file, c.readOnly && QFile::setPermissions(file, QFile::ReadOwner));
        // An immutable folder stops any file from being created in it, even by root; without that,
        // this case would not reach its error.
        if (c.folderReadOnly) {
            ASSERT_TRUE(setImmutable(folder, true)) << "the file system cannot make a folder read-only for root";
        }
        // Built in every iteration but registered, as the default layer (1), only for the
        // full-disk case. Registering it is what routes the program's copy through openOnFullDisk.
        sqlite3_vfs fullDisk = *sqlite3_vfs_find("unix");
        fullDisk.zName = "full-disk";
        fullDisk.xOpen = openOnFullDisk;
        if (c.diskFull)
            sqlite3_vfs_register(&fullDisk, 1);
        messages.entries.clear();
        QString said;
        try {
            // On success, the file now in use must hold exactly the committed readings, whether
            // the earlier file had crashed before its commit or inside it.
            clsCreateMDB().OpenOrCreateDatabase();
            EXPECT_EQ(plain(databasePath(), readings), committedReadings);
        } catch (const dao::Error& e) {
            EXPECT_EQ(e.Number(), c.error);
            // Keeps only the text after "earlier version are still in '" plus the previous path.
            // The expected words therefore begin with the quote that closes the path.
            said = e.Description().section(QStringLiteral("earlier version are still in '") + previous, 1);
        }
        // Appends shown prompts, so a warning raised without an exception, as in the
        // foreign-journal case, is checked as well.
        for (const auto& m : messages.entries)
            said += m.prompt;
        if (c.diskFull) {
            // Drops the failing layer and makes unix the default again, so later cases and tests
            // write normally.
            sqlite3_vfs_unregister(&fullDisk);
            sqlite3_vfs_register(sqlite3_vfs_find("unix"), 1);
        }
        // Released before the checks, so a failing EXPECT cannot leave the folder unwritable for
        // the cleanup.
        setImmutable(folder, false);
        EXPECT_EQ(said.isEmpty(), c.words.empty());
        EXPECT_TRUE(said.contains(QString::fromStdString(c.words))) << said.toStdString();
        // A backup is advised only for a damaged file. For the other errors the text must not
        // mention one.
        EXPECT_EQ(c.error == dao::errDamaged, said.contains(QStringLiteral("backup")));
        closeDatabase();
        EXPECT_EQ(readBytes(previous) + readBytes(journal), held);
        // On error the folder must list just what it held before; on success exactly one new file,
        // the current database, must join it.
        EXPECT_EQ(filesOf(folder), c.error ? files : files + QStringList{QStringLiteral("Ravelcombrick-2.mdb")});

        // other is still null in cases that opened no second connection; SQLite treats closing a
        // null handle as a no-op.
        sqlite3_close(other);
        // Immutable flags are cleared first, because an immutable file cannot be removed.
        for (const QString& file : {previous, journal, databasePath()}) {
            setImmutable(file, false);
            QFile::remove(file);
        }
    }
}

// A journal left without its database (a crash, then the file moved away) is moved aside before
// a database is built or taken over under its name, so SQLite cannot play it into that one.
TEST_F(CreationTest, AJournalWithoutItsDatabaseIsMovedAsideAndNamed)
{
    const QString folder = programFolder() + QStringLiteral("/database");
    const QString scratch = programFolder() + QStringLiteral("/scratch");
    // Another database's journal of a write in progress.
    plain(scratch, "CREATE TABLE t(x); WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < 99) "
                   "INSERT INTO t SELECT randomblob(300) FROM d");
    // A journal that belongs to another database. If SQLite replayed it into a database under this
    // name, it would corrupt that database.
    const QByteArray foreign = crashed(scratch, readBytes(scratch), "UPDATE t SET x = randomblob(300)", false).second;
    // The earlier version's file, for the row that takes it over.
    openFirstLayer();
    gDB->Execute(QStringLiteral("insert into Regimen (RGMN_NM, RGMN_DTL) values ('Walk', 'From v1')"));
    closeDatabase();
    ASSERT_TRUE(QFile::rename(databasePath(), clsCreateMDB::previousDatabasePath()));
    // The earlier file's bytes are kept so the takeover case can restore them; every other case
    // removes that file and builds a new one.
    const QByteArray earlier = readBytes(clsCreateMDB::previousDatabasePath());

    // Stray files named after the current database plus each suffix. The flags restore the earlier
    // file, strip all permissions, or make the stray file immutable so it cannot be renamed.
    const struct {
        const char* what;
        std::vector<const char*> suffixes;
        QByteArray content;
        bool earlierFile = false, unreadable = false, unmovable = false;
    } cases[] = {
        {"another database's journal", {"-journal"}, foreign},
        {"an empty journal", {"-journal"}, ""},
        {"an unreadable journal", {"-journal"}, foreign, false, true},
        {"a write-ahead log and its index", {"-wal", "-shm"}, "not ours"},
        {"the earlier version's file taken over", {"-journal", "-wal"}, foreign, true},
        {"a journal that cannot be moved", {"-journal"}, foreign, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(clsCreateMDB::previousDatabasePath());
        ASSERT_TRUE(!c.earlierFile || writeBytes(clsCreateMDB::previousDatabasePath(), earlier));
        for (const char* suffix : c.suffixes) {
            const QString stray = databasePath() + QLatin1String(suffix);
            // Empty permissions make the stray journal unreadable, yet it must still be moved
            // aside untouched.
            ASSERT_TRUE(writeBytes(stray, c.content) && (!c.unreadable || QFile::setPermissions(stray, {})));
            ASSERT_TRUE(!c.unmovable || setImmutable(stray, true)) << "the file system cannot make a file immutable";
        }
        messages.entries.clear();
        QString said;
        // The inner catch keeps the description and rethrows, so errorOf still receives the error
        // number.
        const int error = errorOf([&] {
            try {
                clsCreateMDB().OpenOrCreateDatabase();
            } catch (const dao::Error& e) {
                said = e.Description();
                throw;
            }
        });
        for (const auto& m : messages.entries)
            said += m.prompt;
        for (const char* suffix : c.suffixes) {
            const QString name = QFileInfo(databasePath()).fileName() + QLatin1String(suffix);
            // A stray file that was moved ends in ".stray"; an unmovable one keeps its own name.
            // Each must hold its original bytes, and the text must name what happened to it.
            const QString kept = folder + QLatin1Char('/') + name + (c.unmovable ? QString() : QStringLiteral(".stray"));
            // Flags and permissions are restored so the file can be read here and removed in the
            // cleanup.
            setImmutable(kept, false);
            QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(c.content, readBytes(kept));
            EXPECT_TRUE(said.contains(c.unmovable ? QStringLiteral("The journal '%1' stands in the folder").arg(name)
                                                  : QStringLiteral("'%1' is now '%1.stray'").arg(name)))
                << said.toStdString();
        }
        // Only an unmovable journal stops the open, with errCannotOpenFile; every other case opens
        // a database.
        EXPECT_EQ(c.unmovable ? dao::errCannotOpenFile : 0, error);
        if (!c.unmovable) {
            // The taken-over earlier file carries its one regimen row, while a newly built
            // first-layout file has none.
            EXPECT_EQ(c.earlierFile ? 1 : 0, count(QStringLiteral("select count(*) from Regimen")));
            closeDatabase();
            // Checked with plain SQLite after closing. An "ok" result shows that no stray journal
            // was played into the database.
            EXPECT_EQ(QByteArray("ok"), plain(databasePath(), "PRAGMA integrity_check"));
        }
        EXPECT_EQ(!c.unmovable, QFileInfo::exists(databasePath())) << "no database beside a journal";
        closeDatabase();
        // Removes every file whose name starts with the database's name, including any ".stray"
        // copies, so the next case starts clean.
        for (const QString& file : QDir(folder).entryList({QStringLiteral("Ravelcombrick-2*")}, QDir::Files))
            QFile::remove(folder + QLatin1Char('/') + file);
    }
}

// A text file under the database's name must be refused with errUnrecognisedFormat, kept byte for
// byte, and leave no database open.
TEST_F(CreationTest, RefusesAFileThatIsNotOneOfOurDatabasesAndLeavesItAlone)
{
    QDir().mkpath(programFolder() + QStringLiteral("/database"));
    const QByteArray junk("This is no database, only a text file with the database's name.\n");
    ASSERT_TRUE(writeBytes(databasePath(), junk));
    EXPECT_EQ(errorOf([] { clsCreateMDB().OpenOrCreateDatabase(); }), dao::errUnrecognisedFormat);
    EXPECT_EQ(readBytes(databasePath()), junk);
    EXPECT_FALSE(gDB);
}

// A valid SQLite file without this program's tables is still refused, and its bytes must be
// unchanged afterwards.
TEST_F(CreationTest, RefusesADatabaseOfAnotherProgramAndLeavesItAlone)
{
    QDir().mkpath(programFolder() + QStringLiteral("/database"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('keep me');", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    const QByteArray before = readBytes(databasePath());

    EXPECT_EQ(errorOf([] { clsCreateMDB().OpenOrCreateDatabase(); }), dao::errUnrecognisedFormat);
    EXPECT_EQ(readBytes(databasePath()), before);
}

// A plain file at the folder's path makes creating the folder fail. Only a nonzero error is
// required, and nothing may be added beside the blocking file.
TEST_F(CreationTest, AFolderThatCannotBeMadeReachesTheCallerAndLeavesNothing)
{
    // A plain file stands where the database folder should be.
    {
        QFile blocker(programFolder() + QStringLiteral("/database"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_NE(errorOf([] { clsCreateMDB().OpenOrCreateDatabase(); }), 0);
    EXPECT_FALSE(gDB);
    EXPECT_TRUE(QFileInfo(programFolder() + QStringLiteral("/database")).isFile());
    EXPECT_EQ(filesOf(programFolder()), QStringList{QStringLiteral("database")});
}

// The build error reaches the caller unchanged. Neither the database nor any building copy may
// remain, so the next open starts from nothing and builds a complete first layout.
TEST_F(CreationTest, AFailedBuildLeavesNoFileAndTheNextStartBuildsAGoodOne)
{
    FailingCreateMDB failing;
    EXPECT_EQ(errorOf([&] { failing.OpenOrCreateDatabase(); }), dao::errReservedError);
    EXPECT_FALSE(gDB);
    EXPECT_FALSE(QFileInfo::exists(databasePath()));
    EXPECT_TRUE(filesOf(programFolder() + QStringLiteral("/database")).isEmpty());

    closeDatabase();
    openFirstLayer();
    EXPECT_EQ(sorted(gDB->TableDefs().names()), sorted(firstLayerTables()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from MOOD")), 6);
}

// Files named like a building copy and its journal are removed when the next open succeeds, so
// only the database remains in the folder.
TEST_F(CreationTest, LeftoversOfAnInterruptedBuildAreClearedAway)
{
    const QString db = programFolder() + QStringLiteral("/database");
    QDir().mkpath(db);
    for (const char* name : {"Ravelcombrick-2.mdb.4242.building", "Ravelcombrick-2.mdb.4242.building-journal"}) {
        QFile f(db + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    openFirstLayer();
    EXPECT_EQ(filesOf(db), QStringList{QStringLiteral("Ravelcombrick-2.mdb")});
}

// The test keeps its own pointer to the database. isOpen on that pointer shows that CloseDatabase
// closed the object itself and did not only reset the two globals.
TEST_F(CreationTest, CloseDatabaseLetsGoOfBothObjects)
{
    openFirstLayer();
    const dao::DatabasePtr db = gDB;
    clsCreateMDB().CloseDatabase();
    EXPECT_FALSE(gDB);
    EXPECT_FALSE(gWS);
    EXPECT_FALSE(db->isOpen());
}

// The secret must be 14 characters long, the same on each call, and made only of characters from
// 33 to 126, which excludes spaces and control characters.
TEST(EncryptTest, TheWorkspacePasswordHasFourteenCharactersAndIsStable)
{
    const QString secret = clsEncrypt().GetDatabaseSecret();
    EXPECT_EQ(secret.size(), 14);
    EXPECT_EQ(secret, clsEncrypt().GetDatabaseSecret());
    for (QChar c : secret)
        EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127);
}

// ---- field properties ----------------------------------------------------------------------

using SetFieldPropertyTest = FirstLayerFixture;

// The first call must create the missing Format property and the second must overwrite it. Each
// call is read back through a fresh table lookup, and no message may be shown.
TEST_F(SetFieldPropertyTest, CreatesAMissingPropertyAndChangesAnExistingOne)
{
    dao::Field fld = gDB->TableDefs(QStringLiteral("PERSON")).Fields(QStringLiteral("HGT"));
    clsCreateMDB creator;
    creator.SetFieldProperty(fld, QStringLiteral("Format"), dao::dbText, QStringLiteral("0.00"));
    EXPECT_EQ(gDB->TableDefs(QStringLiteral("PERSON"))
                  .Fields(QStringLiteral("HGT"))
                  .Properties()(QStringLiteral("Format"))
                  .Value()
                  .toString(),
              QStringLiteral("0.00"));
    creator.SetFieldProperty(fld, QStringLiteral("Format"), dao::dbText, QStringLiteral("0.0"));
    EXPECT_EQ(gDB->TableDefs(QStringLiteral("PERSON"))
                  .Fields(QStringLiteral("HGT"))
                  .Properties()(QStringLiteral("Format"))
                  .Value()
                  .toString(),
              QStringLiteral("0.0"));
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(SetFieldPropertyTest, AnotherFailureIsShownAndTheBuildGoesOn)
{
    dao::Field fld = gDB->TableDefs(QStringLiteral("MEASURE")).Fields(QStringLiteral("WT"));
    // Closing leaves fld pointing at a field whose property can no longer be written.
    // SetFieldProperty must turn that failure into one shown message and not throw.
    closeDatabase(); // the property exists, but can no longer be written
    clsCreateMDB().SetFieldProperty(fld, QStringLiteral("Format"), dao::dbText, QStringLiteral("0.00"));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].prompt, QStringLiteral("Couldn't set property 'Format' on field 'WT'"));
    EXPECT_EQ(messages.entries[0].title, QStringLiteral("SetFieldProperty"));
    EXPECT_EQ(messages.entries[0].buttons, dataMessage::vbExclamation);
}

// ---- the final layout of a new file --------------------------------------------------------

namespace {

// Any dao::Error, such as a missing Format property, yields "(none)", so fields without a format
// can be compared as text.
QString formatOf(const QString& table, const QString& field)
{
    try {
        return gDB->TableDefs(table).Fields(field).Properties()(QStringLiteral("Format")).Value().toString();
    } catch (const dao::Error&) {
        return QStringLiteral("(none)");
    }
}

// The three average tables share these columns and differ only in the name of the period column
// passed in.
QStringList averageColumns(const char* period)
{
    return {QStringLiteral("PRSN_KY int32 req"), QLatin1String(period) + QStringLiteral(" date req"),
            QStringLiteral("LBP int16"),         QStringLiteral("HBP int16"),
            QStringLiteral("PLSE int16"),        QStringLiteral("WT single"),
            QStringLiteral("TEMP single"),       QStringLiteral("TEMP1 single"),
            QStringLiteral("TEMP2 single")};
}

// Turns each row into its values joined by '|', writing "Null" for null; a row holding 1 and null
// becomes "1|Null".
QStringList rowTexts(const QString& sql)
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

} // namespace

using NewFileTest = BuiltHereFixture;

// The final layout has the twelve first-layout tables plus three more. Each table's columns are
// listed in table order with the type, size and flags that columnsOf reports.
TEST_F(NewFileTest, HoldsTheFifteenTablesWithTheirColumnsInOrder)
{
    QStringList all = firstLayerTables();
    all << QStringLiteral("AVERAGE_DAY") << QStringLiteral("DBTS_GOAL") << QStringLiteral("GridColumnPersistance");
    EXPECT_EQ(sorted(gDB->TableDefs().names()), sorted(all));

    EXPECT_EQ(columnsOf(QStringLiteral("REGIMEN")),
              (QStringList{"RGMN_KY counter", "RGMN_NM text(10) req", "RGMN_DTL text(200) zl"}));
    EXPECT_EQ(columnsOf(QStringLiteral("PERSON")),
              (QStringList{"PRSN_KY counter", "PRSN_NM text(30) req", "AGE int16", "HGT single", "SEX text(1) zl",
                           "COMMENT text(100) zl", "PLT_PNL_CL int32 =-2147483633", "PLT_BCK_CL int32 =16777215",
                           "PLT_3D_PRCNT int16 =9"}));
    EXPECT_EQ(columnsOf(QStringLiteral("MOOD")), (QStringList{"MD_KY int16 req", "MD_NM text(10) req"}));
    EXPECT_EQ(columnsOf(QStringLiteral("MEASURE")),
              (QStringList{"PRSN_KY int32 req", "MSRD_DT date req", "MD_KY int16", "RGMN_KY int32", "LBP int16", "HBP int16",
                           "PLSE int16", "WT single", "TEMP single", "TEMP1 single", "TEMP2 single", "CMMNT text(100) zl",
                           "GL_KY int32"}));
    EXPECT_EQ(columnsOf(QStringLiteral("PERSON_PLOT")),
              (QStringList{"PRSN_KY int32 req", "PLT_KY int16 req", "PLT_ACT yesno", "LGND text(20)"}));
    EXPECT_EQ(columnsOf(QStringLiteral("CHART")), (QStringList{"CHRT_ID int16 req", "CHRT_NM text(20) req"}));
    EXPECT_EQ(columnsOf(QStringLiteral("SINGLE_PERSON_PLOT")),
              (QStringList{"PRSN_KY int32 req", "PLT_KY int16 req", "CHRT_ID int16 req", "CHRT_TP int16", "CHRT_CL int32",
                           "CHRT_THK int16", "Y_MIN int16", "Y_MAX int16"}));
    EXPECT_EQ(columnsOf(QStringLiteral("MULTIPLE_PERSON_PLOT")), (QStringList{"PRSN_KY int32 req", "PLT_KY int16 req"}));
    EXPECT_EQ(columnsOf(QStringLiteral("CHART_MULTIPLE_PERSON_PLOT")),
              (QStringList{"PRSN_KY int32 req", "PLT_KY int16 req", "CHRT_ID int16 req", "CHRT_TP int16", "CHRT_ACT yesno",
                           "LBL_POS int16"}));
    EXPECT_EQ(columnsOf(QStringLiteral("AVERAGE_WEEK")), averageColumns("WEEK"));
    EXPECT_EQ(columnsOf(QStringLiteral("AVERAGE_MONTH")), averageColumns("MNTH"));
    EXPECT_EQ(columnsOf(QStringLiteral("AVERAGE_DAY")), averageColumns("DT"));
    EXPECT_EQ(columnsOf(QStringLiteral("APPLICATION")),
              (QStringList{"ShowAtStartup yesno", "WtUnit text(2)", "HtUnit text(2)", "DtFormat text(8)", "gblPrsnKy int32 =-1",
                           "TempUnit text(12)", "Temp1Unit text(12)", "TempLBL text(12)", "Temp1LBL text(12)", "OptnTime int16",
                           "Temp2Unit text(10)", "ImportFileName text(30)", "PICTURE text(30)"}));
    EXPECT_EQ(columnsOf(QStringLiteral("DBTS_GOAL")),
              (QStringList{"GL_KY counter", "GL_NM text(25)", "GL_DTL text(200)", "GL_NL text(20)", "GL_NH text(20)",
                           "GL_DL text(20)", "GL_DH text(20) zl"}));
    // The grid table has its name column followed by COL1 through COL30.
    QStringList grid{QStringLiteral("GRID_NM text(20) req")};
    for (int n = 1; n <= 30; ++n)
        grid << QStringLiteral("COL%1 int16").arg(n);
    EXPECT_EQ(columnsOf(QStringLiteral("GridColumnPersistance")), grid);
}

// Both index names and key columns are checked, including column order within each key;
// APPLICATION has no index.
TEST_F(NewFileTest, KeysIndexesAndDisplayFormats)
{
    EXPECT_EQ(indexesOf(QStringLiteral("REGIMEN")),
              (QStringList{"PrimaryKey(RGMN_KY) primary clustered", "RGMN_NM(RGMN_NM) unique"}));
    EXPECT_EQ(indexesOf(QStringLiteral("PERSON")),
              (QStringList{"PrimaryKey(PRSN_KY) primary clustered", "PRSN_NM(PRSN_NM) unique"}));
    EXPECT_EQ(indexesOf(QStringLiteral("MOOD")), (QStringList{"PrimaryKey(MD_KY) primary clustered", "MD_NM(MD_NM) unique"}));
    EXPECT_EQ(indexesOf(QStringLiteral("MEASURE")),
              (QStringList{"PrimaryKey(PRSN_KY,MSRD_DT) primary clustered", "MSRD_DT(MSRD_DT)", "PERSON_KY(PRSN_KY)",
                           "RGMN_PRSN(RGMN_KY,PRSN_KY)"}));
    EXPECT_EQ(indexesOf(QStringLiteral("PERSON_PLOT")), (QStringList{"PrimaryKey(PRSN_KY,PLT_KY) primary clustered"}));
    EXPECT_EQ(indexesOf(QStringLiteral("CHART")), (QStringList{"PrimaryKey(CHRT_ID) primary clustered"}));
    EXPECT_EQ(indexesOf(QStringLiteral("SINGLE_PERSON_PLOT")), (QStringList{"PrimaryKey(PRSN_KY,PLT_KY) primary clustered"}));
    EXPECT_EQ(indexesOf(QStringLiteral("MULTIPLE_PERSON_PLOT")), (QStringList{"PrimaryKey(PRSN_KY,PLT_KY) primary clustered"}));
    EXPECT_EQ(indexesOf(QStringLiteral("CHART_MULTIPLE_PERSON_PLOT")),
              (QStringList{"PrimaryKey(PLT_KY,PRSN_KY,CHRT_ID) primary clustered"}));
    EXPECT_EQ(indexesOf(QStringLiteral("AVERAGE_WEEK")),
              (QStringList{"PrimaryKey(PRSN_KY,WEEK) primary clustered", "PRSN_KY(PRSN_KY)", "WEEK(WEEK)"}));
    EXPECT_EQ(indexesOf(QStringLiteral("AVERAGE_MONTH")),
              (QStringList{"PrimaryKey(PRSN_KY,MNTH) primary clustered", "MON(MNTH)", "PRSN_KY(PRSN_KY)"}));
    EXPECT_EQ(indexesOf(QStringLiteral("AVERAGE_DAY")), (QStringList{"PrimaryKey(PRSN_KY,DT) primary clustered"}));
    EXPECT_EQ(indexesOf(QStringLiteral("APPLICATION")), QStringList());
    EXPECT_EQ(indexesOf(QStringLiteral("DBTS_GOAL")), (QStringList{"PrimaryKey(GL_KY) primary clustered"}));
    EXPECT_EQ(indexesOf(QStringLiteral("GridColumnPersistance")), (QStringList{"PrimaryKey(GRID_NM) primary clustered"}));

    // Only the listed fields carry a Format property. TEMP1 and the day average's DT have none and
    // read back as "(none)".
    EXPECT_EQ(formatOf(QStringLiteral("MEASURE"), QStringLiteral("MSRD_DT")), QStringLiteral("Short Date"));
    EXPECT_EQ(formatOf(QStringLiteral("MEASURE"), QStringLiteral("WT")), QStringLiteral("0.0"));
    EXPECT_EQ(formatOf(QStringLiteral("MEASURE"), QStringLiteral("TEMP")), QStringLiteral("0.0"));
    EXPECT_EQ(formatOf(QStringLiteral("MEASURE"), QStringLiteral("TEMP1")), QStringLiteral("(none)"));
    EXPECT_EQ(formatOf(QStringLiteral("AVERAGE_WEEK"), QStringLiteral("WEEK")), QStringLiteral("Short Date"));
    EXPECT_EQ(formatOf(QStringLiteral("AVERAGE_MONTH"), QStringLiteral("MNTH")), QStringLiteral("Short Date"));
    EXPECT_EQ(formatOf(QStringLiteral("AVERAGE_MONTH"), QStringLiteral("WT")), QStringLiteral("0.0"));
    EXPECT_EQ(formatOf(QStringLiteral("AVERAGE_DAY"), QStringLiteral("DT")), QStringLiteral("(none)"));
    EXPECT_EQ(formatOf(QStringLiteral("APPLICATION"), QStringLiteral("ShowAtStartup")), QStringLiteral("Yes/No"));
}

TEST_F(NewFileTest, TheElevenRelationsWithTheirColumnsAndCascades)
{
    // Each relation is described as "name table>foreign column=foreign-column,... attributes", so
    // one list comparison covers the relation's order, tables, column pairs and attribute value.
    QStringList described;
    for (const QString& name : gDB->Relations().names()) {
        const dao::Relation r = gDB->Relations()(name);
        QStringList cols;
        for (const dao::Field& f : r.Fields())
            cols << f.Name() + QLatin1Char('=') + f.ForeignName();
        described << QStringLiteral("%1 %2>%3 %4 %5")
                         .arg(r.Name(), r.Table(), r.ForeignTable(), cols.join(QLatin1Char(',')))
                         .arg(r.Attributes());
    }
    EXPECT_EQ(described,
              (QStringList{"R/7 PERSON>PERSON_PLOT PRSN_KY=PRSN_KY 0",
                           "Reference_45 PERSON_PLOT>SINGLE_PERSON_PLOT PRSN_KY=PRSN_KY,PLT_KY=PLT_KY 4352",
                           "R/12 CHART>SINGLE_PERSON_PLOT CHRT_ID=CHRT_ID 0",
                           "Reference_29 PERSON_PLOT>MULTIPLE_PERSON_PLOT PRSN_KY=PRSN_KY,PLT_KY=PLT_KY 4352",
                           "R/30 MULTIPLE_PERSON_PLOT>CHART_MULTIPLE_PERSON_PLOT PRSN_KY=PRSN_KY,PLT_KY=PLT_KY 0",
                           "R/14 CHART>CHART_MULTIPLE_PERSON_PLOT CHRT_ID=CHRT_ID 0", "MOODMEASURE MOOD>MEASURE MD_KY=MD_KY 0",
                           "PERSONMEASURE PERSON>MEASURE PRSN_KY=PRSN_KY 0", "REGIMENMEASURE REGIMEN>MEASURE RGMN_KY=RGMN_KY 0",
                           "PERSONAVERAGE_MONTH PERSON>AVERAGE_MONTH PRSN_KY=PRSN_KY 0",
                           "PERSONAVERAGE_WEEK PERSON>AVERAGE_WEEK PRSN_KY=PRSN_KY 0"}));
}

TEST_F(NewFileTest, RelationsRefuseOrphansCascadeAndRestrict)
{
    // The lowest person key, used as a person that exists; the test fails early if the file has no
    // person.
    const int sample = count(QStringLiteral("select min(PRSN_KY) from PERSON"));
    ASSERT_GT(sample, 0);

    // Orphans are refused: with the option as an error, without it silently.
    for (const char* orphan : {"insert into MEASURE (PRSN_KY, MSRD_DT) values (999, #1/2/2007#)",
                               "insert into MEASURE (PRSN_KY, MSRD_DT, MD_KY) values (%1, #1/2/2007#, 7)",
                               "insert into MEASURE (PRSN_KY, MSRD_DT, RGMN_KY) values (%1, #1/2/2007#, 9999)"}) {
        SCOPED_TRACE(orphan);
        const QString sql = QString::fromUtf8(orphan).replace(QLatin1String("%1"), QString::number(sample));
        EXPECT_EQ(errorOf([&] { gDB->Execute(sql, dao::dbFailOnError); }), dao::errRelatedRecordRequired);
    }
    // Without dbFailOnError the orphan in AVERAGE_WEEK is dropped without an error: zero rows are
    // reported and none is stored.
    EXPECT_EQ(gDB->Execute(QStringLiteral("insert into AVERAGE_WEEK (PRSN_KY, WEEK) values (999, #1/7/2007#)")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_WEEK where PRSN_KY = 999")), 0);
    // The goal key is bound by no relation.
    EXPECT_EQ(
        gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, GL_KY) values (%1, #1/2/2007#, 12345)").arg(sample),
                     dao::dbFailOnError),
        1);

    // The multiple plot still has its series: deleting its plot row is refused as a whole.
    EXPECT_EQ(errorOf([&] {
                  gDB->Execute(QStringLiteral("delete from PERSON_PLOT where PRSN_KY = %1 and PLT_KY = 6").arg(sample),
                               dao::dbFailOnError);
              }),
              dao::errRelatedRecordsExist);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MULTIPLE_PERSON_PLOT where PRSN_KY = %1").arg(sample)), 1);
    // A single plot row goes with its plot row.
    ASSERT_EQ(count(QStringLiteral("select count(*) from SINGLE_PERSON_PLOT where PRSN_KY = %1 and PLT_KY = 0").arg(sample)), 1);
    // Removing plot 0 also removes its SINGLE_PERSON_PLOT row through the cascading relation.
    gDB->Execute(QStringLiteral("delete from PERSON_PLOT where PRSN_KY = %1 and PLT_KY = 0").arg(sample), dao::dbFailOnError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SINGLE_PERSON_PLOT where PRSN_KY = %1 and PLT_KY = 0").arg(sample)), 0);

    // A person with measurements can't go; once the related rows are gone it can, and its
    // day averages, bound by nothing, stay.
    EXPECT_EQ(
        errorOf([&] { gDB->Execute(QStringLiteral("delete from PERSON where PRSN_KY = %1").arg(sample), dao::dbFailOnError); }),
        dao::errRelatedRecordsExist);
    // The day averages are bound by no relation, so they must still be there after the person is
    // deleted.
    const int days = count(QStringLiteral("select count(*) from AVERAGE_DAY where PRSN_KY = %1").arg(sample));
    ASSERT_GT(days, 0);
    // Children go before their parents; in any other order a parent that still has rows in a
    // restricting table would refuse the delete.
    for (const char* table : {"MEASURE", "AVERAGE_WEEK", "AVERAGE_MONTH", "CHART_MULTIPLE_PERSON_PLOT", "MULTIPLE_PERSON_PLOT",
                              "SINGLE_PERSON_PLOT", "PERSON_PLOT", "PERSON"})
        gDB->Execute(QStringLiteral("delete from %1 where PRSN_KY = %2").arg(QLatin1String(table)).arg(sample),
                     dao::dbFailOnError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_DAY where PRSN_KY = %1").arg(sample)), days);
}

TEST_F(NewFileTest, NamesAreUniqueWhateverTheCaseAndEmptyTextOnlyWhereAllowed)
{
    // In order: a statement and the error it raises, 0 where it writes its one row.
    const struct {
        const char* sql;
        int error;
    } cases[] = {
        {"insert into PERSON (PRSN_NM) values ('pellam OSTRY')", dao::errDuplicateKey},
        {"insert into MOOD (MD_KY, MD_NM) values (7, 'HAPPY')", dao::errDuplicateKey},
        {"insert into REGIMEN (RGMN_NM, RGMN_DTL) values ('Qigong', '')", 0},
        {"insert into REGIMEN (RGMN_NM) values ('QIGONG')", dao::errDuplicateKey},
        {"insert into REGIMEN (RGMN_NM) values ('Étude')", 0},
        {"insert into REGIMEN (RGMN_NM) values ('éTUDE')", dao::errDuplicateKey},
        {"insert into PERSON (PRSN_NM) values ('Zoë Brontë-øster')", 0},
        {"insert into PERSON (PRSN_NM) values ('ZOË BRONTË-ØSTER')", dao::errDuplicateKey},
        {"update PERSON set PRSN_NM = 'zoë brontë-Øster' where PRSN_NM = 'pellam ostry'", dao::errDuplicateKey},
        {"insert into MOOD (MD_KY, MD_NM) values (8, 'Ängstlich')", 0},
        {"insert into MOOD (MD_KY, MD_NM) values (9, 'äNGSTLICH')", dao::errDuplicateKey},
        {"insert into REGIMEN (RGMN_NM) values ('')", dao::errZeroLength},
        {"update Application set WtUnit = ''", dao::errZeroLength},
        {"update DBTS_GOAL set GL_NL = '' where GL_KY = 1", dao::errZeroLength},
        {"update DBTS_GOAL set GL_DH = '' where GL_KY = 1", 0},
        {"insert into PERSON (PRSN_NM, SEX, COMMENT) values ('Ann', '', '')", 0},
        {"insert into PERSON (AGE) values (3)", dao::errRequired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        // Errors are expected to be raised under dbFailOnError; every success must report exactly
        // one affected row.
        if (c.error) {
            EXPECT_EQ(errorOf([&] { gDB->Execute(sql, dao::dbFailOnError); }), c.error);
        } else {
            EXPECT_EQ(gDB->Execute(sql, dao::dbFailOnError), 1);
        }
    }
}

TEST_F(NewFileTest, WholeNumberColumnsHoldWholeNumbersAndYesNoColumnsOnlyMinusOneOrZero)
{
    // With one person in the file, the query's single value is that person's key.
    const int sample = count(QStringLiteral("select PRSN_KY from PERSON"));
    // Clears the sample readings so the new dates cannot collide with the primary key (PRSN_KY,
    // MSRD_DT) and the aggregates see only these four rows.
    gDB->Execute(QStringLiteral("delete from MEASURE"), dao::dbFailOnError);
    // Written by SQL as reals; stored rounded half to even, so aggregates see what is stored.
    struct Case {
        const char* day;
        const char* hbp;
        const char* plse;
        int storedHbp;
        int storedPlse;
    };
    // Halves round to the even neighbour: 120.5 becomes 120, 122.5 becomes 122, 121.5 becomes 122,
    // -3.5 becomes -4 and -0.5 becomes 0. Other values round to the nearest whole number: 72.4999
    // becomes 72 and 80.6 becomes 81. The text '64.5' is stored as 64.
    const Case cases[] = {
        {"1/1/2024", "120.5", "-0.5", 120, 0},
        {"1/2/2024", "122.5", "72.4999", 122, 72},
        {"1/3/2024", "121.5", "80.6", 122, 81},
        {"1/4/2024", "-3.5", "'64.5'", -4, 64},
    };
    for (const Case& c : cases)
        gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, HBP, PLSE) values (%1, #%2#, %3, %4)")
                         .arg(sample)
                         .arg(QLatin1String(c.day), QLatin1String(c.hbp), QLatin1String(c.plse)),
                     dao::dbFailOnError);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(rowTexts(QStringLiteral("select typeof(HBP), HBP, typeof(PLSE), PLSE from MEASURE where MSRD_DT = #%1#")
                               .arg(QLatin1String(c.day))),
                  QStringList{QStringLiteral("integer|%1|integer|%2").arg(c.storedHbp).arg(c.storedPlse)});
    }
    // Computed from the stored values: max HBP is 122; avg HBP is (120 + 122 + 122 - 4) / 4 = 90;
    // sum PLSE is 0 + 72 + 81 + 64 = 217.
    EXPECT_EQ(rowTexts(QStringLiteral("select max(HBP), avg(HBP), sum(PLSE) from MEASURE")), QStringList{"122|90|217"});
    // Two rows hold the maximum, because 122.5 and 121.5 both stored 122.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where HBP = (select max(HBP) from MEASURE)")), 2);
    // Changes are stored the same way; the day averages are whole numbers too.
    gDB->Execute(QStringLiteral("update MEASURE set LBP = 80.5, GL_KY = 3.5 where MSRD_DT = #1/1/2024#"), dao::dbFailOnError);
    EXPECT_EQ(rowTexts(QStringLiteral("select LBP, GL_KY from MEASURE where MSRD_DT = #1/1/2024#")), QStringList{"80|4"});
    // A second reading on the second day. Its pulse of 75 and the morning's 72 average 73.5, which
    // rounds to the even 74 in the day average.
    gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, PLSE) values (%1, #1/2/2024 6:00 PM#, 75)").arg(sample),
                 dao::dbFailOnError);
    clsModifyMDB().FillAverageDay();
    EXPECT_EQ(rowTexts(QStringLiteral("select typeof(PLSE), PLSE from AVERAGE_DAY where DT = #1/2/2024#")),
              QStringList{"integer|74"});

    // Yes/No: any number but 0 is True, stored as -1.
    gDB->Execute(QStringLiteral("delete from PERSON_PLOT where PRSN_KY = %1 and PLT_KY = 0").arg(sample));
    gDB->Execute(QStringLiteral("insert into PERSON_PLOT (PRSN_KY, PLT_KY, PLT_ACT) values (%1, 0, 1)").arg(sample),
                 dao::dbFailOnError);
    // Any nonzero number, 1 or 0.25 alike, must be stored as -1; 0 stays 0.
    gDB->Execute(QStringLiteral("update PERSON_PLOT set PLT_ACT = 0.25 where PRSN_KY = %1 and PLT_KY = 1").arg(sample),
                 dao::dbFailOnError);
    gDB->Execute(QStringLiteral("update PERSON_PLOT set PLT_ACT = 0 where PRSN_KY = %1 and PLT_KY = 2").arg(sample),
                 dao::dbFailOnError);
    // The row must match both True and -1, proving that -1 is what is stored. Plot 2, set to 0,
    // must not match.
    EXPECT_EQ(rowTexts(QStringLiteral("select PLT_KY from PERSON_PLOT where PRSN_KY = %1 and PLT_ACT = True and PLT_ACT = -1 "
                                      "and PLT_KY < 3 order by PLT_KY")
                           .arg(sample)),
              (QStringList{"0", "1"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON_PLOT where PLT_ACT not in (0, -1)")), 0);
}

TEST_F(NewFileTest, SeedRowsSettingsGoalsAndGridRows)
{
    EXPECT_EQ(rowTexts(QStringLiteral("select MD_KY, MD_NM from MOOD order by MD_KY")),
              (QStringList{"1|Normal", "2|Excited", "3|Happy", "4|Melancholy", "5|Depressed", "6|Anxious"}));
    // Rows 4 and 5 keep the names the creation gave them.
    EXPECT_EQ(rowTexts(QStringLiteral("select CHRT_ID, CHRT_NM from CHART order by CHRT_ID")),
              (QStringList{"0|BP", "1|PLSE", "2|WT", "3|TEMP", "4|TEMP1", "5|SUGAR"}));
    EXPECT_EQ(rowTexts(QStringLiteral("select WtUnit, HtUnit, DtFormat, gblPrsnKy, TempUnit, Temp1Unit, TempLBL, Temp1LBL, "
                                      "OptnTime, Temp2Unit, ImportFileName, PICTURE from Application")),
              (QStringList{"lb|ft|mm/dd/yy|-1|Unit1|Unit2|Custom1|Custom2|Null|mg/dl|Null|Null"}));
    // The Yes/No setting is read on its own so that it compares as a boolean, not as text.
    EXPECT_EQ(value(QStringLiteral("select ShowAtStartup from Application")), QVariant(false));

    EXPECT_EQ(rowTexts(QStringLiteral("select GL_KY, GL_NM, GL_DTL, GL_NL, GL_NH, GL_DL, GL_DH from DBTS_GOAL order by GL_KY")),
              (QStringList{"1|1.Very Early Morning|Early morning around 3:00 AM|80|180|60|240",
                           "2|2.Before Breakfast|Fasting - Before Break Fast|80|120|60|240",
                           "3|3.1-2 Hrs after Breakfast|1-2 Hours after Breakfast|80|180|60|240",
                           "4|4.Before Lunch|Fasting - Before Lunch|80|120|60|240",
                           "5|5.1-2 Hrs after Lunch|1-2 Hours after Lunch|80|180|60|240",
                           "6|6.Before Dinner|Fasting - Before Dinner|80|120|60|240",
                           "7|7.1-2 Hrs after Diner|1-2 Hours after Dinner|80|180|60|240",
                           "8|8.Bed time|During the day and before bed|100|140|60|240"}));
    // Stored as texts: compared as text, "80" is what was written.
    EXPECT_EQ(value(QStringLiteral("select GL_NL from DBTS_GOAL where GL_KY = 1")), QVariant(QStringLiteral("80")));

    // The grid rows are sorted before comparing, because the query gives no order.
    EXPECT_EQ(sorted(rowTexts(QStringLiteral("select GRID_NM from GridColumnPersistance"))),
              sorted({"vsFGInfo", "vsFGDSetGoal", "vsFGShow", "vsFGPerson", "vsFGRegimen"}));
    QStringList widths;
    for (int n = 1; n <= 30; ++n)
        widths << QStringLiteral("COL%1").arg(n);
    // Builds "COL1 is null and COL2 is null ... and COL30 is null", so all five grid rows must
    // have no stored widths.
    EXPECT_EQ(count(QStringLiteral("select count(*) from GridColumnPersistance where ") +
                    widths.join(QStringLiteral(" is null and ")) + QStringLiteral(" is null")),
              5);
}

TEST_F(NewFileTest, HoldsTheSamplePersonWithItsData)
{
    // A new file holds exactly one person, with the age and sex given here.
    EXPECT_EQ(rowTexts(QStringLiteral("select PRSN_NM, AGE, SEX from PERSON")), QStringList{QStringLiteral("Pellam Ostry|35|M")});
    const int sample = count(QStringLiteral("select PRSN_KY from PERSON"));
    const int measures = count(QStringLiteral("select count(*) from MEASURE where PRSN_KY = %1").arg(sample));
    // At least 300 readings are expected for the sample person.
    EXPECT_GE(measures, 300); // a year of daily readings
    EXPECT_GT(count(QStringLiteral("select count(*) from REGIMEN")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from MEASURE where RGMN_KY is not null")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from MEASURE where MD_KY is not null")), 0);

    // The sample person has seven plot rows: six single plots and one multiple plot with six
    // series.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PERSON_PLOT where PRSN_KY = %1").arg(sample)), 7);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SINGLE_PERSON_PLOT where PRSN_KY = %1").arg(sample)), 6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MULTIPLE_PERSON_PLOT where PRSN_KY = %1").arg(sample)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CHART_MULTIPLE_PERSON_PLOT where PRSN_KY = %1").arg(sample)), 6);

    // Averages: a month row for each month, a week row for each week, a day row for each day
    // with readings.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_MONTH")),
              count(QStringLiteral("select count(*) from (select distinct year(MSRD_DT), month(MSRD_DT) from MEASURE)")));
    EXPECT_GE(count(QStringLiteral("select count(*) from AVERAGE_WEEK")), 52);
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_DAY")),
              count(QStringLiteral("select count(*) from (select distinct datevalue(MSRD_DT) from MEASURE)")));
    // The counts match only when each HBP reading appears unchanged in a day row stamped with that
    // reading's exact time, as a day holding a single reading would give.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AVERAGE_DAY a where a.HBP is not null and a.HBP = "
                                   "(select m.HBP from MEASURE m where m.PRSN_KY = a.PRSN_KY and m.MSRD_DT = a.DT)")),
              count(QStringLiteral("select count(*) from MEASURE where HBP is not null")));
}
