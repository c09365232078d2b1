#pragma once
// The stored column widths for the flex grid: the grid is known by its control name.
#include "data/modHealth.h"

#include <QString>

#include <functional>

class QDateTime;
class QFontMetrics;
class VSFlexGrid;

namespace modHealth {

// The flex grid seen as the width helpers see a grid.
class FlexGridWidths : public ColumnWidthGrid {
public:
    explicit FlexGridWidths(VSFlexGrid& grid) : grid_(grid) {}
    QString gridName() const override;
    int columnCount() const override;
    int columnWidth(int column) const override;
    void setColumnWidth(int column, int twips) override;

private:
    VSFlexGrid& grid_;
};

void LoadGridColumnWidths(VSFlexGrid& grid);
void SaveGridColumnWidths(VSFlexGrid& grid);

// How a date column writes a date and time.
using DateText = std::function<QString(const QDateTime&)>;

// The widest text a date column's format gives in a font: tried on the 28th of every month (every
// month's name and every weekday, days and months of two digits) in the morning and in the
// evening (hours of two digits, both halves of the day).
int WidestDateTextPixels(const QFontMetrics& metrics, const DateText& text);

// Widens a date column narrower than its widest text in the grid's font with its margins; a
// wider width, designed or the user's, stays. Called after the stored widths are put back, so a
// width stored under another locale or a smaller font does not cut the dates.
void FitDateColumn(VSFlexGrid& grid, int col, const DateText& text);

} // namespace modHealth
