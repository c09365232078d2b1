// What a user repeats within a frame, on databases of 1, 10 and 20 years of four readings a day
// (the program's own database, averages rebuilt): each action through its window's own
// handlers, with a grab of the window for the repaint a user sees, beside its floor in the same
// run: the rows the window shows read by plain SQLite into a plain Qt table (a bare plot for the
// chart window, an HTML file and bare JPEG exports for the report) and painted.
// For each action: `name: value ms` for the action and its floor at each size, then
//   ratio <action> against its floor: X        (at 10 years)
//   ratio <action> growth 20 years over 1 year: Y
// Fast actions are repeated and their median taken, and every size is measured in five rounds
// (see run). Run under the offscreen platform when there is no display.
#include "charts/frmChart.h"
#include "data/Globals.h"
#include "data/clsDefaultChartValues.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/usrMonthYear.h"
#include "platform/dao/dao.h"
#include "platform/runtime/App.h"
#include "platform/runtime/ui/Form.h"
#include "records/frmDSetGoal.h"
#include "records/frmMeasure.h"
#include "reports/frmGrid.h"
#include "reports/frmReportDoctor.h"
#include "support/BenchDatabase.h"
#include "support/BenchForms.h"
#include "support/RuntimeDoubles.h"
#include "support/ServiceDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <qcustomplot.h>
#include <string>

namespace {

using namespace bench;

constexpr int kRuns = 7;
constexpr int kShownRows = 40; // a screenful and more

const char* const kJoins = "FROM PERSON AS P INNER JOIN MEASURE AS M ON P.PRSN_KY = M.PRSN_KY "
                           "LEFT JOIN MOOD AS MO ON M.MD_KY = MO.MD_KY LEFT JOIN REGIMEN AS R ON M.RGMN_KY = R.RGMN_KY "
                           "LEFT JOIN DBTS_GOAL AS D ON M.GL_KY = D.GL_KY ";
const char* const kColumns = "SELECT M.MSRD_DT, M.HBP, M.LBP, M.PLSE, printf('%.1f', M.WT), printf('%.1f', M.TEMP), "
                             "printf('%.1f', M.TEMP2), D.GL_NM, R.RGMN_NM, MO.MD_NM, M.CMMNT ";

// The floor: a statement's rows read by plain SQLite, the first of them put in a plain table
// and painted. A window's open has a plain table of its own made and shown for it.
enum class Widget { Kept, Opened };

// The widget a floor draws in, at a desktop's size: one kept and shown for the whole run, or, for
// a window's open, one made and shown for it (owned by `opened`).
template <class W, class Make>
W& floorWidget(Widget widget, std::unique_ptr<W>& opened, Make make)
{
    const auto shown = [&make] {
        std::unique_ptr<W> w = make();
        w->resize(1280, 800);
        w->show();
        return w;
    };
    static W* const kept = shown().release(); // lives as long as the application's windows
    if (widget == Widget::Kept)
        return *kept;
    opened = shown();
    return *opened;
}

double floorMs(const std::string& sql, int person, int shown = kShownRows, Widget widget = Widget::Kept)
{
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QTableWidget> opened;
    QTableWidget* table = &floorWidget(widget, opened, [] { return std::make_unique<QTableWidget>(kShownRows, 11); });
    Stmt s(gDB->handle(), sql);
    if (sqlite3_bind_parameter_count(s.get()) > 0)
        sqlite3_bind_int(s.get(), 1, person);
    int row = 0;
    while (s.step()) {
        if (row < shown)
            for (int c = 0; c < std::min(11, sqlite3_column_count(s.get())); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), c));
                table->setItem(row, c, new QTableWidgetItem(QString::fromUtf8(text ? text : "")));
            }
        ++row;
    }
    const QImage shot = table->grab().toImage();
    if (shot.isNull())
        throw std::runtime_error("no picture of the table");
    return msSince(t);
}

// The floor of a chart: the period's readings read by plain SQLite into a bare plot of the
// window's size, plotted and painted (for the window's open, a plot made and shown for it).
double plotFloorMs(const std::string& sql, int person, Widget widget = Widget::Kept)
{
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QCustomPlot> opened;
    QCustomPlot* plot = &floorWidget(widget, opened, [] { return std::make_unique<QCustomPlot>(); });
    Stmt s(gDB->handle(), sql);
    sqlite3_bind_int(s.get(), 1, person);
    QVector<double> x, high, low;
    while (s.step()) {
        x.append(double(x.size()));
        high.append(sqlite3_column_double(s.get(), 1));
        low.append(sqlite3_column_double(s.get(), 2));
    }
    plot->clearGraphs();
    plot->addGraph()->setData(x, high, true);
    plot->addGraph()->setData(x, low, true);
    plot->rescaleAxes();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const QImage shot = plot->grab().toImage();
    if (shot.isNull())
        throw std::runtime_error("no picture of the plot");
    return msSince(t);
}

// The floor of a report: the period's readings read by plain SQLite into an HTML table written
// to a file, and its chart images saved by a bare plot.
double reportFloorMs(const std::string& sql, int person, int images)
{
    static QCustomPlot* plot = [] {
        auto* p = new QCustomPlot;
        p->resize(1280, 600);
        auto* candles = new QCPFinancial(p->xAxis, p->yAxis);
        candles->setChartStyle(QCPFinancial::csCandlestick);
        for (int d = 0; d < 124; ++d)
            candles->addData(d, 80 + d % 10, 140 + d % 20, 70 + d % 10, 130 + d % 20);
        p->rescaleAxes();
        return p;
    }();
    const QString folder = App::Path();
    QElapsedTimer t;
    t.start();
    Stmt s(gDB->handle(), sql);
    sqlite3_bind_int(s.get(), 1, person);
    QByteArray html = "<TABLE>";
    while (s.step()) {
        html += "<TR>";
        for (int c = 0; c < sqlite3_column_count(s.get()); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), c));
            html += "<TD>";
            html += text ? text : "";
            html += "</TD>";
        }
        html += "</TR>\r\n";
    }
    html += "</TABLE>";
    QFile file(folder + QStringLiteral("/floor.htm"));
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        throw std::runtime_error("no floor page written");
    file.close();
    for (int i = 0; i < images; ++i) {
        if (!plot->saveJpg(folder + QStringLiteral("/floor.jpeg"), 700, 300, 1.0, 100))
            throw std::runtime_error("no bare JPEG written");
    }
    return msSince(t);
}

template <typename F>
double medianOf(int runs, F&& f)
{
    std::vector<double> v;
    for (int i = 0; i < runs; ++i)
        v.push_back(f());
    return median(v);
}

double timed(const std::function<void()>& action, QWidget& window)
{
    QElapsedTimer t;
    t.start();
    action();
    const QImage shot = window.grab().toImage();
    if (shot.isNull())
        throw std::runtime_error("no picture of the window");
    return msSince(t);
}

// A window loaded and shown at a desktop's size; an unloaded window is deleted, so each open takes
// the default instance anew.
template <class Window>
Window& openShown()
{
    auto& window = vb::defaultInstance<Window>();
    window.Load();
    window.resize(1280, 800);
    window.show();
    return window;
}

template <class Window>
void closeShown()
{
    vb::defaultInstance<Window>().Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Times {
    double ours = 0;
    double floor = 0;
};
using Results = std::map<std::string, std::map<int, Times>>; // action, years

void measure(int years, Results& results, bool longActions)
{
    ProgramDatabase folder;
    vb::RuntimeDoubles doubles;
    gShortDateFormat = QStringLiteral("M/d/yyyy");
    const int lastYear = 2026;
    doubles.clock().Set(QDate(lastYear, 12, 31), QTime(20, 0));
    const int person = addBigPerson("INSERT INTO PERSON (PRSN_NM) VALUES ('Bench Person')", lastYear + 1 - years, years);
    exec(gDB->handle(), "UPDATE REGIMEN SET RGMN_NM = 'Walk A' WHERE RGMN_NM = 'Walk'"); // the next person adds its own
    addBigPerson("INSERT INTO PERSON (PRSN_NM) VALUES ('Other Person')", lastYear, 1);
    const int other = int(countOf(gDB->handle(), "SELECT max(PRSN_KY) FROM PERSON"));
    gPersonKey = person;
    auto record = [&](const char* name, double ours, double floor) { results[name][years] = {ours, floor}; };

    const std::string newest = std::string(kColumns) + kJoins + "WHERE P.PRSN_KY = ? ORDER BY M.MSRD_DT DESC LIMIT 40";
    const std::string oldest = std::string(kColumns) + kJoins + "WHERE P.PRSN_KY = ? ORDER BY M.MSRD_DT LIMIT 40";
    auto formFloor = [&](Widget widget) {
        return floorMs(newest, person, kShownRows, widget) + floorMs("SELECT count(*) FROM MEASURE WHERE PRSN_KY = ?", person, 0);
    };
    auto openedFormFloor = [&] { return formFloor(Widget::Opened); };
    openShown<frmMeasure>(); // warm-up: fonts, styles, first statements
    closeShown<frmMeasure>();

    // The form's open and its first actions, each on a fresh form.
    record("open the Measurement form",
           medianOf(kRuns,
                    [&] {
                        QElapsedTimer t;
                        t.start();
                        const QImage shot = openShown<frmMeasure>().grab().toImage();
                        const double ms = msSince(t);
                        closeShown<frmMeasure>();
                        return ms;
                    }),
           medianOf(kRuns, openedFormFloor));
    record("Last on a freshly opened Measurement form",
           medianOf(kRuns,
                    [&] {
                        frmMeasure& form = openShown<frmMeasure>();
                        const double ms = timed([&] { form.datInfo->lastButton()->click(); }, form);
                        closeShown<frmMeasure>();
                        return ms;
                    }),
           medianOf(kRuns, [&] { return floorMs(oldest, person, 1); }));
    int minute = 0;
    auto freshTime = [&] {
        ++minute;
        return QDateTime(QDate(lastYear, 12, 31), QTime(1 + minute / 60, minute % 60), Qt::UTC);
    };
    record("the first save after the Measurement form opens",
           medianOf(kRuns,
                    [&] {
                        frmMeasure& form = openShown<frmMeasure>();
                        enterReading(form, freshTime());
                        const double ms = timed([&] { form.cmdSave_Click(); }, form);
                        closeShown<frmMeasure>();
                        return ms;
                    }),
           medianOf(kRuns, [&] {
               QElapsedTimer t;
               t.start();
               exec(gDB->handle(),
                    "BEGIN; UPDATE PERSON SET PRSN_NM = PRSN_NM WHERE PRSN_KY = " + std::to_string(person) + "; COMMIT");
               return msSince(t) + floorMs(newest, person);
           }));
    record("the Measurement form opened over itself",
           medianOf(kRuns,
                    [&] {
                        openShown<frmMeasure>();
                        QElapsedTimer t;
                        t.start();
                        closeShown<frmMeasure>();
                        const QImage shot = openShown<frmMeasure>().grab().toImage();
                        const double ms = msSince(t);
                        closeShown<frmMeasure>();
                        return ms;
                    }),
           medianOf(kRuns, openedFormFloor));

    // Actions on an open form.
    frmMeasure& form = openShown<frmMeasure>();
    record("next", medianOf(kRuns * 3, [&] { return timed([&] { form.datInfo->nextButton()->click(); }, form); }),
           medianOf(kRuns, [&] { return floorMs(newest, person, 1); }));
    record("previous", medianOf(kRuns * 3, [&] { return timed([&] { form.datInfo->previousButton()->click(); }, form); }),
           medianOf(kRuns, [&] { return floorMs(newest, person, 1); }));
    record("first", medianOf(kRuns * 3, [&] { return timed([&] { form.datInfo->firstButton()->click(); }, form); }),
           medianOf(kRuns, [&] { return floorMs(newest, person, 1); }));
    record("last", medianOf(kRuns * 3, [&] { return timed([&] { form.datInfo->lastButton()->click(); }, form); }),
           medianOf(kRuns, [&] { return floorMs(oldest, person, 1); }));
    record("Add New",
           medianOf(kRuns * 3,
                    [&] {
                        const double ms = timed([&] { form.cmdAddNew_Click(); }, form);
                        form.cmdCancel_Click();
                        return ms;
                    }),
           medianOf(kRuns, [&] { return floorMs("SELECT 1", person, 0); }));
    record("save",
           medianOf(kRuns,
                    [&] {
                        enterReading(form, freshTime());
                        return timed([&] { form.cmdSave_Click(); }, form);
                    }),
           medianOf(kRuns, [&] {
               QElapsedTimer t;
               t.start();
               exec(gDB->handle(),
                    "BEGIN; UPDATE PERSON SET PRSN_NM = PRSN_NM WHERE PRSN_KY = " + std::to_string(person) + "; COMMIT");
               return msSince(t) + floorMs(newest, person, 1);
           }));
    const int mine = form.cboPerson->findData(person), theirs = form.cboPerson->findData(other);
    int switches = 0;
    record("person switch",
           medianOf(kRuns * 2,
                    [&] { return timed([&] { form.cboPerson->setCurrentIndex(++switches % 2 ? theirs : mine); }, form); }),
           medianOf(kRuns, [&] { return formFloor(Widget::Kept); }));
    form.cboPerson->setCurrentIndex(mine);

    // Browse Measurements over the form.
    openShown<frmGrid>();
    closeShown<frmGrid>();
    record("open Browse Measurements from the Measurement form",
           medianOf(kRuns,
                    [&] {
                        QElapsedTimer t;
                        t.start();
                        const QImage shot = openShown<frmGrid>().grab().toImage();
                        const double ms = msSince(t);
                        closeShown<frmGrid>();
                        return ms;
                    }),
           medianOf(kRuns, [&] {
               return floorMs(std::string(kColumns) + kJoins + "WHERE P.PRSN_KY = ? AND M.MSRD_DT >= '" +
                                  std::to_string(lastYear) + "-12-01' ORDER BY M.MSRD_DT",
                              person, kShownRows, Widget::Opened);
           }));
    frmGrid& grid = openShown<frmGrid>();
    auto show = [&](int level, const QString& period) {
        grid.lstPlotType->setCurrentRow(level);
        const auto items = grid.lstSelectPeriod->findItems(period, Qt::MatchStartsWith);
        if (items.isEmpty())
            throw std::runtime_error("no such period");
        grid.lstSelectPeriod->setCurrentItem(items.first());
        return timed([&] { grid.cmdShow_Click(); }, grid);
    };
    static const char* const kLevels[4] = {"daily", "day average", "weekly average", "monthly average"};
    static const char* const kAverageTables[4] = {"", "AVERAGE_DAY", "AVERAGE_WEEK", "AVERAGE_MONTH"};
    static const char* const kAverageKeys[4] = {"", "DT", "WEEK", "MNTH"};
    const std::string lastYearFrom = std::to_string(lastYear) + "-01-01";
    for (int level = 0; level < 4; ++level) {
        const std::string sql = level == 0
                                    ? std::string(kColumns) + kJoins + "WHERE P.PRSN_KY = ? AND M.MSRD_DT >= '" + lastYearFrom +
                                          "' ORDER BY M.MSRD_DT"
                                    : std::string("SELECT * FROM ") + kAverageTables[level] + " WHERE PRSN_KY = ? AND " +
                                          kAverageKeys[level] + " >= '" + lastYearFrom + "' ORDER BY " + kAverageKeys[level];
        record((std::string("Browse one year, ") + kLevels[level]).c_str(),
               medianOf(kRuns, [&] { return show(level, QStringLiteral("Last 1 Year")); }),
               medianOf(kRuns, [&] { return floorMs(sql, person); }));
    }
    record(
        "Browse, daily, All Period, Show Data", medianOf(3, [&] { return show(0, QStringLiteral("All Period")); }),
        medianOf(3, [&] { return floorMs(std::string(kColumns) + kJoins + "WHERE P.PRSN_KY = ? ORDER BY M.MSRD_DT", person); }));
    closeShown<frmGrid>();

    // The chart window over the form: its open, then each of its actions on the open window.
    const std::string monthFrom = std::to_string(lastYear) + "-12-01";
    const std::string monthSql = std::string("SELECT M.MSRD_DT, M.HBP, M.LBP ") + kJoins +
                                 "WHERE P.PRSN_KY = ? AND M.MSRD_DT >= '" + monthFrom + "' ORDER BY M.MSRD_DT";
    const std::string yearSql =
        "SELECT MNTH, HBP, LBP FROM AVERAGE_MONTH WHERE PRSN_KY = ? AND MNTH >= '" + lastYearFrom + "' ORDER BY MNTH";
    auto monthFloor = [&] { return medianOf(kRuns, [&] { return plotFloorMs(monthSql, person); }); };
    openShown<frmChart>();
    closeShown<frmChart>();
    record("open the chart window",
           medianOf(kRuns,
                    [&] {
                        QElapsedTimer t;
                        t.start();
                        const QImage shot = openShown<frmChart>().grab().toImage();
                        const double ms = msSince(t);
                        closeShown<frmChart>();
                        return ms;
                    }),
           medianOf(kRuns, [&] { return plotFloorMs(monthSql, person, Widget::Opened); }));
    frmChart& chart = openShown<frmChart>();
    int turn = 0;
    record(
        "chart, change month",
        medianOf(kRuns * 2, [&] { return timed([&] { chart.usrMonthYear1->SelectPeriod(lastYear, 1 + ++turn % 12); }, chart); }),
        monthFloor());
    for (int plot = 0; plot <= 5; ++plot) {
        // Each plot once before it is timed: its settings are read on first use.
        chart.optFact[std::size_t(plot)]->setChecked(true);
    }
    record("chart, plot",
           medianOf(kRuns * 2, [&] { return timed([&] { chart.optFact[std::size_t(++turn % 6)]->setChecked(true); }, chart); }),
           monthFloor());
    chart.optFact[0]->setChecked(true);
    record("chart, top-axis option",
           medianOf(kRuns * 2, [&] { return timed([&] { chart.optTopLbl[std::size_t(++turn % 4)]->setChecked(true); }, chart); }),
           monthFloor());
    record("chart, level",
           medianOf(kRuns * 2, [&] { return timed([&] { chart.lstPlotType->setCurrentRow(++turn % 4); }, chart); }),
           monthFloor());
    chart.lstPlotType->setCurrentRow(3);
    // A year of monthly averages, the years taken in turn (a single year is chosen again).
    record("chart, change year",
           medianOf(kRuns * 2,
                    [&] {
                        return timed([&] { chart.usrMonthYear1->SelectPeriod(lastYear - ++turn % std::min(years, 2), 1); },
                                     chart);
                    }),
           medianOf(kRuns, [&] { return plotFloorMs(yearSql, person); }));
    chart.lstPlotType->setCurrentRow(0);
    const int chartMine = chart.cmbPerson->findData(person), chartTheirs = chart.cmbPerson->findData(other);
    record("chart, person",
           medianOf(kRuns * 2,
                    [&] {
                        return timed(
                            [&] {
                                chart.cmbPerson->setCurrentIndex(++turn % 2 ? chartTheirs : chartMine);
                                chart.cmbPerson_Click();
                            },
                            chart);
                    }),
           monthFloor());
    chart.cmbPerson->setCurrentIndex(chartMine);
    chart.cmbPerson_Click();
    closeShown<frmChart>();

    // The report for the doctor, as its window makes it.
    exec(gDB->handle(), "UPDATE PERSON SET AGE = 52, HGT = 68, SEX = 'M' WHERE PRSN_KY = " + std::to_string(person));
    auto& report = loadReportFor(person);
    report.resize(1280, 800);
    report.show();
    auto tick = [&](bool charts, int period) { tickEverything(report, charts, period); };
    int images = 0;
    auto makeReport = [&] {
        const int before = report.ChartImageNumber;
        const double ms = timed([&] { report.cmdShow_Click(); }, report);
        images = report.ChartImageNumber - before;
        if (report.LastPage().isEmpty())
            throw std::runtime_error("no page written");
        return ms;
    };
    const std::string readings = std::string(kColumns) + kJoins + "WHERE P.PRSN_KY = ? ";
    tick(false, 4); // "Last 1 Year"
    record("report for the doctor, last year, no charts", medianOf(3, makeReport), medianOf(3, [&] {
               return reportFloorMs(readings + "AND M.MSRD_DT >= '" + lastYearFrom + "' ORDER BY M.MSRD_DT", person, 0);
           }));
    if (longActions) {
        tick(true, 0); // "All Period"
        const double allYears = makeReport();
        record("report for the doctor, all years, chart images", allYears,
               reportFloorMs(readings + "ORDER BY M.MSRD_DT", person, images));
        figure(("report for the doctor, all years, chart images at " + std::to_string(years) + " years, images").c_str(), images,
               "images");
    }
    report.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    closeShown<frmMeasure>();
}

void run()
{
    // Five rounds over the sizes, and of each figure the lowest: a passing load on the machine
    // while one size is measured then skews neither the growth nor a ratio. The report of all
    // years, seconds long, is made in the first round only.
    Results results;
    for (int r = 0; r < 5; ++r) {
        Results round;
        for (int years : {1, 10, 20})
            measure(years, round, r == 0);
        for (const auto& [action, bySize] : round)
            for (const auto& [years, times] : bySize) {
                auto [at, added] = results[action].try_emplace(years, times);
                if (!added)
                    at->second = {std::min(at->second.ours, times.ours), std::min(at->second.floor, times.floor)};
            }
    }
    for (const auto& [action, bySize] : results) {
        for (const auto& [years, times] : bySize) {
            figure((action + " at " + std::to_string(years) + " years").c_str(), times.ours, "ms");
            figure((action + " floor at " + std::to_string(years) + " years").c_str(), times.floor, "ms");
        }
        const Times& ten = bySize.at(10);
        std::printf("ratio %s against its floor: %.2f\n", action.c_str(), ten.ours / std::max(ten.floor, 1e-3));
        std::printf("ratio %s growth 20 years over 1 year: %.2f\n", action.c_str(),
                    bySize.at(20).ours / std::max(bySize.at(1).ours, 1e-3));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    services::TestServices services; // the report's messages and dialogs answered, none shown
    try {
        run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_actions: %s\n", e.what());
        return 1;
    }
    vb::DestroyAllForms();
    return 0;
}
