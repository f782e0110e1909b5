// main() of every test executable: a QApplication on the offscreen platform, so
// widgets, timers and queued signals work in tests.
#include <gtest/gtest.h>

#include <QApplication>

#include "common/db.h"

// Defined per test executable by the build.
extern const char* const tavoTestHome;
extern const char* const tavoTestProgramDir;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TAVO_SMS_HOME", tavoTestHome);
    qputenv("TAVO_SMS_PROGRAM_DIR", tavoTestProgramDir);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    tavo::closeThreadDb();
    return rc;
}
