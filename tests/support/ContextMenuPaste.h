#pragma once
// Paste as a user does it by the mouse: a right click on a text box, then the menu's Paste.
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

// Where the mouse's events go: a box of several lines takes them on its viewport.
inline QWidget* MouseSurface(QWidget* box)
{
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    return plain ? plain->viewport() : box;
}

inline void PasteFromContextMenu(QWidget* box)
{
    QWidget* target = MouseSurface(box);
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->rect().center(), target->mapToGlobal(target->rect().center()));
    QCoreApplication::sendEvent(target, &event);
    auto* menu = box->findChild<QMenu*>();
    ASSERT_NE(nullptr, menu);
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLatin1String("&Paste")))
            action->trigger();
    delete menu;
}
