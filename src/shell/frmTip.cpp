/*
 * Shows the Tip of the Day dialog: a line picked at random from a text file in the program's
 * directory, a button that picks another, and a check box for showing tips at startup. Form_Load
 * reads the file into the tip list and shows a random line, or writes a message into the tip label
 * when the file is missing or cannot be read. A change of the check box only sets a flag; on
 * unload that flag makes the box's state be written to ShowAtStartup in the first row of the
 * Application table.
 */
#include "shell/frmTip.h"

#include "data/Globals.h"
#include "platform/dao/dao.h"
#include "platform/runtime/App.h"
#include "platform/runtime/ui/Interaction.h"
#include "platform/runtime/ui/MsgBox.h"
#include "platform/runtime/ui/Twips.h"
#include "platform/runtime/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// The tips file's name; TipsPath looks for it in the program's directory.
const QString kTipsFile = QStringLiteral("TIPS.TXT");

} // namespace

frmTip::frmTip(QWidget* parent) : vb::Form(QStringLiteral("frmTip"), parent)
{
    setWindowFlag(Qt::Dialog);
    setCaption(QStringLiteral("Tip of the Day: ") + App::Title());

    lblBack = new QFrame(this);
    lblBack->setObjectName(QStringLiteral("lblBack"));
    lblBack->setFrameShape(QFrame::StyledPanel);
    lblBack->setAutoFillBackground(true);
    QPalette back = lblBack->palette();
    // A very pale yellow panel with black text, set through the palette so the frame fills its
    // background.
    back.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF0));
    back.setColor(QPalette::WindowText, Qt::black);
    lblBack->setPalette(back);

    Picture1 = new QLabel(lblBack);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap(App::Path() + QStringLiteral("/images/tip.png")));
    Picture1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label2 = new QLabel(QStringLiteral("Tip  of  the  day"), lblBack);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setWordWrap(true);

    Label1 = new QLabel(QStringLiteral("Did you know . . ."), lblBack);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Label1->setFont(heading);

    lblTipText = new QLabel(lblBack);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setTextFormat(Qt::PlainText);
    // Selectable by mouse, so a tip can be copied.
    lblTipText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(Picture1);
    pictureColumn->addWidget(Label2);
    pictureColumn->addStretch(1);
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(Label1);
    // The tip text takes stretch 1, so it gets all the height the heading leaves.
    textColumn->addWidget(lblTipText, 1);
    auto* panel = new QHBoxLayout(lblBack);
    panel->addLayout(pictureColumn);
    panel->addLayout(textColumn, 1);

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Close is the default button, so Enter closes the dialog.
    cmdClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkLoadTipsAtStartup);
    buttons->addStretch(1);
    buttons->addWidget(cmdNextTip);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblBack, 1);
    layout->addLayout(buttons);

    // A change of the box's value from code counts as a change, as a click does.
    connect(chkLoadTipsAtStartup, &QCheckBox::stateChanged, this, [this] { chkLoadTipsAtStartup_Click(); });
    connect(cmdNextTip, &QPushButton::clicked, this, [this] { cmdNextTip_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmTip::~frmTip() = default;

// The program path, a slash and the file name.
QString frmTip::TipsPath() { return App::Path() + QLatin1Char('/') + kTipsFile; }

// Worded to follow the "Did you know . . ." heading; the blank line comes from two CR LF pairs.
QString frmTip::MissingFileText()
{
    return QStringLiteral("That the ") + kTipsFile + QStringLiteral(" file was not found? ") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Create a text file named ") + kTipsFile + QStringLiteral(" using NotePad with 1 tip per line. ") +
           QStringLiteral("Then place it in the same directory as the application. ");
}

void frmTip::Form_Load()
{
    // Cleared on each load, so only a change made after this load leads to a write on unload.
    changed_ = false;
    setCaption(QStringLiteral("Tip of the Day: ") + App::Title());
    vb::Randomize();
    // A false result with no error text means the file was absent; with text, it could not be
    // opened or read.
    if (!LoadTipsFile(TipsPath())) {
        if (readError_.isEmpty())
            lblTipText->setText(MissingFileText());
        else
            lblTipText->setText(QStringLiteral("The tips file ") + TipsPath() + QStringLiteral(" could not be read: ") +
                                readError_);
    }
}

void frmTip::Form_Activate()
{
    // Sized again on each activation: 5685 by 4410 twips are about 379 by 294 pixels at 96 dots
    // per inch (15 twips to a pixel).
    resize(vb::TwipsToPixels(QSizeF(5685, 4410), this));
    // Larger under a large font than where it was placed for.
    vb::keepWithinScreen(*this);
}

void frmTip::Form_Unload(int& /*cancel*/)
{
    // Nothing is written when the box was not changed or no database is open.
    if (!changed_ || !gDB)
        return;
    try {
        // A dynaset, so the row can be edited; only the first row of Application is read and
        // updated.
        auto rs = gDB->OpenRecordset(QStringLiteral("select ShowAtStartup from Application"), dao::dbOpenDynaset);
        // Without the settings row there is nothing to keep the choice in.
        if (rs->Eof())
            return;
        rs->Edit();
        rs->Fields(QStringLiteral("ShowAtStartup")).setValue(chkLoadTipsAtStartup->isChecked());
        rs->Update();
        rs->Close();
    } catch (const dao::Error& e) {
        vb::MsgBox(QStringLiteral("The start-up setting could not be saved:") + QStringLiteral("\r\n") + e.Description(),
                   vb::vbExclamation);
    }
}

bool frmTip::LoadTipsFile(const QString& path)
{
    // Cleared first, so an empty value after a false result means no file, not an earlier error.
    readError_.clear();
    // An empty path, a missing file or a directory gives false without an error text.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        readError_ = file.errorString();
        return false;
    }
    QTextStream in(&file);
    // Read as UTF-8, one tip per line; an empty line is kept as an empty tip.
    in.setEncoding(QStringConverter::Utf8);
    QStringList tips;
    while (!in.atEnd())
        tips.append(in.readLine());
    // A read error discards every line read so far and leaves tips_ as it was.
    if (file.error() != QFileDevice::NoError) {
        readError_ = file.errorString();
        return false;
    }
    // Appended, so tips already in the list stay; a random one is shown at once.
    tips_ += tips;
    ShowRandomTip();
    return true;
}

void frmTip::ShowRandomTip()
{
    // currentTip_ is 1-based: with 10 tips, Rnd() * 10 + 1 is truncated to 1..10; the clamp keeps
    // it at most count. With no tips it becomes 1, and ShowCurrentTip then shows nothing.
    const int count = static_cast<int>(tips_.size());
    currentTip_ = static_cast<int>(vb::Rnd() * count + 1);
    if (currentTip_ > count)
        currentTip_ = count;
    ShowCurrentTip();
}

void frmTip::ShowCurrentTip()
{
    // With no tips or no index, the label keeps whatever text it had.
    if (tips_.isEmpty() || currentTip_ < 1)
        return;
    lblTipText->setText(tips_.at(currentTip_ - 1));
}

// Another random pick, which may repeat the tip already shown.
void frmTip::cmdNextTip_Click() { ShowRandomTip(); }

void frmTip::cmdClose_Click() { Unload(); }

// Only marks the change; the value is read when the form unloads.
void frmTip::chkLoadTipsAtStartup_Click() { changed_ = true; }
