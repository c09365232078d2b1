// Every window the menus open is whole at the main window's opening size and maximised: each
// caption as large as its text needs, no two controls over each other, and the window within
// the client area (a window of its own within the screen) without the client area scrolling;
// so under the desktop fonts people use as under the platform's own.
#include "shell/MenuWindows.h"
#include "shell/ShellFixture.h"

#include "platform/controls/VSFlexGrid.h"
#include "platform/runtime/ui/Form.h"
#include "platform/runtime/ui/WindowPlacement.h"
#include "records/frmMeasure.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

using testing_shell::nameOf;
using testing_shell::settle;
using testing_shell::shownRect;

// Controls that hold no other controls: they are checked whole, not looked into.
bool isLeafControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w)) ||
           w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

// The controls of a window that are shown: leaves and group boxes (which are also looked into).
// Lines drawn over other controls let the mouse through them and are not controls.
void collectControls(QWidget* parent, std::vector<QWidget*>& controls)
{
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || !w->isVisible() || w->testAttribute(Qt::WA_TransparentForMouseEvents) || w->size().isEmpty())
            continue;
        if (qobject_cast<QGroupBox*>(w) || isLeafControl(w))
            controls.push_back(w);
        if (!isLeafControl(w))
            collectControls(w, controls);
    }
}

// Whether a parent cuts the control, other than a scrolled body's view.
bool cutByParent(const QWidget* w, const QWidget* window)
{
    const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != window && !qobject_cast<QScrollArea*>(p->parentWidget());
         p = p->parentWidget()) {
        if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(whole))
            return true;
    }
    return false;
}

// Each caption as large as its text needs: each of its lines whole, the access-key mark not counted.
void expectCaptionWhole(QWidget* w)
{
    const QSize size = w->size();
    QSize needs;
    if (qobject_cast<QGroupBox*>(w)) {
        needs = w->minimumSizeHint();
    } else if (auto* push = qobject_cast<QPushButton*>(w); push && !push->text().isEmpty()) {
        // As large as the style asks, or at least the text within the button's margins.
        if (size.width() >= w->sizeHint().width() && size.height() >= w->minimumSizeHint().height())
            return;
        needs = w->fontMetrics().size(Qt::TextShowMnemonic, push->text().simplified()) +
                QSize(w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w), 2);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
        needs = QSize(w->sizeHint().width(), w->minimumSizeHint().height());
    } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
        const bool flows = label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text());
        needs =
            flows ? QSize(0, label->heightForWidth(size.width())) : w->fontMetrics().size(Qt::TextShowMnemonic, label->text());
    }
    EXPECT_TRUE(size.width() >= needs.width() && size.height() >= needs.height())
        << nameOf(w) << " " << size.width() << "x" << size.height() << " needs " << needs.width() << "x" << needs.height();
}

// Every caption whole and no control cut off by its parent (when asked), and no two controls
// over each other.
void expectWholeAndApart(QWidget* window, bool whole = true)
{
    std::vector<QWidget*> controls;
    collectControls(window, controls);
    ASSERT_FALSE(controls.empty());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (whole) {
            expectCaptionWhole(controls[i]);
            EXPECT_FALSE(cutByParent(controls[i], window)) << nameOf(controls[i]) << " cut";
        }
        const QRect a = shownRect(controls[i], window);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const bool nested = controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]);
            EXPECT_FALSE(!nested && a.intersects(shownRect(controls[j], window)))
                << nameOf(controls[i]) << " over " << nameOf(controls[j]);
        }
    }
}

// The window within the client area without the area scrolling, or, in a window of its own,
// within the screen; a body that scrolls does so up and down only.
void expectPlaced(vb::FormBase& form, const mdiHealth& main)
{
    QWidget* window = form.Window();
    // (The biological clock's canvas, drawn to scale, scrolls both ways.)
    for (const QScrollArea* body : form.widget()->findChildren<QScrollArea*>(QStringLiteral("scroller")))
        EXPECT_TRUE(form.Name() == QLatin1String("frmBiologicalClockWork") ||
                    (body->horizontalScrollBar()->maximum() == 0 && body->horizontalScrollBar()->value() == 0));
    if (form.MdiParent()) {
        const QMdiArea* area = main.MdiArea();
        EXPECT_TRUE(area->viewport()->rect().contains(window->geometry()));
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());
        return;
    }
    // Its place is the program's, not left to the window system, which may open it partly
    // below the screen.
    EXPECT_TRUE(window->testAttribute(Qt::WA_Moved));
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
}

class WindowFitTest : public testing_shell::WindowLookTest {
protected:
    void everyWindowIsWholeApartAndWithinItsArea();
};

TEST_F(WindowFitTest, EveryWindowTheMenusOpenIsWholeApartAndWithinItsArea)
{
    // 0: the platform's own font (9 pt).
    for (const double points : {0.0, 10.0, 11.0, 14.0}) {
        SCOPED_TRACE("desktop font of " + std::to_string(points) + " pt");
        setDesktopFont(points);
        startProgram();
        everyWindowIsWholeApartAndWithinItsArea();
        exitProgram();
    }
}

TEST_F(WindowFitTest, TheMainWindowOpensInProportionToTheFontWithinTheScreen)
{
    const struct {
        double points; // 0: the platform's own font (9 pt)
        QSize size;    // empty: as large as the screen lets it be
    } cases[] = {{0, {707, 530}}, {6, {707, 530}}, {11, {864, 648}}, {24, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("desktop font of " + std::to_string(c.points) + " pt");
        setDesktopFont(c.points);
        startProgram();
        settle();
        const mdiHealth& main = *mainWindow();
        if (!c.size.isEmpty()) {
            EXPECT_EQ(c.size, main.size());
        }
        EXPECT_TRUE(main.screen()->availableGeometry().contains(main.frameGeometry()));
        exitProgram();
    }
}

TEST_F(WindowFitTest, AWindowOfItsOwnIsWholeWithinASmallScreensAreaUnderALargeFont)
{
    // A 1024x600 screen with a 40-pixel panel, a usual frame, and a 16 pt font.
    const QRect area(0, 40, 1024, 560);
    const QMargins frame(4, 44, 4, 4);
    setDesktopFont(16);
    startProgram();
    mdiHealth& main = *mainWindow();
    for (const auto& w : testing_shell::menuWindows()) {
        if (!w.ownWindow)
            continue;
        SCOPED_TRACE(w.form);
        auto check = [&](vb::FormBase& form) {
            settle();
            QWidget& window = *form.Window();
            vb::keepWithin(window, area, frame);
            settle();
            expectWholeAndApart(&window);
            EXPECT_TRUE(area.contains(window.geometry().marginsAdded(frame))) << window.width() << "x" << window.height();
            // Its body scrolls sideways only when its controls are wider than the area lets it be.
            if (const auto* body = window.findChild<QScrollArea*>(QStringLiteral("scroller"))) {
                const int room = area.width() - frame.left() - frame.right() - (window.width() - body->viewport()->width());
                const QWidget& controls = *body->widget();
                EXPECT_EQ(std::max(controls.minimumWidth(), controls.minimumSizeHint().width()) > room,
                          body->horizontalScrollBar()->maximum() > 0);
            }
            form.Unload();
        };
        testing_shell::openAndCheck(services(), main, w, check);
        settle();
    }
    exitProgram();
}

void WindowFitTest::everyWindowIsWholeApartAndWithinItsArea()
{
    mdiHealth& main = *mainWindow();
    // Every menu on the bar, none moved into its overflow.
    const auto* overflow = main.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_FALSE(overflow && overflow->isVisible());

    // Custom labels and units as long as the labels form takes them, as the windows show them.
    const char* const labels[] = {"TempLBL = 'Blood Oxygen', TempUnit = '% saturation', Temp1LBL = 'Temperature', "
                                  "Temp1Unit = 'deg. Celsius'",
                                  "TempLBL = 'WWWWWWWWWWWW', TempUnit = 'WWWWWWWWWWWW', Temp1LBL = 'WWWWWWWWWWWW', "
                                  "Temp1Unit = 'WWWWWWWWWWWW'"};
    for (const auto& [label, maximised] :
         {std::pair{labels[0], false}, {labels[1], false}, {labels[0], true}, {labels[1], true}}) {
        gDB->Execute(QStringLiteral("update Application set ") + QLatin1String(label));
        if (maximised)
            main.showMaximized();
        settle();
        const QSize size = main.size();
        ASSERT_EQ(maximised, main.isMaximized());
        for (const auto& w : testing_shell::menuWindows()) {
            SCOPED_TRACE(std::string(w.form) + (maximised ? " maximised at " : " at the opening size ") +
                         std::to_string(size.width()) + "x" + std::to_string(size.height()) + " with " + label);
            auto check = [&](vb::FormBase& form) {
                settle();
                EXPECT_EQ(QLatin1String(w.form), form.Name());
                expectWholeAndApart(form.widget());
                expectPlaced(form, main);
                if (auto* measure = dynamic_cast<frmMeasure*>(&form)) {
                    // Several readings below the grid's headings.
                    const VSFlexGrid& grid = *measure->vsFGInfo;
                    EXPECT_GE(grid.viewport()->height(), 3 * grid.rowHeight(0)) << grid.viewport()->height();
                    // Entering, the captions turn bold; the focus then goes through every field.
                    measure->cmdAddNew->click();
                    measure->txtHBP->setFocus();
                    for (int i = 0; i < 30; ++i) {
                        settle();
                        QWidget* focus = form.widget()->focusWidget();
                        ASSERT_TRUE(focus);
                        SCOPED_TRACE("adding, the focus in " + nameOf(focus));
                        expectWholeAndApart(form.widget());
                        expectPlaced(form, main);
                        QTest::keyClick(focus, Qt::Key_Tab);
                    }
                    measure->cmdCancel->click();
                }
                if (!maximised) {
                    // Made as small as it goes, it may press texts together but lays no control
                    // over another.
                    QWidget* window = form.Window();
                    window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
                    settle();
                    SCOPED_TRACE("as small as it goes");
                    expectWholeAndApart(form.widget(), false);
                }
                form.Unload();
            };
            testing_shell::openAndCheck(services(), main, w, check);
            settle();
        }
    }
    // The next start opens at the opening size again.
    main.showNormal();
    settle();
}

} // namespace
