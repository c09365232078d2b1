/*
 * Copies what the Browse grid shows when constructed: header rows with their looks and merges,
 * column layout, font, its query and its colour options. Write then reruns that query and lets
 * clsExport::GridToHTML read this object as a grid. Header cells come from the copy, and body
 * cells are built from the recordset one row at a time, with the last row cached. Body rows can
 * therefore be read only between Write's opening and closing of the recordset.
 */
#include "reports/MeasurementTable.h"

#include "data/Globals.h"
#include "platform/controls/VSFlexGrid.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/ui/Colors.h"
#include "reports/frmGrid.h"

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>

MeasurementTable::MeasurementTable(const frmGrid& grid, const QString& periodName)
{
    const VSFlexGrid& shown = *grid.vsFGShow;
    // Capping at Rows keeps the header loop inside the grid when it has fewer rows than fixed
    // rows.
    fixedRows_ = std::min(shown.FixedRows(), shown.Rows());
    fixedCols_ = shown.FixedCols();
    fontName_ = shown.FontName();
    columns_.resize(std::size_t(shown.Cols()));
    for (int c = 0; c < shown.Cols(); ++c)
        columns_[std::size_t(c)] = {shown.ColWidth(c), shown.ColHidden(c), shown.ColAlignment(c), shown.ColDataType(c)};
    for (int r = 0; r < fixedRows_; ++r) {
        HeaderRow row{shown.RowHidden(r), shown.RowHeight(r), {}};
        for (int c = 0; c < shown.Cols(); ++c) {
            HeaderCell cell{shown.Look(r, c)};
            shown.GetMergedRange(r, c, cell.row1, cell.col1, cell.row2, cell.col2);
            row.cells.push_back(cell);
        }
        headers_.push_back(std::move(row));
    }

    // currentRow is -1 when nothing is selected; clamping maps that to 0 and keeps the category
    // within the four levels.
    const int category = std::clamp(grid.lstPlotType->currentRow(), 0, 3);
    // The grid's query with its rule for the rows it shows.
    sql_ = frmGrid::RecordSource(category, frmGrid::PeriodFilter(category, periodName) + grid.ShownRowsFilter(category));
    // The colour options are read at construction, so later changes to the check boxes do not
    // affect this table.
    bpColor_ = grid.chkBPColor->isChecked();
    sugarColor_ = grid.chkSugarColor->isChecked();
}

void MeasurementTable::Write(const QString& title, const clsExport::Sink& put)
{
    rs_ = gDB->OpenRecordset(sql_, dao::dbOpenSnapshot);
    // Resetting the cached row index makes the first body row be rebuilt from the new recordset.
    lookRow_ = -1;
    records_ = rs_->RecordCount();
    clsExport().GridToHTML(*this, title, put);
    rs_->Close();
    rs_.reset();
    records_ = 0;
}

int MeasurementTable::RowHeight(int row) const
{
    // The body rows are of the grid's own height; only a height of 0 would matter.
    return row < fixedRows_ ? headers_.at(std::size_t(row)).height : 1;
}

void MeasurementTable::GetMergedRange(int row, int col, int& row1, int& col1, int& row2, int& col2) const
{
    if (row < fixedRows_) {
        const HeaderCell& cell = headers_.at(std::size_t(row)).cells.at(std::size_t(col));
        row1 = cell.row1;
        col1 = cell.col1;
        row2 = cell.row2;
        col2 = cell.col2;
        return;
    }
    row1 = row2 = row;
    col1 = col2 = col;
}

const std::vector<FlexCellLook>& MeasurementTable::bodyRow(int row) const
{
    // GridToHTML asks for one cell at a time, so the row built last is reused until a different
    // row is asked for.
    if (row == lookRow_)
        return looks_;
    lookRow_ = row;
    const int record = row - fixedRows_;
    const int fields = rs_->columnCount();
    looks_.assign(columns_.size(), FlexCellLook{});
    // Field f fills column f + fixedCols_; e.g. with one fixed column, field 0 lands in column 1.
    // Fixed columns stay blank, and copying stops when either the columns or the fields run out.
    for (int c = fixedCols_; c < Cols() && c - fixedCols_ < fields; ++c)
        looks_[std::size_t(c)].text = VSFlexGrid::BoundText(rs_->valueAt(record, c - fixedCols_));
    // The grid's fill event: blood pressure by its bands, sugar and goal name by the goal.
    const auto colour = [this](int col, vb::OLE_COLOR code) {
        if (std::size_t(col) < looks_.size())
            looks_[std::size_t(col)].back = vb::ColorCode(code);
    };
    const auto text = [this](int col) { return std::size_t(col) < looks_.size() ? looks_[std::size_t(col)].text : QString(); };
    if (bpColor_) {
        for (const int col : {int(frmGrid::colHighBP), int(frmGrid::colLowBP)}) {
            if (!text(col).isEmpty())
                colour(col, frmGrid::BPBandColor(col, vb::Val(text(col))));
        }
    }
    // Sugar colouring needs a goal name. The sugar value and the goal pick one colour, which both
    // cells share.
    if (sugarColor_ && !text(frmGrid::colGoal).isEmpty()) {
        const float sugar = static_cast<float>(vb::Val(text(frmGrid::colSugar)));
        const vb::OLE_COLOR code = vb::ColorCode(sugarGoals_.ColorOf(sugar, text(frmGrid::colGoal)));
        colour(frmGrid::colSugar, code);
        colour(frmGrid::colGoal, code);
    }
    return looks_;
}

FlexCellLook MeasurementTable::Look(int row, int col) const
{
    if (row < fixedRows_)
        return headers_.at(std::size_t(row)).cells.at(std::size_t(col)).look;
    return bodyRow(row).at(std::size_t(col));
}

QVariant MeasurementTable::Cell(int setting, int row, int col) const
{
    const FlexCellLook look = Look(row, col);
    switch (setting) {
    case flexcpText:
    case flexcpTextDisplay: return look.text;
    case flexcpValue: return vb::Val(look.text);
    case flexcpBackColor: return QVariant::fromValue<vb::OLE_COLOR>(look.back);
    // The fore colour is always 0, whatever the look holds.
    case flexcpForeColor: return QVariant::fromValue<vb::OLE_COLOR>(0);
    case flexcpFontName: return fontName_;
    case flexcpFontBold: return look.bold;
    case flexcpFontItalic: return look.italic;
    case flexcpFontUnderline: return look.underline;
    // Any other setting gives an empty QVariant.
    default: return {};
    }
}
