/*
 * Converts a temperature between Fahrenheit and Centigrade in a small fixed-size window. The
 * constructor builds two entry boxes, three buttons and a status bar. It wires typing in either
 * box to empty the other, so after an edit only one box holds input. cmdCalculate_Click reads
 * whichever box is filled, rejects non-numbers and values below a physical floor, and writes the
 * formatted result into the empty box. Form_Load puts the prompt in the status bar, which the
 * constructor sized to fit that prompt.
 */
#include "calculators/frmCnFConverter.h"

#include "calculators/CalculatorSupport.h"
#include "data/BodyMassIndex.h"
#include "data/ui/modHealthUi.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/ui/Form.h"
#include "platform/runtime/ui/MsgBox.h"
#include "platform/runtime/ui/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QLineEdit* makeTemperatureBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Room for a sign, seven digits and one decimal, plus 12 pixels of padding, so a result of
    // that length shows whole.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-0000000.0")) + 12);
    return box;
}

} // namespace

frmCnFConverter::frmCnFConverter(QWidget* parent) : vb::Form(QStringLiteral("frmCnFConverter"), parent)
{
    setCaption(QStringLiteral("    Fahrenheight-Centigrade Temperature Converter"));

    lblF = calculators::makeLabel(this, "lblF", QStringLiteral("Fahrenheit:"));
    txtF = makeTemperatureBox(this, "txtF");
    lblC = calculators::makeLabel(this, "lblC", QStringLiteral("Centigrade:"));
    TxtC = makeTemperatureBox(this, "TxtC");
    cmdCalculate = calculators::makeButton(this, "cmdCalculate", QStringLiteral("Ca&lculate"));
    cmdClose = calculators::makeButton(this, "cmdClose", QStringLiteral("&Close"));
    cmdHLP = calculators::makeButton(this, "cmdHLP", QStringLiteral("&Help"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* boxes = new QGridLayout;
    boxes->addWidget(lblF, 0, 0);
    boxes->addWidget(txtF, 0, 1);
    boxes->addWidget(lblC, 1, 0);
    boxes->addWidget(TxtC, 1, 1);
    boxes->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdCalculate, cmdClose, cmdHLP})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(12, 12, 12, 6);
    inner->addLayout(boxes);
    inner->addLayout(buttons);
    // A body that scrolls on a screen too small for it, the prompt with it.
    QVBoxLayout* layout = vb::makeScrollingBody(this).layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(inner);
    layout->addWidget(StatusBar1);
    // The prompt is the widest thing in the window: it sets the width. The window keeps its
    // own size; the main window's fitting only moves it.
    StatusBar1->setMinimumWidth(StatusBar1->fontMetrics().horizontalAdvance(PromptText()) + 40);
    // The window takes its layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    vb::openAtBodySize(*this, true);

    calculators::onKeyPress(TxtC, [this](int& key) { TxtC_KeyPress(key); });
    calculators::onKeyPress(txtF, [this](int& key) { txtF_KeyPress(key); });
    // A paste or a cut is typing too.
    connect(TxtC, &QLineEdit::textEdited, this, [this] { txtF->clear(); });
    connect(txtF, &QLineEdit::textEdited, this, [this] { TxtC->clear(); });
    connect(cmdCalculate, &QPushButton::clicked, this, [this] { cmdCalculate_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmCnFConverter::~frmCnFConverter() = default;

QString frmCnFConverter::PromptText()
{
    return QStringLiteral("Enter the temperature in the Farenheit or Centigrade boxes and click on Calculate button.");
}

QString frmCnFConverter::CelsiusToFahrenheit(double celsius)
{
    // Worked example: 100 gives 100 × 1.8 + 32 = 212, then formatted with the pattern ".0".
    return vb::Format(celsius * (9.0 / 5.0) + 32, QStringLiteral(".0"));
}

QString frmCnFConverter::FahrenheitToCelsius(double fahrenheit)
{
    // Worked example: 212 gives (212 − 32) × 5/9 = 100, formatted as in the other direction.
    return vb::Format((fahrenheit - 32) * (5.0 / 9.0), QStringLiteral(".0"));
}

void frmCnFConverter::Form_Load()
{
    if (vb::MDIForm* main = vb::MDIForm::Current())
        setWindowIcon(main->windowIcon());
    StatusBar1->showMessage(PromptText());
}

// Any key at all empties the other box; the key code is ignored, not filtered.
void frmCnFConverter::TxtC_KeyPress(int& /*KeyAscii*/) { txtF->clear(); }

void frmCnFConverter::txtF_KeyPress(int& /*KeyAscii*/) { TxtC->clear(); }

void frmCnFConverter::cmdCalculate_Click()
{
    const auto information = [](const QString& text) { vb::MsgBox(text, vb::vbInformation); };
    const QString enterTemperature = QStringLiteral("Please enter the temperature in the text box and click on calculate");
    // Whitespace-only text counts as empty, so a box holding only spaces is treated as the one to
    // fill.
    const bool fEmpty = txtF->text().trimmed().isEmpty();
    const bool cEmpty = TxtC->text().trimmed().isEmpty();
    if (fEmpty && cEmpty) {
        information(enterTemperature);
        return;
    }
    // When both boxes hold text, as right after a conversion, neither branch runs and only the
    // status message is cleared. The user must edit a box first, which empties the other.
    if (fEmpty) {
        // Text that is no number is asked for again, as an empty box is.
        const std::optional<double> c = bmi::ReadNumber(modHealth::DecimalEntry(TxtC));
        if (!c) {
            information(enterTemperature);
            return;
        }
        // The floor is checked after parsing, so a value like -300 is refused and the Fahrenheit
        // box stays empty.
        if (*c < -273) {
            information(QStringLiteral("According to laws of Physics the temprature less that -273 C cannot exist!"));
            return;
        }
        txtF->setText(CelsiusToFahrenheit(*c));
    } else if (cEmpty) {
        const std::optional<double> f = bmi::ReadNumber(modHealth::DecimalEntry(txtF));
        if (!f) {
            information(enterTemperature);
            return;
        }
        // -459.4 F is the Fahrenheit value of -273 C, so the two floors agree.
        if (*f < -459.4) {
            information(QStringLiteral("According to laws of Physics the temprature less that -459.4 F cannot exist!"));
            return;
        }
        TxtC->setText(FahrenheitToCelsius(*f));
    }
    // Reached only after a conversion or when both boxes were filled; every refusal returns
    // earlier and keeps the prompt showing.
    StatusBar1->clearMessage();
}

void frmCnFConverter::cmdClose_Click() { Unload(); }
