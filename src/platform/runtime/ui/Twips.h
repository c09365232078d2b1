#pragma once
// Sizes in twips (1440 to the inch), converted at the screen's logical resolution and the
// desktop's font: at 96 dpi with a 9 pt font a pixel is 15 twips.
#include <QRect>
#include <QSize>

class QFont;
class QWidget;

namespace vb {

constexpr double TwipsPerInch = 1440.0;

// Logical dots per inch of the widget's screen (the primary screen without a widget; 96 when
// there is no screen at all).
double ScreenDpiX(const QWidget* widget = nullptr);
double ScreenDpiY(const QWidget* widget = nullptr);

// How much larger a twip is under a desktop font than under the 9 pt font the windows' twip
// sizes look right at: a larger font makes every twip larger in proportion, so that windows hold
// their larger texts; a smaller one leaves a twip as it is. A font sized in pixels counts at the
// given resolution.
double FontScale(const QFont& desktopFont, double dpiY);
// The scale of the application's font (the desktop's, as the platform theme set it).
double DesktopFontScale();
// Pixels are converted at the screen's resolution times the desktop font's scale.
double TwipsPerPixelX(const QWidget* widget = nullptr);
double TwipsPerPixelY(const QWidget* widget = nullptr);

// Conversions at a given resolution (a printer's, with no font scale); pixels are rounded to the
// nearest whole pixel.
int TwipsToPixels(double twips, double dpi);
double PixelsToTwips(double pixels, double dpi);

int TwipsToPixelsX(double twips, const QWidget* widget = nullptr);
int TwipsToPixelsY(double twips, const QWidget* widget = nullptr);
double PixelsToTwipsX(double pixels, const QWidget* widget = nullptr);
double PixelsToTwipsY(double pixels, const QWidget* widget = nullptr);
QSize TwipsToPixels(const QSizeF& twips, const QWidget* widget = nullptr);
QRect TwipsToPixels(const QRectF& twips, const QWidget* widget = nullptr);
QSizeF PixelsToTwips(const QSize& pixels, const QWidget* widget = nullptr);

} // namespace vb
