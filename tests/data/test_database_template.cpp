// The copy of a new database that the fixtures start from: the same file and program-wide
// variables as a build in the test's own folder, and no copy where a build could differ.
#include "DataFixture.h"
#include "support/FileBytes.h"

#include <functional>
#include <utility>

namespace {

using testing_data::ProgramFolderTest;
using testing_support::DatabaseTemplates;
using testing_support::ProgramState;

class DatabaseTemplateTest : public ProgramFolderTest {
protected:
    // What a build in this folder leaves: the file and the variables; the folder is emptied again.
    std::pair<QByteArray, ProgramState> buildHere(void (*open)())
    {
        open();
        const ProgramState state = ProgramState::current();
        closeDatabase();
        const QByteArray bytes = testing_files::readBytes(databasePath());
        startAfresh();
        return {bytes, state};
    }

    QDir databaseFolder() const { return QDir(programFolder() + QStringLiteral("/database")); }
    // No database folder, and the variables at their start values.
    void startAfresh()
    {
        databaseFolder().removeRecursively();
        testing_data::resetGlobals();
    }
};

TEST_F(DatabaseTemplateTest, ACopyHoldsTheBuildsFileAndVariables)
{
    struct Case {
        const char* kind;
        void (*open)();
        bool samples;
        int weightUnit = 0; // set before the build, as a test may have
    };
    const Case cases[] = {
        {"upgraded", &ProgramFolderTest::openUpgraded, true},
        {"upgraded", &ProgramFolderTest::openUpgraded, false},
        {"first layer", &ProgramFolderTest::openFirstLayer, true},
        {"upgraded", &ProgramFolderTest::openUpgraded, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.samples ? " with samples" : " without samples"));
        if (!c.samples)
            QDir(programFolder() + QStringLiteral("/Sample")).removeRecursively();
        gWeightUnit = c.weightUnit;
        const auto [bytes, state] = buildHere(c.open);
        ASSERT_FALSE(bytes.isEmpty());

        // Once to make the copy, once from it.
        for (int round = 0; round < 2; ++round) {
            gWeightUnit = c.weightUnit;
            ASSERT_TRUE(DatabaseTemplates::place(QLatin1String(c.kind), [&c] {
                c.open();
                return true;
            }));
            EXPECT_EQ(bytes, testing_files::readBytes(databasePath()));
            EXPECT_EQ(state, ProgramState::current());
            EXPECT_EQ((QStringList{QStringLiteral("Ravelcombrick-2.mdb")}),
                      databaseFolder().entryList(QDir::Files | QDir::Hidden));
            startAfresh();
        }
        EXPECT_EQ(0u, messages.entries.size());
    }
}

TEST_F(DatabaseTemplateTest, WhereABuildHereCouldDifferNothingIsCopied)
{
    const DatabaseTemplates::Build build = [] {
        openUpgraded();
        return true;
    };
    // The copy is made first, with this folder's files.
    ASSERT_TRUE(DatabaseTemplates::place(QStringLiteral("upgraded"), build));
    startAfresh();

    struct Case {
        const char* what;
        const char* kind;
        std::function<void()> arrange;
        DatabaseTemplates::Build build;
    };
    const Case cases[] = {
        {"a file in the database folder", "upgraded",
         [] { ASSERT_TRUE(testing_files::writeBytes(clsCreateMDB::previousDatabasePath(), "earlier")); }, build},
        {"a build that showed a message", "shown", [] {},
         [] {
             openUpgraded();
             return false;
         }},
        {"a build that failed", "failed", [] {},
         []() -> bool { throw dao::Error(dao::errCannotOpenFile, QStringLiteral("no")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const QStringList before = databaseFolder().entryList(QDir::Files);
        const ProgramState state = ProgramState::current();
        EXPECT_FALSE(DatabaseTemplates::place(QLatin1String(c.kind), c.build));
        EXPECT_EQ(before, databaseFolder().entryList(QDir::Files));
        EXPECT_EQ(state, ProgramState::current());
        EXPECT_EQ(programFolder(), App::Path());
        EXPECT_FALSE(gWS || gDB);
        startAfresh();
    }
}

} // namespace
