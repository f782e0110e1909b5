/*
 * Gives a test a fresh schema, cleared masking globals, a journal file of its own and a running
 * provider, in that order. Worker, dispatcher and test talk through process-wide globals and the
 * database, so anything left by an earlier test would change the result. The row helpers write
 * straight to the tables, past the code under test, and the query helpers read back what it did.
 */
#pragma once
// Masking tests against the database: the full schema, the stand-in provider and
// helpers for outbox and sent rows.
#include <QTemporaryDir>

#include "common/db.h"
#include "database/send_journal.h"
#include "tests/masking/masking_fixture.h"
#include "tests/support/schema_db_test.h"

namespace tavo::test {

class MaskingDbTest : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A failed ASSERT in the base leaves that function only, so without this check setup would
        // go on without a schema.
        if (HasFatalFailure()) return;
        resetMaskingGlobals();
        ASSERT_TRUE(journalDir_.isValid());
        // Set before a test builds its worker, which may record journal entries found at its
        // start.
        setSendJournalPath(journalPath());
        ASSERT_TRUE(provider.start());
        pointAllAt(provider.baseUrl());
    }
    // The send journal of this test, a file of its own.
    QString journalPath() const { return journalDir_.filePath(QStringLiteral("send_journal.dat")); }

    qlonglong addOutbox(const QString& number, const QString& text, int prioritas = 0, long idHardware = 9903,
                        int counter = 0) {
        QString err;
        DbQuery q;
        EXPECT_TRUE(q.exec(QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                                          "id_hardware) values (now(), ?, ?, ?, ?, ?)"),
                           {number, text, prioritas, counter, QVariant::fromValue<qlonglong>(idHardware)}))
            << q.error().toStdString();
        return q.lastInsertId().toLongLong();
    }
    // The parameter provider hides the fixture's member of that name; here it is the provider code
    // stored in the row, such as M5.
    qlonglong addSent(const QString& reference, const QString& provider, const QString& tanggal,
                      QVariant errorcode = 0) {
        DbQuery q;
        EXPECT_TRUE(q.exec(QStringLiteral("insert into sent (tanggal, no_handphone, pesan_sms, id_hardware, referensi, "
                                          "provider, errorcode_delivered) values (?, '+62811', 'x', 9903, ?, ?, ?)"),
                           {tanggal, reference, provider, errorcode}))
            << q.error().toStdString();
        return q.lastInsertId().toLongLong();
    }
    static long count(const QString& sql, const QVariantList& values = {}) {
        return static_cast<long>(dbScalar(sql, values).toLongLong());
    }
    // Gives the first row, or an empty Row when nothing matches, so check the size before
    // indexing.
    static Row row(const QString& sql, const QVariantList& values = {}) {
        const Rows rows = dbSelect(sql, values);
        return rows.empty() ? Row{} : rows.front();
    }

    QTemporaryDir journalDir_;
    fakeprovider::FakeProvider provider;
};

}  // namespace tavo::test
