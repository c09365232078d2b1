#pragma once
// What the benchmarks do through the program's windows as a user does: a reading typed into the
// Measurement form, and the report window loaded for a person.
#include "data/Globals.h"
#include "data/clsDefaultChartValues.h"
#include "platform/runtime/ui/Form.h"
#include "records/frmDSetGoal.h"
#include "records/frmMeasure.h"
#include "reports/frmReportDoctor.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>

namespace bench {

// Add New, the reading's date and time, and a blood pressure and pulse; not yet saved.
inline void enterReading(frmMeasure& form, const QDateTime& when)
{
    form.cmdAddNew_Click();
    form.ctDt_DateSelected(when.date().day(), when.date().month(), when.date().year());
    const QString time = when.time().toString(QStringLiteral("hh:mm AP"));
    form.txtHr->setText(time.left(2));
    form.txtMin->setText(time.mid(3, 2));
    form.txtAMPM->setText(time.mid(6, 2));
    form.txtHBP->setText(QStringLiteral("125"));
    form.txtLBP->setText(QStringLiteral("82"));
    form.txtPlse->setText(QStringLiteral("70"));
}

// The report window loaded for the person, in pounds and inches, with the default plots a new
// person gets.
inline frmReportDoctor& loadReportFor(int person)
{
    gPersonKey = person;
    gWeightUnit = 1;
    gWeightUnitText = QStringLiteral("lb");
    gHeightUnit = 1;
    clsDefaultChartValues().CreateDefaultPlots(person);
    auto& report = vb::defaultInstance<frmReportDoctor>();
    report.setGoalFormMaker([] { return static_cast<vb::FormBase*>(&vb::defaultInstance<frmDSetGoal>()); });
    report.Load();
    return report;
}

// Every column and every plot ticked, the charts as asked, for the period's row in the list.
inline void tickEverything(frmReportDoctor& report, bool charts, int period = 4 /* "Last 1 Year" */)
{
    report.lstSelectPeriod->setCurrentRow(period);
    for (QCheckBox* box : {report.chkBP, report.chkPLSE, report.chkWt, report.chkTemp, report.chkTemp1, report.chkSugar,
                           report.chkRegimen, report.chkMood, report.chkCmmnt})
        box->setChecked(true);
    report.chkIncludeChart->setChecked(charts);
    for (QCheckBox* box : report.chkFact)
        box->setChecked(true);
}

} // namespace bench
