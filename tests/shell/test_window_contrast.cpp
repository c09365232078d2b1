// Under a light, a dark and a swapped palette (black windows, white text), every text of every
// window the menus open stands out from the ground it is drawn on: captions against the pixels
// behind them, grid cells against their cell colours, a chart's texts against its panel and a
// rich text's runs against their box.
#include "shell/MenuWindows.h"
#include "shell/ShellFixture.h"

#include "platform/controls/TChart.h"
#include "platform/runtime/ui/Colors.h"
#include "platform/runtime/ui/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

using testing_shell::nameOf;
using testing_shell::settle;
using testing_shell::shownRect;

// Bold headings and one-character marks read at 3:1, every other text at 4.5:1.
double minimumFor(const QFont& font, const QString& text)
{
    return font.bold() || text.trimmed().size() <= 1 ? vb::kMarkContrast : vb::kBodyContrast;
}

void expectReadable(const QColor& text, const QColor& ground, double minimum, const std::string& what)
{
    EXPECT_GE(vb::ContrastRatio(text, ground), minimum)
        << what << ": " << text.name().toStdString() << " on " << ground.name().toStdString();
}

// The colour most pixels of a rectangle have: the ground its text is drawn on.
QColor groundIn(const QImage& image, const QRect& rect)
{
    QHash<QRgb, int> counts;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    return QColor(std::max_element(counts.cbegin(), counts.cend()).key());
}

// The caption a control shows and the palette's colour it is drawn in; none for a control that
// shows no text of its own (an editable combo box's text is its line edit's).
std::pair<QString, QPalette::ColorRole> captionOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return {label->pixmap().isNull() ? label->text() : QString(), QPalette::WindowText};
    if (auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))
        return {static_cast<const QAbstractButton*>(w)->text(), QPalette::ButtonText};
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return {button->text(), QPalette::WindowText};
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return {box->text(), QPalette::Text};
    if (auto* combo = qobject_cast<const QComboBox*>(w); combo && !combo->isEditable())
        return {combo->currentText(), QPalette::ButtonText};
    return {};
}

// Every cell of a grid's shown rows against its own ground, the fixed cells included; returns the
// number of cells with a colour of their own.
int checkCells(const QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    int coloured = 0;
    for (int row = 0; row < std::min(model->rowCount(), 60); ++row) {
        for (int col = 0; col < model->columnCount(); ++col) {
            const QModelIndex index = model->index(row, col);
            if (model->data(index, Qt::DisplayRole).toString().trimmed().isEmpty())
                continue;
            const QVariant back = model->data(index, Qt::BackgroundRole), fore = model->data(index, Qt::ForegroundRole);
            coloured += back.isValid();
            const QColor ground = back.isValid() ? back.value<QBrush>().color() : view.palette().color(QPalette::Base);
            const QColor text = fore.isValid() ? fore.value<QBrush>().color() : view.palette().color(QPalette::Text);
            expectReadable(text, ground, vb::kBodyContrast,
                           nameOf(&view) + " cell " + std::to_string(row) + "," + std::to_string(col));
        }
    }
    return coloured;
}

// Every shown, enabled text of a window. Returns the number of coloured grid cells met.
int checkWindow(QWidget* window)
{
    const QImage image = window->grab().toImage();
    int coloured = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->size().isEmpty())
            continue;
        QRect shown = shownRect(w, window);
        if (shown.height() < w->height() / 2)
            continue;
        if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            // The title's strip.
            shown.setHeight(frame->fontMetrics().height());
            if (!frame->title().isEmpty())
                expectReadable(w->palette().color(QPalette::WindowText), groundIn(image, shown), vb::kBodyContrast,
                               nameOf(w) + " \"" + frame->title().toStdString() + "\"");
        } else if (const auto [caption, role] = captionOf(w); !caption.trimmed().isEmpty() && !Qt::mightBeRichText(caption)) {
            expectReadable(w->palette().color(role), groundIn(image, shown.adjusted(2, 2, -2, -2)),
                           minimumFor(w->font(), caption), nameOf(w) + " \"" + caption.toStdString() + "\"");
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !qobject_cast<QHeaderView*>(w))
            coloured += checkCells(*view);
        if (auto* box = qobject_cast<QTextEdit*>(w)) {
            // Each run of a rich text against the box.
            for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    const QString run = it.fragment().text();
                    if (!run.trimmed().isEmpty())
                        expectReadable(format.foreground().style() != Qt::NoBrush ? format.foreground().color()
                                                                                  : box->palette().color(QPalette::Text),
                                       box->palette().color(QPalette::Base), minimumFor(format.font(), run),
                                       nameOf(box) + " \"" + run.toStdString() + "\"");
                }
            }
        }
        if (auto* chart = qobject_cast<TChart*>(w)) {
            // The title, axis numbers and axis titles against the panel.
            const QColor panel = vb::ColorFromCode(chart->PanelColor(), chart->palette());
            expectReadable(qobject_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0))->textColor(), panel,
                           vb::kBodyContrast, "chart title");
            for (const QCPAxis* axis : chart->axisRect()->axes()) {
                expectReadable(axis->tickLabelColor(), panel, vb::kBodyContrast, "chart axis numbers");
                expectReadable(axis->labelColor(), panel, vb::kBodyContrast, "chart axis title");
            }
        }
    }
    return coloured;
}

using WindowContrastTest = testing_shell::WindowLookTest;

TEST_F(WindowContrastTest, EveryTextStandsOutFromItsGroundUnderALightADarkAndASwappedPalette)
{
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {// As themes give them (window text, button, light, dark, mid, text, bright text, base,
                    // window): a common dark scheme, and black grounds with white texts.
                    {"light", QApplication::palette()},
                    {"dark", QPalette(QColor(0xffffff), QColor(0x424245), QColor(0x979797), QColor(0x302f2e), QColor(0x4a4947),
                                      QColor(0xffffff), QColor(0xffffff), QColor(0x3d3d3d), QColor(0x222020))},
                    {"swapped", QPalette(Qt::white, QColor(0x101010), QColor(0x404040), QColor(0xa0a0a0), QColor(0x808080),
                                         Qt::white, Qt::black, Qt::black, QColor(0x101010))}};
    QImage lightPicture; // the chart as written to a file: the same under every palette
    for (const auto& p : palettes) {
        SCOPED_TRACE(std::string(p.name) + " palette");
        // As a platform theme does: before the first window is made.
        QApplication::setPalette(p.palette);
        startProgram();
        mdiHealth& main = *mainWindow();
        settle();
        checkWindow(&main);

        for (const auto& w : testing_shell::menuWindows()) {
            SCOPED_TRACE(w.form);
            auto check = [&](vb::FormBase& form) {
                settle();
                const int coloured = checkWindow(form.widget());
                // The sample readings have high and normal blood pressures, in coloured cells.
                EXPECT_TRUE(form.Name() != QLatin1String("frmGrid") || coloured > 0);
                if (auto* chart = form.widget()->findChild<TChart*>()) {
                    const QImage picture = chart->RenderImage(500, 250);
                    if (lightPicture.isNull())
                        lightPicture = picture;
                    EXPECT_TRUE(picture == lightPicture) << "the chart's picture differs from the light palette's";
                }
                form.Unload();
            };
            testing_shell::openAndCheck(services(), main, w, check);
            settle();
        }
        exitProgram();
    }
}

} // namespace
