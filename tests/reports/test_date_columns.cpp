// The date and time columns of the grids that show readings: whatever width was stored for them
// before, every date shows whole in the user's short-date pattern and the desktop's font; the
// other stored widths come back as they were stored.
#include "reports/GridFixture.h"

#include "data/clsDataService.h"
#include "data/ui/GridWidths.h"
#include "platform/controls/VSFlexGrid.h"
#include "records/frmMeasure.h"
#include "reports/frmGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QStyle>

#include <string>

namespace {

using testing_reports::at;
using testing_reports::Reading;

using DateColumnTest = testing_reports::GridFixture;

// The texts a grid's column shows that do not show whole: each with the margins a cell keeps on
// either side.
QStringList cutTexts(const VSFlexGrid& grid, int col)
{
    const int section = col - grid.FixedCols();
    const int room = grid.horizontalHeader()->sectionSize(section) -
                     2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const QFontMetrics metrics(grid.font());
    QStringList cut;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QString text = grid.model()->index(row, section).data().toString();
        if (metrics.horizontalAdvance(text) > room)
            cut << text;
    }
    return cut;
}

// Stores the widths of a grid's first columns as a closed grid would have left them.
void storeWidths(const char* gridName, const QList<int>& widths)
{
    QStringList columns;
    for (qsizetype i = 0; i < widths.size(); ++i)
        columns << QStringLiteral("COL%1 = %2").arg(i + 1).arg(widths[i]);
    gDB->Execute(QStringLiteral("update GridColumnPersistance set ") + columns.join(u',') + QStringLiteral(" where GRID_NM = '") +
                     QLatin1String(gridName) + u'\'',
                 dao::dbFailOnError);
}

TEST_F(DateColumnTest, EveryDateShowsWholeInTheUsersPatternAndFontWhateverWidthWasStored)
{
    gPersonKey = addPerson(QStringLiteral("Ada"));
    // The 28th of every month (two-digit days and months, every month's name) in the morning and
    // in the evening.
    for (int month = 1; month <= 12; ++month) {
        add(gPersonKey, Reading(at(2030, month, 28, 10, 58), 120, 80));
        add(gPersonKey, Reading(at(2031, month, 28, 22, 58), 120, 80));
    }
    const struct {
        const char* locale;
        QString pattern;
    } locales[] = {
        {"en_US", QStringLiteral("MM/dd/yyyy")}, // as glibc writes it
        {"en_US", QLocale(QStringLiteral("en_US")).dateFormat(QLocale::ShortFormat)},
        {"de_DE", QStringLiteral("dd.MM.yyyy")},
        {"fr_FR", QLocale(QStringLiteral("fr_FR")).dateFormat(QLocale::ShortFormat)},
        {"tr_TR", QLocale(QStringLiteral("tr_TR")).dateFormat(QLocale::ShortFormat)},
        {"nb_NO", QStringLiteral("dd. MMM yyyy")}, // with the month's name
    };
    // The desktop's font is set as a platform theme sets it, and the platform's put back after.
    const struct RestoredFont {
        QFont font = QApplication::font();
        ~RestoredFont() { QApplication::setFont(font); }
    } platformFont;
    for (const double points : {9.0, 11.0, 14.0}) {
        for (const auto& [locale, pattern] : locales) {
            SCOPED_TRACE(std::string(locale) + " " + pattern.toStdString() + " at " + std::to_string(points) + " pt");
            QFont font = platformFont.font;
            font.setPointSizeF(points);
            QApplication::setFont(font);
            gShortDateFormat = pattern;
            // Stored by a grid closed under a smaller font or a shorter pattern: the date columns
            // narrow, the others as their user left them.
            storeWidths("vsFGInfo", {300, 0, 0, 0, 1500, 777, 888});
            storeWidths("vsFGShow", {300, 0, 0, 900, 700, 777, 888});

            auto& measure = vb::defaultInstance<frmMeasure>();
            measure.Load();
            VSFlexGrid& info = *measure.vsFGInfo;
            EXPECT_EQ(QStringList(), cutTexts(info, 4));
            EXPECT_EQ(777, info.ColWidth(5));

            auto& browse = vb::defaultInstance<frmGrid>();
            browse.Load();
            browse.lstSelectPeriod->setCurrentRow(int(PeriodName::all().indexOf(PeriodName::AllPeriod)));
            browse.cmdShow_Click();
            VSFlexGrid& shown = *browse.vsFGShow;
            ASSERT_GT(shown.Rows(), 24);
            EXPECT_EQ(QStringList(), cutTexts(shown, frmGrid::colDate));
            EXPECT_EQ(QStringList(), cutTexts(shown, frmGrid::colTime));
            EXPECT_EQ(777, shown.ColWidth(5));

            // Stored again, the widths read back as the grid shows them.
            modHealth::SaveGridColumnWidths(info);
            EXPECT_EQ(info.ColWidth(4),
                      count(QStringLiteral("select COL5 from GridColumnPersistance where GRID_NM = 'vsFGInfo'")));
            EXPECT_EQ(888, count(QStringLiteral("select COL7 from GridColumnPersistance where GRID_NM = 'vsFGInfo'")));
            closeForms();
        }
    }
}

} // namespace
