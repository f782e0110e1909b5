#include <gtest/gtest.h>

#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "database/settings_table.h"
#include "tests/support/qt_print.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

using test::SchemaDbTest;

void loadFromStore() {
    loadSettings([](const QString& key) { return GET_KONFIGURASI_TAVO(key); }, settingsContext());
}

// For each kind of key: the global after saveSetting is the global a fresh load gives.
TEST_F(SchemaDbTest, SavedSettingRunsWithTheValueAFreshLoadGives) {
    SettingsContext ctx;
    ctx.programPath = QStringLiteral("/opt/tavo");
    ctx.defaultServerNumber = QStringLiteral("+62811");
    setSettingsContext(ctx);
    const QString kHash = QStringLiteral("pbkdf2-sha256$100000$") + QString(24, 'S') + '$' + QString(44, 'H');
    const struct {
        const char* key;
        QString value;
        QString global;  // settingGlobalText after the save
    } cases[] = {
        {"SIGNATURE", QString(300, 'a'), QString(254, 'a')},  // text, cut
        {"PREFXNGR", QStringLiteral("  "), QStringLiteral("+62")},  // blank text takes its default
        {"DLGSMSMSK", QStringLiteral("T"), QStringLiteral("T")},  // flag
        {"SMSCONV", QStringLiteral(" "), QStringLiteral("T")},  // blank flag
        {"CSMSNOTLONG", QStringLiteral("300"), QStringLiteral("44")},  // byte
        {"TIMEOUT", QStringLiteral("0"), QStringLiteral("15")},  // number with a default for 0
        {"MASKJUMTH", QStringLiteral("x"), QStringLiteral("3")},  // not a number
        {"AFKDKONTAK", QStringLiteral("12345678901"), QStringLiteral("12345678901")},  // 64-bit id
        {"REGTGLAWL", QStringLiteral("80123"), QStringLiteral("80123")},  // day number
        {"JAMSMSULTAH1", QStringLiteral("3600001"), QStringLiteral("3600001")},  // time number
        {"MDMLMTSENDTGL112", QStringLiteral("80200"), QStringLiteral("80200")},  // per modem, slot 12
        {"FILMODEM2", QStringLiteral("2"), QStringLiteral("2")},
        {"ARMDMKRMOTO", QStringLiteral("1"), QStringLiteral("1")},  // channel choice and fixed channel
        {"ARMDMKE", QStringLiteral("5"), QStringLiteral("5")},
        {"BAHASA", QStringLiteral("Inggris(English)"), QStringLiteral("Inggris(English)")},
        {"IDBAHASA", QStringLiteral("EN"), QStringLiteral("EN")},
        {"CAPFIELD2", QString(), QStringLiteral("Field 2")},
        {"HPPXU1", QString(), QStringLiteral("+62811")},
        {"ROUNDROBIN", QStringLiteral("1500"), QStringLiteral("1500")},
        {"PWDUNLOCK", QStringLiteral("rahasia"), QStringLiteral("rahasia")},
        // The delete password's hash is kept whole.
        {"PWDHPSSMS", kHash, kHash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(saveSetting(QLatin1String(c.key), c.value));
        EXPECT_EQ(settingGlobalText(QLatin1String(c.key)), c.global);
    }
    EXPECT_EQ(glo::FILE_BAHASA.get(), "/opt/tavo/Lang/EN.dat");
    EXPECT_EQ(glo::TMP_FILTER_MODEM[2].get(), "2");

    // A restart: every global back to its default, then the load from the store.
    loadSettings([](const QString&) { return QString(); }, ctx);
    EXPECT_EQ(glo::DIALOG_DETIL_SMS_MASUK.get(), "Y");
    loadFromStore();
    for (const auto& c : cases) EXPECT_EQ(settingGlobalText(QLatin1String(c.key)), c.global) << c.key;
    EXPECT_EQ(glo::MODEM_LIMIT_SEND_TANGGAL1[12].load(), 80200);
    EXPECT_EQ(glo::MODEM_LIMIT_SEND_TANGGAL1[1].load(), 0);
}

TEST_F(SchemaDbTest, EncipheredSettingIsStoredEncipheredAndRunsInClear) {
    for (const char* key : {"PWDUNLOCK", "PWDHPSSMS", "MASKPWD"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(saveSetting(QLatin1String(key), QStringLiteral("kunci-123")));
        const QString raw =
            dbScalar(QStringLiteral("select id_value from konfigurasi_tavo where id_config = ?"), {QString::fromLatin1(key)})
                .toString();
        EXPECT_FALSE(raw.isEmpty());
        EXPECT_FALSE(raw.contains(QStringLiteral("kunci")));
        EXPECT_EQ(settingGlobalText(QLatin1String(key)), "kunci-123");
    }
    bool enciphered = false;
    for (const SettingRuleInfo& r : settingRules())
        if (r.key == QLatin1String("MASKPWD")) enciphered = r.enciphered;
    EXPECT_TRUE(enciphered);
}

TEST_F(SchemaDbTest, WindowOnlyKeysAndKeysWithoutARule) {
    // HEADER and FOOTER are not loaded at start; the window reads them when it opens.
    ASSERT_TRUE(saveSetting(QStringLiteral("HEADER"), QStringLiteral("Toko Maju")));
    EXPECT_EQ(glo::HEADER.get(), "Toko Maju");
    glo::HEADER.set({});
    loadFromStore();
    EXPECT_EQ(glo::HEADER.get(), "");
    reloadSetting(QStringLiteral("HEADER"));
    EXPECT_EQ(glo::HEADER.get(), "Toko Maju");

    // A key without a rule is only written; the resend count always starts at 0.
    glo::SMS_RETRY = 0;
    EXPECT_FALSE(isSettingKey(QStringLiteral("SMSRETRY")));
    ASSERT_TRUE(saveSetting(QStringLiteral("SMSRETRY"), QStringLiteral("3")));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("SMSRETRY")), "3");
    EXPECT_EQ(glo::SMS_RETRY.load(), 0);
    // Slot numbers outside 1..16 name no setting.
    EXPECT_FALSE(isSettingKey(QStringLiteral("FILMODEM17")));
    EXPECT_FALSE(isSettingKey(QStringLiteral("FILMODEM0")));
    EXPECT_FALSE(isSettingKey(QStringLiteral("FILMODEM02")));
    EXPECT_TRUE(isSettingKey(QStringLiteral("FILMODEM16")));
}

}  // namespace
}  // namespace tavo
