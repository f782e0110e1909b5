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
#include <QElapsedTimer>
#include <functional>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "database/settings_table.h"
#include "shell/settings_checks.h"
#include "shell/windows/settings_dialog.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo {
namespace {

class SettingsDialogTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (HasFatalFailure()) return;
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString&) {
            boxes << m;
            return 1;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        glo::FLAG_PASSWORD_HAPUS_SMS.set(QStringLiteral("T"));
        glo::PASSWORD_HAPUS_SMS.set({});
        SchemaDbTest::TearDown();
    }
    static QString stored(const QString& key) { return GET_KONFIGURASI_TAVO(key); }
    static bool present(const QString& key) {
        return dbScalar(QStringLiteral("select count(*) from konfigurasi_tavo where id_config = ?"), {key})
                   .toInt() > 0;
    }
    QStringList boxes;
};

struct KeyCase {
    const char* key;
    const char* stored;                                      // before the dialog opens
    std::function<QString(SettingsDialog&)> shown;           // what the control shows
    std::function<void(SettingsDialog&)> change;             // a user's change
    const char* changed;                                     // the key after saving the change
};

QString flagShown(QCheckBox* c) { return c->isChecked() ? QStringLiteral("Y") : QStringLiteral("T"); }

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
    };
    return cases;
}

const char* shownText(const KeyCase& c) {
    const QString k = QLatin1String(c.key);
    if (k == QLatin1String("VALPERIODE")) return "2 Hari";
    return c.stored;
}

TEST_F(SettingsDialogTest, EachKeyShowsInItsControlAndASaveWritesItAndItsGlobal) {
    for (const KeyCase& c : keyCases()) ASSERT_TRUE(saveSetting(QLatin1String(c.key), QLatin1String(c.stored))) << c.key;
    {
        SettingsDialog unchanged;
        for (const KeyCase& c : keyCases()) EXPECT_EQ(c.shown(unchanged), QLatin1String(shownText(c))) << c.key;
        dbExec(QStringLiteral("delete from konfigurasi_tavo where id_config in ('SIGNATURE', 'CAPFIELD7', 'HEADER')"));
        ASSERT_TRUE(unchanged.save());
        for (const KeyCase& c : keyCases()) EXPECT_EQ(stored(QLatin1String(c.key)), QLatin1String(c.stored)) << c.key;
        EXPECT_TRUE(present(QStringLiteral("HEADER")));
        EXPECT_EQ(stored(QStringLiteral("CAPFIELD7")), QStringLiteral("Field 7"));
    }
    SettingsDialog d;
    for (const KeyCase& c : keyCases()) c.change(d);
    ASSERT_TRUE(d.save());
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('|')));
    for (const KeyCase& c : keyCases()) {
        EXPECT_EQ(stored(QLatin1String(c.key)), QLatin1String(c.changed)) << c.key;
        EXPECT_EQ(settingGlobalText(QLatin1String(c.key)), QLatin1String(c.changed)) << c.key;
    }
    EXPECT_EQ(glo::TIMEOUT.load(), 45);
    EXPECT_EQ(glo::VALIDITYPERIOD.get(), QStringLiteral("1W"));
    // The modem threads see the changed timings against the values of the opening.
    EXPECT_EQ(glo::TMP_TIMEOUT.load(), 20);
    EXPECT_EQ(glo::TMP_SMS_INTERVAL.load(), 7);
    EXPECT_EQ(glo::TMP_VALIDITYPERIOD.get(), QStringLiteral("2D"));
}

TEST_F(SettingsDialogTest, AnEmptiedCaptionIsStoredEmptyAndRunsWithItsDefault) {
    SettingsDialog d;
    d.captionField(2)->setText(QString());
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("CAPFIELD3")), QString());
    EXPECT_EQ(glo::CAPTION_FIELD3.get(), QStringLiteral("Field 3"));
}

TEST_F(SettingsDialogTest, AnUnknownValidityCodeLeavesTheListEmptyAndIsWrittenBack) {
    ASSERT_TRUE(saveSetting(QStringLiteral("VALPERIODE"), QStringLiteral("9X")));
    SettingsDialog d;
    EXPECT_EQ(d.validityList()->currentIndex(), -1);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("VALPERIODE")), QStringLiteral("9X"));
}

TEST_F(SettingsDialogTest, HeaderAndFooterKeepWhatAnotherWindowStoredWhileOpen) {
    ASSERT_TRUE(saveSetting(QStringLiteral("HEADER"), QStringLiteral("lama")));
    SettingsDialog d;
    ASSERT_TRUE(saveSetting(QStringLiteral("HEADER"), QStringLiteral("baru")));
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(QStringLiteral("HEADER")), QStringLiteral("baru"));
}

TEST_F(SettingsDialogTest, ARefusedSaveWritesNothingAndStaysOpen) {
    glo::FLAG_PASSWORD_HAPUS_SMS.set(QStringLiteral("Y"));
    glo::PASSWORD_HAPUS_SMS.set({});
    SettingsDialog d;
    d.signatureText()->setPlainText(QStringLiteral("baru"));
    EXPECT_FALSE(d.save());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Password dan konfirmasi password hapus SMS harus sama.\r\nLihat pada Tab Proteksi."));
    EXPECT_FALSE(present(QStringLiteral("SIGNATURE")));
}

TEST_F(SettingsDialogTest, SignatureCounterAndKeyboardNames) {
    SettingsDialog d;
    d.signatureText()->setPlainText(QStringLiteral("abcde"));
    EXPECT_EQ(d.signatureCounter()->text(), QStringLiteral("5 karakter"));
    EXPECT_EQ(d.tabs()->count(), 6);
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->focusPolicy() || qobject_cast<QLabel*>(w) || !w->isWidgetType()) continue;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QSpinBox*>(w->parentWidget())) continue;
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST_F(SettingsDialogTest, TheExitFlagClosesItUnsaved) {
    SettingsDialog d;
    d.show();
    d.signatureText()->setPlainText(QStringLiteral("tidak"));
    glo::FLAG_EXIT_PROGRAM = 1;
    QElapsedTimer t;
    t.start();
    while (d.isVisible() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    glo::FLAG_EXIT_PROGRAM = 0;
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(present(QStringLiteral("SIGNATURE")));
}

// The checks in order, in both languages and for another language value.
TEST(SettingsChecks, FirstFailingCheckAndItsMessage) {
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
        SettingsCheckInput in = base();
        c.edit(in);
        EXPECT_EQ(failedSettingsCheck(in), c.failed) << c.what;
    }
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    EXPECT_EQ(settingsCheckMessage(5), QStringLiteral("Maximum quota allowed = 500.\r\nSee Quota SMS Tab."));
    glo::BAHASA.set(QStringLiteral("Jawa"));
    EXPECT_TRUE(settingsCheckMessage(1).isEmpty());
    SettingsCheckInput refused = base();
    refused.lockPassword = QStringLiteral("x");
    int shown = 0;
    setHeadlessMessageAnswerer([&](const QString&, const QString&, const QString&) { return std::uint8_t(++shown); });
    EXPECT_TRUE(refuseSettings(refused));
    EXPECT_EQ(shown, 0);
    setHeadlessMessageAnswerer({});
    glo::BAHASA.set(QString());
    EXPECT_EQ(settingsCheckMessage(6), QStringLiteral("Nomor server Bank Kerbosi harap diisi.\r\nTidak boleh kosong."));
    glo::BAHASA.set(glo::BAHASA_INDONESIA);
}

}  // namespace
}  // namespace tavo
