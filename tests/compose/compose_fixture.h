/*
 * Puts the global settings into a known state before each test and offers the steps that the tests
 * share. A test seeds contacts and groups, fills in a window, calls sendAndWait and then reads the
 * staged rows. The settings are process-wide, so SetUp writes them anew over whatever an earlier
 * test left.
 */
#pragma once
// Fixture of the compose window tests: the schema, caches of the test's own, modem 1
// sending, message boxes captured, and helpers that find controls by accessible name.
#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "common/glo_compose.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "compose/sent.h"
#include "tests/database/rows_fixture.h"
#include "tests/support/captured_output.h"
#include "database/kespon.h"
#include "utility/small_services.h"
#include "tests/support/widget_find.h"

namespace tavo::test {

class ComposeFixture : public RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        if (HasFatalFailure()) return;
        CLEAR_GLO_TEMP_SMS();
        glo::TEMPSMS_REFERENSI.set({});
        glo::TEMPSMS_ID_HARDWARE.set({});
        glo::TEMPSMS_FLAG_INTERVAL_SENT_JADWAL = 0;
        // All modems are reset first, so modem 1 is the only one with another value. Index 0 is
        // not touched, as numbering starts at 1.
        for (int m = 1; m <= glo::MAX_MODEM; ++m) glo::FILTER_MODEM[m].set(QStringLiteral("0"));
        glo::FILTER_MODEM[1].set(QStringLiteral("2"));
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
        glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.set(QStringLiteral("Y"));
        glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
        glo::POINTER_KIRIM_SMS = 0;
    }
    void TearDown() override {
        // Windows are closed and their events handled while the base fixture is still set up,
        // because its TearDown runs last.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        glo::FILTER_MODEM[1].set(QStringLiteral("0"));
        RowsFixture::TearDown();
    }

    // Writes the contact to both the table and the cache file. The optional extra is one
    // "column=value" pair: the name goes into the statement, the value is bound. It is split at
    // the first equals sign, so "x=a=b" stores "a=b" in x. The cache record does not get the
    // extra.
    static void addContact(long id, const QString& name, const QString& number, const QString& extra = {}) {
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone%1) values(?, ?, ?%2)")
                               .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(u'=', 0, 0),
                                    extra.isEmpty() ? QString() : QStringLiteral(", ?")),
                           extra.isEmpty() ? QVariantList{qint64(id), name, number}
                                           : QVariantList{qint64(id), name, number, extra.section(u'=', 1)}));
        CacheFile f(CacheKind::Kontak);
        ASSERT_TRUE(f.open());
        KONTAK_LIST_TPS k;
        k.ID_KONTAK = id;
        k.NAMA_KONTAK = name;
        k.NO_HANDPHONE = number;
        f.add(k);
    }
    // Writes to the database only and adds no contacts, so call addContact for the members first.
    static void addGroup(long id, const QString& name, const std::vector<long>& members) {
        ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(?, ?)", {qint64(id), name}));
        for (long m : members)
            ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(?, ?)", {qint64(m), qint64(id)}));
    }
    // Staged rows: number, text, channel, flash, ref id, ref flag, ikon; by id.
    static Rows staged() {
        // Priority is the last column, at index 7.
        return dbSelect(QStringLiteral("select no_handphone, pesan_sms, id_hardware, flag_flash, id_referensi, "
                                       "flag_referensi, ikon, prioritas from outbox_2insert order by id_outbox"));
    }
    // Presses "Kirim" and waits for the queueing to end.
    template <class Window>
    static void sendAndWait(Window* w) {
        // The spy has to exist before the click, or a queueing that ends within the click would be
        // missed.
        QSignalSpy spy(w, &Window::queueFinished);
        click(w, QStringLiteral("Kirim"));
        // Waits only while work is under way, so a send refused by a message box returns at once.
        // Running out of the 20 seconds is not reported; the test has to check the result.
        if (spy.isEmpty() && w->busy()) spy.wait(20000);
    }

    CapturedOutput out_;
};

}  // namespace tavo::test
