// A set that reads its rows as they are asked for answers every question as a set read whole
// when it was opened: counts, moves, finds and values. When the connection writes, a set without
// an order it can read on by keeps the rows as opened; an ordered one keeps the rows it read and
// reads on from the last of them.
#include "EngineFixture.h"

#include <QFile>

using namespace dao;
using testing_dao::EngineTest;

namespace {

constexpr int kRows = 1000;

class FetchAsNeededTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db->Execute(QStringLiteral("CREATE TABLE T (K INTEGER, V VARCHAR(20), N FLOAT)"));
        db->BeginTrans();
        // N is empty at both ends: a computed column over it has no value in the first rows
        // read, from either end.
        for (int k = 1; k <= kRows; ++k)
            db->Execute(QStringLiteral("INSERT INTO T VALUES (%1, 'v%2', %3)")
                            .arg(k)
                            .arg(k % 300)
                            .arg(k > 300 && k < 700 ? QString::number(k) + QStringLiteral(".5") : QStringLiteral("Null")));
        db->CommitTrans();
    }

    RecordsetPtr open(const QString& sql, bool asNeeded)
    {
        return db->OpenRecordset(sql, dbOpenSnapshot, asNeeded ? dbFetchAsNeeded : 0);
    }

    static QList<QVariantList> walk(Recordset& rs)
    {
        QList<QVariantList> rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            QVariantList row;
            for (int c = 0; c < rs.columnCount(); ++c)
                row << rs.Fields(c).Value();
            rows << row;
        }
        return rows;
    }
};

const QString kSql = QStringLiteral("SELECT K, V, N * 2 AS C FROM T ORDER BY K DESC");
// Read straight from the table, with no sorting first: later writes would reach the rows read.
const QString kScan = QStringLiteral("SELECT K, V, N * 2 AS C FROM T");

TEST_F(FetchAsNeededTest, AnswersAsASetReadWhole)
{
    const QList<QVariantList> rows = walk(*open(kSql, false));
    ASSERT_EQ(kRows, rows.size());
    // Each way of reaching rows not read yet, and the position it must reach.
    const std::tuple<const char*, std::function<void(Recordset&)>, int> cases[] = {
        {"set position", [](Recordset& rs) { rs.setAbsolutePosition(kRows - 2); }, kRows - 2},
        {"move last", [](Recordset& rs) { rs.MoveLast(); }, kRows - 1},
        {"find first", [](Recordset& rs) { rs.FindFirst(QStringLiteral("K = 3")); }, kRows - 3},
        {"find last", [](Recordset& rs) { rs.FindLast(QStringLiteral("V = 'v1'")); }, kRows - 1},
        {"find previous", [](Recordset& rs) { rs.FindPrevious(QStringLiteral("K = 1")); }, 0},
    };
    for (const auto& [what, go, position] : cases) {
        auto rs = open(kSql, true);
        EXPECT_EQ(kRows, rs->RecordCount()) << what;
        go(*rs);
        EXPECT_EQ(position, rs->AbsolutePosition()) << what;
        EXPECT_EQ(rows[position][0], rs->Fields(0).Value()) << what;
    }

    auto rs = open(kSql, true);
    EXPECT_EQ(dbDouble, rs->Fields(2).Type());                // from a value past the first rows read
    EXPECT_EQ(rows[kRows - 1][2], rs->valueAt(kRows - 1, 2)); // a view jumping to the last row
    EXPECT_FALSE(rs->valueAt(kRows, 0).isValid());
    EXPECT_EQ(rows, walk(*rs));
    rs->Requery();
    EXPECT_EQ(rows, walk(*rs));
}

TEST_F(FetchAsNeededTest, CountsStatementsWhoseRowsAreNotTheTablesRows)
{
    for (const char* sql : {"SELECT DISTINCT V FROM T ORDER BY V", "SELECT V, count(*) AS N FROM T GROUP BY V"}) {
        auto whole = open(QString::fromLatin1(sql), false);
        auto rs = open(QString::fromLatin1(sql), true);
        EXPECT_EQ(whole->RecordCount(), rs->RecordCount()) << sql;
        EXPECT_EQ(walk(*whole), walk(*rs)) << sql;
    }
}

TEST_F(FetchAsNeededTest, RowsStayAsOpenedWhenTheConnectionWrites)
{
    const QList<QVariantList> before = walk(*open(kScan, false));
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"update", [&] { db->Execute(QStringLiteral("UPDATE T SET V = 'changed'")); }},
        {"delete", [&] { db->Execute(QStringLiteral("DELETE FROM T WHERE K < 900")); }},
        {"insert", [&] { db->Execute(QStringLiteral("INSERT INTO T VALUES (5000, 'new', 1)")); }},
        {"edit through another set",
         [&] {
             auto other = db->OpenRecordset(QStringLiteral("SELECT * FROM T WHERE K = 1"), dbOpenDynaset);
             other->Edit();
             other->Fields(QStringLiteral("V")).setValue(QStringLiteral("edited"));
             other->Update();
         }},
        {"close", [&] { db->Close(); }},
    };
    for (const auto& [what, write] : writes) {
        db->Close();
        QFile::remove(path);
        SetUp();
        auto rs = open(kScan, true);
        write();
        EXPECT_EQ(kRows, rs->RecordCount()) << what;
        EXPECT_EQ(before, walk(*rs)) << what;
    }
}

// A set ordered by keys reads on after a write from the last row it read: the rows read stay,
// and the rows after them are those the file holds then, none lost and none read twice, also
// where equal keys meet at the end of the first rows read.
TEST_F(FetchAsNeededTest, ReadsOnByKeyAfterAWrite)
{
    // V repeats every 300 rows: rows of equal V straddle the first rows read.
    const QString sql = QStringLiteral("SELECT K, V FROM T ORDER BY V DESC");
    const QList<QVariantList> before = walk(*open(sql, false));
    const QVariantList stop = before[255];
    const QString stopV = stop[1].toString();
    // Expected: the rows as opened, or (only rows not read yet changed) a full read after the write.
    const bool asOpened = true, asNow = false;
    const struct {
        const char* what;
        std::function<void()> write;
        int readAhead; // a row read before the write (0: the first rows only)
        bool expectedAsOpened;
    } cases[] = {
        {"another table", [&] { db->Execute(QStringLiteral("INSERT INTO O VALUES (1)")); }, 0, asOpened},
        {"a transaction",
         [&] {
             db->BeginTrans();
             db->CommitTrans();
         },
         0, asOpened},
        {"a row read moves past the stop",
         [&] { db->Execute(QStringLiteral("UPDATE T SET V = '0' WHERE K = %1").arg(before[0][0].toInt())); }, 0, asOpened},
        {"the row the reading stopped at goes",
         [&] { db->Execute(QStringLiteral("DELETE FROM T WHERE K = %1").arg(stop[0].toInt())); }, 0, asOpened},
        {"a row not read goes", [&] { db->Execute(QStringLiteral("DELETE FROM T WHERE K = %1").arg(before[600][0].toInt())); }, 0,
         asNow},
        {"the same row read ahead",
         [&] { db->Execute(QStringLiteral("DELETE FROM T WHERE K = %1").arg(before[600][0].toInt())); }, 400, asOpened},
        {"a row with the stop row's key",
         [&] { db->Execute(QStringLiteral("INSERT INTO T VALUES (5000, '%1', Null)").arg(stopV)); }, 0, asNow},
        {"a row sorting last", [&] { db->Execute(QStringLiteral("INSERT INTO T VALUES (5001, '0', Null)")); }, 0, asNow},
        {"a null key sorts last", [&] { db->Execute(QStringLiteral("INSERT INTO T VALUES (5002, Null, Null)")); }, 0, asNow},
    };
    for (const auto& c : cases) {
        db->Close();
        QFile::remove(path);
        SetUp();
        db->Execute(QStringLiteral("CREATE TABLE O (X INTEGER)"));
        auto rs = open(sql, true);
        auto other = open(sql, true); // another window's set, also half read
        if (c.readAhead)
            rs->valueAt(c.readAhead, 0);
        c.write();
        const QList<QVariantList> expected = c.expectedAsOpened ? before : walk(*open(sql, false));
        EXPECT_EQ(expected.size(), rs->RecordCount()) << c.what;
        EXPECT_EQ(expected, walk(*rs)) << c.what;
        if (!c.readAhead) {
            EXPECT_EQ(expected, walk(*other)) << c.what;
        }
        // Writes while a set is read on by key: a count taken again, and the rows read on.
        other->Requery();
        other->setAbsolutePosition(300);
        const int count = other->RecordCount();
        db->Execute(QStringLiteral("INSERT INTO T VALUES (6000, '00', Null)"));
        EXPECT_EQ(count + 1, other->RecordCount()) << c.what;
        other->FindFirst(QStringLiteral("K = 6000"));
        EXPECT_FALSE(other->NoMatch()) << c.what;
    }
}

// After a write the rows left are counted in parts (past the bounds on the first key, and tied
// on it with the last row read or the first row read from the end): the count and the rows read
// on are a full read's, whichever part a new row falls in.
TEST_F(FetchAsNeededTest, CountsTheRowsLeftAfterAWriteAsAFullRead)
{
    const QString byText = QStringLiteral("SELECT K, V FROM T ORDER BY V DESC, K");
    const QString byTextUp = QStringLiteral("SELECT K, V FROM T ORDER BY V, K DESC");
    const QString byNumber = QStringLiteral("SELECT K, N FROM T ORDER BY N DESC, K");
    const QString byNumberUp = QStringLiteral("SELECT K, N FROM T ORDER BY N, K");
    // O holds the first two rows' K (v99 sorts first): the others have no row of O.
    const QString joined = QStringLiteral("SELECT T.K, T.V FROM T LEFT JOIN O ON T.K = O.X ORDER BY T.V DESC, T.K");
    using Rows = QList<QVariantList>;
    auto insert = [](int k, const QVariant& value, const char* column) {
        return QStringLiteral("INSERT INTO T (K, %1) VALUES (%2, %3)")
            .arg(QLatin1String(column))
            .arg(k)
            .arg(value.isNull()                        ? QStringLiteral("Null")
                 : value.typeId() == QMetaType::Double ? QString::number(value.toDouble())
                                                       : QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
    };
    const int stop = 255, tail = kRows - 256; // the last row read first; the first read by Last
    const struct {
        const char* what;
        const QString& sql;
        bool last; // Last was pressed before the write
        std::function<QString(const Rows&)> write;
        bool asOpened; // the write reaches only rows read: they stay as read
    } cases[] = {
        {"tied with the stop row, past it", byText, false, [&](const Rows& r) { return insert(5000, r[stop][1], "V"); }, false},
        {"tied with the stop row, before it", byText, false, [&](const Rows& r) { return insert(0, r[stop][1], "V"); }, true},
        {"the stop row deleted", byText, true,
         [&](const Rows& r) { return QStringLiteral("DELETE FROM T WHERE K = %1").arg(r[stop][0].toInt()); }, true},
        {"between the bounds", byText, true,
         [&](const Rows& r) { return insert(5000, r[500][1].toString() + QLatin1Char('0'), "V"); }, false},
        {"tied with the first row read by Last, before it", byText, true,
         [&](const Rows& r) { return insert(0, r[tail][1], "V"); }, false},
        {"ascending, tied with the stop row", byTextUp, true, [&](const Rows& r) { return insert(0, r[stop][1], "V"); }, false},
        {"ascending, tied with the first row read by Last", byTextUp, true,
         [&](const Rows& r) { return insert(5000, r[tail][1], "V"); }, false},
        {"an empty key past the stop", byText, false, [&](const Rows&) { return insert(5000, QVariant(), "V"); }, false},
        {"an empty key read by Last, before it", byNumber, true, [&](const Rows&) { return insert(0, QVariant(), "N"); }, false},
        {"an empty stop key, tied with it", byNumberUp, false, [&](const Rows&) { return insert(5000, QVariant(), "N"); }, false},
        {"an empty stop key, between the bounds", byNumberUp, true,
         [&](const Rows& r) { return insert(5000, r[650][1].toDouble() + 0.25, "N"); }, false},
        {"a row read moves past the stop, in a join", joined, false,
         [&](const Rows&) { return QStringLiteral("UPDATE T SET V = '0' WHERE K = 699"); }, true},
    };
    for (const auto& c : cases) {
        db->Close();
        QFile::remove(path);
        SetUp();
        db->Execute(QStringLiteral("CREATE TABLE O (X INTEGER)"));
        db->Execute(QStringLiteral("INSERT INTO O VALUES (99)"));
        db->Execute(QStringLiteral("INSERT INTO O VALUES (399)"));
        const Rows before = walk(*open(c.sql, false));
        auto rs = open(c.sql, true);
        if (c.last)
            rs->MoveLast();
        db->Execute(c.write(before));
        const Rows expected = c.asOpened ? before : walk(*open(c.sql, false));
        EXPECT_EQ(expected.size(), rs->RecordCount()) << c.what;
        rs->MoveFirst();
        EXPECT_EQ(expected, walk(*rs)) << c.what;
    }
}

} // namespace

// A set opened again on a statement counted before takes that count while the file stands as it
// stood, and counts anew after any change to it: by the set's own connection or another, and
// after a change taken back.
TEST_F(FetchAsNeededTest, TakesAKeptCountOnlyWhileTheFileStandsAsItWas)
{
    int counted = 0;
    sqlite3_trace_v2(
        db->handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* stmt, void*) {
            *static_cast<int*>(context) +=
                QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))).startsWith("SELECT count(*)");
            return 0;
        },
        &counted);
    const auto plain = [this](const char* sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(QFile::encodeName(db->Name()).constData(), &other));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, sql, nullptr, nullptr, nullptr)) << sqlite3_errmsg(other);
        sqlite3_close(other);
    };
    const std::tuple<const char*, std::function<void()>, bool> cases[] = {
        {"nothing written", [] {}, false},
        {"a row added through the database", [this] { db->Execute(QStringLiteral("INSERT INTO T (K) VALUES (5000)")); }, true},
        {"a row taken away by the connection's own handle",
         [this] { sqlite3_exec(db->handle(), "DELETE FROM T WHERE K = 5000", nullptr, nullptr, nullptr); }, true},
        {"a row added by another connection", [&] { plain("INSERT INTO T (K) VALUES (5001)"); }, true},
        {"the table emptied and filled again by another connection",
         [&] {
             plain("BEGIN; CREATE TABLE S AS SELECT * FROM T; DELETE FROM T; INSERT INTO T SELECT * FROM S WHERE K > 1; "
                   "DROP TABLE S; COMMIT");
         },
         true},
        {"a row added in a transaction and taken back",
         [&] {
             db->BeginTrans();
             db->Execute(QStringLiteral("INSERT INTO T (K) VALUES (5002)"));
             EXPECT_EQ(walk(*open(kSql, false)).size(), open(kSql, true)->RecordCount());
             db->Rollback();
         },
         true},
    };
    for (const auto& [what, change, countsAnew] : cases) {
        SCOPED_TRACE(what);
        const int before = open(kSql, true)->RecordCount();
        change();
        counted = 0;
        EXPECT_EQ(walk(*open(kSql, false)).size(), open(kSql, true)->RecordCount());
        EXPECT_EQ(countsAnew, counted > 0) << before;
    }
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
}
