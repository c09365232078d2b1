/*
 * Builds the doctor's report as one HTML page from the choices on this window: person, category,
 * period, table columns, colour tables and chart kinds. Go runs a fixed pipeline that adds section
 * after section to a clsWebReportGenerator, driving the chart, grid and goal windows to produce
 * charts and tables. It then saves the page and opens it through the shell. Before the sections
 * that drive other windows, the user's screen configuration is saved and those forms closed; it is
 * restored after success and after failure. While the pipeline runs, running_ refuses a second run
 * and refuses closing the window, and a UserInputDrop holds back user input while status and
 * progress show each step.
 */
#include "reports/frmReportDoctor.h"

#include "charts/frmChart.h"
#include "data/BodyMassIndex.h"
#include "data/Globals.h"
#include "data/clsDataService.h"
#include "data/ui/Captions.h"
#include "data/ui/ErrorReport.h"
#include "data/ui/modHealthUi.h"
#include "platform/controls/TChart.h"
#include "platform/controls/usrMonthYear.h"
#include "platform/runtime/App.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/ui/MsgBox.h"
#include "platform/runtime/ui/NamedControls.h"
#include "platform/runtime/ui/UserInputDrop.h"
#include "platform/runtime/ui/WindowPlacement.h"
#include "platform/services/Services.h"
#include "platform/services/Shell.h"
#include "reports/GridExport.h"
#include "reports/MeasurementTable.h"
#include "reports/clsScreenConfiguration.h"
#include "reports/clsWebReportGenerator.h"
#include "reports/frmGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The order of both lists is used as an index: a category's position is the row passed to the
// chart's and grid's category lists, and a plot's position i selects chkFact[i] and the chart's
// optFact[i].
const char* const kCategories[] = {"Daily", "Day Average", "Weekly Average", "Monthly Average"};
const char* const kPlots[] = {"Blood Pressure", "Pulse", "Weight", "Temp1", "Temp2", "Sugar", "Multiple"};

// A window the report loads for one step: unloaded when the step ends, also when it fails.
class DrivenForm {
public:
    // Loads the window and maximises it on construction; the matching unload happens in the
    // destructor, so leaving the step's scope by return or by exception unloads it.
    explicit DrivenForm(vb::FormBase& form) : form_(&form)
    {
        form_->Load();
        form_->widget()->setWindowState(Qt::WindowMaximized);
    }
    // Not copyable, so exactly one object unloads a given form.
    DrivenForm(const DrivenForm&) = delete;
    DrivenForm& operator=(const DrivenForm&) = delete;
    // The destructor also runs while an exception from the step unwinds; an exception escaping it
    // then would call std::terminate, hence everything is caught.
    ~DrivenForm()
    {
        try {
            if (form_->Loaded())
                form_->Unload();
        } catch (...) {
            // Unloading is the last thing the step does; the report's own error, if any, is
            // the one to tell.
        }
    }

private:
    vb::FormBase* form_;
};

// Chooses the chart's month as the selector does, then redraws through the window's own
// handler so that its errors reach the report.
void showChartMonth(frmChart& chart, int year, int month)
{
    {
        // The blocker keeps the selector's own change signal from redrawing as well, so the chart
        // is drawn once, by the explicit handler call after the block's scope ends.
        const QSignalBlocker block(chart.usrMonthYear1);
        chart.usrMonthYear1->SelectPeriod(year, month);
    }
    chart.usrMonthYear1_PeriodChanged();
}

// Loads the chart window on the report's person and category.
void prepareChart(frmChart& chart, qint32 personKey, int category)
{
    // The person is matched by key; when the key is not in the chart's list (-1) or is already
    // current, the chart keeps its person and is not reloaded.
    const int index = chart.cmbPerson->findData(personKey);
    if (index >= 0 && index != chart.cmbPerson->currentIndex()) {
        {
            const QSignalBlocker block(chart.cmbPerson);
            chart.cmbPerson->setCurrentIndex(index);
        }
        chart.cmbPerson_Click();
    }
    // Likewise the category handler runs only when the row actually changes, saving a redraw of
    // the same plot type.
    if (chart.lstPlotType->currentRow() != category) {
        {
            const QSignalBlocker block(chart.lstPlotType);
            chart.lstPlotType->setCurrentRow(category);
        }
        chart.lstPlotType_Click();
    }
}

} // namespace

frmReportDoctor::frmReportDoctor() : vb::Form(QStringLiteral("frmReportDoctor"))
{
    setCaption(QStringLiteral("Report for Doctor"));

    lblPerson = new QLabel(QStringLiteral("1. Select Person"), this);
    lblPerson->setObjectName(QStringLiteral("lblPerson"));
    cboPerson = new QComboBox(this);
    cboPerson->setObjectName(QStringLiteral("cboPerson"));
    // Wide enough for about 18 characters of a person's name.
    cboPerson->setMinimumContentsLength(18);
    lblPlotType = new QLabel(QStringLiteral("2. Select Category"), this);
    lblPlotType->setObjectName(QStringLiteral("lblPlotType"));
    QStringList categories;
    for (const char* c : kCategories)
        categories << QLatin1String(c);
    lstPlotType = vb::makeList(this, "lstPlotType", categories);
    // Both lists are fixed at their minimum width plus a small margin, so the row of lists does
    // not stretch.
    lstPlotType->setFixedWidth(lstPlotType->minimumWidth() + 4);
    lblPeriod = new QLabel(QStringLiteral("3. Select Period"), this);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    lstSelectPeriod = vb::makeList(this, "lstSelectPeriod", PeriodName::all());
    lstSelectPeriod->setFixedWidth(lstSelectPeriod->minimumWidth() + 4);

    fraColumns = new QGroupBox(QStringLiteral("4. Select Columns"), this);
    fraColumns->setObjectName(QStringLiteral("fraColumns"));
    chkBP = vb::makeCheckBox(fraColumns, QStringLiteral("chkBP"), QStringLiteral("Blood Pressure"), true);
    chkPLSE = vb::makeCheckBox(fraColumns, QStringLiteral("chkPLSE"), QStringLiteral("Pulse"), true);
    chkWt = vb::makeCheckBox(fraColumns, QStringLiteral("chkWt"), QStringLiteral("Weight"), true);
    chkTemp = vb::makeCheckBox(fraColumns, QStringLiteral("chkTemp"), QStringLiteral("Temp1"), true);
    chkTemp1 = vb::makeCheckBox(fraColumns, QStringLiteral("chkTemp1"), QStringLiteral("Temp2"), true);
    chkSugar = vb::makeCheckBox(fraColumns, QStringLiteral("chkSugar"), QStringLiteral("Sugar"), true);
    chkRegimen = vb::makeCheckBox(fraColumns, QStringLiteral("chkRegimen"), QStringLiteral("Regimen"), true);
    chkMood = vb::makeCheckBox(fraColumns, QStringLiteral("chkMood"), QStringLiteral("Mood"), true);
    chkCmmnt = vb::makeCheckBox(fraColumns, QStringLiteral("chkCmmnt"), QStringLiteral("Comment"), true);
    auto* columnsLayout = new QGridLayout(fraColumns);
    // Nine boxes in three rows, filled down each column: row i % 3, column i / 3; for example
    // chkTemp1 at i = 4 goes to row 1, column 1.
    QCheckBox* const columnBoxes[] = {chkBP, chkPLSE, chkWt, chkTemp, chkTemp1, chkSugar, chkRegimen, chkMood, chkCmmnt};
    for (int i = 0; i < 9; ++i)
        columnsLayout->addWidget(columnBoxes[i], i % 3, i / 3);

    fraColor = new QGroupBox(QStringLiteral("5. Background Color for:"), this);
    fraColor->setObjectName(QStringLiteral("fraColor"));
    chkSugarColor = vb::makeCheckBox(fraColor, QStringLiteral("chkSugarColor"), QStringLiteral("Sugar"), true);
    chkBPColor = vb::makeCheckBox(fraColor, QStringLiteral("chkBPColor"), QStringLiteral("Blood Pressure"), true);
    auto* colorLayout = new QVBoxLayout(fraColor);
    colorLayout->addWidget(chkSugarColor);
    colorLayout->addWidget(chkBPColor);
    colorLayout->addStretch();

    chkIncludeChart = vb::makeCheckBox(this, QStringLiteral("chkIncludeChart"), QStringLiteral("Charts"), true);
    fraCharts = new QGroupBox(QStringLiteral("6. Include the following"), this);
    fraCharts->setObjectName(QStringLiteral("fraCharts"));
    auto* chartsLayout = new QGridLayout(fraCharts);
    for (int i = 0; i < 7; ++i) {
        // Seven chart boxes in four rows, filled down each column; only Blood Pressure (i = 0) and
        // Weight (i = 2) start checked.
        auto* box = vb::makeCheckBox(fraCharts, QStringLiteral("chkFact_%1").arg(i), QLatin1String(kPlots[i]), i == 0 || i == 2);
        chkFact[static_cast<std::size_t>(i)] = box;
        chartsLayout->addWidget(box, i % 4, i / 4);
    }

    cmdShow = new QPushButton(QStringLiteral("&Go"), this);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    cmdShow->setAutoDefault(false);
    cmdShow->setMinimumWidth(cmdShow->fontMetrics().horizontalAdvance(QStringLiteral("Go")) * 5);

    txtFootNote = new QPlainTextEdit(this);
    txtFootNote->setObjectName(QStringLiteral("txtFootNote"));
    // The footnote text sits in a hidden box; the pipeline reads it back when it adds the footnote
    // section.
    txtFootNote->setPlainText(doctorreport::FootnoteHtml());
    txtFootNote->setVisible(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range matches the steps of runReport, which set values 1 to 12.
    ProgressBar1->setRange(0, 12);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedWidth(160);
    StatusBar1->addPermanentWidget(ProgressBar1);
    ProgressBar1->setVisible(false);

    // Layout: the three lists across the top, the column and colour choices below them, the
    // chart choices and the button under those, the status bar at the foot.
    auto* top = new QHBoxLayout;
    // Stacks a caption over its control with the stretch below, so the three lists line up at the
    // top.
    auto column = [](QLabel* label, QWidget* control) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(label);
        box->addWidget(control);
        box->addStretch();
        return box;
    };
    top->addLayout(column(lblPerson, cboPerson));
    top->addLayout(column(lblPlotType, lstPlotType));
    top->addLayout(column(lblPeriod, lstSelectPeriod));
    top->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(fraColumns, 1);
    middle->addWidget(fraColor);

    auto* charts = new QVBoxLayout;
    charts->addWidget(chkIncludeChart);
    charts->addWidget(fraCharts);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(charts, 1);
    auto* go = new QVBoxLayout;
    go->addStretch();
    go->addWidget(cmdShow);
    bottom->addLayout(go);

    // A body that scrolls on a screen too small for it.
    QVBoxLayout* layout = vb::makeScrollingBody(this, StatusBar1).layout;
    this->layout()->setContentsMargins(8, 8, 8, 0);
    this->layout()->setSpacing(layout->spacing());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    layout->addStretch();

    using errorreport::guarded;
    connect(cboPerson, &QComboBox::activated, this, [this] { guarded([this] { cboPerson_Click(); }); });
    connect(chkIncludeChart, &QCheckBox::clicked, this, [this] { guarded([this] { chkIncludeChart_Click(); }); });
    // The report tells its own failures; the guard is for anything it lets out all the same.
    connect(cmdShow, &QPushButton::clicked, this, [this] { guarded([this] { cmdShow_Click(); }); });
}

frmReportDoctor::~frmReportDoctor() = default;

// ---------------------------------------------------------------------------------------------
// Load, resize, unload, choices

void frmReportDoctor::Form_Load()
{
    if (vb::MDIForm* main = vb::MDIForm::Current())
        setWindowIcon(main->windowIcon());

    // The category starts at the first row, Daily.
    lstPlotType->setCurrentRow(0);

    clsDataService service;
    {
        // The recordset is closed as soon as the combo box is filled.
        auto rs = service.GetPersonsWithMeasures();
        modHealth::FillPersonListAndSelect(cboPerson, *rs);
        rs->Close();
    }

    lstSelectPeriod->setCurrentRow(1); // "Last 1 Month"

    // Only the first row of Application is read; when the table is empty every label and unit
    // becomes an empty string.
    auto settings = gDB->OpenRecordset(QStringLiteral("select * from Application"), dao::dbOpenSnapshot);
    auto text = [&settings](const char* column) {
        return settings->Eof() ? QString() : vb::CStr(settings->Fields(QLatin1String(column)).Value());
    };
    TempLBL = text("TempLBL");
    Temp1LBL = text("Temp1LBL");
    TempUnit = text("TempUnit");
    Temp1Unit = text("Temp1Unit");
    Temp2Unit = text("Temp2Unit");
    settings->Close();
    // The temperature labels rename both the column box and the chart box of the same measure,
    // chkFact[3] and chkFact[4] being the two temperature plots.
    chkTemp->setText(captions::plain(TempLBL));
    chkFact[3]->setText(captions::plain(TempLBL));
    chkTemp1->setText(captions::plain(Temp1LBL));
    chkFact[4]->setText(captions::plain(Temp1LBL));
    // As large as the controls ask with the captions they show.
    vb::openAtBodySize(*this, false);
}

void frmReportDoctor::Form_Resize()
{
    // The progress bar sits at the status bar's right end by the status bar's own layout; it
    // shows only while a report runs.
    if (!running_)
        ProgressBar1->setVisible(false);
}

void frmReportDoctor::Form_QueryUnload(int& cancel, int /*unloadMode*/)
{
    // The report drives other windows and puts the user's forms back at its end: the window
    // stays until it is done.
    if (running_)
        cancel = 1;
}

void frmReportDoctor::cboPerson_Click()
{
    // With an empty list the index is -1 and the global person key is left as it was.
    const int index = cboPerson->currentIndex();
    if (index >= 0)
        gPersonKey = cboPerson->itemData(index).toInt();
}

void frmReportDoctor::chkIncludeChart_Click()
{
    // Any state other than Unchecked counts as on, a partly checked box included.
    const bool on = chkIncludeChart->checkState() != Qt::Unchecked;
    for (QCheckBox* box : chkFact)
        box->setEnabled(on);
}

void frmReportDoctor::setStatus(const QString& text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
}

void frmReportDoctor::setProgress(int value) { ProgressBar1->setValue(value); }

QString frmReportDoctor::selectedPeriod() const
{
    // With no current item the period is an empty string, which is what every period-based query
    // then receives.
    return lstSelectPeriod->currentItem() ? lstSelectPeriod->currentItem()->text() : QString();
}

// ---------------------------------------------------------------------------------------------
// The pipeline

void frmReportDoctor::cmdShow_Click()
{
    // A second Go while a report runs is ignored.
    if (running_)
        return;
    if (cboPerson->currentIndex() < 0) {
        vb::MsgBox(QStringLiteral("No person has measurements to report on."), vb::vbExclamation, App::Title());
        return;
    }
    // The global person key is set from the combo box before the check below and before the whole
    // pipeline.
    gPersonKey = cboPerson->itemData(cboPerson->currentIndex()).toInt();
    if (!clsDataService().GetLastMeasureDate().isValid()) {
        vb::MsgBox(QStringLiteral("The chosen person has no measurements to report on any more."), vb::vbExclamation,
                   App::Title());
        return;
    }

    // running_ is set before input is dropped and cleared only after the window is reset, so
    // closing is refused for the whole run.
    running_ = true;
    cmdShow->setEnabled(false);
    bool opened = true;
    // An empty failure means success; a std::exception gives its description, anything else a
    // fixed text.
    QString failure;
    {
        // The input drop lives in this block only, so input is back before the window is reset and
        // before any message box appears.
        vb::UserInputDrop inputDrop(*this);
        try {
            runReport(opened);
        } catch (const std::exception& e) {
            failure = errorreport::errorParts(e).description;
        } catch (...) {
            failure = QStringLiteral("Unknown error.");
        }
    }
    // The reset runs on success and failure alike, since every exception was caught above.
    ProgressBar1->setVisible(false);
    setStatus(QString());
    cmdShow->setEnabled(true);
    running_ = false;

    // A failure is told instead of the not-opened message; lastPage_ was set before the page was
    // opened, so it names the saved file.
    if (!failure.isEmpty()) {
        vb::MsgBox(QStringLiteral("The report for the doctor could not be made:") + QStringLiteral("\r\n") + failure,
                   vb::vbExclamation, App::Title());
    } else if (!opened) {
        // Told once the user's forms are back.
        services::TellNotOpened(services::OpenTarget::Page, lastPage_);
    }
}

void frmReportDoctor::runReport(bool& opened)
{
    // The screen configuration is captured here but saved only inside the try below; the person
    // and summary sections run before any user form is closed, so a failure there needs no
    // restore.
    clsScreenConfiguration screen(dataFormOpener_);
    doctorreport::DeleteOldChartImages();
    clsWebReportGenerator report;
    ProgressBar1->setMaximum(12);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);

    AddPersonInformation(report);
    setStatus(QStringLiteral("Getting Person Information ..."));
    setProgress(1);
    AddMeasurementSummary(report);
    setStatus(QStringLiteral("Capturing current screen configuration ..."));
    setProgress(2);

    // The progress value 4 is set only when charts are included; without them the bar goes from 3
    // straight to 5.
    try {
        screen.SaveAndClose();
        setStatus(QStringLiteral("Creating table for measurements ..."));
        setProgress(3);
        if (chkIncludeChart->isChecked()) {
            AddCharts(report);
            setStatus(QStringLiteral("Getting Charts ..."));
            setProgress(4);
        }
        setStatus(QStringLiteral("Creating Table for Measurements ..."));
        AddMeasurementTable(report);
        setStatus(QStringLiteral("Creating BP range color table ..."));
        setProgress(5);
        AddBPColorTable(report);
        setStatus(QStringLiteral("Creating Diabetes Goals table ..."));
        setProgress(6);
        AddDiabetesGoals(report);
        setStatus(QStringLiteral("Creating regiment table ..."));
        setProgress(7);
        AddRegimenTables(report);
        setStatus(QStringLiteral("Creating footnote ..."));
        setProgress(8);
        // The footnote keeps its CR LF line ends whatever the text box made of them.
        report.AddContent(txtFootNote->toPlainText().remove(u'\r').replace(u'\n', QStringLiteral("\r\n")));
        setStatus(QStringLiteral("Saving the report to a file ..."));
        setProgress(9);
        setStatus(QStringLiteral("Report Consolidation ..."));
        // The page always goes to ReportForDoctor.html in the application's folder; FileName is
        // read only after saving.
        report.SaveToFile(App::Path() + QStringLiteral("/ReportForDoctor.html"));
        lastPage_ = report.FileName();
        setStatus(QStringLiteral("Displaying the report ..."));
        setProgress(10);
        // A false result leaves opened false, and cmdShow_Click tells the user once the forms are
        // restored and the input is back.
        opened = services::Current().shell->OpenFile(report.FileName());
    } catch (...) {
        // The user's forms come back whatever failed (those the save closed before a failure
        // of its own too); the failure is what is told.
        try {
            screen.Restore();
        } catch (...) {
        }
        // A failure of the restore itself is swallowed so that the section's original exception is
        // the one rethrown and told.
        throw;
    }
    setStatus(QStringLiteral("Restoring the screen configuration ..."));
    setProgress(11);
    setStatus(QString());
    // On success the restore runs outside the try, so its own failure reaches cmdShow_Click and is
    // reported, with no second attempt at restoring.
    screen.Restore();
    setProgress(12);
}

// ---------------------------------------------------------------------------------------------
// Sections

void frmReportDoctor::AddPersonInformation(clsWebReportGenerator& report)
{
    clsDataService service;
    const QDateTime last = service.GetLastMeasureDate();
    const QDateTime first = service.GetFirstMeasureDate();
    // The title's end is always the person's last measurement date; only its start depends on the
    // chosen period and the first measurement.
    const QDate start = doctorreport::TitleStart(selectedPeriod(), first.date(), last.date());
    report.AddContent(doctorreport::PeriodTitleHtml(start, last.date()));
    report.AddContent(doctorreport::NoteHtml());

    doctorreport::PatientInfo patient = doctorreport::ReadPatient(gPersonKey, gHeightUnit, gWeightUnit);
    // The calculator's own computation for the person's height and newest weight; its refusal
    // is shown as the calculator shows it.
    const bmi::Outcome outcome = bmi::Calculate(bmi::PersonEntry(gPersonKey));
    // An accepted outcome with no text shows "Unknown"; a refused one pops the calculator's
    // message mid-run and leaves patient.bmi as ReadPatient set it.
    if (outcome.accepted())
        patient.bmi = outcome.text.isEmpty() ? QStringLiteral("Unknown") : outcome.text;
    else
        vb::MsgBox(outcome.message, outcome.icon);
    report.AddContent(doctorreport::PatientTableHtml(patient));
}

void frmReportDoctor::ComputeMeasurementStatistics()
{
    // Emptied first, so a throw while building the filter or computing leaves empty statistics
    // rather than those of an earlier run.
    MeasureStats = doctorreport::StatsTable{};
    const QString filter = clsDataService().GetPeriodFilter(QStringLiteral("MSRD_DT"), selectedPeriod());
    MeasureStats = doctorreport::ComputeMeasurementStatistics(gPersonKey, filter);
}

void frmReportDoctor::AddMeasurementSummary(clsWebReportGenerator& report)
{
    ComputeMeasurementStatistics();
    // The summary takes six of the column choices; regimen, mood and comment do not appear in it,
    // and the sugar unit comes from Temp2Unit.
    doctorreport::SummaryColumns columns;
    columns.bp = chkBP->isChecked();
    columns.pulse = chkPLSE->isChecked();
    columns.weight = chkWt->isChecked();
    columns.temp = chkTemp->isChecked();
    columns.temp1 = chkTemp1->isChecked();
    columns.sugar = chkSugar->isChecked();
    doctorreport::SummaryLabels labels;
    labels.weightUnit = gWeightUnitText;
    labels.tempLabel = TempLBL;
    labels.temp1Label = Temp1LBL;
    labels.tempUnit = TempUnit;
    labels.temp1Unit = Temp1Unit;
    labels.sugarUnit = Temp2Unit;
    report.AddContent(doctorreport::SummaryTableHtml(MeasureStats, columns, labels));
}

void frmReportDoctor::AddCharts(clsWebReportGenerator& report)
{
    setStatus(QStringLiteral("Creating Charts ..."));
    // The chart's default instance is loaded for this step and unloaded when the function leaves,
    // by return or throw.
    frmChart& chart = vb::defaultInstance<frmChart>();
    DrivenForm driven(chart);
    vb::UserInputDrop::letOtherMessagesRun(); // status and progress show; input waits to be dropped
    // With no category row selected, currentRow is -1 and the chart gets category 0.
    prepareChart(chart, gPersonKey, std::max(0, lstPlotType->currentRow()));

    clsDataService service;
    // The months are copied out and the recordset closed before any chart is drawn.
    auto months = service.GetMonthlyCounts(gPersonKey, selectedPeriod());
    struct Month {
        int year;
        int month;
    };
    std::vector<Month> list;
    for (; !months->Eof(); months->MoveNext())
        list.push_back(
            {vb::CInt(months->Fields(QStringLiteral("yr")).Value()), vb::CInt(months->Fields(QStringLiteral("mnth")).Value())});
    months->Close();

    for (const Month& m : list) {
        showChartMonth(chart, m.year, m.month);
        report.AddContent(QStringLiteral("<p class='pSpacer'></p>"));
        vb::UserInputDrop::letOtherMessagesRun();
        report.AddContent(doctorreport::ChartMonthOpenHtml());
        // For each month, each checked kind gets one image: its option is checked with signals
        // blocked, then drawn through the chart's own handler.
        for (int i = 0; i < 7; ++i) {
            if (!chkFact[static_cast<std::size_t>(i)]->isChecked())
                continue;
            {
                const QSignalBlocker block(chart.optFact[static_cast<std::size_t>(i)]);
                chart.optFact[static_cast<std::size_t>(i)]->setChecked(true);
            }
            vb::UserInputDrop::letOtherMessagesRun();
            chart.optFact_Click(i);
            // ChartImageNumber counts the images on this form, and the same number names the file,
            // for example 7.jpeg in the temp folder, and the page's reference built by
            // ChartImageHtml(7).
            const int number = ++ChartImageNumber;
            setStatus(QStringLiteral("Creating Charts - ") + QString::number(number) + QStringLiteral(" ... "));
            const QString file = report.GetTempFolder() + u'/' + QString::number(number) + QStringLiteral(".jpeg");
            // A failed export aborts the report with the native path in the message, which sends
            // the pipeline to its restore and rethrow.
            if (!chart.TChart1->ExportJpeg(file, 700, 300, 100))
                throw WebReportError(75, QStringLiteral("Path/File access error: cannot write the chart image %1")
                                             .arg(QDir::toNativeSeparators(file)));
            report.AddContent(doctorreport::ChartImageHtml(number));
        }
        report.AddContent(doctorreport::ChartMonthCloseHtml());
    }
}

void frmReportDoctor::AddMeasurementTable(clsWebReportGenerator& report)
{
    // The grid window is loaded here only to lay out the table; it is unloaded when this function
    // returns.
    frmGrid& grid = vb::defaultInstance<frmGrid>();
    DrivenForm driven(grid);
    // The same person, level and columns as this window; the lists hold the same entries in the
    // same order, the person is matched by key all the same. The grid keeps the short period of
    // its load: it lays out the columns, and the rows of this report's period go from the query
    // to the page, not through the grid.
    {
        // Person and category are set with signals blocked; when the key is missing from the
        // grid's list, the grid keeps its own person. The grid is loaded once, by the explicit
        // cmdShow_Click below.
        const QSignalBlocker block(grid.cboPerson);
        const int person = grid.cboPerson->findData(gPersonKey);
        if (person >= 0)
            grid.cboPerson->setCurrentIndex(person);
    }
    {
        const QSignalBlocker block(grid.lstPlotType);
        grid.lstPlotType->setCurrentRow(lstPlotType->currentRow());
    }
    // Eleven pairs copy this window's column and colour choices onto the grid's boxes of the same
    // meaning.
    const std::pair<QCheckBox*, QCheckBox*> boxes[] = {
        {grid.chkBP, chkBP},           {grid.chkPLSE, chkPLSE},
        {grid.chkWt, chkWt},           {grid.chkTemp, chkTemp},
        {grid.chkTemp1, chkTemp1},     {grid.chkSugar, chkSugar},
        {grid.chkRegimen, chkRegimen}, {grid.chkMood, chkMood},
        {grid.chkCmmnt, chkCmmnt},     {grid.chkSugarColor, chkSugarColor},
        {grid.chkBPColor, chkBPColor},
    };
    for (const auto& [theirs, ours] : boxes)
        theirs->setChecked(ours->isChecked());
    grid.cmdShow_Click();
    vb::UserInputDrop::letOtherMessagesRun();
    // The table is held by a shared pointer captured by value, so it outlives this function until
    // the writer runs when the page is saved; the title is fixed now, from the grid's shown type
    // and person.
    auto table = std::make_shared<MeasurementTable>(grid, selectedPeriod());
    const QString title = gridexport::GridTitle(grid.ShownPlotType, gridexport::PersonName(grid.ShownPersonKey));
    // Written when the page is saved, row by row into the file.
    report.AddContentWriter([table, title](const std::function<void(QStringView)>& put) { table->Write(title, put); });
}

void frmReportDoctor::AddBPColorTable(clsWebReportGenerator& report)
{
    setStatus(QStringLiteral("Creating Color - BP Range Information ..."));
    report.AddContent(doctorreport::BPColorTableHtml());
}

void frmReportDoctor::AddDiabetesGoals(clsWebReportGenerator& report)
{
    // A set goalFormMaker_ supplies the goal window; otherwise the default instance is looked up
    // by name, and a null result aborts the report.
    vb::FormBase* goals = goalFormMaker_ ? goalFormMaker_() : vb::DefaultInstanceByName(QStringLiteral("frmDSetGoal"));
    if (!goals)
        throw vb::RuntimeError(424, QStringLiteral("Object required: the goal window frmDSetGoal"));
    DrivenForm driven(*goals);
    vb::UserInputDrop::letOtherMessagesRun();
    gridexport::ExportFormGridToWebReport(report, QStringLiteral("frmDSetGoal"));
}

void frmReportDoctor::AddRegimenTables(clsWebReportGenerator& report)
{
    setStatus(QStringLiteral("Creating Regimen Information ..."));
    frmChart& chart = vb::defaultInstance<frmChart>();
    DrivenForm driven(chart);
    vb::UserInputDrop::letOtherMessagesRun();

    // The month of the latest reading, whatever period the report covers. The regimen table
    // depends on the person only; the chart's load already shows that month, and is not
    // redrawn for it again.
    auto months = clsDataService().GetMonthlyCounts(gPersonKey, PeriodName::Last1Month);
    std::vector<std::pair<int, int>> list;
    for (; !months->Eof(); months->MoveNext())
        list.emplace_back(vb::CInt(months->Fields(QStringLiteral("yr")).Value()),
                          vb::CInt(months->Fields(QStringLiteral("mnth")).Value()));
    months->Close();
    for (const auto& [year, month] : list) {
        if (chart.usrMonthYear1->SelectedYear() != year || chart.usrMonthYear1->SelectedMonth() != month)
            showChartMonth(chart, year, month);
        vb::UserInputDrop::letOtherMessagesRun();
        gridexport::ExportFormGridToWebReport(report, QStringLiteral("frmChart"));
    }
}
