/*
 * Feeds the settings load from an in-memory table instead of the database and checks the global
 * settings it leaves behind. The load asks for each key through a function, so a test can choose
 * the stored values or record which keys are requested. The globals outlive each load, so a case
 * that expects a default also relies on the load overwriting what an earlier case stored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/settings_load.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "tests/support/qt_print.h"

namespace tavo {
namespace {

// Fixed inputs that do not come from the table, chosen so that they can be recognised in the
// results: hour 14 ends up in JAM, the server number fills in for a blank one, and the program
// path starts the language and sound file names.
SettingsContext context(bool reset = false) {
    SettingsContext c;
    c.programPath = QStringLiteral("/opt/tavo");
    c.resetRoundRobin = reset;
    c.hour = 14;
    c.defaultServerNumber = QStringLiteral("+628111");
    return c;
}

// A key missing from the hash yields a null string, which is how these tests stand for a setting
// that has no row.
void load(const QHash<QString, QString>& stored, bool reset = false) {
    loadSettings([&stored](const QString& key) { return stored.value(key); }, context(reset));
}

TEST(AppSettingsLoad, EmptyTableGivesEveryDefault) {
    load({});
    // Modem slots count from 1 to MAX_MODEM inclusive; index 0 is not a slot.
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        EXPECT_EQ(glo::FILTER_MODEM[n].get(), "0") << n;
        EXPECT_EQ(glo::TMP_FILTER_MODEM[n].get(), "0") << n;
        EXPECT_EQ(glo::FLAG_STATUSBAR_MODEM[n].get(), "OFF") << n;
        EXPECT_EQ(glo::MODEM_AUTO_SINKRON[n].get(), "Y") << n;
        EXPECT_EQ(glo::MODEM_AUTO_SINKRON_X_DETIK[n].load(), 60) << n;
    }
    EXPECT_EQ(glo::TIMEOUT.load(), 15);
    // The TMP_ copy keeps the stored value as converted, here 0, while the working value beside it
    // takes the default of 15. The validity period below differs in the same way.
    EXPECT_EQ(glo::TMP_TIMEOUT.load(), 0);
    EXPECT_EQ(glo::VALIDITYPERIOD.get(), "1D");
    EXPECT_EQ(glo::TMP_VALIDITYPERIOD.get(), "");
    EXPECT_EQ(glo::BAHASA.get(), "Bahasa Indonesia");
    EXPECT_EQ(glo::ID_BAHASA.get(), "ID");
    EXPECT_EQ(glo::FILE_BAHASA.get(), "/opt/tavo/Lang/ID.dat");
    EXPECT_EQ(glo::CAPTION_FIELD1.get(), "Field 1");
    EXPECT_EQ(glo::CAPTION_FIELD10.get(), "Field 10");
    EXPECT_EQ(glom::MASKING_JUMLAH_THREAD.load(), 3);
    EXPECT_EQ(glo::TIMER_ROUND_ROBIN.load(), 2000);
    EXPECT_EQ(glo::COUNTER_SINKRON_SMS_TIDAK_UTUH.load(), 5);
    EXPECT_EQ(glo::PREFIX_NEGARA.get(), "+62");
    EXPECT_EQ(glo::NOTIFIKASI_POPUP_SMS_MASUK.get(), "Y");
    EXPECT_EQ(glo::DIALOG_DETIL_SMS_MASUK.get(), "Y");
    EXPECT_EQ(glo::FLAG_PASSWORD_HAPUS_SMS.get(), "T");
    EXPECT_EQ(glo::AKTIFKAN_FILTER_PREFIX.get(), "T");
    EXPECT_EQ(glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.get(), "1");
    EXPECT_EQ(glo::QUOTA_PILIHAN_DITUNDA.get(), "J");
    EXPECT_EQ(glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.get(), "Y");
    EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), "-1");
    EXPECT_EQ(glo::FLAG_AUTO_RESPOND_TIME.get(), "S");
    const std::pair<glo::Text*, std::atomic<long>*> channels[] = {
        {&glo::AUTO_REPLY_MODEM_KIRIM, &glo::AUTO_REPLY_MODEM_TERTENTU},
        {&glo::AUTO_FORWARD_MODEM_KIRIM, &glo::AUTO_FORWARD_MODEM_TERTENTU},
        {&glo::AUTO_RESPOND_MODEM_KIRIM, &glo::AUTO_RESPOND_MODEM_TERTENTU}};
    // Reply, forward and respond share one rule: with nothing stored, the choice is "2" and the
    // fixed modem is set to 9901.
    for (const auto& [choice, fixed] : channels) {
        EXPECT_EQ(choice->get(), "2");
        EXPECT_EQ(fixed->load(), 9901);
    }
    EXPECT_EQ(glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT.load(), 1);
    EXPECT_EQ(glo::REG_BATASAN_JAM_SKIP_IF_SENT.load(), 1);
    EXPECT_EQ(glo::REG_MODEM_KIRIM.get(), "1");
    EXPECT_EQ(glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.get(),
              "Maaf, Format REG yang anda kirimkan salah atau tidak komplit.\r\nREG GAGAL.");
    EXPECT_EQ(glo::UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR.get(), "Anda belum terdaftar di sistem.");
    EXPECT_EQ(glo::WAV_INBOX.get(), "/opt/tavo/Suara/Inbox.wav");
    EXPECT_EQ(glo::WAV_ERROR.get(), "/opt/tavo/Suara/error.wav");
    EXPECT_EQ(glo::TM_NOMOR_SERVER_KERBOSI.get(), "+628111");
    EXPECT_EQ(glo::JAM.load(), 14);
}

struct LoadCase {
    const char* name;
    QHash<QString, QString> stored;
    bool reset;
    // Runs after the load and reads only globals, so the lambdas need no captures.
    std::function<void()> check;
};

TEST(AppSettingsLoad, StoredValuesTable) {
    const LoadCase cases[] = {
        {"only slot 2 has a role; slot 1's key carries its number",
         {{"FILMODEM2", "1"}, {"FILMODEM", "2"}},
         false,
         [] {
             // The stored key FILMODEM has no slot number and must not be taken for slot 1, so its
             // "2" is ignored and slot 1 keeps "0".
             EXPECT_EQ(glo::FILTER_MODEM[1].get(), "0");
             EXPECT_EQ(glo::FILTER_MODEM[2].get(), "1");
             EXPECT_EQ(glo::TMP_FILTER_MODEM[2].get(), "1");
             EXPECT_EQ(glo::FILTER_MODEM[3].get(), "0");
         }},
        {"per-modem key names append the slot to the whole name",
         {{"MDMLMTSENDTGL11", "80000"}, {"MDMLMTSENDTGL112", "80012"}, {"MDMLMTSENDJAM212", "360001"},
          {"QUOTA16", "250"}, {"AUTOSINKRONDTK4", "30"}},
         false,
         [] {
             // The base name already ends in a digit: MDMLMTSENDTGL1 plus slot 1 gives
             // MDMLMTSENDTGL11, and plus slot 12 gives MDMLMTSENDTGL112. Likewise MDMLMTSENDJAM212
             // is MDMLMTSENDJAM2 for slot 12, not slot 212.
             EXPECT_EQ(glo::MODEM_LIMIT_SEND_TANGGAL1[1].load(), 80000);
             EXPECT_EQ(glo::MODEM_LIMIT_SEND_TANGGAL1[12].load(), 80012);
             EXPECT_EQ(glo::MODEM_LIMIT_SEND_JAM2[12].load(), 360001);
             EXPECT_EQ(glo::QUOTA_MODEM[16].load(), 250);
             EXPECT_EQ(glo::MODEM_AUTO_SINKRON_X_DETIK[4].load(), 30);
         }},
        {"a stored Y channel choice becomes the automatic choice",
         {{"ARMDMKRMOTO", "Y"}, {"ARMDMKE", "3"}, {"AFMDMKRMOTO", "1"}, {"AFMDMKE", "4"}},
         false,
         [] {
             // Y turns into "2", and the stored modem 3 gives way to 9901. The forward channel
             // holds "1", so its stored modem 4 is kept.
             EXPECT_EQ(glo::AUTO_REPLY_MODEM_KIRIM.get(), "2");
             EXPECT_EQ(glo::AUTO_REPLY_MODEM_TERTENTU.load(), 9901);
             EXPECT_EQ(glo::AUTO_FORWARD_MODEM_KIRIM.get(), "1");
             EXPECT_EQ(glo::AUTO_FORWARD_MODEM_TERTENTU.load(), 4);
         }},
        {"byte keeps the low eight bits, then 0 takes the default",
         {{"CSMSNOTLONG", "256"}, {"ARBATASJAM", "257"}, {"REGBATASJAM", "0"}},
         false,
         [] {
             // 256 has all low eight bits clear, so it becomes 0 and then the default 5. 257
             // becomes 1 and stays, while a stored 0 takes the default 1.
             EXPECT_EQ(glo::COUNTER_SINKRON_SMS_TIDAK_UTUH.load(), 5);
             EXPECT_EQ(glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT.load(), 1);
             EXPECT_EQ(glo::REG_BATASAN_JAM_SKIP_IF_SENT.load(), 1);
         }},
        {"text that is not a number converts to 0",
         {{"TIMEOUT", "abc"}, {"SMSINTV", "7"}, {"VALPERIODE", "4W"}},
         false,
         [] {
             // "abc" converts to 0, which the working value replaces with 15 and the TMP_ copy
             // keeps. A valid 7 reaches both.
             EXPECT_EQ(glo::TIMEOUT.load(), 15);
             EXPECT_EQ(glo::TMP_TIMEOUT.load(), 0);
             EXPECT_EQ(glo::SMS_INTERVAL.load(), 7);
             EXPECT_EQ(glo::TMP_SMS_INTERVAL.load(), 7);
             EXPECT_EQ(glo::VALIDITYPERIOD.get(), "4W");
             EXPECT_EQ(glo::TMP_VALIDITYPERIOD.get(), "4W");
         }},
        {"round-robin switch wins over the setting", {{"ROUNDROBIN", "500"}}, true,
         [] { EXPECT_EQ(glo::TIMER_ROUND_ROBIN.load(), 2000); }},
        {"round-robin setting", {{"ROUNDROBIN", "500"}}, false, [] { EXPECT_EQ(glo::TIMER_ROUND_ROBIN.load(), 500); }},
        {"English without a language id names a file without id",
         {{"BAHASA", "Inggris(English)"}},
         false,
         [] {
             EXPECT_EQ(glo::BAHASA.get(), "Inggris(English)");
             // The id falls back to "ID" when the language is blank too, but not beside a stored
             // English, so the file name is built around an empty id.
             EXPECT_EQ(glo::ID_BAHASA.get(), "");
             EXPECT_EQ(glo::FILE_BAHASA.get(), "/opt/tavo/Lang/.dat");
         }},
        {"masking thread count: negative stays",
         {{"MASKJUMTH", "-2"}},
         false,
         [] { EXPECT_EQ(glom::MASKING_JUMLAH_THREAD.load(), -2); }},
        {"texts are cut to their width, leading blanks kept",
         {{"PREFXNGR", "+6281234"}, {"SIGNATURE", "  -- toko"}, {"OWNNUM1", "08123456789012345678"},
          {"CAPFIELD3", "   "}, {"CAPFIELD4", "Hobi"}},
         false,
         [] {
             // The country prefix is cut to 5 characters and the modem's own number to 15, from 8
             // and 20. A caption of blanks only counts as missing and gets "Field 3", yet the
             // signature's two leading blanks survive.
             EXPECT_EQ(glo::PREFIX_NEGARA.get(), "+6281");
             EXPECT_EQ(glo::SIGNATURE.get(), "  -- toko");
             EXPECT_EQ(glo::MODEM_OWNNUMBER[1].get(), "081234567890123");
             EXPECT_EQ(glo::CAPTION_FIELD3.get(), "Field 3");
             EXPECT_EQ(glo::CAPTION_FIELD4.get(), "Hobi");
         }},
        {"several-modems form keys are read crosswise",
         {{"TMPTUNDASMS", "45"}, {"TMPTUNDADTK", "10"}},
         false,
         [] {
             // The value under TMPTUNDASMS lands in the DETIK variable and the one under
             // TMPTUNDADTK in the SMS variable. The two stored numbers differ so that a straight
             // reading would fail here.
             EXPECT_EQ(glo::TMP_MODEM_KIRIM_TUNDA_DETIK.load(), 45);
             EXPECT_EQ(glo::TMP_MODEM_KIRIM_TUNDA_SMS.load(), 10);
         }},
        {"server number: stored value kept, blank takes the installation's",
         {{"HPPXU1", "+62899"}, {"NOTISMSMASUK", " "}, {"QSMSTUNDA", "D"}},
         false,
         [] {
             EXPECT_EQ(glo::TM_NOMOR_SERVER_KERBOSI.get(), "+62899");
             // A single blank counts as not stored, so the default Y applies, whereas the stored D
             // replaces the default J.
             EXPECT_EQ(glo::NOTIFIKASI_POPUP_SMS_MASUK.get(), "Y");
             EXPECT_EQ(glo::QUOTA_PILIHAN_DITUNDA.get(), "D");
         }},
    };
    for (const LoadCase& c : cases) {
        // Adds the case name to failures raised inside the check lambda, whose own position would
        // not tell which row was loaded.
        SCOPED_TRACE(c.name);
        load(c.stored, c.reset);
        c.check();
    }
}

TEST(AppSettingsLoad, KeysNotReadWhenTheLoadSkipsThem) {
    std::set<QString> asked;
    const QHash<QString, QString> stored{{"ARMDMKRMOTO", "Y"}, {"AFMDMKRMOTO", ""}, {"ARSMDMKRMOTO", "1"}};
    loadSettings(
        [&](const QString& key) {
            // Records the key before the lookup, so requests for keys that have no stored value
            // are counted as well.
            asked.insert(key);
            return stored.value(key);
        },
        context(true));
    // The fixed modem is asked for only when the choice is neither Y nor blank: reply holds Y and
    // forward is blank, so both are skipped, while respond holds "1" and its modem key is read.
    EXPECT_EQ(asked.count("ARMDMKE"), 0u);
    EXPECT_EQ(asked.count("AFMDMKE"), 0u);
    EXPECT_EQ(asked.count("AREMDMKE"), 1u);
    // The context asks for a round-robin reset, which settles the timer without looking at the
    // stored setting.
    EXPECT_EQ(asked.count("ROUNDROBIN"), 0u);
    EXPECT_EQ(asked.count("SMSRETRY"), 0u);
    EXPECT_EQ(asked.count("HEADER"), 0u);  // read by the settings window when it opens
    EXPECT_EQ(asked.count("FILMODEM16"), 1u);
    // Slot 16 is the last one read; a loop running one slot too far would ask for this key.
    EXPECT_EQ(asked.count("FILMODEM17"), 0u);
    // 117 program keys and the server number "HPPXU1", less the skipped ones, plus 16
    // per-modem keys for 16 slots.
    EXPECT_EQ(asked.size(), 16u * 16u + 117u + 1u - 3u);
}

}  // namespace
}  // namespace tavo
