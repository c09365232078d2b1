#pragma once
// The report's measurement table, written from its query into the page as the Browse grid would
// show it, without filling the grid: the grid lays out its columns (widths, hidden columns,
// alignments, headings) over a short period of its own; the rows of the report's period come
// from the grid's query, shown, worded and coloured by the grid's rules, and go through the
// grid's HTML conversion row by row.
#include "data/modFunctions.h"
#include "platform/controls/FlexGridSource.h"
#include "platform/dao/dao.h"
#include "reports/clsExport.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class frmGrid;

class MeasurementTable final : public FlexGridSource {
public:
    // Takes the columns and the choices of the grid's last show (the grid is not read again)
    // and the query of its rows over the named period.
    MeasurementTable(const frmGrid& grid, const QString& periodName);

    // Runs the query and passes the table under its title to put.
    void Write(const QString& title, const clsExport::Sink& put);

    int Rows() const override { return fixedRows_ + records_; }
    int Cols() const override { return int(columns_.size()); }
    int FixedRows() const override { return fixedRows_; }
    int FixedCols() const override { return fixedCols_; }
    int ColWidth(int col) const override { return columns_.at(std::size_t(col)).twips; }
    bool ColHidden(int col) const override { return columns_.at(std::size_t(col)).hidden; }
    bool RowHidden(int row) const override { return row < fixedRows_ && headers_.at(std::size_t(row)).hidden; }
    int RowHeight(int row) const override;
    int ColAlignment(int col) const override { return columns_.at(std::size_t(col)).alignment; }
    int ColDataType(int col) const override { return columns_.at(std::size_t(col)).dataType; }
    void GetMergedRange(int row, int col, int& row1, int& col1, int& row2, int& col2) const override;
    QVariant Cell(int setting, int row, int col) const override;
    FlexCellLook Look(int row, int col) const override;
    QString FontName() const override { return fontName_; }
    int OutlineBar() const override { return 0; }
    int OutlineCol() const override { return 0; }
    bool IsSubtotal(int) const override { return false; }
    int RowOutlineLevel(int) const override { return 0; }

private:
    struct Column {
        int twips = 0;
        bool hidden = false;
        int alignment = flexAlignGeneral;
        int dataType = flexDTEmpty;
    };
    struct HeaderCell {
        FlexCellLook look;
        int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    };
    struct HeaderRow {
        bool hidden = false;
        int height = 0;
        std::vector<HeaderCell> cells;
    };
    // The looks of the body row, made when one of its cells is first asked for.
    const std::vector<FlexCellLook>& bodyRow(int row) const;

    std::vector<Column> columns_;
    std::vector<HeaderRow> headers_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    QString fontName_;

    QString sql_;
    bool bpColor_ = false;
    bool sugarColor_ = false;
    mutable modFunctions::SugarGoalColors sugarGoals_; // keeps the goals it has read

    dao::RecordsetPtr rs_;
    int records_ = 0; // the rows of the query, each shown
    mutable int lookRow_ = -1;
    mutable std::vector<FlexCellLook> looks_;
};
