/*
 * Converts between twips and pixels, each axis on its own. Widget conversions use the logical dpi
 * of the widget's screen times the desktop font scale, while the dpi overloads use the resolution
 * as given. Every call reads the screen and the application font anew.
 */
#include "platform/runtime/ui/Twips.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vb {

namespace {

// With no widget, or a widget not on any screen, this falls back to the primary screen, which can
// itself be null.
QScreen* ScreenOf(const QWidget* widget)
{
    if (widget) {
        if (QScreen* screen = widget->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

// The point size the windows' twip sizes look right at.
constexpr double kDesignPointSize = 9.0;

} // namespace

double ScreenDpiX(const QWidget* widget)
{
    const QScreen* screen = ScreenOf(widget);
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double ScreenDpiY(const QWidget* widget)
{
    const QScreen* screen = ScreenOf(widget);
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

double FontScale(const QFont& desktopFont, double dpiY)
{
    // A font sized in pixels reports a point size of -1, so the points are derived from pixels
    // instead: 16 px at 96 dpi is 12 pt, a scale of 12/9 ≈ 1.33.
    double points = desktopFont.pointSizeF();
    if (points <= 0 && desktopFont.pixelSize() > 0 && dpiY > 0)
        points = desktopFont.pixelSize() * 72.0 / dpiY;
    // An 8 pt font gives 0.89, which is raised to 1.
    return std::isfinite(points) ? std::max(1.0, points / kDesignPointSize) : 1.0;
}

// Uses the primary screen's Y resolution, whatever the widget.
double DesktopFontScale() { return FontScale(QGuiApplication::font(), ScreenDpiY()); }

namespace {

// The pixels to the inch a twip is converted at.
double TwipDpiX(const QWidget* widget) { return ScreenDpiX(widget) * DesktopFontScale(); }
double TwipDpiY(const QWidget* widget) { return ScreenDpiY(widget) * DesktopFontScale(); }

} // namespace

double TwipsPerPixelX(const QWidget* widget) { return TwipsPerInch / TwipDpiX(widget); }

double TwipsPerPixelY(const QWidget* widget) { return TwipsPerInch / TwipDpiY(widget); }

// 1440 twips at 96 dpi give 96 pixels; lround rounds halves away from zero.
int TwipsToPixels(double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / TwipsPerInch)); }

double PixelsToTwips(double pixels, double dpi) { return pixels * TwipsPerInch / dpi; }

int TwipsToPixelsX(double twips, const QWidget* widget) { return TwipsToPixels(twips, TwipDpiX(widget)); }

int TwipsToPixelsY(double twips, const QWidget* widget) { return TwipsToPixels(twips, TwipDpiY(widget)); }

double PixelsToTwipsX(double pixels, const QWidget* widget) { return PixelsToTwips(pixels, TwipDpiX(widget)); }

double PixelsToTwipsY(double pixels, const QWidget* widget) { return PixelsToTwips(pixels, TwipDpiY(widget)); }

QSize TwipsToPixels(const QSizeF& twips, const QWidget* widget)
{
    return {TwipsToPixelsX(twips.width(), widget), TwipsToPixelsY(twips.height(), widget)};
}

QRect TwipsToPixels(const QRectF& twips, const QWidget* widget)
{
    // The right edge comes from the separately rounded left and width.
    return {TwipsToPixelsX(twips.left(), widget), TwipsToPixelsY(twips.top(), widget), TwipsToPixelsX(twips.width(), widget),
            TwipsToPixelsY(twips.height(), widget)};
}

QSizeF PixelsToTwips(const QSize& pixels, const QWidget* widget)
{
    return {PixelsToTwipsX(pixels.width(), widget), PixelsToTwipsY(pixels.height(), widget)};
}

} // namespace vb
