/*
 * Upgrades an open database by one schema layer and converts its default goal limits between sugar
 * units. runUpgrade checks for the PICTURE marker through IsUpdated, then adds the three
 * APPLICATION columns and sets the default unit inside one UpgradeTransaction on gDB.
 * AddRegimenIndex and ConvertGoalUnits stand apart from it. The first adds MEASURE's RGMN_PRSN
 * index when it is missing; the second rewrites the DBTS_GOAL rows that match one unit's defaults
 * in the kGroups table. Every method works on the global gDB, and only runUpgrade, IsUpdated and
 * AddRegimenIndex test it before use.
 */
#include "data/clsModifyMDB1.h"

#include "data/Globals.h"
#include "data/clsModifyMDB.h"
#include "platform/runtime/Conversions.h"

#include <array>
#include <initializer_list>
#include <optional>

bool clsModifyMDB1::runUpgrade()
{
    if (IsUpdated())
        return false;
    if (!gDB)
        throw dao::Error(dao::errObjectClosed, QStringLiteral("Object invalid or no longer set: no database is open."));
    UpgradeTransaction layer(*gDB);
    AddApplicationFields();
    layer.check();
    // The columns go in first because this update writes Temp2Unit, which exists only once
    // AddApplicationFields has appended it.
    SetDefaultSugarUnit();
    layer.commit();
    return true;
}

bool clsModifyMDB1::IsUpdated()
{
    if (!gDB)
        return false;
    try {
        // Opening the table and reading its field list is the whole check. An error from either,
        // such as a missing table, is swallowed and reads as not updated.
        auto rs = gDB->OpenRecordset(QStringLiteral(" SELECT *    FROM Application"), dao::dbOpenSnapshot);
        for (const dao::Field& fld : rs->Fields())
            if (fld.Name() == QLatin1String("PICTURE"))
                return true;
    } catch (const std::exception&) {
    }
    return false;
}

void clsModifyMDB1::AddApplicationFields()
{
    struct Column {
        const char* name;
        int size;
    };
    // Each column is tried in its own passOverErrors call, so a column that cannot be appended
    // does not stop the rest from being tried. PICTURE, the marker IsUpdated looks for, comes
    // last.
    for (const Column& c : {Column{"Temp2Unit", 10}, Column{"ImportFileName", 30}, Column{"PICTURE", 30}}) {
        passOverErrors(*gDB, [&] {
            dao::TableDef td = gDB->TableDefs(QStringLiteral("APPLICATION"));
            td.Fields().Append(td.CreateField(QLatin1String(c.name), dao::dbText, c.size));
        });
    }
}

bool clsModifyMDB1::AddRegimenIndex()
{
    if (!gDB)
        return false;
    const QString name = QStringLiteral("RGMN_PRSN");
    bool added = false;
    // A return inside the lambda only leaves the lambda, so finding the index already there ends
    // with added still false.
    passOverErrors(*gDB, [&] {
        dao::TableDef measure = gDB->TableDefs(QStringLiteral("MEASURE"));
        for (const dao::Index& index : measure.Indexes())
            if (index.Name().compare(name, Qt::CaseInsensitive) == 0)
                return;
        dao::Index index = measure.CreateIndex(name);
        index.Fields().Append(index.CreateField(QStringLiteral("RGMN_KY")));
        index.Fields().Append(index.CreateField(QStringLiteral("PRSN_KY")));
        // The index and its entry in the table's description go in together or not at all.
        dao::Transaction trans(*gDB);
        measure.Indexes().Append(index);
        trans.commit();
        // This is set only after the commit, so an error anywhere before it leaves the result
        // false.
        added = true;
    });
    return added;
}

// Every row of Application is set, with no condition, whatever unit it held before.
void clsModifyMDB1::SetDefaultSugarUnit() { gDB->Execute(QStringLiteral("update Application set Temp2Unit = 'mg/dl'")); }

namespace {

using Limits = std::array<double, 4>; // GL_NL, GL_NH, GL_DL, GL_DH

// Holds one set of goal keys with their four limits in each unit, in the order of kLimitColumns.
// The key sets do not overlap, so a row matches at most one group.
struct GoalGroup {
    std::initializer_list<int> keys;
    Limits mgdl;
    Limits mmol;
};

const GoalGroup kGroups[] = {
    {{1, 3, 5, 7}, {80, 180, 60, 240}, {4.5, 10, 3.5, 13}},
    {{2, 4, 6}, {80, 120, 60, 240}, {4.5, 6.7, 3.5, 13}},
    {{8}, {100, 140, 60, 240}, {5.5, 7.8, 3.5, 13}},
};

const char* const kLimitColumns[] = {"GL_NL", "GL_NH", "GL_DL", "GL_DH"};

// A stored limit as a number; Null, an empty text or a text that is not wholly a number is
// no number, so such a row is never an untouched default row.
std::optional<double> limitOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

QStringList clsModifyMDB1::ConvertGoalUnits(qint16 intMode)
{
    if (intMode != 1 && intMode != 2)
        return {};
    QStringList kept;
    dao::Transaction trans(*gDB);
    auto rs = gDB->OpenRecordset(QStringLiteral(" SELECT * from DBTS_GOAL"), dao::dbOpenDynaset);
    while (!rs->Eof()) {
        const int key = rs->Fields(QStringLiteral("GL_KY")).Value().toInt();
        const auto holds = [&rs](const Limits& limits) {
            for (std::size_t i = 0; i < limits.size(); ++i) {
                const auto limit = limitOf(rs->Fields(QLatin1String(kLimitColumns[i])).Value());
                if (!limit || *limit != limits[i])
                    return false;
            }
            return true;
        };
        bool inUnit = false;
        for (const GoalGroup& group : kGroups) {
            bool inGroup = false;
            for (int k : group.keys)
                inGroup = inGroup || k == key;
            if (!inGroup)
                continue;
            // Worked case: in mode 1, a row with key 3 and 80, 180, 60 and 240 stored matches
            // group.mgdl through holds(from), and it becomes 4.5, 10, 3.5 and 13. The same row
            // already at 4.5, 10, 3.5 and 13 matches to and is left as it is.
            const Limits& from = intMode == 1 ? group.mgdl : group.mmol;
            const Limits& to = intMode == 1 ? group.mmol : group.mgdl;
            // The target unit is tested first, so a row already converted counts as in the unit
            // and is not edited again.
            if (holds(to)) {
                inUnit = true;
                continue;
            }
            if (!holds(from))
                continue;
            rs->Edit();
            for (std::size_t i = 0; i < to.size(); ++i)
                rs->Fields(QLatin1String(kLimitColumns[i])).setValue(vb::NumberText(to[i]));
            rs->Update();
            inUnit = true;
        }
        // A key in no group, or a row such as key 2 holding 80, 130, 60 and 240 that matches
        // neither unit's defaults, puts the row's name in the result.
        if (!inUnit)
            kept << rs->Fields(QStringLiteral("GL_NM")).Value().toString();
        rs->MoveNext();
    }
    trans.commit();
    return kept;
}
