#pragma once
// A new database built once per test program through the program's own creation path, then
// copied for each test that needs one: building it with its year of sample readings is the
// slowest part of a test's start. The copy is the same file, in the test's own program folder,
// and the program-wide variables are left as the build leaves them.
#include "data/Globals.h"
#include "data/clsCreateMDB.h"
#include "platform/runtime/App.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

namespace testing_support {

// The program-wide variables that a build reads or sets, the open workspace and database aside.
struct ProgramState {
    qint32 personKey = 0;
    int heightUnit = 0;
    int weightUnit = 0;
    QString weightUnitText;
    QString shortDateFormat;
    int weightYMin = 0;
    int weightYMax = 0;
    int tempYMin = 0;
    int tempYMax = 0;

    static ProgramState current()
    {
        return {gPersonKey,         gHeightUnit,        gWeightUnit,      gWeightUnitText, gShortDateFormat,
                gDefaultWeightYMin, gDefaultWeightYMax, gDefaultTempYMin, gDefaultTempYMax};
    }
    void apply() const
    {
        gPersonKey = personKey;
        gHeightUnit = heightUnit;
        gWeightUnit = weightUnit;
        gWeightUnitText = weightUnitText;
        gShortDateFormat = shortDateFormat;
        gDefaultWeightYMin = weightYMin;
        gDefaultWeightYMax = weightYMax;
        gDefaultTempYMin = tempYMin;
        gDefaultTempYMax = tempYMax;
    }
    bool operator==(const ProgramState&) const = default;
};

class DatabaseTemplates {
public:
    // A build through the creation path under App::Path(), leaving the database open; false
    // when it showed a message (a copy would not show it again).
    using Build = std::function<bool()>;

    // Puts a copy of what `build` makes in the program folder App::Path() at the place the
    // program keeps its database, and sets the program-wide variables as the build sets them.
    // The first call of a kind builds, in a copy of the program folder of its own. False, with
    // nothing changed, where a build here could come out otherwise: a database open, a file in
    // the database folder, other program files or other variables than the copy was built with,
    // or a build that failed or showed a message; the caller then builds in place.
    static bool place(const QString& kind, const Build& build)
    {
        if (gWS || gDB || !QDir(databaseFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return false;
        const QString program = App::Path();
        const ProgramState state = ProgramState::current();
        Template& made = templates()[kind + QLatin1Char('\n') + fingerprint(program)];
        if (!made.tried) {
            made.tried = true;
            made.built = state;
            makeTemplate(made, program, build);
        }
        if (made.folder == nullptr || !(state == made.built))
            return false;
        QDir().mkpath(databaseFolder());
        if (!QFile::copy(made.file, clsCreateMDB::databasePath()))
            return false;
        made.after.apply();
        return true;
    }

private:
    struct Template {
        bool tried = false;
        std::unique_ptr<QTemporaryDir> folder; // set once the build succeeded; removed at exit
        QString file;
        ProgramState built; // the variables the build began with
        ProgramState after; // and those it left
    };

    static std::map<QString, Template>& templates()
    {
        static std::map<QString, Template> made;
        return made;
    }

    static QString databaseFolder() { return QFileInfo(clsCreateMDB::databasePath()).absolutePath(); }

    // Every file of the program folder by name and content: the build reads the sample files,
    // and a test may have taken them away or changed them.
    static QString fingerprint(const QString& program)
    {
        QStringList files;
        QDirIterator it(program, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(program).relativeFilePath(it.next());
        files.sort();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& name : files) {
            QFile file(program + QLatin1Char('/') + name);
            hash.addData(name.toUtf8());
            if (file.open(QIODevice::ReadOnly))
                hash.addData(&file);
        }
        return QString::fromLatin1(hash.result().toHex());
    }

    static void copyFolder(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else
                QFile::copy(source, target);
        }
    }

    // Builds in a copy of the program folder with the caller's variables, then puts both back.
    static void makeTemplate(Template& made, const QString& program, const Build& build)
    {
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            return;
        const QString copy = folder->path() + QStringLiteral("/program");
        copyFolder(program, copy);
        App::setPath(copy);
        bool clean = false;
        try {
            clean = build();
        } catch (...) {
            clean = false;
        }
        made.after = ProgramState::current();
        made.file = clsCreateMDB::databasePath();
        try {
            clsCreateMDB().CloseDatabase();
        } catch (...) {
            clean = false;
        }
        gWS.reset();
        gDB.reset();
        made.built.apply();
        App::setPath(program);
        if (clean && QFileInfo(made.file).isFile())
            made.folder = std::move(folder);
    }
};

} // namespace testing_support
