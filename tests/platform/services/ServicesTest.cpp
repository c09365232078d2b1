// The single-instance lock, the printing scale rule, help topics, dialogs and the place where
// the services are installed.
#include "platform/runtime/App.h"
#include "platform/runtime/ui/Twips.h"
#include "platform/services/InstanceLock.h"
#include "support/FileBytes.h"
#include "support/ServiceDoubles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <csignal>

using namespace services;

namespace {

// Points the program folder at a temporary folder and installs service doubles for each test.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // Help pages and other program files then resolve under the temporary folder. TearDown
        // clears the path so later tests don't see a deleted folder.
        App::setPath(folder_.path());
        // Any service call the doubles were not given an answer for becomes a test failure.
        doubles_.setOnUnexpected([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override { App::setPath(QString()); }

    // Creates the parent folders, writes the content and returns the absolute path. The default
    // content is a minimal HTML page, and the file is closed when the QFile goes out of scope.
    QString write(const QString& relative, const QByteArray& content = "<html><body>help</body></html>")
    {
        const QString path = folder_.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir folder_;
    TestServices doubles_;
};

} // namespace

// ---------------------------------------------------------------------------------------------

TEST(InstanceLockTest, SecondCopyIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("instance.lock"));
    auto first = std::make_unique<InstanceLock>(path);
    EXPECT_TRUE(first->TryLock());
    // Asking again on the object that already holds the lock succeeds.
    EXPECT_TRUE(first->TryLock()) << "asking again keeps the lock";

    InstanceLock second(path);
    EXPECT_FALSE(second.TryLock());
    // A refused TryLock leaves the object without the lock.
    EXPECT_FALSE(second.Locked());

    // Destroying the first holder releases the lock, so the second one can take it.
    first.reset();
    EXPECT_TRUE(second.TryLock());
}

TEST(InstanceLockTest, DefaultLockBelongsToTheProgramFolder)
{
    // The lock path follows the program folder, so two installs in different folders get different
    // locks.
    App::setPath(QStringLiteral("/opt/one"));
    const QString one = DefaultInstanceLockPath();
    App::setPath(QStringLiteral("/opt/two"));
    const QString two = DefaultInstanceLockPath();
    App::setPath(QString());
    EXPECT_NE(one, two);
    EXPECT_TRUE(one.endsWith(QStringLiteral(".lock")));
}

// ---------------------------------------------------------------------------------------------

TEST(PrintScaleTest, WindowWiderThanThePageIsScaledToThePageWidth)
{
    // 15000 twips wide against an 11520-twip page gives a scale of 0.768, and 9000 × 0.768 = 6912.
    EXPECT_EQ(PrintedSizeTwips(QSizeF(15000, 9000), 11520), QSize(11520, 6912));
    EXPECT_EQ(PrintedSizeTwips(QSizeF(10600, 7950), 11520), QSize(10600, 7950)) << "fits: own size";
    EXPECT_EQ(PrintedSizeTwips(QSizeF(11520, 7000), 11520), QSize(11520, 7000)) << "equal width: own size";
    // Halves round to the even number.
    EXPECT_EQ(PrintedSizeTwips(QSizeF(4, 1), 2), QSize(2, 0));
    EXPECT_EQ(PrintedSizeTwips(QSizeF(4, 3), 2), QSize(2, 2));
    EXPECT_EQ(PrintedSizeTwips(QSizeF(4, 5), 2), QSize(2, 2));
    EXPECT_EQ(PrintedSizeTwips(QSizeF(4, 7), 2), QSize(2, 4));
    // A window narrower than the page keeps its own size, with the halves rounded to even: 100 and
    // 20.
    EXPECT_EQ(PrintedSizeTwips(QSizeF(100.5, 20.5), 11520), QSize(100, 20));
}

TEST_F(ServicesTest, PrintWindowGrabsAndPrintsOnePageAtPageWidth)
{
    QWidget window;
    window.setObjectName(QStringLiteral("mdiHealth"));
    window.resize(1000, 500);
    // The window's size is converted at its own screen's DPI.
    const QSizeF twips = vb::PixelsToTwips(window.size(), &window);
    // The page is half the window's width, so the print is scaled by one half.
    doubles_.printer().setPageSizeTwips(QSizeF(twips.width() / 2, 15000));

    PrintWindow(&window);

    EXPECT_EQ(doubles_.capture().Grabbed(), QStringList{"mdiHealth"});
    ASSERT_EQ(doubles_.printer().Jobs().size(), 1u);
    const FakePrinter::Job& job = doubles_.printer().Jobs().front();
    EXPECT_EQ(job.sizeTwips, PrintedSizeTwips(twips, twips.width() / 2));
    // The window is 1000 × 500 pixels, so the printed width is twice the height.
    EXPECT_EQ(job.sizeTwips.width() * 2, job.sizeTwips.height() * 4) << "proportions kept";
    // The job's image is the window's pixels at their own size; only the printed size is scaled.
    EXPECT_EQ(job.image.size(), window.size());
}

TEST_F(ServicesTest, PrinterFailureReachesTheCallerWithItsText)
{
    QWidget window;
    window.resize(200, 100);
    // The printer double fails every job with this text.
    doubles_.printer().setError(QStringLiteral("No printers are installed."));
    try {
        PrintWindow(&window);
        FAIL() << "expected a print error";
    } catch (const PrintError& error) {
        EXPECT_EQ(error.Description(), QStringLiteral("No printers are installed."));
    }
    // A failed print leaves no job recorded.
    EXPECT_TRUE(doubles_.printer().Jobs().empty());
}

TEST_F(ServicesTest, RealPrinterWritesThePageToAPdf)
{
    const QString pdf = folder_.filePath(QStringLiteral("page.pdf"));
    // The printer writes to a PDF file, so no real printer is needed.
    QtPrinter printer(pdf);
    const QSizeF page = printer.PageSizeTwips();
    EXPECT_GT(page.width(), 5000);
    EXPECT_GT(page.height(), page.width());
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    printer.PrintImage(image, QSize(4500, 3000));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

// ---------------------------------------------------------------------------------------------

TEST_F(ServicesTest, HelpTopicsMapToPagesUnderTheProgramFolder)
{
    const QString root = App::Path();
    // The topic's backslashes become slashes under the program folder, and an empty topic gives
    // the contents page.
    EXPECT_EQ(HelpTopicFile(QStringLiteral("htm\\screenperson.htm")), root + QStringLiteral("/htm/screenperson.htm"));
    EXPECT_EQ(HelpTopicFile(QString()), root + QStringLiteral("/htm/index.htm")) << "no topic: the contents";
    EXPECT_EQ(HelpFolder(), root + QStringLiteral("/htm"));

    // Topic names were written for a file system that ignores case.
    const QString page = write(QStringLiteral("htm/ScreenMeasurement.htm"));
    EXPECT_EQ(HelpTopicFile(QStringLiteral("htm\\screenmeasurement.htm")), page);
    EXPECT_EQ(HelpTopicFile(QStringLiteral("HTM\\ScreenMeasurement.htm")), page);
}

TEST_F(ServicesTest, ShowHelpShowsThePageOrSaysWhichFileIsMissing)
{
    const QString page = write(QStringLiteral("htm/screenregimen.htm"));
    EXPECT_TRUE(ShowHelpTopic(QStringLiteral("htm\\screenregimen.htm")));
    EXPECT_EQ(doubles_.help().Pages(), QStringList{page});

    // The missing-page message box will be answered with OK.
    doubles_.messages().Answer(vb::vbOK);
    EXPECT_FALSE(ShowHelpTopic(QStringLiteral("htm\\BMI.htm")));
    ASSERT_EQ(doubles_.messages().Log().size(), 1u);
    const auto& box = doubles_.messages().Last();
    EXPECT_EQ(box.icon, vb::vbExclamation);
    EXPECT_EQ(box.title, App::Title());
    EXPECT_TRUE(box.text.contains(QStringLiteral("BMI.htm")));
    // The failed call added no page to the help double.
    EXPECT_EQ(doubles_.help().Pages().size(), 1) << "nothing shown for a missing page";
}

TEST_F(ServicesTest, HelpWindowShowsTheTopicAndIsReused)
{
    const QString person = write(QStringLiteral("htm/screenperson.htm"), "<html><body><h1>Person</h1></body></html>");
    const QString grid = write(QStringLiteral("htm/screengrid.htm"), "<html><body><h1>Grid</h1></body></html>");
    HelpWindowViewer viewer;
    // The first page creates the window; the second page below goes into the same window.
    viewer.ShowPage(person);
    ASSERT_NE(viewer.Window(), nullptr);
    QWidget* window = viewer.Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(viewer.Browser()->source().toLocalFile(), person);
    EXPECT_TRUE(viewer.Browser()->toPlainText().contains(QStringLiteral("Person")));
    viewer.ShowPage(grid);
    EXPECT_EQ(viewer.Window(), window);
    EXPECT_TRUE(viewer.Browser()->toPlainText().contains(QStringLiteral("Grid")));
}

// ---------------------------------------------------------------------------------------------

TEST(FileDialogTest, FiltersAndDefaultExtension)
{
    EXPECT_EQ(QtFilters(QStringLiteral("Database Files (*.mdb)|*.mdb")), QStringList{"Database Files (*.mdb)"});
    EXPECT_EQ(QtFilters(QStringLiteral("Comma Seperated Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*")),
              (QStringList{"Comma Seperated Files (*.csv)", "Text Files (*.txt)", "All Files (*.*)"}));
    EXPECT_EQ(QtFilters(QStringLiteral("Pictures|*.jpg;*.png")), QStringList{"Pictures (*.jpg *.png)"});
    EXPECT_TRUE(QtFilters(QString()).isEmpty());

    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/home/u/backup"), QStringLiteral(".mdb")),
              QStringLiteral("/home/u/backup.mdb"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/home/u/backup.db"), QStringLiteral(".mdb")),
              QStringLiteral("/home/u/backup.db"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/home/u.x/export"), QStringLiteral("txt")),
              QStringLiteral("/home/u.x/export.txt"));
}

TEST_F(ServicesTest, DialogDoublesAnswerFromTheirQueuesAndTellCancelApart)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Backup");
    request.filter = QStringLiteral("Database Files (*.mdb)|*.mdb");
    request.defaultExtension = QStringLiteral(".mdb");
    // The answers are queued and used in order. "/tmp/copy" has no extension, so ".mdb" is added;
    // the queued Cancel comes back as nullopt.
    doubles_.fileDialogs().Choose(QStringLiteral("/tmp/copy"));
    doubles_.fileDialogs().Cancel();
    EXPECT_EQ(Current().fileDialogs->SaveFile(request), std::optional<QString>(QStringLiteral("/tmp/copy.mdb")));
    EXPECT_EQ(Current().fileDialogs->SaveFile(request), std::nullopt);
    ASSERT_EQ(doubles_.fileDialogs().Calls().size(), 2u);
    EXPECT_TRUE(doubles_.fileDialogs().Calls()[0].save);
    EXPECT_EQ(doubles_.fileDialogs().Calls()[0].request.filter, request.filter);

    doubles_.colorDialog().Choose(0x99FF99);
    EXPECT_EQ(Current().colorDialog->ChooseColor(0xFF, QString()), std::optional<vb::OLE_COLOR>(0x99FF99));
    // The colour double records the starting colour of each call.
    EXPECT_EQ(doubles_.colorDialog().Calls(), std::vector<vb::OLE_COLOR>{0xFF});

    QStringList reported;
    // Failures are collected here instead of being reported. Once the queues are empty, each call
    // is unexpected and returns nullopt.
    doubles_.setOnUnexpected([&reported](const QString& message) { reported.append(message); });
    EXPECT_EQ(Current().fileDialogs->OpenFile(request), std::nullopt);
    EXPECT_EQ(Current().colorDialog->ChooseColor(0, QString()), std::nullopt);
    EXPECT_EQ(reported.size(), 2);
    EXPECT_EQ(doubles_.Errors(), reported);
}

// ---------------------------------------------------------------------------------------------

TEST(ServicesInstallTest, TestServicesPutThePreviousServicesBack)
{
    // Saved so the end of the test can check that the doubles put back exactly these services.
    const std::shared_ptr<ShellService> before = Current().shell;
    const std::shared_ptr<vb::MessageService> messagesBefore = vb::Runtime().messages;
    {
        // Constructing the doubles installs them in both Current() and vb::Runtime(); their
        // scope's end restores the previous services.
        TestServices doubles;
        EXPECT_EQ(Current().shell.get(), &doubles.shell());
        EXPECT_EQ(vb::Runtime().messages.get(), &doubles.messages());
        EXPECT_TRUE(Current().shell->OpenFolder(QStringLiteral("/data/database")));
        ASSERT_EQ(doubles.shell().Calls().size(), 1u);
        EXPECT_EQ(doubles.shell().Calls()[0].verb, QStringLiteral("folder"));
    }
    EXPECT_EQ(Current().shell, before);
    EXPECT_EQ(vb::Runtime().messages, messagesBefore);
}

TEST(ShellTest, RealShellReportsAMissingFileWithoutOpeningAnything)
{
    DesktopShell shell;
    // The real shell returns false for paths that do not exist.
    EXPECT_FALSE(shell.OpenFile(QStringLiteral("/nonexistent/Report.html")));
    EXPECT_FALSE(shell.OpenFolder(QStringLiteral("/nonexistent/database")));
}

// The desktop's opener is never waited for. A stand-in xdg-open on the PATH ends at once with its
// "no program" statuses (told in words, as the target's kind), ends at once having opened it (not
// told), or stays running as a browser in the foreground does: nothing told, and at the
// program's end it is left running and Qt has nothing to warn about.
TEST_F(ServicesTest, TheDesktopOpenerIsFollowedWithoutWaitingAndOutlivesTheProgram)
{
    const QString opener = folder_.path() + QStringLiteral("/bin/xdg-open"), pidFile = folder_.path() + QStringLiteral("/pid");
    const QString page = write(QStringLiteral("Report.html")), csv = write(QStringLiteral("Import.csv"), "a,b\n");
    const QString address = QStringLiteral("https://example.org/blood-pressure");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(QFileInfo(opener).path()) + ':' + path);
    // Finds the opener objects still held as children of the application object.
    const auto runs = [] { return QCoreApplication::instance()->findChildren<QObject*>(QStringLiteral("desktopOpener")); };
    DesktopShell shell;
    const struct {
        const char* script;
        OpenTarget kind;
        QString target;
        bool told;
    } cases[] = {
        {"exit 3", OpenTarget::Page, page, true},
        {"exit 4", OpenTarget::File, csv, true},
        {"exit 3", OpenTarget::Folder, folder_.path(), true},
        {"exit 4", OpenTarget::Address, address, true},
        {"exit 0", OpenTarget::Page, page, false},
        {"exec sleep 10", OpenTarget::Page, page, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        QFile::remove(pidFile);
        // The script writes its shell's PID and then runs the case's command. exec keeps the same
        // PID, so for the sleep case the file names the process that keeps running.
        ASSERT_TRUE(testing_files::writeBytes(opener, "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\n" + c.script) &&
                    QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner));
        // Clears the message log and queues an OK in case the shell shows a message.
        doubles_.messages().Clear();
        doubles_.messages().Answer(vb::vbOK);
        // Every open returns true, because the opener's outcome is not waited for.
        EXPECT_TRUE(c.kind == OpenTarget::Folder    ? shell.OpenFolder(c.target)
                    : c.kind == OpenTarget::Address ? shell.OpenWebAddress(c.target)
                                                    : shell.OpenFile(c.target));
        const bool stays = QByteArray(c.script).startsWith("exec");
        // For the running case, events are processed until the script has written its PID;
        // otherwise until the opener has ended.
        processEventsUntil([&] { return stays ? QFileInfo::exists(pidFile) : !desktopOpenerRunning(); });
        QStringList said;
        for (const auto& box : doubles_.messages().Log())
            said << box.text;
        // Statuses 3 and 4 give exactly one message, the one NotOpenedText builds for the target's
        // kind; exit 0 and the running opener give none.
        EXPECT_EQ(c.told ? QStringList{NotOpenedText(c.kind, c.target)} : QStringList(), said);
    }

    // The program ends with the last opener still running: the application object's children go.
    ASSERT_EQ(1, runs().size());
    // Static, because only a lambda with no captures converts to the QtMessageHandler function
    // pointer.
    static QStringList warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    // Deletes the opener objects and any QProcess children, then flushes the deferred deletes, as
    // happens when the application object is destroyed.
    for (QObject* child : QCoreApplication::instance()->children()) {
        if (child->objectName() == QLatin1String("desktopOpener") || qobject_cast<QProcess*>(child))
            child->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The previous handler is put back before the checks, so gtest output is not captured.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    // kill with signal 0 only tests whether the process exists. SIGTERM then ends the sleep so it
    // does not outlive the test, and PATH is restored.
    const pid_t browser = testing_files::readBytes(pidFile).toInt();
    EXPECT_EQ(0, ::kill(browser, 0)) << "the opener's browser was ended with the program";
    ::kill(browser, SIGTERM);
    qputenv("PATH", path);
}
