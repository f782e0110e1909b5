// The masking account windows driven offscreen as a user would, against the stand-in
// provider and the test database.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <atomic>
#include <thread>

#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "database/windows/focus_box.h"
#include "masking/engine.h"
#include "masking/mask.h"
#include "masking/windows/account_window.h"
#include "masking/windows/provider_list.h"
#include "modem/notification.h"
#include "tests/masking/masking_db_fixture.h"
#include "utility/vum.h"
#include "utility/window_registry.h"

namespace tavo {
namespace {

using mask::AccountWindow;

// One recorded message box. The answerer is also given a first string, which is not kept here;
// buttons holds the captions joined with "|", as in "&Ya|&Batal".
struct Box {
    QString message;
    QString buttons;
};

// The windows only raise a balance request through the shared status, so the fixture runs runner_
// to carry it out while the test thread sits in the window's own event loop. Message boxes are
// answered by a callback that records them in boxes and returns answer, so no box waits for a
// user. Requests, boxes and settings are then checked from the test body.
class MaskingWindows : public test::MaskingDbTest {
protected:
    void SetUp() override {
        MaskingDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here. On this path runner_ is not started, which is why TearDown tests joinable() before
        // joining.
        if (HasFatalFailure()) return;
        mask::setProgressDialogTickMs(50);
        mask::registerMaskingWindows();
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString& b) {
            boxes.push_back({m, b});
            return answer;
        });
        // Stands in for the dispatcher: runs each raised balance request.
        runner_ = std::thread([this] {
            // The status goes from 1 (raised) to 2 (running) in one atomic step, so a request is
            // taken once and one already running is left alone. A failed exchange overwrites
            // raised with the actual status, so it is set back to 1 on every pass.
            while (!stop_) {
                std::uint8_t raised = 1;
                if (glom::STATUS_REQUEST_BALANCE.compare_exchange_strong(raised, 2))
                    mask::runBalanceRequest(glom::MASKING_PROVIDER_TMP.get(), glom::MASKING_USER_TMP.get(),
                                            glom::MASKING_PASSWORD_TMP.get(), 3000);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        provider.setAccount(QStringLiteral("budi"), QStringLiteral("rahasia"));
        provider.setWeb2SmsBalance("12,500 IDR");
    }
    void TearDown() override {
        // The thread goes first because it uses members of the fixture and the shared status. The
        // answerer also holds a pointer to the fixture and is removed before the fixture dies. The
        // global tick period is put back for later tests.
        stop_ = true;
        if (runner_.joinable()) runner_.join();
        setHeadlessMessageAnswerer({});
        mask::setProgressDialogTickMs(1000);
        for (QWidget* w : QApplication::topLevelWidgets()) delete w;
        // Window records outlive the widgets, so they are removed one by one; otherwise a later
        // test could find a window listed as running that no longer exists.
        for (const auto& r : threadRecords()) HAPUS_THREAD_RECORD(r.ID);
        MaskingDbTest::TearDown();
    }

    // Chooses a label and types an account. setCurrentIndex does not emit activated, which Qt
    // sends only for a user's choice, so the signal is emitted by hand. A label missing from the
    // list gives index -1, which clears the selection and emits nothing; the "no label" case
    // relies on this.
    static void fill(AccountWindow& w, const QString& label, const QString& user, const QString& password) {
        const int i = w.providerBox()->findText(label);
        w.providerBox()->setCurrentIndex(i);
        if (i >= 0) emit w.providerBox()->activated(i);
        w.userField()->setText(user);
        w.passwordField()->setText(password);
    }

    // Gives an empty string when no box was shown, so a comparison fails with a readable message
    // instead of reading the back of an empty vector.
    QString lastMessage() const { return boxes.empty() ? QString() : boxes.back().message; }

    std::vector<Box> boxes;
    // The number handed back for every box until a test changes it: 1 is the first button and 2
    // the second, so with "&Ya|&Batal" a 2 means Batal.
    int answer = -1;  // default button
    std::atomic<bool> stop_{false};
    std::thread runner_;
};

TEST_F(MaskingWindows, SaveStoresFiveKeysWithThePasswordEncipheredAndSetsTheGlobals) {
    AccountWindow w;
    fill(w, QStringLiteral("Web2SMS-2"), QStringLiteral("budi"), QStringLiteral("rahasia"));
    EXPECT_NE(w.findChild<FocusBox*>(), nullptr);
    EXPECT_EQ(w.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.passwordField()->maxLength(), 30);
    w.saveButton()->click();

    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKUSER")), QStringLiteral("budi"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKPWD")), QStringLiteral("rahasia"));
    // GET_KONFIGURASI_TAVO returned the plain password above, so the column is read directly to
    // see what is really stored. The pattern needs at least one character, so an empty value fails
    // as well.
    const QString stored = dbScalar(QStringLiteral("select id_value from konfigurasi_tavo where id_config = 'MASKPWD'")).toString();
    EXPECT_NE(stored, QStringLiteral("rahasia"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(stored).hasMatch()) << stored.toStdString();
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKPROV")), QStringLiteral("Web2SMS-2"));
    // The test types no address. The value saved has to be the one the window finds for the chosen
    // label, and it must reach both the settings table and the global.
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKWEBADDR")), provider.baseUrl());
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKCONFIRM")), QStringLiteral("Y"));
    EXPECT_EQ(glom::MASKING_USER.get(), QStringLiteral("budi"));
    EXPECT_EQ(glom::MASKING_PASSWORD.get(), QStringLiteral("rahasia"));
    EXPECT_EQ(glom::MASKING_PROVIDER.get(), QStringLiteral("Web2SMS-2"));
    EXPECT_EQ(glom::MASKING_PROVIDER_WEB_ADDRESS.get(), provider.baseUrl());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MaskingWindows, AFailedWriteKeepsTheGlobalsAndTheWindowOpen) {
    test::setAccount(QStringLiteral("Web2SMS"), QStringLiteral("lama"), QStringLiteral("lama"));
    AccountWindow w;
    // The window is shown here because the last check needs it visible beforehand: only then does
    // isVisible() tell whether Save closed it.
    w.show();
    fill(w, QStringLiteral("Web2SMS"), QStringLiteral("baru"), QStringLiteral("baru"));
    // The table is dropped after the window has been built and filled, so the write made by Save
    // is what fails. The globals must still hold "lama", which shows that they are not changed
    // ahead of a successful write.
    ASSERT_TRUE(dbExec(QStringLiteral("drop table konfigurasi_tavo")));
    w.saveButton()->click();
    EXPECT_EQ(glom::MASKING_USER.get(), QStringLiteral("lama"));
    EXPECT_EQ(glom::MASKING_PASSWORD.get(), QStringLiteral("lama"));
    EXPECT_TRUE(w.isVisible());
}

// The provider box is not touched between opening and saving, so both the unlisted label and its
// address have to come through from the globals unchanged. Falling back to a listed label would
// silently move the account to another provider.
TEST_F(MaskingWindows, AStoredLabelOutsideTheListIsShownAndKept) {
    test::setAccount(QStringLiteral("Ruxalind"), QStringLiteral("budi"), QStringLiteral("rahasia"));
    glom::MASKING_PROVIDER_WEB_ADDRESS.set(QStringLiteral("http://ruxalind.example"));
    AccountWindow w;
    EXPECT_EQ(w.providerBox()->currentText(), QStringLiteral("Ruxalind"));
    w.saveButton()->click();
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKPROV")), QStringLiteral("Ruxalind"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKWEBADDR")), QStringLiteral("http://ruxalind.example"));
}

TEST_F(MaskingWindows, TestButtonShowsTheOutcomeOfItsOwnRequest) {
    // Listening without a port number lets the system choose a free one. Once the server is closed
    // nobody listens there, so a connection to that address is refused at once instead of running
    // into a timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const QString connection =
        QStringLiteral("Tavo-SMS tidak dapat terhubung dengan provider atau komputer belum terhubung ke internet.");

    // expectStart is compared as a prefix because the refused case has a reason appended. In the
    // balance case the provider's "12,500 IDR" must appear as "12.500", with a dot between the
    // thousands.
    struct Case {
        const char* name;
        QString label, user, password;
        bool closedPort;
        QString expectStart;
    } cases[] = {
        {"balance", "Web2SMS", "budi", "rahasia", false,
         "Saldo token SMS Masking yang anda miliki sejumlah 12.500.\r\n\r\nJika anda mengubah konfigurasi akun "
         "masking saat ini, jangan lupa untuk menekan tombol Simpan."},
        {"no connection", "Web2SMS", "budi", "rahasia", true, connection},
        {"refused", "Web2SMS", "budi", "salah", false,
         "Tavo-SMS mengalami kendala dengan provider dalam mendapatkan saldo token.\r\n\r\n"},
        {"no label", "", "budi", "rahasia", false, "Pilih Provider SMS Masking terlebih dahulu."},
        {"no user", "Web2SMS", "", "rahasia", false,
         "User atau Password tidak diisi.\r\nPastikan User dan Password diisi dengan sebenarnya agar dapat terhubung "
         "ke provider SMS Masking."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::pointAllAt(c.closedPort ? closedUrl : provider.baseUrl());
        boxes.clear();
        // The status still holds the outcome of the previous case, so it is cleared before a new
        // window can mistake it for its own.
        glom::STATUS_REQUEST_BALANCE.store(0);
        AccountWindow w;
        fill(w, c.label, c.user, c.password);
        w.testButton()->click();
        // The click returns only after the progress dialog and the result box are done, so the box
        // can be checked straight away. The size is asserted first because a second box would hide
        // the first from lastMessage().
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(lastMessage().startsWith(c.expectStart)) << lastMessage().toStdString();
        // Only this case carries a provider reason. It is looked up from the error code the
        // request left behind, and it must not be empty, or the exact comparison would pass
        // without any reason shown.
        if (QString(c.name) == QLatin1String("refused")) {
            const QString reason = GET_STRING_ERROR_MASKING(glom::ERRORCODE_REQUEST_BALANCE.load(), c.label);
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_EQ(lastMessage(), c.expectStart + reason);
        }
    }
}

TEST_F(MaskingWindows, TestPressedWhileAnotherRequestRunsWaitsAndShowsItsOwnAccount) {
    // The dispatcher's periodic request of the saved (wrong) account is running.
    glom::STATUS_REQUEST_BALANCE.store(2);
    // With the status at 2 runner_ stays idle, since it takes only a 1. This thread ends the
    // foreign request after 300 ms with a failure, storing the code before the status so that
    // whoever sees the 5 can already read the code. The window must ignore that failure, raise its
    // own request and show 12.500.
    std::thread other([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        glom::ERRORCODE_REQUEST_BALANCE.store(-900001);
        glom::STATUS_REQUEST_BALANCE.store(5);
    });
    AccountWindow w;
    fill(w, QStringLiteral("Web2SMS"), QStringLiteral("budi"), QStringLiteral("rahasia"));
    w.testButton()->click();
    other.join();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Saldo token SMS Masking yang anda miliki sejumlah 12.500.")))
        << lastMessage().toStdString();
}

// Testing an unsaved account uses the shared balance state, so closing the window leaves a wish to
// ask again for the saved account. takeSavedAccountBalanceWish clears the wish as it reads it: it
// is true once after the first window, and false after the second, which closed without a test.
TEST_F(MaskingWindows, ClosingAfterAnUnsavedTestAsksForTheSavedAccountsBalanceAgain) {
    test::setAccount(QStringLiteral("Web2SMS"), QStringLiteral("budi"), QStringLiteral("rahasia"));
    {
        AccountWindow w;
        fill(w, QStringLiteral("Web2SMS"), QStringLiteral("lain"), QStringLiteral("lain"));
        w.testButton()->click();
        EXPECT_FALSE(mask::takeSavedAccountBalanceWish()) << "no wish while the window is open";
        w.reject();
    }
    EXPECT_TRUE(mask::takeSavedAccountBalanceWish());
    {
        AccountWindow w;
        w.reject();  // no test, no new request
    }
    EXPECT_FALSE(mask::takeSavedAccountBalanceWish());
}

TEST_F(MaskingWindows, UntickingConfirmationAsksAndTheSecondAnswerTicksItAgain) {
    AccountWindow w;
    fill(w, QStringLiteral("Web2SMS"), QStringLiteral("budi"), QStringLiteral("rahasia"));
    // Answer 2 is Batal, so the box must end up ticked again. Exactly one message is expected,
    // which also shows that ticking it back from code does not ask a second time.
    answer = 2;
    w.confirmBox()->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, QStringLiteral("&Ya|&Batal"));
    EXPECT_TRUE(boxes[0].message.endsWith(QStringLiteral("Apakah anda yakin tidak memerlukan dialog konfirmasi pengiriman ?")));
    EXPECT_TRUE(w.confirmBox()->isChecked());
    // Answer 1 is Ya: the box stays unticked and Save writes "T" where a ticked box gives "Y".
    answer = 1;
    w.confirmBox()->click();
    EXPECT_FALSE(w.confirmBox()->isChecked());
    w.saveButton()->click();
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MASKCONFIRM")), QStringLiteral("T"));
}

// Runs body on the modal dialog that opens next.
void onNextDialog(std::function<void(QWidget*)> body) {
    // Call this before the code that opens the dialog, because that call blocks. The timer fires
    // inside the dialog's own event loop, where the dialog is the active modal widget.
    QTimer::singleShot(50, [body] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        body(dialog);
    });
}

// Finds a button by its exact text, so the leading blank and the "&" of the shortcut belong to the
// caption, as in " &Login". Gives nullptr when nothing matches.
QPushButton* button(QWidget* dialog, const QString& caption) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// A line edit has no caption of its own, so it is found by its accessible name, which has to match
// exactly, colon included.
QLineEdit* field(QWidget* dialog, const QString& accessibleName) {
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
        if (e->accessibleName() == accessibleName) return e;
    return nullptr;
}

TEST_F(MaskingWindows, LoginReturnsTheAccountWithTheLabelsGateway) {
    onNextDialog([](QWidget* d) {
        field(d, QStringLiteral("Password :"))->setText(QStringLiteral("rahasia"));
        button(d, QStringLiteral(" &Login"))->click();
    });
    const mask::LoginResult r = MASKING_LOGIN(QStringLiteral("Ruxalind"), QStringLiteral("budi"));
    EXPECT_EQ(r.label, QStringLiteral("Ruxalind"));
    EXPECT_EQ(r.user, QStringLiteral("budi"));
    EXPECT_EQ(r.password, QStringLiteral("rahasia"));
    EXPECT_EQ(r.address, mask::gatewayAddress(mask::Gateway::Masking));

    // An empty field keeps the dialog open with its box; Keluar gives an empty result.
    onNextDialog([](QWidget* d) {
        // The password is still empty, so Login only brings up the message. The answerer replies
        // at once, and the same callback can go on to press Keluar in the dialog that stayed open.
        button(d, QStringLiteral(" &Login"))->click();
        button(d, QStringLiteral(" &Keluar"))->click();
    });
    const mask::LoginResult none = MASKING_LOGIN(QStringLiteral("Ruxalind"), QStringLiteral("budi"));
    EXPECT_TRUE(none.label.isEmpty() && none.user.isEmpty() && none.password.isEmpty() && none.address.isEmpty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(lastMessage(), QStringLiteral("Provider, nama user dan password harap diisi."));
}

TEST_F(MaskingWindows, ConfirmationCodeAndItsDialog) {
    // The code is four digits wide, filled with zeros on the left: 42 gives "0042". A draw of
    // 10000 would need five digits and wraps to "0000".
    const std::pair<int, const char*> codes[] = {{1, "0001"}, {42, "0042"}, {999, "0999"}, {9999, "9999"}, {10000, "0000"}};
    for (const auto& [drawn, text] : codes) EXPECT_EQ(mask::confirmationCode(drawn), QString::fromLatin1(text));

    test::setAccount(QStringLiteral("Quorvane"), QStringLiteral("budi"), QStringLiteral("rahasia"));
    onNextDialog([](QWidget* d) {
        QString code;
        // The code is drawn afresh for the dialog, so the test reads it from the label, as a user
        // would.
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->accessibleName() == QLatin1String("Kode acak :")) code = l->text();
        field(d, QStringLiteral("Inputkan kode acak diatas :"))->setText(QStringLiteral("xx"));
        button(d, QStringLiteral(" O&kay"))->click();  // wrong code: the dialog stays
        // The leading blank checks that spaces around the typed code do not count as a difference.
        // The single box expected below comes from the "xx" attempt, so this second attempt must
        // pass without a message.
        field(d, QStringLiteral("Inputkan kode acak diatas :"))->setText(QLatin1Char(' ') + code);
        button(d, QStringLiteral(" O&kay"))->click();
    });
    EXPECT_TRUE(MASKING_KONFIRMASI_PENGIRIMAN_SMS());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("Kode acak yang di-input-kan tidak sama."));

    onNextDialog([](QWidget* d) { button(d, QStringLiteral(" &Batal"))->click(); });
    EXPECT_FALSE(MASKING_KONFIRMASI_PENGIRIMAN_SMS());
}

TEST_F(MaskingWindows, ProgressDialogClosesOnTheOutcomeOnExitAndByTheUser) {
    // The test sets the status itself from here on, so runner_ must not react to it. After this
    // join TearDown finds the thread no longer joinable and skips its own.
    stop_ = true;
    runner_.join();
    // Success (4) and failure (5) both count as an outcome and give true. The timer changes the
    // status while the dialog is blocking, as a request ending in another thread would.
    for (std::uint8_t outcome : {std::uint8_t(4), std::uint8_t(5)}) {
        glom::STATUS_REQUEST_BALANCE.store(2);
        QTimer::singleShot(100, [outcome] { glom::STATUS_REQUEST_BALANCE.store(outcome); });
        EXPECT_TRUE(DLG_PROGRESS_MASKING(QStringLiteral("tunggu"), 1));
    }
    glom::STATUS_REQUEST_BALANCE.store(2);
    QTimer::singleShot(100, [] { glo::FLAG_EXIT_PROGRAM.store(1); });
    EXPECT_TRUE(DLG_PROGRESS_MASKING(QStringLiteral("tunggu"), 1));
    // On program exit the dialog also marks the watched job with 3. The second argument selects
    // the job: 1 is the balance request, while 4 is the entry at index 3 of the send statuses.
    EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 3);
    QTimer::singleShot(100, [] { glo::FLAG_EXIT_PROGRAM.store(1); });
    EXPECT_TRUE(DLG_PROGRESS_MASKING(QStringLiteral("tunggu"), 4));
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[3].load(), 3);
    glo::FLAG_EXIT_PROGRAM.store(0);

    // Closed by the user: no outcome, and the request goes on.
    glom::STATUS_REQUEST_BALANCE.store(2);
    onNextDialog([](QWidget* d) { d->close(); });
    // False tells the caller that there is no outcome to show. The status must stay at 2, because
    // closing the dialog does not cancel the request.
    EXPECT_FALSE(DLG_PROGRESS_MASKING(QStringLiteral("tunggu"), 1));
    EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 2);
}

TEST_F(MaskingWindows, ChannelCheckOffersTheAccountWindowOnceAndRaisesItAfterwards) {
    kiz::setMaskingAccountWindow([](const QString& flag) { KONFIGURASI_AKUN_MASKING(flag); });
    glo::AKTIFKAN_AUTO_FORWARD_GRUP.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_FORWARD_MODEM_TERTENTU = 9903;
    glom::MASKING_USER.set(QStringLiteral("budi"));
    // With a user but no password the account is incomplete, which is what makes the check offer
    // the account window; answer 1 accepts the offer.
    glom::MASKING_PASSWORD.set({});
    answer = 1;
    // Counts only visible account windows, since other top-level widgets may exist and a closed
    // window may still be waiting for deletion.
    auto accountWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<AccountWindow*>(w) && w->isVisible()) ++n;
        return n;
    };
    kiz::checkAnswerChannels();
    QApplication::processEvents();
    EXPECT_EQ(accountWindows(), 1);
    EXPECT_NE(IS_RUNNING_WINDOW(122), 0);
    // The window is already open and registered, so this second check must not create another: the
    // count stays at 1.
    kiz::checkAnswerChannels();
    QApplication::processEvents();
    EXPECT_EQ(accountWindows(), 1);
    // The hook is global and would stay in force after this test, so it is taken out again.
    kiz::setMaskingAccountWindow(nullptr);
    glo::AKTIFKAN_AUTO_FORWARD_GRUP.set({});
}

}  // namespace
}  // namespace tavo
