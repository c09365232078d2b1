/*
 * Turns the grids of loaded forms into HTML tables on a web report. A fixed table pairs each
 * exportable form with the object name of its grid. exportGrids walks the loaded forms, picks a
 * title for each, finds the grid widget and hands it, with the title, to clsExport::GridToHTML.
 * The three public export calls differ only in which forms they admit. Any exception ends the
 * walk, leaves already appended grids in place, and is shown through ReportExportError.
 */
#include "reports/GridExport.h"

#include "data/Globals.h"
#include "data/ui/ErrorReport.h"
#include "platform/controls/FlexGridSource.h"
#include "platform/dao/dao.h"
#include "platform/runtime/App.h"
#include "platform/runtime/ui/Form.h"
#include "platform/runtime/ui/Interaction.h"
#include "platform/runtime/ui/MsgBox.h"
#include "reports/clsExport.h"
#include "reports/clsWebReportGenerator.h"
#include "reports/frmGrid.h"

namespace gridexport {

namespace {

// The forms whose grid is exported, with the grid's name.
struct ExportedForm {
    const char* form;
    const char* grid;
};

constexpr ExportedForm kExportedForms[] = {
    {"frmMeasure", "vsFGInfo"},    {"frmGrid", "vsFGShow"},     {"frmDSetGoal", "vsFGDSetGoal"},
    {"frmRegimen", "vsFGRegimen"}, {"frmPerson", "vsFGPerson"}, {"frmChart", "vsFGChartRegimen"},
};

// A linear search by form name; it returns nullptr for forms without a grid to export.
const ExportedForm* exportedForm(const QString& name)
{
    for (const ExportedForm& f : kExportedForms) {
        if (name == QLatin1String(f.form))
            return &f;
    }
    return nullptr;
}

// Appends the grid of every loaded form that is exported (only that form's when onlyForm is
// given), in the order the forms were loaded.
void exportGrids(clsWebReportGenerator& report, const QString& onlyForm)
{
    try {
        vb::BusyCursor busy;
        clsExport converter;
        for (vb::FormBase* form : vb::Forms().Snapshot()) {
            const QString name = form->Name();
            const ExportedForm* exported = exportedForm(name);
            // An empty onlyForm admits every listed form.
            if (!exported || (!onlyForm.isEmpty() && name != onlyForm))
                continue;

            QString title;
            // The measurement title is empty when there is no current person name. frmGrid's title
            // follows its shown level and person, and stays empty if the form does not cast to
            // frmGrid. The last branch serves frmChart, the only other listed form.
            if (name == QLatin1String("frmMeasure")) {
                const QString person = GetCurrentPersonName();
                if (!person.isEmpty())
                    title = QStringLiteral("Measurement Reading for ") + person;
            } else if (name == QLatin1String("frmGrid")) {
                if (const auto* grid = dynamic_cast<const frmGrid*>(form))
                    title = GridTitle(grid->ShownPlotType, PersonName(grid->ShownPersonKey));
            } else if (name == QLatin1String("frmDSetGoal")) {
                title = QStringLiteral("Diabetes Goal");
            } else if (name == QLatin1String("frmRegimen")) {
                title = QStringLiteral("Regimen");
            } else if (name == QLatin1String("frmPerson")) {
                title = QStringLiteral("Person");
            } else {
                title = QStringLiteral("Regimen Used in the Measurements");
            }

            // The grid is found among the form widget's children by its object name. A missing
            // grid, or one that is not a FlexGridSource, raises error 424; the catch below reports
            // it, and the export stops there.
            const auto* grid =
                dynamic_cast<const FlexGridSource*>(form->widget()->findChild<QObject*>(QString::fromLatin1(exported->grid)));
            if (!grid)
                throw dao::Error(424,
                                 QStringLiteral("Object required: the grid %1 of %2").arg(QLatin1String(exported->grid), name),
                                 App::Title());
            converter.GridToHTML(*grid, title, report);
        }
    } catch (...) {
        // The failure is reported here rather than rethrown, so callers never see it.
        ReportExportError();
    }
}

} // namespace

// The bare throw rethrows the exception being handled; called outside a catch block, it ends the
// program through std::terminate. Exceptions not derived from std::exception keep default
// ErrorParts.
void ReportExportError()
{
    errorreport::ErrorParts parts;
    try {
        throw;
    } catch (const std::exception& e) {
        parts = errorreport::errorParts(e);
    } catch (...) {
    }
    vb::MsgBox(QStringLiteral("DoHTMLReport: ") + parts.description, vb::vbOKOnly, QString::number(parts.number));
}

QString GridTitle(int shownPlotType, const QString& person)
{
    // Levels 0 to 3 match the grid's levels. An empty name, or any other level, gives an empty
    // title.
    if (person.isEmpty())
        return QString();
    switch (shownPlotType) {
    case 0: return QStringLiteral("Daily measurement reading for ") + person;
    case 1: return QStringLiteral("Daily average measurement reading for ") + person;
    case 2: return QStringLiteral("Weekly average measurement reading for ") + person;
    case 3: return QStringLiteral("Monthly average measurement reading for ") + person;
    default: return QString();
    }
}

void ExportActiveGridToWebReport(clsWebReportGenerator& report) { exportGrids(report, QString()); }

void ExportGoalGridToWebReport(clsWebReportGenerator& report) { exportGrids(report, QStringLiteral("frmDSetGoal")); }

void ExportFormGridToWebReport(clsWebReportGenerator& report, const QString& formName) { exportGrids(report, formName); }

QString GetCurrentPersonName() { return PersonName(gPersonKey); }

QString PersonName(qint32 personKey)
{
    // Without an open database the name is empty instead of the call failing. The key is written
    // into the SQL as a number, and a key with no matching person gives an empty name.
    if (!gDB)
        return QString();
    auto rs = gDB->OpenRecordset(QStringLiteral(" select p.prsn_nm ") + QStringLiteral(" from person p ") +
                                     QStringLiteral(" Where p.prsn_ky =") + QString::number(personKey),
                                 dao::dbOpenSnapshot);
    const QString name = rs->Eof() ? QString() : rs->Fields(0).Value().toString();
    rs->Close();
    return name;
}

} // namespace gridexport
