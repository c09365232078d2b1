// The report for the doctor against plain SQLite and a bare QCustomPlot doing the same work in
// the same run, for a person with 14,600 readings (10 years x 4 a day), period "Last 1 Year",
// every measurement column and every chart ticked:
//  (a) with charts: the whole report (page written, windows driven, 12 months x 7 images)
//      against as many bare 700x300 JPEG exports at quality 100 plus the plain queries of the
//      sections;
//  (b) without charts: the whole report against the plain queries alone.
// Then the report against the years stored, on databases of 1, 10 and 20 years of the same
// readings: last year and all the years, with and without charts. A report of a
// fixed period should cost about the same whatever is stored; one of all the years follows the
// months it draws.
// Run under the offscreen platform when there is no display.
#include "data/Globals.h"
#include "data/clsAverage.h"
#include "data/clsCreateMDB.h"
#include "data/clsDefaultChartValues.h"
#include "data/clsModifyMDB.h"
#include "data/clsModifyMDB1.h"
#include "platform/runtime/ui/Form.h"
#include "records/frmDSetGoal.h"
#include "reports/frmReportDoctor.h"
#include "support/BenchDatabase.h"
#include "support/BenchForms.h"
#include "support/ServiceDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <qcustomplot.h>

namespace {

constexpr int kRuns = 5;

using namespace bench;

// Reads every column of every row, as the report reads what it shows.
std::size_t readAll(const std::string& sql, int person)
{
    Stmt s(gDB->handle(), sql);
    if (sqlite3_bind_parameter_count(s.get()) > 0)
        sqlite3_bind_int(s.get(), 1, person);
    std::size_t bytes = 0;
    while (s.step()) {
        for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            if (const unsigned char* text = sqlite3_column_text(s.get(), c))
                bytes += std::char_traits<char>::length(reinterpret_cast<const char*>(text));
    }
    return bytes;
}

// The plain queries of the sections: dates, person, latest weight, the aggregates, seven
// medians, the rows for the extremes' dates, the months, the measurement table, the goals and
// the regimens.
std::size_t plainQueries(int person, const std::string& from)
{
    const std::string period = " AND msrd_dt >= '" + from + "'";
    std::size_t bytes = 0;
    bytes += readAll("SELECT max(msrd_dt), min(msrd_dt) FROM measure WHERE prsn_ky = ?", person);
    bytes += readAll("SELECT prsn_nm, age, hgt, sex FROM person WHERE prsn_ky = ?", person);
    bytes +=
        readAll("SELECT wt, msrd_dt FROM measure WHERE prsn_ky = ? AND wt IS NOT NULL ORDER BY msrd_dt DESC LIMIT 1", person);
    std::string aggregate = "SELECT ";
    for (const char* c : {"hbp", "lbp", "plse", "wt", "temp", "temp1", "temp2"})
        aggregate += std::string("max(") + c + "), min(" + c + "), avg(" + c + "), ";
    aggregate += "0 FROM measure WHERE prsn_ky = ?" + period;
    bytes += readAll(aggregate, person);
    for (const char* c : {"hbp", "lbp", "plse", "wt", "temp", "temp1", "temp2"})
        bytes += readAll(std::string("SELECT ") + c + " FROM measure WHERE prsn_ky = ? AND " + c + " IS NOT NULL" + period +
                             " ORDER BY " + c,
                         person);
    bytes += readAll("SELECT msrd_dt, hbp, lbp, plse, wt, temp, temp1, temp2 FROM measure WHERE prsn_ky = ?" + period +
                         " ORDER BY msrd_dt",
                     person);
    bytes += readAll("SELECT strftime('%Y', msrd_dt), strftime('%m', msrd_dt), count(*) FROM measure WHERE prsn_ky = ?" + period +
                         " GROUP BY 1, 2 ORDER BY 1, 2 DESC",
                     person);
    bytes += readAll("SELECT f.msrd_dt, f.lbp, f.hbp, f.plse, f.wt, f.temp, f.temp1, f.temp2, m.md_nm, r.rgmn_nm, d.gl_nm, "
                     "f.cmmnt FROM measure AS f LEFT JOIN mood AS m ON f.md_ky = m.md_ky LEFT JOIN regimen AS r ON "
                     "f.rgmn_ky = r.rgmn_ky LEFT JOIN dbts_goal AS d ON f.gl_ky = d.gl_ky WHERE f.prsn_ky = ?" +
                         period + " ORDER BY f.msrd_dt",
                     person);
    bytes += readAll("SELECT gl_ky, gl_dtl, gl_nl, gl_nh, gl_dl, gl_dh, gl_nm FROM dbts_goal ORDER BY gl_nm", person);
    bytes += readAll("SELECT r.rgmn_nm, r.rgmn_dtl FROM regimen r JOIN measure f ON f.rgmn_ky = r.rgmn_ky WHERE f.prsn_ky = ? "
                     "GROUP BY r.rgmn_nm, r.rgmn_dtl",
                     person);
    if (bytes == 0)
        throw std::runtime_error("no rows read");
    return bytes;
}

// The big person's ten years cut to the last one, or doubled to twenty by a copy ten years
// (3,650 days) earlier; the averages rebuilt as the program keeps them.
void storeYears(int person, int years)
{
    sqlite3* db = gDB->handle();
    if (years == 1) {
        exec(db, "DELETE FROM MEASURE WHERE PRSN_KY = " + std::to_string(person) +
                     " AND MSRD_DT < (SELECT strftime('%Y', max(MSRD_DT)) || '-01-01' FROM MEASURE)");
    } else if (years == 20) {
        exec(db, "INSERT INTO MEASURE (PRSN_KY, MSRD_DT, MD_KY, RGMN_KY, LBP, HBP, PLSE, WT, TEMP, TEMP1, TEMP2, CMMNT, GL_KY) "
                 "SELECT PRSN_KY, datetime(MSRD_DT, '-3650 days'), MD_KY, RGMN_KY, LBP, HBP, PLSE, WT, TEMP, TEMP1, TEMP2, "
                 "CMMNT, GL_KY FROM MEASURE WHERE PRSN_KY = " +
                     std::to_string(person));
    }
    exec(db, "DELETE FROM AVERAGE_DAY");
    exec(db,
         "INSERT INTO AVERAGE_DAY SELECT prsn_ky, datevalue(msrd_dt), cint(avg(lbp)), cint(avg(hbp)), cint(avg(plse)), "
         "csng(avg(wt)), csng(avg(temp)), csng(avg(temp1)), csng(avg(temp2)) FROM MEASURE GROUP BY prsn_ky, datevalue(msrd_dt)");
    clsAverage().RebuildAllAverages();
}

// One report made as its window makes it, in ms; the charts it drew go to images.
double reportOnceMs(frmReportDoctor& report, int& images)
{
    const int before = report.ChartImageNumber;
    QElapsedTimer t;
    t.start();
    report.cmdShow_Click();
    const double ms = msSince(t);
    images = report.ChartImageNumber - before;
    if (report.LastPage().isEmpty())
        throw std::runtime_error("no page written");
    return ms;
}

// The median time of a report, in ms; the charts it drew go to images.
double timeReport(frmReportDoctor& report, int runs, int& images)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(reportOnceMs(report, images));
    return median(times);
}

// The report against the years stored.
void growth()
{
    struct Kind {
        const char* name;
        bool charts;
        int period;
        int runs;
    };
    const Kind kinds[] = {
        {"report last year without charts", false, 4, 5},
        {"report last year with charts", true, 4, 3},
        {"report all years without charts", false, 0, 3},
        {"report all years with charts", true, 0, 1},
    };
    const int sizes[] = {1, 10, 20};
    double times[std::size(kinds)][std::size(sizes)] = {};
    for (std::size_t s = 0; s < std::size(sizes); ++s) {
        ProgramDatabase database;
        const int person = addBigPerson("INSERT INTO PERSON (PRSN_NM, AGE, HGT, SEX) VALUES ('Bench Person', 52, 68, 'M')");
        storeYears(person, sizes[s]);
        auto& report = loadReportFor(person);
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            tickEverything(report, kinds[k].charts, kinds[k].period);
            int images = 0;
            times[k][s] = timeReport(report, kinds[k].runs, images);
            const std::string name = std::string(kinds[k].name) + ", " + std::to_string(sizes[s]) + " years stored";
            figure(name.c_str(), times[k][s], "ms");
            if (kinds[k].charts)
                figure((name + ", images").c_str(), images, "images");
        }
        report.Unload();
        vb::DestroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        ratio((std::string(kinds[k].name) + " growth 20 years over 1 year").c_str(), times[k][2] / times[k][0]);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    services::TestServices doubles;
    try {
        ProgramDatabase database;
        const int person = addBigPerson("INSERT INTO PERSON (PRSN_NM, AGE, HGT, SEX) VALUES ('Bench Person', 52, 68, 'M')");
        gPersonKey = person;
        gWeightUnit = 1;
        // The plots a person gets when added in the program: the images show the readings.
        clsDefaultChartValues().CreateDefaultPlots(person);
        gWeightUnitText = QStringLiteral("lb");
        gHeightUnit = 1;
        figure("readings of the person",
               double(countOf(gDB->handle(), "SELECT count(*) FROM MEASURE WHERE PRSN_KY = (SELECT max(PRSN_KY) FROM PERSON)")),
               "rows");
        const std::string from = std::to_string(countOf(gDB->handle(), "SELECT CAST(strftime('%Y', max(msrd_dt)) AS INTEGER) "
                                                                       "FROM measure")) +
                                 "-01-01";

        auto& report = vb::defaultInstance<frmReportDoctor>();
        report.setGoalFormMaker([] { return static_cast<vb::FormBase*>(&vb::defaultInstance<frmDSetGoal>()); });
        report.Load();

        // A bare plot with a month of candles, exported as the report exports its charts.
        QCustomPlot bare;
        bare.resize(1280, 600);
        auto* candles = new QCPFinancial(bare.xAxis, bare.yAxis);
        candles->setChartStyle(QCPFinancial::csCandlestick);
        for (int d = 0; d < 124; ++d)
            candles->addData(d, 80 + d % 10, 140 + d % 20, 70 + d % 10, 130 + d % 20);
        bare.rescaleAxes();
        const QString bareFile = App::Path() + QStringLiteral("/bare.jpeg");

        for (const bool charts : {true, false}) {
            tickEverything(report, charts);
            std::vector<double> ours, plain;
            int images = 0;
            for (int run = 0; run < kRuns; ++run) {
                ours.push_back(reportOnceMs(report, images));

                QElapsedTimer t;
                t.start();
                plainQueries(person, from);
                for (int i = 0; i < images; ++i) {
                    if (!bare.saveJpg(bareFile, 700, 300, 1.0, 100))
                        throw std::runtime_error("no bare JPEG written");
                }
                plain.push_back(msSince(t));
            }
            if (charts) {
                figure("chart images per report", images, "images");
                figure("report with charts", median(ours), "ms");
                figure("bare JPEG exports + plain queries", median(plain), "ms");
                ratio("report with charts", median(ours) / median(plain));
            } else {
                figure("report without charts", median(ours), "ms");
                figure("plain queries", median(plain), "ms");
                ratio("report without charts", median(ours) / median(plain));
            }
        }
        report.Unload();
        vb::DestroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report: %s\n", e.what());
        return 1;
    }
    try {
        growth();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report: %s\n", e.what());
        return 1;
    }
    return 0;
}
