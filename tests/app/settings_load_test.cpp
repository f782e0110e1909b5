#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/settings_load.h"
#include "tests/support/qt_print.h"

namespace tavo {
namespace {

KONFIGURASI_CONTEXT context(bool reset = false) {
    KONFIGURASI_CONTEXT c;
    c.programPath = QStringLiteral("/opt/tavo");
    c.resetRoundRobin = reset;
    c.hour = 14;
    c.defaultServerNumber = QStringLiteral("+628111");
    return c;
}

TEST(AppSettingsLoad, EmptyTableGivesEveryDefault) {
    const KONFIGURASI_VALUES v = loadKonfigurasi(QHash<QString, QString>{}, context());
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        EXPECT_EQ(v.MODEM[n].FILTER_MODEM, "0") << n;
        EXPECT_EQ(v.MODEM[n].MODEM_AUTO_SINKRON, "Y") << n;
        EXPECT_EQ(v.MODEM[n].MODEM_AUTO_SINKRON_X_DETIK, 60) << n;
    }
    EXPECT_EQ(v.TIMEOUT, 15);
    EXPECT_EQ(v.TMP_TIMEOUT, 0);
    EXPECT_EQ(v.VALIDITYPERIOD, "1D");
    EXPECT_EQ(v.TMP_VALIDITYPERIOD, "");
    EXPECT_EQ(v.BAHASA, "Bahasa Indonesia");
    EXPECT_EQ(v.ID_BAHASA, "ID");
    EXPECT_EQ(v.FILE_BAHASA, "/opt/tavo/Lang/ID.dat");
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(v.CAPTION_FIELD[k], QStringLiteral("Field %1").arg(k));
    EXPECT_EQ(v.MASKING_JUMLAH_THREAD, 3);
    EXPECT_EQ(v.TIMER_ROUND_ROBIN, 2000);
    EXPECT_EQ(v.COUNTER_SINKRON_SMS_TIDAK_UTUH, 5);
    EXPECT_EQ(v.PREFIX_NEGARA, "+62");
    EXPECT_EQ(v.NOTIFIKASI_POPUP_SMS_MASUK, "Y");
    EXPECT_EQ(v.DIALOG_DETIL_SMS_MASUK, "Y");
    EXPECT_EQ(v.FLAG_PASSWORD_HAPUS_SMS, "T");
    EXPECT_EQ(v.AKTIFKAN_FILTER_PREFIX, "T");
    EXPECT_EQ(v.FLAG_FILTER_PREFIX_LINTAS_OPERATOR, "1");
    EXPECT_EQ(v.QUOTA_PILIHAN_DITUNDA, "J");
    EXPECT_EQ(v.MASKING_KONFIRMASI_PENGIRIMAN_SMS, "Y");
    EXPECT_EQ(v.MASKING_BALANCE_CREDIT, "-1");
    EXPECT_EQ(v.FLAG_AUTO_RESPOND_TIME, "S");
    for (const auto& [choice, fixed] : {std::pair{v.AUTO_REPLY_MODEM_KIRIM, v.AUTO_REPLY_MODEM_TERTENTU},
                                        std::pair{v.AUTO_FORWARD_MODEM_KIRIM, v.AUTO_FORWARD_MODEM_TERTENTU},
                                        std::pair{v.AUTO_RESPOND_MODEM_KIRIM, v.AUTO_RESPOND_MODEM_TERTENTU}}) {
        EXPECT_EQ(choice, "2");
        EXPECT_EQ(fixed, 9901);
    }
    EXPECT_EQ(v.AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT, 1);
    EXPECT_EQ(v.REG_BATASAN_JAM_SKIP_IF_SENT, 1);
    EXPECT_EQ(v.REG_MODEM_KIRIM, "1");
    EXPECT_EQ(v.REG_BALASAN_REG_FORMAT_TIDAK_VALID,
              "Maaf, Format REG yang anda kirimkan salah atau tidak komplit.\r\nREG GAGAL.");
    EXPECT_EQ(v.UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR, "Anda belum terdaftar di sistem.");
    EXPECT_EQ(v.WAV_INBOX, "/opt/tavo/Suara/Inbox.wav");
    EXPECT_EQ(v.WAV_ERROR, "/opt/tavo/Suara/error.wav");
    EXPECT_EQ(v.TM_NOMOR_SERVER_KERBOSI, "+628111");
    EXPECT_EQ(v.JAM, 14);
}

struct LoadCase {
    const char* name;
    QHash<QString, QString> stored;
    bool reset;
    std::function<void(const KONFIGURASI_VALUES&)> check;
};

TEST(AppSettingsLoad, StoredValuesTable) {
    const LoadCase cases[] = {
        {"only slot 2 has a role; slot 1's key carries its number",
         {{"FILMODEM2", "1"}, {"FILMODEM", "2"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.MODEM[1].FILTER_MODEM, "0");
             EXPECT_EQ(v.MODEM[2].FILTER_MODEM, "1");
             EXPECT_EQ(v.MODEM[3].FILTER_MODEM, "0");
         }},
        {"per-modem key names append the slot to the whole name",
         {{"MDMLMTSENDTGL11", "80000"}, {"MDMLMTSENDTGL112", "80012"}, {"MDMLMTSENDJAM212", "360001"},
          {"QUOTA16", "250"}, {"AUTOSINKRONDTK4", "30"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.MODEM[1].MODEM_LIMIT_SEND_TANGGAL1, 80000);
             EXPECT_EQ(v.MODEM[12].MODEM_LIMIT_SEND_TANGGAL1, 80012);
             EXPECT_EQ(v.MODEM[12].MODEM_LIMIT_SEND_JAM2, 360001);
             EXPECT_EQ(v.MODEM[16].QUOTA_MODEM, 250);
             EXPECT_EQ(v.MODEM[4].MODEM_AUTO_SINKRON_X_DETIK, 30);
         }},
        {"a stored Y channel choice becomes the automatic choice",
         {{"ARMDMKRMOTO", "Y"}, {"ARMDMKE", "3"}, {"AFMDMKRMOTO", "1"}, {"AFMDMKE", "4"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.AUTO_REPLY_MODEM_KIRIM, "2");
             EXPECT_EQ(v.AUTO_REPLY_MODEM_TERTENTU, 9901);
             EXPECT_EQ(v.AUTO_FORWARD_MODEM_KIRIM, "1");
             EXPECT_EQ(v.AUTO_FORWARD_MODEM_TERTENTU, 4);
         }},
        {"byte keeps the low eight bits, then 0 takes the default",
         {{"CSMSNOTLONG", "256"}, {"ARBATASJAM", "257"}, {"REGBATASJAM", "0"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.COUNTER_SINKRON_SMS_TIDAK_UTUH, 5);
             EXPECT_EQ(v.AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT, 1);
             EXPECT_EQ(v.REG_BATASAN_JAM_SKIP_IF_SENT, 1);
         }},
        {"text that is not a number converts to 0",
         {{"TIMEOUT", "abc"}, {"SMSINTV", "7"}, {"VALPERIODE", "4W"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.TIMEOUT, 15);
             EXPECT_EQ(v.TMP_TIMEOUT, 0);
             EXPECT_EQ(v.SMS_INTERVAL, 7);
             EXPECT_EQ(v.TMP_SMS_INTERVAL, 7);
             EXPECT_EQ(v.VALIDITYPERIOD, "4W");
             EXPECT_EQ(v.TMP_VALIDITYPERIOD, "4W");
         }},
        {"round-robin switch wins over the setting", {{"ROUNDROBIN", "500"}}, true,
         [](const KONFIGURASI_VALUES& v) { EXPECT_EQ(v.TIMER_ROUND_ROBIN, 2000); }},
        {"round-robin setting", {{"ROUNDROBIN", "500"}}, false,
         [](const KONFIGURASI_VALUES& v) { EXPECT_EQ(v.TIMER_ROUND_ROBIN, 500); }},
        {"English without a language id names a file without id",
         {{"BAHASA", "Inggris(English)"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.BAHASA, "Inggris(English)");
             EXPECT_EQ(v.ID_BAHASA, "");
             EXPECT_EQ(v.FILE_BAHASA, "/opt/tavo/Lang/.dat");
         }},
        {"masking thread count: negative stays, 5 stays",
         {{"MASKJUMTH", "-2"}},
         false,
         [](const KONFIGURASI_VALUES& v) { EXPECT_EQ(v.MASKING_JUMLAH_THREAD, -2); }},
        {"texts are cut to their width, leading blanks kept",
         {{"PREFXNGR", "+6281234"}, {"SIGNATURE", "  -- toko"}, {"OWNNUM1", "08123456789012345678"},
          {"CAPFIELD3", "   "}, {"CAPFIELD4", "Hobi"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.PREFIX_NEGARA, "+6281");
             EXPECT_EQ(v.SIGNATURE, "  -- toko");
             EXPECT_EQ(v.MODEM[1].MODEM_OWNNUMBER, "081234567890123");
             EXPECT_EQ(v.CAPTION_FIELD[3], "Field 3");
             EXPECT_EQ(v.CAPTION_FIELD[4], "Hobi");
         }},
        {"several-modems form keys are read crosswise",
         {{"TMPTUNDASMS", "45"}, {"TMPTUNDADTK", "10"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.TMP_MODEM_KIRIM_TUNDA_DETIK, 45);
             EXPECT_EQ(v.TMP_MODEM_KIRIM_TUNDA_SMS, 10);
         }},
        {"server number: stored value kept, blank takes the installation's",
         {{"HPPXU1", "+62899"}, {"NOTISMSMASUK", " "}, {"QSMSTUNDA", "D"}},
         false,
         [](const KONFIGURASI_VALUES& v) {
             EXPECT_EQ(v.TM_NOMOR_SERVER_KERBOSI, "+62899");
             EXPECT_EQ(v.NOTIFIKASI_POPUP_SMS_MASUK, "Y");
             EXPECT_EQ(v.QUOTA_PILIHAN_DITUNDA, "D");
         }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(loadKonfigurasi(c.stored, context(c.reset)));
    }
}

TEST(AppSettingsLoad, KeysNotReadWhenTheLoadSkipsThem) {
    std::set<QString> asked;
    const QHash<QString, QString> stored{{"ARMDMKRMOTO", "Y"}, {"AFMDMKRMOTO", ""}, {"ARSMDMKRMOTO", "1"}};
    loadKonfigurasi(
        [&](const QString& key) {
            asked.insert(key);
            return stored.value(key);
        },
        context(true));
    EXPECT_EQ(asked.count("ARMDMKE"), 0u);
    EXPECT_EQ(asked.count("AFMDMKE"), 0u);
    EXPECT_EQ(asked.count("AREMDMKE"), 1u);
    EXPECT_EQ(asked.count("ROUNDROBIN"), 0u);
    EXPECT_EQ(asked.count("SMSRETRY"), 0u);
    EXPECT_EQ(asked.count("FILMODEM16"), 1u);
    EXPECT_EQ(asked.count("FILMODEM17"), 0u);
    // 117 program keys and the server number "HPPXU1", less the skipped ones, plus 16
    // per-modem keys for 16 slots.
    EXPECT_EQ(asked.size(), 16u * 16u + 117u + 1u - 3u);
}

}  // namespace
}  // namespace tavo
