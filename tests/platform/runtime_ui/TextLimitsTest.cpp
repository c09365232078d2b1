// The limited boxes by every way text comes in, and Undo and Redo after it.
#include "platform/runtime/ui/TextLimits.h"
#include "support/ContextMenuPaste.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace vb;

namespace {

// A drag in progress cannot be made without a display server: the test names the drag's source
// in the property "dragSource".
template <class Limited>
class DropTarget : public Limited {
public:
    using Limited::Limited;

protected:
    QObject* dropSource(const QDropEvent*) const override { return this->property("dragSource").template value<QObject*>(); }
};

QString shown(const QWidget* box)
{
    const auto* line = qobject_cast<const QLineEdit*>(box);
    return line ? line->text() : static_cast<const QPlainTextEdit*>(box)->toPlainText();
}

// Drops `text` at the end of the box; `source` is the box it is moved out of, or none.
Qt::DropAction drop(QWidget* box, const QString& text, QWidget* source)
{
    QMimeData data;
    data.setText(text);
    QWidget* target = MouseSurface(box);
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    const QPoint end = plain ? plain->cursorRect().center() : QPoint(box->width() - 3, box->height() / 2);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(end, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(end, actions, &data, Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(source ? Qt::MoveAction : Qt::CopyAction);
    QCoreApplication::sendEvent(target, &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

TEST(TextLimits, EveryWayInTakesOnlyWhatFitsAndUndoRedoShowOnlyTextsTheUserHad)
{
    enum Way { ContextMenu, CtrlV, ShiftInsert, MiddleButton, Drop, MoveOutOfBox, InputMethod };
    const QString face = QStringLiteral("\U0001F600");
    const QString thousand(1000, u'x');
    const struct {
        const char* name;
        bool lines; // a box of several lines
        Way way;
        QString incoming;
        bool overSelection; // the box's text selected first
        QString after;
    } cases[] = {
        {"context menu, a thousand characters", false, ContextMenu, thousand, false, "abxxx"},
        {"context menu over the selection", false, ContextMenu, thousand, true, "xxxxx"},
        {"context menu, several lines, CR LF", true, ContextMenu, "1\r\n2\r\n3", false, "ab1\n2"},
        {"Ctrl+V, emoji", false, CtrlV, face.repeated(4), false, "ab" + face.repeated(3)},
        {"Ctrl+V, several lines, emoji", true, CtrlV, face.repeated(4), false, "ab" + face.repeated(3)},
        {"Shift+Insert, line breaks", false, ShiftInsert, "1\n2\n3", false, "ab1\n2"},
        {"middle button", false, MiddleButton, thousand, false, "abxxx"},
        {"middle button, several lines", true, MiddleButton, thousand, false, "abxxx"},
        {"dropped from another program", false, Drop, "xyz123", false, "abxyz"},
        {"dropped from another program, several lines", true, Drop, "1\n2\n3", false, "ab1\n2"},
        {"moved out of another box", false, MoveOutOfBox, "xyz\n12", false, "abxyz"},
        {"moved out of another box, several lines", true, MoveOutOfBox, "xyz\n12", false, "abxyz"},
        {"input method, emoji", false, InputMethod, face.repeated(4), false, "ab" + face.repeated(3)},
        {"input method, several lines", true, InputMethod, thousand, false, "abxxx"},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.way == MiddleButton && !clipboard->supportsSelection())
            continue; // no selection clipboard on this platform
        QWidget window;
        QWidget* box = c.lines ? static_cast<QWidget*>(new DropTarget<LimitedPlainTextEdit>(5, &window))
                               : new DropTarget<LimitedLineEdit>(5, &window);
        const QString before = c.overSelection ? QStringLiteral("abcde") : QStringLiteral("ab");
        box->setProperty(c.lines ? "plainText" : "text", before);
        window.show();
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            c.overSelection ? line->selectAll() : line->end(false);
        } else {
            auto* plain = static_cast<QPlainTextEdit*>(box);
            plain->moveCursor(c.overSelection ? QTextCursor::Start : QTextCursor::End);
            if (c.overSelection)
                plain->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        // The other box a text is dragged out of, its text selected as the drag takes it.
        auto* from = new QPlainTextEdit(c.incoming, &window);
        from->selectAll();

        clipboard->setText(c.incoming);
        if (clipboard->supportsSelection())
            clipboard->setText(c.incoming, QClipboard::Selection);
        Qt::DropAction dropAction = Qt::IgnoreAction;
        switch (c.way) {
        case ContextMenu: PasteFromContextMenu(box); break;
        case CtrlV: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
        case ShiftInsert: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
        case MiddleButton: {
            QWidget* target = MouseSurface(box);
            QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(target->width() - 3, target->height() / 2));
            break;
        }
        case Drop: dropAction = drop(box, c.incoming, nullptr); break;
        case MoveOutOfBox:
            box->setProperty("dragSource", QVariant::fromValue<QObject*>(from->viewport()));
            dropAction = drop(box, c.incoming, from);
            break;
        case InputMethod: {
            QInputMethodEvent commit;
            commit.setCommitString(c.incoming);
            QCoreApplication::sendEvent(box, &commit);
            break;
        }
        }
        EXPECT_EQ(c.after, shown(box));
        if (c.way == Drop || c.way == MoveOutOfBox) {
            // Taken as a copy: the source itself deletes nothing, and of a move only what went in
            // leaves the box it came from.
            EXPECT_EQ(Qt::CopyAction, dropAction);
            EXPECT_EQ(c.way == Drop ? c.incoming : QStringLiteral("\n12"), from->toPlainText());
        }
        // Undo, Redo, Undo: only the texts the user had.
        const QStringList steps{before, c.after, before};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QTest::keySequence(box, i == 1 ? QKeySequence::Redo : QKeySequence::Undo);
            EXPECT_EQ(steps[i], shown(box)) << "after step " << i;
        }
    }
}

} // namespace
