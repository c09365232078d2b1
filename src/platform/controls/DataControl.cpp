/*
 * A record navigator: four arrow buttons around a caption, moving through a recordset that it
 * opens itself from a database and record source, or is given ready made. It registers as the
 * recordset's observer and turns each change notice into one of its own signals, so bound views
 * hear of moves and row changes through the control. Refresh needs a database set first, and
 * attach always drops the old recordset's observer before taking a new one. Button clicks reach
 * the move methods through guarded, so a failing move is logged rather than thrown into the event
 * loop.
 */
#include "platform/controls/DataControl.h"

#include "platform/controls/ControlsSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QtDebug>

using controls_detail::Arrow;

namespace {

QToolButton* makeButton(QWidget* parent, const QString& name, Arrow arrow)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(controls_detail::arrowIcon(arrow, parent->palette().color(QPalette::ButtonText)));
    // Clicking a button leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

// A button's move must not throw into the event loop; a failing move leaves the row as it was.
template <typename Move>
void guarded(Move move)
{
    try {
        move();
    } catch (const dao::Error& e) {
        qWarning() << "data control:" << e.Number() << e.Description();
    } catch (const std::exception& e) {
        qWarning() << "data control:" << e.what();
    }
}

} // namespace

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    first_ = makeButton(this, QStringLiteral("cmdFirst"), Arrow::First);
    previous_ = makeButton(this, QStringLiteral("cmdPrevious"), Arrow::Previous);
    next_ = makeButton(this, QStringLiteral("cmdNext"), Arrow::Next);
    last_ = makeButton(this, QStringLiteral("cmdLast"), Arrow::Last);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lblCaption"));
    caption_->setIndent(4);
    caption_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(first_);
    layout->addWidget(previous_);
    layout->addWidget(caption_, 1);
    layout->addWidget(next_);
    layout->addWidget(last_);
    connect(first_, &QToolButton::clicked, this, [this] { guarded([this] { moveFirst(); }); });
    connect(previous_, &QToolButton::clicked, this, [this] { guarded([this] { movePrevious(); }); });
    connect(next_, &QToolButton::clicked, this, [this] { guarded([this] { moveNext(); }); });
    connect(last_, &QToolButton::clicked, this, [this] { guarded([this] { moveLast(); }); });
}

// Removing the observer leaves the recordset with no pointer to a destroyed control.
DataControl::~DataControl() { detach(); }

void DataControl::setDatabase(dao::DatabasePtr database)
{
    database_ = std::move(database);
    databaseName_ = database_ ? database_->Name() : QString();
}

void DataControl::Refresh(const dao::DatabasePtr& database)
{
    setDatabase(database);
    Refresh();
}

void DataControl::Refresh()
{
    if (!database_ || !database_->isOpen())
        throw dao::Error(dao::errObjectClosed,
                         QStringLiteral("Object invalid or no longer set: the data control has no open database."),
                         QStringLiteral("DataControl"));
    // Opened before the old one is let go: a failing record source keeps the rows shown.
    dao::RecordsetPtr fresh = database_->OpenRecordset(recordSource_, dao::dbOpenDynaset, options_);
    // The new recordset is attached, then the control stands on its first row.
    attach(std::move(fresh));
    standOnFirstRow();
}

void DataControl::setRecordset(dao::RecordsetPtr recordset)
{
    attach(std::move(recordset));
    // No move is made here: the recordset keeps the row it stands on, and views are told to show
    // it.
    emit Reposition();
}

void DataControl::standOnFirstRow()
{
    // A closed or empty recordset has no row to move to, so Reposition is emitted directly and
    // views still redraw.
    if (recordset_ && recordset_->isOpen() && recordset_->RecordCount() > 0)
        recordset_->MoveFirst(); // raises Reposition through the observer
    else
        emit Reposition();
}

void DataControl::attach(dao::RecordsetPtr recordset)
{
    // The old recordset is let go first, so its notices stop before the new one is observed.
    // rowsReset is raised even for a null recordset.
    detach();
    recordset_ = std::move(recordset);
    if (recordset_)
        recordset_->addObserver(this);
    emit rowsReset();
}

void DataControl::detach()
{
    if (recordset_)
        recordset_->removeObserver(this);
    recordset_.reset();
}

QString DataControl::Caption() const { return caption_->text(); }

void DataControl::setCaption(const QString& caption) { caption_->setText(caption); }

void DataControl::moveFirst()
{
    if (recordset_ && recordset_->isOpen() && recordset_->RecordCount() > 0)
        recordset_->MoveFirst();
}

void DataControl::moveLast()
{
    if (recordset_ && recordset_->isOpen() && recordset_->RecordCount() > 0)
        recordset_->MoveLast();
}

// Moving past either end stays on the first or last row, as the navigator always did.
void DataControl::movePrevious()
{
    if (!recordset_ || !recordset_->isOpen() || recordset_->RecordCount() == 0)
        return;
    // Worked case: on row 3 the move goes to row 2, and on row 0 MoveFirst is repeated, which
    // raises Reposition again. Other positions fall through to the Bof, Eof and deleted-row
    // branches.
    const int position = recordset_->AbsolutePosition();
    if (position > 0)
        recordset_->setAbsolutePosition(position - 1);
    else if (position == 0 || recordset_->Bof())
        recordset_->MoveFirst();
    else if (recordset_->Eof())
        recordset_->MoveLast();
    else {
        // On a deleted row: the row before it, or the first.
        recordset_->MovePrevious();
        if (recordset_->Bof())
            recordset_->MoveFirst();
    }
}

void DataControl::moveNext()
{
    if (!recordset_ || !recordset_->isOpen() || recordset_->RecordCount() == 0)
        return;
    const int position = recordset_->AbsolutePosition();
    const int last = recordset_->RecordCount() - 1;
    // With five rows, last is 4. From row 2 the move goes to row 3, and from row 4 MoveLast keeps
    // the last row. Other positions resolve by Eof or Bof, or by a plain MoveNext that falls back
    // to the last row when it passes the end.
    if (position >= 0 && position < last)
        recordset_->setAbsolutePosition(position + 1);
    else if (position == last || recordset_->Eof())
        recordset_->MoveLast();
    else if (recordset_->Bof())
        recordset_->MoveFirst();
    else {
        recordset_->MoveNext();
        if (recordset_->Eof())
            recordset_->MoveLast();
    }
}

void DataControl::recordsetChanged(Change change, int row)
{
    switch (change) {
    case Change::Reposition: emit Reposition(); break;
    case Change::RowAppended:
    // An inserted row is reported the same way as an appended one.
    case Change::RowInserted: emit rowAppended(row); break;
    case Change::RowChanged: emit rowChanged(row); break;
    case Change::RowRemoved: emit rowRemoved(row); break;
    case Change::Requeried:
    case Change::Recounted:
        // The rows are rebuilt before the position is announced, so views reposition on the new
        // rows.
        emit rowsReset();
        emit Reposition();
        break;
    // A closed recordset only empties the views, since there is no row to stand on.
    case Change::Closed: emit rowsReset(); break;
    }
}
