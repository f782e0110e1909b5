/*
 * Checks in what order registered libraries are started and ended. The hooks do nothing but append
 * a name to one shared list, so comparing that list after initRegisteredLibraries or
 * killRegisteredLibraries shows which hooks ran and when. The fixture empties both the registry
 * and the list before each of its tests.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "utility/library_registry.h"

namespace tavo {
namespace {

QStringList calls;

// Hooks are passed as plain function pointers and cannot capture anything, so the template
// argument carries the name to record.
template <int N>
void hook() {
    static const char* const names[] = {"kurat", "kiz", "sent", "fep", "zeb", "vum", "extra"};
    calls << QString::fromLatin1(names[N]);
}

class LibraryRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearLibraryRegistrations();
        calls.clear();
    }
    void TearDown() override { clearLibraryRegistrations(); }
};

TEST_F(LibraryRegistryTest, LibrariesStartAndEndInTheFixedOrderWhateverTheRegistrationOrder) {
    // Registered out of order, one outside the fixed order, one without a KILL.
    registerLibrary(QStringLiteral("extra"), &hook<6>, &hook<6>);
    registerLibrary(QStringLiteral("fep"), &hook<3>, &hook<3>);
    registerLibrary(QStringLiteral("sent"), &hook<2>, &hook<2>);
    // A library without hooks is still listed, but adds nothing to calls.
    registerLibrary(QStringLiteral("kurat"), nullptr, nullptr);
    registerLibrary(QStringLiteral("zeb"), &hook<4>, nullptr);
    registerLibrary(QStringLiteral("kiz"), &hook<1>, &hook<1>);
    registerLibrary(QStringLiteral("vum"), &hook<5>, &hook<5>);

    // Names in the fixed order come first; extra is not among them and goes to the end.
    const QStringList order = {"kurat", "vum", "kiz", "sent", "zeb", "fep", "extra"};
    EXPECT_EQ(registeredLibraries(), order);

    initRegisteredLibraries();
    EXPECT_EQ(calls, QStringList({"vum", "kiz", "sent", "zeb", "fep", "extra"}));
    calls.clear();
    // zeb has no end hook, so five names are expected here against six at the start.
    killRegisteredLibraries();  // same order as the start, not reversed
    EXPECT_EQ(calls, QStringList({"vum", "kiz", "sent", "fep", "extra"}));
}

TEST_F(LibraryRegistryTest, RegisteringAgainReplacesTheHooksAndKeepsOneEntry) {
    // This start hook would record kurat. Seeing kiz twice below proves that both hooks come from
    // the second registration.
    registerLibrary(QStringLiteral("kiz"), &hook<0>, nullptr);
    registerLibrary(QStringLiteral("kiz"), &hook<1>, &hook<1>);
    EXPECT_EQ(registeredLibraries(), QStringList({"kiz"}));
    initRegisteredLibraries();
    killRegisteredLibraries();
    EXPECT_EQ(calls, QStringList({"kiz", "kiz"}));
}

// The answer windows' library starts right after the answer engines.
TEST(LibraryOrder, IsTheSixteenLibrariesKuratFirstFepLast) {
    EXPECT_EQ(libraryOrder(), QStringList({"kurat", "vum", "ulk", "kiz", "zarn", "sent", "vadrel", "kespon",
                                           "lomitar", "lomitarwin", "bramo", "polwen", "harlok", "zeb", "mask", "fep"}));
}

}  // namespace
}  // namespace tavo
