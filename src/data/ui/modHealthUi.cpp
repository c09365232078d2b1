/*
 * Fills combo boxes from a recordset or from SQL, with names as item text and 32-bit keys as item
 * data, and chooses the entry of gPersonKey in person lists. It also feeds a line edit's text,
 * caret position and the locale's decimal point to the plain decimal key filter.
 */
#include "data/ui/modHealthUi.h"

#include "data/Globals.h"
#include "platform/runtime/Conversions.h"
#include "platform/services/Locale.h"
#include "platform/services/Services.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace modHealth {

int FillPersonList(QComboBox* combo, dao::Recordset& rs)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    int current = -1;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 key = vb::CLng(rs.Fields(0).Value());
        combo->addItem(vb::CStr(rs.Fields(1).Value()), QVariant(key));
        // When a key is listed twice, only its first entry is kept as the result.
        if (key == gPersonKey && current < 0)
            current = combo->count() - 1;
    }
    combo->setCurrentIndex(-1);
    return current;
}

int FillPersonListAndSelect(QComboBox* combo, dao::Recordset& rs)
{
    int selected = FillPersonList(combo, rs);
    // An empty list leaves the result at -1 and gPersonKey unchanged.
    if (selected < 0 && combo->count() > 0) {
        selected = 0;
        gPersonKey = combo->itemData(0).toInt();
    }
    // This runs outside the blocker, so a change of index raises its signal.
    combo->setCurrentIndex(selected);
    return selected;
}

void FillCombo(QComboBox* combo, const QString& sql)
{
    const QString name = combo->objectName();
    const bool personList = name == QLatin1String("cboPerson");
    auto rs = gDB->OpenRecordset(sql, dao::dbOpenSnapshot);
    int selected = -1;
    bool anyRow = false;
    {
        // Appending to an empty list would select its first entry on the way; the selection
        // is made once, below, from the current person.
        const QSignalBlocker blocker(combo);
        const int previous = combo->currentIndex();
        if (name == QLatin1String("cboRegimen") || name == QLatin1String("cboMood"))
            combo->addItem(QStringLiteral("(Unknown)"), QVariant(qint32(0)));
        for (; !rs->Eof(); rs->MoveNext()) {
            anyRow = true;
            const qint32 key = vb::CLng(rs->Fields(0).Value());
            combo->addItem(vb::CStr(rs->Fields(1).Value()), QVariant(key));
            if (personList && key == gPersonKey)
                selected = combo->count() - 1;
        }
        // The person list is set to -1 under the blocker, so the selection after the blocker
        // always changes the index and raises exactly one signal. Other lists get back the index
        // they had before, which is -1 for a list that was empty.
        combo->setCurrentIndex(personList && anyRow ? -1 : previous);
    }
    rs->Close();
    // Without rows nothing is selected.
    if (personList && anyRow)
        combo->setCurrentIndex(selected >= 0 ? selected : 0);
}

int FilterDecimalKey(int keyAscii, const QLineEdit* txt)
{
    // The decimal point comes from the locale service installed at that moment.
    return FilterDecimalKey(keyAscii, txt->text(), txt->cursorPosition(), services::Current().locale->DecimalPoint());
}

QString DecimalEntry(const QLineEdit* txt) { return DecimalText(txt->text(), services::Current().locale->DecimalPoint()); }

} // namespace modHealth
