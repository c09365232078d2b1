// The limited boxes by every way text comes in, and Undo and Redo after it.
#include "platform/runtime/ui/TextLimits.h"
#include "support/ContextMenuPaste.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace vb;

namespace {

// A drag in progress needs a display server: the test names the drag's source in "dragSource".
template <class Limited>
class DropTarget : public Limited {
public:
    using Limited::Limited;

protected:
    QObject* dropSource(const QDropEvent*) const override { return this->property("dragSource").template value<QObject*>(); }
};

TEST(TextLimits, EveryWayInTakesOnlyWhatFitsAndUndoRedoShowOnlyTextsTheUserHad)
{
    enum Way { ContextMenu, CtrlV, ShiftInsert, MiddleButton, Drop, MoveOutOfBox, InputMethod };
    const QString face = QStringLiteral("\U0001F600"), thousand(1000, u'x');
    const struct {
        const char* name;
        bool lines; // a box of several lines, else of one
        Way way;
        QString incoming, before, after; // a `before` of five characters is selected
    } cases[] = {
        {"context menu, a thousand characters", false, ContextMenu, thousand, "ab", "abxxx"},
        {"context menu over the selection", false, ContextMenu, thousand, "abcde", "xxxxx"},
        {"context menu, several lines, CR LF", true, ContextMenu, "1\r\n2\r\n3", "ab", "ab1\n2"},
        {"Ctrl+V, emoji", false, CtrlV, face.repeated(4), "ab", "ab" + face.repeated(3)},
        {"Ctrl+V, several lines, emoji", true, CtrlV, face.repeated(4), "ab", "ab" + face.repeated(3)},
        {"Shift+Insert, line breaks", false, ShiftInsert, "1\n2\n3", "ab", "ab1\n2"},
        {"middle button", false, MiddleButton, thousand, "ab", "abxxx"},
        {"middle button, several lines", true, MiddleButton, thousand, "ab", "abxxx"},
        {"dropped from another program", false, Drop, "xyz123", "ab", "abxyz"},
        {"dropped from another program, several lines", true, Drop, "1\n2\n3", "ab", "ab1\n2"},
        {"moved out of another box", false, MoveOutOfBox, "xyz\n12", "ab", "abxyz"},
        {"moved out of another box, several lines", true, MoveOutOfBox, "xyz\n12", "ab", "abxyz"},
        {"input method, emoji", false, InputMethod, face.repeated(4), "ab", "ab" + face.repeated(3)},
        {"input method, several lines", true, InputMethod, thousand, "ab", "abxxx"},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.way == MiddleButton && !clipboard->supportsSelection())
            continue; // no selection clipboard on this platform (X11 has one)
        QWidget window;
        QWidget* box = c.lines ? static_cast<QWidget*>(new DropTarget<LimitedPlainTextEdit>(5, &window))
                               : new DropTarget<LimitedLineEdit>(5, &window);
        const char* property = c.lines ? "plainText" : "text";
        box->setProperty(property, c.before);
        auto* plain = qobject_cast<QPlainTextEdit*>(box);
        if (plain)
            plain->moveCursor(QTextCursor::End);
        else if (c.before.size() == 5)
            static_cast<QLineEdit*>(box)->selectAll();
        window.show();
        // The box a text is moved out of, its text selected as a drag takes it.
        auto* from = new QPlainTextEdit(c.incoming, &window);
        from->selectAll();
        clipboard->setText(c.incoming);
        if (clipboard->supportsSelection())
            clipboard->setText(c.incoming, QClipboard::Selection);

        QWidget* surface = MouseSurface(box);
        const QPoint end = plain ? plain->cursorRect().center() : QPoint(box->width() - 3, box->height() / 2);
        QMimeData dragged;
        dragged.setText(c.incoming);
        QDragEnterEvent enter(end, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QDropEvent drop(end, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QInputMethodEvent commit;
        commit.setCommitString(c.incoming);
        switch (c.way) {
        case ContextMenu: PasteFromContextMenu(box); break;
        case CtrlV: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
        case ShiftInsert: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
        case MiddleButton: QTest::mouseClick(surface, Qt::MiddleButton, {}, end); break;
        case MoveOutOfBox:
            box->setProperty("dragSource", QVariant::fromValue<QObject*>(from->viewport()));
            drop.setDropAction(Qt::MoveAction);
            [[fallthrough]];
        case Drop:
            QCoreApplication::sendEvent(surface, &enter); // the drop goes where the drag entered
            QCoreApplication::sendEvent(surface, &drop);
            break;
        case InputMethod: QCoreApplication::sendEvent(box, &commit); break;
        }
        EXPECT_EQ(c.after, box->property(property).toString());
        if (c.way == Drop || c.way == MoveOutOfBox) {
            // Taken as a copy, so the source deletes nothing itself; of a move, only what went in
            // leaves the box it came from.
            EXPECT_EQ(Qt::CopyAction, drop.dropAction());
            EXPECT_EQ(c.way == Drop ? c.incoming : QStringLiteral("\n12"), from->toPlainText());
        }
        // Undo, Redo, Undo: only the texts the user had.
        const QString steps[] = {c.before, c.after, c.before};
        for (int i = 0; i < 3; ++i) {
            QTest::keySequence(box, i == 1 ? QKeySequence::Redo : QKeySequence::Undo);
            EXPECT_EQ(steps[i], box->property(property).toString()) << "step " << i;
        }
    }
}

} // namespace
