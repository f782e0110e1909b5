// External-database settings window: typed, saved, read back after a restart.
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>

#include "common/glo_custom.h"
#include "custom/bramo.h"
#include "custom/windows/external_db_window.h"
#include "database/settings_store.h"
#include "services/ulk.h"
#include "tests/custom/custom_fixture.h"
#include "utility/window_open.h"

namespace tavo::test {
namespace {

// Looks a field up by its accessible name, which here is the label text with its colon, such as
// "Port :". Gives null when no field has that name.
QLineEdit* field(QWidget& w, const QString& name) {
    for (QLineEdit* f : w.findChildren<QLineEdit*>())
        if (f->accessibleName() == name) return f;
    return nullptr;
}

QPushButton* button(QWidget& w, const QString& name) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->accessibleName() == name) return b;
    return nullptr;
}

// Positions pair with the values list in the restart test, so both must keep the same order.
const QStringList NAMES = {"IP :", "User :", "Password :", "Port :", "Database :"};

// Works through pointers so that the globals themselves are emptied. The restart test also uses it
// to play a program start with nothing loaded.
void clearGlobals() {
    for (glo::Text* t : {&glotm::VP_IP, &glotm::VP_USER, &glotm::VP_PASSWORD, &glotm::VP_PORT, &glotm::VP_DATABASE})
        t->set({});
}

class ExternalDbTest : public CustomTest {
protected:
    // Cleared before and after, because a value left by another test would show up in the window's
    // fields, which are expected to start empty.
    void SetUp() override {
        CustomTest::SetUp();
        clearGlobals();
    }
    void TearDown() override {
        clearGlobals();
        CustomTest::TearDown();
    }
};

}  // namespace

TEST_F(ExternalDbTest, SavedSettingsComeBackAfterARestartWithThePasswordEnciphered) {
    // The password holds a blank, quotes and an @, which both the SQL and the cipher must carry
    // through unchanged.
    const QStringList values = {"10.0.0.5", "order", "r@hasia 'x'", "3307", "penjualan"};
    {
        // The enclosing block destroys this window before the second one is built, so nothing can
        // be carried over inside the widget.
        ExternalDbWindow window;
        window.show();
        EXPECT_EQ(window.windowTitle(), "Seting Database Eksternal - Vorskan Peldin");
        auto* tabs = window.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), " Seting Database ");
        for (int i = 0; i < 5; ++i) {
            QLineEdit* f = field(window, NAMES[i]);
            ASSERT_NE(f, nullptr) << NAMES[i].toStdString();
            EXPECT_EQ(f->maxLength(), 30);
            EXPECT_TRUE(f->text().isEmpty());
            // Typed key by key, so that a validator on the field would have its say; setText would
            // skip it.
            f->setFocus();
            QTest::keyClicks(f, values[i]);
        }
        EXPECT_EQ(field(window, "Password :")->echoMode(), QLineEdit::Password);
        button(window, "Simpan")->click();
    }
    EXPECT_EQ(out_.boxes(), QStringList{"Seting telah disimpan."});
    EXPECT_EQ(glotm::VP_IP.get(), values[0]);
    EXPECT_EQ(glotm::VP_PASSWORD.get(), values[2]);
    EXPECT_EQ(glotm::VP_DATABASE.get(), values[4]);
    EXPECT_EQ(GET_KONFIGURASI_TAVO("VP_IP"), values[0]);
    EXPECT_EQ(GET_KONFIGURASI_TAVO("VP_PORT"), values[3]);
    const QString stored = GET_KONFIGURASI_TAVO("VP_PASSWORD");
    EXPECT_NE(stored, values[2]);
    // Comparing with the plain password would also pass for an empty value. The pattern needs at
    // least one character and admits upper case hex digits alone.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(stored).hasMatch()) << stored.toStdString();
    EXPECT_EQ(DECRYPTHEX(stored), values[2]);

    clearGlobals();  // a restart: nothing loads the keys but the window
    // With the globals empty, the values must come from konfigurasi_tavo, the password deciphered
    // on the way.
    ExternalDbWindow again;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(field(again, NAMES[i])->text(), values[i]);
}

TEST_F(ExternalDbTest, FailedStoreIsNotReportedAsSavedAndLeavesTheGlobals) {
    // The value in use before the save, which tries to replace it with "baru".
    glotm::VP_USER.set(QStringLiteral("lama"));
    // Refuses the VP_PORT key and lets the others pass, so one failing key among several has to
    // make the whole save() fail.
    exec(QStringLiteral("create trigger refuse_vp_port before insert on konfigurasi_tavo for each row "
                        "begin if new.id_config = 'VP_PORT' then signal sqlstate '45000' set message_text = 'refused'; "
                        "end if; end"));
    ExternalDbWindow window;
    field(window, "User :")->setText(QStringLiteral("baru"));
    field(window, "Port :")->setText(QStringLiteral("3306"));
    EXPECT_FALSE(window.save());
    EXPECT_FALSE(out_.boxes().contains("Seting telah disimpan."));
    // The trigger did not refuse VP_USER, yet its global keeps the old value: the globals may
    // change only when the whole store succeeded.
    EXPECT_EQ(glotm::VP_USER.get(), "lama");
    EXPECT_TRUE(out_.log().contains("Update_Konfigurasi_Tavo Error"));
}

TEST_F(ExternalDbTest, BothWindowsOpenByNameOnceAndComeToTheFront) {
    BRAMO_INIT();
    EXPECT_FALSE(isPendingWindow(QStringLiteral("TM_JORB_SANEK_LAPORAN_STOK")));
    EXPECT_EQ(windowCode(QStringLiteral("SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN")), 138);
    EXPECT_EQ(windowCode(QStringLiteral("TM_JORB_SANEK_LAPORAN_STOK")), 33);
    SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN(QStringLiteral("1"));
    TM_JORB_SANEK_LAPORAN_STOK(QStringLiteral("1"));
    // IS_RUNNING_WINDOW gives 0 when no window of the kind is open, so a value other than 0 proves
    // that the call opened one.
    const long external = IS_RUNNING_WINDOW(WINDOW_KIND_DATABASE_EKSTERNAL);
    const long stock = IS_RUNNING_WINDOW(WINDOW_KIND_LAPORAN_STOK);
    ASSERT_NE(external, 0);
    ASSERT_NE(stock, 0);
    // Asking again must bring up the windows already open. A second instance would add a record
    // and push the count below past 2.
    SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN(QStringLiteral("1"));
    TM_JORB_SANEK_LAPORAN_STOK(QStringLiteral("1"));
    int windows = 0;
    for (const QTHREAD_ROW& row : threadRecords()) {
        if (row.KIND == WINDOW_KIND_DATABASE_EKSTERNAL || row.KIND == WINDOW_KIND_LAPORAN_STOK) {
            ++windows;
            ASSERT_TRUE(row.WINDOW);
            EXPECT_TRUE(row.WINDOW->isVisible());
            row.WINDOW->close();
        }
    }
    EXPECT_EQ(windows, 2);
    // No event loop runs here, so deletions that close() put off are carried out by hand; the
    // records are expected to be gone right after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IS_RUNNING_WINDOW(WINDOW_KIND_DATABASE_EKSTERNAL), 0);
    EXPECT_EQ(IS_RUNNING_WINDOW(WINDOW_KIND_LAPORAN_STOK), 0);
}

}  // namespace tavo::test
