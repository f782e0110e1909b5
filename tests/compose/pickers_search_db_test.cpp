// Contact pickers, a contact's history, the SMS search and cancelling a large send.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

#include "compose/windows/compose_windows.h"
#include "compose/windows/contact_picker.h"
#include "compose/windows/history_window.h"
#include "compose/windows/search_window.h"
#include "tests/compose/compose_fixture.h"

namespace tavo::test {
namespace {

// Fills the contact, inbox, sent and outbox lists and checks the windows that read them: the
// picker, the history, the search and a large group send. Modal pickers are driven by a handler
// registered beforehand, because the opening call returns only when the dialog closes. Search and
// sending run on while the test waits, so those tests poll or listen for the end before reading
// results.
class ComposeLists : public ComposeFixture {
protected:
    // The three lists have separate record types with their own id field, so the same id may occur
    // in more than one. The time must match the format below. A failed ASSERT leaves just this
    // helper, not the calling test.
    static void addCached(CacheKind kind, qint64 id, const QString& when, const QString& number, const QString& text) {
        CacheFile f(kind);
        ASSERT_TRUE(f.open());
        const QDateTime t = QDateTime::fromString(when, "yyyy-MM-dd hh:mm:ss");
        if (kind == CacheKind::Inbox) {
            INBOX_LIST_TPS r;
            r.ID_INBOX = id;
            r.TANGGAL = t;
            r.NO_HANDPHONE = number;
            r.PESAN_SMS = text;
            ASSERT_TRUE(f.add(r));
        } else if (kind == CacheKind::Sent) {
            SENT_LIST_TPS r;
            r.ID_SENT = id;
            r.TANGGAL = t;
            r.NO_HANDPHONE = number;
            r.PESAN_SMS = text;
            ASSERT_TRUE(f.add(r));
        } else {
            OUTBOX_LIST_TPS r;
            r.ID_OUTBOX = id;
            r.TANGGAL = t;
            r.NO_HANDPHONE = number;
            r.PESAN_SMS = text;
            ASSERT_TRUE(f.add(r));
        }
    }
    // Needs an item in column c for each row, since the item is used without a null check.
    static QStringList column(QTableWidget* t, int c) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) out << t->item(r, c)->text();
        return out;
    }
};

TEST_F(ComposeLists, PickerShowsAWholeNumberInItsColumn) {
    addContact(1, "Budi Santoso", "+6281299990000123456");
    // Shows that the handler really ran; without it the test would pass even if no picker opened.
    bool looked = false;
    onNextModal([&looked](QWidget* m) {
        auto* table = byName<QTableView>(m, "Daftar Kontak");
        // Lets the layout finish, so the column width read below is the one on screen.
        QApplication::processEvents();
        ASSERT_EQ(table->model()->rowCount(), 1);
        // The item's text area: the column less a focus-frame margin on each side.
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        const QString number = table->model()->index(0, 1).data().toString();
        EXPECT_GE(table->columnWidth(1) - margin, table->fontMetrics().horizontalAdvance(number)) << "the number is cut off";
        looked = true;
        QTest::keyClick(m, Qt::Key_Escape);
    });
    CARI_KONTAK();
    EXPECT_TRUE(looked);
}

TEST_F(ComposeLists, PickersReturnTheChosenContactAndNothingOnEsc) {
    addContact(1, "Ani", "+6281211110001");
    addContact(2, "Budi", "+6281211110002");
    addContact(3, "Budiman", "+6281211110003");
    // Typing narrows the list; Enter takes the selected row.
    onNextModal([](QWidget* m) {
        QTest::keyClicks(byName<QLineEdit>(m, "Cari nama atau nomor"), "budi");
        auto* picker = dynamic_cast<sent::ContactPicker*>(m);
        // Applies the word directly, so the row count does not depend on when the typed text takes
        // effect. "budi" matches both Budi and Budiman, whatever the case.
        picker->model()->setWord("budi");
        EXPECT_EQ(picker->model()->rowCount(), 2);
        QTest::keyClick(byName<QLineEdit>(m, "Cari nama atau nomor"), Qt::Key_Down);
        // The two Down presses together end on the second match, Budiman, whose id 3 is then
        // returned.
        QTest::keyClick(byName<QTableView>(m, "Daftar Kontak"), Qt::Key_Down);
        QTest::keyClick(byName<QTableView>(m, "Daftar Kontak"), Qt::Key_Return);
    });
    EXPECT_EQ(CARI_KONTAK(), 3);
    onNextModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    // Esc gives 0, which callers must read as no choice.
    EXPECT_EQ(CARI_KONTAK(), 0);
    // A number finds its contact; a double click chooses.
    onNextModal([](QWidget* m) {
        auto* picker = dynamic_cast<sent::ContactPicker*>(m);
        picker->model()->setWord("110001");
        auto* table = byName<QTableView>(m, "Daftar Kontak");
        QApplication::processEvents();
        const QRect cell = table->visualRect(picker->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // A picker still open here would keep CARI_KONTAK2 from returning and hang the run, so the
        // failure is recorded and the dialog is closed.
        if (m->isVisible()) {
            ADD_FAILURE() << "the double click chose nothing";
            QTest::keyClick(m, Qt::Key_Escape);
        }
    });
    const CARI_KONTAK2_RESULT r = CARI_KONTAK2();
    EXPECT_EQ(r.ID_KONTAK, 1);
    EXPECT_EQ(r.NO_HANDPHONE, "+6281211110001");
    EXPECT_EQ(r.NAMA_KONTAK, "Ani");
}

TEST_F(ComposeLists, ThePickerReadsOnlyThePagesShown) {
    CacheFile f(CacheKind::Kontak);
    ASSERT_TRUE(f.open());
    f.begin();
    for (int i = 1; i <= 3000; ++i) {
        KONTAK_LIST_TPS k;
        k.ID_KONTAK = i;
        // Zero padding makes name order equal to number order, so the zero-based row 2999 is
        // "Kontak 03000".
        k.NAMA_KONTAK = QStringLiteral("Kontak %1").arg(i, 5, 10, QChar(u'0'));
        k.NO_HANDPHONE = QStringLiteral("+62812%1").arg(i, 7, 10, QChar(u'0'));
        f.add(k);
    }
    f.end();
    // Shown without its modal loop, so the test can look into the model while the picker is open.
    sent::ContactPicker picker(false);
    picker.show();
    QApplication::processEvents();
    EXPECT_EQ(picker.model()->rowCount(), 3000);
    EXPECT_LE(picker.model()->rowsRead(), 200);
    EXPECT_EQ(picker.model()->contact(2999).NAMA_KONTAK, "Kontak 03000");
    // rowsRead adds up over the picker's life. Jumping to the last row may add a little to the
    // first 200, but must not load the thousands of rows in between.
    EXPECT_LE(picker.model()->rowsRead(), 300);
}

TEST_F(ComposeLists, HistoryShowsTheContactsRowsNewestFirstAndSendsToIt) {
    addContact(1, "Ani", "+6281211110001");
    addCached(CacheKind::Inbox, 1, "2026-01-01 08:00:00", "+6281211110001", "masuk lama");
    addCached(CacheKind::Sent, 1, "2026-01-02 08:00:00", "+6281211110001", "terkirim");
    addCached(CacheKind::Inbox, 2, "2026-01-03 08:00:00", "+6281211110001", "masuk baru");
    // The newest row of the lot, but from another number, so it must not appear in the history.
    addCached(CacheKind::Inbox, 3, "2026-01-04 08:00:00", "+6281299990000", "orang lain");
    auto* w = dynamic_cast<sent::HistoryWindow*>(SEJARAH_SMS_KONTAK("1"));
    ASSERT_NE(w, nullptr);
    auto* table = byName<QTableWidget>(w, "Daftar SMS");
    // Received and sent rows are merged into one list by time, not grouped by kind.
    EXPECT_EQ(column(table, 2), QStringList({"masuk baru", "terkirim", "masuk lama"}));
    EXPECT_EQ(column(table, 1), QStringList({"Masuk", "Terkirim", "Masuk"}));
    auto* compose = qobject_cast<sent::KontakWindow*>(w->sendSms());
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(byName<QLineEdit>(compose, "Nomor Tujuan")->text(), "+6281211110001");
    // Without an id the picker asks first; Esc opens nothing.
    onNextModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    // An empty id opens the picker; after Esc there is no contact, so the result is null and
    // callers must allow for it.
    EXPECT_EQ(SEJARAH_SMS_KONTAK(""), nullptr);
}

TEST_F(ComposeLists, SearchFindsTheWordInTheThreeListsWithWildcardsLiteral) {
    addCached(CacheKind::Inbox, 1, "2026-01-01 08:00:00", "+6281211110001", "Diskon 50% hari ini");
    // Would be found if the % in the search word acted as a wildcard; "kode axb" plays the same
    // part for the underscore.
    addCached(CacheKind::Inbox, 2, "2026-01-01 09:00:00", "+6281211110001", "Diskon 50 persen");
    addCached(CacheKind::Sent, 1, "2026-01-02 08:00:00", "+6281211110002", "DISKON 50% juga");
    addCached(CacheKind::Outbox, 1, "2026-01-03 08:00:00", "+6281211110003", "ada diskon 50%!");
    addCached(CacheKind::Outbox, 2, "2026-01-03 08:00:00", "+6281211110003", "kode a_b");
    addCached(CacheKind::Outbox, 3, "2026-01-03 08:00:00", "+6281211110003", "kode axb");
    auto* w = dynamic_cast<sent::SearchWindow*>(PENCARIAN_SMS());
    ASSERT_NE(w, nullptr);
    // Clears the field, since keyClicks adds to what is there, and starts the search with Return.
    // It then polls for up to 200 * 20 ms = 4 s and gives the table a moment to show the rows.
    auto run = [w](const QString& word) {
        auto* edit = byName<QLineEdit>(w, "Kata");
        edit->clear();
        QTest::keyClicks(edit, word);
        QTest::keyClick(edit, Qt::Key_Return);
        for (int i = 0; i < 200 && w->busy(); ++i) QTest::qWait(20);
        QApplication::processEvents();
        QTest::qWait(150);
    };
    run("diskon 50%");
    auto* table = byName<QTableWidget>(w, "Hasil pencarian");
    EXPECT_EQ(column(table, 0), QStringList({"Inbox", "Sent", "Outbox"}));
    EXPECT_EQ(column(table, 4), QStringList({"Diskon 50% hari ini", "DISKON 50% juga", "ada diskon 50%!"}));
    run("a_b");
    // The table pointer from the first search is used again: a new search refills the same table
    // and drops the old rows.
    EXPECT_EQ(column(table, 4), QStringList({"kode a_b"}));
}

TEST_F(ComposeLists, CancelInALargeSendReportsExactlyTheRowsStaged) {
    std::vector<long> members;
    dbExec("insert into grup(id_grup, nama_grup) values(9, 'Besar')");
    QStringList values;
    for (int i = 1; i <= 5000; ++i) {
        // For i = 7 this gives (7, 'K7', '+6281200000007'); the first arg() fills both places
        // marked %1.
        values << QStringLiteral("(%1, 'K%1', '+62812%2')").arg(i).arg(i, 8, 10, QChar(u'0'));
        // Writes in blocks of 1000, which makes five inserts; the second condition flushes a last
        // block that is not full.
        if (values.size() == 1000 || i == 5000) {
            ASSERT_TRUE(dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values" + values.join(',')));
            values.clear();
        }
    }
    ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) select id_kontak, 9 from kontak"));
    auto* w = qobject_cast<sent::GrupWindow*>(KIRIM_SMS_GRUP());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->checkGroup(9));
    byName<QPlainTextEdit>(w, "Isi SMS")->setPlainText("Halo <NAMA>");
    // Set up before the click, so the end of the send cannot slip past unseen.
    QSignalSpy spy(w, &sent::ComposeWindow::queueFinished);
    click(w, "Kirim");
    // Cancel from the progress dialog once it shows and some rows are in.
    QPointer<QProgressDialog> dialog;
    // Waits up to 1000 * 10 ms = 10 s for the progress dialog, and stops early if the send has
    // already ended.
    for (int i = 0; i < 1000 && !dialog && spy.isEmpty(); ++i) {
        QTest::qWait(10);
        dialog = w->findChild<QProgressDialog*>();
    }
    ASSERT_TRUE(dialog) << "the send ended before its progress showed";
    EXPECT_EQ(dialog->accessibleName(), "Proses");
    // Gives the send time to stage some rows, since the test needs a count above 0 and below 5000.
    QTest::qWait(100);
    click(dialog, "Batal");
    // The signal may have arrived during the click. Waiting then would be for a second one and
    // would run into the timeout.
    if (spy.isEmpty()) {
        ASSERT_TRUE(spy.wait(20000));
    }
    const long queued = w->lastResult().queued;
    EXPECT_TRUE(w->lastResult().cancelled);
    EXPECT_GT(queued, 0);
    EXPECT_LT(queued, 5000);
    // Rows staged before the cancel stay in the table, and the reported number has to match them
    // exactly.
    EXPECT_EQ(count("select count(*) from outbox_2insert"), queued);
    EXPECT_TRUE(out_.boxes().last().contains(QStringLiteral("SMS masuk antrian: %1").arg(queued)));
    EXPECT_TRUE(out_.boxes().last().contains("dibatalkan"));
}

}  // namespace
}  // namespace tavo::test
