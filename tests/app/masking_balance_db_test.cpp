// The main window's balance check against the stand-in provider, through the real progress
// window, with a stand-in for the dispatcher that runs each raised request.
#include <QAction>
#include <QApplication>
#include <atomic>
#include <thread>

#include "app/windows/main_window.h"
#include "common/glo_masking.h"
#include "masking/engine.h"
#include "masking/mask.h"
#include "tests/masking/masking_db_fixture.h"
#include "utility/vum.h"

namespace tavo {
namespace {

class MainMaskingBalance : public test::MaskingDbTest {
protected:
    void SetUp() override {
        MaskingDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the thread would start on a half-made fixture.
        if (HasFatalFailure()) return;
        mask::setProgressDialogTickMs(50);
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString&) {
            boxes_.push_back(m);
            return -1;
        });
        runner_ = std::thread([this] {
            while (!stop_) {
                std::uint8_t raised = 1;
                // Swapping 1 for 2 claims a raised request once. A failed exchange overwrites
                // raised with the flag's current value, so it is set to 1 anew on each pass.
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
        stop_ = true;
        // The thread uses this fixture's members, so it has to end before they go. It was never
        // started if SetUp returned early, hence joinable().
        if (runner_.joinable()) runner_.join();
        setHeadlessMessageAnswerer({});
        mask::setProgressDialogTickMs(1000);
        glom::MASKING_PROVIDER.set({});
        glom::MASKING_USER.set({});
        glom::MASKING_PASSWORD.set({});
        MaskingDbTest::TearDown();
    }
    QString check(MainWindow& w) {
        boxes_.clear();
        // Starts from an idle flag, so the outcome of an earlier check cannot carry over. The
        // result is the last box shown, or an empty string if none came.
        glom::STATUS_REQUEST_BALANCE = 0;
        w.action("BUTTON_CEK_SALDO_TOKEN")->trigger();
        return boxes_.empty() ? QString() : boxes_.back();
    }

    std::vector<QString> boxes_;
    std::atomic<bool> stop_{false};
    std::thread runner_;
};

TEST_F(MainMaskingBalance, NoAccountABalanceAndAProviderOutOfReach) {
    MainWindow w({});
    EXPECT_TRUE(check(w).startsWith("Maaf, anda tidak memiliki akun SMS masking."));

    glom::MASKING_PROVIDER.set("Web2SMS");
    glom::MASKING_USER.set("budi");
    glom::MASKING_PASSWORD.set("rahasia");
    const QString balance = check(w);
    EXPECT_TRUE(balance.startsWith("Saldo token SMS Masking yang anda miliki sejumlah 12")) << qPrintable(balance);
    EXPECT_TRUE(balance.endsWith("jangan lupa untuk menekan tombol Simpan.")) << qPrintable(balance);

    // A provider that cannot be reached gives the connection text, not a provider error.
    test::pointAllAt(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(check(w), "Tavo-SMS tidak dapat terhubung dengan provider atau komputer belum terhubung ke internet.");
}

}  // namespace
}  // namespace tavo
