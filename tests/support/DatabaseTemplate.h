#pragma once
// A new database built once per test program through the program's own creation path, then
// copied for each test that needs one: building it with its year of sample readings is the
// slowest part of a test's start. The copy is the same file, in the test's own program folder,
// and the program-wide variables are left as the build leaves them. ctest runs each test in a
// process of its own, so the built file is kept beside the test program for its later runs,
// under the program's own size and time: a new link builds anew.
#include "data/Globals.h"
#include "data/clsCreateMDB.h"
#include "platform/runtime/App.h"
#include "support/FileBytes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>

namespace testing_support {

// The program-wide variables that a build reads or sets, the open workspace and database aside.
struct ProgramState {
    std::tuple<qint32, int, int, QString, QString, int, int, int, int> values;

    static auto globals()
    {
        return std::tie(gPersonKey, gHeightUnit, gWeightUnit, gWeightUnitText, gShortDateFormat, gDefaultWeightYMin,
                        gDefaultWeightYMax, gDefaultTempYMin, gDefaultTempYMax);
    }
    static ProgramState current() { return {globals()}; }
    void apply() const { globals() = values; }
    bool operator==(const ProgramState&) const = default;

    // One variable a line.
    QString text() const
    {
        QStringList lines;
        std::apply([&](const auto&... v) { ((lines << QVariant(v).toString()), ...); }, values);
        return lines.join(QLatin1Char('\n'));
    }
    static bool fromText(const QString& text, ProgramState& state)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() != qsizetype(std::tuple_size_v<decltype(values)>))
            return false;
        qsizetype i = 0;
        std::apply([&](auto&... v) { ((v = QVariant(lines[i++]).value<std::decay_t<decltype(v)>>()), ...); }, state.values);
        return true;
    }
};

class DatabaseTemplates {
public:
    // A build through the creation path under App::Path(), leaving the database open; false
    // when it showed a message (a copy would not show it again).
    using Build = std::function<bool()>;

    // Puts a copy of what `build` makes in the program folder App::Path() at the place the
    // program keeps its database, and sets the program-wide variables as the build sets them.
    // The first call of a kind, program files and variables builds, in a copy of the program
    // folder of its own, unless an earlier run of this test program stored that template. False,
    // with nothing changed, where a build here could come out otherwise: a database open, a file
    // in the database folder, or a build that failed or showed a message; the caller then builds
    // in place.
    static bool place(const QString& kind, const Build& build)
    {
        if (gWS || gDB || !QDir(databaseFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return false;
        const QString program = App::Path();
        const ProgramState state = ProgramState::current();
        const QString key = kind + QLatin1Char('\n') + fingerprint(program) + QLatin1Char('\n') + state.text();
        Template& made = templates()[key];
        if (!made.tried) {
            made.tried = true;
            made.built = state;
            const QString stored = storedPath(key);
            if (!loadStored(made, stored)) {
                makeTemplate(made, program, build);
                if (!made.file.isEmpty())
                    store(made, stored);
            }
        }
        if (made.file.isEmpty() || !(state == made.built))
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
        std::unique_ptr<QTemporaryDir> folder; // where it was built in this process; removed at exit
        QString file;                          // empty until a build succeeded or a stored one was found
        ProgramState built;                    // the variables the build began with
        ProgramState after;                    // and those it left
    };

    static std::map<QString, Template>& templates()
    {
        static std::map<QString, Template> made;
        return made;
    }

    // The test program's own folder of templates: one sub-folder for the program as linked now.
    static QString storeFolder()
    {
        const QFileInfo self(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        return self.absolutePath() + QStringLiteral("/db-templates/") + self.fileName();
    }
    static QString linkStamp()
    {
        const QFileInfo self(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        return QStringLiteral("%1-%2").arg(self.size()).arg(self.lastModified().toMSecsSinceEpoch());
    }
    static QString storedPath(const QString& key)
    {
        const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
        return storeFolder() + QLatin1Char('/') + linkStamp() + QLatin1Char('/') + QString::fromLatin1(hash);
    }

    // A template an earlier run of this program stored: its file and the variables it left.
    static bool loadStored(Template& made, const QString& stored)
    {
        QFile stateFile(stored + QStringLiteral(".state"));
        if (!QFileInfo(stored + QStringLiteral(".db")).isFile() || !stateFile.open(QIODevice::ReadOnly) ||
            !ProgramState::fromText(QString::fromUtf8(stateFile.readAll()), made.after))
            return false;
        made.file = stored + QStringLiteral(".db");
        return true;
    }

    // Keeps the template for the later runs; the folders of earlier links go. Each file is put in
    // place whole by a rename, the state before the database, so a run that finds the database
    // finds its state too; two runs that store at once store the same bytes.
    static void store(const Template& made, const QString& stored)
    {
        const QDir here = QFileInfo(stored).absoluteDir();
        QDir(storeFolder()).mkpath(here.dirName());
        for (const QString& earlier : QDir(storeFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (earlier != here.dirName())
                QDir(storeFolder() + QLatin1Char('/') + earlier).removeRecursively();
        QSaveFile state(stored + QStringLiteral(".state"));
        QFile built(made.file);
        if (!state.open(QIODevice::WriteOnly) || state.write(made.after.text().toUtf8()) < 0 || !state.commit())
            return;
        QSaveFile db(stored + QStringLiteral(".db"));
        if (built.open(QIODevice::ReadOnly) && db.open(QIODevice::WriteOnly))
            if (db.write(built.readAll()) >= 0)
                db.commit();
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

    // Builds in a copy of the program folder with the caller's variables, then puts both back.
    static void makeTemplate(Template& made, const QString& program, const Build& build)
    {
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            return;
        const QString copy = folder->path() + QStringLiteral("/program");
        testing_files::copyFolder(program, copy);
        App::setPath(copy);
        bool clean = false;
        try {
            clean = build();
        } catch (...) {
            clean = false;
        }
        made.after = ProgramState::current();
        const QString file = clsCreateMDB::databasePath();
        try {
            clsCreateMDB().CloseDatabase();
        } catch (...) {
            clean = false;
        }
        gWS.reset();
        gDB.reset();
        made.built.apply();
        App::setPath(program);
        if (clean && QFileInfo(file).isFile()) {
            made.folder = std::move(folder);
            made.file = file;
        }
    }
};

} // namespace testing_support
