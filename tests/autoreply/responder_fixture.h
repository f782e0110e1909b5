/*
 * Prepares the state the auto-reply engines read and lets tests feed and observe them. Input goes
 * in two ways: rules and contacts as rows through exec() and its wrappers, the incoming message
 * through the slot of its modem. Results come back from the outbox table and the captured log.
 * Settings and clock are shared by the whole process, so SetUp fixes them once the schema is ready
 * and TearDown restores them before the base class cleans up.
 */
#pragma once
// A fresh schema per test, known settings, a frozen clock, a private log file and
// helpers that fill the rule tables and read the staged outbox rows.
#include "autoreply/lomitar.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "tests/support/captured_output.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo::test {

// channel is id_hardware: a modem number such as 2, or a channel value such as 9903.
struct OutRow {
    QString number;
    QString text;
    int priority = 0;
    long channel = 0;
    QString flash;
    QString ikon;
};

class ResponderTest : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (HasFatalFailure()) return;
        savedKontakCache_ = glo::KONTAK_LIST_TPS.get();
        // Points the contact cache at the test's own folder, so a run does not touch the usual
        // file.
        glo::KONTAK_LIST_TPS.set(out_.filePath(QStringLiteral("kontak.dat")));
        // sentBefore() counts back from this moment: 90 minutes earlier is 12:37:09 on the same
        // day.
        clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        resetSettings();
    }
    void TearDown() override {
        resetSettings();
        clock::reset();
        glo::KONTAK_LIST_TPS.set(savedKontakCache_);
        SchemaDbTest::TearDown();
    }

    // "Y" is on and "T" is off. Of the engine switches only the one for auto-respond starts on. A
    // setting that the engines read and a test changes must be listed here, or its value leaks
    // into the next test.
    static void resetSettings() {
        glo::SIGNATURE.set({});
        glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
        glo::AKTIFKAN_SMS_SPAM_KONTAK.set(QStringLiteral("T"));
        glo::AKTIFKAN_SMS_SPAM_GLOBAL.set(QStringLiteral("T"));
        glo::KATA_KUNCI_SPAM_GLOBAL.set({});
        glo::QKATAKUNCISPAM.set({});
        glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("Y"));
        glo::ISI_PESAN_AUTO_RESPOND_GLOBAL.set({});
        glo::AUTO_RESPOND_MODEM_KIRIM.set(QStringLiteral("1"));
        // Without effect while the mode above is "1", so a row on channel 9902 shows that the
        // wrong mode was used.
        glo::AUTO_RESPOND_MODEM_TERTENTU = 9902;
        glo::AUTO_RESPOND_FLAG_SKIP_IF_SENT.set(QStringLiteral("T"));
        glo::AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT = 1;
        glo::AKTIFKAN_AUTO_REPLY_KONTAK.set(QStringLiteral("T"));
        glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("T"));
        glo::ISI_PESAN_AUTO_REPLY_GLOBAL.set({});
        glo::AUTO_REPLY_MODEM_KIRIM.set(QStringLiteral("1"));
        glo::AUTO_REPLY_MODEM_TERTENTU = 9902;
        glo::AUTO_REPLY_FLAG_SKIP_IF_SENT.set(QStringLiteral("T"));
        glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT = 1;
        glo::AKTIFKAN_AUTO_FORWARD_KONTAK.set(QStringLiteral("T"));
        glo::AKTIFKAN_AUTO_FORWARD_GRUP.set(QStringLiteral("T"));
        glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("T"));
        glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.set({});
        glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 0;
        glo::AUTO_FORWARD_GLOBAL_KODE_GRUP = 0;
        glo::AUTO_FORWARD_HEADER.set(QStringLiteral("T"));
        glo::AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR.set(QStringLiteral("T"));
        glo::AUTO_FORWARD_FLAG_SKIP_IF_SENT.set(QStringLiteral("T"));
        glo::AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT = 1;
        glo::AUTO_FORWARD_MODEM_KIRIM.set(QStringLiteral("1"));
        glo::AUTO_FORWARD_MODEM_TERTENTU = 9902;
        glo::ID_TAILORMADE.set({});
        glo::REG_FORMAT_PENDAFTARAN.set(QStringLiteral("REG#<NAMA>#<KOTA>"));
        glo::REG_TANGGAL_BERLAKU_AWAL = 0;
        glo::REG_TANGGAL_BERLAKU_AKHIR = 0;
        glo::REG_JAM_BERLAKU_AWAL = 0;
        glo::REG_JAM_BERLAKU_AKHIR = 0;
        glo::REG_MODEM_KIRIM.set(QStringLiteral("1"));
        glo::REG_MODEM_TERTENTU = 0;
        glo::REG_FLAG_SKIP_IF_SENT.set(QStringLiteral("T"));
        glo::REG_BATASAN_JAM_SKIP_IF_SENT = 1;
        // Modem numbers start at 1, so slot 0 is left alone.
        for (int n = 1; n <= glo::MAX_MODEM; ++n) {
            glo::AUTO_REPLY_AFTER_AUTO_RESPOND[n] = 0;
            glo::AUTO_FORWARD_AFTER_AUTO_RESPOND[n] = 0;
        }
    }

    // A failed statement fails the test but returns only from this helper; the caller goes on
    // unless it checks HasFatalFailure().
    static void exec(const QString& sql, const QVariantList& values = {}) {
        QString error;
        ASSERT_TRUE(dbExec(sql, values, &error)) << error.toStdString() << " / " << sql.toStdString();
    }
    static void contact(qlonglong id, const QString& name, const QString& number) {
        exec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) values(?, ?, ?)"),
             {id, name, number});
    }
    // The member count is stored as 0 and member() does not raise it, so tests cannot rely on
    // jum_kontak.
    static void group(qlonglong id, const QString& name) {
        exec(QStringLiteral("insert into grup(id_grup, nama_grup, jum_kontak) values(?, ?, 0)"), {id, name});
    }
    static void member(qlonglong kontak, qlonglong grup) {
        exec(QStringLiteral("insert into kontak_grup(id_kontak, id_grup) values(?, ?)"), {kontak, grup});
    }
    static void sentBefore(const QString& number, const QString& text, int minutes) {
        exec(QStringLiteral("insert into sent(tanggal, no_handphone, pesan_sms) values(?, ?, ?)"),
             {clock::now().addSecs(-60 * minutes), number, text});
    }
    // The SMS modem n handles now.
    static void sms(int modem, const QString& sender, const QString& text) {
        // Overwrites the slot, so a modem holds one message at a time and nothing is queued.
        gloinb::INBOXSMS_NO_HANDPHONE[modem].set(sender);
        gloinb::INBOXSMS_PESAN[modem].set(text);
        gloinb::INBOXSMS_TANGGAL[modem] = 0;
        gloinb::INBOXSMS_JAM[modem] = 0;
    }
    static std::vector<OutRow> outbox() {
        bool ok = false;
        QString error;
        // Ordering by id makes rows[0] the row staged first. If the query fails, the test is
        // marked as failed and the list is empty.
        const Rows rows = dbSelect(QStringLiteral("select no_handphone, pesan_sms, prioritas, id_hardware, flag_flash, "
                                                  "ikon from outbox_2insert order by id_outbox"),
                                   {}, &ok, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        std::vector<OutRow> out;
        for (const Row& r : rows)
            out.push_back({r[0].toString(), r[1].toString(), r[2].toInt(), r[3].toLongLong(), r[4].toString(),
                           r[5].toString()});
        return out;
    }
    static qlonglong count(const QString& sql, const QVariantList& values = {}) {
        return dbScalar(sql, values).toLongLong();
    }
    QString logText() const { return out_.log(); }

private:
    // Being a member, it exists before SetUp and lasts until after TearDown, so its folder is
    // there for the whole test.
    CapturedOutput out_;
    QString savedKontakCache_;
};

}  // namespace tavo::test
