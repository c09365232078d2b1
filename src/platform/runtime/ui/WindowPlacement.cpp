#include "platform/runtime/ui/WindowPlacement.h"

#include "platform/runtime/ui/Form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vb {

namespace {

const QScreen* screenOf(const QWidget& window)
{
    if (const QScreen* screen = window.screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// The scrolling body of a window whose controls lie in one.
const QScrollArea* bodyOf(const QWidget& window)
{
    const auto* body = window.findChild<QScrollArea*>(QStringLiteral("scroller"), Qt::FindDirectChildrenOnly);
    return body && body->widget() && window.layout() ? body : nullptr;
}

// The room the body's controls ask.
QSize controlsOf(const QScrollArea& body)
{
    const QWidget& content = *body.widget();
    QLayout* layout = content.layout();
    if (!layout)
        return content.minimumSize();
    layout->activate();
    QSize size = content.sizeHint().expandedTo(content.minimumSize());
    // Wrapped texts ask a height for the width they are given.
    if (layout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    return size;
}

// What the window has around its body: its margins, and what lies below the body (a status bar).
QSize aroundBody(const QWidget& window, const QScrollArea& body)
{
    const QLayout& layout = *window.layout();
    QSize around(0, 0);
    for (int i = 0; i < layout.count(); ++i) {
        const QLayoutItem* item = layout.itemAt(i);
        if (item->widget() != &body && !item->isEmpty())
            around.rheight() += layout.spacing() + item->sizeHint().height();
    }
    return around.grownBy(layout.contentsMargins());
}

int scrollBarExtent(const QScrollArea& body) { return body.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &body); }

// A window whose body is cut short one way scrolls that way; the scroll bar then takes room the
// other way, which the window is given when there is some, so that it need not scroll both ways.
QSize withRoomForScrollBars(const QWidget& window, QSize fits, const QSize& room)
{
    const QScrollArea* body = bodyOf(window);
    if (!body)
        return fits;
    const QSize controls = controlsOf(*body), around = aroundBody(window, *body);
    const int bar = scrollBarExtent(*body);
    // A window of fixed size takes the size its body fits at; another grows no larger than its largest.
    const QSize most = window.minimumSize() == window.maximumSize() ? room : room.boundedTo(window.maximumSize());
    if (fits.height() - around.height() < controls.height())
        fits.setWidth(std::max(fits.width(), std::min(most.width(), controls.width() + around.width() + bar)));
    if (fits.width() - around.width() < controls.width())
        fits.setHeight(std::max(fits.height(), std::min(most.height(), controls.height() + around.height() + bar)));
    return fits;
}

} // namespace

QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    if (window.isVisible() && frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    const int border = std::max(4, window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const int title = std::max(40, window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return {border, title + border, border, border};
}

namespace {

// Centres a window of its own over another one (the screen's available area when there is
// none), then keeps it within the screen.
void centreWithinScreen(QWidget& window, const QWidget* over)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect centreOf = over && over->isVisible() ? over->frameGeometry() : screen->availableGeometry();
    const QMargins margins = FrameMargins(window);
    QRect frame = window.geometry().marginsAdded(margins);
    frame.moveCenter(centreOf.center());
    window.setGeometry(frame.marginsRemoved(margins));
    keepWithinScreen(window);
}

// Places its window once, when the window is first shown: before it reaches the screen. A window
// shown inside another (a child of the main window) or placed by its own code is left alone.
class FirstShowPlacer : public QObject {
public:
    explicit FirstShowPlacer(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    // Watches its window alone.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            if (window_.isWindow() && !window_.testAttribute(Qt::WA_Moved)) {
                const MDIForm* main = MDIForm::Current();
                centreWithinScreen(window_, main && main->widget() != &window_ ? main->widget() : nullptr);
            } else {
                window_.removeEventFilter(this);
            }
        } else if (shown_ && frameNews(event->type()) && window_.isVisible() && window_.frameGeometry() != window_.geometry()) {
            // The frame the window system drew is known now: the window is kept within the
            // screen by it, once.
            window_.removeEventFilter(this);
            keepWithinScreen(window_);
        }
        return false;
    }

private:
    // The events after which the window system may have told the frame it drew.
    static bool frameNews(QEvent::Type type)
    {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint || type == QEvent::WindowActivate;
    }
    QWidget& window_;
    bool shown_ = false;
};

} // namespace

QRect placedWithin(const QRect& window, const QRect& area)
{
    const int left = std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width()));
    const int top = std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height()));
    return {QPoint(left, top), window.size()};
}

void keepWithinScreen(QWidget& window)
{
    if (const QScreen* screen = screenOf(window))
        keepWithin(window, screen->availableGeometry(), FrameMargins(window));
}

void keepWithin(QWidget& window, const QRect& area, const QMargins& frame)
{
    const QSize room = area.size().shrunkBy(frame);
    QSize fits = withRoomForScrollBars(window, window.size().boundedTo(room), room);
    if (bodyOf(window) && window.minimumSize() == window.maximumSize() && fits != window.size()) {
        // A window of fixed size whose body scrolls keeps the size it fits at.
        window.setFixedSize(fits);
    }
    fits = fits.expandedTo(window.minimumSize());
    // Its frame at the size it fits at: the corner move() set for a hidden window, else its
    // inner rectangle's.
    const QPoint corner = window.isVisible() ? window.geometry().marginsAdded(frame).topLeft() : window.pos();
    const QRect wanted(corner, fits.grownBy(frame));
    // One larger than the area has its title bar's corner in it.
    const QRect placed = placedWithin(wanted, area);
    // A window not placed yet has its place chosen when it is first shown.
    if (placed == wanted || (!window.isVisible() && !window.testAttribute(Qt::WA_Moved))) {
        if (fits != window.size())
            window.resize(fits);
        return;
    }
    window.setGeometry(placed.marginsRemoved(frame));
}

void placeWhenFirstShown(QWidget& window) { new FirstShowPlacer(window); }

QMargins WindowMargins(const QWidget& window)
{
    const QStyle& style = *window.style();
    return {style.pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &window),
            style.pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, &window),
            style.pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &window),
            style.pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, &window)};
}

void openAtBodySize(QWidget& window, bool fixed)
{
    const QScrollArea* body = bodyOf(window);
    if (!body)
        return;
    const QSize size = controlsOf(*body) + aroundBody(window, *body);
    if (fixed)
        window.setFixedSize(size);
    else
        window.resize(size);
}

} // namespace vb
