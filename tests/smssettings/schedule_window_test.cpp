// The scheduled-SMS editor: its checks, the sync guard, and schedules saved through it
// firing in the scheduler at their time (injected clock).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "modem/scheduler.h"
#include "smssettings/schedule_checks.h"
#include "smssettings/windows/schedule_window.h"
#include "database/cache_store.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {

// Builds ScheduleWindow dialogs on a schema database with the clock frozen, drives their widgets,
// and reads the outcome from sent_jadwal, the captured messages and the dialog result. The fixture
// first brings the shared globals to a known state: language, refresh flag, sync guard, prefix
// filter and modem roles. One test skips the window and calls firstScheduleRefusal directly, while
// another takes the saved rows on to GET_TRIGGER_SENT_JADWAL and counts what lands in
// outbox_2insert. Clock, language and message answerer outlive a single test, so TearDown resets
// them.
class ScheduleEditor : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal failure inside the base SetUp only leaves that function; without this test the
        // lines below would go on with a database that may not be ready.
        if (HasFatalFailure()) return;
        // The firing time used later, 09:30, still lies ahead at this moment. The weekday and the
        // day of the month matter too: the weekly case picks Monday and the monthly case the 10th.
        clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(9, 0, 0)));  // a Monday
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        // Both flags are process-wide. The tests read the refresh flag as 0 after a refusal and 1
        // after a save, and a sync flag left at 1 would make each save be refused.
        glo::FLAG_SENT_JADWAL_REFRESH = 0;
        glo::FLAG_SENT_JADWAL_SINKRON_INPROSES = 0;
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));  // new schedules default to "Otomatis"
        // Modem slots count from 1. With each role at "0", a modem has another role only where a
        // test gives it one, as the checks test does for modem 3.
        for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
        // Id, name and number are the ones choose() hands to the window, so the chosen contact
        // also exists in the table.
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak (id_kontak, nama_kontak, no_handphone) values "
                                          "(1, 'Budi', '+62811000111')")));
        // Takes the place of a person at the message box: the second argument, the text, is kept
        // for the assertions and 1 is returned as the answer.
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString&) {
            messages << m;
            return 1;
        });
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture, so it has to go before the fixture does; a
        // later message would otherwise be appended to a destroyed list.
        setHeadlessMessageAnswerer({});
        clock::reset();
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
        glo::FLAG_SENT_JADWAL_SINKRON_INPROSES = 0;
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        SchemaDbTest::TearDown();
    }
    // max() over an empty table is NULL, which converts to 0, so the tests read 0 as "nothing was
    // saved". Otherwise it is the newest row, as long as ids grow.
    static qint64 lastId() { return dbScalar(QStringLiteral("select max(id_sent_jadwal) from sent_jadwal")).toLongLong(); }
    // Ties outbox rows to their schedule through id_referensi: 0 means it has not fired, 1 that it
    // fired exactly once.
    static int stagedFor(qint64 id) {
        return dbScalar(QStringLiteral("select count(*) from outbox_2insert where id_referensi = ?"), {id}).toInt();
    }
    // Fills what the four kinds have in common and leaves date and time to the caller, since each
    // kind has its own fields for them. The message has 12 characters, the number the counter
    // label is later compared with.
    static void choose(ScheduleWindow& w, const QString& kind) {
        w.intervalRadio(kind)->click();
        w.contactRadio()->click();
        w.chooseContact(1, QStringLiteral("Budi"), QStringLiteral("+62811000111"));
        w.messageField()->setPlainText(QStringLiteral("Rapat jam 10"));
    }
    QStringList messages;
};

// Starts from a state that passes, lets each row spoil part of a copy, and compares the first
// refusal text; an empty text means accepted. Rows that spoil two fields show the order: "2
// monthly start" also empties the message, yet the date text comes back, so check 2 runs before
// check 3.
TEST_F(ScheduleEditor, TheNineChecksRunInOrder) {
    // The account is left incomplete on purpose, with the password empty, so that the masking row
    // has something to refuse. The other rows use different channels and are not affected.
    glom::MASKING_PROVIDER.set(QStringLiteral("P"));
    glom::MASKING_USER.set(QStringLiteral("u"));
    glom::MASKING_PASSWORD.set({});
    // With this role modem 3 is refused for sending, which the two "5 role" rows rely on.
    glo::FILTER_MODEM[3].set(QStringLiteral("1"));
    SentJadwalEditorState ok;
    ok.flagInterval = QStringLiteral("T");
    ok.onceDate = QDate(2024, 6, 10);
    // All three start dates are filled, so a row that switches the interval has to clear only the
    // date it is about.
    ok.tglMulaiHarian = ok.tglMulaiMingguan = ok.tglMulaiBulanan = QDate(2024, 6, 10);
    ok.pesan = QStringLiteral("x");
    // 9901 is also the channel number the editor stores for "Otomatis", as the save tests below
    // show.
    ok.idHardware = 9901;
    ok.optKirim = QStringLiteral("K");
    ok.kontakNama = QStringLiteral("Budi");
    struct Case {
        const char* name;
        std::function<void(SentJadwalEditorState&)> change;
        QString message;
    };
    const QString modem3 = QStringLiteral("Modem ke-3 tidak bisa digunakan untuk mengirim SMS.\r\nCek status Filter Modem di "
                                          "menu File / Konfigurasi Modem.");
    // Text of blanks counts as empty, see "3 message" and "6 contact". Without sending, an empty
    // message, channel 0 and a missing group are accepted, but the role and masking checks still
    // apply: modem 3 is refused even then, and so is 9903. "8 range" gives only the first number,
    // and a range needs both ends.
    const Case cases[] = {
        {"passes", [](auto&) {}, {}},
        {"1 once date", [](auto& s) { s.onceDate = {}; }, QStringLiteral("Tanggal harap diisi terlebih dahulu.")},
        {"2 daily start", [](auto& s) { s.flagInterval = "H"; s.tglMulaiHarian = {}; },
         QStringLiteral("Tanggal dimulai penjadwalan SMS harap diisi terlebih dahulu.")},
        {"2 monthly start", [](auto& s) { s.flagInterval = "B"; s.tglMulaiBulanan = {}; s.pesan.clear(); },
         QStringLiteral("Tanggal dimulai penjadwalan SMS harap diisi terlebih dahulu.")},
        {"3 message", [](auto& s) { s.pesan = QStringLiteral("  "); }, QStringLiteral("Pesan harap diisi terlebih dahulu.")},
        {"4 channel", [](auto& s) { s.idHardware = 0; }, QStringLiteral("Pilih modem terlebih dahulu.")},
        {"5 role", [](auto& s) { s.idHardware = 3; }, modem3},
        {"5 role without sending", [](auto& s) { s.idHardware = 3; s.kirimSms = false; s.pesan.clear(); }, modem3},
        {"6 contact", [](auto& s) { s.kontakNama = QStringLiteral(" "); }, QStringLiteral("Kontak harap dipilih.")},
        {"7 group", [](auto& s) { s.optKirim = "G"; }, QStringLiteral("Grup harap dipilih.")},
        {"8 range", [](auto& s) { s.optKirim = "M"; s.noHandphoneAwal = "+62811"; },
         QStringLiteral("Nomor Handphone harap diisi terlebih dahulu.")},
        {"3,4,6-8 skipped without sending",
         [](auto& s) { s.kirimSms = false; s.pesan.clear(); s.idHardware = 0; s.optKirim = "G"; }, {}},
        {"9 masking", [](auto& s) { s.idHardware = 9903; s.kirimSms = false; },
         QStringLiteral("Anda memilih untuk mengirim penjadwalan dengan SMS Masking.\r\nPastikan Provider, User dan Password "
                        "akun SMS Masking sudah dikonfigurasikan.\r\n\r\nLihat pada menu File / Seting SMS Masking")},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps one row's damage out of the next.
        SentJadwalEditorState s = ok;
        c.change(s);
        EXPECT_EQ(firstScheduleRefusal(s), c.message) << c.name;
    }
    glom::MASKING_PROVIDER.set({});
    glom::MASKING_USER.set({});
}

// One window is refused three times in a row for different reasons, which also shows that it stays
// usable after a refusal. After the later two, the table is checked to be still empty.
TEST_F(ScheduleEditor, RefusedInputAndTheSyncGuardWriteNothing) {
    // The arguments are mode and id: 0, 0 opens a new schedule, while 1 with an id opens a stored
    // one.
    ScheduleWindow w(0, 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("SMS Terjadwal - Baru"));
    EXPECT_EQ(w.shownPage(), QStringLiteral("T"));
    EXPECT_EQ(w.modemBox()->currentText(), QStringLiteral("Otomatis"));
    EXPECT_EQ(w.counterLabel()->text(), QStringLiteral("0 karakter"));
    // Message and contact are missing as well at this point, but just one text is expected,
    // because the date is checked first and the first refusal ends the save.
    w.dateField(QStringLiteral("T"))->clear();
    w.saveButton()->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Tanggal harap diisi terlebih dahulu.")});
    choose(w, QStringLiteral("T"));
    w.dateField(QStringLiteral("T"))->setText(QStringLiteral("10-06-2024"));
    EXPECT_EQ(w.counterLabel()->text(), QStringLiteral("12 karakter"));
    // The form is complete by now, so the guard is the one thing left that can stop this save.
    glo::FLAG_SENT_JADWAL_SINKRON_INPROSES = 1;
    w.saveButton()->click();
    EXPECT_TRUE(messages.back().startsWith(QStringLiteral("Data SMS terjadwal sedang di-sinkron.")));
    EXPECT_EQ(lastId(), 0);
    // A refused save must not ask for a refresh either, as no row has changed.
    EXPECT_EQ(glo::FLAG_SENT_JADWAL_REFRESH.load(), 0);
    // Released before the weekly part, or the guard's message would appear there in place of the
    // missing day.
    glo::FLAG_SENT_JADWAL_SINKRON_INPROSES = 0;
    // A weekly schedule without a day is refused by the row builder.
    w.intervalRadio(QStringLiteral("M"))->click();
    EXPECT_EQ(w.shownPage(), QStringLiteral("M"));
    // Index -1 means no selection in a QComboBox; index 0 would already be Monday.
    w.weekdayBox()->setCurrentIndex(-1);
    w.saveButton()->click();
    EXPECT_TRUE(messages.back().startsWith(QStringLiteral("Jadwal mingguan belum memiliki hari.")));
    EXPECT_EQ(lastId(), 0);
}

// Follows each interval kind from the widgets to the stored row and on to the outbox. Every round
// sets the clock back and removes its row, so the kinds do not influence one another.
TEST_F(ScheduleEditor, EachKindSavedThroughTheEditorFiresAtItsTime) {
    struct Kind {
        const char* kind;
        std::function<void(ScheduleWindow&)> fill;
    };
    // All four come due at the same moment, 10 June 2024 at 09:30. The weekly and monthly ones
    // start on 1 June, so it is their weekday or day of the month, not the start date, that has to
    // select the 10th. The day list counts from 0, hence index 9 for the 10th.
    const Kind kinds[] = {
        {"T", [](ScheduleWindow& w) {
             w.dateField("T")->setText("10-06-2024");
             w.timeField("T")->setTime(QTime(9, 30, 0));
         }},
        {"H", [](ScheduleWindow& w) {
             w.dateField("H")->setText("10-06-2024");
             w.timeField("H")->setTime(QTime(9, 30, 0));
         }},
        {"M", [](ScheduleWindow& w) {
             w.weekdayBox()->setCurrentIndex(0);  // Senin
             w.dateField("M")->setText("01-06-2024");
             w.timeField("M")->setTime(QTime(9, 30, 0));
         }},
        {"B", [](ScheduleWindow& w) {
             w.monthDayBox()->setCurrentIndex(9);  // the 10th
             w.dateField("B")->setText("01-06-2024");
             w.timeField("B")->setTime(QTime(9, 30, 0));
         }},
    };
    for (const Kind& k : kinds) {
        // The round before left the clock at 09:30:01; without going back, the schedule would be
        // due at once and the "before its time" check would fail.
        clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(9, 0, 0)));
        ScheduleWindow w(0, 0);
        choose(w, QLatin1String(k.kind));
        k.fill(w);
        w.saveButton()->click();
        // Stops at the first kind that is not accepted, since the id read below would not belong
        // to it. The joined messages tell why the save was refused.
        ASSERT_EQ(w.result(), QDialog::Accepted) << k.kind << qPrintable(messages.join(QLatin1Char('|')));
        EXPECT_EQ(glo::FLAG_SENT_JADWAL_REFRESH.load(), 1);
        // Cleared by hand so that the 1 expected in the next round comes from that round's own
        // save.
        glo::FLAG_SENT_JADWAL_REFRESH = 0;
        const qint64 id = lastId();
        EXPECT_EQ(dbScalar(QStringLiteral("select flag_interval from sent_jadwal where id_sent_jadwal = ?"), {id}).toString(),
                  QLatin1String(k.kind));
        EXPECT_EQ(dbScalar(QStringLiteral("select id_hardware from sent_jadwal where id_sent_jadwal = ?"), {id}).toInt(), 9901);
        // Two scheduler passes surround the due time: this one at 09:00:00 must stage nothing, the
        // one after the clock moves to 09:30:01 must stage exactly one row.
        GET_TRIGGER_SENT_JADWAL();
        EXPECT_EQ(stagedFor(id), 0) << k.kind << " fired before its time";
        clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(9, 30, 1)));
        GET_TRIGGER_SENT_JADWAL();
        EXPECT_EQ(stagedFor(id), 1) << k.kind;
        // Without this the old schedule would still be stored during the next round's scheduler
        // passes.
        dbExec(QStringLiteral("delete from sent_jadwal"));
    }
}

// Edits only the message of a stored row and checks that the values with no widget of their own
// survive the save. A 'massal' row matches neither the contact nor the group radio, so both stay
// unchecked and the number range must still be written back.
TEST_F(ScheduleEditor, ChangeModeKeepsTheSentMarkAndANumberRange) {
    DbQuery q;
    // The values are picked to be recognisable afterwards: flag_terkirim is 7, so a save that
    // reset it to 0 would show, and the two numbers differ, so swapping them would show too.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sent_jadwal (flag_kirim, keterangan_flag_kirim, id_kontak, id_grup, "
                                      "no_handphone_awal, no_handphone_akhir, pesan_sms, flag_flash_sms, flag_terkirim, "
                                      "id_hardware, flag_interval, jam_kirim, jam_berakhir, detik_interval, "
                                      "hari_kirim_mingguan, tgl_kirim_bulanan, tgl_mulai, str_command, flag_kirim_sms) "
                                      "values ('massal', 'x', 0, 0, '+62811000100', '+62811000120', 'Halo', 0, 7, 0, 'H', "
                                      "'08:00:00', '17:00:00', 0, 0, 0, '2024-06-01', '', 'Y')")))
        << q.error().toStdString();
    const qint64 id = q.lastInsertId().toLongLong();
    ScheduleWindow w(1, id);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("SMS Terjadwal - Edit"));
    EXPECT_EQ(w.shownPage(), QStringLiteral("H"));
    EXPECT_FALSE(w.contactRadio()->isChecked());
    EXPECT_FALSE(w.groupRadio()->isChecked());
    EXPECT_EQ(w.modemBox()->currentText(), QStringLiteral("Otomatis"));  // a stored 0
    EXPECT_EQ(w.timeField("H")->time(), QTime(8, 0, 0));
    w.messageField()->setPlainText(QStringLiteral("Halo lagi"));
    w.saveButton()->click();
    ASSERT_EQ(w.result(), QDialog::Accepted) << qPrintable(messages.join(QLatin1Char('|')));
    const Rows r = dbSelect(QStringLiteral("select flag_kirim, no_handphone_awal, no_handphone_akhir, flag_terkirim, "
                                           "id_hardware, pesan_sms, id_kontak, id_grup from sent_jadwal where id_sent_jadwal = ?"),
                            {id});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value(0).toString(), QStringLiteral("massal"));
    EXPECT_EQ(r[0].value(1).toString(), QStringLiteral("+62811000100"));
    EXPECT_EQ(r[0].value(2).toString(), QStringLiteral("+62811000120"));
    EXPECT_EQ(r[0].value(3).toInt(), 7);
    // The stored 0 was displayed as "Otomatis", and saving writes that entry's channel number, so
    // the row changes from 0 to 9901 although nobody touched the box.
    EXPECT_EQ(r[0].value(4).toInt(), 9901);
    EXPECT_EQ(r[0].value(5).toString(), QStringLiteral("Halo lagi"));
    EXPECT_EQ(r[0].value(6).toInt(), 0);

    // An id that is not stored: the message, and the defaults without kind or channel.
    messages.clear();
    // The message is raised while the window is being constructed, so the list has to be emptied
    // before this line for the comparison to hold.
    ScheduleWindow missing(1, 999);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Referensi 999 tidak ditemukan. Update SMS_Terjadwal.Window.Init")});
    EXPECT_EQ(missing.modemBox()->currentText(), QString());
    EXPECT_FALSE(missing.intervalRadio("T")->isChecked());
    // English labels.
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    ScheduleWindow en(0, 0);
    EXPECT_EQ(en.windowTitle(), QStringLiteral("Scheduled SMS - New"));
    EXPECT_EQ(en.saveButton()->text(), QStringLiteral(" &Save"));
    EXPECT_EQ(en.weekdayBox()->itemText(0), QStringLiteral("Monday"));
    EXPECT_EQ(en.counterLabel()->text(), QStringLiteral("0 character(s)"));
}

// The group list is the group cache in name order; the chosen group is saved and shown again.
TEST_F(ScheduleEditor, GroupListComesFromTheGroupCache) {
    // The cache path is pointed into a temporary directory, so the test does not write to the
    // configured file; the directory is deleted when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = glo::GRUP_LIST_TPS.get();
    glo::GRUP_LIST_TPS.set(dir.filePath(QStringLiteral("grup.dat")));
    {
        // The block ends this object's life before a window reads the same file.
        CacheFile f(CacheKind::Grup);
        ASSERT_TRUE(f.open());
        // Added in neither name nor id order. By name the list is Agen, Karyawan, Pelanggan; by id
        // Karyawan would be first, and in order of adding Pelanggan would be, so the texts at
        // index 0 and 2 tell the orders apart.
        for (const auto& [id, name] : std::vector<std::pair<qlonglong, QString>>{
                 {7, QStringLiteral("Pelanggan")}, {3, QStringLiteral("Karyawan")}, {9, QStringLiteral("Agen")}}) {
            GRUP_LIST_TPS g;
            g.ID_GRUP = id;
            g.NAMA_GRUP = name;
            ASSERT_TRUE(f.add(g));
        }
    }
    {
        ScheduleWindow w(0, 0);
        QComboBox* groups = w.groupBox();
        ASSERT_EQ(groups->count(), 3);
        EXPECT_EQ(groups->itemText(0), QStringLiteral("Agen"));
        EXPECT_EQ(groups->itemText(2), QStringLiteral("Pelanggan"));
        // No group is preselected; the user has to pick one, or the group check refuses the save.
        EXPECT_EQ(groups->currentIndex(), -1);
        w.intervalRadio("T")->click();
        w.dateField("T")->setText("10-06-2024");
        w.timeField("T")->setTime(QTime(9, 30, 0));
        w.groupRadio()->click();
        // Index 1 in name order is Karyawan, whose id is 3. The row must hold that id, not the
        // list position.
        groups->setCurrentIndex(1);
        w.messageField()->setPlainText(QStringLiteral("Rapat"));
        w.saveButton()->click();
        ASSERT_EQ(w.result(), QDialog::Accepted) << qPrintable(messages.join(QLatin1Char('|')));
    }
    const qint64 id = lastId();
    const Rows r = dbSelect(QStringLiteral("select flag_kirim, id_grup, keterangan_flag_kirim from sent_jadwal "
                                           "where id_sent_jadwal = ?"), {id});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value(0).toString(), QStringLiteral("grup"));
    EXPECT_EQ(r[0].value(1).toLongLong(), 3);
    ScheduleWindow again(1, id);
    EXPECT_TRUE(again.groupRadio()->isChecked());
    EXPECT_EQ(again.groupBox()->currentText(), QStringLiteral("Karyawan"));
    // Put back only after the second window, which needs the temporary cache to turn the stored id
    // 3 into its name again.
    glo::GRUP_LIST_TPS.set(saved);
}

}  // namespace
}  // namespace tavo::harlok
