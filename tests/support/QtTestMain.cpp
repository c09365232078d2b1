// Test main for programs whose tests need widgets: one QApplication for the whole run.
#include "platform/runtime/ui/Form.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef RAVEL_TEST_SCREEN
    // The screen these tests' windows are measured on, in place of the offscreen platform's
    // 800x800 one.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" RAVEL_TEST_SCREEN);
#endif
    QApplication app(argc, argv);
    // The forms behave as in the program.
    vb::InstallFormBehaviour();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
