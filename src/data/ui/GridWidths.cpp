/*
 * Adapts the flex grid to the ColumnWidthGrid interface, so the stored-width helpers can load and
 * save its columns. It also widens date columns to fit their longest text. The adapter is built on
 * the stack for each call and only refers to the grid.
 */
#include "data/ui/GridWidths.h"

#include "data/ui/Captions.h"
#include "platform/controls/VSFlexGrid.h"
#include "platform/runtime/ui/Twips.h"

#include <QDateTime>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace modHealth {

QString FlexGridWidths::gridName() const { return grid_.objectName(); }
int FlexGridWidths::columnCount() const { return grid_.Cols(); }
int FlexGridWidths::columnWidth(int column) const { return grid_.ColWidth(column); }
void FlexGridWidths::setColumnWidth(int column, int twips) { grid_.setColWidth(column, twips); }

void LoadGridColumnWidths(VSFlexGrid& grid)
{
    FlexGridWidths widths(grid);
    // The cast names the interface overload that does the work.
    LoadGridColumnWidths(static_cast<ColumnWidthGrid&>(widths));
}

void SaveGridColumnWidths(VSFlexGrid& grid)
{
    FlexGridWidths widths(grid);
    SaveGridColumnWidths(static_cast<const ColumnWidthGrid&>(widths));
}

int WidestDateTextPixels(const QFontMetrics& metrics, const DateText& text)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        // The 28th exists in every month, so no month gives an invalid date.
        for (const QTime time : {QTime(10, 58, 58), QTime(22, 58, 58)})
            widest = std::max(widest, metrics.horizontalAdvance(text(QDateTime(QDate(2000, month, 28), time, Qt::UTC))));
    }
    return widest;
}

void FitDateColumn(VSFlexGrid& grid, int col, const DateText& text)
{
    // Out-of-range, hidden and zero-width columns are left as they are.
    if (col < 0 || col >= grid.Cols() || grid.ColHidden(col) || grid.ColWidth(col) <= 0)
        return;
    // With the margins of the column's header section, the wider of a cell's and a header's.
    const int pixels = WidestDateTextPixels(QFontMetrics(grid.font()), text) + captions::headingPadding(grid);
    // The width is rounded up, so the column never ends a fraction of a twip short of the text.
    const int twips = int(std::ceil(vb::PixelsToTwipsX(pixels, &grid)));
    if (grid.ColWidth(col) < twips)
        grid.setColWidth(col, twips);
}

} // namespace modHealth
