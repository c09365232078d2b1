#pragma once
// Paste as a user does it by the mouse: a right click on a text box, then the menu's Paste.
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <algorithm>

// Where the mouse's events go: a box of several lines takes them on its viewport.
inline QWidget* MouseSurface(QWidget* box)
{
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    return plain ? plain->viewport() : box;
}

inline void PasteFromContextMenu(QWidget* box)
{
    QWidget* target = MouseSurface(box);
    const QPoint at = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &event);
    auto* menu = box->findChild<QMenu*>();
    ASSERT_NE(nullptr, menu);
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(),
                                    [](const QAction* a) { return a->text().startsWith(QLatin1String("&Paste")); });
    ASSERT_NE(actions.end(), paste);
    (*paste)->trigger();
    delete menu;
}
