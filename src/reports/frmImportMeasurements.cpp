/*
 * Imports measurements from a comma-separated file into the database for the chosen person,
 * through a grid the user can check first. The user names a file or generates a template, then
 * cmdLoadTemplateToGrid_Click scans it for its line count and loadLines puts each line into its
 * own grid row through ParseLineToGrid. Cells the grid reports as changed pass through
 * vsFGImport_ValidateCell, which colours them and collects row errors, and
 * MarkRowsWithoutMeasurements then rejects dated rows with no values. cmdLoadDataFromGrid_Click
 * gathers every row not coloured as rejected and writes them with
 * MeasurementImport::WriteReadings, colouring each as inserted or updated. The status column's
 * back colour is the shared record of each row's outcome, read by the filters, the write and the
 * error panel; Work and CloseWaits guard the long handlers against input and early closing.
 */
#include "reports/frmImportMeasurements.h"

#include "data/Globals.h"
#include "data/MeasurementImport.h"
#include "data/ui/Captions.h"
#include "data/ui/ErrorReport.h"
#include "data/ui/GridWidths.h"
#include "data/ui/modHealthUi.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/VSFlexGrid.h"
#include "platform/runtime/App.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/TextLength.h"
#include "platform/runtime/ui/Interaction.h"
#include "platform/runtime/ui/MsgBox.h"
#include "platform/runtime/ui/NamedControls.h"
#include "platform/runtime/ui/Twips.h"
#include "platform/runtime/ui/UserInputDrop.h"
#include "platform/runtime/ui/WindowPlacement.h"
#include "platform/services/Dialogs.h"
#include "platform/services/Services.h"
#include "platform/services/Shell.h"
#include "reports/MeasurementImportFile.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

using namespace MeasurementImportFile;

namespace {

// Joins the lines of the message-box texts.
const QString kCrLf = QStringLiteral("\r\n");

// The layout constants are in twips and are turned into pixels for this window when used. The step
// panel is placed from kErrorTopExpanded with a height of 5160 - 100 - 60 = 5000 twips, which
// leaves 60 twips above the error panel at its restored top.
constexpr int kMargin = 200;            // twips
constexpr int kErrorTopRestored = 5160; // twips
constexpr int kErrorTopExpanded = 100;
constexpr int kErrorHeight = 1000;
constexpr int kArrowsSize = 420;

// A triangle pointing up (the panel grows) or down (it goes back), drawn for the panel button.
QPixmap arrowPicture(bool up)
{
    // A 16 by 16 picture on a transparent ground, so only the triangles show on the button.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Two triangles are stacked: the first spans rows 2 to 8 and the second rows 8 to 14, so they
    // touch at row 8.
    for (int y : {2, 8}) {
        // Pointing up, the apex is at the top centre (8, y) and the base runs along y + 6;
        // pointing down, the base is at y and the apex at (8, y + 6).
        if (up) {
            path.moveTo(8, y);
            path.lineTo(14, y + 6);
            path.lineTo(2, y + 6);
        } else {
            path.moveTo(2, y);
            path.lineTo(14, y);
            path.lineTo(8, y + 6);
        }
        path.closeSubpath();
    }
    p.fillPath(path, QColor(0x20, 0x40, 0x80));
    return picture;
}

// The back colour of a cell is how a row's validation and load result is kept, so the filters and
// the write read it back through this.
vb::OLE_COLOR backColor(const VSFlexGrid& grid, int row, int col)
{
    return grid.Cell(flexcpBackColor, row, col).value<vb::OLE_COLOR>();
}

using errorreport::guarded;

} // namespace

// A long load or write. While it lasts the window's messages run now and then, so that it is
// painted and its status counts the rows, but the user's clicks and keys aimed at the window are
// dropped and the window stays open; at its end the input that waited meanwhile is let through to
// be dropped, not run afterwards.
class frmImportMeasurements::Work {
public:
    // While inputDrop_ is set, timeToRespond can answer true, so messages are only let run during
    // a Work.
    explicit Work(frmImportMeasurements& window) : window_(window)
    {
        window_.inputDrop_ = std::make_unique<vb::UserInputDrop>(window_);
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    // Ends the dropping of input as the handler's work scope closes.
    ~Work() { window_.inputDrop_.reset(); }

private:
    frmImportMeasurements& window_;
};

// A load or write handler, from its start to its end. A close of the window asked meanwhile (by
// the window manager, delivered wherever the work lets messages run) waits for the handler to
// end, and the window then closes as asked: unloaded in the middle, the window would be gone
// from under the handler that still fills it.
class frmImportMeasurements::CloseWaits {
public:
    // running_ counts the handlers in progress, so a nested load or write keeps a close waiting
    // too.
    explicit CloseWaits(frmImportMeasurements& window) : window_(window) { ++window_.running_; }
    CloseWaits(const CloseWaits&) = delete;
    CloseWaits& operator=(const CloseWaits&) = delete;
    ~CloseWaits()
    {
        // Only the last handler to end acts, and only when a close was asked; the exchange clears
        // the flag so the close is queued once. Example: running_ going from 1 to 0 with
        // closeAsked_ true queues one close.
        if (--window_.running_ > 0 || !std::exchange(window_.closeAsked_, false))
            return;
        // From the event loop, once the handler has returned.
        QMetaObject::invokeMethod(
            &window_, [w = &window_] { w->close(); }, Qt::QueuedConnection);
    }

private:
    frmImportMeasurements& window_;
};

// The line limit stays 20 below the int maximum, so clearGrid's 1 + (lines + 9) / 10 * 10 for an
// allowed count cannot pass it.
frmImportMeasurements::frmImportMeasurements()
    : vb::Form(QStringLiteral("frmImportMeasurements")), maxLines_(std::numeric_limits<int>::max() - 20)
{
    setCaption(QStringLiteral("Import the Data from File"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The controls are placed by hand on a body that scrolls when the window is smaller than they
    // need (a small screen, a large font).
    const vb::ScrollingBody scrolling = vb::makeScrollingBody(this, StatusBar1);
    // The controls are children of the scroller's inner widget, which placeErrorPanel sizes and
    // fills.
    body_ = scrolling.scroller->widget();
    // The layout made for the body is dropped, since placeErrorPanel sets each geometry itself.
    delete scrolling.layout;
    // A resize of the body, not only of the window, re-places the panels through eventFilter.
    body_->installEventFilter(this);

    fraTop = new QWidget(body_);
    lblPerson = new QLabel(QStringLiteral("Select Person:"), fraTop);
    cboPerson = vb::makeComboBox(fraTop, "cboPerson");
    cboPerson->setMinimumContentsLength(24);
    // The four bold step labels number the order the user follows: template or file, load into the
    // grid, filter, write.
    for (int i = 0; i < 4; ++i) {
        lblStep[i] = new QLabel(QStringLiteral("Step %1:").arg(i + 1), fraTop);
        lblStep[i]->setObjectName(QStringLiteral("lblStep_%1").arg(i));
        QFont bold = lblStep[i]->font();
        bold.setBold(true);
        lblStep[i]->setFont(bold);
    }

    fraTemplate = vb::makeFrame(fraTop, "fraTemplate", QStringLiteral("Importing from Template File"));
    cmdGenerateTemplate = vb::makeButton(fraTemplate, "cmdGenerateTemplate", QStringLiteral("Generate the Template"));
    (new QHBoxLayout(fraTemplate))->addWidget(cmdGenerateTemplate);

    fraFile = vb::makeFrame(fraTop, "fraFile", QStringLiteral("Importing from File"));
    lblFile = new QLabel(QStringLiteral("File to load:"), fraFile);
    txtImportFileName = new QLineEdit(fraFile);
    txtImportFileName->setObjectName(QStringLiteral("txtImportFileName"));
    cmdImportFile = vb::makeButton(fraFile, "cmdImportFile", QStringLiteral("&Import from File"));
    auto* fileRow = new QHBoxLayout(fraFile);
    fileRow->addWidget(lblFile);
    fileRow->addWidget(txtImportFileName, 1);
    fileRow->addWidget(cmdImportFile);

    fraBrowse = vb::makeFrame(fraTop, "fraBrowse", QStringLiteral("Optional - For Verification"));
    cmdBrowseData = vb::makeButton(fraBrowse, "cmdBrowseData", QStringLiteral("Browse Data"));
    optBrowse[0] = new QRadioButton(QStringLiteral("in txt"), fraBrowse);
    optBrowse[1] = new QRadioButton(QStringLiteral("in csv (MS Excel)"), fraBrowse);
    optBrowse[0]->setObjectName(QStringLiteral("optBrowse_0"));
    optBrowse[1]->setObjectName(QStringLiteral("optBrowse_1"));
    // The csv choice is the default for browsing the file.
    optBrowse[1]->setChecked(true);
    auto* browseRow = new QHBoxLayout(fraBrowse);
    browseRow->addWidget(cmdBrowseData);
    browseRow->addWidget(optBrowse[0]);
    browseRow->addWidget(optBrowse[1]);
    browseRow->addStretch(1);

    cmdLoadTemplateToGrid = vb::makeButton(fraTop, "cmdLoadTemplateToGrid", QStringLiteral("Load the Data into Grid Below"));
    cmdLoadDataFromGrid = vb::makeButton(fraTop, "cmdLoadDataFromGrid", QStringLiteral("Load the Data from the Grid"));

    frmeValidate = vb::makeFrame(fraTop, "frmeValidate", QStringLiteral("Filter Grid Data By"));
    cboValidate = vb::makeComboBox(frmeValidate, "cboValidate");
    cmdValidate = vb::makeButton(frmeValidate, "cmdValidate", QStringLiteral("Filter"));
    auto* validateRow = new QHBoxLayout(frmeValidate);
    validateRow->addWidget(cboValidate, 1);
    validateRow->addWidget(cmdValidate);

    frmeLoad = vb::makeFrame(fraTop, "frmeLoad", QStringLiteral("Filter Grid Data By"));
    cboLoad = vb::makeComboBox(frmeLoad, "cboLoad");
    cmdLoad = vb::makeButton(frmeLoad, "cmdLoad", QStringLiteral("Filter"));
    auto* loadRow = new QHBoxLayout(frmeLoad);
    loadRow->addWidget(cboLoad, 1);
    loadRow->addWidget(cmdLoad);

    auto* top = new QGridLayout(fraTop);
    top->setContentsMargins(0, 0, 0, 0);
    auto* personRow = new QHBoxLayout;
    personRow->addWidget(lblPerson);
    personRow->addWidget(cboPerson);
    personRow->addStretch(1);
    top->addLayout(personRow, 0, 0, 1, 3);
    top->addWidget(lblStep[0], 1, 0, Qt::AlignTop | Qt::AlignLeft);
    top->addWidget(fraTemplate, 1, 1);
    top->addWidget(fraFile, 1, 2);
    top->addWidget(fraBrowse, 2, 2);
    top->addWidget(lblStep[1], 3, 0);
    top->addWidget(cmdLoadTemplateToGrid, 3, 1);
    top->addWidget(lblStep[2], 4, 0);
    auto* filters = new QHBoxLayout;
    filters->addWidget(frmeValidate);
    filters->addWidget(frmeLoad);
    filters->addStretch(1);
    top->addLayout(filters, 4, 1, 1, 2);
    top->addWidget(lblStep[3], 5, 0);
    top->addWidget(cmdLoadDataFromGrid, 5, 1);
    top->setColumnStretch(2, 1);
    top->setRowStretch(6, 1);

    txtError = new QPlainTextEdit(body_);
    txtError->setObjectName(QStringLiteral("txtError"));
    txtError->setReadOnly(true);
    // imgExpand and imgContract are never shown: they only hold the two pictures that
    // cmdArrows_Click swaps onto the button.
    imgExpand = new QLabel(this);
    imgExpand->setObjectName(QStringLiteral("imgExpand"));
    imgExpand->setPixmap(arrowPicture(true));
    imgExpand->hide();
    imgContract = new QLabel(this);
    imgContract->setObjectName(QStringLiteral("imgContract"));
    imgContract->setPixmap(arrowPicture(false));
    imgContract->hide();
    cmdArrows = vb::makeButton(body_, "cmdArrows", QString());
    // The button starts with the up arrow, since the panel starts restored.
    cmdArrows->setIcon(imgExpand->pixmap());
    cmdArrows->setToolTip(QStringLiteral("Enlarge or restore the error panel"));

    vsFGImport = new VSFlexGrid(body_);
    vsFGImport->setObjectName(QStringLiteral("vsFGImport"));

    // Every button handler but cmdArrows_Click runs inside errorreport::guarded.
    connect(cmdGenerateTemplate, &QPushButton::clicked, this, [this] { guarded([this] { cmdGenerateTemplate_Click(); }); });
    connect(cmdImportFile, &QPushButton::clicked, this, [this] { guarded([this] { cmdImportFile_Click(); }); });
    connect(cmdBrowseData, &QPushButton::clicked, this, [this] { guarded([this] { cmdBrowseData_Click(); }); });
    connect(cmdLoadTemplateToGrid, &QPushButton::clicked, this, [this] { guarded([this] { cmdLoadTemplateToGrid_Click(); }); });
    connect(cmdLoadDataFromGrid, &QPushButton::clicked, this, [this] { guarded([this] { cmdLoadDataFromGrid_Click(); }); });
    connect(cmdValidate, &QPushButton::clicked, this, [this] { guarded([this] { cmdValidate_Click(); }); });
    connect(cmdLoad, &QPushButton::clicked, this, [this] { guarded([this] { cmdLoad_Click(); }); });
    connect(cmdArrows, &QPushButton::clicked, this, [this] { cmdArrows_Click(); });
    // Each cell change the grid reports is checked, coloured and recorded against its row by
    // vsFGImport_ValidateCell.
    connect(vsFGImport, &VSFlexGrid::CellChanged, this, &frmImportMeasurements::vsFGImport_ValidateCell);
    // A click moves the current row before it selects it: the error shows once the row is selected.
    connect(vsFGImport, &VSFlexGrid::SelChange, this, &frmImportMeasurements::vsFGImport_ShowRowError);
    connect(vsFGImport->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmImportMeasurements::vsFGImport_ShowRowError);

    // The starting size, 16800 by 12600 twips, is converted for this window's screen.
    resize(vb::TwipsToPixelsX(16800, this), vb::TwipsToPixelsY(12600, this));
}

frmImportMeasurements::~frmImportMeasurements() = default;

// --- load, layout, close -----------------------------------------------------------------------

void frmImportMeasurements::Form_Load()
{
    // The window takes the main window's icon when a main window exists.
    if (vb::MDIForm* main = vb::MDIForm::Current())
        setWindowIcon(main->windowIcon());
    {
        // The remembered file name is read from the application table's first row; an empty table
        // leaves the box empty.
        auto rs = gDB->OpenRecordset(QStringLiteral("select * from application"), dao::dbOpenSnapshot);
        txtImportFileName->setText(rs->Eof() ? QString() : vb::CStr(rs->Fields(QStringLiteral("ImportFileName")).Value()));
        rs->Close();
    }
    {
        auto rs = gDB->OpenRecordset(QStringLiteral("select * from Person"), dao::dbOpenSnapshot);
        modHealth::FillPersonListAndSelect(cboPerson, *rs);
        rs->Close();
    }
    // Connected only after the list is filled, so filling it does not run cboPerson_Click.
    connect(cboPerson, &QComboBox::currentIndexChanged, this, [this] { cboPerson_Click(); });

    FormatGrid();

    // The item order matches the Filter arrays in cmdValidate_Click and cmdLoad_Click, index for
    // index.
    cboValidate->addItems({QStringLiteral("(none)"), QStringLiteral("Passed Validation"), QStringLiteral("Failed Validation"),
                           QStringLiteral("Failed Validation - Date Field")});
    cboLoad->addItems({QStringLiteral("(none)"), QStringLiteral("Loaded - New Rows"), QStringLiteral("Loaded - Updated Rows"),
                       QStringLiteral("Not Loaded")});
    cboValidate->setCurrentIndex(0);
    cboLoad->setCurrentIndex(0);
    // The filter frames stay hidden until a load (frmeValidate) or a write (frmeLoad) shows them.
    frmeValidate->hide();
    frmeLoad->hide();
    // Moves the window back onto a screen if its size or place would leave part of it off.
    vb::keepWithinScreen(*this);
}

void frmImportMeasurements::FormatGrid()
{
    // When the application table has no row, the custom labels and units stay empty and their
    // headings show no text.
    QString tempLbl, temp1Lbl, tempUnit, temp1Unit, temp2Unit;
    {
        auto rs = gDB->OpenRecordset(QStringLiteral("select * from Application"), dao::dbOpenSnapshot);
        if (!rs->Eof()) {
            auto text = [&rs](const char* name) { return vb::CStr(rs->Fields(QLatin1String(name)).Value()); };
            tempLbl = text("TempLBL");
            temp1Lbl = text("Temp1LBL");
            tempUnit = text("TempUnit");
            temp1Unit = text("Temp1Unit");
            temp2Unit = text("Temp2Unit");
        }
        rs->Close();
    }
    VSFlexGrid& g = *vsFGImport;
    // Drops every data row, leaving only the header row.
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    // The labels and units are the user's: set as texts, not as part of the format string.
    using captions::unitHeading;
    captions::setHeadings(g, {{},
                              {QStringLiteral("Line no")},
                              {QStringLiteral("Date(mm/dd/yy hh:mm AM/PM)")},
                              {QStringLiteral("High BP")},
                              {QStringLiteral("Low BP")},
                              {QStringLiteral("Pulse (/min)")},
                              {unitHeading(QStringLiteral("Weight"), gWeightUnitText)},
                              {unitHeading(tempLbl, tempUnit)},
                              {unitHeading(temp1Lbl, temp1Unit)},
                              {QStringLiteral("Sugar(") + temp2Unit + QStringLiteral(")"), true},
                              {QStringLiteral("Sugar Goal Name"), true},
                              {QStringLiteral("Regimen")},
                              {QStringLiteral("Mood")},
                              {QStringLiteral("Comment")},
                              {QStringLiteral("rgmn_ky")},
                              {QStringLiteral("md_ky")},
                              {QStringLiteral("DBgl_ky")}});
    // A taller header row gives room for headings wrapped onto two lines.
    g.setRowHeight(0, 500);
    // One width in twips per column, in the order of the headings above; colCount must match that
    // list's length.
    static constexpr int widths[colCount] = {600, 0, 1500, 700, 750, 950, 800, 800, 800, 1070, 2000, 1200, 1200, 3000, 0, 0, 0};
    for (int c = 0; c < colCount; ++c)
        g.setColWidth(c, widths[c]);
    // The hidden columns carry each row's error text and the keys looked up for regimen, mood and
    // goal names.
    for (int c : {int(colError), int(colRegimenKey), int(colMoodKey), int(colGoalKey)})
        g.setColHidden(c, true);
    // Blood pressures and the mood read from the left, as they are typed.
    for (int c : {int(colHighBP), int(colLowBP), int(colMood)})
        g.setColAlignment(c, flexAlignLeftCenter);
    // The designed widths were made for a smaller font: a column too narrow for the longest word
    // of its header is widened.
    const QFontMetrics metrics(g.font());
    // Pixels added to the longest word so its text does not touch the cell border.
    const int padding = 12;
    // Starts at the date column; the columns before it keep their designed widths.
    for (int c = colDate; c < colCount; ++c) {
        if (g.ColHidden(c) || g.ColWidth(c) == 0)
            continue;
        int pixels = 0;
        // Headings wrap at spaces, so the longest single word sets the least width: "Pulse (/min)"
        // is measured as "Pulse" and "(/min)".
        for (const QString& word : g.TextMatrix(0, c).split(u' ', Qt::SkipEmptyParts))
            pixels = std::max(pixels, metrics.horizontalAdvance(word));
        // The width in pixels is turned into twips and rounded; a column is only ever widened
        // here, never narrowed.
        g.setColWidth(c, std::max(g.ColWidth(c), int(vb::PixelsToTwipsX(pixels + padding, &g) + 0.5)));
    }
    // The widths the user stored for this grid are applied after the computed ones.
    modHealth::LoadGridColumnWidths(g);
    // The dates as the file writes them.
    modHealth::FitDateColumn(g, colDate,
                             [](const QDateTime& when) { return vb::Format(when, QStringLiteral("mm/dd/yyyy hh:mm AM/PM")); });
    // The headings carrying user-chosen labels and units are fitted once more after the stored
    // widths.
    captions::fitHeadings(g, {colWeight, colCustom1, colCustom2, colSugar});
}

// The controls hidden while the error panel is enlarged and shown again when it is restored.
std::vector<QWidget*> frmImportMeasurements::panelControls() const
{
    return {fraTop,
            lblPerson,
            cboPerson,
            fraTemplate,
            cmdGenerateTemplate,
            fraFile,
            lblFile,
            txtImportFileName,
            cmdImportFile,
            fraBrowse,
            cmdBrowseData,
            optBrowse[0],
            optBrowse[1],
            cmdLoadTemplateToGrid,
            cmdLoadDataFromGrid,
            frmeValidate,
            frmeLoad,
            lblStep[0],
            lblStep[1],
            lblStep[2],
            lblStep[3]};
}

void frmImportMeasurements::cmdArrows_Click()
{
    // Each click toggles between the enlarged and the restored panel, swapping the arrow and the
    // visibility of the step panel.
    expanded_ = !expanded_;
    cmdArrows->setIcon(expanded_ ? imgContract->pixmap() : imgExpand->pixmap());
    for (QWidget* w : panelControls())
        w->setVisible(!expanded_);
    placeErrorPanel(expanded_ ? kErrorTopExpanded : kErrorTopRestored);
}

// errorTop is in twips; the error panel, its button and the grid below are placed from it, and the
// step panel always at the expanded top.
void frmImportMeasurements::placeErrorPanel(int errorTop)
{
    const int margin = vb::TwipsToPixelsX(kMargin, this);
    const int top = vb::TwipsToPixelsY(errorTop, this);
    const int height = vb::TwipsToPixelsY(kErrorHeight, this);
    const int buttonSize = vb::TwipsToPixelsX(kArrowsSize, this);
    const int left = margin;
    // The body is never smaller than the panel above the grid and a few of the grid's rows.
    const int gridTop = top + height + vb::TwipsToPixelsY(kMargin, this);
    // The least width is the step panel's wanted width plus both margins, at least four button
    // sizes; the least height reaches 1000 twips below the grid's top.
    const QSize least(std::max(fraTop->minimumSizeHint().width() + 2 * margin, 4 * buttonSize),
                      gridTop + vb::TwipsToPixelsY(kErrorHeight, this));
    // Set only when it differs, since this runs on every resize of the body.
    if (body_->minimumSize() != least)
        body_->setMinimumSize(least);
    const int innerWidth = body_->width();
    const int buttonLeft = innerWidth - buttonSize - margin;
    // What is left after the left margin, the button, the right margin and a 100-twip gap between
    // panel and button.
    const int errorWidth = innerWidth - left - buttonSize - margin - vb::TwipsToPixelsX(100, this);
    if (errorWidth <= 0)
        return; // too small a window keeps its controls as they were
    txtError->setGeometry(left, top, errorWidth, height);
    cmdArrows->setGeometry(buttonLeft, top + (height - buttonSize) / 2, buttonSize, buttonSize);
    // The grid fills from its top to the bottom of the body; with no room left it keeps its last
    // place.
    const int gridHeight = body_->height() - gridTop;
    if (gridHeight > 0)
        vsFGImport->setGeometry(left, gridTop, innerWidth - left - margin, gridHeight);
    // The step panel keeps its place whether shown or hidden, so restoring it needs no re-layout.
    fraTop->setGeometry(left, vb::TwipsToPixelsY(kErrorTopExpanded, this), innerWidth - 2 * margin,
                        vb::TwipsToPixelsY(kErrorTopRestored - kErrorTopExpanded - 60, this));
}

void frmImportMeasurements::Form_Resize() { placeErrorPanel(expanded_ ? kErrorTopExpanded : kErrorTopRestored); }

bool frmImportMeasurements::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == body_ && event->type() == QEvent::Resize)
        Form_Resize();
    return vb::Form::eventFilter(watched, event);
}

// The defined size of the application table's ImportFileName field, 30 when the field is not found
// or the table cannot be read.
int frmImportMeasurements::storedNameSize() const
{
    int size = 30;
    try {
        const dao::TableDef table = gDB->TableDefs(QStringLiteral("APPLICATION"));
        for (const dao::Field& f : table.Fields())
            if (f.Name().compare(QLatin1String("ImportFileName"), Qt::CaseInsensitive) == 0)
                size = f.Size();
    } catch (const std::exception&) {
        // The column's usual length.
    }
    return size;
}

bool frmImportMeasurements::tellIfNotRemembered(const QString& name)
{
    const int size = storedNameSize();
    const QString trimmed = name.trimmed();
    // A name that fits the stored size is remembered; the check uses the trimmed name.
    if (vb::fitsLength(trimmed, size))
        return true;
    // toldTooLong_ keeps the last name told about, so the same name is not told twice, as when one
    // chosen in the dialog reaches Form_Unload unchanged.
    if (trimmed != toldTooLong_) {
        toldTooLong_ = trimmed;
        vb::MsgBox(
            QStringLiteral("The file name is longer than %1 characters; it is not remembered for the next time:").arg(size) +
                kCrLf + u'"' + name + u'"',
            vb::vbInformation);
    }
    return false;
}

// Any close while running_ is above zero is cancelled; only a close from the window's control menu
// is kept for the end of the handler, other kinds are simply refused.
void frmImportMeasurements::Form_QueryUnload(int& cancel, int unloadMode)
{
    // A load or a write is not left half done; the user's close is kept for its end.
    if (running_ > 0) {
        cancel = 1;
        closeAsked_ = closeAsked_ || unloadMode == vb::vbFormControlMenu;
    }
}

void frmImportMeasurements::Form_Unload(int&)
{
    const QString name = txtImportFileName->text().trimmed();
    // A name typed into the box is told about now, one chosen in the dialog was told already.
    if (!tellIfNotRemembered(name))
        return;
    try {
        auto rs = gDB->OpenRecordset(QStringLiteral("select * from application"), dao::dbOpenDynaset);
        if (rs->Eof())
            return;
        rs->Edit();
        // An empty box clears the stored name to null rather than storing an empty text.
        rs->Fields(QStringLiteral("ImportFileName")).setValue(name.isEmpty() ? QVariant() : QVariant(name));
        rs->Update();
        rs->Close();
    } catch (const std::exception&) {
        // The window closes all the same; the name is not remembered.
    }
}

// Choosing a person sets the global current person, which the write later uses for every reading.
void frmImportMeasurements::cboPerson_Click()
{
    if (cboPerson->currentIndex() >= 0)
        gPersonKey = cboPerson->currentData().toInt();
}

// --- the file ------------------------------------------------------------------------------------

void frmImportMeasurements::cmdGenerateTemplate_Click()
{
    // The template is written into the application folder under a fixed name, replacing any
    // earlier one.
    const QString path = QDir(App::Path()).filePath(QStringLiteral("TempQJImport.csv"));
    chosenPath_ = path;
    QFile file(path);
    // A short write counts as a failure as well as one that cannot open the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(TemplateLine()) != TemplateLine().size()) {
        vb::MsgBox(QStringLiteral("The template could not be written:") + kCrLf + u'"' + path + u'"' + kCrLf + file.errorString(),
                   vb::vbCritical);
        return;
    }
    file.close();
    // The written template is opened by the desktop's program for it, and its name put in the box
    // for the load.
    services::Current().shell->OpenFile(path);
    txtImportFileName->setText(path);
    tellIfNotRemembered(path);
}

void frmImportMeasurements::cmdImportFile_Click()
{
    const QString named = txtImportFileName->text().trimmed();
    // The dialog starts at the named file when it exists, else in the application's User folder,
    // which is created when absent.
    QString start = !named.isEmpty() && QFileInfo::exists(named) ? named : QDir(App::Path()).filePath(QStringLiteral("User"));
    services::FileDialogRequest request;
    const QFileInfo info(start);
    if (info.isFile()) {
        request.initialFolder = info.absolutePath();
        request.fileName = info.fileName();
    } else {
        QDir().mkpath(start);
        request.initialFolder = start;
    }
    // The filter is pairs of description and pattern separated by vertical bars.
    request.filter = QStringLiteral("Comma Seperated Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    request.defaultExtension = QStringLiteral(".csv");
    // No value means the dialog was cancelled; the box is then left unchanged.
    const std::optional<QString> chosen = services::Current().fileDialogs->OpenFile(request);
    if (!chosen)
        return;
    txtImportFileName->setText(*chosen);
    chosenPath_ = *chosen;
    tellIfNotRemembered(*chosen);
}

void frmImportMeasurements::showMessageOfFile(const QString& name)
{
    vb::MsgBox(QStringLiteral("There is no file with the name:") + kCrLf + u'"' + name + u'"' + kCrLf +
                   QStringLiteral("Please import the right file or generate from the template."),
               vb::vbInformation);
}

// The file must exist and open for reading before the shell is asked to show it; txt opens as
// text, csv with its default program.
void frmImportMeasurements::cmdBrowseData_Click()
{
    const QString name = txtImportFileName->text().trimmed();
    QFile file(name);
    if (name.isEmpty() || !QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly)) {
        showMessageOfFile(name);
        return;
    }
    file.close();
    services::ShellService& shell = *services::Current().shell;
    if (optBrowse[0]->isChecked())
        shell.OpenTextFile(name);
    else if (optBrowse[1]->isChecked())
        shell.OpenFile(name);
}

// --- the load ------------------------------------------------------------------------------------

void frmImportMeasurements::clearGrid(int lines)
{
    // Every load starts from an empty grid: nothing of an earlier file (texts, keys, marks,
    // hidden rows) stays behind to be written. The grid grows ten rows at a time.
    VSFlexGrid& g = *vsFGImport;
    // Setting one row first discards every data row and its colours and hidden state.
    g.setRows(1);
    // Rounds the row count up to a multiple of ten: 23 lines give 1 + 30 = 31 rows, 0 lines give
    // just the header row.
    g.setRows(1 + (lines + 9) / 10 * 10);
}

void frmImportMeasurements::refuseLoad(const QString& why)
{
    // An empty grid, no error text and hidden filters leave nothing of a refused file to filter or
    // write.
    clearGrid(0);
    vsFGImport->setRedraw(true);
    txtError->clear();
    frmeValidate->hide();
    frmeLoad->hide();
    StatusBar1->showMessage(QStringLiteral("The file was not loaded"));
    vb::MsgBox(why + kCrLf + QStringLiteral("Nothing was loaded."), vb::vbExclamation);
}

// False outside a Work, so progress callbacks only let messages run during a load or write.
bool frmImportMeasurements::timeToRespond() { return inputDrop_ && inputDrop_->due(messagePace_); }

void frmImportMeasurements::respond()
{
    // The grid, left undrawn while rows arrive, is drawn as far as it has come.
    VSFlexGrid& g = *vsFGImport;
    // The redraw setting is restored after the messages, so a grid undrawn during the load stays
    // so.
    const bool redraw = g.Redraw();
    g.setRedraw(true);
    vb::UserInputDrop::letOtherMessagesRun();
    g.setRedraw(redraw);
}

void frmImportMeasurements::cmdLoadTemplateToGrid_Click()
{
    // Declared first so it ends last, after the busy cursor, and a waiting close is queued only
    // once the handler is over.
    const CloseWaits closeWaits(*this);
    vb::BusyCursor busy;
    // After a write the user is asked before the grid is replaced; No is the default.
    if (written_) {
        const int answer = vb::MsgBox(QStringLiteral("The data has recently been loaded,") + kCrLf +
                                          QStringLiteral(" do you like to prepare for the load agian?"),
                                      vb::vbYesNo | vb::vbInformation | vb::vbDefaultButton2);
        if (answer != vb::vbYes)
            return;
    }
    const QString path = txtImportFileName->text().trimmed();
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        showMessageOfFile(path);
        return;
    }
    // Kept outside the Work's scope so the results can be acted on after input handling is back to
    // normal.
    std::optional<FileShape> shape;
    std::optional<QString> refusal;
    qint32 counter = 0;
    {
        const Work work(*this);
        // The file is read twice rather than held: once to count its lines, once to load them.
        shape = ScanFile(file, [this](qint64 lines) {
            if (timeToRespond()) {
                StatusBar1->showMessage(QStringLiteral("Counting lines ") + QString::number(lines));
                respond();
            }
        });
        // Lines are loaded only when the scan found no fault and the count is within the limit.
        if (shape && shape->fault.isEmpty() && shape->lines <= maxLines_)
            refusal = loadLines(file, *shape, path, counter);
    }
    // A file the scan could not read is treated as a missing file.
    if (!shape) {
        StatusBar1->clearMessage();
        showMessageOfFile(path);
        return;
    }
    if (!shape->fault.isEmpty()) {
        refuseLoad(shape->fault);
        return;
    }
    // Checks are taken in order: fault, too many lines, then a refusal from the load itself.
    if (shape->lines > maxLines_) {
        refuseLoad(QStringLiteral("The file has %1 lines; at most %2 lines can be loaded at a time. Please split the file.")
                       .arg(shape->lines)
                       .arg(maxLines_));
        return;
    }
    if (refusal) {
        refuseLoad(*refusal);
        return;
    }
    file.close();
    StatusBar1->showMessage(QStringLiteral("Loaded lines ") + QString::number(counter));
    // After a load the validation filter is offered and the load-result filter hidden until a
    // write.
    frmeValidate->show();
    frmeLoad->hide();
}

std::optional<QString> frmImportMeasurements::loadLines(QFile& file, const FileShape& shape, const QString& path, qint32& counter)
{
    txtError->clear();
    // The separator is reset and the name cache emptied, so names are looked up afresh for every
    // load.
    separator_ = QStringLiteral(",");
    names_.clear();
    VSFlexGrid& g = *vsFGImport;
    // A file is loaded whole or not at all: a load cut short would show, and write, part of it.
    try {
        // Drawing is off during the load; a refusal returns with it off, and refuseLoad then turns
        // it back on.
        g.setRedraw(false);
        clearGrid(int(shape.lines));
        const bool read = ReadLines(file, shape, [&](const QString& line) {
            // The counter is both the line number and the grid row of the line, starting at 1.
            ++counter;
            ParseLineToGrid(line, counter);
            StatusBar1->showMessage(QStringLiteral("Loading line ") + QString::number(counter));
            if (timeToRespond())
                respond();
        });
        // A read that failed, or a count different from the scan's, refuses the whole load.
        if (!read || counter != shape.lines)
            return QStringLiteral("The file could not be read to its end:") + kCrLf + u'"' + path + u'"' + kCrLf +
                   file.errorString();
        // Rows without measurements are marked only once every line is in.
        MarkRowsWithoutMeasurements();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There is not enough memory to load the whole file (%1 lines). Please split the file.")
            .arg(shape.lines);
    }
    g.setRedraw(true);
    return std::nullopt;
}

void frmImportMeasurements::ParseLineToGrid(const QString& line, qint32 lineNumber)
{
    VSFlexGrid& g = *vsFGImport;
    try {
        // Grows ten rows at a time whenever a line lands beyond the rows made by clearGrid.
        while (lineNumber >= g.Rows())
            g.setRows(g.Rows() + 10);
        const QStringList fields = SplitFields(line);
        // Field i goes to column colDate + i, so the file's column order must match the headings
        // from the date on.
        for (int i = 0; i < fields.size(); ++i)
            g.setTextMatrix(lineNumber, colDate + i, fields[i]);
        // A non-empty status marks a row as coming from the file; the write and the error panel
        // skip rows without one.
        g.setTextMatrix(lineNumber, colStatus, QString::number(lineNumber));
    } catch (const FlexGridError&) {
        // The rest of this line is left out. Any other failure (memory) ends the whole load.
    }
}

// --- validation ------------------------------------------------------------------------------------

std::optional<qint32> frmImportMeasurements::lookupName(int col, const QString& name)
{
    // The cache is keyed by column and name, and names not found are cached as empty too, so each
    // is queried once per load.
    const auto cached = names_.find({col, name});
    if (cached != names_.end())
        return cached->second;
    QString sql;
    switch (col) {
    case colRegimen: sql = QStringLiteral("select rgmn_ky from regimen where rgmn_nm ="); break;
    case colMood: sql = QStringLiteral("select md_ky from mood where md_nm ="); break;
    // Any column other than regimen and mood looks up a sugar goal.
    default: sql = QStringLiteral("select gl_ky from dbts_goal where gl_nm ="); break;
    }
    std::optional<qint32> key;
    // Written as a text, not bound: the name then compares as stored names are kept apart, every
    // letter's case and either normal form alike ("CAFÉ" finds "Café").
    auto rs = gDB->OpenRecordset(sql + vb::SqlText(name), dao::dbOpenSnapshot, dao::dbReadOnly);
    if (!rs->Eof())
        key = vb::CLng(rs->Fields(0).Value());
    rs->Close();
    names_[{col, name}] = key;
    return key;
}

void frmImportMeasurements::appendRowError(int row, const QString& message)
{
    if (message.isEmpty())
        return;
    const QString errors = vsFGImport->TextMatrix(row, colError);
    // The number messages stand once in a row, however many cells fail.
    if ((message == MeasurementMessage() || message == RangeMessage()) && errors.contains(message))
        return;
    // Messages are joined directly, with no separator between them.
    vsFGImport->setTextMatrix(row, colError, errors + message);
}

void frmImportMeasurements::vsFGImport_ValidateCell(int row, int col)
{
    // The header row is never checked.
    if (row < 1)
        return;
    VSFlexGrid& g = *vsFGImport;
    const CellVerdict verdict =
        CheckCell(col, g.TextMatrix(row, col), [this](int c, const QString& name) { return lookupName(c, name); });
    // A found key is written into the hidden key column matching the checked column.
    if (verdict.key)
        g.setTextMatrix(row, KeyColumnOf(col), QString::number(*verdict.key));
    // A noted cell is coloured and its message kept, but the row is not rejected.
    if (verdict.noted) {
        g.setCell(flexcpBackColor, row, col, NotedColor);
        appendRowError(row, verdict.message);
    }
    if (!verdict.failed)
        return;
    // The rejection colour on the status cell is what the filters and the write treat as a
    // rejected row.
    g.setCell(flexcpBackColor, row, col, RejectedColor);
    const QString notice = QStringLiteral("The row below with red cell has hard error and cannot be loaded.") +
                           QStringLiteral("Click on the row to see the error details.");
    txtError->setVisible(true);
    // Set only when different, so each failing cell does not rewrite the same notice.
    if (txtError->toPlainText() != notice)
        txtError->setPlainText(notice);
    g.setCell(flexcpBackColor, row, colStatus, RejectedColor);
    appendRowError(row, verdict.message);
}

QStringList frmImportMeasurements::rowCells(int row) const
{
    QStringList cells;
    for (int c = 0; c < colCount; ++c)
        cells << vsFGImport->TextMatrix(row, c);
    return cells;
}

void frmImportMeasurements::MarkRowsWithoutMeasurements()
{
    VSFlexGrid& g = *vsFGImport;
    for (int r = 1; r < g.Rows(); ++r) {
        if (timeToRespond())
            respond();
        // Rows already rejected or without a readable date, including the empty rows at the end,
        // are left as they are.
        if (backColor(g, r, colStatus) == RejectedColor || !DateOfText(g.TextMatrix(r, colDate)))
            continue;
        if (!HasNoMeasurements(rowCells(r)))
            continue;
        g.setCell(flexcpBackColor, r, colStatus, RejectedColor);
        g.setTextMatrix(r, colError, g.TextMatrix(r, colError) + NoMeasurementsMessage());
    }
}

void frmImportMeasurements::vsFGImport_ShowRowError()
{
    const QString none = QStringLiteral("No error on the selected row");
    QString text = none;
    VSFlexGrid& g = *vsFGImport;
    const int row = g.Row();
    // The row must be selected as well as current, and one loaded from the file, for its errors to
    // show.
    if (row >= 1 && row < g.Rows() && g.IsSelected(row) && !g.TextMatrix(row, colStatus).isEmpty()) {
        const QString errors = g.TextMatrix(row, colError);
        text = errors.isEmpty() ? none : errors;
    }
    txtError->setPlainText(text);
}

// --- filters ---------------------------------------------------------------------------------------

void frmImportMeasurements::applyFilter(int filter)
{
    VSFlexGrid& g = *vsFGImport;
    // The header row is never hidden.
    for (int r = 1; r < g.Rows(); ++r)
        g.setRowHidden(r, HiddenByFilter(Filter(filter), backColor(g, r, colStatus), backColor(g, r, colDate)));
}

void frmImportMeasurements::cmdValidate_Click()
{
    // Index to Filter in the combo's item order; anything out of range shows every row.
    static constexpr Filter filters[] = {Filter::None, Filter::Passed, Filter::Failed, Filter::FailedDate};
    const int i = cboValidate->currentIndex();
    applyFilter(int(i >= 0 && i < 4 ? filters[i] : Filter::None));
}

void frmImportMeasurements::cmdLoad_Click()
{
    static constexpr Filter filters[] = {Filter::None, Filter::LoadedNew, Filter::LoadedUpdated, Filter::NotLoaded};
    const int i = cboLoad->currentIndex();
    applyFilter(int(i >= 0 && i < 4 ? filters[i] : Filter::None));
}

// --- the write -------------------------------------------------------------------------------------

void frmImportMeasurements::cmdLoadDataFromGrid_Click()
{
    const CloseWaits closeWaits(*this);
    vb::BusyCursor busy;
    VSFlexGrid& g = *vsFGImport;
    // The row count is read once; the grid does not change size during the write.
    const int rows = g.Rows();
    std::vector<int> gridRows;
    std::vector<Measurement> readings;
    qint32 rejected = 0;
    std::vector<bool> replaced;
    std::optional<QString> failure;
    {
        const Work work(*this);
        try {
            // Every row is gathered before anything is written: a row that cannot be gathered
            // stops the whole write rather than leaving the rest uncounted.
            for (int r = 1; r < rows; ++r) {
                if (timeToRespond()) {
                    StatusBar1->showMessage(QStringLiteral("Preparing row %1 of %2").arg(r).arg(rows - 1));
                    respond();
                }
                // Every row is unhidden, so no row stays hidden by an earlier filter after the
                // write.
                g.setRowHidden(r, false);
                // Rows with no status are the padding rows from clearGrid's rounding.
                if (g.TextMatrix(r, colStatus).isEmpty())
                    continue;
                if (backColor(g, r, colStatus) == RejectedColor) {
                    ++rejected;
                    continue;
                }
                // A row whose values cannot be converted is counted as rejected, like a red one.
                const auto values = ValuesOfRow(rowCells(r));
                if (!values) {
                    ++rejected;
                    continue;
                }
                readings.push_back(*values);
                // gridRows runs in step with readings, so the write's results map back to grid
                // rows by index.
                gridRows.push_back(r);
            }
            const QString total = QString::number(readings.size());
            StatusBar1->showMessage(QStringLiteral("Writing %1 rows ...").arg(total));
            // WriteReadings returns, for each reading in order, whether it replaced a stored
            // reading; the callback reports progress.
            replaced = MeasurementImport::WriteReadings(gPersonKey, readings, [&](std::size_t written) {
                const bool last = written == readings.size();
                // The last callback always reports, and adds that the averages are being updated.
                if (last || timeToRespond()) {
                    StatusBar1->showMessage(QStringLiteral("Written %1 of %2 rows").arg(written).arg(total) +
                                            (last ? QStringLiteral("; updating the averages ...") : QString()));
                    respond();
                }
            });
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (failure) {
        StatusBar1->clearMessage();
        vb::MsgBox(QStringLiteral("The data could not be loaded; nothing was written.") + kCrLf + *failure, vb::vbCritical);
        return;
    }
    qint32 inserted = 0, updated = 0;
    for (std::size_t i = 0; i < gridRows.size(); ++i) {
        // Each written row's status turns to the updated or inserted colour and is counted under
        // it.
        g.setCell(flexcpBackColor, gridRows[i], colStatus, replaced[i] ? UpdatedColor : InsertedColor);
        ++(replaced[i] ? updated : inserted);
    }
    // The error panel is refreshed for the current row after the colours change.
    const int current = g.Row();
    if (current >= 1 && current < rows && g.IsSelected(current) && !g.TextMatrix(current, colStatus).isEmpty())
        txtError->setPlainText(g.TextMatrix(current, colError));
    StatusBar1->showMessage(QString::number(inserted) + QStringLiteral(" rows inserted (shown green). ") +
                            QString::number(updated) + QStringLiteral(" rows updated. (shown yellow)"));
    vb::MsgBox(QStringLiteral(" Data load is successfull. The statistics are as follows:") + kCrLf +
                   QStringLiteral("      Rows loaded (shown in green):") + QString::number(inserted) + kCrLf +
                   QStringLiteral("      Rows updated (shown in yellow):") + QString::number(updated) + kCrLf +
                   QStringLiteral("      Rows rejected (shown in red):") + QString::number(rejected),
               vb::vbOKOnly);
    // Marks that a write has happened, so the next grid load asks first.
    written_ = true;
    // After a write, the load-result filter takes the validation filter's place.
    frmeValidate->hide();
    frmeLoad->show();
}
