// The Measurement form reads its rows as they are shown: whatever writes while it has read only
// the first of them, it shows the rows, count and order a full read of its query gives.
#include "test_measure_support.h"

#include "data/ui/GridWidths.h"
#include "platform/controls/VSFlexGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QToolButton>
#include <sqlite3.h>

namespace {

using testing_measure::at;
using testing_measure::dateTimeLiteral;
using testing_measure::MeasureFixture;

// The readings lie six hours apart from `first`, so reading i is at first + i·6 h and the 1000 of
// them span 250 days with no two at the same minute.
constexpr int kReadings = 1000; // more than the rows a view reads first, from either end

// Adds a person with kReadings readings and makes that person current, so every test's `openForm`
// shows far more rows than a view reads at first.
class MeasureRowsTest : public MeasureFixture {
protected:
    void SetUp() override
    {
        MeasureFixture::SetUp();
        many = addPerson(QStringLiteral("Many Readings"));
        // One transaction around the whole loop, so the 1000 inserts are written together at
        // `commit` below.
        dao::Transaction t(*gDB);
        // Each row is told apart by its comment "r<i>"; HBP cycles 100 to 149 and LBP is always
        // 80.
        for (int i = 0; i < kReadings; ++i)
            gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, HBP, LBP, CMMNT) values (%1, %2, %3, 80, 'r%4')")
                             .arg(many)
                             .arg(dateTimeLiteral(first.addSecs(i * 6 * 3600)))
                             .arg(100 + i % 50)
                             .arg(i));
        t.commit();
        // Other code reads `gPersonKey` as the current person, so the form opens on these readings
        // rather than the sample person's.
        gPersonKey = many;
    }

    // Every cell of the form's rows, and the same of a full read of its query.
    static QList<QVariantList> cells(dao::Recordset& rs)
    {
        // Reads every cell by row and column index over the whole recordset; comparing two such
        // lists checks count, order and each value at once.
        QList<QVariantList> all;
        for (int r = 0; r < rs.RecordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < rs.columnCount(); ++c)
                row << rs.valueAt(r, c);
            all << row;
        }
        return all;
    }

    // The time of a row in the newest-first order as opened.
    QDateTime rowTime(int row) const { return first.addSecs((kReadings - 1 - row) * 6 * 3600); }
    // Another window's write of a reading just after that row.
    void insertAfter(int row)
    {
        // Writes through the database directly, not through the form, one minute after the given
        // row's time. Newest first, `insertAfter(500)` lands between rows 499 and 500. Only HBP is
        // set; the other values stay Null.
        gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, HBP) values (%1, %2, 99)")
                         .arg(many)
                         .arg(dateTimeLiteral(rowTime(row).addSecs(60))));
    }
    void switchPersonAndBack()
    {
        // Two index changes: the form loads the sample person's rows, then this person's again,
        // from a fresh read.
        form->cboPerson->setCurrentIndex(form->cboPerson->findData(samplePerson));
        form->cboPerson->setCurrentIndex(form->cboPerson->findData(many));
    }

    int many = 0;
    const QDateTime first = at(2020, 1, 1, 6, 0);
};

// Each write happens after the form has read only its first rows. The full snapshot of the form's
// own RecordSource is the reference for count, cells, grid lines and caption.
TEST_F(MeasureRowsTest, ShowsWhatAFullReadGivesAfterEachWrite)
{
    // Row 255 is the last read before a write, 400 is not read yet.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a save of the newest reading", [&] { addMeasurement(at(2024, 1, 1, 9, 0), {.high = "120", .low = "80"}); }},
        {"a save older than the rows read", [&] { addMeasurement(rowTime(400).addSecs(60), {.high = "121", .low = "81"}); }},
        {"another window writes past the rows read", [&] { insertAfter(500); }},
        {"another window deletes a row not read",
         [&] {
             gDB->Execute(QStringLiteral("delete from MEASURE where PRSN_KY = %1 and MSRD_DT = %2")
                              .arg(many)
                              .arg(dateTimeLiteral(rowTime(450))));
         }},
        {"the row the reading stopped at is deleted",
         [&] {
             // Standing on row 255, the last row read before any write, the delete removes the row
             // the reading stopped at.
             rows()->setAbsolutePosition(255);
             form->cmdDelete_Click();
         }},
        {"the widths are saved", [&] { modHealth::SaveGridColumnWidths(*form->vsFGInfo); }},
        {"a person switch and back", [&] { switchPersonAndBack(); }},
    };
    for (const auto& [what, write] : cases) {
        // A fresh form for each case, while the database keeps every earlier case's writes; the
        // reference is read after the write, so it reflects both.
        openForm();
        write();
        QCoreApplication::processEvents(); // the count after another window's write reaches the views
        auto full = gDB->OpenRecordset(form->datInfo->RecordSource(), dao::dbOpenSnapshot, 0);
        EXPECT_EQ(full->RecordCount(), rows()->RecordCount()) << what;
        EXPECT_EQ(cells(*full), cells(*rows())) << what;
        // The grid has one line per row below its fixed rows, so its line count minus the fixed
        // rows must match the full read.
        EXPECT_EQ(full->RecordCount(), form->vsFGInfo->Rows() - form->vsFGInfo->FixedRows()) << what;
        EXPECT_TRUE(form->datInfo->Caption().endsWith(QStringLiteral(" of %1").arg(full->RecordCount()))) << what;
        form->Unload();
    }
}

TEST_F(MeasureRowsTest, LastShowsWhatAFullReadGives)
{
    // Deletes every reading older than the original row `rows - 1`. On the 1000 readings as
    // inserted, `keepNewest(513)` keeps rows 0 to 512, that is 513 rows.
    auto keepNewest = [&](int rows) {
        gDB->Execute(QStringLiteral("delete from MEASURE where PRSN_KY = %1 and MSRD_DT < %2")
                         .arg(many)
                         .arg(dateTimeLiteral(rowTime(rows - 1))));
    };
    // Rows SQLite hands out while Last is pressed: a screenful and some, not the rows before it.
    int stepped = 0, lastStepped = 0;
    // SQLITE_TRACE_ROW calls back once per result row any statement steps on this connection; the
    // callback counts into `stepped` through its context pointer.
    sqlite3_trace_v2(
        gDB->handle(), SQLITE_TRACE_ROW,
        [](unsigned, void* n, void*, void*) {
            ++*static_cast<int*>(n);
            return 0;
        },
        &stepped);
    // Removes the callback however the test leaves, even through a failed ASSERT, since the
    // callback writes to the local `stepped`.
    const auto untrace = qScopeGuard([] { sqlite3_trace_v2(gDB->handle(), 0, nullptr, nullptr); });
    // Counts only the rows stepped during the click on Last, and keeps the largest such count over
    // the case's clicks.
    auto last = [&] {
        const int before = stepped;
        form->datInfo->lastButton()->click();
        lastStepped = std::max(lastStepped, stepped - before);
    };
    auto previous = [&] { form->datInfo->previousButton()->click(); };
    const struct {
        const char* what;
        std::function<void()> beforeOpen, act;
    } cases[] = {
        {"Last, then Previous three times", {}, [&] { last(), previous(), previous(), previous(); }},
        {"Last, then First", {}, [&] { last(), form->datInfo->firstButton()->click(); }},
        {"Last, then Next", {}, [&] { last(), form->datInfo->nextButton()->click(); }},
        {"Last, then a save", {}, [&] { last(), addMeasurement(at(2024, 1, 1, 9, 0), {.high = "120", .low = "80"}); }},
        {"Last, then a save among the last rows",
         {},
         [&] { last(), addMeasurement(rowTime(990).addSecs(60), {.high = "121", .low = "81"}); }},
        {"Last, then another window writes between, then Previous",
         {},
         [&] {
             last();
             insertAfter(500);
             QCoreApplication::processEvents();
             previous();
         }},
        {"a save, then Last",
         {},
         [&] { addMeasurement(at(2024, 2, 1, 9, 0), {.high = "122", .low = "82"}), last(), previous(); }},
        {"Last, then a delete of the last row", {}, [&] { last(), form->cmdDelete_Click(); }},
        {"Last in an order of equal keys", {}, [&] { form->RequeryMeasurements(1, true), last(), previous(); }},
        {"a person switch, then Last", {}, [&] { switchPersonAndBack(), last(), previous(); }},
        {"513 rows: one row between", [&] { keepNewest(513); }, [&] { last(), previous(); }},
        {"512 rows: Last reads on", [&] { keepNewest(512); }, [&] { last(), previous(); }},
    };
    for (const auto& [what, beforeOpen, act] : cases) {
        // An empty `std::function` converts to false, so only the two cases that trim the readings
        // run anything before the form opens.
        if (beforeOpen)
            beforeOpen();
        openForm();
        // Reset before each case, so the limit of 300 applies to that case's Last alone.
        lastStepped = 0;
        act();
        QCoreApplication::processEvents();
        EXPECT_LT(lastStepped, 300) << what;
        auto full = gDB->OpenRecordset(form->datInfo->RecordSource(), dao::dbOpenSnapshot, 0);
        const int position = rows()->AbsolutePosition();
        ASSERT_GE(position, 0) << what;
        EXPECT_EQ(full->RecordCount(), rows()->RecordCount()) << what;
        // The caption counts from 1, so position 0 shows "1 of N".
        EXPECT_EQ(form->datInfo->Caption(), QStringLiteral("Measurement: %1 of %2").arg(position + 1).arg(full->RecordCount()))
            << what;
        // The current row, and the grid's texts around it before and after every row is read.
        full->setAbsolutePosition(position);
        for (int c = 0; c < full->columnCount(); ++c)
            EXPECT_EQ(full->Fields(c).Value(), rows()->Fields(c).Value()) << what << " column " << c;
        // Collects the grid texts for up to three rows on either side of the current one, clipped
        // to the rows there are, with grid lines offset by the fixed rows. At position 2 it reads
        // rows 0 to 5.
        auto texts = [&] {
            QStringList all;
            for (int r = std::max(0, position - 3); r < std::min(full->RecordCount(), position + 4); ++r)
                for (int c = 0; c < form->vsFGInfo->Cols(); ++c)
                    all << form->vsFGInfo->TextMatrix(r + form->vsFGInfo->FixedRows(), c);
            return all;
        };
        // Taken before `cells` below makes the form's recordset read every row; comparing against
        // a second read afterwards shows that reading on changed nothing already shown.
        const QStringList shown = texts();
        EXPECT_EQ(cells(*full), cells(*rows())) << what;
        EXPECT_EQ(shown, texts()) << what;
        EXPECT_EQ(full->RecordCount(), form->vsFGInfo->Rows() - form->vsFGInfo->FixedRows()) << what;
        form->Unload();
    }
}

} // namespace
