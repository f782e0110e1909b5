// The stock SMS parser and the server-number keyword: the reply each SMS queues.
#include <QTemporaryDir>

#include "common/ini_file.h"
#include "custom/bramo.h"
#include "database/settings_store.h"
#include "tests/custom/custom_fixture.h"

namespace tavo::test {
namespace {

const QString SENDER = QStringLiteral("+62811000111");
// The time CustomTest::SetUp freezes. TOMORROW is one day later, the time limit the queued replies
// are to carry.
const QString NOW = QStringLiteral("2026-03-05 14:07:09");
const QString TOMORROW = QStringLiteral("2026-03-06 14:07:09");

struct StockCase {
    const char* text;
    bool accepted;
    int n;  // the stock number the reply names
};

}  // namespace

TEST_F(CustomTest, StockSmsGetsItsConfirmationOrFormatErrorQueuedInStaging) {
    // The parser takes blanks out before it checks, so "STOK# 12 , B001 X 3" passes although the
    // format check by itself refuses blanks. A refused SMS still names its stock number when that
    // could be read: 123 is too long but is repeated in the reply, while AB or a missing comma
    // gives 0.
    const StockCase cases[] = {
        {"stok#1,b001x3,b34dx2,b001x2", true, 1},
        {"STOK# 12 , B001 X 3", true, 12},
        {"  stok#7,a1x2  ", true, 7},
        {"STOK#1,B001X", true, 1},          // the last quantity may be empty
        {"STOK#1,B001X3,B34DX", true, 1},
        {"STOK#1,B001X,B002X3", false, 1},  // an inner one may not
        {"STOK#1,B001X3,", false, 1},       // comma at the end
        {"STOK#1,X3", false, 1},            // empty code
        {"STOK#1,B001", false, 1},          // no "X"
        {"STOK#1,B-01X3", false, 1},        // hyphen
        {"STOK#1,B001X3.", false, 1},
        {"STOK#0,B001X3", false, 0},
        {"STOK#123,B001X3", false, 123},
        {"STOK#AB,B001X3", false, 0},
        {"STOK#1", false, 0},               // no comma
    };
    for (const StockCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the staging table so that the count of one below covers this case alone.
        exec(QStringLiteral("delete from outbox_2insert"));
        // The parser is given the text and the modem number, but no sender. It finds the sender in
        // the inbox globals of that modem, so they must be filled first.
        sms(3, SENDER, QString::fromUtf8(c.text));
        TM_JORB_SANEK_PARSER_SMS_MASUK(QString::fromUtf8(c.text), 3);
        const auto rows = staged();
        // Refused SMS are answered too: exactly one row is queued either way.
        ASSERT_EQ(rows.size(), 1u);
        const StagedRow& r = rows.front();
        const QString expected =
            c.accepted ? QStringLiteral("Pengiriman Stok ke-%1 berhasil.").arg(c.n)
                       : QStringLiteral("Format Stok Ke-%1 Salah..!! Periksa Kembali SMS Anda dan Kirim Ulang. Contoh Format "
                                        "Yang Benar : STOK#1,B001x3,B34Dx2,B001x2 dst")
                             .arg(c.n);
        EXPECT_EQ(r.text, expected);
        EXPECT_EQ(r.tanggal, NOW);
        EXPECT_EQ(r.timeLimit, TOMORROW);
        EXPECT_EQ(r.number, SENDER);
        EXPECT_EQ(r.priority, 2);
        // With the prefix filter off, as the fixture sets it, the reply leaves through the modem
        // that received the SMS.
        EXPECT_EQ(r.channel, 3);
        EXPECT_EQ(r.reference, 0);
        EXPECT_EQ(r.flagReferensi, "I");
        EXPECT_EQ(r.flash, "T");
        EXPECT_EQ(r.ikon, "R");
    }
}

TEST_F(CustomTest, StockReplyGoesToTheAutomaticChannelWhenThePrefixFilterIsOn) {
    // With the filter on, the reply is queued for channel 9901 instead of modem 2, which received
    // the SMS. The fixture's TearDown turns the filter off again.
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    sms(2, SENDER, QStringLiteral("STOK#1,B001X3"));
    TM_JORB_SANEK_PARSER_SMS_MASUK(QStringLiteral("STOK#1,B001X3"), 2);
    const auto rows = staged();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().channel, 9901);
    EXPECT_EQ(rows.front().text, "Pengiriman Stok ke-1 berhasil.");
}

TEST_F(CustomTest, FormatCheckReadsTheTextInUpperCaseAndRefusesBlanks) {
    EXPECT_EQ(TM_JORB_SANEK_CEK_FORMAT_SMS(QStringLiteral("stok#1,b001x3")), 1);
    // Blanks are not skipped here; the caller has to remove them first.
    EXPECT_EQ(TM_JORB_SANEK_CEK_FORMAT_SMS(QStringLiteral("STOK#1, B001X3")), 0);
    EXPECT_EQ(TM_JORB_SANEK_CEK_FORMAT_SMS(QStringLiteral("STOK#1")), 0);
    EXPECT_EQ(TM_JORB_SANEK_CEK_FORMAT_SMS(QStringLiteral("STOK#1,")), 0);
    // A second X inside an item is no error.
    EXPECT_EQ(TM_JORB_SANEK_CEK_FORMAT_SMS(QStringLiteral("STOK#1,A1X2X3")), 1);
    // The part before the first comma is the parser's matter.
    EXPECT_EQ(TM_JORB_SANEK_CEK_FORMAT_SMS(QStringLiteral("STOK#ABC,A1X2")), 1);
}

namespace {
struct KeywordCase {
    const char* name;
    const char* configured;  // glo::TM_NOMOR_SERVER_KERBOSI as the settings load left it
    const char* stored;      // "HPPXU1" in the table
    const char* sender;
    const char* text;
    const char* newNumber;   // nullptr: nothing changes, no reply
};
}  // namespace

// The number in use comes from the global or, when that is empty, from the table. Local form
// counts as equal: 08111234567 with its 0 replaced by +62 is +628111234567, the sender. The new
// number is kept as it was typed, so 08122223333 is not turned into the +62 form.
TEST_F(CustomTest, ServerNumberKeywordIsObeyedOnlyFromTheConfiguredNumber) {
    const KeywordCase cases[] = {
        {"registered sender, number after a blank", "+628111234567", "", "+628111234567", "regsrvpxu# 08122223333",
         "08122223333"},
        {"not a mobile number", "+628111234567", "", "+628111234567", "regsrvpxu#12ab", nullptr},
        {"another sender", "+628111234567", "", "+628199999999", "regsrvpxu#08122223333", nullptr},
        {"nothing configured", "", "", "+628199999999", "regsrvpxu#08122223333", nullptr},
        {"configured in local form", "08111234567", "", "+628111234567", "REGSRVPXU#08122223333", "08122223333"},
        {"configured only in the table", "", "+628111234567", "+628111234567", "regsrvpxu#+628133334444",
         "+628133334444"},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from outbox_2insert"));
        // A row left by an earlier case would serve as the configured number and let a later case
        // pass or fail for the wrong reason.
        exec(QStringLiteral("delete from konfigurasi_tavo where id_config = 'HPPXU1'"));
        // An empty stored value means no row at all, not a row with an empty text.
        if (*c.stored) ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO(QStringLiteral("HPPXU1"), QString::fromUtf8(c.stored)));
        glo::TM_NOMOR_SERVER_KERBOSI.set(QString::fromUtf8(c.configured));
        sms(2, QString::fromUtf8(c.sender), QString::fromUtf8(c.text));
        // Gets the modem number alone; the sender and the text are read from the globals that
        // sms() filled.
        TM_KERBOSI_UPDATE_NOMOR_SERVER(2);

        const auto rows = staged();
        if (c.newNumber) {
            EXPECT_EQ(glo::TM_NOMOR_SERVER_KERBOSI.get(), QString::fromUtf8(c.newNumber));
            EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("HPPXU1")), QString::fromUtf8(c.newNumber));
            ASSERT_EQ(rows.size(), 1u);
            const StagedRow& r = rows.front();
            EXPECT_EQ(r.text, "Update OK.");
            EXPECT_EQ(r.number, QString::fromUtf8(c.sender));
            EXPECT_EQ(r.tanggal, NOW);
            EXPECT_EQ(r.timeLimit, TOMORROW);
            EXPECT_EQ(r.priority, 2);
            EXPECT_EQ(r.channel, 2);
            EXPECT_EQ(r.reference, 0);
            EXPECT_EQ(r.flagReferensi, "L");
            EXPECT_EQ(r.flash, "T");
            EXPECT_EQ(r.ikon, "S");
        } else {
            // A refused keyword leaves the global, the table and the outbox as they were. A key
            // without a row reads as an empty text, which matches an empty stored value.
            EXPECT_EQ(glo::TM_NOMOR_SERVER_KERBOSI.get(), QString::fromUtf8(c.configured));
            EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("HPPXU1")), QString::fromUtf8(c.stored));
            EXPECT_TRUE(rows.empty());
        }
    }
    // Looked for after the loop because the log gathers over the cases; the case with nothing
    // configured is the one it belongs to.
    EXPECT_TRUE(out_.log().contains("nomor server belum diatur"));
}

// Goes from the weakest source to the strongest: the ini file, then the table, then the global.
// Each step leaves the earlier values in place, so a new answer proves that the stronger source
// wins.
TEST_F(CustomTest, ServerNumberFallsBackToTheProgramIni) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tavo-sms.INI"));
    EXPECT_EQ(bramo::configuredServerNumber(ini), QString());
    // The blanks around the value must be gone when it is read back.
    IniFile(ini).setValue(QStringLiteral("tailormade"), QStringLiteral("server_number"), QStringLiteral(" 0811777 "));
    EXPECT_EQ(bramo::configuredServerNumber(ini), QStringLiteral("0811777"));
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO(QStringLiteral("HPPXU1"), QStringLiteral("+62822")));
    EXPECT_EQ(bramo::configuredServerNumber(ini), QStringLiteral("+62822"));
    glo::TM_NOMOR_SERVER_KERBOSI.set(QStringLiteral("+62833"));
    EXPECT_EQ(bramo::configuredServerNumber(ini), QStringLiteral("+62833"));
}

TEST_F(CustomTest, KeywordWhoseStoreFailsChangesNothingAndAnswersNothing) {
    // The sender below is the configured number and the new number is valid, so the refused store
    // is the one thing that can stop the change.
    glo::TM_NOMOR_SERVER_KERBOSI.set(QStringLiteral("+628111234567"));
    exec(QStringLiteral("create trigger refuse_hppxu1 before insert on konfigurasi_tavo for each row "
                        "begin if new.id_config = 'HPPXU1' then signal sqlstate '45000' set message_text = 'refused'; "
                        "end if; end"));
    sms(2, QStringLiteral("+628111234567"), QStringLiteral("regsrvpxu#08122223333"));
    TM_KERBOSI_UPDATE_NOMOR_SERVER(2);
    // The global must not run ahead of the table, or the new number would hold only until the next
    // start.
    EXPECT_EQ(glo::TM_NOMOR_SERVER_KERBOSI.get(), QStringLiteral("+628111234567"));
    EXPECT_TRUE(staged().empty());
    EXPECT_TRUE(out_.log().contains("Update_Konfigurasi_Tavo Error"));
}

}  // namespace tavo::test
