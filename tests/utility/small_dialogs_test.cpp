/*
 * Plays the user in front of small modal dialogs and checks what they answer. A callback queued
 * with onNextModal works inside the dialog while the opening call blocks, so it has to be queued
 * before that call; the database wait dialog needs none, as its check, its limit or a stop request
 * ends it. Messages records the texts of message boxes and plays back scripted button answers, and
 * Language switches the interface language for one scope. Language, unlock password and message
 * answerer are shared globals, so they are restored or cleared after use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <atomic>

#include "common/glo.h"
#include "common/glo_settings.h"
#include "tests/support/widget_find.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"
#include "utility/windows/small_dialogs.h"

namespace tavo {
namespace {

using test::byName;
using test::click;
using test::onNextModal;

// Collects the headless message boxes and answers questions with a script.
struct Messages {
    // Texts in the order of their appearance, plain notices as well as questions.
    QStringList shown;
    std::vector<int> answers;  // answers to questions, in order; then the default
    // The callback keeps this object's address, so the object must neither move nor die while it
    // is installed. A box without buttons uses up no answer; with answers {1, 2} the first
    // question gets 1, the second 2 and a third one -1.
    Messages() {
        setHeadlessMessageAnswerer([this](const QString&, const QString& message, const QString& buttons) {
            shown << message;
            if (buttons.isEmpty() || answers.empty()) return -1;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
    }
    // Without this the installed callback would go on pointing into a destroyed object.
    ~Messages() { setHeadlessMessageAnswerer({}); }
};

struct Language {
    // The initializer reads the old value before the body sets the new one, so the destructor can
    // restore it even when an ASSERT leaves the test early.
    explicit Language(const QString& l) : old(glo::BAHASA.get()) { glo::BAHASA.set(l); }
    ~Language() { glo::BAHASA.set(old); }
    QString old;
};

// Outer spaces are ignored in the stored and in the typed password, but inner ones count:
// "rahasia1" does not match "rahasia 1".
TEST(PasswordDialogTest, ComparesTrimmedTextsAndStaysOpenOnAWrongOne) {
    VUM_INIT();
    Messages messages;
    glo::PASSWORD_UNLOCK.set(QStringLiteral("  rahasia 1 "));
    struct Step {
        const char* typed;
        bool closes;
    };
    const std::vector<Step> steps = {{"rahasia", false}, {"rahasia1", false}, {"   rahasia 1", true}};
    long openKind = 0;
    onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<QDialog*>(m);
        // Read while the dialog is up, because the kind is registered only as long as the window
        // runs; after the call the test expects 0 again.
        openKind = IS_RUNNING_WINDOW(WINDOW_KIND_GET_PASSWORD) ? WINDOW_KIND_GET_PASSWORD : 0;
        auto* entry = byName<QLineEdit>(d, "Password");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
        EXPECT_EQ(entry->maxLength(), 20);
        EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
        for (const Step& s : steps) {
            entry->setText(QString::fromUtf8(s.typed));
            QTest::keyClick(entry, Qt::Key_Return);  // Enter presses OK
            // A wrong password must leave the dialog open, since the next step types into the same
            // entry.
            EXPECT_EQ(d->isVisible(), !s.closes) << s.typed;
        }
    });
    // The argument "1" brings the stay-on-top flag checked above; GET_PASSWORD() without
    // arguments, in the next test, opens the dialog without it.
    const auto answer = runModalWindow(QStringLiteral("GET_PASSWORD"), {QStringLiteral("1")});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 1);
    EXPECT_EQ(openKind, WINDOW_KIND_GET_PASSWORD);
    EXPECT_EQ(IS_RUNNING_WINDOW(WINDOW_KIND_GET_PASSWORD), 0);
    // One box for each of the two wrong steps; the accepted password adds none.
    EXPECT_EQ(messages.shown, QStringList({"Password salah!", "Password salah!"}));
    glo::PASSWORD_UNLOCK.set({});
}

TEST(PasswordDialogTest, EnglishTextsAndClosingWithoutPasswordAnswersZero) {
    Language english(glo::BAHASA_INGGRIS);
    Messages messages;
    glo::PASSWORD_UNLOCK.set(QStringLiteral("x"));
    QString title;
    onNextModal([&](QWidget* m) {
        title = m->windowTitle();
        EXPECT_FALSE(m->windowFlags().testFlag(Qt::WindowStaysOnTopHint));  // not in lock mode
        byName<QLineEdit>(m, "Password")->setText("y");
        click(m, "OK");
        // The wrong password left the dialog open, so it has to be dismissed here for the blocking
        // call to return.
        qobject_cast<QDialog*>(m)->reject();
    });
    EXPECT_EQ(GET_PASSWORD(), 0);
    EXPECT_EQ(title, "Password Protection");
    EXPECT_EQ(messages.shown, QStringList({"Wrong Password!"}));
    glo::PASSWORD_UNLOCK.set({});
}

TEST(DatabaseWaitDialogTest, RunningServiceClosesAtOnce) {
    std::atomic<int> checks{0};
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(KONEK_DATABASE([&] {
                  ++checks;
                  return true;
              }),
              1);
    // The first check already succeeds, so there must be no second one.
    EXPECT_EQ(checks.load(), 1);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(DatabaseWaitDialogTest, AsksAfterTheLimitAndWaitsAgainOrGivesUp) {
    // Answer 1 waits for another round and 2 gives up. With {1, 2} the first limit passes, 1
    // restarts the wait, the second limit passes and 2 ends it: two questions, result 0.
    struct Case {
        std::vector<int> answers;  // to "Tunggu selama 1 menit lagi ?"
        int upAfterChecks;         // the check answers true from this check on (0: never)
        int result;
        int questions;
    } cases[] = {
        {{2}, 0, 0, 1},     // "&Tidak" at once
        {{1, 2}, 0, 0, 2},  // one more minute, then "&Tidak"
        {{1}, 6, 1, 1},     // the server comes up during the second minute
    };
    for (const Case& c : cases) {
        Messages messages;
        messages.answers = c.answers;
        std::atomic<int> checks{0};
        // The increment comes first so that each call is counted even when upAfterChecks is 0; the
        // second condition then keeps the check false for good.
        DatabaseWaitDialog d([&] { return ++checks >= c.upAfterChecks && c.upAfterChecks > 0; });
        // Shortens a round so that the test need not sit through real minutes; the maximum of the
        // progress bar follows the limit.
        d.setLimit(200);  // four ticks a "minute"
        EXPECT_EQ(d.progress()->maximum(), 200);
        const int result = d.exec() == QDialog::Accepted ? 1 : 0;
        EXPECT_EQ(result, c.result) << c.upAfterChecks;
        // An ASSERT, because the next line reads the first message and needs it to exist.
        ASSERT_EQ(messages.shown.size(), c.questions);
        EXPECT_TRUE(messages.shown[0].endsWith("\r\n\r\nTunggu selama 1 menit lagi ?"));
    }
}

TEST(DatabaseWaitDialogTest, StopRequestEndsTheWait) {
    std::atomic<bool> stop{false};
    // Fires from the event loop that runs during the wait. The database check never succeeds, so
    // this flag is what ends the call, with answer 0.
    QTimer::singleShot(700, [&] { stop = true; });
    EXPECT_EQ(KONEK_DATABASE([] { return false; }, [&] { return stop.load(); }), 0);
}

TEST(DateIntervalDialogTest, GroupTextModemListAndResult) {
    VUM_INIT();
    Messages messages;
    {
        DateIntervalDialog d(QStringLiteral("hapus"));
        EXPECT_EQ(d.group()->title(), " SMS akan dihapus pada : ");
        EXPECT_EQ(d.windowTitle(), "Interval Tanggal Jam");
        // Entry 0 stands for all modems, which makes the list one longer than the number of modems
        // and lets index n name "Modem n".
        EXPECT_EQ(d.modem()->count(), glo::MAX_MODEM + 1);
        EXPECT_EQ(d.modem()->currentText(), "Semua Modem");
        EXPECT_EQ(d.modem()->itemText(glo::MAX_MODEM), QString("Modem %1").arg(glo::MAX_MODEM));
        EXPECT_EQ(d.fromDate()->date(), QDate::currentDate());
    }
    {
        Language english(glo::BAHASA_INGGRIS);
        // A word other than "hapus" leaves the group title empty, while the window title still
        // follows the language.
        DateIntervalDialog d(QStringLiteral("lain"));
        EXPECT_EQ(d.group()->title(), "");
        EXPECT_EQ(d.windowTitle(), "Date and Time Interval");
        DateIntervalDialog h(QStringLiteral("hapus"));
        EXPECT_EQ(h.group()->title(), " Delete SMS at : ");
    }
    // Typed values and the chosen modem come back; closing otherwise gives an empty result.
    onNextModal([&](QWidget* m) {
        EXPECT_NE(IS_RUNNING_WINDOW(WINDOW_KIND_GET_TANGGAL_JAM_MODEM), 0);
        // The cast is unchecked and relies on the next modal window being this dialog.
        auto* d = static_cast<DateIntervalDialog*>(m);
        d->fromDate()->setDate(QDate(2026, 1, 2));
        d->fromTime()->setTime(QTime(3, 4, 5));
        d->untilDate()->setDate(QDate(2026, 2, 3));
        d->untilTime()->setTime(QTime(23, 59, 58));
        d->modem()->setCurrentIndex(3);
        click(d, "OK");
    });
    const TANGGAL_JAM_MODEM r = GET_TANGGAL_JAM_MODEM();
    EXPECT_EQ(r.DARI_TANGGAL, QDate(2026, 1, 2));
    EXPECT_EQ(r.DARI_JAM, QTime(3, 4, 5));
    EXPECT_EQ(r.SAMPAI_TANGGAL, QDate(2026, 2, 3));
    EXPECT_EQ(r.SAMPAI_JAM, QTime(23, 59, 58));
    EXPECT_EQ(r.MODEM, "Modem 3");
    EXPECT_EQ(IS_RUNNING_WINDOW(WINDOW_KIND_GET_TANGGAL_JAM_MODEM), 0);

    onNextModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    // Opened by name, a dismissed dialog answers 0; the direct call below returns a result with
    // invalid dates and times and an empty modem instead.
    const auto closed = runModalWindow(QStringLiteral("GET_TANGGAL_JAM_MODEM"), {QStringLiteral("hapus")});
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(*closed, 0);
    onNextModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    const TANGGAL_JAM_MODEM none = GET_TANGGAL_JAM_MODEM();
    EXPECT_FALSE(none.DARI_TANGGAL.isValid());
    EXPECT_FALSE(none.SAMPAI_JAM.isValid());
    EXPECT_TRUE(none.MODEM.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The three code characters stand for separator, quote and the choice Satu or Dua: in "B12" B is
// Tab, 1 is "Petik 1 '" and 2 is "Dua". Picking only "Titik koma ;" turns "B11" into "T11", so
// groups left alone keep their code.
TEST(CsvOptionsDialogTest, PreselectsTheCodesAndAnswersByButton) {
    struct Case {
        const char* in;
        std::vector<const char*> pick;  // radio buttons to choose
        const char* button;
        const char* out;
    } cases[] = {
        {"K12", {"Tab", "Petik 2 \""}, "Keluar", "K12"},  // Keluar: the argument unchanged
        {"K12", {}, "OK", "K12"},
        {"T21", {"Tab", "Petik 1 '", "Dua"}, "OK", "B12"},
        {"B11", {"Titik koma ;"}, "OK", "T11"},
    };
    for (const Case& c : cases) {
        onNextModal([&](QWidget* m) {
            EXPECT_EQ(m->windowTitle(), "Opsi File CSV");
            for (const char* name : c.pick) {
                auto* r = byName<QRadioButton>(m, QString::fromUtf8(name));
                ASSERT_NE(r, nullptr) << name;
                r->click();
            }
            click(m, QString::fromUtf8(c.button));
        });
        EXPECT_EQ(OPSI_FILE_CSV(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in << " " << c.button;
    }
    // Never shown: the constructor alone preselects the buttons from which the codes are read
    // back.
    CsvOptionsDialog d(QStringLiteral("B21"));
    EXPECT_EQ(d.chosenCodes(), "B21");
    EXPECT_TRUE(byName<QRadioButton>(&d, "Tab")->isChecked());
    EXPECT_TRUE(byName<QRadioButton>(&d, "Petik 2 \"")->isChecked());
    EXPECT_TRUE(byName<QRadioButton>(&d, "Satu")->isChecked());
}

}  // namespace
}  // namespace tavo
