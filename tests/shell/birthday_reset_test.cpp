// The birthday reset window on fixture contacts: which marks each button empties, the
// greetings the birthday job then schedules, and a failing statement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "shell/windows/birthday_reset_dialog.h"
#include "shell/zarn.h"
#include "tests/support/schema_db_test.h"
#include "utility/date_numbers.h"
#include "utility/vum.h"
#include "utility/window_registry.h"

namespace tavo {
namespace {

// Presses the buttons of the real reset window and reads the outcome from the contact, mark and
// schedule tables. SetUp fixes the clock, the greeting settings and a separate schedule cache,
// then adds four contacts that differ in birth date and mark. run() opens the window, acts on it
// from a timer and notes whether it stayed open; mark() and scheduled() then show what the reset
// and the birthday job after it did. The settings are program-wide, so TearDown puts back the
// cache path and clock and clears the values that would affect later tests.
class BirthdayResetTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the database is used.
        if (HasFatalFailure()) return;
        // The scheduled-SMS list cache of this test only.
        ASSERT_TRUE(cacheDir_.isValid());
        // Kept before the path is replaced, because TearDown hands it back to the program-wide
        // cache entry.
        savedCache_ = cacheInfo(CacheKind::SentJadwal).path->get();
        cacheInfo(CacheKind::SentJadwal).path->set(cacheDir_.filePath(QStringLiteral("sent_jadwal.dat")));
        // The job runs on the program's clock, the statement on the server's date: both today.
        today_ = QDate::currentDate();
        // One second past midnight, with the greeting time below at 23:59, so the whole day still
        // lies ahead of the job whatever the hour the test really runs.
        clock::setFixed(QDateTime(today_, QTime(0, 0, 1)));
        glo::FLAG_PROSES_ULTAH_BERJALAN = 0;
        glo::PESAN_SMS_ULTAH.set(QStringLiteral("Selamat ulang tahun"));
        glo::JAM_SMS_ULTAH1 = TIME(23, 59, 0);
        glo::ID_MODEM_ULTAH = 9901;
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        // Without a user to press a button, message boxes are answered with 1 and their texts
        // collected, so a test can check that none or exactly one appeared.
        setHeadlessMessageAnswerer([this](const QString& caption, const QString& m, const QString&) {
            EXPECT_EQ(caption, QStringLiteral("Tavo-SMS"));
            boxes << m;
            return 1;
        });
        // Both offsets are shorter than a year, so the day and month always differ from today's:
        // 10 June plus 40 days gives 20 July. The birth year 1972 is a leap year, so even 29
        // February makes a valid date.
        const QDate other = today_.addDays(today_.month() == 6 ? 40 : 200);
        // 1, 2: born today (2 not marked "Y" but "X"); 3: another day, marked; 4: today, no ext row.
        addContact(1, QDate(1990, today_.month(), today_.day()), "Y");
        addContact(2, QDate(1985, today_.month(), today_.day()), "X");
        addContact(3, QDate(1972, other.month(), other.day()), "Y");
        addContact(4, QDate(2000, today_.month(), today_.day()), nullptr);
    }
    void TearDown() override {
        // The answerer captures this fixture, so it must be gone before the object is destroyed.
        setHeadlessMessageAnswerer({});
        cacheInfo(CacheKind::SentJadwal).path->set(savedCache_);
        clock::reset();
        glo::JAM_SMS_ULTAH1 = 0;
        glo::ID_MODEM_ULTAH = 0;
        SchemaDbTest::TearDown();
    }
    static void addContact(long id, const QDate& born, const char* mark) {
        if (!born.isValid()) return;  // 29 February outside a leap year: not a fixture
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone, tgl_lahir) "
                                          "values(?, ?, ?, ?)"),
                           {qint64(id), QStringLiteral("K%1").arg(id), QStringLiteral("+6281100%1").arg(id),
                            born.toString(Qt::ISODate)}));
        // Without a mark no kontak_ext row is written at all, which is a different case from a row
        // with an empty mark: contact 4 stands for it.
        if (mark) {
            ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak_ext(id_kontak, sms_ultah) values(?, ?)"),
                               {qint64(id), QString::fromLatin1(mark)}));
        }
    }
    static QString mark(long id) {
        // The coalesce makes a null mark and an empty one read the same, so a test for an emptied
        // mark holds for either form.
        return dbScalar(QStringLiteral("select coalesce(sms_ultah, '') from kontak_ext where id_kontak = ?"), {qint64(id)})
            .toString();
    }
    static QList<qint64> scheduled() {
        QList<qint64> ids;
        // A contact scheduled twice would appear twice in this list, so comparing it with the
        // expected ids also rules out duplicates.
        for (const Row& r : dbSelect(QStringLiteral("select id_kontak from sent_jadwal where keterangan_flag_kirim like "
                                                    "'SMS Ultah%' order by id_kontak")))
            ids << r.value(0).toLongLong();
        return ids;
    }
    // Runs the window and presses a button (or acts otherwise) once it is open.
    void run(const std::function<void(BirthdayResetDialog&)>& act) {
        // Queued before the window opens, because RESET_SMS_ULTAH does not return until it closes;
        // the timer fires inside the window's own event loop. That is also why capturing act by
        // reference works.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<BirthdayResetDialog*>(w); d && d->isVisible()) {
                    // Sampled while the window is up, since number 91 reads 0 again once it has
                    // closed.
                    kindOpen = IS_RUNNING_WINDOW(91) != 0;
                    act(*d);
                    // Tells a button that closed the window from one that left it open. In the
                    // second case it is rejected here, or the call below would never return.
                    stillOpen = d->isVisible();
                    if (stillOpen) d->reject();
                }
        });
        RESET_SMS_ULTAH();
    }
    QTemporaryDir cacheDir_;
    QString savedCache_;
    QDate today_;
    QStringList boxes;
    bool kindOpen = false;
    bool stillOpen = false;
};

TEST_F(BirthdayResetTest, TodayEmptiesTheMarksOfTodaysContactsOnlyAndSchedulesThem) {
    // On 29 February contacts 1 and 2 are not added, since 1990 and 1985 have no such day, and the
    // ids expected below would not match.
    if (today_.month() == 2 && today_.day() == 29) GTEST_SKIP() << "fixture dates";
    run([](BirthdayResetDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Reset SMS Ulang Tahun"));
        EXPECT_EQ(d.todayButton()->text(), QStringLiteral("Reset untuk hari ini saja"));
        d.todayButton()->click();
    });
    EXPECT_TRUE(kindOpen);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(IS_RUNNING_WINDOW(91), 0);
    // Contact 1 has "Y" before and after, so this line alone proves little; its id in the schedule
    // shows that the mark was emptied in between. Contact 2 changes from "X" to "Y", so the reset
    // for today empties a mark whatever its value.
    EXPECT_EQ(mark(1), QStringLiteral("Y"));  // marked again by the job that scheduled it
    EXPECT_EQ(mark(2), QStringLiteral("Y"));
    EXPECT_EQ(mark(3), QStringLiteral("Y"));
    // Contact 4 is scheduled though it has no kontak_ext row: a missing mark counts like an empty
    // one. Contact 3 is left out because its birthday is another day.
    EXPECT_EQ(scheduled(), (QList<qint64>{1, 2, 4}));
    EXPECT_TRUE(boxes.isEmpty());

    // A second reset schedules nobody twice: their rows are there already.
    run([](BirthdayResetDialog& d) { d.todayButton()->click(); });
    EXPECT_EQ(scheduled(), (QList<qint64>{1, 2, 4}));
}

TEST_F(BirthdayResetTest, AllEmptiesEveryYMarkAndLeavesOthers) {
    if (today_.month() == 2 && today_.day() == 29) GTEST_SKIP() << "fixture dates";
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    run([](BirthdayResetDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Birthday SMS Reset"));
        EXPECT_EQ(d.allButton()->text(), QStringLiteral("Reset to all contacts"));
        d.allButton()->click();
    });
    // TearDown does not restore the language, so it is put back here before the checks.
    glo::BAHASA.set(glo::BAHASA_INDONESIA);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(mark(3), QString());            // not today's: emptied, not scheduled
    EXPECT_EQ(mark(2), QStringLiteral("X"));  // not "Y": left as it was, so not scheduled
    // Contact 1 had its "Y" emptied and contact 4 never had a mark. Contact 2 also has its
    // birthday today, but its "X" holds it back.
    EXPECT_EQ(scheduled(), (QList<qint64>{1, 4}));
}

TEST_F(BirthdayResetTest, AFailingStatementIsShownAndTheWindowStays) {
    ASSERT_TRUE(dbExec(QStringLiteral("drop table kontak_ext")));
    // Called directly rather than by a click, because the return value is part of what is checked.
    run([](BirthdayResetDialog& d) { EXPECT_FALSE(d.reset(false)); });
    EXPECT_TRUE(stillOpen);
    // Fatal on purpose: the next line reads the first box and needs it to exist.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("kontak_ext"))) << boxes[0].toStdString();
    EXPECT_TRUE(scheduled().isEmpty());
}

}  // namespace
}  // namespace tavo
