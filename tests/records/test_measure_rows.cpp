// The Measurement form reads its rows as they are shown: whatever writes while it has read only
// the first of them, it shows the rows, count and order a full read of its query gives.
#include "test_measure_support.h"

#include "data/ui/GridWidths.h"
#include "platform/controls/VSFlexGrid.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

using testing_measure::at;
using testing_measure::MeasureFixture;

constexpr int kReadings = 600; // more than the rows a view reads first

class MeasureRowsTest : public MeasureFixture {
protected:
    void SetUp() override
    {
        MeasureFixture::SetUp();
        many = addPerson(QStringLiteral("Many Readings"));
        dao::Transaction t(*gDB);
        for (int i = 0; i < kReadings; ++i)
            gDB->Execute(
                QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, HBP, LBP, CMMNT) values (%1, #%2#, %3, 80, 'r%4')")
                    .arg(many)
                    .arg(first.addSecs(i * 6 * 3600).toString(QStringLiteral("M/d/yyyy h:mm")))
                    .arg(100 + i % 50)
                    .arg(i));
        t.commit();
        gPersonKey = many;
    }

    // Every cell of the form's rows, and the same of a full read of its query.
    static QList<QVariantList> cells(dao::Recordset& rs)
    {
        QList<QVariantList> all;
        for (int r = 0; r < rs.RecordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < rs.columnCount(); ++c)
                row << rs.valueAt(r, c);
            all << row;
        }
        return all;
    }

    int many = 0;
    const QDateTime first = at(2020, 1, 1, 6, 0);
};

TEST_F(MeasureRowsTest, ShowsWhatAFullReadGivesAfterEachWrite)
{
    // The newest-first rows: 255 is the last read before a write, 400 is not read yet.
    auto rowTime = [&](int row) { return first.addSecs((kReadings - 1 - row) * 6 * 3600); };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a save of the newest reading", [&] { addMeasurement(at(2024, 1, 1, 9, 0), {.high = "120", .low = "80"}); }},
        {"a save older than the rows read", [&] { addMeasurement(rowTime(400).addSecs(60), {.high = "121", .low = "81"}); }},
        {"another window writes past the rows read",
         [&] {
             gDB->Execute(QStringLiteral("insert into MEASURE (PRSN_KY, MSRD_DT, HBP) values (%1, #%2#, 99)")
                              .arg(many)
                              .arg(rowTime(500).addSecs(60).toString(QStringLiteral("M/d/yyyy h:mm"))));
         }},
        {"another window deletes a row not read",
         [&] {
             gDB->Execute(QStringLiteral("delete from MEASURE where PRSN_KY = %1 and MSRD_DT = #%2#")
                              .arg(many)
                              .arg(rowTime(450).toString(QStringLiteral("M/d/yyyy h:mm"))));
         }},
        {"the row the reading stopped at is deleted",
         [&] {
             rows()->setAbsolutePosition(255);
             form->cmdDelete_Click();
         }},
        {"the widths are saved", [&] { modHealth::SaveGridColumnWidths(*form->vsFGInfo); }},
        {"a person switch and back",
         [&] {
             form->cboPerson->setCurrentIndex(form->cboPerson->findData(samplePerson));
             form->cboPerson->setCurrentIndex(form->cboPerson->findData(many));
         }},
    };
    for (const auto& [what, write] : cases) {
        openForm();
        write();
        QCoreApplication::processEvents(); // the count after another window's write reaches the views
        auto full = gDB->OpenRecordset(form->datInfo->RecordSource(), dao::dbOpenSnapshot, 0);
        EXPECT_EQ(full->RecordCount(), rows()->RecordCount()) << what;
        EXPECT_EQ(cells(*full), cells(*rows())) << what;
        EXPECT_EQ(full->RecordCount(), form->vsFGInfo->Rows() - form->vsFGInfo->FixedRows()) << what;
        EXPECT_TRUE(form->datInfo->Caption().endsWith(QStringLiteral(" of %1").arg(full->RecordCount()))) << what;
        form->Unload();
    }
}

} // namespace
