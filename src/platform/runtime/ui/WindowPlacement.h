#pragma once
// Where the program puts the windows whose place it sets: a window of its own lies, frame
// included, within its screen's available area; a window inside the main window's client area
// lies within that area. Neither is left to open partly out of sight.
#include <QMargins>
#include <QRect>

class QWidget;

namespace vb {

// The margins the window system's frame adds around a window of its own: the real ones once it
// is shown with a frame, else a title bar and borders of a usual size at least.
QMargins FrameMargins(const QWidget& window);

// Moves a window of its own, and if need be shrinks it (not below its minimum size), so that it
// lies, frame included, within its screen's available area; a window that lies within it already
// stays put. A window taller or wider than the area keeps its title bar in it. A hidden window
// that nothing has placed yet is only made to fit; its place is chosen when it is shown.
void keepWithinScreen(QWidget& window);
// The same within a given area, for a frame of the given margins. The window is placed by its
// inner rectangle, which every platform takes alike before the frame is known.
void keepWithin(QWidget& window, const QRect& area, const QMargins& frame);

// At its first showing, a window of its own that its code has not placed opens centred over the
// main window (or the screen when none is loaded) and within the screen.
void placeWhenFirstShown(QWidget& window);

// A window of its own whose controls lie in a scrolling body (makeScrollingBody) opens as large
// as they ask; a fixed one keeps that size. Made smaller by keepWithin (a small screen, a large
// font), its body scrolls, and it is given room for the one scroll bar it needs; a fixed one
// keeps the size it then fits at. Called once the controls are laid out.
void openAtBodySize(QWidget& window, bool fixed);
// The margins the style keeps around the controls of a window of its own, for a scrolling body
// to keep them.
QMargins WindowMargins(const QWidget& window);

// The place of a window of the given size inside an area: as near to where it is as lies within
// the area, its top left corner in the area when the window is the larger.
QRect placedWithin(const QRect& window, const QRect& area);

} // namespace vb
