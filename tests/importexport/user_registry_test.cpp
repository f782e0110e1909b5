/*
 * Checks that the per-user store returns values exactly as they were written and keeps equal names
 * under different keys apart, and that the vadrel library comes after sent in the start order. The
 * store test writes to the real store path and begins by deleting that file.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "importexport/user_registry.h"
#include "importexport/vadrel.h"
#include "utility/library_registry.h"
#include "utility/window_open.h"

namespace tavo::test {
namespace {

using namespace tavo::vadrel;

TEST(UserRegistry, ValuesKeepPunctuationAndStayPerKey) {
    // Values left by an earlier run would break the two checks for missing entries that follow.
    QFile::remove(userRegistryPath());
    EXPECT_FALSE(hasUserRegistryValue(REG_KEY_TAVO, QStringLiteral("OpsiCSV_ImportWizard_Delimiter")));
    EXPECT_EQ(userRegistryValue(REG_KEY_TAVO, QStringLiteral("PathImportWizard"), QStringLiteral("x")), QStringLiteral("x"));
    ASSERT_TRUE(setUserRegistryValue(REG_KEY_TAVO, QStringLiteral("OpsiCSV_ImportWizard_Delimiter"), QStringLiteral(";")));
    ASSERT_TRUE(setUserRegistryValue(REG_KEY_TAVO, QStringLiteral("PathImportWizard"), QStringLiteral("/tmp/a b/kontak;1.csv")));
    // Same name under the other key: it must not overwrite the path stored just before.
    ASSERT_TRUE(setUserRegistryValue(REG_KEY_TAVO_SMS, QStringLiteral("PathImportWizard"), QStringLiteral("other")));
    EXPECT_EQ(userRegistryValue(REG_KEY_TAVO, QStringLiteral("OpsiCSV_ImportWizard_Delimiter")), QStringLiteral(";"));
    EXPECT_EQ(userRegistryValue(REG_KEY_TAVO, QStringLiteral("PathImportWizard")), QStringLiteral("/tmp/a b/kontak;1.csv"));
    EXPECT_EQ(userRegistryValue(REG_KEY_TAVO_SMS, QStringLiteral("PathImportWizard")), QStringLiteral("other"));
}

TEST(VadrelLibrary, StartsInTheFixedOrderAfterTheComposeLibrary) {
    const QStringList& order = libraryOrder();
    ASSERT_TRUE(order.contains(QStringLiteral("vadrel")));
    EXPECT_LT(order.indexOf(QStringLiteral("sent")), order.indexOf(QStringLiteral("vadrel")));
}

}  // namespace
}  // namespace tavo::test
