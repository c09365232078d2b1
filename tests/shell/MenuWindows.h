#pragma once
// The windows the main window's menus open, and how a test opens one and looks at it: a modal
// window is looked at while it is open, any other once the menu command has returned.
#include "shell/ShellFixture.h"
#include "shell/mdiHealth.h"
#include "support/ServiceDoubles.h"

#include "platform/runtime/ui/Form.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_shell {

struct MenuWindow {
    const char* form;
    void (mdiHealth::*open)();
    bool modal;
    bool ownWindow; // a window of its own rather than a child of the main window
};

inline const std::vector<MenuWindow>& menuWindows()
{
    static const std::vector<MenuWindow> all = {
        {"frmPerson", &mdiHealth::mnuPerson_Click, false, false},
        {"frmRegimen", &mdiHealth::mnuRegimen_Click, false, false},
        {"frmMeasure", &mdiHealth::mnuMeasure_Click, false, false},
        {"frmChart", &mdiHealth::mnuChart_Click, false, false},
        {"frmGrid", &mdiHealth::mnuGrid_Click, false, false},
        {"frmMemo", &mdiHealth::mnuMemoOpen_Click, false, false},
        {"frmBMI", &mdiHealth::mnuBMI_Click, false, true},
        {"frmBiologicalClockWork", &mdiHealth::mnuWrkBio_Click, false, false},
        {"frmCnFConverter", &mdiHealth::mnuFC_Click, false, true},
        {"frmReportDoctor", &mdiHealth::mnuReportForDoctor_Click, true, true},
        {"frmImportMeasurements", &mdiHealth::mnuImportMeasurements_Click, true, true},
        {"frmChngeCustomLblUnt", &mdiHealth::mnuChngeCustomLblUnt_Click, true, true},
        {"frmPictureManager", &mdiHealth::mnuPicture_Click, true, true},
        {"frmTip", &mdiHealth::mnuTip_Click, true, true},
        {"frmAbout", &mdiHealth::mnuAbout_Click, true, true},
    };
    return all;
}

// A resize reaches nested layouts one posted event at a time (the main window, the area, the
// form, its flowing groups, each group), so a few rounds are needed before the last one lands.
inline void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

// A control by its class and name, for failure messages.
inline std::string nameOf(const QObject* o) { return o->metaObject()->className() + (" " + o->objectName().toStdString()); }

// Where a control shows in its window: its rectangle cut to every parent's (a scrolled body shows
// a part of itself).
inline QRect shownRect(const QWidget* w, const QWidget* window)
{
    QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown;
}

// Opens the window through its menu command and hands it to `check`, which unloads it.
inline void openAndCheck(services::TestServices& services, mdiHealth& main, const MenuWindow& w,
                         const std::function<void(vb::FormBase&)>& check)
{
    if (w.modal)
        services.modal().Expect(check);
    (main.*w.open)();
    if (w.modal) {
        EXPECT_EQ(0, services.modal().Pending());
    } else {
        vb::FormBase* form = vb::Forms().Find(QLatin1String(w.form));
        ASSERT_TRUE(form);
        check(*form);
    }
}

// The shell's fixture for tests that set the desktop's font or palette as a platform theme does,
// before the first window is made; both are put back after the test.
class WindowLookTest : public ShellFixture {
protected:
    void TearDown() override
    {
        ShellFixture::TearDown();
        QApplication::setFont(font_);
        QApplication::setPalette(palette_);
    }
    // 0 points: the platform's own font.
    void setDesktopFont(double points)
    {
        QFont font = font_;
        if (points > 0)
            font.setPointSizeF(points);
        QApplication::setFont(font);
    }

private:
    const QFont font_ = QApplication::font();
    const QPalette palette_ = QApplication::palette();
};

} // namespace testing_shell
