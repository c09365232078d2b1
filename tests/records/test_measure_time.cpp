// Date and time entry on the Measurement form: the up-down stepping of hour, minute and AM/PM
// (wrapping at 12 and 59, never carrying into the next part), the boxes' focus, key and
// formatting rules, the calendar, the proposed time of a new entry, and the stored time of
// 12 AM and 12 PM.
#include "test_measure_support.h"

#include "platform/controls/PictureClip.h"
#include "platform/controls/UpDown.h"
#include "platform/controls/ctDate.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

using testing_measure::at;
using testing_measure::MeasureFixture;

// Every test starts on a freshly opened form in add mode, so the date and time boxes take input.
class MeasureTimeTest : public MeasureFixture {
protected:
    // The base setup has to run before openForm, and cmdAddNew_Click comes last because it is what
    // unlocks the boxes; in browse the AM/PM box ignores keys.
    void SetUp() override
    {
        MeasureFixture::SetUp();
        openForm();
        form->cmdAddNew_Click();
    }

    // Writes the boxes directly, with no key filter or lost-focus formatting, so unpadded,
    // out-of-range or non-numeric texts reach the stepping code exactly as given.
    void setTime(const QString& hour, const QString& minute, const QString& half)
    {
        form->txtHr->setText(hour);
        form->txtMin->setText(minute);
        form->txtAMPM->setText(half);
    }
    // Joins the boxes as "hour:minute half", the same shape as the case strings, so the results
    // compare as whole strings.
    QString time() const { return form->txtHr->text() + ":" + form->txtMin->text() + " " + form->txtAMPM->text(); }
    // Sets TimePart directly instead of moving the focus; as the cases show, 1 steps the hour, 2
    // the minute and 3 the AM/PM.
    void step(int part, bool up)
    {
        form->TimePart = part;
        if (up)
            form->UpDownTime_UpClick();
        else
            form->UpDownTime_DownClick();
    }
};

TEST_F(MeasureTimeTest, StepsWrapAtTwelveAndFiftyNineWithoutCarrying)
{
    struct Case {
        int part;
        bool up;
        const char* from;
        const char* to;
    };
    // Stepping writes two digits ("7:30 AM" up gives "08:30 AM"). Out-of-range hours (13, 0), an
    // unknown half, an empty minute and a non-numeric hour all stay unchanged.
    const Case cases[] = {
        {1, true, "11:30 AM", "12:30 AM"},  {1, true, "12:30 AM", "01:30 AM"},  {1, false, "01:30 PM", "12:30 PM"},
        {1, false, "12:30 PM", "11:30 PM"}, {1, true, "7:30 AM", "08:30 AM"},   {1, true, "13:30 AM", "13:30 AM"},
        {1, false, "0:30 AM", "0:30 AM"},   {2, true, "11:59 AM", "11:00 AM"},  {2, false, "11:00 AM", "11:59 AM"},
        {2, true, "10:05 PM", "10:06 PM"},  {2, false, "10:06 PM", "10:05 PM"}, {3, true, "12:00 AM", "12:00 PM"},
        {3, false, "12:00 PM", "12:00 AM"}, {3, true, "12:00 xM", "12:00 xM"},  {2, true, "10: PM", "10: PM"},
        {1, true, "ab:10 AM", "ab:10 AM"},
    };
    for (const Case& c : cases) {
        const QString from = QString::fromLatin1(c.from);
        // Labels each failure with its start time, direction and part.
        SCOPED_TRACE(from.toStdString() + (c.up ? " up " : " down ") + std::to_string(c.part));
        // For "11:30 AM", colon is 2 and the space is 5, so the minute is mid(3, 2) = "30". For
        // "10: PM", the space is 3, so the minute is mid(3, 0) = "".
        const int colon = int(from.indexOf(':'));
        setTime(from.left(colon), from.mid(colon + 1, from.indexOf(' ') - colon - 1), from.mid(from.indexOf(' ') + 1));
        step(c.part, c.up);
        EXPECT_EQ(QString::fromLatin1(c.to), time());
    }

    // 11:59 AM to 12:00 PM takes three steps, one per part.
    setTime("11", "59", "AM");
    // A minute at 59 wraps to 00 without moving the hour. The hour and the half each need their
    // own step.
    step(2, true);
    EXPECT_EQ("11:00 AM", time());
    step(1, true);
    EXPECT_EQ("12:00 AM", time());
    step(3, true);
    EXPECT_EQ("12:00 PM", time());
}

TEST_F(MeasureTimeTest, TheFocusChoosesThePartAndTheMinuteComesFirst)
{
    // The form must be shown and exposed so focus changes deliver the focus events that set
    // TimePart.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    setTime("09", "15", "AM");
    // No box has had focus yet. A click then picks the minute, part 2.
    EXPECT_EQ(0, form->TimePart);
    form->UpDownTime_UpClick();
    EXPECT_EQ(2, form->TimePart);
    EXPECT_EQ("09:16 AM", time());

    form->txtHr->setFocus();
    // Lets the focus-in handler run before TimePart is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(1, form->TimePart);
    // A real click on the up-down's button. It must step the hour without taking the focus from
    // the box.
    QTest::mouseClick(form->UpDownTime->upButton(), Qt::LeftButton);
    EXPECT_EQ("10:16 AM", time());
    EXPECT_TRUE(form->txtHr->hasFocus()) << "the up-down leaves the focus in the box";
    form->txtAMPM->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(3, form->TimePart);
    // With part 3, down toggles the half, turning AM into PM.
    QTest::mouseClick(form->UpDownTime->downButton(), Qt::LeftButton);
    EXPECT_EQ("10:16 PM", time());
}

TEST_F(MeasureTimeTest, TheBoxesTakeTheirKeysAndShowTwoDigits)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // The hour takes digits only; leaving it writes two digits.
    form->txtHr->setFocus();
    form->txtHr->clear();
    // The "x" is dropped by the hour's key filter, so only "7" arrives.
    QTest::keyClicks(form->txtHr, "x7");
    EXPECT_EQ("7", form->txtHr->text());
    form->txtMin->setFocus();
    QCoreApplication::processEvents();
    // Moving the focus to the minute runs the hour's lost-focus formatting, padding "7" to "07".
    EXPECT_EQ("07", form->txtHr->text());
    // An empty minute stays empty; one that is no number stays as typed.
    form->txtMin->clear();
    form->txtHr->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ("", form->txtMin->text());
    form->txtMin->setText("5a");
    // The handler is called directly, so no focus change is needed.
    form->txtMin_LostFocus();
    EXPECT_EQ("5a", form->txtMin->text());

    // AM/PM: "p" and "a" choose, any other key changes nothing.
    form->txtAMPM->setText("AM");
    QTest::keyClick(form->txtAMPM, 'p');
    EXPECT_EQ("PM", form->txtAMPM->text());
    QTest::keyClick(form->txtAMPM, 'x');
    EXPECT_EQ("PM", form->txtAMPM->text());
    // An upper-case "A" chooses AM just as a lower-case key would.
    QTest::keyClick(form->txtAMPM, 'A');
    EXPECT_EQ("AM", form->txtAMPM->text());

    // Locked in browse, the box keeps its text.
    form->cmdCancel_Click();
    const QString half = form->txtAMPM->text();
    int key = 'p';
    // Cancel has returned the form to browse, so the key handler leaves the text alone.
    form->txtAMPM_KeyPress(key);
    EXPECT_EQ(half, form->txtAMPM->text());
}

// The calendar is made when first opened: what closes it before that finds none and leaves the
// date box and the calendar button as they are when it is closed.
TEST_F(MeasureTimeTest, ClosingTheCalendarBeforeItWasEverOpenedChangesNothing)
{
    ASSERT_EQ(nullptr, form->ctDt);
    const QDate shown = form->DateValue();
    // Both ways of closing are tried while no calendar exists. Each must leave ctDt null and the
    // button on graphic cell 0, its closed picture.
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"cancel", [&] { form->cmdCancel_Click(); }},
        {"a picked date", [&] { form->ctDt_DateSelected(shown.day(), shown.month(), shown.year()); }},
    };
    for (const auto& [what, close] : closers) {
        SCOPED_TRACE(what);
        close();
        EXPECT_EQ(nullptr, form->ctDt);
        EXPECT_TRUE(form->txtDate->isEnabled());
        EXPECT_EQ(form->PicClipDt->GraphicCell(0).toImage(), form->cmdDt->Picture().toImage());
    }
    // The first click creates the calendar as a visible child of the form.
    form->cmdDt_Click();
    ASSERT_NE(nullptr, form->ctDt);
    EXPECT_TRUE(form->ctDt->Visible());
    EXPECT_EQ(form, form->ctDt->parentWidget());
}

TEST_F(MeasureTimeTest, TheCalendarOpenedByMouseOrSpaceTakesTheKeys)
{
    // Opened on 12 March 2024 by the mouse or by Space on the button.
    const QDate opened(2024, 3, 12);
    const struct {
        const char* name;
        bool bySpace; // else by the mouse
        std::vector<Qt::Key> keys;
        QDate picked;
    } cases[] = {
        {"Right, Enter", false, {Qt::Key_Right, Qt::Key_Return}, QDate(2024, 3, 13)},
        {"Left, Enter", true, {Qt::Key_Left, Qt::Key_Enter}, QDate(2024, 3, 11)},
        {"Down, Enter", false, {Qt::Key_Down, Qt::Key_Return}, QDate(2024, 3, 19)},
        {"Up, Enter", true, {Qt::Key_Up, Qt::Key_Return}, QDate(2024, 3, 5)},
        {"PageDown, Enter", false, {Qt::Key_PageDown, Qt::Key_Return}, QDate(2024, 4, 12)},
        {"PageUp, Enter", true, {Qt::Key_PageUp, Qt::Key_Return}, QDate(2024, 2, 12)},
        {"Right, Escape", false, {Qt::Key_Right, Qt::Key_Escape}, opened},
        {"Escape", true, {Qt::Key_Escape}, opened},
    };
    form->show();
    // The window must be active so the keys sent to the focus widget land in the calendar.
    QApplication::setActiveWindow(form->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Picking the opening date both resets the date and closes any calendar left open from the
        // previous case.
        form->ctDt_DateSelected(opened.day(), opened.month(), opened.year());
        if (c.bySpace) {
            form->cmdDt->setFocus();
            QTest::keyClick(form->cmdDt, Qt::Key_Space);
        } else {
            QTest::mouseClick(form->cmdDt, Qt::LeftButton);
        }
        ASSERT_TRUE(form->ctDt && form->ctDt->Visible());
        // Opening moves the focus into the calendar.
        EXPECT_TRUE(form->ctDt->isAncestorOf(QApplication::focusWidget()));
        QWidget* const focus = nullptr; // where QTest sends keys, as the keyboard does
        for (const Qt::Key key : c.keys)
            QTest::keyClick(focus, key);
        // Down moves a week (12 to 19) and PageDown a month. Escape closes without picking,
        // keeping 12 March, and either way the focus goes back to the button.
        EXPECT_FALSE(form->ctDt->Visible());
        EXPECT_EQ(c.picked, form->DateValue());
        EXPECT_EQ(form->cmdDt, QApplication::focusWidget());
    }
}

TEST_F(MeasureTimeTest, TheCalendarGivesTheDate)
{
    // Opening with no date writes today's and shows its month.
    form->ClearFields();
    form->cmdDt_Click();
    EXPECT_TRUE(form->ctDt->Visible());
    EXPECT_FALSE(form->txtDate->isEnabled());
    EXPECT_EQ(vb::Today(), form->DateValue());
    // The text is month/day/year without zero padding, as "2/29/2024" also shows. This check
    // assumes today reads 12 March 2024.
    EXPECT_EQ("3/12/2024", form->txtDate->text());
    EXPECT_EQ(3, form->ctDt->Month());
    EXPECT_EQ(2024, form->ctDt->Year());
    // Graphic cell 2 is the button's picture while the calendar is open.
    EXPECT_EQ(form->PicClipDt->GraphicCell(2).toImage(), form->cmdDt->Picture().toImage());

    // A date picked closes it.
    form->ctDt_DateSelected(29, 2, 2024);
    EXPECT_FALSE(form->ctDt->Visible());
    EXPECT_TRUE(form->txtDate->isEnabled());
    EXPECT_EQ(QDate(2024, 2, 29), form->DateValue());
    EXPECT_EQ("2/29/2024", form->txtDate->text());
    EXPECT_EQ(form->PicClipDt->GraphicCell(0).toImage(), form->cmdDt->Picture().toImage());

    // Opened again it starts on the date held; a second click closes it unchanged.
    form->cmdDt_Click();
    EXPECT_EQ(29, form->ctDt->Day());
    EXPECT_EQ(2, form->ctDt->Month());
    // A second click on the button toggles the calendar shut without picking, so the date stays.
    form->cmdDt_Click();
    EXPECT_FALSE(form->ctDt->Visible());
    EXPECT_EQ(QDate(2024, 2, 29), form->DateValue());

    // Cancel closes an open calendar too.
    form->cmdDt_Click();
    form->cmdCancel_Click();
    EXPECT_FALSE(form->ctDt->Visible());
    EXPECT_TRUE(form->txtDate->isEnabled());
}

TEST_F(MeasureTimeTest, TheProposedTimeFollowsTheSetting)
{
    // The setting is read when a new entry starts. SetUp already began one, so each change needs a
    // cancel and a new add before the proposed time shows it.
    gDB->Execute("update Application set OptnTime = 0", dao::dbFailOnError);
    form->cmdCancel_Click();
    form->cmdAddNew_Click();
    EXPECT_EQ("12:00 AM", time());
    gDB->Execute("update Application set OptnTime = 3", dao::dbFailOnError);
    form->cmdCancel_Click();
    form->cmdAddNew_Click();
    EXPECT_EQ("10:00 AM", time());
}

TEST_F(MeasureTimeTest, TwelveAmIsMidnightAndTwelvePmIsNoon)
{
    struct Case {
        const char* hour;
        const char* minute;
        const char* half;
        QTime stored;
    };
    // 12 AM is stored as 00:00 and 12 PM as 12:30; 07 PM becomes 19:05. A lower-case, unpadded
    // "1", "2", "am" is still read as 01:02.
    const Case cases[] = {{"12", "00", "AM", QTime(0, 0)},
                          {"12", "30", "PM", QTime(12, 30)},
                          {"07", "05", "PM", QTime(19, 5)},
                          {"1", "2", "am", QTime(1, 2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Each case is a new entry on the same date with a different time, so each save makes its
        // own row.
        form->cmdAddNew_Click();
        form->ctDt_DateSelected(2, 2, 2024);
        setTime(c.hour, c.minute, c.half);
        form->txtPlse->setText("66");
        form->cmdSave_Click();
        // The row is looked up by the key built from the picked date and the expected time in UTC.
        EXPECT_EQ(66, storedColumn(samplePerson, QDateTime(QDate(2024, 2, 2), c.stored, Qt::UTC), "PLSE").toInt());
        EXPECT_EQ(QDateTime(QDate(2024, 2, 2), c.stored, Qt::UTC), form->RecordKey());
    }
    // None of the saves may show a message.
    EXPECT_TRUE(messages().Log().empty());
    expectAveragesMatch(samplePerson, QDate(2024, 2, 2));
}

TEST_F(MeasureTimeTest, AnEditKeepsTheRowsKeyWhateverTheBoxesSay)
{
    // Cancel drops the new entry and returns to the record in browse, whose key is kept for the
    // checks.
    form->cmdCancel_Click();
    const QDateTime key = form->RecordKey();
    form->cmdEdit_Click();
    setTime("03", "33", "AM");
    // The date is changed as well as the time, yet the row must not move.
    form->ctDt_DateSelected(1, 1, 2001);
    form->txtPlse->setText("77");
    form->cmdSave_Click();
    EXPECT_EQ(77, storedColumn(samplePerson, key, "PLSE").toInt());
    // No row may have been written under the year 2001.
    EXPECT_EQ(0, count("select count(*) from MEASURE where year(MSRD_DT) = 2001"));
    EXPECT_EQ(key, form->RecordKey());
}

} // namespace
