/*
 * Opens the program's database at startup: it first carries over the earlier major version's file
 * or, failing that, builds a new empty one, and it reports what it did through a replaceable
 * message handler. OpenOrCreateDatabase sets the order: stray journals are moved aside, the
 * earlier file is copied under a temporary name and checked, the workspace is made, and only then
 * is a new file built or the existing one opened into gWS and gDB. Both the copy and the build
 * work under a name carrying the process id and take the final name by rename, so a killed run
 * leaves only leftovers that the next run deletes. Failures that leave no usable database are
 * thrown as dao::Error, with a message telling the user what to do. The table builders share the
 * members tdfNew, fldNew and idxNew and the global gDB, which createDatabaseFile points at the
 * file being built.
 */
#include "data/clsCreateMDB.h"

#include "data/Globals.h"
#include "data/clsEncrypt.h"
#include "data/modFunctions.h"
#include "platform/runtime/App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

// ---- messages ------------------------------------------------------------------------------

namespace dataMessage {

namespace {

// There is one handler for the whole process, made on first use. It starts empty, so until
// setHandler is called, show falls back to standard error.
Handler& currentHandler()
{
    // A function-local static is initialised only once, even when several threads reach it first.
    static Handler handler;
    return handler;
}

} // namespace

// The new handler serves every later call of show. A handler that tests false brings back the
// standard-error fallback.
void setHandler(Handler handler) { currentHandler() = std::move(handler); }

// Only a set handler receives buttons and title. The fallback prints one line, 'title: prompt', in
// the local 8-bit encoding and ignores buttons, so nothing waits for an answer.
void show(const QString& prompt, int buttons, const QString& title)
{
    if (const Handler& handler = currentHandler()) {
        handler(prompt, buttons, title);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), prompt.toLocal8Bit().constData());
}

} // namespace dataMessage

// ---- files ---------------------------------------------------------------------------------

QString clsCreateMDB::databaseBaseName()
{
    // For example, when App::Major() returns 3 the base ends in -3. databasePath adds .mdb to it,
    // and OpenOrCreateDatabase adds .mdw for the workgroup name.
    return App::Path() + QStringLiteral("/database/Ravelcombrick-") + QString::number(App::Major());
}

QString clsCreateMDB::databasePath() { return databaseBaseName() + QStringLiteral(".mdb"); }

// The earlier version's file has a fixed name ending in -1.mdb. When App::Major() is 1 it equals
// databasePath, and it is never taken over, because it is only looked for while the current file
// is missing.
QString clsCreateMDB::previousDatabasePath() { return App::Path() + QStringLiteral("/database/Ravelcombrick-1.mdb"); }

// ---- open or create ------------------------------------------------------------------------

void clsCreateMDB::OpenOrCreateDatabase()
{
    const QString base = databaseBaseName();
    const QString path = base + QStringLiteral(".mdb");
    const QString previous = previousDatabasePath();

    // Journals are moved aside before anything can appear under the current name, because SQLite
    // would play a left-over journal into the copied or newly built file. The earlier file is
    // looked at only when there is no current one, so once a copy has been saved it is never taken
    // over again.
    if (!QFileInfo::exists(path)) {
        moveStrayJournals(path);
        if (QFileInfo::exists(previous))
            takeOverPrevious(previous, path);
    }

    // The workgroup file has no meaning on our engine: it is named, never required.
    dao::DBEngine::setSystemDB(base + QStringLiteral(".mdw"));
    // The workspace must exist before createDatabaseFile, which builds through gWS. If
    // takeOverPrevious threw above, this call has set neither gWS nor gDB.
    gWS =
        dao::DBEngine::CreateWorkspace(QStringLiteral("QJ"), QStringLiteral("Ravelcombrick-1"), clsEncrypt().GetDatabaseSecret());

    // The file is still missing only when no earlier file existed, since a refusal throws instead.
    // An empty database is then built and renamed into place before it is opened.
    if (!QFileInfo::exists(path))
        createDatabaseFile(path);
    gDB = gWS->OpenDatabase(path);
}

namespace {

// Why the earlier version's file was not taken over; number 0 when it was.
struct Refusal {
    // A value of 0 means the file was taken over or the step passed. Any other value is the dao
    // error number that is later thrown, and it also picks the advice shown to the user.
    int number = 0;
    // It completes the sentence 'it could not be taken over: …', so it starts in lower case.
    QString reason;
};

Refusal damaged() { return {dao::errDamaged, QStringLiteral("it is damaged")}; }
Refusal notOurs() { return {dao::errUnrecognisedFormat, QStringLiteral("it is no database of this program")}; }
// Both diskFull and the advice switch in takeOverPrevious use this number, so the two always
// agree.
constexpr int errDiskFull = 3026;
Refusal diskFull() { return {errDiskFull, QStringLiteral("the disk is full")}; }
Refusal folderNotWritable(const QString& folder)
{
    // A read-only folder is reported with errReadOnlyRecordset, which takeOverPrevious turns into
    // the advice to allow writing there.
    return {dao::errReadOnlyRecordset, QStringLiteral("the folder '%1' cannot be written").arg(QDir::toNativeSeparators(folder))};
}

// Whether a copy could be made in the folder at all: a read-only folder and a full disk are
// named as such, rather than blamed on the file to be copied. The probe is the copy's own
// (empty) file, which SQLite takes for a new database.
Refusal probeFolder(const QString& folder, const QString& temp)
{
    // Creates the copy's own file or empties it. O_TRUNC discards anything a stale run left under
    // this pid's name. The descriptor is closed at once, leaving an empty file for backUpPrevious
    // to open as the copy.
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // errno is read straight after the failed open, before any other call can change it. A full
    // disk or an exhausted quota becomes diskFull, and every other failure, permissions included,
    // is blamed on the folder.
    return errno == ENOSPC || errno == EDQUOT ? diskFull() : folderNotWritable(folder);
}

Refusal refusalOf(int rc)
{
    // Extended codes carry the primary code in their low byte. For example, SQLITE_BUSY_SNAPSHOT
    // (517) masked with 0xff gives 5, SQLITE_BUSY, and is reported as the file being in use.
    switch (rc & 0xff) {
    case SQLITE_OK: return {};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {dao::errFileInUse, QStringLiteral("another program is using it")};
    case SQLITE_CORRUPT: return damaged();
    case SQLITE_NOTADB: return notOurs();
    case SQLITE_FULL: return diskFull();
    default:
        // Any other code, read-only and I/O errors among them, is shown with SQLite's own text for
        // it.
        return {dao::errCannotOpenFile, QStringLiteral("it could not be read (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc)))};
    }
}

// A plain SQLite connection, closed on every path.
class RawConnection {
public:
    // The result of the open is kept rather than thrown, so a failed open surfaces as the code of
    // the first run. sqlite3_open_v2 usually hands back a handle even when it fails, which is why
    // run checks db_ again.
    RawConnection(const QString& path, int flags)
    {
        opened_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
        // A write of another program is waited for a little, as the engine's own connections do.
        sqlite3_busy_timeout(db_, 2000);
    }
    // sqlite3_close_v2 accepts a null handle. Closing also ends any transaction left open by run,
    // and that is how backUpPrevious gives up its shared lock.
    ~RawConnection() { sqlite3_close_v2(db_); }
    // The class cannot be copied, because two owners would close the same handle twice.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* get() const { return db_; }

    // Runs one statement, the text of its first value going to `first`; the extended code of a
    // failure (that of the open first).
    int run(const char* sql, QByteArray* first = nullptr) const
    {
        // Once the open has failed, every run returns that failure without preparing anything.
        if (opened_ != SQLITE_OK)
            return db_ ? sqlite3_extended_errcode(db_) : opened_;
        sqlite3_stmt* st = nullptr;
        // Only the first statement in sql is prepared; the rest of the text is ignored.
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW && first)
                *first = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        // Failures of prepare and step are both replaced by the connection's extended code. A hot
        // journal on a read-only connection therefore comes back as SQLITE_READONLY_ROLLBACK, not
        // plain SQLITE_READONLY.
        if (rc != SQLITE_OK)
            rc = sqlite3_extended_errcode(db_);
        // Finalizing a null statement, after a failed prepare, does nothing.
        sqlite3_finalize(st);
        return rc;
    }

    // True when a connection other than this one holds the file for a write.
    bool reservedByAnother() const
    {
        sqlite3_file* file = nullptr;
        int reserved = 0;
        // Asks the VFS file under the connection whether any connection holds a RESERVED or
        // stronger lock. This connection holds only a shared lock, so a positive answer means
        // another program has a write pending. Any failure along the way reads as false, and the
        // copy goes ahead.
        return sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods &&
               file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
    }

private:
    sqlite3* db_ = nullptr;
    int opened_ = SQLITE_OK;
};

// Copies the last committed state of the earlier version's file through SQLite, read-only and
// under a shared lock, so that neither a write of another program nor this copy changes what
// the other sees. A crash's hot journal cannot be undone without writing to the file, which is
// not ours to change: that is reported through `hotJournal` and nothing is copied.
Refusal backUpPrevious(const QString& previous, const QString& temp, bool& hotJournal)
{
    // The connection is read-only, so SQLite can neither roll back a hot journal nor take a write
    // lock on a file that is not ours to change.
    const RawConnection source(previous, SQLITE_OPEN_READONLY);
    // BEGIN alone takes no lock. The SELECT that follows takes the shared lock and starts a read
    // transaction, which lasts until source is destroyed at the end of this function, after the
    // backup.
    int rc = source.run("BEGIN");
    if (rc == SQLITE_OK)
        rc = source.run("SELECT count(*) FROM sqlite_master");
    // On a read-only connection, SQLite refuses to read past a hot journal with this code. The
    // refusal returned is empty, so callers must test hotJournal before they trust number 0.
    if (rc == SQLITE_READONLY_ROLLBACK) {
        hotJournal = true;
        return {};
    }
    if (rc == SQLITE_OK && source.reservedByAnother())
        rc = SQLITE_BUSY; // its change would be lost to the copy
    if (rc != SQLITE_OK)
        return refusalOf(rc);
    // temp already exists, empty, from probeFolder. SQLite treats an empty file as a new database,
    // so the backup fills it.
    const RawConnection copy(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (!backup)
        return refusalOf(sqlite3_extended_errcode(copy.get()));
    // -1 copies every page in a single step, so the source is read as one consistent state while
    // its shared lock is held.
    const int step = sqlite3_backup_step(backup, -1);
    rc = sqlite3_backup_finish(backup);
    // A step that ended early, with BUSY, FULL or another failure, is reported by its own code.
    // Only after SQLITE_DONE does the result of finish decide.
    return refusalOf(step == SQLITE_DONE ? rc : step);
}

// A byte copy that this program may write to, whatever the original's permissions.
bool copyWritable(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite an existing target, so callers remove temp first. The owner
    // read and write bits are added so that SQLite can roll a copied journal back into the copy
    // even when the original is read-only.
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from) | QFile::ReadOwner | QFile::WriteOwner);
}

// Reads the copy as SQLite does, which first undoes from a copied hot journal what a crash left
// half-written, then checks that it is whole and one of our databases.
Refusal checkCopy(const QString& temp)
{
    {
        // The copy is opened read-write so that a journal copied beside temp is played back on the
        // first read. The inner block closes this connection before the engine opens the same file
        // below.
        const RawConnection copy(temp, SQLITE_OPEN_READWRITE);
        QByteArray verdict;
        // Any failure to read, such as SQLITE_NOTADB for a file that is not SQLite at all, is
        // mapped before the verdict is looked at.
        if (const int rc = copy.run("PRAGMA integrity_check", &verdict); rc != SQLITE_OK)
            return refusalOf(rc);
        // A whole file yields the single row 'ok'. A damaged one yields a description of its first
        // problem instead, and that row is all run reads.
        if (verdict != "ok")
            return damaged();
    }
    try {
        // The engine's own open and close decide whether the file is one of this program's
        // databases. Its two known error numbers are mapped to the same refusals that refusalOf
        // gives.
        dao::Database::open(temp, true)->Close();
    } catch (const dao::Error& e) {
        if (e.Number() == dao::errUnrecognisedFormat)
            return notOurs();
        if (e.Number() == dao::errDamaged)
            return damaged();
        // Other engine errors pass through with their own number and text. They pick the default
        // advice in takeOverPrevious unless their number matches one of its cases.
        return {e.Number(), e.Description()};
    }
    return {};
}

// Removes the two names a copy can leave in rollback-journal mode; a failure to remove either is
// ignored.
void removeCopy(const QString& temp)
{
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
}

} // namespace

// The earlier version's file is taken over in the state SQLite reads it in: its last committed
// one. It is copied under a temporary name that takes the current name only once the copy is
// whole and one of our databases. The file and its journal are never changed; when they
// cannot be taken over, no database is made in their place, so the next start tries again.
void clsCreateMDB::takeOverPrevious(const QString& previous, const QString& path)
{
    // Leftovers of a copy that was killed half-way go first.
    const QFileInfo target(path);
    for (const QString& name :
         QDir(target.absolutePath()).entryList({target.fileName() + QStringLiteral(".*.copying*")}, QDir::Files))
        QFile::remove(target.absolutePath() + QLatin1Char('/') + name);
    // Named after the pid so that two instances starting together never share a copy. For path
    // x-2.mdb and pid 4242 it is x-2.mdb.4242.copying.
    const QString temp = path + QStringLiteral(".%1.copying").arg(QCoreApplication::applicationPid());
    const QString journal = previous + QStringLiteral("-journal");
    // Cleanup removes the copy and its journal on every exit, thrown errors included. It is
    // declared after temp, so it is destroyed before the string it refers to. After a successful
    // rename nothing is left under temp, and the removal does nothing.
    const struct Cleanup {
        const QString& temp;
        ~Cleanup() { removeCopy(temp); }
    } cleanup{temp};

    bool hotJournal = false;
    // The folder is probed first so that a folder problem is named as such. The backup is tried
    // only when the probe passes.
    Refusal refusal = probeFolder(target.absolutePath(), temp);
    if (refusal.number == 0)
        refusal = backUpPrevious(previous, temp, hotJournal);
    // Set only when the copy succeeded by leaving out the journal beside the earlier file, so the
    // user is told of it afterwards.
    bool journalLeftAside = false;
    if (hotJournal) {
        // The copy of file and journal is rolled back where the original cannot be.
        QFile::remove(temp);
        // A missing journal counts as size 0. needed is compared only when a copy fails, to tell a
        // full disk from other copy errors. For a 10 MB file and a 2 MB journal, less than 12 MB
        // free gives diskFull.
        const qint64 needed = QFileInfo(previous).size() + QFileInfo(journal).size();
        // If either copy fails, checkCopy is skipped. Otherwise checkCopy opens the copy
        // read-write, which rolls the copied journal back into it.
        refusal = copyWritable(previous, temp) && copyWritable(journal, temp + QStringLiteral("-journal")) ? checkCopy(temp)
                  : QStorageInfo(target.absolutePath()).bytesAvailable() < needed
                      ? diskFull()
                      : Refusal{dao::errCannotOpenFile, QStringLiteral("it could not be copied")};
        // Only these two verdicts lead to a second try. A busy, unreadable or full result keeps
        // its refusal, and if the second try fails too, the refusal from the first try stays.
        if (refusal.number == dao::errDamaged || refusal.number == dao::errUnrecognisedFormat) {
            // A journal of another file mixes foreign pages in. The pages of the file's own one
            // always make it whole again, so a file that is whole without it never needed it.
            removeCopy(temp);
            if (copyWritable(previous, temp) && checkCopy(temp).number == 0) {
                refusal = {};
                journalLeftAside = true;
            }
        }
    } else if (refusal.number == 0) {
        // The backup's copy has no journal of its own, so it is checked as it stands.
        refusal = checkCopy(temp);
    }
    // QFile::rename does not replace an existing file, so a current database that appeared in the
    // meantime is never overwritten. The copy is then removed by cleanup.
    if (refusal.number == 0 && !QFile::rename(temp, path))
        refusal = {dao::errCannotOpenFile, QStringLiteral("its copy could not be saved as '%1'").arg(path)};

    if (refusal.number != 0) {
        // The journal of a write in progress elsewhere is that program's business.
        const bool withJournal = refusal.number != dao::errFileInUse && QFileInfo::exists(journal);
        const QString what =
            withJournal ? QStringLiteral("'%1' (with its journal '%2' beside it)").arg(previous, QFileInfo(journal).fileName())
                        : QStringLiteral("'%1'").arg(previous);
        const QString folder = QDir::toNativeSeparators(target.absolutePath());
        const QString andJournal = withJournal ? QStringLiteral(" and its journal") : QString();
        QString todo;
        // The number picks the advice. Busy, read-only folder and full disk say to fix the cause
        // and restart. A file not of this program is to be moved away. Damage and every other
        // error offer a backup or a fresh start.
        switch (refusal.number) {
        case dao::errFileInUse: todo = QStringLiteral("Close that program, then start %1 again.").arg(App::Title()); break;
        case dao::errReadOnlyRecordset:
            todo = QStringLiteral("Allow writing to that folder, then start %1 again.").arg(App::Title());
            break;
        case errDiskFull: todo = QStringLiteral("Make room on the disk, then start %1 again.").arg(App::Title()); break;
        case dao::errUnrecognisedFormat:
            // A backup of such a file would be no better.
            todo =
                QStringLiteral("Move it%1 out of the folder '%2' to begin with a new, empty database.").arg(andJournal, folder);
            break;
        default:
            todo = QStringLiteral("Put a sound copy of it from a backup in its place and start %1 again, or move it%2 out of "
                                  "the folder '%3' to begin with a new, empty database.")
                       .arg(App::Title(), andJournal, folder);
        }
        // Thrown with no current file made, so OpenOrCreateDatabase opens nothing and the next
        // start tries the takeover again.
        throw dao::Error(refusal.number,
                         QStringLiteral("The readings of the earlier version are still in %1, but it could not be taken "
                                        "over: %2. It was left as it is, and no new database was made. %3")
                             .arg(what, refusal.reason, todo),
                         App::Title());
    }
    // Shown only once the copy is in place under the current name, so the next start will not look
    // at the earlier file again.
    if (journalLeftAside)
        dataMessage::show(QStringLiteral("The database of the earlier version, '%1', was taken over as it was saved. The "
                                         "journal beside it, '%2', does not belong to it and was left as it is.")
                              .arg(previous, journal),
                          dataMessage::vbOKOnly + dataMessage::vbExclamation, App::Title());
}

// SQLite plays a journal into the file of its name when it opens it, whatever file that is. One
// standing without its database (a crash, after which the file was moved away) would damage
// the database put in place under that name: each is moved aside first, and the user told.
void clsCreateMDB::moveStrayJournals(const QString& path)
{
    const QFileInfo target(path);
    QStringList moved;
    // All three suffixes are checked: the rollback journal, the write-ahead log, and its
    // shared-memory index.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString journal = path + QLatin1String(suffix);
        const QFileInfo info(journal);
        // QFileInfo::exists follows links, so a link whose target is gone reports false. isSymLink
        // catches that case, so a dangling link is moved aside too.
        if (!info.exists() && !info.isSymLink())
            continue;
        QString aside = journal + QStringLiteral(".stray");
        // The first free name is taken: .stray, then .stray-2, .stray-3 and so on, so earlier
        // strays are never overwritten.
        for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
            aside = journal + QStringLiteral(".stray-%1").arg(n);
        QFile file(journal);
        // A failed move stops everything before any database is made. Journals already moved stay
        // moved, and no message lists them, because the throw comes before the show below.
        if (!file.rename(aside))
            throw dao::Error(
                dao::errCannotOpenFile,
                QStringLiteral("The journal '%1' stands in the folder '%2' without its database, and it could "
                               "not be moved aside (%3). A database put beside it would be damaged by it, so "
                               "none was made. Move the journal out of that folder, then start %4 again.")
                    .arg(info.fileName(), QDir::toNativeSeparators(target.absolutePath()), file.errorString(), App::Title()),
                App::Title());
        // Only file names are listed, for example 'x.mdb-journal' is now 'x.mdb-journal.stray';
        // the folder is named once in the message.
        moved << QStringLiteral("'%1' is now '%2'").arg(info.fileName(), QFileInfo(aside).fileName());
    }
    if (moved.isEmpty())
        return;
    // The message is worded for one file or for several.
    const bool one = moved.size() == 1;
    dataMessage::show((one ? QStringLiteral("A journal of the database stood in the folder '%1' without its database, left "
                                            "by an earlier crash. It would have damaged the database put in its place, so "
                                            "it was moved aside: %2. Nothing in it belongs to the database now in use.")
                           : QStringLiteral("Journal files of the database stood in the folder '%1' without their database, "
                                            "left by an earlier crash. They would have damaged the database put in its "
                                            "place, so they were moved aside: %2. Nothing in them belongs to the database "
                                            "now in use."))
                          .arg(QDir::toNativeSeparators(target.absolutePath()), moved.join(QStringLiteral(", "))),
                      dataMessage::vbOKOnly + dataMessage::vbExclamation, App::Title());
}

void clsCreateMDB::createDatabaseFile(const QString& path)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // A folder that cannot be made shows up as the engine's error when the file is created.
    QDir().mkpath(folder);

    // Leftovers of a build that was killed half-way are of no use to anyone.
    const QStringList stale = QDir(folder).entryList({target.fileName() + QStringLiteral(".*.building*")}, QDir::Files);
    for (const QString& name : stale)
        QFile::remove(folder + QLatin1Char('/') + name);

    // The file is built under a pid-bearing name and renamed at the end, so a half-built file is
    // never found under the real name.
    const QString temp = path + QStringLiteral(".%1.building").arg(QCoreApplication::applicationPid());
    // The caller's gDB is kept because the table builders work through gDB. It is put back on
    // success and on every error.
    const dao::DatabasePtr former = gDB;
    dao::DatabasePtr building;
    try {
        building = gWS->CreateDatabase(temp, QString::fromLatin1(dao::dbLangGeneral));
        // From here on, gDB is the file being built, and CreateTables, LoadDefaultData and every
        // builder write through it.
        gDB = building;
        {
            // One transaction for the whole build: it is quick, and an error leaves nothing.
            dao::Transaction trans(*gDB);
            // setUserName chooses whose permissions the following setPermissions sets, so each
            // pair must stay together and in this order.
            dao::Document doc = gDB->Containers(QStringLiteral("Databases")).Documents(QStringLiteral("MSysDb"));
            doc.setUserName(QStringLiteral("Users"));
            doc.setPermissions(0);
            doc.setUserName(QStringLiteral("Admins"));
            doc.setPermissions(0);

            modFunctions::ShowSplashStatus(0);
            CreateTables();
            LoadDefaultData();
            trans.commit();
        }
        // Closed before the rename, so the engine holds no handle on the temporary name while it
        // moves.
        gDB->Close();
        gDB = former;
        // QFile::rename will not replace an existing file. A file under the real name means
        // another run got there first, which is reported as errDatabaseExists.
        if (!QFile::rename(temp, path)) {
            if (QFileInfo::exists(path))
                throw dao::Error(dao::errDatabaseExists, QStringLiteral("Database '%1' already exists.").arg(path));
            throw dao::Error(dao::errCannotOpenFile, QStringLiteral("The new database could not be moved to '%1'.").arg(path));
        }
    } catch (...) {
        // Every failure, the rename errors included, puts gDB back, closes and deletes the
        // building file with its journal, and rethrows, so no partial database remains under
        // either name.
        gDB = former;
        if (building)
            building->Close();
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        throw;
    }
}

void clsCreateMDB::CloseDatabase()
{
    // The database is closed before the workspace, and each only when it is set, so this can be
    // called with nothing open or called twice.
    if (gDB)
        gDB->Close();
    gDB.reset();
    if (gWS)
        gWS->Close();
    gWS.reset();
}

// ---- field properties ----------------------------------------------------------------------

void clsCreateMDB::SetFieldProperty(dao::Field& fld, const QString& strPropName, int intPropType, const QVariant& varPropValue)
{
    // The property is set first and created only on errPropertyNotFound, so an existing property
    // is updated in place and never appended twice.
    try {
        fld.Properties()(strPropName).setValue(varPropValue);
        return;
    } catch (const dao::Error& e) {
        // Any other failure is shown to the user and swallowed, so the build carries on without
        // this property.
        if (e.Number() != dao::errPropertyNotFound) {
            dataMessage::show(QStringLiteral("Couldn't set property '") + strPropName + QStringLiteral("' on field '") +
                                  fld.Name() + QStringLiteral("'"),
                              dataMessage::vbExclamation, QStringLiteral("SetFieldProperty"));
            return;
        }
    }
    // Reached only when the property did not exist. An error from Append propagates to the caller.
    fld.Properties().Append(fld.CreateProperty(strPropName, intPropType, varPropValue));
}

// ---- building blocks -----------------------------------------------------------------------

void clsCreateMDB::newTable(const QString& name) { tdfNew = gDB->CreateTableDef(name); }

// Adds one field to tdfNew and leaves it in fldNew. Required and zero-length are only ever
// switched on, and an empty defaultValue means no default is set, so an empty-string default
// cannot be given this way.
void clsCreateMDB::newField(const QString& name, int type, int size, bool required, bool zeroLength, const QString& defaultValue)
{
    fldNew = tdfNew.CreateField(name, type, size);
    if (required)
        fldNew.setRequired(true);
    if (zeroLength)
        fldNew.setAllowZeroLength(true);
    if (!defaultValue.isEmpty())
        fldNew.setDefaultValue(defaultValue);
    tdfNew.Fields().Append(fldNew);
}

// The counter is a long, with the auto-increment attribute added to whatever attributes
// CreateField gave it.
void clsCreateMDB::newCounter(const QString& name)
{
    fldNew = tdfNew.CreateField(name, dao::dbLong);
    fldNew.setAttributes(fldNew.Attributes() + dao::dbAutoIncrField);
    tdfNew.Fields().Append(fldNew);
}

// Puts tdfNew into the database. In every table builder below, fields come before this call, and
// setFormat and newIndex come after it.
void clsCreateMDB::appendTable() { gDB->TableDefs().Append(tdfNew); }

void clsCreateMDB::setFormat(const QString& fieldName, const QString& format)
{
    // The field is looked up by name on tdfNew and overwrites fldNew, so fldNew no longer refers
    // to the last field added.
    fldNew = tdfNew.Fields(fieldName);
    SetFieldProperty(fldNew, QStringLiteral("Format"), dao::dbText, format);
}

// Columns are appended in the order given, which is the key's order. A primary index is also made
// clustered, and uniqueness is set only when asked for.
void clsCreateMDB::newIndex(const QString& name, const QStringList& columns, bool primary, bool unique)
{
    idxNew = tdfNew.CreateIndex(name);
    for (const QString& column : columns)
        idxNew.Fields().Append(idxNew.CreateField(column));
    if (primary) {
        idxNew.setPrimary(true);
        idxNew.setClustered(true);
    }
    if (unique)
        idxNew.setUnique(true);
    tdfNew.Indexes().Append(idxNew);
}

void clsCreateMDB::newRelation(const QString& name, const QString& table, const QString& foreignTable, const QStringList& columns,
                               bool cascade)
{
    // Each column keeps its name on both sides, so both tables must use the same column names.
    // Cascade switches on delete and update cascading together.
    dao::Relation rel = gDB->CreateRelation(name, table, foreignTable);
    for (const QString& column : columns) {
        dao::Field fld = rel.CreateField(column);
        fld.setForeignName(column);
        rel.Fields().Append(fld);
    }
    if (cascade) {
        rel.setAttributes(rel.Attributes() + dao::dbRelationDeleteCascade);
        rel.setAttributes(rel.Attributes() + dao::dbRelationUpdateCascade);
    }
    gDB->Relations().Append(rel);
}

// ---- the tables ----------------------------------------------------------------------------

void clsCreateMDB::CreateTables()
{
    // The relations come last because they name tables that must already be in the database.
    CreateRegimenTable();
    CreatePersonTable();
    CreateMoodTable();
    CreateMeasureTable();
    CreatePersonPlotTable();
    CreateChartTable();
    CreateSinglePersonPlotTable();
    CreateMultiplePersonPlotTable();
    CreateChartMultiplePersonPlotTable();
    CreateAverageWeekTable();
    CreateAverageMonthTable();
    CreateApplicationTable();
    CreateRelations();
}

void clsCreateMDB::CreateRegimenTable()
{
    using namespace dao;
    newTable(QStringLiteral("REGIMEN"));
    newCounter(QStringLiteral("RGMN_KY"));
    newField(QStringLiteral("RGMN_NM"), dbText, 10, true);
    newField(QStringLiteral("RGMN_DTL"), dbText, 200, false, true);
    appendTable();
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("RGMN_KY")}, true);
    // RGMN_NM is required, and this unique index allows at most one regimen per name.
    newIndex(QStringLiteral("RGMN_NM"), {QStringLiteral("RGMN_NM")}, false, true);
}

void clsCreateMDB::CreatePersonTable()
{
    using namespace dao;
    newTable(QStringLiteral("PERSON"));
    newCounter(QStringLiteral("PRSN_KY"));
    newField(QStringLiteral("PRSN_NM"), dbText, 30, true);
    newField(QStringLiteral("AGE"), dbInteger);
    newField(QStringLiteral("HGT"), dbSingle);
    newField(QStringLiteral("SEX"), dbText, 1, false, true);
    newField(QStringLiteral("COMMENT"), dbText, 100, false, true);
    // Defaults are passed as text and are given only for the three plot fields of a person.
    newField(QStringLiteral("PLT_PNL_CL"), dbLong, 0, false, false, QStringLiteral("-2147483633"));
    newField(QStringLiteral("PLT_BCK_CL"), dbLong, 0, false, false, QStringLiteral("16777215"));
    newField(QStringLiteral("PLT_3D_PRCNT"), dbInteger, 0, false, false, QStringLiteral("9"));
    appendTable();
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PRSN_KY")}, true);
    newIndex(QStringLiteral("PRSN_NM"), {QStringLiteral("PRSN_NM")}, false, true);
}

void clsCreateMDB::CreateMoodTable()
{
    using namespace dao;
    newTable(QStringLiteral("MOOD"));
    // MD_KY is not a counter: LoadDefaultData writes the values 1 to 6 itself.
    newField(QStringLiteral("MD_KY"), dbInteger, 0, true);
    newField(QStringLiteral("MD_NM"), dbText, 10, true);
    appendTable();
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("MD_KY")}, true);
    newIndex(QStringLiteral("MD_NM"), {QStringLiteral("MD_NM")}, false, true);
}

void clsCreateMDB::CreateMeasureTable()
{
    using namespace dao;
    newTable(QStringLiteral("MEASURE"));
    newField(QStringLiteral("PRSN_KY"), dbLong, 0, true);
    newField(QStringLiteral("MSRD_DT"), dbDate, 0, true);
    newField(QStringLiteral("MD_KY"), dbInteger);
    newField(QStringLiteral("RGMN_KY"), dbLong);
    newField(QStringLiteral("LBP"), dbInteger);
    newField(QStringLiteral("HBP"), dbInteger);
    newField(QStringLiteral("PLSE"), dbInteger);
    newField(QStringLiteral("WT"), dbSingle);
    newField(QStringLiteral("TEMP"), dbSingle);
    appendTable();
    setFormat(QStringLiteral("MSRD_DT"), QStringLiteral("Short Date"));
    setFormat(QStringLiteral("WT"), QStringLiteral("0.0"));
    setFormat(QStringLiteral("TEMP"), QStringLiteral("0.0"));
    // The key of person and date allows at most one reading per person for each stored date value.
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PRSN_KY"), QStringLiteral("MSRD_DT")}, true);
    newIndex(QStringLiteral("MSRD_DT"), {QStringLiteral("MSRD_DT")}, false);
    newIndex(QStringLiteral("PERSON_KY"), {QStringLiteral("PRSN_KY")}, false);
    // The regimens a person's readings name, found without reading all of them. The regimen
    // leads: a read by person alone keeps to the person's index, which follows the rows' order.
    newIndex(QStringLiteral("RGMN_PRSN"), {QStringLiteral("RGMN_KY"), QStringLiteral("PRSN_KY")}, false);
}

void clsCreateMDB::CreatePersonPlotTable()
{
    using namespace dao;
    newTable(QStringLiteral("PERSON_PLOT"));
    newField(QStringLiteral("PRSN_KY"), dbLong, 0, true);
    newField(QStringLiteral("PLT_KY"), dbInteger, 0, true);
    newField(QStringLiteral("PLT_ACT"), dbBoolean);
    newField(QStringLiteral("LGND"), dbText, 20);
    appendTable();
    // The pair of keys of PERSON_PLOT is what its two cascading relations follow into the plot
    // tables.
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PRSN_KY"), QStringLiteral("PLT_KY")}, true);
}

void clsCreateMDB::CreateChartTable()
{
    using namespace dao;
    newTable(QStringLiteral("CHART"));
    // CHRT_ID is not a counter: LoadDefaultData writes the ids 0 to 5.
    newField(QStringLiteral("CHRT_ID"), dbInteger, 0, true);
    newField(QStringLiteral("CHRT_NM"), dbText, 20, true);
    appendTable();
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("CHRT_ID")}, true);
}

void clsCreateMDB::CreateSinglePersonPlotTable()
{
    using namespace dao;
    newTable(QStringLiteral("SINGLE_PERSON_PLOT"));
    newField(QStringLiteral("PRSN_KY"), dbLong, 0, true);
    newField(QStringLiteral("PLT_KY"), dbInteger, 0, true);
    newField(QStringLiteral("CHRT_ID"), dbInteger, 0, true);
    newField(QStringLiteral("CHRT_TP"), dbInteger);
    newField(QStringLiteral("CHRT_CL"), dbLong);
    newField(QStringLiteral("CHRT_THK"), dbInteger);
    newField(QStringLiteral("Y_MIN"), dbInteger);
    newField(QStringLiteral("Y_MAX"), dbInteger);
    appendTable();
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PRSN_KY"), QStringLiteral("PLT_KY")}, true);
}

void clsCreateMDB::CreateMultiplePersonPlotTable()
{
    using namespace dao;
    newTable(QStringLiteral("MULTIPLE_PERSON_PLOT"));
    newField(QStringLiteral("PRSN_KY"), dbLong, 0, true);
    newField(QStringLiteral("PLT_KY"), dbInteger, 0, true);
    appendTable();
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PRSN_KY"), QStringLiteral("PLT_KY")}, true);
}

void clsCreateMDB::CreateChartMultiplePersonPlotTable()
{
    using namespace dao;
    newTable(QStringLiteral("CHART_MULTIPLE_PERSON_PLOT"));
    newField(QStringLiteral("PRSN_KY"), dbLong, 0, true);
    newField(QStringLiteral("PLT_KY"), dbInteger, 0, true);
    newField(QStringLiteral("CHRT_ID"), dbInteger, 0, true);
    newField(QStringLiteral("CHRT_TP"), dbInteger);
    newField(QStringLiteral("CHRT_ACT"), dbBoolean);
    newField(QStringLiteral("LBL_POS"), dbInteger);
    appendTable();
    // Unlike the other plot tables, this key leads with PLT_KY, so the rows of one plot across all
    // persons sit together in it.
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PLT_KY"), QStringLiteral("PRSN_KY"), QStringLiteral("CHRT_ID")},
             true);
}

void clsCreateMDB::CreateAverageWeekTable()
{
    using namespace dao;
    newTable(QStringLiteral("AVERAGE_WEEK"));
    newField(QStringLiteral("PRSN_KY"), dbLong, 0, true);
    newField(QStringLiteral("WEEK"), dbDate, 0, true);
    newField(QStringLiteral("LBP"), dbInteger);
    newField(QStringLiteral("HBP"), dbInteger);
    newField(QStringLiteral("PLSE"), dbInteger);
    newField(QStringLiteral("WT"), dbSingle);
    newField(QStringLiteral("TEMP"), dbSingle);
    appendTable();
    setFormat(QStringLiteral("WEEK"), QStringLiteral("Short Date"));
    setFormat(QStringLiteral("WT"), QStringLiteral("0.0"));
    setFormat(QStringLiteral("TEMP"), QStringLiteral("0.0"));
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PRSN_KY"), QStringLiteral("WEEK")}, true);
    newIndex(QStringLiteral("PRSN_KY"), {QStringLiteral("PRSN_KY")}, false);
    newIndex(QStringLiteral("WEEK"), {QStringLiteral("WEEK")}, false);
}

void clsCreateMDB::CreateAverageMonthTable()
{
    using namespace dao;
    newTable(QStringLiteral("AVERAGE_MONTH"));
    newField(QStringLiteral("PRSN_KY"), dbLong, 0, true);
    newField(QStringLiteral("MNTH"), dbDate, 0, true);
    newField(QStringLiteral("LBP"), dbInteger);
    newField(QStringLiteral("HBP"), dbInteger);
    newField(QStringLiteral("PLSE"), dbInteger);
    newField(QStringLiteral("WT"), dbSingle);
    newField(QStringLiteral("TEMP"), dbSingle);
    appendTable();
    setFormat(QStringLiteral("MNTH"), QStringLiteral("Short Date"));
    setFormat(QStringLiteral("WT"), QStringLiteral("0.0"));
    setFormat(QStringLiteral("TEMP"), QStringLiteral("0.0"));
    newIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("PRSN_KY"), QStringLiteral("MNTH")}, true);
    newIndex(QStringLiteral("MON"), {QStringLiteral("MNTH")}, false);
    newIndex(QStringLiteral("PRSN_KY"), {QStringLiteral("PRSN_KY")}, false);
}

void clsCreateMDB::CreateApplicationTable()
{
    using namespace dao;
    newTable(QStringLiteral("APPLICATION"));
    newField(QStringLiteral("ShowAtStartup"), dbBoolean);
    newField(QStringLiteral("WtUnit"), dbText, 2);
    newField(QStringLiteral("HtUnit"), dbText, 2);
    newField(QStringLiteral("TempUnit"), dbText, 1);
    newField(QStringLiteral("DtFormat"), dbText, 8);
    // The seed row in LoadDefaultData leaves gblPrsnKy out, so that row takes the -1 given here.
    newField(QStringLiteral("gblPrsnKy"), dbLong, 0, false, false, QStringLiteral("-1"));
    appendTable();
    setFormat(QStringLiteral("ShowAtStartup"), QStringLiteral("Yes/No"));
}

// ---- relations and seed rows ---------------------------------------------------------------

void clsCreateMDB::CreateRelations()
{
    const QString prsn = QStringLiteral("PRSN_KY");
    const QString plt = QStringLiteral("PLT_KY");
    const QString chrt = QStringLiteral("CHRT_ID");
    // Each relation names the table holding the key first and the table referring to it second.
    newRelation(QStringLiteral("R/7"), QStringLiteral("PERSON"), QStringLiteral("PERSON_PLOT"), {prsn});
    // Only this relation and Reference_29 cascade: deleting or rekeying a PERSON_PLOT row carries
    // over to its rows in the single-person and multiple-person plot tables.
    newRelation(QStringLiteral("Reference_45"), QStringLiteral("PERSON_PLOT"), QStringLiteral("SINGLE_PERSON_PLOT"), {prsn, plt},
                true);
    newRelation(QStringLiteral("R/12"), QStringLiteral("CHART"), QStringLiteral("SINGLE_PERSON_PLOT"), {chrt});
    newRelation(QStringLiteral("Reference_29"), QStringLiteral("PERSON_PLOT"), QStringLiteral("MULTIPLE_PERSON_PLOT"),
                {prsn, plt}, true);
    newRelation(QStringLiteral("R/30"), QStringLiteral("MULTIPLE_PERSON_PLOT"), QStringLiteral("CHART_MULTIPLE_PERSON_PLOT"),
                {prsn, plt});
    newRelation(QStringLiteral("R/14"), QStringLiteral("CHART"), QStringLiteral("CHART_MULTIPLE_PERSON_PLOT"), {chrt});
    newRelation(QStringLiteral("MOODMEASURE"), QStringLiteral("MOOD"), QStringLiteral("MEASURE"), {QStringLiteral("MD_KY")});
    newRelation(QStringLiteral("PERSONMEASURE"), QStringLiteral("PERSON"), QStringLiteral("MEASURE"), {prsn});
    newRelation(QStringLiteral("REGIMENMEASURE"), QStringLiteral("REGIMEN"), QStringLiteral("MEASURE"),
                {QStringLiteral("RGMN_KY")});
    newRelation(QStringLiteral("PERSONAVERAGE_MONTH"), QStringLiteral("PERSON"), QStringLiteral("AVERAGE_MONTH"), {prsn});
    newRelation(QStringLiteral("PERSONAVERAGE_WEEK"), QStringLiteral("PERSON"), QStringLiteral("AVERAGE_WEEK"), {prsn});
}

void clsCreateMDB::LoadDefaultData()
{
    static const char* const moods[] = {"Normal", "Excited", "Happy", "Melancholy", "Depressed", "Anxious"};
    static const char* const charts[] = {"BP", "PLSE", "WT", "TEMP", "TEMP1", "SUGAR"};

    // It runs in its own engine transaction, inside the one createDatabaseFile opens, and any
    // failure rolls it back and rethrows.
    dao::DBEngine::BeginTrans();
    try {
        // Mood keys start at 1, so key n gets moods[n - 1]: key 1 is 'Normal' and key 6 is
        // 'Anxious'.
        for (int n = 1; n <= 6; ++n)
            gDB->Execute(QStringLiteral("insert into Mood(MD_KY, MD_NM) Values(") + QString::number(n) + QStringLiteral(", '") +
                         QLatin1String(moods[n - 1]) + QStringLiteral("')"));
        // This is the one settings row; the columns not listed take their defaults.
        gDB->Execute(QStringLiteral("insert into Application (ShowAtStartup, WtUnit, HtUnit, TempUnit, DtFormat) "
                                    "values(0, 'lb', 'ft', 'F', 'mm/dd/yy')"));
        // Chart ids start at 0, so id n gets charts[n]: 0 is 'BP' and 5 is 'SUGAR'. The values are
        // given by position, id first, then name.
        for (int n = 0; n <= 5; ++n)
            gDB->Execute(QStringLiteral("insert into Chart Values(") + QString::number(n) + QStringLiteral(", '") +
                         QLatin1String(charts[n]) + QStringLiteral("')"));
        dao::DBEngine::CommitTrans();
    } catch (...) {
        dao::DBEngine::Rollback();
        throw;
    }
}
