// The delete-SMS password: its stored form and the two prompts as a user meets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/glo.h"
#include "common/glo_settings.h"
#include "shell/delete_password.h"
#include "shell/windows/delete_password_dialog.h"
#include "shell/zarn.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo {
namespace {

// Covers the delete password from its stored text up to the windows that ask for it. The first
// tests hash and compare texts directly, with both the salted PBKDF2 form and a plain stored
// value. The later ones put such a value in the global setting, open a prompt and act on it from a
// timer, as the prompt holds the caller until it closes. A prompt returns 1 for the right password
// and 0 when it ends without one.
TEST(DeletePassword, HashedFormAcceptsTheTrimmedTextWithItsCase) {
    // The spaces are trimmed before hashing, which is why "Rahasia9" without them is accepted
    // below. The round count is stored in the text itself, so a comparison can repeat the same
    // work later.
    const QString stored = hashDeletePassword(QStringLiteral(" Rahasia9 "), 1000);
    EXPECT_TRUE(isDeletePasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Rahasia")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Spaces and tabs around the entry are ignored, but case, a missing last character and an
    // empty entry each lead to a refusal.
    for (const Case& c : {Case{"Rahasia9", true}, Case{"  Rahasia9\t", true}, Case{"rahasia9", false},
                          Case{"Rahasia", false}, Case{"", false}})
        EXPECT_EQ(deletePasswordMatches(QLatin1String(c.typed), stored), c.accepted) << c.typed;
    // Two hashes of the same text differ by their salts.
    const QString again = hashDeletePassword(QStringLiteral("Rahasia9"), 1000);
    EXPECT_NE(stored, again);
    // The text splits at "$" into name, rounds, salt and hash, counted from 0, so section 2 is the
    // salt.
    EXPECT_NE(stored.section(QLatin1Char('$'), 2, 2), again.section(QLatin1Char('$'), 2, 2));
    // Without a second argument the round count is 100000.
    EXPECT_EQ(hashDeletePassword(QStringLiteral("x")).section(QLatin1Char('$'), 1, 1), QStringLiteral("100000"));
}

TEST(DeletePassword, AnOlderClearValueIsComparedAsTyped) {
    // The prefix alone does not make a hash: the last two values have it and all four fields, yet
    // are refused. A clear password that happens to begin this way is therefore not mistaken for
    // one.
    for (const char* clear : {"abc", "pbkdf2-sha256$x$y$z", "pbkdf2-sha256$10$AAAA$AAAA"})
        EXPECT_FALSE(isDeletePasswordHash(QLatin1String(clear))) << clear;
    // Trimming applies to clear values too, and case still counts.
    EXPECT_TRUE(deletePasswordMatches(QStringLiteral(" abc "), QStringLiteral("abc")));
    EXPECT_FALSE(deletePasswordMatches(QStringLiteral("ABC"), QStringLiteral("abc")));
    EXPECT_TRUE(deletePasswordMatches(QString(), QString()));
}

// Runs a prompt while act types into the open window; returns the prompt's result.
std::uint8_t prompt(std::uint8_t (*open)(), const std::function<void(DeletePasswordDialog&)>& act) {
    // Has to be queued before open(), which blocks in the window's event loop until the prompt
    // ends. act must therefore close the window, enter the right password or set the exit flag, or
    // open() would not return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DeletePasswordDialog*>(w); d && d->isVisible()) act(*d);
    });
    return open();
}

// Gives the prompts a hashed password, Indonesian texts and an answerer that collects message
// boxes, then clears the password again so that no later test inherits it.
class DeletePasswordPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        glo::PASSWORD_HAPUS_SMS.set(hashDeletePassword(QStringLiteral("Kunci"), 100));
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        setHeadlessMessageAnswerer([this](const QString& caption, const QString& m, const QString&) {
            EXPECT_EQ(caption, QStringLiteral("Tavo-SMS"));
            boxes << m;
            return 1;
        });
    }
    void TearDown() override {
        // Removed first, as the lambda holds a pointer to this fixture.
        setHeadlessMessageAnswerer({});
        glo::PASSWORD_HAPUS_SMS.set({});
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
    }
    QStringList boxes;
};

TEST_F(DeletePasswordPrompt, WrongAttemptsKeepItOpenTheRightOneReturnsOne) {
    bool masked = false;
    long kind = 0;
    const std::uint8_t r = prompt(&PASSWORD_HAPUS_SMS, [&](DeletePasswordDialog& d) {
        // Copied out while the window is open; the checks after the prompt has returned can no
        // longer ask it.
        masked = d.passwordField()->echoMode() == QLineEdit::Password;
        kind = IS_RUNNING_WINDOW(88);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Proteksi Hapus SMS"));
        // A wrong case, a missing letter and an unrelated text: none closes the window, and the
        // entry stays in the field for correction. Each attempt adds one box, hence the three
        // equal texts expected at the end.
        for (const char* wrong : {"kunci", "Kunc", "x"}) {
            d.passwordField()->setText(QLatin1String(wrong));
            d.okButton()->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.passwordField()->text(), QLatin1String(wrong));
        }
        d.passwordField()->setText(QStringLiteral(" Kunci "));
        d.okButton()->click();
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(masked);
    EXPECT_NE(kind, 0);
    EXPECT_EQ(IS_RUNNING_WINDOW(88), 0);
    EXPECT_EQ(boxes, QStringList(3, QStringLiteral("Password salah!")));
}

TEST_F(DeletePasswordPrompt, ClosingOrTheExitFlagReturnsZero) {
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    QString title, text;
    EXPECT_EQ(prompt(&PASSWORD_HAPUS_SMS_RUBAH_SETING,
                     [&](DeletePasswordDialog& d) {
                         title = d.windowTitle();
                         text = d.promptLabel()->text();
                         d.close();
                     }),
              0);
    EXPECT_EQ(title, QStringLiteral("Type password..."));
    EXPECT_EQ(text, QStringLiteral("Type the password to change settings."));
    // The action leaves the window alone and merely sets the flag; the prompt notices it by itself
    // and ends with 0.
    EXPECT_EQ(prompt(&PASSWORD_HAPUS_SMS, [](DeletePasswordDialog&) { glo::FLAG_EXIT_PROGRAM = 1; }), 0);
    // Cleared at once, since TearDown does not do it and any later prompt would end early.
    glo::FLAG_EXIT_PROGRAM = 0;
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(DeletePasswordPrompt, BothPromptsOpenByNameAndAnOlderClearPasswordStillWorks) {
    // Must come before the lookups by name below.
    registerPasswordPrompts();
    glo::PASSWORD_HAPUS_SMS.set(QStringLiteral("lama"));
    for (const char* name : {"PASSWORD_HAPUS_SMS", "PASSWORD_HAPUS_SMS_RUBAH_SETING"}) {
        EXPECT_TRUE(isWindowAvailable(QLatin1String(name))) << name;
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DeletePasswordDialog*>(w); d && d->isVisible()) {
                    // The trailing space shows that the clear password is trimmed in the window as
                    // well.
                    d->passwordField()->setText(QStringLiteral("lama "));
                    d->okButton()->click();
                }
        });
        // The optional holds a value when the named window was run, and the 1 inside it is the
        // prompt's own result.
        EXPECT_EQ(runModalWindow(QLatin1String(name)), std::optional<long>(1)) << name;
    }
    // The same number that IS_RUNNING_WINDOW takes for this prompt; the two prompts have separate
    // codes.
    EXPECT_EQ(windowCode(QStringLiteral("PASSWORD_HAPUS_SMS")), 88);
    EXPECT_EQ(windowCode(QStringLiteral("PASSWORD_HAPUS_SMS_RUBAH_SETING")), 89);
    // An empty stored password takes an empty entry.
    glo::PASSWORD_HAPUS_SMS.set({});
    EXPECT_EQ(prompt(&PASSWORD_HAPUS_SMS, [](DeletePasswordDialog& d) { d.okButton()->click(); }), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

}  // namespace
}  // namespace tavo
