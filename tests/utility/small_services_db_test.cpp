/*
 * Checks two small services: clearing the global fields that hand a message over to the compose
 * window, and telling whether the database server accepts a login. The first test works on globals
 * alone. The second needs the database fixture and swaps the shared connection parameters while it
 * runs, so it has to put them back.
 */
#include <gtest/gtest.h>

#include "tests/support/db_test.h"

#include "common/db.h"
#include "common/glo_compose.h"
#include "utility/small_services.h"

namespace tavo {
namespace {

TEST(ComposeHandOverTest, ClearEmptiesTheNamedFieldsOnly) {
    glo::TEMPSMS_NO_HANDPHONE[1].set(QStringLiteral("0811"));
    // The phone number array runs from 0 to MAX_MODEM inclusive, hence a value in its last slot
    // too.
    glo::TEMPSMS_NO_HANDPHONE[glo::MAX_MODEM].set(QStringLiteral("0812"));
    glo::TEMPSMS_NO_HANDPHONE_AKHIR.set(QStringLiteral("0819"));
    glo::TEMPSMS_PESAN.set(QStringLiteral("hai"));
    glo::TEMPSMS_NAMA_KONTAK.set(QStringLiteral("Budi"));
    glo::TEMPSMS_ID = 7;
    glo::TEMPSMS_ID_GRUP = 8;
    glo::TEMPSMS_ID_KONTAK = 9;
    glo::TEMPSMS_FLAG_FLASH = 1;
    glo::TEMPSMS_FROM = 6;
    glo::TEMPSMS_ID_HARDWARE.set(QStringLiteral("1"));
    glo::TEMPSMS_REFERENSI.set(QStringLiteral("ref"));

    CLEAR_GLO_TEMP_SMS();

    for (int n = 0; n <= glo::MAX_MODEM; ++n) EXPECT_TRUE(glo::TEMPSMS_NO_HANDPHONE[n].get().isEmpty()) << n;
    EXPECT_TRUE(glo::TEMPSMS_NO_HANDPHONE_AKHIR.get().isEmpty());
    EXPECT_TRUE(glo::TEMPSMS_PESAN.get().isEmpty());
    EXPECT_TRUE(glo::TEMPSMS_NAMA_KONTAK.get().isEmpty());
    EXPECT_EQ(glo::TEMPSMS_ID + glo::TEMPSMS_ID_GRUP + glo::TEMPSMS_ID_KONTAK, 0);
    EXPECT_EQ(glo::TEMPSMS_FLAG_FLASH.load(), 0);
    EXPECT_EQ(glo::TEMPSMS_FROM.load(), 0);
    // the hand-over of a forward keeps its modem and reference until a command overwrites them
    EXPECT_EQ(glo::TEMPSMS_ID_HARDWARE.get(), QStringLiteral("1"));
    EXPECT_EQ(glo::TEMPSMS_REFERENSI.get(), QStringLiteral("ref"));
}

class ServiceStateTest : public test::DbTest {};

TEST_F(ServiceStateTest, RunningOnlyWhenTheServerTakesTheLogin) {
    EXPECT_EQ(ISRUNNING_SERVICE_TAVO_SMS(), SERVICE_RUNNING);
    const DbParams good = dbParams();
    DbParams bad = good;
    // Appending to the working password gives a different one, whatever it is.
    bad.password += QStringLiteral("-wrong");
    setDbParams(bad);
    EXPECT_EQ(ISRUNNING_SERVICE_TAVO_SMS(), SERVICE_STOPPED);
    bad = good;
    bad.host.clear();
    bad.socket = QStringLiteral("/nonexistent/mysqld.sock");
    setDbParams(bad);
    EXPECT_EQ(ISRUNNING_SERVICE_TAVO_SMS(), SERVICE_STOPPED);
    // The checks above are EXPECTs, so a failing one still lets the good parameters return.
    setDbParams(good);
}

}  // namespace
}  // namespace tavo
