// Hand-overs and channel rules of the compose windows.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "common/glo_settings.h"
#include "compose/windows/compose_windows.h"
#include "compose/windows/detail_window.h"
#include "tests/compose/compose_fixture.h"
#include "utility/windows/masking_confirm_dialog.h"

namespace tavo::test {
namespace {

using sent::ComposeWindow;
using sent::GrupWindow;
using sent::KontakWindow;

// Drives the compose windows with data handed over by other windows and with the special entries
// of the modem list. A test sets the glo::TEMPSMS_* globals and then opens a window, which fills
// itself from them; sending writes rows that staged() reads back. The globals outlive a window, so
// the order of setting and opening matters. In a staged row, column 0 is the number, 2 the modem
// or channel code, 3 the flash flag, 4 and 5 the reference id and its kind, and 6 the kind of
// send.
class ComposeHandoverTest : public ComposeFixture {
protected:
    // Fills the window through its widgets but does not send. channelIndex is the zero-based
    // position in the modem list, so 0 is modem 1. The result is null when the opened window is
    // not a KontakWindow, so callers check it first.
    KontakWindow* kontakTo(const QString& number, const QString& text, int channelIndex) {
        auto* w = qobject_cast<KontakWindow*>(KIRIM_SMS_KONTAK());
        if (!w) return nullptr;
        byName<QLineEdit>(w, "Nomor Tujuan")->setText(number);
        byName<QPlainTextEdit>(w, "Isi SMS")->setPlainText(text);
        byName<QComboBox>(w, "Modem")->setCurrentIndex(channelIndex);
        return w;
    }
};

TEST_F(ComposeHandoverTest, MaskingAsksWhenSetAndBatalQueuesNothing) {
    // The modems take positions 0 to MAX_MODEM - 1; Otomatis follows at MAX_MODEM, masking at + 1
    // and Simultan at + 2.
    const int masking = glo::MAX_MODEM + 1;
    // "Y": the confirmation opens; Batal queues nothing.
    KontakWindow* w = kontakTo("081211110001", "Promo", masking);
    ASSERT_NE(w, nullptr);
    bool asked = false;
    // The handler has to be registered before the send, because the dialog opens while sending. If
    // no dialog comes, or one of another class, asked stays false.
    onNextModal([&asked](QWidget* m) {
        asked = dynamic_cast<MaskingConfirmDialog*>(m) != nullptr;
        click(m, "Batal");
    });
    sendAndWait(w);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(staged().empty());
    // Typing the shown number goes on.
    onNextModal([](QWidget* m) {
        auto* d = dynamic_cast<MaskingConfirmDialog*>(m);
        ASSERT_NE(d, nullptr);
        // The number is read from the dialog itself. The leading space checks that blanks around
        // the typed number do not spoil the match.
        QTest::keyClicks(byName<QLineEdit>(d, "Ketik nomor"), " " + QString::number(d->shownNumber()));
        click(d, "Lanjutkan");
    });
    sendAndWait(w);
    ASSERT_EQ(staged().size(), 1u);
    // Masking is stored as the code 9903, not as its position in the list; Otomatis gives 9901 in
    // the next test.
    EXPECT_EQ(staged()[0][2].toInt(), 9903);
    // "T": no question.
    glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.set(QStringLiteral("T"));
    KontakWindow* w2 = kontakTo("081211110002", "Promo", masking);
    sendAndWait(w2);
    // The first masking row is still staged, so one more send without a question makes two.
    EXPECT_EQ(staged().size(), 2u);
}

TEST_F(ComposeHandoverTest, OtomatisIsRefusedWhileThePrefixFilterIsOff) {
    KontakWindow* w = kontakTo("081211110001", "Halo", glo::MAX_MODEM);
    ASSERT_NE(w, nullptr);
    sendAndWait(w);
    EXPECT_TRUE(staged().empty());
    EXPECT_TRUE(out_.boxes().last().contains("Pastikan Filter Prefix sudah diaktifkan")) << out_.boxes().last().toStdString();
    // The window stays open after the refusal and keeps its entries. Sending again from it shows
    // that the filter setting is read at send time, not when the window opens.
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    sendAndWait(w);
    ASSERT_EQ(staged().size(), 1u);
    EXPECT_EQ(staged()[0][2].toInt(), 9901);
}

TEST_F(ComposeHandoverTest, SimultanTakesTheSendingModemsInTurn) {
    // The index is the modem number. With these values modem 3 joins modem 1 in the rotation and
    // modem 4 stays out, so three recipients go to 1, 3 and then 1 again.
    glo::FILTER_MODEM[3].set(QStringLiteral("2"));
    glo::FILTER_MODEM[4].set(QStringLiteral("1"));
    KontakWindow* w = kontakTo("081211110001,081211110002,081211110003", "Halo", glo::MAX_MODEM + 2);
    ASSERT_NE(w, nullptr);
    sendAndWait(w);
    // Reset ahead of the row checks, since a failing ASSERT leaves the test at once and the
    // globals would carry over into later tests.
    glo::FILTER_MODEM[3].set(QStringLiteral("0"));
    glo::FILTER_MODEM[4].set(QStringLiteral("0"));
    const Rows rows = staged();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][2].toInt(), 1);
    EXPECT_EQ(rows[1][2].toInt(), 3);
    EXPECT_EQ(rows[2][2].toInt(), 1);
}

TEST_F(ComposeHandoverTest, ASentDraftIsDeletedAndSavingUpdatesIt) {
    ASSERT_EQ(INSERT_DRAFT("+6281211110001", "Draft lama", 1, 1), 1);
    const long id = long(count("select max(id_draft) from draft"));
    // Source 4 goes with a draft, and TEMPSMS_ID names the row to update or delete. The first
    // recipient sits at index 1 of the number array. These must be set before the window opens.
    glo::TEMPSMS_FROM = 4;
    glo::TEMPSMS_ID = id;
    glo::TEMPSMS_NO_HANDPHONE[1].set("+6281211110001");
    glo::TEMPSMS_PESAN.set("Draft lama");
    glo::TEMPSMS_ID_HARDWARE.set("1");
    glo::TEMPSMS_FLAG_FLASH = 1;
    auto* w = qobject_cast<KontakWindow*>(KIRIM_SMS_KONTAK());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(byName<QLineEdit>(w, "Nomor Tujuan")->text(), "+6281211110001");
    EXPECT_EQ(byName<QPlainTextEdit>(w, "Isi SMS")->toPlainText(), "Draft lama");
    EXPECT_TRUE(byName<QCheckBox>(w, "SMS Flash")->isChecked());
    // Saving writes the draft it came from and a new one for a second number.
    byName<QPlainTextEdit>(w, "Isi SMS")->setPlainText("Draft baru");
    byName<QLineEdit>(w, "Nomor Tujuan")->setText("+6281211110001, 081211110009");
    click(w, "Simpan Draft");
    EXPECT_EQ(text("select pesan_sms from draft where id_draft = ?", {qint64(id)}), "Draft baru");
    // The handed-over number updates its own draft and the added number gets a new one: 1 + 1 = 2.
    // A count of 3 would mean the original had been duplicated.
    EXPECT_EQ(count("select count(*) from draft"), 2);

    // The hand-over globals are still set, so this opening starts from the one original number and
    // a single row is staged, although two numbers were typed before the save.
    auto* again = qobject_cast<KontakWindow*>(KIRIM_SMS_KONTAK());
    ASSERT_NE(again, nullptr);
    sendAndWait(again);
    ASSERT_EQ(staged().size(), 1u);
    EXPECT_EQ(staged()[0][3].toString(), "Y");
    EXPECT_EQ(count("select count(*) from draft where id_draft = ?", {qint64(id)}), 0);
}

TEST_F(ComposeHandoverTest, AOneOffScheduleGoesAndARecurringOneStays) {
    addContact(1, "Ani", "+6281211110001");
    addContact(2, "Budi", "+6281211110002");
    addGroup(5, "Tim", {1, 2});
    // "T" is the one-off schedule, which is gone once sent; "H" recurs, so its row has to survive
    // the send.
    for (const char* interval : {"T", "H"}) {
        ASSERT_TRUE(dbExec("insert into sent_jadwal(flag_kirim, pesan_sms, id_grup, id_hardware, flag_interval) "
                           "values('grup', 'Jadwal', 5, 1, ?)",
                           {QString::fromLatin1(interval)}));
        const long id = long(count("select max(id_sent_jadwal) from sent_jadwal"));
        glo::TEMPSMS_FROM = 3;
        glo::TEMPSMS_ID = id;
        glo::TEMPSMS_ID_GRUP = 5;
        glo::TEMPSMS_PESAN.set("Jadwal");
        glo::TEMPSMS_ID_HARDWARE.set("1");
        // The flag travels as the character's code, so "T" arrives as 84.
        glo::TEMPSMS_FLAG_INTERVAL_SENT_JADWAL = std::uint8_t(interval[0]);
        auto* w = qobject_cast<GrupWindow*>(KIRIM_SMS_GRUP());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->checkedGroups(), std::vector<long>{5});
        sendAndWait(w);
        // Rows of the first pass are still in the staging table, so the query is limited to this
        // schedule's id. The group has two members, which gives two rows per pass.
        const Rows rows = dbSelect("select id_referensi, flag_referensi from outbox_2insert where id_referensi = ?",
                                   {qint64(id)});
        ASSERT_EQ(rows.size(), 2u) << interval;
        EXPECT_EQ(rows[0][1].toString(), "J");
        EXPECT_EQ(count("select count(*) from sent_jadwal where id_sent_jadwal = ?", {qint64(id)}),
                  interval[0] == 'T' ? 0 : 1)
            << interval;
    }
}

TEST_F(ComposeHandoverTest, AForwardAfterAContactSmsHasNoRecipientAndCarriesTheInboxReference) {
    // A contact SMS leaves its number and source in the hand-over ...
    glo::TEMPSMS_FROM = 6;
    // Left in place on purpose: the forward below must not pick up this old number.
    glo::TEMPSMS_NO_HANDPHONE[1].set("+6281211110001");
    ASSERT_NE(KIRIM_SMS_KONTAK(), nullptr);
    // ... and the inbox forward sets only id, text, modem and reference.
    glo::TEMPSMS_ID = 44;
    glo::TEMPSMS_PESAN.set("Pesan masuk");
    glo::TEMPSMS_ID_HARDWARE.set("1");
    glo::TEMPSMS_REFERENSI.set("I");
    auto* w = qobject_cast<KontakWindow*>(KIRIM_SMS_KONTAK_FORWARD());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Teruskan SMS");
    // Empty although TEMPSMS_NO_HANDPHONE[1] still holds a number, so the forward window ignores
    // that part of the hand-over.
    EXPECT_EQ(byName<QLineEdit>(w, "Nomor Tujuan")->text(), "");
    EXPECT_EQ(byName<QPlainTextEdit>(w, "Isi SMS")->toPlainText(), "Pesan masuk");
    byName<QLineEdit>(w, "Nomor Tujuan")->setText("081211110005");
    sendAndWait(w);
    const Rows rows = staged();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "+6281211110005");
    EXPECT_EQ(rows[0][4].toInt(), 44);
    EXPECT_EQ(rows[0][5].toString(), "I");
    // "F" marks a forward, as "R" marks a reply and "S" an ordinary group send.
    EXPECT_EQ(rows[0][6].toString(), "F");
}

TEST_F(ComposeHandoverTest, TheDetailWindowShowsTheRowAndItsReplyIsMarked) {
    ASSERT_TRUE(dbExec("insert into inbox(tanggal, no_handphone, pesan_sms, id_hardware, isread) "
                       "values('2026-03-04 05:06:07', '+6281211110001', 'Minta harga', 1, 0)"));
    addContact(1, "Ani", "+6281211110001");
    const long id = long(count("select max(id_inbox) from inbox"));
    // Both openers give the same window class with the same content; the large variant differs in
    // its font, measured against the application font.
    for (bool large : {false, true}) {
        QWidget* opened = large ? SMS_DETIL_INBOX_FONT_BESAR("1", QString::number(id)) : SMS_DETIL_INBOX("1", QString::number(id));
        auto* w = qobject_cast<sent::DetailWindow*>(opened);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(byName<QLabel>(w, "Tanggal")->text(), "04-03-2026");
        EXPECT_EQ(byName<QLabel>(w, "Jam")->text(), "05:06:07");
        // The inbox row holds just a number; the name is found through the contact with that
        // number.
        EXPECT_EQ(byName<QLabel>(w, "Kontak")->text(), "Ani");
        EXPECT_EQ(byName<QLabel>(w, "Modem")->text(), "Modem 1");
        EXPECT_EQ(byName<QPlainTextEdit>(w, "Pesan")->toPlainText(), "Minta harga");
        if (large) {
            EXPECT_GT(w->font().pointSizeF(), QApplication::font().pointSizeF());
        }
    }
    auto* w = qobject_cast<sent::DetailWindow*>(SMS_DETIL_INBOX("1", QString::number(id)));
    ASSERT_NE(w, nullptr);
    // A Qt widget counts as visible only when its window is shown too, so without show() the check
    // after "Balas" would fail.
    w->show();
    EXPECT_FALSE(byName<QPlainTextEdit>(w, "Isi SMS")->isVisible());
    click(w, "Balas");
    EXPECT_TRUE(byName<QPlainTextEdit>(w, "Isi SMS")->isVisible());
    // The reply goes out through the modem that received the message. This is the modem number,
    // not the list position, where 1 would be modem 2.
    EXPECT_EQ(w->channel(), 1);
    QTest::keyClicks(byName<QPlainTextEdit>(w, "Isi SMS"), "Harga 10 ribu");
    sendAndWait(w);
    const Rows rows = staged();
    ASSERT_EQ(rows.size(), 1u);
    // No recipient was typed; the reply takes the sender of the inbox row.
    EXPECT_EQ(rows[0][0].toString(), "+6281211110001");
    EXPECT_EQ(rows[0][4].toLongLong(), id);
    EXPECT_EQ(rows[0][5].toString(), "I");
    EXPECT_EQ(rows[0][6].toString(), "R");

    // "Teruskan" opens the forward window with the text and no recipient.
    auto* d = qobject_cast<sent::DetailWindow*>(SMS_DETIL_INBOX("1", QString::number(id)));
    auto* f = qobject_cast<KontakWindow*>(d->forward());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(byName<QPlainTextEdit>(f, "Isi SMS")->toPlainText(), "Minta harga");
    EXPECT_EQ(byName<QLineEdit>(f, "Nomor Tujuan")->text(), "");
}

}  // namespace
}  // namespace tavo::test
