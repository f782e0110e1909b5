// Compose windows driven as a user would: rows reach the outbox staging table.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "compose/windows/compose_windows.h"
#include "tests/compose/compose_fixture.h"

namespace tavo::test {
namespace {

using sent::GrupWindow;
using sent::KontakWindow;

// Types into the group and contact windows, presses send and checks the staged rows, the report
// box and whether the window stays open. Text is trimmed, filled in per recipient and given the
// signature, while numbers are brought to the +62 form before duplicates are dropped. A window
// closes after a complete send and stays open when a number was skipped.
class ComposeSend : public ComposeFixture {};

TEST_F(ComposeSend, GroupOfThreeWithABadNumberQueuesTwoFilledRowsAndReportsTheSkip) {
    // The signature is joined on as it stands, so its leading space is what separates it: "Halo
    // Ani" becomes "Halo Ani -Toko".
    glo::SIGNATURE.set(QStringLiteral(" -Toko"));
    addContact(1, QStringLiteral("Ani"), QStringLiteral("+6281211110001"));
    addContact(2, QStringLiteral("Budi"), QStringLiteral("+6201234"));  // fourth character 0: refused
    addContact(3, QStringLiteral("Cici"), QStringLiteral("+6281211110003"));
    addGroup(7, QStringLiteral("Pelanggan"), {1, 2, 3});

    // A QPointer turns null when the window is deleted, so the end of the test can tell an open
    // window from a closed one.
    QPointer<QWidget> opened = KIRIM_SMS_GRUP(QStringLiteral("1"));
    auto* w = qobject_cast<GrupWindow*>(opened.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Kirim SMS Ke Grup");
    EXPECT_NE(IS_RUNNING_WINDOW(202), 0);
    auto* groups = byName<QTableWidget>(w, "Grup tujuan");
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->rowCount(), 1);
    // The member count includes Budi, whose number is refused later at send time, hence 3 here but
    // two staged rows.
    EXPECT_EQ(groups->item(0, 1)->text(), "3");
    groups->item(0, 0)->setCheckState(Qt::Checked);
    QTest::keyClicks(byName<QPlainTextEdit>(w, "Isi SMS"), "Halo <NAMA>");
    byName<QComboBox>(w, "Modem")->setCurrentIndex(0);
    byName<QCheckBox>(w, "SMS Flash")->setChecked(true);
    sendAndWait(w);

    const Rows rows = staged();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "+6281211110001");
    EXPECT_EQ(rows[0][1].toString(), "Halo Ani -Toko");
    EXPECT_EQ(rows[1][1].toString(), "Halo Cici -Toko");
    for (const Row& r : rows) {
        EXPECT_EQ(r[2].toInt(), 1);
        EXPECT_EQ(r[3].toString(), "Y");
        EXPECT_EQ(r[6].toString(), "S");
        EXPECT_EQ(r[7].toInt(), 2);
    }
    ASSERT_FALSE(out_.boxes().isEmpty());
    const QString box = out_.boxes().last();
    EXPECT_TRUE(box.contains("SMS masuk antrian: 2")) << box.toStdString();
    EXPECT_TRUE(box.contains("Nomor dilewati: 1")) << box.toStdString();
    EXPECT_TRUE(box.contains("+6201234")) << box.toStdString();
    // Not everything was queued: the window stays open.
    QApplication::processEvents();
    EXPECT_FALSE(opened.isNull());
}

TEST_F(ComposeSend, TypedNumbersAreNormalisedQueuedOnceAndTheWindowCloses) {
    QPointer<QWidget> opened = KIRIM_SMS_KONTAK(QStringLiteral("1"));
    auto* w = qobject_cast<KontakWindow*>(opened.data());
    ASSERT_NE(w, nullptr);
    // The three entries, split by comma and semicolon, make two recipients: 0812... and +62812...
    // become the same number, and 62812... just gains its plus sign.
    QTest::keyClicks(byName<QLineEdit>(w, "Nomor Tujuan"), "081211110001, +6281211110001; 6281211110002");
    QTest::keyClicks(byName<QPlainTextEdit>(w, "Isi SMS"), "  Rapat jam 9  ");
    byName<QComboBox>(w, "Modem")->setCurrentIndex(0);
    sendAndWait(w);
    const Rows rows = staged();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "+6281211110001");
    EXPECT_EQ(rows[1][0].toString(), "+6281211110002");
    EXPECT_EQ(rows[0][1].toString(), "Rapat jam 9");
    // Without flash the column is empty rather than holding a "no" letter.
    EXPECT_EQ(rows[0][3].toString(), "");
    // Closing completes through the event loop, so events are run before the pointer is checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(opened.isNull());
}

TEST_F(ComposeSend, NothingIsQueuedWithoutTextRecipientOrASendingChannel) {
    auto* w = qobject_cast<KontakWindow*>(KIRIM_SMS_KONTAK());
    ASSERT_NE(w, nullptr);
    // Text and recipient are both missing here, yet the box asks for the text: it is checked
    // first, then the recipient, then the channel.
    click(w, "Kirim");
    EXPECT_TRUE(out_.boxes().last().contains("Isi SMS harap diisi"));
    QTest::keyClicks(byName<QPlainTextEdit>(w, "Isi SMS"), "Halo");
    click(w, "Kirim");
    EXPECT_TRUE(out_.boxes().last().contains("Nomor tujuan harap diisi"));
    QTest::keyClicks(byName<QLineEdit>(w, "Nomor Tujuan"), "081211110001");
    byName<QComboBox>(w, "Modem")->setCurrentIndex(1);  // modem 2 is off
    click(w, "Kirim");
    EXPECT_TRUE(out_.boxes().last().contains("Modem 2 OFF/Mati")) << out_.boxes().last().toStdString();
    EXPECT_TRUE(staged().empty());
}

}  // namespace
}  // namespace tavo::test
