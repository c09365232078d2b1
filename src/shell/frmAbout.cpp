#include "shell/frmAbout.h"

#include "platform/runtime/App.h"
#include "platform/runtime/ui/Form.h"
#include "platform/runtime/ui/WindowPlacement.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a top-left aligned plain-text label; a wrapping label gets a 400-pixel minimum width, so
// its text breaks into lines no narrower than that instead of being squeezed into a tall thin
// column.
QLabel* newLabel(const QString& name, QWidget* parent, bool wrap = true)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(wrap);
    // Plain text: characters such as < or & in a text are shown as they are and never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (wrap)
        label->setMinimumWidth(400);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : vb::Form(QStringLiteral("frmAbout"), parent)
{
    setWindowFlag(Qt::Dialog);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The title and version stay on one line each, so they get no minimum width.
    lblTitle = newLabel(QStringLiteral("lblTitle"), this, false);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    // One and a half times the default size: a 9-point font becomes a 13.5-point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitle->setFont(titleFont);
    lblVersion = newLabel(QStringLiteral("lblVersion"), this, false);
    lblDescription = newLabel(QStringLiteral("lblDescription"), this);
    lblCopyright = newLabel(QStringLiteral("lblCopyright"), this);
    lblDisclaimer = newLabel(QStringLiteral("lblDisclaimer"), this);
    lblWarning[0] = newLabel(QStringLiteral("lblWarning_0"), this);
    lblWarning[1] = newLabel(QStringLiteral("lblWarning_1"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is pressed by Enter from anywhere in the dialog.
    cmdOK->setDefault(true);
    cmdOK->setMinimumWidth(90);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblVersion);
    text->addSpacing(8);
    text->addWidget(lblDescription);
    text->addSpacing(8);
    text->addWidget(lblCopyright);

    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addSpacing(8);
    // The text column takes stretch 1, so all spare width goes to it and the icon keeps its own
    // width.
    top->addLayout(text, 1);

    auto* bottom = new QHBoxLayout;
    auto* notices = new QVBoxLayout;
    notices->addWidget(lblDisclaimer);
    notices->addWidget(lblWarning[0]);
    notices->addWidget(lblWarning[1]);
    bottom->addLayout(notices, 1);
    bottom->addSpacing(8);
    // OK sits at the bottom of the notice column, next to its last line.
    bottom->addWidget(cmdOK, 0, Qt::AlignBottom);

    // A body that scrolls on a screen too small for it, with the margins of the window itself.
    QVBoxLayout* layout = vb::makeScrollingBody(this).layout;
    layout->setContentsMargins(vb::WindowMargins(*this));
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(bottom);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

frmAbout::~frmAbout() = default;

// The notice shown in lblCopyright; static, so it can be read without a loaded dialog.
QString frmAbout::CopyrightNotice() { return QStringLiteral("Copyright \u00A9 Brannoway Vudevivoviro. All rights reserved."); }

void frmAbout::Form_Load()
{
    // Loaded from the images folder under the program path.
    const QIcon programIcon(App::Path() + QStringLiteral("/images/icon-64.png"));
    const vb::MDIForm* main = vb::MDIForm::Current();
    // The main window's icon is preferred when a main window exists and has one; otherwise the
    // program icon is used.
    setWindowIcon(main && !main->windowIcon().isNull() ? main->windowIcon() : programIcon);
    picIcon->setPixmap(programIcon.pixmap(64, 64));

    setCaption(QStringLiteral("About ") + App::Title());
    lblTitle->setText(App::Title());
    // Major, minor and revision are joined with dots, e.g. 2, 1 and 5 give "Version 2.1.5".
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(App::Major()).arg(App::Minor()).arg(App::Revision()));
    lblDescription->setText(QStringLiteral(
        "This software is ideal for keeping everyday record of health related items, such as  blood pressure, weight, "
        "pulse, and regimen etc. The data can be browsed from a grid or visualized in various charts. The data can also "
        "be exported as text files."));
    lblCopyright->setText(CopyrightNotice());
    lblDisclaimer->setText(QStringLiteral(
        "This software assumes no responsibility for errors or omissions, or for damages resulting from the use. Please "
        "read the disclaimer in the Help before using this software."));
    // The first notice label is set to empty text; only the second one carries a notice.
    lblWarning[0]->setText(QString());
    lblWarning[1]->setText(QStringLiteral(
        "Brannoway Vudevivoviro envisions creating software that are educational and  helpful at affordable price. Your "
        "support is greatly appreciated."));
    // The wrapped texts decide the height, at the width the window takes.
    vb::openAtBodySize(*this, false);
}

// Closing goes through Unload, like any other unload of the form.
void frmAbout::cmdOK_Click() { Unload(); }
