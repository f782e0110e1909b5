/*
 * Gives the tests a shared base that puts process-wide settings into a known state, plays the
 * modem's inbox globals and reads back what the tested code queued in outbox_2insert. A test calls
 * sms(), then the handler under test, then staged(). Queued rows live in the test's schema, but
 * the settings are globals that outlive it, so both SetUp and TearDown set them.
 */
#pragma once
// A fresh schema per test, a frozen clock, captured log and boxes, and readers of the
// staged outbox rows.
#include <QDateTime>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "tests/support/captured_output.h"
#include "tests/support/schema_db_test.h"

namespace tavo::test {

// Filled by position in staged(), so the field order must follow the select list there.
struct StagedRow {
    QString tanggal;
    QString timeLimit;
    QString number;
    QString text;
    int priority = 0;
    long channel = 0;
    long reference = 0;
    QString flagReferensi;
    QString flash;
    QString ikon;
};

class CustomTest : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so its failure is
        // asked for here.
        if (HasFatalFailure()) return;
        clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
        glo::SIGNATURE.set({});
        glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
        glo::TM_NOMOR_SERVER_KERBOSI.set({});
    }
    void TearDown() override {
        clock::reset();
        glo::TM_NOMOR_SERVER_KERBOSI.set({});
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
        SchemaDbTest::TearDown();
    }

    static void sms(int modem, const QString& sender, const QString& text) {
        gloinb::INBOXSMS_NO_HANDPHONE[modem].set(sender);
        gloinb::INBOXSMS_PESAN[modem].set(text);
    }

    static std::vector<StagedRow> staged() {
        bool ok = false;
        QString error;
        const Rows rows = dbSelect(
            QStringLiteral("select date_format(tanggal, '%Y-%m-%d %H:%i:%s'), date_format(time_limit, '%Y-%m-%d %H:%i:%s'), "
                           "no_handphone, pesan_sms, prioritas, id_hardware, id_referensi, flag_referensi, flag_flash, "
                           "ikon from outbox_2insert order by id_outbox"),
            {}, &ok, &error);
        // ASSERT_TRUE needs a void function, so a failed query marks the test as failed and the
        // function still returns.
        EXPECT_TRUE(ok) << error.toStdString();
        std::vector<StagedRow> out;
        for (const Row& r : rows)
            out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toInt(),
                           long(r[5].toLongLong()), long(r[6].toLongLong()), r[7].toString(), r[8].toString(),
                           r[9].toString()});
        return out;
    }

    // A failure ends exec() itself; the calling test runs on.
    static void exec(const QString& sql, const QVariantList& values = {}) {
        QString error;
        ASSERT_TRUE(dbExec(sql, values, &error)) << error.toStdString() << " / " << sql.toStdString();
    }

    CapturedOutput out_;
};

}  // namespace tavo::test
