#include <gtest/gtest.h>

#include <QStringList>

#include "app/program.h"
#include "utility/library_registry.h"

namespace tavo {
namespace {

// Every library of the build is in the program's table, in the fixed order.
TEST(AppProgramLibraries, BuildsLibrariesAreRegisteredInTheFixedOrder) {
    clearLibraryRegistrations();
    registerProgramLibraries();
    const QStringList names = registeredLibraries();
    for (const char* required : {"kurat", "vum", "ulk", "kiz", "zarn", "kespon", "lomitar", "mask"})
        EXPECT_TRUE(names.contains(QLatin1String(required))) << required;
    int last = -1;
    for (const QString& n : names) {
        const int at = int(libraryOrder().indexOf(n));
        ASSERT_GE(at, 0) << qPrintable(n);
        EXPECT_GT(at, last) << qPrintable(n);
        last = at;
    }
    clearLibraryRegistrations();
}

}  // namespace
}  // namespace tavo
