// Names equal but for the case of their letters, for every letter, and the refusals of triggers
// the engine did not make.
#include "EngineFixture.h"
#include "platform/dao/Criteria.h"

#include <QFile>

#include <string>

using namespace dao;
using testing_dao::EngineTest;
using testing_dao::errorOf;
using testing_dao::sqliteRows;

namespace {

// Wraps the text in single quotes and doubles every single quote inside it, which is how SQL
// writes a text literal. For example, O'Neil becomes 'O''Neil', so a name containing an apostrophe
// cannot end the literal early.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// One case: a table, two spellings of a name written one after the other, and the error number
// expected for the second write. An error of 0 means both rows are kept.
struct NamePair {
    const char* table;
    const char* first;
    const char* second;
    int error; // of writing the second beside the first
};

// Case is folded in full, so ß matches SS. A letter with a mark still differs from the plain
// letter (Zoe against Zoë). A precomposed letter equals the same letter built from a base and a
// combining mark (É against E + U+0301), and the rule covers PERSON, REGIMEN and MOOD alike.
const NamePair namePairs[] = {
    {"PERSON", "Zoë Brontë-øster", "ZOË BRONTË-ØSTER", errDuplicateKey},
    {"PERSON", "Ōsaka Ńiko", "ōSAKA ńIKO", errDuplicateKey},
    {"PERSON", "Straße", "STRASSE", errDuplicateKey},
    {"PERSON", "Pellam Ostry", "PELLAM OSTRY", errDuplicateKey},
    {"PERSON", "Zoe", "Zoë", 0},
    {"PERSON", "Orsted", "Ørsted", 0},
    // One letter, or a letter and a combining mark: one name in whichever form it was typed.
    {"PERSON", "\u00C9lodie", "E\u0301LODIE", errDuplicateKey},
    {"PERSON", "Ana", "A\u0301na", 0},
    {"REGIMEN", "Zo\u00EB", "zoe\u0308", errDuplicateKey},
    {"REGIMEN", "Étude", "étude", errDuplicateKey},
    {"REGIMEN", "Walk", "WALK", errDuplicateKey},
    {"MOOD", "Ängstlich", "ÄNGSTLICH", errDuplicateKey},
};

class LetterCaseTest : public EngineTest {
protected:
    // Any table other than PERSON or MOOD falls to RGMN_NM, so an unknown table name yields the
    // REGIMEN column rather than an error.
    static QString nameColumn(const QString& table)
    {
        return table == QLatin1String("PERSON") ? QStringLiteral("PRSN_NM")
               : table == QLatin1String("MOOD") ? QStringLiteral("MD_NM")
                                                : QStringLiteral("RGMN_NM");
    }
    // MOOD is the only table whose insert supplies its key itself. The key comes from moodKey, so
    // each MOOD insert in a test gets a fresh key even after earlier rows were deleted.
    QString insertSql(const QString& table, const QString& name)
    {
        if (table == QLatin1String("MOOD"))
            return QStringLiteral("insert into MOOD (MD_KY, MD_NM) values (%1, %2)").arg(++moodKey).arg(quoted(name));
        return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, nameColumn(table), quoted(name));
    }
    // Reads through the raw SQLite handle rather than the engine, ordered by rowid so names come
    // back in the order they were written.
    QStringList storedNames(const QString& table)
    {
        return sqliteRows(db->handle(), "SELECT " + nameColumn(table).toUtf8() + " FROM " + table.toUtf8() + " ORDER BY rowid");
    }
    // Incremented before use, so the first MOOD row gets key 101.
    int moodKey = 100;
};

TEST_F(LetterCaseTest, ANameEqualButForLetterCaseIsADuplicate)
{
    // Each pair is inserted and then deleted at the end of the pass, so every pair meets the same
    // table contents. `before` holds whatever rows the fixture already put there.
    for (const NamePair& p : namePairs) {
        const QString table = QString::fromLatin1(p.table);
        const QString first = QString::fromUtf8(p.first);
        const QString second = QString::fromUtf8(p.second);
        SCOPED_TRACE(QStringLiteral("%1: %2 / %3").arg(table, first, second).toStdString());
        const QStringList before = storedNames(table);
        // Execute returns the number of rows affected; the first spelling must always go in.
        ASSERT_EQ(1, db->Execute(insertSql(table, first), dbFailOnError));
        EXPECT_EQ(p.error, errorOf([&] { db->Execute(insertSql(table, second), dbFailOnError); }));
        if (p.error) {
            // Without the option the row is left out without a word, as any duplicate.
            EXPECT_EQ(0, db->Execute(insertSql(table, second)));
            // A name may change the case of its own letters.
            EXPECT_EQ(1, db->Execute(QStringLiteral("update %1 set %2 = %3 where %2 = %4")
                                         .arg(table, nameColumn(table), quoted(second), quoted(first)),
                                     dbFailOnError));
            // The refused insert added nothing, and the update rewrote the one row, so only the
            // second spelling remains after the earlier rows.
            EXPECT_EQ(before + QStringList({second}), storedNames(table));
        } else {
            // Both spellings are kept, in insert order.
            EXPECT_EQ(before + QStringList({first, second}), storedNames(table));
        }
        // For a duplicate pair only one row exists, and the `in` list matches it whichever
        // spelling it now holds.
        db->Execute(
            QStringLiteral("delete from %1 where %2 in (%3, %4)").arg(table, nameColumn(table), quoted(first), quoted(second)),
            dbFailOnError);
    }
}

TEST_F(LetterCaseTest, FindsAndQueriesMatchANameWhateverTheCaseOfItsLetters)
{
    // These two names differ only by marks, so both rows are accepted, in the same way as Zoe and
    // Zoë above.
    addPerson(QStringLiteral("ZOË BRONTË-ØSTER"));
    addPerson(QStringLiteral("Zoe Bronte-Oster"));
    db->Execute(QStringLiteral("insert into REGIMEN (RGMN_NM) values ('Étude')"), dbFailOnError);

    auto people = db->OpenRecordset(QStringLiteral("select * from Person"), dbOpenDynaset);
    people->FindFirst(QStringLiteral("PRSN_NM='zoë brontë-øster'"));
    ASSERT_FALSE(people->NoMatch());
    // Moves off the found record so the second find has to locate the row again instead of staying
    // put.
    people->MoveLast();
    // A lower-case name written with combining diaereses must find the stored precomposed
    // upper-case name.
    people->FindFirst(QString::fromUtf8("PRSN_NM='zoe\u0308 bronte\u0308-\u00F8ster'"));
    ASSERT_FALSE(people->NoMatch());
    // The find lands on the marked row, not on "Zoe Bronte-Oster": normal form and case are
    // ignored, marks are not.
    EXPECT_EQ(QStringLiteral("ZOË BRONTË-ØSTER"), people->Fields(QStringLiteral("PRSN_NM")).Value().toString());

    struct Query {
        const char* sql;
        QStringList rows;
    };
    // Equality is case-blind with the literal on either side. `<>` with a double-quoted literal
    // keeps only the unmarked row. The regimen lookups match 'Étude' in both composed and
    // decomposed form, and the unmarked upper-case name counts exactly one row.
    const Query queries[] = {
        {"select prsn_nm from person where prsn_nm ='zoë brontë-øster'", {"ZOË BRONTË-ØSTER"}},
        {"select prsn_nm from person where 'Zoë Brontë-Øster' = prsn_nm", {"ZOË BRONTË-ØSTER"}},
        {"select prsn_nm from person where prsn_nm <> \"zoë brontë-øster\"", {"Zoe Bronte-Oster"}},
        {"select rgmn_ky from regimen where rgmn_nm ='étude'", {"1"}},
        {"select rgmn_ky from regimen where rgmn_nm ='e\u0301tude'", {"1"}},
        {"select count(*) from person p where p.prsn_nm = 'ZOE BRONTE-OSTER'", {"1"}},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.sql);
        auto rs = db->OpenRecordset(QString::fromUtf8(q.sql), dbOpenSnapshot);
        QStringList rows;
        // Collects the first column of each row as text until the end of the set.
        for (; !rs->Eof(); rs->MoveNext())
            rows << rs->Fields(0).Value().toString();
        EXPECT_EQ(q.rows, rows);
    }
    // An update's where clause uses the same comparison, so exactly one row is changed.
    EXPECT_EQ(1, db->Execute(QStringLiteral("update person set AGE = 40 where prsn_nm = 'zoë brontë-øster'"), dbFailOnError));
}

// A text that begins with U+FEFF (a byte order mark pasted along) is read back as it was
// written, and the SQL, finds and compareNoCase agree on it.
TEST_F(LetterCaseTest, ATextBeginningWithAByteOrderMarkIsKeptAndComparedAlike)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"\uFEFFAnn", u"Ann"},
        {u"\uFEFFAnn", u"\uFEFFANN"},
        {u"\uFEFF\uFEFFAnn", u"\uFEFFAnn"},
        {u"\uFEFF", u"A"},
        {u"\uFEFFzo\u00EB", u"\uFEFFZO\u00CB"},
        {u"Ann\uFEFF", u"Ann"},
        {u"\uFEFF\u540D", u"\u540D"},
    };
    for (const auto& [storedText, otherText] : cases) {
        const QString stored = QStringView(storedText).toString(), other = QStringView(otherText).toString();
        // Traced as UTF-8 hex, because U+FEFF is invisible when printed.
        SCOPED_TRACE(stored.toUtf8().toHex(' ').toStdString() + " / " + other.toUtf8().toHex(' ').toStdString());
        // Emptied on each pass so the select below returns exactly the one row just added.
        db->Execute(QStringLiteral("delete from PERSON"), dbFailOnError);
        addPerson(stored);
        // Column 1 passes the name through format with an empty pattern. Columns 2 and 3 compare
        // it in SQL against the other text.
        auto rs = db->OpenRecordset(
            QStringLiteral("select PRSN_NM, format(PRSN_NM, ''), PRSN_NM = %1, PRSN_NM < %1 from Person").arg(quoted(other)),
            dbOpenDynaset);
        // The name comes back byte for byte, leading or trailing U+FEFF included, both raw and
        // through format.
        EXPECT_EQ(stored, rs->Fields(0).Value().toString());
        EXPECT_EQ(stored, rs->Fields(1).Value().toString());
        // The expectations are taken from compareNoCase itself, so the test checks agreement
        // between SQL, find and compareNoCase rather than any fixed answer for a leading mark.
        const int expected = compareNoCase(stored, other);
        EXPECT_EQ(expected == 0, rs->Fields(2).Value().toInt() != 0);
        EXPECT_EQ(expected < 0, rs->Fields(3).Value().toInt() != 0);
        // The find must match exactly when compareNoCase calls the texts equal.
        rs->FindFirst(QStringLiteral("PRSN_NM = ") + quoted(other));
        EXPECT_EQ(expected != 0, rs->NoMatch());
    }
}

// The file stays one that SQLite alone reads and writes; one that already holds two such names
// opens and works, and refuses only a write of the names.
TEST_F(LetterCaseTest, APlainSqliteClientReadsAndWritesTheFileAndItsDuplicatesStillOpen)
{
    // Closed so the plain SQLite connection below opens the file with no engine connection holding
    // it.
    addPerson(QStringLiteral("Zoë"));
    db->Close();

    sqlite3* plain = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(QFile::encodeName(path).constData(), &plain));
    EXPECT_EQ(QStringList{"ok"}, sqliteRows(plain, "PRAGMA integrity_check"));
    // No stored schema SQL mentions dao_nocase.
    EXPECT_EQ(QStringList{"0"}, sqliteRows(plain, "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%dao_nocase%'"));
    char* message = nullptr;
    // Plain SQLite lets ZOË in beside Zoë. Its `=` compares exactly, so the update changes only
    // the row spelled 'Zoë', as the ages read back below show.
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(plain,
                                      "INSERT INTO PERSON (PRSN_NM, AGE) VALUES ('ZOË', 7);"
                                      "UPDATE PERSON SET AGE = 8 WHERE PRSN_NM = 'Zoë';"
                                      "INSERT INTO PERSON_PLOT (PRSN_KY, PLT_KY, PLT_ACT) VALUES (1, 0, -1);",
                                      nullptr, nullptr, &message))
        << message;
    // sqlite3_free on a null pointer does nothing, so this is fine when no error message was set.
    sqlite3_free(message);
    EXPECT_EQ(QStringList({"Zoë|8", "ZOË|7"}), sqliteRows(plain, "SELECT PRSN_NM, AGE FROM PERSON ORDER BY PRSN_KY"));
    sqlite3_close(plain);

    // Reopened through the engine with two names in the file that the engine counts as one.
    db = Database::open(path);
    auto rs = db->OpenRecordset(QStringLiteral("select * from PERSON order by PRSN_KY"), dbOpenDynaset);
    // MoveLast runs first, so RecordCount is read after the whole set has been visited. The
    // current record is then ZOË, the second key.
    EXPECT_EQ(2, (rs->MoveLast(), rs->RecordCount()));
    rs->Edit();
    rs->Fields(QStringLiteral("AGE")).setValue(9);
    // A row whose name already has a duplicate can still be edited when its name is not written.
    EXPECT_EQ(0, errorOf([&] { rs->Update(); }));
    // Its own name in other letters is still its own name; another's, in any normal form, is refused.
    rs->Edit();
    // Renaming ZOË to zoË keeps the same name under case folding, so the write is allowed.
    rs->Fields(QStringLiteral("PRSN_NM")).setValue(QStringLiteral("zoË"));
    EXPECT_EQ(0, errorOf([&] { rs->Update(); }));
    EXPECT_EQ(errDuplicateKey, errorOf([&] { addPerson(QStringLiteral("zoë")); }));
    // addPerson returns the new row's key, here 3.
    EXPECT_EQ(3, addPerson(QStringLiteral("\u00C5sa")));
    rs->Edit();
    // A followed by U+030A is Å in decomposed form. Written in capitals, it equals the name Åsa
    // held by row 3, so the update is refused.
    rs->Fields(QStringLiteral("PRSN_NM")).setValue(QStringLiteral("A\u030ASA"));
    EXPECT_EQ(errDuplicateKey, errorOf([&] { rs->Update(); }));
}

// Names are sorted and matched by this order: a strict weak order for any text, lone surrogates included.
TEST(CompareNoCase, IsAStrictWeakOrderForEveryText)
{
    // Fourteen texts, including lone high and low surrogates, a surrogate pair, U+FEFF, U+FFFD,
    // the Kelvin sign U+212A beside k and K, precomposed and combining forms of É, ß against SS,
    // and the empty text.
    const std::u16string texts[] = {u"Kb\xDC00",       u"kb\xFEFF",
                                    u"\u212Ab\xFEFF",  u"kb\xFFFD",
                                    u"Ee\x0307\xDC00", u"Ee\x0307\xDBFF\x11A8\xDC00K",
                                    u"\xD800",         u"Ab\xD83D\xDE00",
                                    u"Ab\xD83D\x00E9", u"E\x0301",
                                    u"\x00C9",         u"Stra\xDF",
                                    u"STRASS\xDC00",   u""};
    // Reduces the result to -1, 0 or 1, so the sign checks below do not depend on its magnitude.
    const auto cmp = [](const std::u16string& a, const std::u16string& b) {
        const int c = compareNoCase(QStringView(a), QStringView(b));
        return (c > 0) - (c < 0);
    };
    // Every ordered pair is checked for antisymmetry and every one of the 2744 triples for
    // transitivity.
    for (const auto& a : texts)
        for (const auto& b : texts) {
            EXPECT_EQ(cmp(a, b), -cmp(b, a)) << &a - texts << " " << &b - texts; // and so a == a
            for (const auto& c : texts)
                if (cmp(a, b) <= 0 && cmp(b, c) <= 0) { // then a <= c, strictly if either step is
                    // If both steps are equal the minimum is 0, so a equals c. If either step is
                    // -1 the minimum is -1, so a must be strictly less than c.
                    EXPECT_EQ(std::min(cmp(a, b), cmp(b, c)), cmp(a, c)) << &a - texts << " " << &b - texts << " " << &c - texts;
                }
        }
}

TEST_F(EngineTest, ATriggerTheEngineDidNotMakeRefusesWithItsOwnWords)
{
    const int p = addPerson(QStringLiteral("Ann"));
    // Created on the raw handle, so the engine does not know this trigger.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db->handle(),
                                      "CREATE TRIGGER early BEFORE INSERT ON MEASURE WHEN NEW.MSRD_DT < '2000' "
                                      "BEGIN SELECT RAISE(ABORT, 'Readings before 2000 belong in the archive.'); END",
                                      nullptr, nullptr, nullptr));
    // The #1/5/1999# literal gives a date before 2000, so the trigger's WHEN condition holds.
    const QString early = QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT) values (%1, #1/5/1999#)").arg(p);
    try {
        db->Execute(early, dbFailOnError);
        ADD_FAILURE() << "the trigger let the row in";
    } catch (const Error& e) {
        // The trigger's RAISE reaches the caller as errRangeRule, with the trigger's own message
        // as the description.
        EXPECT_EQ(errRangeRule, e.Number());
        EXPECT_EQ(QStringLiteral("Readings before 2000 belong in the archive."), e.Description());
    }
    EXPECT_EQ(0, db->Execute(early)); // left out, as any row that breaks a rule
}

} // namespace
