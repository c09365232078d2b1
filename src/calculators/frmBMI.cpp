/*
 * The Body Mass Index window: the user picks a person, whose stored height and latest weight fill
 * the boxes, or types a height and weight, and chooses the units. Calculate passes these to
 * bmi::Calculate, and its outcome sets the result text, the result's band colour and the slider.
 * The slider only displays the result: any move the user makes is put back to the shown value
 * through Slider1_ResetToBMI, and settingSlider_ marks the moves the program makes itself. Editing
 * an input or changing a unit clears the result. layOutScale places the ticks, value labels and
 * coloured bands in twips so that each tick sits where the handle points for its value, and
 * Form_Load hides the person picker unless both the main window and the database are open.
 */
#include "calculators/frmBMI.h"

#include "calculators/CalculatorSupport.h"
#include "calculators/frmFtToInches.h"
#include "data/BodyMassIndex.h"
#include "data/Globals.h"
#include "data/ui/modHealthUi.h"
#include "platform/runtime/App.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/ui/Colors.h"
#include "platform/runtime/ui/Form.h"
#include "platform/runtime/ui/Interaction.h"
#include "platform/runtime/ui/MsgBox.h"
#include "platform/runtime/ui/WindowPlacement.h"
#include "platform/services/Help.h"
#include "platform/services/Services.h"
#include "platform/services/Shell.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using calculators::LineControl;
using calculators::makeButton;
using calculators::makeLabel;
using calculators::placeTwips;

namespace {

// The whole BMI values the slider can show. setSlider shows a result outside this range at the
// nearer end, so 50 shows at 45 and 0 shows at 13.
constexpr int kSliderMin = 13;
constexpr int kSliderMax = 45;
// The scale, in twips on its panel.
constexpr double kSliderLeft = 150;
constexpr double kSliderWidth = 8400;
constexpr double kBandGap = 30;
// The least height of the coloured bands; layOutScale raises it when two lines of caption text
// need more room.
constexpr double kBandHeight = 480;
constexpr double kTickLength = 300;
// The tick for 50 lies beyond the handle's end at 45, and layOutScale widens the panel to take in
// its label.
constexpr int kTickCount = 8; // 15, 20, ..., 50

} // namespace

namespace calculators {

BmiSlider::BmiSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

// Asks the current style where it would draw the handle for the value, clamped into the range, and
// returns the x of the handle's centre in the slider's own pixels. The result depends on the
// slider's size and style, so layOutScale sets the slider's size before calling this.
int BmiSlider::HandleCentre(int value) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = std::clamp(value, minimum(), maximum());
    option.sliderValue = option.sliderPosition;
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return handle.center().x();
}

} // namespace calculators

frmBMI::frmBMI(QWidget* parent) : vb::Form(QStringLiteral("frmBMI"), parent)
{
    setCaption(QStringLiteral("Body Mass Index Calculator"));

    lblPerson = makeLabel(this, "lblPerson", QStringLiteral("Select Person"));
    cmbPerson = new QComboBox(this);
    cmbPerson->setObjectName(QStringLiteral("cmbPerson"));
    cmbPerson->setMinimumContentsLength(20);
    lblHeight = makeLabel(this, "lblHeight", QStringLiteral("Height:"));
    txtHT = new QLineEdit(this);
    txtHT->setObjectName(QStringLiteral("txtHT"));
    lblHtIn = makeLabel(this, "lblHtIn", QStringLiteral("in"));
    cmbHT = new QComboBox(this);
    cmbHT->setObjectName(QStringLiteral("cmbHT"));
    CmdDetail = makeButton(this, "CmdDetail", QString());
    CmdDetail->setIcon(QIcon(calculators::programPicture(QStringLiteral("images/bmi-detail.png"))));
    CmdDetail->setIconSize(QSize(24, 24));
    CmdDetail->setToolTip(QStringLiteral("Height in feet and inches"));
    lblWeight = makeLabel(this, "lblWeight", QStringLiteral("Weight:"));
    txtWt = new QLineEdit(this);
    txtWt->setObjectName(QStringLiteral("txtWt"));
    lblWtIn = makeLabel(this, "lblWtIn", QStringLiteral("in"));
    cmbWT = new QComboBox(this);
    cmbWT->setObjectName(QStringLiteral("cmbWT"));
    // Each box is as wide as seven digits, plus 12 pixels for the box's frame and padding.
    for (QLineEdit* box : {txtHT, txtWt})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);

    cmdCalculate = makeButton(this, "cmdCalculate", QStringLiteral("Ca&lculate"));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("&Close"));
    cmdHLP = makeButton(this, "cmdHLP", QStringLiteral("&Help"));
    cmdHomePage = makeButton(this, "cmdHomePage", QStringLiteral("Home &Page"));

    // The two illustrations share one place; one is shown at a time.
    Picture1 = makeLabel(this, "Picture1", QString());
    Picture1->setPixmap(calculators::programPicture(QStringLiteral("images/bmi-picture1.png")));
    Picture2 = makeLabel(this, "Picture2", QString());
    Picture2->setPixmap(calculators::programPicture(QStringLiteral("images/bmi-picture2.png")));
    Picture2->hide();

    fraBMI = new QGroupBox(QStringLiteral("BMI:           "), this);
    fraBMI->setObjectName(QStringLiteral("fraBMI"));
    lblBMI = makeLabel(fraBMI, "lblBMI", QString());
    lblBMI->setAlignment(Qt::AlignCenter);
    lblBMI->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont resultFont = lblBMI->font();
    resultFont.setBold(true);
    resultFont.setPointSizeF(resultFont.pointSizeF() * 1.6);
    lblBMI->setFont(resultFont);
    // Leaves room for "0000.0" in the enlarged bold font, plus 16 pixels across and 10 down.
    lblBMI->setMinimumSize(lblBMI->fontMetrics().horizontalAdvance(QStringLiteral("0000.0")) + 16,
                           lblBMI->fontMetrics().height() + 10);
    vb::SetBackColor(lblBMI, vb::vbWindowBackground);

    // The scale: a panel whose controls are placed by twips around the slider.
    auto* scalePanel = new QWidget(fraBMI);
    scalePanel->setObjectName(QStringLiteral("scalePanel"));
    Slider1 = new calculators::BmiSlider(scalePanel);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(kSliderMin, kSliderMax);
    Slider1->setTickPosition(QSlider::NoTicks);
    Slider1->setFocusPolicy(Qt::NoFocus);
    LineSlider = new LineControl(scalePanel, "LineSlider");
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    // The ticks and value labels start blank and unplaced; layOutScale gives them their text and
    // positions.
    for (int i = 0; i < kTickCount; ++i) {
        Tick.push_back(new LineControl(scalePanel, "Tick"));
        QLabel* value = makeLabel(scalePanel, "lblBMIValue", QString());
        value->setFont(small);
        lblBMIValue.push_back(value);
    }
    // Band i takes caption i and colour i of bmi::Bands(), so Bands() must hold at least as many
    // entries as lblColor.
    const auto& bands = bmi::Bands();
    for (std::size_t i = 0; i < lblColor.size(); ++i) {
        QLabel* band = makeLabel(scalePanel, "lblColor", QLatin1String(bands[i].caption));
        band->setFont(small);
        band->setAlignment(Qt::AlignCenter);
        band->setWordWrap(true);
        vb::SetBackColor(band, bands[i].color);
        vb::SetForeColor(band, vb::vbBlack);
        lblColor[i] = band;
    }

    // Inputs on the left, buttons beside them, the illustration on the right; the result below.
    auto* inputs = new QGridLayout;
    inputs->addWidget(lblPerson, 0, 0);
    inputs->addWidget(cmbPerson, 0, 1, 1, 4);
    inputs->addWidget(lblHeight, 1, 0);
    inputs->addWidget(txtHT, 1, 1);
    inputs->addWidget(lblHtIn, 1, 2);
    inputs->addWidget(cmbHT, 1, 3);
    inputs->addWidget(CmdDetail, 1, 4);
    inputs->addWidget(lblWeight, 2, 0);
    inputs->addWidget(txtWt, 2, 1);
    inputs->addWidget(lblWtIn, 2, 2);
    inputs->addWidget(cmbWT, 2, 3);
    // The stretch in the empty fourth row keeps the three input rows at the top.
    inputs->setRowStretch(3, 1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdCalculate, cmdHLP, cmdHomePage, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* pictures = new QHBoxLayout;
    pictures->setSpacing(0);
    pictures->addWidget(Picture1, 0, Qt::AlignTop);
    pictures->addWidget(Picture2, 0, Qt::AlignTop);

    auto* top = new QHBoxLayout;
    top->addLayout(inputs);
    top->addSpacing(12);
    top->addLayout(buttons);
    top->addStretch();
    top->addLayout(pictures);

    auto* resultLayout = new QVBoxLayout(fraBMI);
    resultLayout->addWidget(lblBMI, 0, Qt::AlignLeft);
    resultLayout->addWidget(scalePanel);

    // A body that scrolls on a screen too small for it, with the margins of the window itself.
    QVBoxLayout* layout = vb::makeScrollingBody(this).layout;
    layout->setContentsMargins(vb::WindowMargins(*this));
    layout->addLayout(top);
    layout->addWidget(fraBMI);
    // With SetFixedSize the window takes its layout's size and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Sizes the scale panel now so that the layout has its size; Form_Load lays the scale out
    // again.
    layOutScale();

    // Each handler receives the key by reference and may replace it; the combo handlers set it to
    // 0.
    calculators::onKeyPress(txtHT, [this](int& key) { txtHT_KeyPress(key); });
    calculators::onKeyPress(txtWt, [this](int& key) { txtWt_KeyPress(key); });
    calculators::onKeyPress(cmbHT, [this](int& key) { cmbHT_KeyPress(key); });
    calculators::onKeyPress(cmbWT, [this](int& key) { cmbWT_KeyPress(key); });
    connect(cmbPerson, &QComboBox::activated, this, [this] { cmbPerson_Click(); });
    connect(cmbHT, &QComboBox::activated, this, [this] { cmbHT_Click(); });
    connect(cmbWT, &QComboBox::activated, this, [this] { cmbWT_Click(); });
    connect(cmdCalculate, &QPushButton::clicked, this, [this] { cmdCalculate_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdHLP, &QPushButton::clicked, this, [this] { cmdHLP_Click(); });
    connect(cmdHomePage, &QPushButton::clicked, this, [this] { cmdHomePage_Click(); });
    connect(CmdDetail, &QPushButton::clicked, this, [this] { CmdDetail_Click(); });
    // The slider only shows the result: whatever moves it goes back.
    connect(Slider1, &QSlider::sliderReleased, this, [this] { Slider1_ResetToBMI(); });
    connect(Slider1, &QSlider::valueChanged, this, [this] {
        if (!settingSlider_ && !Slider1->isSliderDown())
            Slider1_ResetToBMI();
    });
}

frmBMI::~frmBMI() = default;

QString frmBMI::HomePageAddress() { return QStringLiteral("https://www.ravelcombrick.example/"); }

// ---------------------------------------------------------------------------------------------
// Loading and closing

void frmBMI::Form_Load()
{
    // True only when a form named mdiHealth is open.
    mainLoaded_ = vb::Forms().Find(QStringLiteral("mdiHealth")) != nullptr;
    // The picker waits, hidden, for the Detail button.
    vb::defaultInstance<frmFtToInches>().Load();
    if (vb::MDIForm* main = vb::MDIForm::Current())
        setWindowIcon(main->windowIcon());

    if (mainLoaded_ && gDB) {
        // The read-only snapshot stays open until Form_Unload, because cmbPerson_Click looks
        // persons up in it. Its name order gives the order of the list.
        personRs_ = gDB->OpenRecordset(QStringLiteral("SELECT PRSN_KY, PRSN_NM, AGE, HGT, SEX FROM PERSON") +
                                           QStringLiteral(" ORDER BY PRSN_NM"),
                                       dao::dbOpenSnapshot, dao::dbReadOnly);
    } else {
        cmbPerson->hide();
        lblPerson->hide();
    }

    cmbHT->clear();
    cmbHT->addItems({bmi::kInches, bmi::kCentimeters});
    // Unit 1 selects the first row, 2 the second, and any other value leaves no row selected.
    cmbHT->setCurrentIndex(gHeightUnit == 1 ? 0 : gHeightUnit == 2 ? 1 : -1);
    cmbWT->clear();
    cmbWT->addItems({bmi::kPounds, bmi::kKilograms});
    cmbWT->setCurrentIndex(gWeightUnit == 1 ? 0 : gWeightUnit == 2 ? 1 : -1);

    // Fills the list with each person's name and key. At the person whose key equals gPersonKey it
    // records that row; if that is the third person, remembered is 2. It then fills the height and
    // weight, and cmbPerson_Click takes them again and clears any result.
    if (personRs_ && !personRs_->Eof()) {
        int remembered = -1;
        cmbPerson->clear();
        for (personRs_->MoveFirst(); !personRs_->Eof(); personRs_->MoveNext()) {
            const qint32 key = vb::CLng(personRs_->Fields(QStringLiteral("PRSN_KY")).Value());
            cmbPerson->addItem(vb::CStr(personRs_->Fields(QStringLiteral("PRSN_NM")).Value()), key);
            if (key == gPersonKey) {
                remembered = cmbPerson->count() - 1;
                txtHT->setText(vb::CStr(personRs_->Fields(QStringLiteral("HGT")).Value()));
                LoadLatestWeight(key);
            }
        }
        // An index of -1 leaves no person selected when gPersonKey is not in the list.
        cmbPerson->setCurrentIndex(remembered);
        if (remembered >= 0)
            cmbPerson_Click();
    }
    layOutScale();
    vb::openAtBodySize(*this, true);
}

void frmBMI::Form_Activate()
{
    try {
        // Picks an illustration by the clock: an even second shows Picture1, so 10:04:37 shows
        // Picture2.
        const bool even = vb::Now().time().second() % 2 == 0;
        Picture1->setVisible(even);
        Picture2->setVisible(!even);
    } catch (...) {
        // The illustration is decoration only.
    }
}

void frmBMI::Form_Unload(int& /*cancel*/)
{
    // Resetting after Close leaves personRs_ null, which cmbPerson_Click checks, and lets a later
    // load open a new snapshot.
    if (personRs_) {
        personRs_->Close();
        personRs_.reset();
    }
}

void frmBMI::cmdClose_Click() { Unload(); }

// ---------------------------------------------------------------------------------------------
// The scale

void frmBMI::layOutScale()
{
    // The slider is given its full width first, because the handle centres measured next depend on
    // its size.
    const double sliderHeight = calculators::twipsY(this, Slider1->sizeHint().height());
    placeTwips(Slider1, kSliderLeft, 0, kSliderWidth, sliderHeight);
    // The line runs between the handle's centres at the two ends of the range, so every tick
    // stands where the handle points for its value.
    const double x1 = kSliderLeft + calculators::twipsX(this, Slider1->HandleCentre(kSliderMin));
    const double x2 = kSliderLeft + calculators::twipsX(this, Slider1->HandleCentre(kSliderMax));
    // Twips per BMI unit. For example, centres at x1 = 300 and x2 = 8400 give step = 8100 / 32,
    // about 253.1.
    const double step = (x2 - x1) / (kSliderMax - kSliderMin);
    const double bandTop = sliderHeight + kBandGap;
    // Two caption lines plus 4 pixels, in twips, when that is more than 480.
    const double bandHeight = std::max(kBandHeight, calculators::twipsY(this, lblColor[0]->fontMetrics().lineSpacing() * 2 + 4));
    const double y1 = bandTop + bandHeight;
    LineSlider->setCoordinates(x1, y1, x2, y1);

    std::array<double, kTickCount> tickX{};
    double right = kSliderLeft + kSliderWidth;
    double bottom = y1;
    for (int i = 1; i <= kTickCount; ++i) {
        // Gives v = 15, 20, up to 50 for i = 1 to 8; the tick for 25 stands 12 steps right of x1,
        // where 13 lies.
        const int v = 5 * i + 10;
        const double x = x1 + step * (v - kSliderMin);
        tickX[static_cast<std::size_t>(i - 1)] = x;
        LineControl* tick = Tick[static_cast<std::size_t>(i - 1)];
        tick->setCoordinates(x, y1, x, y1 + kTickLength);
        tick->show();
        QLabel* value = lblBMIValue[static_cast<std::size_t>(i - 1)];
        value->setText(QString::number(v));
        value->adjustSize();
        const double width = calculators::twipsX(this, value->width());
        const double height = calculators::twipsY(this, value->height());
        placeTwips(value, x - width / 2, y1 + kTickLength, width, height);
        value->show();
        right = std::max(right, x + width / 2);
        bottom = std::max(bottom, y1 + kTickLength + height);
    }

    // The bands run between tick positions: 13 to 20, 20 to 25, 25 to 30, 30 to 40, and 40 to 45
    // plus 10 twips. tickX[1] is the tick for 20 and tickX[6] the tick for 45.
    const auto band = [&](int index, double left, double width) {
        placeTwips(lblColor[static_cast<std::size_t>(index)], left, bandTop, width, bandHeight);
    };
    band(0, x1, tickX[1] - x1);
    band(1, tickX[1], tickX[2] - tickX[1]);
    band(2, tickX[2], tickX[3] - tickX[2]);
    band(3, tickX[3], tickX[5] - tickX[3]);
    band(4, tickX[5], tickX[6] - tickX[5] + 10);

    auto* panel = Slider1->parentWidget();
    // The panel takes in the rightmost and lowest value labels, plus 120 twips to the right and 60
    // below.
    panel->setFixedSize(calculators::pixelsX(this, right + 120), calculators::pixelsY(this, bottom + 60));
}

void frmBMI::setSlider(int value)
{
    // sliderValue_ keeps the unclamped value, while the slider itself can hold only 13 to 45.
    sliderValue_ = value;
    // Raised while setValue runs, so the valueChanged handler does not treat the program's own
    // move as the user's.
    settingSlider_ = true;
    // The slider keeps a value outside its range at the nearer end.
    Slider1->setValue(std::clamp(value, kSliderMin, kSliderMax));
    settingSlider_ = false;
}

void frmBMI::Slider1_ResetToBMI()
{
    // Reads back the shown result rather than keeping a copy: "27.4" becomes a whole number
    // through Val and CInt, and an empty result gives 0, which shows at 13.
    const QString shown = lblBMI->text();
    setSlider(shown.isEmpty() ? 0 : vb::CInt(vb::Val(shown)));
}

void frmBMI::ClearResult()
{
    setSlider(0);
    lblBMI->setText(QString());
    vb::SetBackColor(lblBMI, vb::vbWindowBackground);
}

// ---------------------------------------------------------------------------------------------
// Persons and units

void frmBMI::cmbPerson_Click()
{
    // The item data is the PRSN_KY that Form_Load stored; it is invalid when no row is selected.
    const QVariant key = cmbPerson->currentData();
    if (!personRs_ || !key.isValid())
        return;
    // By key: a name may hold a quote.
    personRs_->FindFirst(QStringLiteral("PRSN_KY = ") + QString::number(key.toInt()));
    // If the key is not in the snapshot, the boxes and any result are left as they were.
    if (personRs_->NoMatch())
        return;
    takePerson();
    ClearResult();
}

// Reads the current record of personRs_, so it must follow a successful FindFirst or run inside
// Form_Load's loop.
void frmBMI::takePerson()
{
    txtHT->setText(vb::CStr(personRs_->Fields(QStringLiteral("HGT")).Value()));
    LoadLatestWeight(vb::CLng(personRs_->Fields(QStringLiteral("PRSN_KY")).Value()));
}

void frmBMI::LoadLatestWeight(qint32 personKey) { txtWt->setText(bmi::LatestWeightText(personKey)); }

// A unit change clears the result, because the shown BMI was worked out in the old units.
void frmBMI::cmbHT_Click() { ClearResult(); }

void frmBMI::cmbWT_Click() { ClearResult(); }

// Setting the key to 0 means the unit can only be picked from the list, not typed.
void frmBMI::cmbHT_KeyPress(int& KeyAscii) { KeyAscii = 0; }

void frmBMI::cmbWT_KeyPress(int& KeyAscii) { KeyAscii = 0; }

void frmBMI::txtHT_KeyPress(int& KeyAscii)
{
    // Every key press clears the result first; FilterDecimalKey then returns the key to keep or
    // its replacement.
    ClearResult();
    KeyAscii = modHealth::FilterDecimalKey(KeyAscii, txtHT);
}

void frmBMI::txtWt_KeyPress(int& KeyAscii)
{
    ClearResult();
    KeyAscii = modHealth::FilterDecimalKey(KeyAscii, txtWt);
}

// Takes a height in whole inches, so 5 ft 10 in arrives as 70. It switches to the inches row and
// clears the result through cmbHT_Click.
void frmBMI::SetHeightInches(int totalInches)
{
    txtHT->setText(QString::number(totalInches));
    cmbHT->setCurrentIndex(0);
    cmbHT_Click();
}

// ---------------------------------------------------------------------------------------------
// The calculation

void frmBMI::cmdCalculate_Click()
{
    // The entries and the unit texts go to bmi::Calculate exactly as shown. A refused outcome
    // shows its message and icon and leaves the result as it was; an accepted one gives the text,
    // the slider value and a band index into Bands() for the colour.
    const bmi::Outcome outcome = bmi::Calculate(
        {modHealth::DecimalEntry(txtHT), cmbHT->currentText(), modHealth::DecimalEntry(txtWt), cmbWT->currentText()});
    if (!outcome.accepted()) {
        vb::MsgBox(outcome.message, outcome.icon);
        return;
    }
    lblBMI->setText(outcome.text);
    setSlider(outcome.slider);
    vb::SetBackColor(lblBMI, bmi::Bands()[static_cast<std::size_t>(outcome.band)].color);
}

// ---------------------------------------------------------------------------------------------
// Picker, help, home page

void frmBMI::CmdDetail_Click()
{
    // Form_Load has already loaded the picker; loading it again here makes sure it is ready before
    // it is placed.
    frmFtToInches& picker = vb::defaultInstance<frmFtToInches>();
    picker.Load();
    // Beside the Detail button: 100 twips right of it, 200 twips below its top.
    const QPoint corner = CmdDetail->mapToGlobal(QPoint(CmdDetail->width(), 0));
    picker.move(corner.x() + calculators::pixelsX(this, 100), corner.y() + calculators::pixelsY(this, 200));
    // Near the screen's edge it is moved back within the screen, at the size it will show at.
    if (picker.layout())
        picker.layout()->activate();
    vb::keepWithinScreen(picker);
    picker.Show(vb::vbModal);
}

void frmBMI::cmdHLP_Click() { services::ShowHelpTopic(QStringLiteral("htm\\BMI.htm")); }

void frmBMI::cmdHomePage_Click()
{
    // A true return means the browser started, and no message is shown.
    if (services::Current().shell->OpenWebAddress(HomePageAddress()))
        return;
    // The desktop gives no error number; 0 stands for "could not start".
    vb::MsgBox(App::Title() +
                   QStringLiteral(" had a problem running your web browser. You should check that your browser is correctly "
                                  "installed.(Error") +
                   QString::number(0) + QStringLiteral(")"),
               vb::vbExclamation, QStringLiteral("Browser Unavailable"));
}
