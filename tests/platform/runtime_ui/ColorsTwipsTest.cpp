// Colour codes in BGR order, system colours through the palette, and twips at the screen's DPI.
#include "platform/runtime/ui/Colors.h"
#include "platform/runtime/ui/Twips.h"

#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace vb;

TEST(ColorCodeTest, CodesAreBlueGreenRed)
{
    // Codes hold red in the low byte and blue in the high byte. For example, 0xC00000 has C0 in
    // the blue byte and zero red and green.
    EXPECT_EQ(ColorFromCode(0x99FF99), QColor(0x99, 0xFF, 0x99));
    EXPECT_EQ(ColorFromCode(0x9999FF), QColor(0xFF, 0x99, 0x99)) << "&H9999FF is a light red";
    EXPECT_EQ(ColorFromCode(0xC00000), QColor(0x00, 0x00, 0xC0)) << "&HC00000 is dark blue";
    EXPECT_EQ(ColorFromCode(0xFFFF00), QColor(0x00, 0xFF, 0xFF));
    EXPECT_EQ(ColorFromCode(vbRed), QColor(Qt::red));
    // CodeFromColor and RGB pack in the same byte order that ColorFromCode reads.
    EXPECT_EQ(CodeFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
    // Every ordinary code survives a round trip through QColor unchanged.
    for (OLE_COLOR code : {0x000000u, 0xFFFFFFu, 0x99FFFFu, 0xFF00u, 0x123456u})
        EXPECT_EQ(CodeFromColor(ColorFromCode(code)), code);
}

TEST(ColorCodeTest, SystemColoursComeFromThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Text, QColor(7, 8, 9));
    EXPECT_EQ(ColorFromCode(vbButtonFace, palette), QColor(1, 2, 3));
    // A code with the high bit set is a system colour, taken from the given palette rather than
    // from its bytes.
    EXPECT_EQ(ColorFromCode(0x80000005, palette), QColor(4, 5, 6));
    EXPECT_EQ(ColorFromCode(vbWindowText, palette), QColor(7, 8, 9));
    EXPECT_TRUE(IsSystemColor(0x8000000F));
    EXPECT_FALSE(IsSystemColor(0xFFFFFF));
    // A colour stored as a signed 32-bit number.
    EXPECT_EQ(ColorCode(-2147483633), vbButtonFace);
    EXPECT_EQ(ColorCode(0x99FF99), 0x99FF99u);
}

TEST(ColorCodeTest, BackAndForeColourOfAControl)
{
    QLineEdit box;
    // The back colour goes into the palette's Base role and the fore colour into its Text role.
    SetBackColor(&box, 0x99FF99);
    SetForeColor(&box, 0xC00000);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(0x99, 0xFF, 0x99));
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(0, 0, 0xC0));
    SetBackColor(&box, vbButtonFace);
    // A system colour given to a control is resolved through the application palette.
    EXPECT_EQ(box.palette().color(QPalette::Base), QGuiApplication::palette().color(QPalette::Button));
}

TEST(TwipsTest, ConversionsAtAGivenResolution)
{
    // There are 1440 twips to an inch, so pixels = twips × dpi / 1440, rounded. For example, 10600
    // × 96 / 1440 = 706.67 gives 707, 7 twips give 0.47 and round to 0, and 8 twips give 0.53 and
    // round to 1.
    EXPECT_EQ(TwipsToPixels(1440, 96), 96);
    EXPECT_EQ(TwipsToPixels(15, 96), 1);
    EXPECT_EQ(TwipsToPixels(10600, 96), 707);
    EXPECT_EQ(TwipsToPixels(7950, 96), 530);
    EXPECT_EQ(TwipsToPixels(10600, 120), 883);
    EXPECT_EQ(TwipsToPixels(7, 96), 0);
    EXPECT_EQ(TwipsToPixels(8, 96), 1);
    // 1440 / 96 = 15 twips per pixel, and 96 × 1440 / 144 = 960.
    EXPECT_DOUBLE_EQ(PixelsToTwips(1, 96), 15.0);
    EXPECT_DOUBLE_EQ(PixelsToTwips(96, 144), 960.0);
}

TEST(TwipsTest, ScreenResolutionIsUsed)
{
    const double dpi = ScreenDpiX();
    ASSERT_GT(dpi, 0.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixelX(), 1440.0 / dpi);
    EXPECT_EQ(TwipsToPixelsX(5685), TwipsToPixels(5685, dpi));
    // A size is converted per axis, the width with the horizontal DPI and the height with the
    // vertical one.
    EXPECT_EQ(TwipsToPixels(QSizeF(1440, 2880)), QSize(TwipsToPixels(1440, dpi), TwipsToPixels(2880, ScreenDpiY())));
}

TEST(TwipsTest, ATwipGrowsWithTheDesktopFontAboveNinePoints)
{
    auto points = [](double size) {
        QFont font;
        font.setPointSizeF(size);
        return font;
    };
    auto pixels = [](int size) {
        QFont font;
        font.setPixelSize(size);
        return font;
    };
    // The scale is the point size over 9 above nine points and 1 at or below. A pixel size is
    // turned into points at the given DPI: 20 px at 96 is 15 pt and gives 15/9, while 15 px at 120
    // is 9 pt and gives 1.
    const struct {
        QFont font;
        double dpi;
        double scale;
    } cases[] = {
        {points(9), 96, 1.0},       {points(8), 96, 1.0},  {points(6), 96, 1.0},       {points(11), 96, 11.0 / 9},
        {points(24), 96, 24.0 / 9}, {pixels(12), 96, 1.0}, {pixels(20), 96, 15.0 / 9}, {pixels(15), 120, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font.toString().toStdString() + " at " + std::to_string(c.dpi));
        EXPECT_DOUBLE_EQ(c.scale, FontScale(c.font, c.dpi));
    }
}
