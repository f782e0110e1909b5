// The program settings dialog driven as a user would: what it shows, what a save writes
// to the store and to the running globals, and the checks that refuse a save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "database/settings_table.h"
#include "shell/autostart.h"
#include "shell/delete_password.h"
#include "shell/settings_checks.h"
#include "shell/windows/settings_dialog.h"
#include "utility/window_open.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Drives SettingsDialog against a schema database, following each setting from its stored row and
// running global into a control, through save(), and back out to both. The keyCases table does
// this for the keys that have a control, while the single tests cover refusals, rollback,
// passwords, sounds and build-specific parts. Message boxes land in boxes, and start-up entries go
// below config_. Settings live in process-wide globals as well as in the table, so a test that
// changes one has to leave it as the next test expects. The checks behind a refused save are
// tested last, without dialog or database.
class SettingsDialogTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (HasFatalFailure()) return;
        // The start-up entry goes to a folder of the test's own.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        // On Linux the autostart folder lies below XDG_CONFIG_HOME, so without this a save would
        // change what starts with the session of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        glo::RUNAT_STARTUP.set(QStringLiteral("T"));
        // Only the text is kept here, so expected values carry no caption.
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString&) {
            boxes << m;
            return 1;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        // A variable that was not set comes back as an empty one, which the XDG rules treat the
        // same way.
        qputenv("XDG_CONFIG_HOME", oldConfig_);
        // A save changes running globals that the database teardown does not reach, so they are
        // put back by hand.
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        glo::FLAG_PASSWORD_HAPUS_SMS.set(QStringLiteral("T"));
        glo::PASSWORD_HAPUS_SMS.set({});
        glo::PASSWORD_UNLOCK.set({});
        glo::RUNAT_STARTUP.set(QStringLiteral("T"));
        glo::ID_TAILORMADE.set({});
        // Zero means no birthday time; midnight has a number of its own, 1.
        glo::JAM_SMS_ULTAH1 = glo::JAM_SMS_ULTAH2 = glo::JAM_SMS_ULTAH3 = 0;
        glo::ID_MODEM_ULTAH = 0;
        glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
        SchemaDbTest::TearDown();
    }
    // Reads the column directly, past the store's own reader, for the test that must see what
    // really lies in the table.
    static QString raw(const QString& key) {
        return dbScalar(QStringLiteral("select id_value from konfigurasi_tavo where id_config = ?"), {key}).toString();
    }
    QTemporaryDir config_;
    QByteArray oldConfig_;
    // Reads a key through the store's reader, the counterpart of saveSetting.
    static QString stored(const QString& key) { return GET_KONFIGURASI_TAVO(key); }
    // Looks for the row itself, so a key saved as empty text is told from one that was not
    // written.
    static bool present(const QString& key) {
        return dbScalar(QStringLiteral("select count(*) from konfigurasi_tavo where id_config = ?"), {key})
                   .toInt() > 0;
    }
    QStringList boxes;
};

// One setting on its way through the dialog: stored is saved before opening, shown reads the
// control, change edits it and changed is the text expected in the store and the global
// afterwards. The functions take the dialog as an argument, so one row serves both the unchanged
// and the edited dialog.
struct KeyCase {
    const char* key;
    const char* stored;                                      // before the dialog opens
    std::function<QString(SettingsDialog&)> shown;           // what the control shows
    std::function<void(SettingsDialog&)> change;             // a user's change
    const char* changed;                                     // the key after saving the change
};

// Flags are kept as the letters Y and T, so a box is compared in the form in which its key is
// stored.
QString flagShown(QCheckBox* c) { return c->isChecked() ? QStringLiteral("Y") : QStringLiteral("T"); }
// Takes the success flag of timeNumberOf in the table below, where it is not looked at; TimeTexts
// checks that flag.
bool ok_ = false;
// A user's choice in a list: the row becomes current and the list says it was chosen.
void pick(QComboBox* list, const QString& text) {
    // findText gives -1 for a text the list does not have; the assertion then leaves pick before a
    // wrong row is set.
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice. It matters most
    // when the wanted row is already current, because then activated is the only sign that
    // anything was chosen.
    emit list->activated(i);
}

// Built once and handed out by reference. In each row the changed value differs from the stored
// one, so a save that did nothing would show. Some rows store something other than the visible
// text: "1 Minggu" becomes 1W, Masking becomes 9903 and Japan becomes +81. The lock password is
// confirmed as " baru" with a leading blank and is still accepted and stored as baru, because
// blanks at the ends do not count.
const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> cases = {
        {"DLGSMSMSK", "T", [](SettingsDialog& d) { return flagShown(d.detailPopupBox()); },
         [](SettingsDialog& d) { d.detailPopupBox()->setChecked(true); }, "Y"},
        {"CSMSNOTLONG", "12", [](SettingsDialog& d) { return QString::number(d.incompleteSpin()->value()); },
         [](SettingsDialog& d) { d.incompleteSpin()->setValue(30); }, "30"},
        {"SMSCONV", "Y", [](SettingsDialog& d) { return flagShown(d.conversationBox()); },
         [](SettingsDialog& d) { d.conversationBox()->setChecked(false); }, "T"},
        {"DETILSMSFONTBIG", "Y", [](SettingsDialog& d) { return flagShown(d.bigFontBox()); },
         [](SettingsDialog& d) { d.bigFontBox()->setChecked(false); }, "T"},
        {"SIGNATURE", "Salam, Toko", [](SettingsDialog& d) { return d.signatureText()->toPlainText(); },
         [](SettingsDialog& d) { d.signatureText()->setPlainText(QStringLiteral("CV Maju")); }, "CV Maju"},
        {"VALPERIODE", "2D", [](SettingsDialog& d) { return d.validityList()->currentText(); },
         [](SettingsDialog& d) { d.validityList()->setCurrentText(QStringLiteral("1 Minggu")); }, "1W"},
        {"SMSINTV", "7", [](SettingsDialog& d) { return QString::number(d.intervalSpin()->value()); },
         [](SettingsDialog& d) { d.intervalSpin()->setValue(9); }, "9"},
        {"TIMEOUT", "20", [](SettingsDialog& d) { return QString::number(d.timeoutSpin()->value()); },
         [](SettingsDialog& d) { d.timeoutSpin()->setValue(45); }, "45"},
        {"JWSENDOUTBOXAWL", "3", [](SettingsDialog& d) { return QString::number(d.outboxFromSpin()->value()); },
         [](SettingsDialog& d) { d.outboxFromSpin()->setValue(10); }, "10"},
        {"JWSENDOUTBOXAKH", "8", [](SettingsDialog& d) { return QString::number(d.outboxToSpin()->value()); },
         [](SettingsDialog& d) { d.outboxToSpin()->setValue(20); }, "20"},
        {"ROUNDROBIN", "1500", [](SettingsDialog& d) { return QString::number(d.roundRobinSpin()->value()); },
         [](SettingsDialog& d) { d.roundRobinSpin()->setValue(3000); }, "3000"},
        {"CAPFIELD2", "Alamat", [](SettingsDialog& d) { return d.captionField(1)->text(); },
         [](SettingsDialog& d) { d.captionField(1)->setText(QStringLiteral("Kantor")); }, "Kantor"},
        {"RECFILTINBOX", "30", [](SettingsDialog& d) { return d.inboxDaysField()->text(); },
         [](SettingsDialog& d) { d.inboxDaysField()->setText(QStringLiteral("0")); }, "0"},
        {"RECFILTSENT", "14", [](SettingsDialog& d) { return d.sentDaysField()->text(); },
         [](SettingsDialog& d) { d.sentDaysField()->setText(QStringLiteral("60")); }, "60"},
        {"READSMSME", "Y", [](SettingsDialog& d) { return flagShown(d.readPhoneMemoryBox()); },
         [](SettingsDialog& d) { d.readPhoneMemoryBox()->setChecked(false); }, "T"},
        {"JAMSMSULTAH2", "3600001", [](SettingsDialog& d) { return QString::number(timeNumberOf(d.birthdayTimeField(1)->text(), &ok_)); },
         [](SettingsDialog& d) { d.birthdayTimeField(1)->setText(QStringLiteral("07:30:15")); }, "2701501"},
        {"PESANSMSULTH", "Selamat ulang tahun <NAMA>", [](SettingsDialog& d) { return d.birthdayMessageText()->toPlainText(); },
         [](SettingsDialog& d) { d.birthdayMessageText()->setPlainText(QStringLiteral("HBD")); }, "HBD"},
        {"MDMSMSULTH", "3", [](SettingsDialog& d) { return d.birthdayModemList()->currentText(); },
         [](SettingsDialog& d) { pick(d.birthdayModemList(), QStringLiteral("Masking")); }, "9903"},
        {"WAVINBOX", "Sent.wav", [](SettingsDialog& d) { return d.inboxSoundList()->currentText(); },
         [](SettingsDialog& d) { d.inboxSoundList()->setCurrentText(QStringLiteral("Tanpa Suara")); }, "Tanpa Suara"},
        {"NOTISMSKELUAR", "T", [](SettingsDialog& d) { return flagShown(d.notifySentBox()); },
         [](SettingsDialog& d) { d.notifySentBox()->setChecked(true); }, "Y"},
        {"PWDUNLOCK", "kunci", [](SettingsDialog& d) { return d.lockPasswordField()->text() + '|' + d.lockConfirmField()->text(); },
         [](SettingsDialog& d) { d.lockPasswordField()->setText(QStringLiteral("baru")); d.lockConfirmField()->setText(QStringLiteral(" baru")); }, "baru"},
        {"PREFXNGR", "+61", [](SettingsDialog& d) { return d.countryList()->currentText() + ' ' + d.prefixLabel()->text(); },
         [](SettingsDialog& d) { pick(d.countryList(), QStringLiteral("Japan")); }, "+81"},
        {"BAHASA", "Inggris(English)", [](SettingsDialog& d) { return d.languageList()->currentText(); },
         [](SettingsDialog& d) { d.languageList()->setCurrentText(QStringLiteral("Bahasa Indonesia")); }, "Bahasa Indonesia"},
        {"RUNATSTARTUP", "Y", [](SettingsDialog& d) { return flagShown(d.runAtStartupBox()); },
         [](SettingsDialog& d) { d.runAtStartupBox()->setChecked(false); }, "T"},
    };
    return cases;
}

// Gives the text a control shows for a stored value. Four keys are translated, such as 2D to "2
// Hari"; PWDUNLOCK appears twice because its reader joins the password and confirmation fields. A
// new table row whose control shows something other than the stored text needs a line here.
const char* shownText(const KeyCase& c) {
    const QString k = QLatin1String(c.key);
    if (k == QLatin1String("VALPERIODE")) return "2 Hari";
    if (k == QLatin1String("MDMSMSULTH")) return "Modem 3";
    if (k == QLatin1String("PWDUNLOCK")) return "kunci|kunci";
    if (k == QLatin1String("PREFXNGR")) return "Australia +61";
    return c.stored;
}

TEST_F(SettingsDialogTest, EachKeyShowsInItsControlAndASaveWritesItAndItsGlobal) {
    // saveSetting updates the running global along with the row, so the dialog opened next shows
    // these values.
    for (const KeyCase& c : keyCases()) ASSERT_TRUE(saveSetting(QLatin1String(c.key), QLatin1String(c.stored))) << c.key;
    {
        // The inner scope ends this dialog before the second one opens, so the second starts from
        // what this save left.
        SettingsDialog unchanged;
        for (const KeyCase& c : keyCases()) EXPECT_EQ(c.shown(unchanged), QLatin1String(shownText(c))) << c.key;
        EXPECT_EQ(unchanged.lockPasswordField()->echoMode(), QLineEdit::Password);
        // The rows go while the dialog is open. The save must therefore write keys nobody edited:
        // SIGNATURE comes back as "Salam, Toko" and CAPFIELD7 with its default caption.
        dbExec(QStringLiteral("delete from konfigurasi_tavo where id_config in ('SIGNATURE', 'CAPFIELD7', 'HEADER')"));
        ASSERT_TRUE(unchanged.save());
        for (const KeyCase& c : keyCases()) EXPECT_EQ(stored(QLatin1String(c.key)), QLatin1String(c.stored)) << c.key;
        EXPECT_TRUE(present(QStringLiteral("HEADER")));
        EXPECT_EQ(stored(QStringLiteral("CAPFIELD7")), QStringLiteral("Field 7"));
        // IDBAHASA has no control of its own; the save derives it from the language, here EN for
        // Inggris(English).
        EXPECT_EQ(stored(QStringLiteral("IDBAHASA")), QStringLiteral("EN"));
        EXPECT_TRUE(autostartEntryRunsProgram());
        // Every key of the dialog is written, those without a control too.
        for (const char* key : {"TTDULTAH", "SMSRETRY", "MASKCONFIRM", "QUOTA1", "QUOTA8", "QSMSTUNDA", "QSMSTUNDADTK",
                                "HPPXU1", "OPWDHPSSMS", "PWDHPSSMS", "NOTISMSMASUK", "WAVSENT", "JAMSMSULTAH3"})
            EXPECT_TRUE(present(QLatin1String(key))) << key;
        // The number of masking threads is not among the keys this dialog writes.
        EXPECT_FALSE(present(QStringLiteral("MASKJUMTH")));
    }
    SettingsDialog d;
    // All changes go into one save, so together they must pass its checks: the birthday time comes
    // with a message and a modem, and the lock password with its confirmation.
    for (const KeyCase& c : keyCases()) c.change(d);
    ASSERT_TRUE(d.save());
    // Printed on failure, so a refused save tells which check stopped it.
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('|')));
    for (const KeyCase& c : keyCases()) {
        EXPECT_EQ(stored(QLatin1String(c.key)), QLatin1String(c.changed)) << c.key;
        // The global is read back as text in the form of its key, so one expected value serves the
        // store and the running program.
        EXPECT_EQ(settingGlobalText(QLatin1String(c.key)), QLatin1String(c.changed)) << c.key;
    }
    EXPECT_EQ(glo::TIMEOUT.load(), 45);
    EXPECT_EQ(glo::VALIDITYPERIOD.get(), QStringLiteral("1W"));
    // The modem threads see the changed timings against the values of the opening.
    EXPECT_EQ(glo::TMP_TIMEOUT.load(), 20);
    EXPECT_EQ(glo::TMP_SMS_INTERVAL.load(), 7);
    EXPECT_EQ(glo::TMP_VALIDITYPERIOD.get(), QStringLiteral("2D"));
    EXPECT_EQ(glo::JAM_SMS_ULTAH2.load(), 2701501);
    EXPECT_EQ(stored(QStringLiteral("IDBAHASA")), QStringLiteral("ID"));
    // The language file follows the new language code, ID, and not only the stored name.
    EXPECT_TRUE(glo::FILE_BAHASA.get().endsWith(QStringLiteral("/Lang/ID.dat"))) << glo::FILE_BAHASA.get().toStdString();
    // The first save created the entry, so this proves that clearing the box takes it away again.
    EXPECT_FALSE(runAtStartupEnabled());
}

TEST_F(SettingsDialogTest, AnEmptiedCaptionIsStoredEmptyAndRunsWithItsDefault) {
    SettingsDialog d;
    // The control index counts from 0 and the key from 1, so captionField(2) belongs to CAPFIELD3.
    d.captionField(2)->setText(QString());
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("CAPFIELD3")), QString());
    // Row and global differ on purpose: the empty text is remembered, while the program still has
    // a caption to show.
    EXPECT_EQ(glo::CAPTION_FIELD3.get(), QStringLiteral("Field 3"));
}

TEST_F(SettingsDialogTest, AnUnknownValidityCodeLeavesTheListEmptyAndIsWrittenBack) {
    ASSERT_TRUE(saveSetting(QStringLiteral("VALPERIODE"), QStringLiteral("9X")));
    SettingsDialog d;
    // No row of the list matches 9X, so nothing is selected. The save must not take that empty
    // selection for a new value.
    EXPECT_EQ(d.validityList()->currentIndex(), -1);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("VALPERIODE")), QStringLiteral("9X"));
}

TEST_F(SettingsDialogTest, HeaderAndFooterKeepWhatAnotherWindowStoredWhileOpen) {
    ASSERT_TRUE(saveSetting(QStringLiteral("HEADER"), QStringLiteral("lama")));
    SettingsDialog d;
    // HEADER has no control here, so the save has to use the value current at that moment. Writing
    // back what was read at opening would bring "lama" back.
    ASSERT_TRUE(saveSetting(QStringLiteral("HEADER"), QStringLiteral("baru")));
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("HEADER")), QStringLiteral("baru"));
}

TEST_F(SettingsDialogTest, ARefusedSaveWritesNothingAndStaysOpen) {
    glo::FLAG_PASSWORD_HAPUS_SMS.set(QStringLiteral("Y"));
    // Protection is on with no password stored or typed, which is the state the password check
    // refuses.
    glo::PASSWORD_HAPUS_SMS.set({});
    SettingsDialog d;
    d.signatureText()->setPlainText(QStringLiteral("baru"));
    EXPECT_FALSE(d.save());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Password dan konfirmasi password hapus SMS harus sama.\r\nLihat pada Tab Proteksi."));
    // The signature was edited, so its absence shows that the checks run before the first key is
    // written.
    EXPECT_FALSE(present(QStringLiteral("SIGNATURE")));
}

TEST_F(SettingsDialogTest, SignatureCounterAndKeyboardNames) {
    SettingsDialog d;
    d.signatureText()->setPlainText(QStringLiteral("abcde"));
    // The counter follows a change made by code as well as typing, without a save.
    EXPECT_EQ(d.signatureCounter()->text(), QStringLiteral("5 karakter"));
    QStringList tabs;
    for (int i = 0; i < d.tabs()->count(); ++i) tabs << d.tabs()->tabText(i);
    // Blanks around the tab names are part of the comparison.
    EXPECT_EQ(tabs, QStringList({" SMS Masuk ", " Filter SMS", " Field Tambahan", " SMS Ulang Tahun", " Tanda Tangan ",
                                 " Proteksi", " Suara dan Notifikasi", " Regional", "SMS dan Modem", " Lain-lain"}));
    // The server number exists only in the pxu build; elsewhere the accessor returns null, so
    // callers must test it.
    EXPECT_EQ(d.serverNumberField(), nullptr);
    for (QWidget* w : d.findChildren<QWidget*>()) {
        // A focus policy of zero is Qt::NoFocus: the keyboard cannot reach such a widget, so it
        // needs no name.
        if (!w->focusPolicy() || qobject_cast<QLabel*>(w) || !w->isWidgetType()) continue;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            // Combo and spin boxes hold a line edit of their own inside. The accessible name
            // belongs to the outer control, so the inner field is skipped.
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QSpinBox*>(w->parentWidget())) continue;
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST_F(SettingsDialogTest, TheExitFlagClosesItUnsaved) {
    SettingsDialog d;
    d.show();
    // An edit is left pending, so closing on the flag can be told from closing with a save.
    d.signatureText()->setPlainText(QStringLiteral("tidak"));
    glo::FLAG_EXIT_PROGRAM = 1;
    QElapsedTimer t;
    t.start();
    while (d.isVisible() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Reset ahead of the checks; left at 1 it would close the dialogs of the tests that follow.
    glo::FLAG_EXIT_PROGRAM = 0;
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(present(QStringLiteral("SIGNATURE")));
}

TEST_F(SettingsDialogTest, DeletePasswordIsStoredAsASaltedHashAndAnOlderClearOneIsUpgraded) {
    // An older installation kept it in clear: the prompts accept it until the next save hashes it.
    ASSERT_TRUE(saveSetting(QStringLiteral("PWDHPSSMS"), QStringLiteral("Lama 1")));
    ASSERT_TRUE(saveSetting(QStringLiteral("OPWDHPSSMS"), QStringLiteral("T")));
    {
        SettingsDialog d;
        // The stored password is not copied into the fields, so empty fields have to mean "keep
        // it" and not "remove it".
        EXPECT_TRUE(d.deletePasswordField()->text().isEmpty());
        EXPECT_TRUE(d.deleteConfirmField()->text().isEmpty());
        EXPECT_EQ(d.deletePasswordField()->echoMode(), QLineEdit::Password);
        ASSERT_TRUE(d.save());
    }
    // Nothing was typed, yet the save replaced the clear text by a hash of the same password.
    const QString upgraded = glo::PASSWORD_HAPUS_SMS.get();
    EXPECT_TRUE(isDeletePasswordHash(upgraded)) << upgraded.toStdString();
    // The leading blank is ignored when matching, as it is when the two entries are compared.
    EXPECT_TRUE(deletePasswordMatches(QStringLiteral(" Lama 1"), upgraded));
    // Looks at the table itself, so the clear text must be gone from the row and not only from the
    // running global.
    EXPECT_FALSE(raw(QStringLiteral("PWDHPSSMS")).contains(QStringLiteral("Lama")));

    // A typed pair replaces it; two saves of the same text give two salts.
    QStringList hashes;
    // Each round opens a new dialog with the same password, typed with a trailing blank in the
    // confirmation.
    for (int i = 0; i < 2; ++i) {
        SettingsDialog d;
        d.deleteProtectionBox()->setChecked(true);
        d.deletePasswordField()->setText(QStringLiteral("Rahasia"));
        d.deleteConfirmField()->setText(QStringLiteral("Rahasia "));
        ASSERT_TRUE(d.save());
        hashes << stored(QStringLiteral("PWDHPSSMS"));
        EXPECT_EQ(glo::PASSWORD_HAPUS_SMS.get(), hashes.last());
    }
    // Different salts make equal passwords look different, so a stored hash cannot be compared as
    // text; deletePasswordMatches has to do it.
    EXPECT_NE(hashes[0], hashes[1]);
    for (const QString& h : hashes) {
        EXPECT_TRUE(deletePasswordMatches(QStringLiteral("Rahasia"), h));
        // Upper and lower case count.
        EXPECT_FALSE(deletePasswordMatches(QStringLiteral("rahasia"), h));
    }
    EXPECT_EQ(glo::FLAG_PASSWORD_HAPUS_SMS.get(), QStringLiteral("Y"));
    // Both entries left empty keep the stored hash.
    SettingsDialog kept;
    // Protection is on and both fields are empty. The save passes because a hash is already
    // stored, and hashes[1] is the latest one.
    ASSERT_TRUE(kept.save());
    EXPECT_EQ(stored(QStringLiteral("PWDHPSSMS")), hashes[1]);
}

TEST_F(SettingsDialogTest, ProtectionIsLockedUntilThePromptSaysYes) {
    glo::FLAG_PASSWORD_HAPUS_SMS.set(QStringLiteral("Y"));
    glo::PASSWORD_HAPUS_SMS.set(hashDeletePassword(QStringLiteral("x"), 10));
    long answer = 0;
    int asked = 0;
    // The prompt is answered from the test: the handler returns what answer holds at the moment of
    // the click, 0 for no and 1 for yes, and asked counts the calls.
    registerModalWindow(89, QStringLiteral("PASSWORD_HAPUS_SMS_RUBAH_SETING"), [&](const QStringList&) {
        ++asked;
        return answer;
    });
    SettingsDialog d;
    d.show();
    EXPECT_FALSE(d.deleteProtectionBox()->isEnabled());
    EXPECT_FALSE(d.deletePasswordField()->isEnabled());
    EXPECT_FALSE(d.deleteConfirmField()->isEnabled());
    // isHidden() asks whether the button itself was hidden, which holds even while its tab page is
    // not in front; isVisible() would depend on the current tab.
    EXPECT_FALSE(d.changeProtectionButton()->isHidden());
    d.changeProtectionButton()->click();
    // The answer was 0, so asking alone must not unlock anything.
    EXPECT_FALSE(d.deleteProtectionBox()->isEnabled());
    answer = 1;
    d.changeProtectionButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(d.deleteProtectionBox()->isEnabled());
    EXPECT_TRUE(d.deletePasswordField()->isEnabled());
    // Once unlocked there is nothing left to ask, so the button goes away for the life of this
    // dialog.
    EXPECT_TRUE(d.changeProtectionButton()->isHidden());
    // Unprotected: the button is hidden from the start.
    glo::FLAG_PASSWORD_HAPUS_SMS.set(QStringLiteral("T"));
    // The lock is decided when a dialog is built, so the changed flag needs a new one to show.
    SettingsDialog open;
    EXPECT_TRUE(open.changeProtectionButton()->isHidden());
    EXPECT_TRUE(open.deletePasswordField()->isEnabled());
}

TEST_F(SettingsDialogTest, CountryPrefixKeepsAnUnknownCodeAndAnUnknownName) {
    glo::PREFIX_NEGARA.set(QStringLiteral("+999"));
    SettingsDialog d;
    // No country has +999, so the list selects none while the prefix itself is kept.
    EXPECT_EQ(d.countryList()->currentIndex(), -1);
    EXPECT_EQ(d.countryList()->count(), 162);
    EXPECT_EQ(d.countryList()->model()->columnCount(), 2);
    // An unknown name is reported and leaves the prefix as it was. Both the box and prefix() are
    // checked, since a cleared prefix would reach the store with the save below.
    d.chooseCountry(QStringLiteral("Atlantis"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Unknown Mobile Country Code.")});
    EXPECT_EQ(d.prefix(), QStringLiteral("+999"));
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("PREFXNGR")), QStringLiteral("+999"));
    EXPECT_EQ(glo::PREFIX_NEGARA.get(), QStringLiteral("+999"));
}

TEST_F(SettingsDialogTest, BirthdayModemZeroShowsOtomatisButIsNoModemUntilChosen) {
    // Zero is the value of a modem nobody has chosen. The list shows it as Otomatis, but a real
    // choice of Otomatis is stored as 9901.
    glo::ID_MODEM_ULTAH = 0;
    glo::PESAN_SMS_ULTAH.set(QStringLiteral("HBD"));
    SettingsDialog d;
    EXPECT_EQ(d.birthdayModemList()->currentText(), QStringLiteral("Otomatis"));
    // The list holds the modems plus two more entries, Otomatis and Masking.
    EXPECT_EQ(d.birthdayModemList()->count(), glo::MAX_MODEM + 2);
    // The time field shows colons and place holders even when it is empty, so these are removed
    // before testing that no digit is left.
    EXPECT_TRUE(d.birthdayTimeField(0)->displayText().remove(QRegularExpression(QStringLiteral("[_:\\s]"))).isEmpty());
    // With a time and a message set, only the modem is lacking, so the save stops at that check.
    d.birthdayTimeField(0)->setText(QStringLiteral("08:00:00"));
    EXPECT_FALSE(d.save());
    // value() gives an empty text when there is no such box, so a lacking message fails the
    // comparison instead of aborting the run.
    EXPECT_EQ(boxes.value(0), QStringLiteral("Pilih modem terlebih dahulu untuk SMS Ulang Tahun.\r\nLihat pada Tab SMS Ulang Tahun."));
    // Otomatis is already the current row; picking it again changes nothing on screen but counts
    // as the user's choice, so the save no longer asks for a modem.
    pick(d.birthdayModemList(), QStringLiteral("Otomatis"));
    // A time that is no time of day is refused with its own message; nothing is written.
    d.birthdayTimeField(1)->setText(QStringLiteral("25:00:00"));
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(boxes.value(1).startsWith(QStringLiteral("Jam SMS Ulang Tahun tidak valid"))) << boxes.value(1).toStdString();
    // Two saves have been refused by now, and neither may have left a row.
    EXPECT_FALSE(present(QStringLiteral("MDMSMSULTH")));
    d.birthdayTimeField(1)->setText(QString());
    // Emptying the wrong time makes it "no time", which is allowed: one valid time is enough.
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("MDMSMSULTH")), QStringLiteral("9901"));
    // 08:00:00 is 28800 seconds, times 100 plus 1, so 2880001 is stored.
    EXPECT_EQ(stored(QStringLiteral("JAMSMSULTAH1")), QString::number((8 * 3600) * 100 + 1));
    EXPECT_EQ(stored(QStringLiteral("JAMSMSULTAH2")), QStringLiteral("0"));
}

TEST_F(SettingsDialogTest, TimeTexts) {
    // A time is stored as seconds since midnight times 100, plus 1. So 00:00:00 gives 1 and
    // 23:59:59 gives 86399 * 100 + 1 = 8639901, while 0 is left for "no time". An empty minute or
    // second counts as zero, "7:5:" being 25500 seconds and so 2550001, but an hour may not be
    // left out when minutes are given. A refused text also gives 0, so callers need the flag to
    // tell it from an empty field.
    const struct {
        const char* text;
        long number;
        bool ok;
    } cases[] = {{"::", 0, true},          {"__:__:__", 0, true},  {"00:00:00", 1, true},     {"23:59:59", 8639901, true},
                 {"7:5:", 2550001, true},  {"24:00:00", 0, false}, {"10:60:00", 0, false},    {":30:00", 0, false},
                 {"ab:00:00", 0, false}};
    for (const auto& c : cases) {
        // Starts as false in each round, so an accepted text passes only when the function sets
        // the flag itself.
        bool ok = false;
        EXPECT_EQ(timeNumberOf(QLatin1String(c.text), &ok), c.number) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // The way back: 0 becomes an empty text, not 00:00:00.
    EXPECT_EQ(timeNumberText(0), QString());
    EXPECT_EQ(timeNumberText(2701501), QStringLiteral("07:30:15"));
}

TEST_F(SettingsDialogTest, KeysWithoutAControlTakeTheRunningValuesOfTheSave) {
    SettingsDialog d;
    // Other windows change these while the dialog is open.
    glo::QUOTA_MODEM[2] = 120;
    // Both counters start at 7 but only modem 2 gets a new quota, so the checks below can tell a
    // reset of one modem from a reset of all.
    glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[2] = 7;
    glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[3] = 7;
    glo::SMS_RETRY = 2;
    glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.set(QStringLiteral("T"));
    glo::TANDA_TANGAN_ULTAH.set(QStringLiteral("Y"));
    glo::QUOTA_PILIHAN_DITUNDA.set(QStringLiteral("D"));
    glo::QUOTA_PILIHAN_DITUNDA_DETIK = 45;
    // This value is not written by the dialog; the save must leave the running number alone.
    glom::MASKING_JUMLAH_THREAD = 9;
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("QUOTA2")), QStringLiteral("120"));
    EXPECT_EQ(stored(QStringLiteral("SMSRETRY")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("MASKCONFIRM")), QStringLiteral("T"));
    EXPECT_EQ(stored(QStringLiteral("TTDULTAH")), QStringLiteral("Y"));
    EXPECT_EQ(stored(QStringLiteral("QSMSTUNDA")), QStringLiteral("D"));
    EXPECT_EQ(stored(QStringLiteral("QSMSTUNDADTK")), QStringLiteral("45"));
    // A save also sets the globals, so a dialog that kept the values of its opening would undo
    // here what other windows had set.
    EXPECT_EQ(glo::SMS_RETRY.load(), 2);
    EXPECT_EQ(glom::MASKING_JUMLAH_THREAD.load(), 9);
    EXPECT_EQ(glo::QUOTA_MODEM[2].load(), 120);
    // The changed quota's pop-up counter starts afresh; the others keep theirs.
    EXPECT_EQ(glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[2].load(), -1);
    EXPECT_EQ(glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[3].load(), 7);
    // TearDown does not touch these globals, so they are put back here for the tests that follow.
    glo::QUOTA_MODEM[2] = 0;
    glo::SMS_RETRY = 0;
    glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.set(QStringLiteral("Y"));
    glo::TANDA_TANGAN_ULTAH.set(QStringLiteral("T"));
    glo::QUOTA_PILIHAN_DITUNDA.set(QStringLiteral("J"));
    glo::QUOTA_PILIHAN_DITUNDA_DETIK = 0;
    glom::MASKING_JUMLAH_THREAD = 3;
}

TEST_F(SettingsDialogTest, AFailedWriteRollsEveryKeyBackAndKeepsTheDialogOpen) {
    // The signature has an earlier value to fall back to, while BAHASA and DLGSMSMSK have no row
    // at all. The rollback is thus checked both for a changed row and for newly added ones.
    ASSERT_TRUE(saveSetting(QStringLiteral("SIGNATURE"), QStringLiteral("lama")));
    ASSERT_TRUE(saveSetting(QStringLiteral("RUNATSTARTUP"), QStringLiteral("T")));
    // The store refuses one of the last keys.
    ASSERT_TRUE(dbExec(QStringLiteral("create trigger refuse_readsmsme before insert on konfigurasi_tavo for each row "
                                      "begin if new.id_config = 'READSMSME' then signal sqlstate '45000' set "
                                      "message_text = 'ditolak'; end if; end")));
    SettingsDialog d;
    d.show();
    d.signatureText()->setPlainText(QStringLiteral("baru"));
    d.languageList()->setCurrentText(glo::BAHASA_INGGRIS);
    d.runAtStartupBox()->setChecked(true);
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(d.isVisible());
    ASSERT_FALSE(boxes.isEmpty());
    // The box passes on the database's own message, so the user learns why the save failed.
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("ditolak"))) << boxes.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SIGNATURE")), QStringLiteral("lama"));
    // The globals may follow only after all rows are stored; otherwise the program would run with
    // settings the store does not have.
    EXPECT_EQ(glo::SIGNATURE.get(), QStringLiteral("lama"));
    EXPECT_FALSE(present(QStringLiteral("BAHASA")));
    EXPECT_EQ(glo::BAHASA.get(), glo::BAHASA_INDONESIA);
    EXPECT_FALSE(present(QStringLiteral("DLGSMSMSK")));
    // The start-up entry is a file and no database rollback reaches it, so it may be made only
    // once the write has succeeded.
    EXPECT_FALSE(runAtStartupEnabled());
    // Once the store takes it, the same dialog saves everything.
    ASSERT_TRUE(dbExec(QStringLiteral("drop trigger refuse_readsmsme")));
    // The dialog still holds the edits made before the failure, so nothing is entered again.
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("SIGNATURE")), QStringLiteral("baru"));
    EXPECT_TRUE(runAtStartupEnabled());
}

TEST_F(SettingsDialogTest, AStartUpEntryThatCannotBeWrittenIsShownAfterTheSave) {
    // A plain file named autostart keeps the folder from being created. Unlike withdrawn write
    // permission, this also works when the tests run as root.
    QFile blocker(config_.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    SettingsDialog d;
    d.runAtStartupBox()->setChecked(true);
    // The rows are already stored when the entry fails, so the save still counts as done, the
    // setting stays Y, and the user is only told.
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("RUNATSTARTUP")), QStringLiteral("Y"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Entri startup tidak dapat diubah:\r\n"))) << boxes[0].toStdString();
}

TEST_F(SettingsDialogTest, SoundListsOfferTheFolderNewestNameFirstAndPlayNothingForTanpaSuara) {
    QTemporaryDir program;
    // A folder whose name ends in .wav: it must not show up among the sounds.
    QDir(program.path()).mkpath(QStringLiteral("Suara/folder.wav"));
    // The upper-case extension of b.WAV must be accepted and c.mp3 left out.
    for (const char* f : {"Suara/a.wav", "Suara/b.WAV", "Suara/c.mp3"}) {
        QFile file(program.path() + QLatin1Char('/') + QLatin1String(f));
        // Opening for writing is enough to create the file; its content plays no part in the list.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString oldPath = glo::PROGRAM_PATH.get();
    // The sound folder is looked up below the program path, so pointing that at the temporary
    // folder makes the list predictable.
    glo::PROGRAM_PATH.set(program.path());
    glo::WAV_INBOX.set(program.path() + QStringLiteral("/Suara/a.wav"));  // a whole path shows as its name
    glo::WAV_SENT.set(QStringLiteral("hilang.wav"));
    {
        SettingsDialog d;
        QStringList items;
        for (int i = 0; i < d.inboxSoundList()->count(); ++i) items << d.inboxSoundList()->itemText(i);
        // "Tanpa Suara" comes first, then the names in falling order, so b.WAV stands before
        // a.wav.
        EXPECT_EQ(items, QStringList({"Tanpa Suara", "b.WAV", "a.wav"}));
        EXPECT_EQ(d.inboxSoundList()->currentText(), QStringLiteral("a.wav"));
        // playChosen returns the path it plays, which lets the choice be checked without
        // listening.
        EXPECT_EQ(d.playChosen(d.inboxSoundList()), program.path() + QStringLiteral("/Suara/a.wav"));
        d.inboxSoundList()->setCurrentIndex(0);
        EXPECT_EQ(d.playChosen(d.inboxSoundList()), QString());
        d.playInboxButton()->click();
        // A sound that is not in the folder stays as it was.
        EXPECT_EQ(d.sentSoundList()->currentIndex(), -1);
        ASSERT_TRUE(d.save());
        EXPECT_EQ(stored(QStringLiteral("WAVINBOX")), QStringLiteral("Tanpa Suara"));
        EXPECT_EQ(stored(QStringLiteral("WAVSENT")), QStringLiteral("hilang.wav"));
    }
    // Put back after the dialog is gone, since the path is shared by the whole process.
    glo::PROGRAM_PATH.set(oldPath);
}

TEST_F(SettingsDialogTest, ServerLogTabOnlyInThePxuBuildAndItsNumberIsStoredOnlyThere) {
    glo::ID_TAILORMADE.set(QStringLiteral("pxu"));
    glo::TM_NOMOR_SERVER_KERBOSI.set(QStringLiteral("+62811000"));
    {
        SettingsDialog d;
        // The extra tab is added at the end, so the positions of the other tabs do not depend on
        // the build.
        EXPECT_EQ(d.tabs()->tabText(d.tabs()->count() - 1), QStringLiteral(" Server Log"));
        ASSERT_NE(d.serverNumberField(), nullptr);
        EXPECT_EQ(d.serverNumberField()->text(), QStringLiteral("+62811000"));
        // In this build an empty server number refuses the save, and the dialog stays usable for
        // the corrected number.
        d.serverNumberField()->clear();
        EXPECT_FALSE(d.save());
        EXPECT_EQ(boxes.value(0), QStringLiteral("Nomor server Bank Kerbosi harap diisi.\r\nTidak boleh kosong."));
        d.serverNumberField()->setText(QStringLiteral("+62822"));
        ASSERT_TRUE(d.save());
        EXPECT_EQ(stored(QStringLiteral("HPPXU1")), QStringLiteral("+62822"));
        EXPECT_EQ(glo::TM_NOMOR_SERVER_KERBOSI.get(), QStringLiteral("+62822"));
    }
    {
        // "Kirim Log SMS" tells what the daily log did: no modem on, or already sent.
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("logpxu.dat"));
        glo::LOGPXU.set(marker);
        SettingsDialog d;
        // Drops the box of the refused save above, so the two clicks below are counted alone.
        boxes.clear();
        // No modem is switched on yet, so the log cannot be sent and the box gives the reasons.
        d.sendLogButton()->click();
        glo::FILTER_MODEM[1].set(QStringLiteral("2"));
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        // The marker file holds yesterday's date, and that already counts as sent for today.
        f.write(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "\n");
        f.close();
        d.sendLogButton()->click();
        // Reset before the fatal check below, which would leave the test at once and pass the
        // modem and marker on to later tests.
        glo::FILTER_MODEM[1].set(QStringLiteral("0"));
        glo::LOGPXU.set({});
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("SMS tidak berhasil dikirim.\r\nPenyebab : \r\n1. Modem")));
        EXPECT_EQ(boxes[1], QStringLiteral("Log SMS untuk hari ini sudah terkirim ke server."));
    }
    // Another build has no such field. The global and the row still hold +62822 from above, yet
    // this save must overwrite the row with an empty text.
    glo::ID_TAILORMADE.set(QStringLiteral("qvx"));
    SettingsDialog other;
    EXPECT_EQ(other.serverNumberField(), nullptr);
    ASSERT_TRUE(other.save());
    EXPECT_EQ(stored(QStringLiteral("HPPXU1")), QString());
}

// The checks in order, in both languages and for another language value.
TEST(SettingsChecks, FirstFailingCheckAndItsMessage) {
    // Starts from an input that passes: protection off and everything else at its default. A case
    // then changes only what it is about.
    auto base = [] {
        SettingsCheckInput in;
        in.deleteProtection = QStringLiteral("T");
        return in;
    };
    struct Case {
        const char* what;
        std::function<void(SettingsCheckInput&)> edit;
        int failed;
    };
    // Besides each failure the table holds its limits. A quota of 500 passes and 501 fails check
    // 5; a birthday time of 1, which is midnight, already counts as set. In the last case a quota
    // of 900 and an unequal lock password are both wrong, and the lower number, 1, is returned.
    const std::vector<Case> cases = {
        {"all blank", [](SettingsCheckInput&) {}, 0},
        {"lock differs", [](SettingsCheckInput& in) { in.lockPassword = QStringLiteral("a"); }, 1},
        {"lock differs by end blanks", [](SettingsCheckInput& in) { in.lockPassword = QStringLiteral("a "); in.lockConfirm = QStringLiteral(" a"); }, 0},
        {"time without message", [](SettingsCheckInput& in) { in.birthdayTimes[1] = 3600001; in.birthdayModem = 1; }, 2},
        {"time without modem", [](SettingsCheckInput& in) { in.birthdayTimes[2] = 1; in.birthdayMessage = QStringLiteral("x"); }, 3},
        {"no time, no message, no modem", [](SettingsCheckInput& in) { in.birthdayMessage.clear(); }, 0},
        {"protect, nothing stored or typed", [](SettingsCheckInput& in) { in.deleteProtection = QStringLiteral("Y"); }, 4},
        {"protect, stored kept", [](SettingsCheckInput& in) { in.deleteProtection = QStringLiteral("Y"); in.storedDeletePassword = true; }, 0},
        {"protect, typed differ", [](SettingsCheckInput& in) { in.deleteProtection = QStringLiteral("Y"); in.storedDeletePassword = true; in.deletePassword = QStringLiteral("Ab"); in.deleteConfirm = QStringLiteral("ab"); }, 4},
        {"quota 500", [](SettingsCheckInput& in) { in.quotas[7] = 500; }, 0},
        {"quota 501", [](SettingsCheckInput& in) { in.quotas[7] = 501; }, 5},
        {"bank build without server", [](SettingsCheckInput& in) { in.buildId = QStringLiteral("pxu"); }, 6},
        {"other build without server", [](SettingsCheckInput& in) { in.buildId = QStringLiteral("qvx"); }, 0},
        {"first failure wins", [](SettingsCheckInput& in) { in.quotas[0] = 900; in.lockConfirm = QStringLiteral("x"); }, 1},
    };
    for (const Case& c : cases) {
        // A fresh input for each case, so no edit carries over to the next.
        SettingsCheckInput in = base();
        c.edit(in);
        EXPECT_EQ(failedSettingsCheck(in), c.failed) << c.what;
    }
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    EXPECT_EQ(settingsCheckMessage(5), QStringLiteral("Maximum quota allowed = 500.\r\nSee Quota SMS Tab."));
    // For a language other than the two known ones there is no text, so the message is empty.
    glo::BAHASA.set(QStringLiteral("Jawa"));
    EXPECT_TRUE(settingsCheckMessage(1).isEmpty());
    SettingsCheckInput refused = base();
    refused.lockPassword = QStringLiteral("x");
    int shown = 0;
    // Counts the boxes; the running count is also the answer given.
    setHeadlessMessageAnswerer([&](const QString&, const QString&, const QString&) { return std::uint8_t(++shown); });
    // The save is still refused when there is no text to show: an empty message suppresses the
    // box, not the check.
    EXPECT_TRUE(refuseSettings(refused));
    EXPECT_EQ(shown, 0);
    setHeadlessMessageAnswerer({});
    glo::BAHASA.set(QString());
    // With no language set the Indonesian text is used, unlike an unknown language, which gives
    // none.
    EXPECT_EQ(settingsCheckMessage(6), QStringLiteral("Nomor server Bank Kerbosi harap diisi.\r\nTidak boleh kosong."));
    // No fixture cleans up after this test, so the language is set back here.
    glo::BAHASA.set(glo::BAHASA_INDONESIA);
}

}  // namespace
}  // namespace tavo
