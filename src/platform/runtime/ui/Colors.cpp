#include "platform/runtime/ui/Colors.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vb {

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry that plays the part of each system colour index.
SystemRole RoleOf(unsigned index)
{
    using P = QPalette;
    switch (index) {
    case 0x00: return {P::Active, P::Button};          // scroll bars
    case 0x01: return {P::Active, P::Dark};            // desktop
    case 0x02: return {P::Active, P::Highlight};       // active title bar
    case 0x03: return {P::Inactive, P::Highlight};     // inactive title bar
    case 0x04: return {P::Active, P::Window};          // menu bar
    case 0x05: return {P::Active, P::Base};            // window background
    case 0x06: return {P::Active, P::Shadow};          // window frame
    case 0x07: return {P::Active, P::WindowText};      // menu text
    case 0x08: return {P::Active, P::Text};            // window text
    case 0x09: return {P::Active, P::HighlightedText}; // title bar text
    case 0x0A: return {P::Active, P::Button};          // active border
    case 0x0B: return {P::Inactive, P::Button};        // inactive border
    case 0x0C: return {P::Active, P::Mid};             // application workspace
    case 0x0D: return {P::Active, P::Highlight};
    case 0x0E: return {P::Active, P::HighlightedText};
    case 0x0F: return {P::Active, P::Button}; // button face
    case 0x10: return {P::Active, P::Dark};   // button shadow
    case 0x11: return {P::Disabled, P::Text}; // grey text
    case 0x12: return {P::Active, P::ButtonText};
    case 0x13: return {P::Inactive, P::HighlightedText}; // inactive caption text
    case 0x14: return {P::Active, P::Light};             // 3D highlight
    case 0x15: return {P::Active, P::Shadow};            // 3D dark shadow
    case 0x16: return {P::Active, P::Midlight};          // 3D light
    case 0x17: return {P::Active, P::ToolTipText};
    case 0x18: return {P::Active, P::ToolTipBase};
    default: return {P::Active, P::Window};
    }
}

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Each text role with the ground it is drawn on.
constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> kTextOnGround[] = {
    {QPalette::WindowText, QPalette::Window}, {QPalette::Text, QPalette::Base}, {QPalette::ButtonText, QPalette::Button}};

const char* const kForeProperty = "vbForeColor";
const char* const kMinimumProperty = "vbForeMinimum";

// The widget given `palette`, its text roles made readable on their grounds: the fore colour it
// was given, else the text colour it has now.
void setPaletteFittingText(QWidget* widget, QPalette palette)
{
    const QVariant fore = widget->property(kForeProperty);
    const QVariant minimum = widget->property(kMinimumProperty);
    // Without a colour of its own, the text is the one the widget would take from its parent.
    const QPalette inherited = widget->parentWidget() ? widget->parentWidget()->palette() : QGuiApplication::palette();
    // A colour given is the disabled text's too; the palette's own disabled text stays dimmed.
    const auto groups = fore.isValid() ? std::vector{QPalette::Active, QPalette::Inactive, QPalette::Disabled}
                                       : std::vector{QPalette::Active, QPalette::Inactive};
    for (QPalette::ColorGroup group : groups) {
        for (const auto& [text, ground] : kTextOnGround) {
            const QColor wanted = fore.isValid() ? ColorFromCode(fore.value<OLE_COLOR>()) : inherited.color(group, text);
            const QColor readable =
                ReadableOn(wanted, palette.color(group, ground), minimum.isValid() ? minimum.toDouble() : kBodyContrast);
            // A text that reads already is left to follow its parent.
            if (fore.isValid() || readable != palette.color(group, text))
                palette.setColor(group, text, readable);
        }
    }
    widget->setPalette(palette);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& ground, double minimum)
{
    if (ContrastRatio(wanted, ground) >= minimum)
        return wanted;
    // Away from the ground's lightness, in small steps of the wanted hue, until it reads well
    // beyond the body-text minimum.
    constexpr double kShadeContrast = 7.0;
    const QColor hsl = wanted.toHsl();
    const bool lighter = luminance(ground) < 0.18;
    for (int step = 1; step <= 20; ++step) {
        const int lightness =
            lighter ? hsl.lightness() + (255 - hsl.lightness()) * step / 20 : hsl.lightness() * (20 - step) / 20;
        const QColor shade = QColor::fromHsl(std::max(0, hsl.hslHue()), hsl.hslSaturation(), lightness).toRgb();
        if (ContrastRatio(shade, ground) >= std::max(minimum, kShadeContrast))
            return shade;
    }
    return ContrastRatio(Qt::black, ground) >= ContrastRatio(Qt::white, ground) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor ColorFromCode(OLE_COLOR code) { return ColorFromCode(code, QGuiApplication::palette()); }

QColor ColorFromCode(OLE_COLOR code, const QPalette& palette)
{
    if (IsSystemColor(code)) {
        const SystemRole entry = RoleOf(code & 0xFF);
        return palette.color(entry.group, entry.role);
    }
    return QColor(static_cast<int>(code & 0xFF), static_cast<int>((code >> 8) & 0xFF), static_cast<int>((code >> 16) & 0xFF));
}

OLE_COLOR CodeFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

void SetBackColor(QWidget* widget, OLE_COLOR code)
{
    // System colours are the system's, not whatever an earlier call put into the widget.
    const QColor color = ColorFromCode(code);
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, color);
    widget->setAutoFillBackground(true);
    setPaletteFittingText(widget, palette);
}

void SetForeColor(QWidget* widget, OLE_COLOR code, double minimum)
{
    // System colours are the system's, not whatever an earlier call put into the widget.
    widget->setProperty(kForeProperty, QVariant::fromValue(code));
    widget->setProperty(kMinimumProperty, minimum);
    setPaletteFittingText(widget, widget->palette());
}

OLE_COLOR BackColor(const QWidget* widget) { return CodeFromColor(widget->palette().color(widget->backgroundRole())); }

OLE_COLOR ForeColor(const QWidget* widget)
{
    const QVariant fore = widget->property(kForeProperty);
    return fore.isValid() ? fore.value<OLE_COLOR>() : CodeFromColor(widget->palette().color(widget->foregroundRole()));
}

} // namespace vb
