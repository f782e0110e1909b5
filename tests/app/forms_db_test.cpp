// The main window's own contact and group forms against the test server: set-ups, the
// checks before a save, what a save writes, the drop lists and the list double-clicks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <deque>

#include "app/windows/contact_page.h"
#include "app/windows/list_page.h"
#include "app/windows/main_window.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "database/contact_save.h"
#include "database/group_save.h"
#include "database/sync_kontak_sms.h"
#include "tests/database/rows_fixture.h"
#include "tests/support/widget_find.h"
#include "utility/date_numbers.h"

namespace tavo::test {
namespace {

// Drives the real main window with its contact and group forms. Message boxes and requests to open
// other windows are caught and recorded, so a test can compare them as plain text. Most tests
// follow one path: put rows into the tables and the list cache, run a menu command, fill the form,
// save, then read the tables back.
class FormsDb : public RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        // A failed ASSERT in the base set-up only leaves that function, so this has to stop here
        // by itself.
        if (HasFatalFailure()) return;
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        // The prefix replaces the leading 0 of a typed number: 081300001 is saved as +6281300001.
        glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
        glo::PASSWORD_UNLOCK.set({});
        glo::FLAG_PROSES_ULTAH_BERJALAN = 0;
        glo::PESAN_SMS_ULTAH.set(QStringLiteral("Selamat ulang tahun"));
        // Together with the fixed clock below, 09:00 on 10 May 2026, this puts the birthday
        // sending hour of 20:00 still ahead on the same day.
        glo::JAM_SMS_ULTAH1 = TIME(20, 0, 0);
        glo::JAM_SMS_ULTAH2 = 0;
        glo::JAM_SMS_ULTAH3 = 0;
        glo::ID_MODEM_ULTAH = 9901;
        clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        ASSERT_TRUE(dbExec("insert into kota(id_kota, nama_kota) values(90001, 'Kota Uji')"));
        ASSERT_TRUE(dbExec("insert into propinsi(id_propinsi, nama_propinsi) values(901, 'Propinsi Uji')"));
        // Both groups start with a count of 0, so a later count of 1 can only come from the save
        // under test.
        ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup, jum_kontak) values(1, 'Alumni', 0), (2, 'Bisnis', 0)"));
        // Stands in for the user at message boxes: it notes the text and the buttons, then hands
        // out the next queued answer, or -1 when a test has queued none. It must be set before the
        // window is made, so that no box can wait for a real click.
        setHeadlessMessageAnswerer([this](const QString&, const QString& message, const QString& buttons) {
            boxes_ << message;
            buttons_ << buttons;
            if (answers_.empty()) return -1;
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        });
        window_ = std::make_unique<MainWindow>(std::function<void()>{});
        MainWindowHooks h;
        // Records a request as name(arguments) and opens nothing. Returning true reports the
        // window as opened. Empty arguments stay visible as bare commas.
        h.openWindow = [this](const QString& name, const QStringList& args, const QString&) {
            opened_ << name + "(" + args.join(',') + ")";
            return true;
        };
        // The hooks go in before openStep(), so the window never runs its opening step without
        // them.
        window_->setHooks(h);
        window_->openStep();
        window_->show();
        window_->activateWindow();
        // Without an active window no widget has the focus, and the focus checks and typed keys
        // would go nowhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        form_ = window_->contactForm();
    }
    void TearDown() override {
        // A save may have left a contact synchronisation running in the background. It has to end
        // before the window and the test's data go, or it would run on into the next test.
        EXPECT_TRUE(waitBackgroundSinkronisasiKontakSms(60000));
        // The window goes first, while the message answerer it may still call is in place. Both it
        // and the hooks refer to this fixture.
        window_.reset();
        setHeadlessMessageAnswerer({});
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        RowsFixture::TearDown();
    }

    QWidget* formPage() const { return window_->page("TAB_KONTAK_BARU_EDIT"); }
    QString currentPage() const { return window_->sheet()->currentWidget()->objectName(); }
    template <class W = QLineEdit>
    W* control(const char* name) {
        // Fields are found under the contact form by name, and a missing one is reported with that
        // name.
        auto* w = byName<W>(form_, QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Sends key presses instead of setting the text, so the field's own key handling and any input
    // rules take part. Moving the focus also makes the field left behind see that it was left.
    void type(const char* name, const QString& text) {
        QLineEdit* e = control(name);
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, text);
    }
    void save() { form_->saveButton()->click(); }

    // Sorted by group id, so the order of picking in the form does not matter to the comparison.
    static QStringList members(long id) {
        QStringList out;
        for (const Row& r : dbSelect("select id_grup from kontak_grup where id_kontak = ? order by id_grup", {qint64(id)}))
            out << r.value(0).toString();
        return out;
    }
    static long long jum(long group) { return count("select jum_kontak from grup where id_grup = ?", {qint64(group)}); }
    // Writes the contact twice: into the table, which the form and its checks read, and into the
    // cache, which the list shows. A contact in the table alone could not be selected.
    static void addContact(long id, const QString& name, const QString& number) {
        ASSERT_TRUE(dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(?, ?, ?)",
                           {qint64(id), name, number}));
        addCacheRow(id, name, number);
    }
    // The list's row, as the change feed would bring it.
    static void addCacheRow(long id, const QString& name, const QString& number) {
        CacheFile f(CacheKind::Kontak);
        ASSERT_TRUE(f.open());
        KONTAK_LIST_TPS k;
        k.ID_KONTAK = id;
        k.NAMA_KONTAK = name;
        k.NO_HANDPHONE = number;
        ASSERT_TRUE(f.add(k));
    }
    // Selects row after row until the page reports the wanted id, and leaves that row selected for
    // the command that follows. The list is loaded again first, so cache rows added just before
    // are found.
    void selectContact(long id) {
        ListPage* p = window_->listPage(ListKind::Kontak);
        p->load();
        for (int r = 0; r < p->model()->rowCount(); ++r) {
            p->list()->selectRow(r);
            if (p->currentId() == id) return;
        }
        // FAIL ends only this helper, so the calling test goes on after the failure is recorded.
        FAIL() << "contact " << id << " not listed";
    }
    void pickGroup(const QString& name) {
        QComboBox* g = form_->groupChoice();
        const int at = g->findText(name);
        ASSERT_GE(at, 0) << name.toStdString();
        g->setCurrentIndex(at);
        // Setting the index from code does not send activated(), which Qt keeps for a choice by
        // the user, so it is sent by hand.
        emit g->activated(at);
    }

    std::unique_ptr<MainWindow> window_;
    // Belongs to window_ and is valid only as long as that is.
    ContactFormPage* form_ = nullptr;
    QStringList boxes_, buttons_, opened_;
    // Answers for coming message boxes, used from the front.
    std::deque<int> answers_;
};

TEST_F(FormsDb, RefusedSavesKeepTheFormAndWriteNothing) {
    // The one stored contact. Its number is what the third case runs into: 08111000 becomes
    // +628111000.
    addContact(7, "Budi", "+628111000");
    const struct {
        const char* name;
        const char* number;
        const char* message;
        const char* focus;
    } cases[] = {
        {"Ani", "", "Nomor Handphone harap diisi.", "Nomor HP"},
        {"  ", "+628222000", "Nama Kontak harap diisi.", "Nama"},
        // Typed without the prefix and saved without leaving the field: still found taken.
        {"Ani", "08111000", "Nomor HP +628111000 sudah terdaftar.\r\nAtas Nama : Budi\r\n\r\nData tidak disimpan.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts from a new form, so nothing typed in the case before is left over.
        window_->runCommand("KONTAK_BARU");
        ASSERT_EQ(currentPage(), "TAB_KONTAK_BARU_EDIT");
        control("Nama")->setText(c.name);
        control("Nomor HP")->setText(c.number);
        boxes_.clear();
        save();
        // Exactly one box: the first failed check ends the save.
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0], QString::fromUtf8(c.message));
        // The duplicate case names no field, so the focus is left unchecked there.
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), control(c.focus));
        }
        EXPECT_EQ(currentPage(), "TAB_KONTAK_BARU_EDIT");
        EXPECT_TRUE(form_->saveButton()->isEnabled());
        // The typed name is still there after the refusal, even the one made of two spaces.
        EXPECT_EQ(control("Nama")->text(), QString::fromUtf8(c.name));
    }
    // Still only Budi, so none of the three refused saves wrote a row.
    EXPECT_EQ(count("select count(*) from kontak"), 1);
}

TEST_F(FormsDb, NewChangeAndDeleteWriteContactMembershipsAndCounts) {
    // New: typed as a user would, two groups picked (one twice), an unknown city.
    window_->runCommand("KONTAK_BARU");
    EXPECT_EQ(form_->heading()->text(), "KONTAK BARU");
    // A contact that is not stored yet cannot be blacklisted. The box opens in change mode, as
    // seen further down.
    EXPECT_FALSE(control<QCheckBox>("Blacklist")->isEnabled());
    EXPECT_TRUE(form_->clearButton()->isVisible());
    type("Nama", "Citra");
    type("Nomor HP", "081300001");
    control<QComboBox>("Kota")->setEditText("Kota Tak Dikenal");
    control<QComboBox>("Propinsi")->setEditText("Propinsi Uji");
    // The second entry is Perempuan(Female), which is stored as P.
    control<QComboBox>("Jenis Kelamin")->setCurrentIndex(1);
    pickGroup("Bisnis");
    pickGroup("Alumni");
    pickGroup("Bisnis");
    // The second pick of Bisnis adds nothing, and the names stay in the order they were picked.
    EXPECT_EQ(form_->memberNames(), QStringList({"Bisnis", "Alumni"}));
    save();
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
    EXPECT_EQ(currentPage(), "TAB_KONTAK");
    // The button is off after a successful save, so a second click cannot store the contact again.
    EXPECT_FALSE(form_->saveButton()->isEnabled());
    const Rows rows = dbSelect("select id_kontak, nama_kontak, no_handphone, id_kota, id_propinsi, jk from kontak");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0).toLongLong(), 1);
    EXPECT_EQ(rows[0].value(2).toString(), "+6281300001");
    // Text that matches no row of the city table is saved as id 0, while the known province gets
    // its own id 901.
    EXPECT_EQ(rows[0].value(3).toLongLong(), 0) << "unknown city";
    EXPECT_EQ(rows[0].value(4).toLongLong(), 901);
    EXPECT_EQ(rows[0].value(5).toString(), "P");
    EXPECT_EQ(members(1), QStringList({"1", "2"}));
    EXPECT_EQ(jum(1), 1);
    EXPECT_EQ(jum(2), 1);

    // Change: loaded as stored; the member list emptied removes every membership.
    addCacheRow(1, "Citra", "+6281300001");
    // An extension row for the delete step further down to remove.
    ASSERT_TRUE(dbExec("insert into kontak_ext(id_kontak, sms_ultah) values(1, 'Y')"));
    selectContact(1);
    window_->runCommand("KONTAK_EDIT");
    ASSERT_EQ(currentPage(), "TAB_KONTAK_BARU_EDIT");
    EXPECT_EQ(form_->heading()->text(), "EDIT KONTAK");
    EXPECT_EQ(control("Nama")->text(), "Citra");
    EXPECT_EQ(control<QComboBox>("Propinsi")->currentText(), "Propinsi Uji");
    EXPECT_EQ(control<QComboBox>("Jenis Kelamin")->currentText(), "Perempuan(Female)");
    EXPECT_TRUE(control<QCheckBox>("Blacklist")->isEnabled());
    EXPECT_EQ(form_->memberNames(), QStringList({"Alumni", "Bisnis"}));
    auto* list = control<QListWidget>("Daftar Grup");
    // The first row is removed each time until none is left. A removal that did nothing would keep
    // this loop running for ever.
    while (list->count() > 0) {
        list->setCurrentRow(0);
        form_->removeSelectedGroup();
    }
    type("Nama", "Citra Dewi");
    control<QCheckBox>("Blacklist")->setChecked(true);
    save();
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
    EXPECT_EQ(text("select nama_kontak from kontak where id_kontak = 1"), "Citra Dewi");
    EXPECT_EQ(text("select blacklist_sms from kontak where id_kontak = 1"), "Y");
    // Saving with an empty group list takes away both memberships, and each group's count falls
    // from 1 to 0.
    EXPECT_TRUE(members(1).isEmpty());
    EXPECT_EQ(jum(1), 0);
    EXPECT_EQ(jum(2), 0);

    // Delete: memberships, the extension row and the counts go with the contact.
    ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(1, 2)"));
    ASSERT_TRUE(dbExec("update grup set jum_kontak = 1 where id_grup = 2"));
    selectContact(1);
    window_->runCommand("KONTAK_HAPUS");
    EXPECT_EQ(form_->heading()->text(), "HAPUS KONTAK");
    EXPECT_EQ(form_->saveButton()->text(), "Hapus");
    // Delete mode shows the contact but keeps this box closed, as for a new one.
    EXPECT_FALSE(control<QCheckBox>("Blacklist")->isEnabled());
    control("Nama")->clear();  // delete mode checks neither name nor number
    save();
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
    EXPECT_EQ(count("select count(*) from kontak"), 0);
    EXPECT_EQ(count("select count(*) from kontak_grup"), 0);
    EXPECT_EQ(count("select count(*) from kontak_ext"), 0);
    EXPECT_EQ(jum(2), 0);
}

TEST_F(FormsDb, ChangedNumberIsCheckedAndItsOldMessagesLoseTheName) {
    addContact(1, "Dodi", "+628501");
    addContact(2, "Eka", "+628502");
    // An old message from Dodi's present number, carrying his name in the inbox cache. Changing
    // the number must take that name away.
    INBOX_LIST_TPS in;
    in.ID_INBOX = 5;
    in.NO_HANDPHONE = "+628501";
    in.NAMA_KONTAK = "Dodi";
    {
        CacheFile f(CacheKind::Inbox);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.add(in));
    }
    selectContact(1);
    window_->runCommand("KONTAK_EDIT");
    // This number is Eka's, so the save is refused with her name and the stored number stays
    // +628501.
    type("Nomor HP", "+628502");
    save();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains("Atas Nama : Eka")) << boxes_[0].toStdString();
    EXPECT_EQ(text("select no_handphone from kontak where id_kontak = 1"), "+628501");

    boxes_.clear();
    // The form is still open after the refusal, so a free number can be typed straight over the
    // taken one.
    type("Nomor HP", "+628509");
    save();
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
    EXPECT_EQ(text("select no_handphone from kontak where id_kontak = 1"), "+628509");
    // The inbox cache is brought up to date in the background after the save. Reading it before
    // that ends could still find the old name.
    ASSERT_TRUE(waitBackgroundSinkronisasiKontakSms(60000));
    CacheFile f(CacheKind::Inbox);
    ASSERT_TRUE(f.open());
    INBOX_LIST_TPS after;
    ASSERT_TRUE(f.get(5, &after));
    // A name made only of spaces counts as none.
    EXPECT_EQ(after.NAMA_KONTAK.trimmed(), "");
}

TEST_F(FormsDb, DeliveryStatusOfTheNumber) {
    // Three kinds of number: +62701 has a delivered message, the newest message of +62702 is
    // undelivered though an older one arrived, and +62703, used below, was never written to.
    ASSERT_TRUE(dbExec("insert into sent(id_sent, no_handphone, pesan_sms, tanggal, tanggal_delivered) values"
                       "(1, '+62701', 'a', '2026-05-01 10:00:00', '2026-05-01 10:05:00'),"
                       "(2, '+62702', 'b', '2026-05-02 11:00:00', null),"
                       "(3, '+62702', 'c', '2026-04-02 11:00:00', '2026-04-02 11:01:00')"));
    const struct {
        const char* number;
        const char* flag;
        QDate date;
    } cases[] = {
        {"+62701", "2", QDate(2026, 5, 1)},
        {"+62702", "1", QDate(2026, 5, 2)},
        {"+62703", "", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        window_->runCommand("KONTAK_BARU");
        type("Nama", "Nama");
        type("Nomor HP", c.number);
        save();
        const Rows r = dbSelect("select flag_nomor_aktif, tanggal_terkirim_sms from kontak where no_handphone = ?",
                                {QString::fromLatin1(c.number)});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].value(0).toString(), QString::fromLatin1(c.flag));
        EXPECT_EQ(r[0].value(1).toDate(), c.date);
    }
}

TEST_F(FormsDb, BirthdayOfANewOrChangedContact) {
    window_->runCommand("KONTAK_BARU");
    type("Nama", "Gita");
    type("Nomor HP", "+62801");
    // Day, month and year as bare digits: 10 May 2000. The fixed clock stands at 10 May, so the
    // contact has its birthday today.
    type("Tgl. Lahir", "10052000");
    save();
    EXPECT_EQ(text("select sms_ultah from kontak_ext where id_kontak = 1"), "Y");
    // The sending hour is still ahead, so saving schedules one message at once and asks nothing.
    EXPECT_EQ(count("select count(*) from sent_jadwal where id_kontak = 1"), 1);
    EXPECT_TRUE(boxes_.isEmpty());

    // Changed to another year of this day: asked first; No leaves it, Yes schedules again.
    addCacheRow(1, "Gita", "+62801");
    // Cleared so that the counts below show only what the next saves schedule.
    ASSERT_TRUE(dbExec("delete from sent_jadwal"));
    // Answers are button numbers from 1: 2 is No, 1 is Yes. No comes first, so its expected count
    // of 0 is not disturbed by a message that Yes has scheduled.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        glo::BAHASA.set(answer == 1 ? glo::BAHASA_INGGRIS : glo::BAHASA_INDONESIA);
        selectContact(1);
        window_->runCommand("KONTAK_EDIT");
        // The two rounds type different years, so the birth date is a changed one both times.
        type("Tgl. Lahir", answer == 1 ? "10051999" : "10051998");
        // Queued before the save, because the question is answered while save() is still running.
        answers_.push_back(answer);
        boxes_.clear();
        save();
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0], answer == 1 ? "These contact have been sent SMS Birthday.\r\nSend another ?"
                                         : "Kontak ini sudah pernah dikirim SMS Ulang Tahun.\r\nKirimi SMS Ulang Tahun lagi ?");
        EXPECT_EQ(buttons_.last(), answer == 1 ? "Yes|&No" : "Ya|&Tidak");
        EXPECT_EQ(count("select count(*) from sent_jadwal where id_kontak = 1"), answer == 1 ? 1 : 0);
    }
}

TEST_F(FormsDb, SetUpOfAMissingContact) {
    addContact(4, "Hilang", "+62444");
    // Takes the contact from the table but leaves its cache row, so the list still offers a
    // contact that no longer exists.
    ASSERT_TRUE(dbExec("delete from kontak where id_kontak = 4"));
    const struct {
        const char* command;
        const char* bahasa;
        const char* message;
        bool cacheRowGoes;
    } cases[] = {
        {"KONTAK_EDIT", "Bahasa Indonesia", "Data Kontak tidak ditemukan.", false},
        {"KONTAK_EDIT", "Inggris(English)", "Contact not found.", false},
        {"KONTAK_HAPUS", "Inggris(English)", "Contact not found.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        glo::BAHASA.set(QString::fromUtf8(c.bahasa));
        // Reset for each case, so that a raised flag can only come from the command just run.
        glo::FLAG_KONTAK_REFRESH = 0;
        selectContact(4);
        boxes_.clear();
        window_->runCommand(QLatin1String(c.command));
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0], QString::fromUtf8(c.message));
        // The form is not opened for a contact that cannot be loaded.
        EXPECT_EQ(currentPage(), "TAB_KONTAK");
        CacheFile f(CacheKind::Kontak);
        ASSERT_TRUE(f.open());
        QVariantList row;
        // Edit leaves the stale row in the list. Delete removes it and raises the refresh flag, so
        // the list can drop it.
        EXPECT_EQ(f.getRow(4, &row), !c.cacheRowGoes);
        EXPECT_EQ(glo::FLAG_KONTAK_REFRESH.load(), c.cacheRowGoes ? 1 : 0);
    }
    glo::BAHASA.set(glo::BAHASA_INDONESIA);
    // The last case removed the cache row, so the stale state is built anew. In Indonesian the
    // delete command has its own wording, unlike the edit command.
    addContact(4, "Hilang", "+62444");
    ASSERT_TRUE(dbExec("delete from kontak where id_kontak = 4"));
    selectContact(4);
    boxes_.clear();
    window_->runCommand("KONTAK_HAPUS");
    EXPECT_EQ(boxes_.value(0), "Referensi data Kontak tidak ditemukan.");
}

TEST_F(FormsDb, NumberOfAMessageWithoutContactBecomesANewContact) {
    {
        CacheFile f(CacheKind::Inbox);
        ASSERT_TRUE(f.open());
        // Two messages, one with a contact name and one with only a number. The command may act on
        // the second alone.
        INBOX_LIST_TPS a;
        a.ID_INBOX = 1;
        a.NO_HANDPHONE = "+62900";
        a.NAMA_KONTAK = "Punya Nama";
        ASSERT_TRUE(f.add(a));
        INBOX_LIST_TPS b;
        b.ID_INBOX = 2;
        b.NO_HANDPHONE = "+62901";
        ASSERT_TRUE(f.add(b));
    }
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    ListPage* inbox = window_->listPage(ListKind::Inbox);
    inbox->load();
    // Goes through the rows as listed and tells them apart by id, so the test does not depend on
    // the sort order.
    for (int r = 0; r < inbox->model()->rowCount(); ++r) {
        inbox->list()->selectRow(r);
        // Back to the inbox each time: the row without a name leaves the window on the form, and
        // "does nothing" could not be seen from there.
        window_->showPage("TAB_INBOX");
        window_->runCommand("INBOX_SIMPAN_KONTAK");
        if (inbox->currentId() == 1) {
            EXPECT_EQ(currentPage(), "TAB_INBOX") << "a row with a name does nothing";
        } else {
            EXPECT_EQ(currentPage(), "TAB_KONTAK_BARU_EDIT");
            EXPECT_EQ(form_->heading()->text(), "KONTAK BARU") << "always Indonesian";
            EXPECT_EQ(control("Nomor HP")->text(), "+62901");
            // The button follows the English setting, although the heading does not.
            EXPECT_EQ(form_->saveButton()->text(), "Save");
        }
    }
}

TEST_F(FormsDb, DropListsStartEmptyAndFollowTheirTables) {
    window_->runCommand("KONTAK_BARU");
    auto* city = control<QComboBox>("Kota");
    EXPECT_EQ(city->currentText(), "");
    // The names are in the list even though the field shows none, so an empty field here does not
    // mean an empty list.
    EXPECT_GE(city->findText("Kota Uji"), 0);
    for (const char* name : {"Sapaan", "Propinsi", "Grup"}) EXPECT_EQ(control<QComboBox>(name)->currentText(), "") << name;

    // A city added by its editor (which raises the flag) is listed after the next refresh.
    ASSERT_TRUE(dbExec("insert into kota(id_kota, nama_kota) values(90002, 'Kota Baru')"));
    window_->showPage("TAB_KONTAK");
    // The row was inserted directly, without the editor, so the test raises the flag itself.
    // refreshLists() then has a reason to read the cities again.
    glo::FLAG_KOTA_REFRESH = 1;
    window_->refreshLists();
    EXPECT_GE(city->findText("Kota Baru"), 0);
    // Filling the list again must not put one of its entries into the field.
    EXPECT_EQ(city->currentText(), "");

    // A group added while the form was hidden is listed when the form is shown again.
    ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(3, 'Cabang')"));
    window_->runCommand("KONTAK_BARU");
    // No refresh flag was raised for this group: showing the form is enough to read the groups
    // again.
    EXPECT_GE(form_->groupChoice()->findText("Cabang"), 0);
    // A pick replaces the field's text; typing stays possible.
    city->setEditText("ketikan");
    city->setCurrentIndex(city->findText("Kota Uji"));
    EXPECT_EQ(city->currentText(), "Kota Uji");
}

TEST_F(FormsDb, FormButtonsByModeAndLanguage) {
    addContact(3, "Fajar", "+62333");
    // The empty language counts as Indonesian. The clear button is shown only for a new contact,
    // where no stored values could be wiped from the form.
    const struct {
        const char* command;
        const char* bahasa;
        const char* save;
        bool clearShown;
    } cases[] = {
        {"KONTAK_BARU", "Bahasa Indonesia", "Simpan", true},  {"KONTAK_BARU", "Inggris(English)", "Save", true},
        {"KONTAK_EDIT", "", "Simpan", false},                  {"KONTAK_EDIT", "Inggris(English)", "Save", false},
        {"KONTAK_HAPUS", "Bahasa Indonesia", "Hapus", false},  {"KONTAK_HAPUS", "Inggris(English)", "Delete", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.bahasa);
        glo::BAHASA.set(QString::fromUtf8(c.bahasa));
        // Edit and delete work on the selected contact. The new-contact command runs with the same
        // selection and is not affected by it.
        selectContact(3);
        window_->runCommand(QLatin1String(c.command));
        EXPECT_EQ(form_->saveButton()->text(), QString::fromUtf8(c.save));
        EXPECT_EQ(form_->clearButton()->isVisible(), c.clearShown);
    }
    // Another language leaves the text as it was.
    glo::BAHASA.set("Jawa");
    window_->runCommand("KONTAK_BARU");
    // The last case of the loop left Delete on the button. An unknown language sets no text, so it
    // remains even with the form set up for a new contact.
    EXPECT_EQ(form_->saveButton()->text(), "Delete");
}

TEST_F(FormsDb, GroupForm) {
    GroupFormPage* g = window_->groupForm();
    auto* name = byName<QLineEdit>(g, "Nama Grup");
    auto* note = byName<QLineEdit>(g, "Keterangan");
    ASSERT_TRUE(name && note);
    // Removes the two groups of the set-up, so the first group saved here gets id 1. The feed
    // table is emptied as well, so the rows counted below are this test's own.
    ASSERT_TRUE(dbExec("delete from grup"));
    ASSERT_TRUE(dbExec("delete from buffer_table"));

    window_->runCommand("GRUP_BARU");
    EXPECT_EQ(currentPage(), "TAB_GRUP_BARU_EDIT");
    EXPECT_EQ(g->heading()->text(), "GRUP BARU");
    // Saved with the name still empty, which is refused with one message.
    g->save();
    EXPECT_EQ(boxes_.value(0), "Nama Grup harus diisi.");
    // Quotes and a backslash would break or change the text if it were pasted into the SQL
    // unescaped.
    name->setText("Toko 'Maju' \\ Jaya");
    note->setText("catatan");
    g->save();
    // The query selects the id, not a count, so the 1 compared here is the new group's id. Finding
    // it by name also proves the name was stored unchanged.
    EXPECT_EQ(count("select id_grup from grup where nama_grup = ?", {"Toko 'Maju' \\ Jaya"}), 1) << "id 1, as typed";
    // Each group save leaves a row in the feed table: N for new, then U for the change and D for
    // the delete below.
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'grup' and id = 1 and flag_record = 'N'"), 1);
    EXPECT_FALSE(g->saveButton()->isEnabled());
    // Unlike the contact form, this one stays open after saving, with its button switched off.
    EXPECT_EQ(currentPage(), "TAB_GRUP_BARU_EDIT");

    // Change, then delete (not refused with an empty name).
    g->setupChange(1, "Toko", "x");
    EXPECT_EQ(g->heading()->text(), "EDIT GRUP");
    name->setText("Toko Baru");
    g->save();
    EXPECT_EQ(text("select nama_grup from grup where id_grup = 1"), "Toko Baru");
    EXPECT_EQ(count("select count(*) from buffer_table where id = 1 and flag_record = 'U'"), 1);
    g->setupDelete(1, "Toko Baru", "");
    name->clear();
    // The refusal from the first save is still recorded and would spoil the check that the delete
    // asks nothing.
    boxes_.clear();
    g->save();
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(count("select count(*) from grup"), 0);
    EXPECT_EQ(count("select count(*) from buffer_table where id = 1 and flag_record = 'D'"), 1);

    // An insert the server refuses (as a clashing id is): nothing, and no feed row.
    ASSERT_TRUE(dbExec("delete from buffer_table"));
    // The trigger makes the server reject every insert into the group table with SQLSTATE 23000,
    // the class for broken constraints, which a duplicate key also gives.
    ASSERT_TRUE(dbExec("create trigger refuse_grup before insert on grup for each row "
                       "signal sqlstate '23000' set message_text = 'Duplicate entry'"));
    g->setupNew();
    name->setText("Bentrok");
    boxes_.clear();
    g->save();
    ASSERT_EQ(boxes_.size(), 1);
    // Only the opening words are compared, since the server's own error text may follow them.
    EXPECT_TRUE(boxes_[0].startsWith("Ups, terjadi error dalam menyimpan data Grup.\r\n")) << boxes_[0].toStdString();
    // The feed must not announce a group that was never stored.
    EXPECT_EQ(count("select count(*) from buffer_table"), 0);
    // The button stays on, so the user can try again with the typed name.
    EXPECT_TRUE(g->saveButton()->isEnabled());
}

TEST_F(FormsDb, DoubleClickRunsTheListsMainCommand) {
    addContact(9, "Gani", "+62999");
    selectContact(9);
    window_->showPage("TAB_KONTAK");
    // On the name, which stays in place when the list scrolls sideways, and on another column.
    QTableView* list = window_->listPage(ListKind::Kontak)->list();
    // The name column is drawn by a second table view that is a child of the list. A click there
    // reaches that view and not the list, so both need their own double-click check.
    const auto frozen = list->findChildren<QTableView*>();
    ASSERT_FALSE(frozen.isEmpty());
    // Asked of the inner view, because the click position must be in the coordinates of the
    // viewport that receives it.
    const QRect name = frozen[0]->visualRect(list->model()->index(0, 0));
    QTest::mouseDClick(frozen[0]->viewport(), Qt::LeftButton, {}, name.center());
    // Waits for the page, because the command may run only after the click has been handled.
    QTRY_COMPARE(currentPage(), QStringLiteral("TAB_KONTAK_BARU_EDIT"));
    EXPECT_EQ(control("Nama")->text(), "Gani");
    // Back to the list, so that the second click has to open the form by itself.
    window_->showPage("TAB_KONTAK");
    const QRect cell = list->visualRect(list->model()->index(0, 3));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE(currentPage(), QStringLiteral("TAB_KONTAK_BARU_EDIT"));

    // The inbox opens the reply; the group list does nothing.
    INBOX_LIST_TPS in;
    in.ID_INBOX = 5;
    in.NO_HANDPHONE = "+62999";
    {
        // The inbox list shows the cache row, so the message is put both there and, with the same
        // id 5, into the table.
        CacheFile f(CacheKind::Inbox);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.add(in));
    }
    ASSERT_TRUE(dbExec("insert into inbox(id_inbox, no_handphone, pesan_sms) values(5, '+62999', 'x')"));
    ListPage* inbox = window_->listPage(ListKind::Inbox);
    inbox->load();
    inbox->list()->selectRow(0);
    window_->showPage("TAB_INBOX");
    QTest::mouseDClick(inbox->list()->viewport(), Qt::LeftButton, {},
                       inbox->list()->visualRect(inbox->model()->index(0, 3)).center());
    // The recorded call has three arguments: 1, the message id 5 and an empty one, which leaves
    // the comma at the end.
    QTRY_COMPARE(opened_, QStringList({"SMS_DETIL_INBOX(1,5,)"}));
    ListPage* groups = window_->listPage(ListKind::Grup);
    groups->load();
    window_->showPage("TAB_GRUP");
    QTest::mouseDClick(groups->list()->viewport(), Qt::LeftButton, {},
                       groups->list()->visualRect(groups->model()->index(0, 0)).center());
    // Nothing is expected to happen, so there is no result to wait for. The pause gives a late
    // page change time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(currentPage(), "TAB_GRUP");
    // The one entry is the reply window from the inbox, so the group list opened no other.
    EXPECT_EQ(opened_.size(), 1);
}

}  // namespace
}  // namespace tavo::test
