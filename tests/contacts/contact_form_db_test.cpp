/*
 * Drives the contact form as a user would, through its add, change and delete modes, and checks
 * that one save keeps kontak, kontak_grup, the stored counts in grup, kontak_ext and the contact
 * cache in step. SetUp seeds a city, a province and two groups without members, and fixes the
 * clock so that 10 May is today. The helpers find fields by name and fill them; a click on Simpan
 * then does the work of the mode, and the tests read back tables, cache, message boxes and log. A
 * refused or failed save must leave the form open and the data as it was.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "contacts/windows/contact_form.h"
#include "database/windows/focus_box.h"
#include "tests/contacts/contacts_fixture.h"
#include "utility/date_numbers.h"

namespace tavo::test {
namespace {

using polwen::ContactForm;

class ContactFormTest : public ContactsFixture {
protected:
    void SetUp() override {
        ContactsFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dbExec("insert into kota(id_kota, nama_kota) values(90001, 'Kota Uji')"));
        ASSERT_TRUE(dbExec("insert into propinsi(id_propinsi, nama_propinsi) values(901, 'Propinsi Uji')"));
        addGroupRow(1, QStringLiteral("Alumni"), {});
        addGroupRow(2, QStringLiteral("Bisnis"), {});
        glo::FLAG_PROSES_ULTAH_BERJALAN = 0;
        glo::PESAN_SMS_ULTAH.set(QStringLiteral("Selamat ulang tahun"));
        glo::JAM_SMS_ULTAH1 = TIME(20, 0, 0);
        glo::JAM_SMS_ULTAH2 = 0;
        glo::JAM_SMS_ULTAH3 = 0;
        glo::ID_MODEM_ULTAH = 9901;
        clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A wrong name
    // is reported here, with the name, before the caller uses the pointer.
    static QLineEdit* field(ContactForm& f, const char* name) {
        auto* w = byName<QLineEdit>(&f, QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Types key by key instead of calling setText, so the field's own handling of input takes
    // part. The old text is cleared first, since a form opened for a change already holds some.
    static void set(ContactForm& f, const char* name, const QString& text) {
        QLineEdit* w = field(f, name);
        w->clear();
        QTest::keyClicks(w, text);
    }
    // An ASSERT in here ends only this helper, not the test that called it. A text that is not in
    // the box gives index -1 and fails instead of silently clearing the choice.
    static void pick(ContactForm& f, const char* name, const QString& text) {
        auto* box = byName<QComboBox>(&f, QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }
    // Sorted by group id, so the result does not depend on the order in which groups were chosen
    // or written.
    static QStringList members(long id) {
        QStringList out;
        for (const Row& r : dbSelect("select id_grup from kontak_grup where id_kontak = ? order by id_grup", {qint64(id)}))
            out << r.value(0).toString();
        return out;
    }
    // Reads the count stored in the group's row, not the number of membership rows; comparing it
    // with members() shows whether the two agree.
    static long jum(long group) { return long(count("select jum_kontak from grup where id_grup = ?", {qint64(group)})); }
    static QString mark(long id) { return text("select sms_ultah from kontak_ext where id_kontak = ?", {qint64(id)}); }
};

TEST_F(ContactFormTest, NewContactWritesRowGroupsCacheAndCounts) {
    // With 41 as the highest id in the table, the new contact is expected to get 42.
    addContactRow(41, QStringLiteral("Ada"), QStringLiteral("+62811"));
    // Id 0 with mode 1 is an empty form for a new contact. The other tests pass mode 2 to change
    // and 4 to delete the contact with the given id.
    ContactForm f(0, 1);
    f.show();
    // The focused field is highlighted.
    ASSERT_NE(f.findChild<FocusBox*>(), nullptr);
    // A widget gets the keyboard focus only while its window is the active one, so the form is
    // activated before the field is focused.
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    field(f, "Nama")->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(f.findChild<FocusBox*>()->current(), static_cast<QWidget*>(field(f, "Nama")), 5000);
    set(f, "Nama", QStringLiteral("Budi Santoso"));
    set(f, "Nomor HP", QStringLiteral("+6281234"));
    set(f, "Alamat", QStringLiteral("Jl. Mawar 1"));
    set(f, "Tgl. Lahir", QStringLiteral("01021990"));
    // The boxes show names, but the row must hold the ids behind them: "Kota Uji" is saved as
    // 90001 and "Propinsi Uji" as 901.
    pick(f, "Kota", QStringLiteral("Kota Uji"));
    pick(f, "Propinsi", QStringLiteral("Propinsi Uji"));
    pick(f, "Jenis Kelamin", QStringLiteral("Laki(Male)"));
    set(f, "Field 3", QStringLiteral("ekstra"));
    EXPECT_TRUE(f.chooseGroup(QStringLiteral("Bisnis")));
    EXPECT_TRUE(f.chooseGroup(QStringLiteral("Alumni")));
    // Choosing a group a second time succeeds but adds nothing: the list stays at two names, in
    // the order they were first chosen.
    EXPECT_TRUE(f.chooseGroup(QStringLiteral("Bisnis")));
    EXPECT_EQ(f.groupNames(), (QStringList{QStringLiteral("Bisnis"), QStringLiteral("Alumni")}));
    click(&f, QStringLiteral("Simpan"));
    EXPECT_EQ(f.result(), QDialog::Accepted);

    const Rows r = dbSelect("select id_kontak, nama_kontak, no_handphone, id_kota, id_propinsi, tgl_lahir, jk, field3, "
                            "alamat_kontak from kontak where no_handphone = '+6281234'");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value(0).toLongLong(), 42);
    EXPECT_EQ(r[0].value(1).toString(), QStringLiteral("Budi Santoso"));
    EXPECT_EQ(r[0].value(3).toLongLong(), 90001);
    EXPECT_EQ(r[0].value(4).toLongLong(), 901);
    // The digits are day, month, year: 01021990 is 1 February 1990, not 2 January.
    EXPECT_EQ(r[0].value(5).toDate(), QDate(1990, 2, 1));
    // The choice "Laki(Male)" is stored as the single letter L.
    EXPECT_EQ(r[0].value(6).toString(), QStringLiteral("L"));
    EXPECT_EQ(r[0].value(7).toString(), QStringLiteral("ekstra"));
    EXPECT_EQ(members(42), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(jum(1), 1);
    EXPECT_EQ(jum(2), 1);
    CacheFile cache(CacheKind::Kontak);
    ASSERT_TRUE(cache.open());
    KONTAK_LIST_TPS row;
    // The cache row carries the names of city and province where the table has their ids, so the
    // save has to resolve them for the cache.
    ASSERT_TRUE(cache.get(42, &row));
    EXPECT_EQ(row.KOTA, QStringLiteral("Kota Uji"));
    EXPECT_EQ(row.PROPINSI, QStringLiteral("Propinsi Uji"));
    EXPECT_EQ(row.NO_HANDPHONE, QStringLiteral("+6281234"));
    EXPECT_EQ(row.JK, QStringLiteral("L"));
    EXPECT_EQ(glo::FLAG_KONTAK_REFRESH.load(), 1);
    EXPECT_TRUE(mark(42).isEmpty());  // not born today
}

TEST_F(ContactFormTest, ChangeLoadsTheContactAndRewritesItsGroups) {
    addContactRow(5, QStringLiteral("Citra"), QStringLiteral("+62855"), QStringLiteral("Jl. Lama"));
    // Province 77 does not exist and X is none of the choices for jk, so the form has to cope with
    // values it cannot show.
    ASSERT_TRUE(dbExec("update kontak set id_kota = 90001, id_propinsi = 77, jk = 'X', tgl_lahir = '1985-03-04', "
                       "flag_nomor_aktif = '2' where id_kontak = 5"));
    ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(5, 1), (5, 2), (5, 99)"));
    ContactForm f(5, 2);
    f.show();
    EXPECT_EQ(field(f, "Nama")->text(), QStringLiteral("Citra"));
    // The stored 1985-03-04 is shown with the day first.
    EXPECT_EQ(field(f, "Tgl. Lahir")->text(), QStringLiteral("04-03-1985"));
    EXPECT_EQ(byName<QComboBox>(&f, QStringLiteral("Kota"))->currentText(), QStringLiteral("Kota Uji"));
    EXPECT_EQ(byName<QComboBox>(&f, QStringLiteral("Propinsi"))->currentText(), QString());  // vanished
    EXPECT_EQ(byName<QComboBox>(&f, QStringLiteral("Jenis Kelamin"))->currentText(), QString());
    EXPECT_EQ(f.groupNames(), (QStringList{QStringLiteral("Alumni"), QStringLiteral("Bisnis")}));  // 99 vanished

    auto* list = byName<QListWidget>(&f, QStringLiteral("Daftar Grup"));
    ASSERT_NE(list, nullptr);
    // Row 0 is Alumni, group 1, so only Bisnis is left to be saved.
    list->setCurrentRow(0);
    click(&f, QStringLiteral("Menghapus grup dari daftar"));
    EXPECT_EQ(f.groupNames(), QStringList{QStringLiteral("Bisnis")});
    set(f, "Nama", QStringLiteral("Citra Dewi"));
    click(&f, QStringLiteral("Simpan"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(text("select nama_kontak from kontak where id_kontak = 5"), QStringLiteral("Citra Dewi"));
    // This column was set directly in the table above; a save that rewrote the whole row from the
    // fields could lose it.
    EXPECT_EQ(text("select flag_nomor_aktif from kontak where id_kontak = 5"), QStringLiteral("2"));
    // The province that could not be shown is not kept: the column reads 0 after the save, no
    // longer 77.
    EXPECT_EQ(count("select id_propinsi from kontak where id_kontak = 5"), 0);
    // The memberships are replaced by what the list shows. Group 1 was removed by hand, and group
    // 99 goes as well because it never appeared in the list.
    EXPECT_EQ(members(5), QStringList{QStringLiteral("2")});
    // The memberships were inserted directly, so these values come from the save: nobody left in
    // group 1, one contact in group 2.
    EXPECT_EQ(jum(1), 0);
    EXPECT_EQ(jum(2), 1);
    CacheFile cache(CacheKind::Kontak);
    ASSERT_TRUE(cache.open());
    KONTAK_LIST_TPS row;
    ASSERT_TRUE(cache.get(5, &row));
    EXPECT_EQ(row.NAMA_KONTAK, QStringLiteral("Citra Dewi"));
}

TEST_F(ContactFormTest, DeleteRemovesContactMembershipsRulesAndCacheRow) {
    addContactRow(7, QStringLiteral("Dodi"), QStringLiteral("+62877"));
    // The contact gets a row in each table that the delete has to clear, so a forgotten one leaves
    // a count of 1 below.
    addGroupRow(3, QStringLiteral("Tiga"), {7});
    ASSERT_TRUE(dbExec("insert into kontak_auto_reply(id_kontak, pesan_sms) values(7, 'x')"));
    ASSERT_TRUE(dbExec("insert into kontak_ext(id_kontak, sms_ultah) values(7, 'Y')"));
    ContactForm f(7, 4);
    f.show();
    // In mode 4 the same Simpan button carries out the delete.
    click(&f, QStringLiteral("Simpan"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(count("select count(*) from kontak where id_kontak = 7"), 0);
    EXPECT_EQ(count("select count(*) from kontak_grup where id_kontak = 7"), 0);
    EXPECT_EQ(count("select count(*) from kontak_auto_reply where id_kontak = 7"), 0);
    EXPECT_EQ(count("select count(*) from kontak_ext where id_kontak = 7"), 0);
    EXPECT_EQ(jum(3), 0);
    EXPECT_FALSE(inCache(7));

    // Loading a missing contact says so in the language of the setting; the form opens empty.
    for (const QString& language : {glo::BAHASA_INDONESIA, glo::BAHASA_INGGRIS}) {
        // Contact 7 was deleted above, so loading it fails. The language must be set before the
        // form is built, because the constructor itself raises the box.
        glo::BAHASA.set(language);
        ContactForm missing(7, 2);
        EXPECT_EQ(out_.boxes().last(), language == glo::BAHASA_INGGRIS ? QStringLiteral("Contact not found.")
                                                                     : QStringLiteral("Data Kontak tidak ditemukan."));
    }
    glo::BAHASA.set(glo::BAHASA_INDONESIA);

    // A missing id: the not-found box, and the form stays open.
    ContactForm g(12345, 4);
    g.show();
    // Mode 4 on an id that was never there must fail visibly instead of passing as a delete of
    // zero rows.
    click(&g, QStringLiteral("Simpan"));
    EXPECT_TRUE(g.isVisible());
    EXPECT_TRUE(out_.boxes().last().contains(QStringLiteral("DATA KONTAK TIDAK DITEMUKAN."))) << out_.boxes().last().toStdString();
    EXPECT_TRUE(out_.log().contains(QStringLiteral("Simpan Kontak Error. ID kontak tidak ditemukan.")));
}

TEST_F(ContactFormTest, DuplicateNumberAndBlankFieldsWriteNothing) {
    // The spaces around the name are stored, but the message below shows it trimmed, as "Eka".
    addContactRow(3, QStringLiteral(" Eka "), QStringLiteral("+62833"));
    // The third case is a language with no texts of its own; it gets the Indonesian message.
    const struct {
        const QString language;
        const char* text;
    } cases[] = {
        {glo::BAHASA_INDONESIA, "Nomor HP +62833 sudah terdaftar.\r\nAtas Nama : Eka\r\n\r\nData tidak disimpan."},
        {glo::BAHASA_INGGRIS, "Phone number : +62833 already listed.\r\nName : Eka\r\n\r\nData not saved."},
        {QStringLiteral("Jawa"), "Nomor HP +62833 sudah terdaftar.\r\nAtas Nama : Eka\r\n\r\nData tidak disimpan."},
    };
    for (const auto& c : cases) {
        // The form is built in Indonesian in each round, so that its button is called Simpan
        // whatever language the case then sets.
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        ContactForm f(0, 1);
        f.show();
        set(f, "Nama", QStringLiteral("Lain"));
        set(f, "Nomor HP", QStringLiteral("+62833"));
        // Switched only now: the message follows the setting at the moment of the save, not the
        // one the form was built with.
        glo::BAHASA.set(c.language);
        click(&f, QStringLiteral("Simpan"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(out_.boxes().last(), QLatin1String(c.text));
    }
    // The same number written with the leading 0 is another number.
    glo::BAHASA.set(glo::BAHASA_INDONESIA);
    {
        ContactForm f(0, 1);
        f.show();
        set(f, "Nama", QStringLiteral("Lain"));
        set(f, "Nomor HP", QStringLiteral("0833"));
        click(&f, QStringLiteral("Simpan"));
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Eka and the contact just saved as 0833; none of the three refused forms added a row.
    EXPECT_EQ(count("select count(*) from kontak"), 2);

    // Blanks: the message and the focus on the field; nothing written.
    ContactForm f(0, 1);
    f.show();
    set(f, "Nama", QStringLiteral("Nama"));
    set(f, "Nomor HP", QStringLiteral("   "));
    // A number made only of spaces counts as blank. The name is valid here, and the two swap roles
    // below, so each message is tied to its own field.
    click(&f, QStringLiteral("Simpan"));
    EXPECT_EQ(out_.boxes().last(), QStringLiteral("Nomor Handphone harap diisi."));
    // focusWidget() gives the form's own focus field even when the form is not the active window.
    EXPECT_EQ(f.focusWidget(), field(f, "Nomor HP"));
    set(f, "Nama", QStringLiteral("  "));
    set(f, "Nomor HP", QStringLiteral("+62899"));
    click(&f, QStringLiteral("Simpan"));
    EXPECT_EQ(out_.boxes().last(), QStringLiteral("Nama Kontak harap diisi."));
    EXPECT_EQ(f.focusWidget(), field(f, "Nama"));
    // A change that keeps the number is not checked against itself.
    ContactForm same(3, 2);
    same.show();
    click(&same, QStringLiteral("Simpan"));
    EXPECT_EQ(same.result(), QDialog::Accepted);
    EXPECT_EQ(count("select count(*) from kontak"), 2);
}

TEST_F(ContactFormTest, AFailureInsideTheTransactionRollsBackAndKeepsTheInput) {
    // Every insert of a membership now fails, while inserts into kontak itself still work; without
    // a rollback the new contact would stay behind.
    ASSERT_TRUE(dbExec("create trigger forced before insert on kontak_grup for each row "
                       "signal sqlstate '45000' set message_text = 'forced failure'"));
    ContactForm f(0, 1);
    f.show();
    set(f, "Nama", QStringLiteral("Fajar"));
    set(f, "Nomor HP", QStringLiteral("+62812"));
    // Needed for the failure: a contact without a group has no membership to insert, and the
    // trigger would never fire.
    f.chooseGroup(QStringLiteral("Alumni"));
    click(&f, QStringLiteral("Simpan"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(field(f, "Nama")->text(), QStringLiteral("Fajar"));
    EXPECT_EQ(count("select count(*) from kontak"), 0);
    EXPECT_EQ(out_.boxes().last(),
              QStringLiteral("Ups, Terjadi error dalam menyimpan data.\r\nforced failure QMYSQL: Unable to execute "
                             "statement\r\nError telah dicatat dalam Log Program."));
    EXPECT_TRUE(out_.log().contains(QStringLiteral("Simpan Kontak Error. add(kontak_grup). forced failure")))
        << out_.log().toStdString();
    // The table was empty, so 1 is the id the contact would have had; the cache must not hold a
    // contact that was rolled back.
    EXPECT_FALSE(inCache(1));
}

TEST_F(ContactFormTest, BirthdayOfANewOrChangedContact) {
    // New, born on this day: scheduled without a question.
    {
        ContactForm f(0, 1);
        f.show();
        set(f, "Nama", QStringLiteral("Gita"));
        set(f, "Nomor HP", QStringLiteral("+62801"));
        set(f, "Tgl. Lahir", QStringLiteral("10052000"));
        click(&f, QStringLiteral("Simpan"));
    }
    // The first contact in an empty table gets id 1. Its birth date, 10 May 2000, matches the day
    // of the fixed clock.
    EXPECT_EQ(mark(1), QStringLiteral("Y"));
    EXPECT_EQ(count("select count(*) from sent_jadwal where id_kontak = 1"), 1);
    EXPECT_TRUE(asked_.filter(QStringLiteral("Ulang Tahun")).isEmpty());

    // Changed to another year of the same day: the question; No leaves it, Yes schedules again.
    ASSERT_TRUE(dbExec("delete from sent_jadwal"));
    // No has to come before Yes: it expects an empty schedule, and the row that Yes adds would
    // spoil that. The year goes from 2000 to 1998 and then 1999, so each round really changes the
    // stored date.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        ContactForm f(1, 2);
        f.show();
        set(f, "Tgl. Lahir", answer == 1 ? QStringLiteral("10051999") : QStringLiteral("10051998"));
        // As with the duplicate number, the question takes the language set at the time of the
        // save, while the button keeps its Indonesian name.
        glo::BAHASA.set(answer == 1 ? glo::BAHASA_INGGRIS : glo::BAHASA_INDONESIA);
        // The loop variable hides the fixture's method of the same name, so this-> is required.
        this->answer({answer});
        click(&f, QStringLiteral("Simpan"));
        EXPECT_EQ(asked_.last(), answer == 1 ? QStringLiteral("These contact have been sent SMS Birthday.\r\nSend another ?")
                                             : QStringLiteral("Kontak ini sudah pernah dikirim SMS Ulang Tahun.\r\nKirimi "
                                                              "SMS Ulang Tahun lagi ?"));
        EXPECT_EQ(count("select count(*) from sent_jadwal where id_kontak = 1"), answer == 1 ? 1 : 0);
        // The mark from the first save stays under both answers; No only prevents another entry in
        // the schedule.
        EXPECT_EQ(mark(1), QStringLiteral("Y"));
    }
    // The birth date unchanged: nothing asked.
    const qsizetype asked = asked_.size();
    ContactForm f(1, 2);
    f.show();
    click(&f, QStringLiteral("Simpan"));
    // The contact is still marked and born today, so an unchanged date is the only thing that
    // holds the question back.
    EXPECT_EQ(asked_.size(), asked);
}

}  // namespace
}  // namespace tavo::test
