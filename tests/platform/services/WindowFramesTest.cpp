// Windows are placed by their frames: whole within the screen's available area, or, larger than
// it, with the title bar in it; a child shown over a maximised one opens framed and leaves it
// maximised. The offscreen platform draws no frames, so the frame is the one the placement
// expects before the window system tells it (a title bar and borders) or one given.
#include "platform/runtime/ui/Form.h"
#include "platform/runtime/ui/WindowPlacement.h"
#include "platform/services/Help.h"
#include "support/ServiceDoubles.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PlainForm : public vb::Form {
public:
    explicit PlainForm(const char* name, bool child = false) : vb::Form(QLatin1String(name)) { setMDIChild(child); }
};

class MainForm : public vb::MDIForm {
public:
    MainForm() : vb::MDIForm(QStringLiteral("mdiMain")) {}
};

// A placed window, the area it is to lie in and the frame around it.
struct Placed {
    QWidget* window;
    QRect area;
    QMargins frame;
};

class WindowFramesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        vb::DestroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QTemporaryDir folder_;
    services::TestServices doubles_;
};

TEST_F(WindowFramesTest, EveryWindowLiesByItsFrameWithinTheAreaWithItsTitleBarReachable)
{
    services::HelpWindowViewer help;
    QWidget big(nullptr, Qt::Window);
    const struct {
        const char* name;
        std::function<Placed()> open;
    } rows[] = {
        {"a report window taller than the screen",
         [] {
             auto* report = new PlainForm("frmReportDoctor");
             report->setMinimumSize(screenArea().width() / 2, screenArea().height() + 100);
             report->Show();
             return Placed{report, screenArea(), vb::FrameMargins(*report)};
         }},
        {"the help window",
         [&] {
             QFile page(folder_.filePath(QStringLiteral("page.htm")));
             EXPECT_TRUE(page.open(QIODevice::WriteOnly) && page.write("<p>help</p>") > 0);
             page.close();
             help.ShowPage(page.fileName());
             return Placed{help.Window(), screenArea(), vb::FrameMargins(*help.Window())};
         }},
        {"a 720x600 window on a 1024x600 screen with a panel, framed as a window manager does",
         [&] {
             const QRect area(0, 0, 1024, 560);
             const QMargins frame(1, 20, 1, 5);
             big.setGeometry(300, 200, 720, 600);
             vb::keepWithin(big, area, frame);
             return Placed{&big, area, frame};
         }},
        {"the biological clock over a maximised chart",
         [] {
             auto* main = new MainForm;
             main->resize(640, 480);
             main->Show();
             auto* chart = new PlainForm("frmChart", true);
             chart->Show();
             chart->Window()->showMaximized();
             auto* clock = new PlainForm("frmBiologicalClockWork", true);
             clock->resize(300, 200);
             clock->Show();
             QApplication::processEvents();
             EXPECT_TRUE(chart->Window()->isMaximized()) << "the chart stays maximised";
             EXPECT_FALSE(clock->Window()->isMaximized()) << "the clock opens framed";
             EXPECT_EQ(main->MdiArea()->activeSubWindow(), clock->Window());
             // A sub-window draws its frame itself.
             return Placed{clock->Window(), main->MdiArea()->viewport()->rect(), QMargins()};
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Placed placed = row.open();
        const QRect frame = placed.window->geometry().marginsAdded(placed.frame);
        const QRect titleBar(frame.topLeft(), QSize(std::min(frame.width(), placed.area.width()), placed.frame.top() + 1));
        EXPECT_TRUE(placed.area.contains(titleBar)) << "title bar at " << titleBar.y();
        if (placed.window->minimumSize().height() + placed.frame.top() + placed.frame.bottom() <= placed.area.height()) {
            EXPECT_TRUE(placed.area.contains(frame))
                << frame.width() << "x" << frame.height() << " at " << frame.x() << "," << frame.y();
        }
    }
}

} // namespace
