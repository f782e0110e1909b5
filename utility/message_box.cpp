/*
 * Shows a message box, or answers in its place when no box can be shown. MESSAGEEX and
 * MESSAGEEX_NOWAIT first ask messageHeadless; if it says yes, headlessAnswer hands the text to the
 * sink and picks the answer itself. Otherwise MESSAGEEX runs the box at once when called on the
 * GUI thread, and from a worker queues it there and waits on a Pending that both threads share.
 * MESSAGEEX_NOWAIT queues the box from whichever thread it is called on. Mode, sink and answerer
 * are global to the process.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "common/guarded.h"
#include "utility/vum.h"
#include "utility/windows/message_ex_dialog.h"

namespace tavo {
namespace {

std::atomic<MessageMode> mode{MessageMode::Auto};
Guarded<std::function<void(const QString&, const QString&)>> sink;
Guarded<HeadlessAnswerer> answerer;

// The answerer's result counts only from 0 to 2; with -1 or 3 the default button decides, and a
// default other than 1 or 2 becomes 0.
std::uint8_t headlessAnswer(const QString& message, const QString& caption, const QString& buttons,
                            std::uint8_t defaultButton) {
    if (auto s = sink.get()) s(caption, message);
    if (auto a = answerer.get()) {
        const int answer = a(caption, message, buttons);
        if (answer >= 0 && answer <= 2) return std::uint8_t(answer);
    }
    return defaultButton == 1 || defaultButton == 2 ? defaultButton : 0;
}

// Held by shared_ptr, because a worker may stop waiting and return while the box is still open and
// will write its answer later.
struct Pending {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::uint8_t answer = 0;
};

// Opens the box on the GUI thread without blocking it; pending (optional) gets the answer.
void openOnGuiThread(const QString& message, const QString& caption, long kind, const QString& buttons,
                     std::uint8_t defaultButton, long timeout, std::shared_ptr<Pending> pending) {
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            auto* box = new MessageExDialog(message, caption, kind, buttons, defaultButton, timeout);
            box->setAttribute(Qt::WA_DeleteOnClose, true);
            QObject::connect(box, &QDialog::finished, box, [box, pending](int) {
                if (!pending) return;
                std::lock_guard lock(pending->m);
                pending->answer = box->answer();
                pending->done = true;
                pending->cv.notify_all();
            });
            box->open();
        },
        Qt::QueuedConnection);
}

bool onGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

}  // namespace

void setMessageMode(MessageMode m) { mode.store(m); }

bool messageHeadless() {
    switch (mode.load()) {
        case MessageMode::Headless: return true;
        case MessageMode::Dialog: return qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr;
        case MessageMode::Auto: break;
    }
    // Auto mode: widgets need a QApplication, and the offscreen and minimal platforms show nothing
    // to a user. Dialog mode skips the platform test.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void setHeadlessMessageSink(std::function<void(const QString&, const QString&)> s) { sink.set(std::move(s)); }

void setHeadlessMessageAnswerer(HeadlessAnswerer a) { answerer.set(std::move(a)); }

std::uint8_t MESSAGEEX(const QString& message, const QString& caption, long kind, const QString& buttons,
                       std::uint8_t defaultButton, long timeout) {
    if (messageHeadless()) return headlessAnswer(message, caption, buttons, defaultButton);
    if (onGuiThread()) {
        MessageExDialog box(message, caption, kind, buttons, defaultButton, timeout);
        box.exec();
        return box.answer();
    }
    auto pending = timeout > 0 ? std::make_shared<Pending>() : nullptr;
    openOnGuiThread(message, caption, kind, buttons, defaultButton, timeout, pending);
    if (!pending) return 0;  // a worker never waits on a box without a time-out
    std::unique_lock lock(pending->m);
    // With a timeout of 10 the worker waits at most 12 seconds, time in the GUI queue included.
    // The predicate on done keeps a spurious wake-up from passing for an answer.
    pending->cv.wait_for(lock, std::chrono::seconds(timeout + 2), [&] { return pending->done; });
    return pending->done ? pending->answer : 0;
}

void MESSAGEEX_NOWAIT(const QString& message, const QString& caption, long kind, const QString& buttons,
                      std::uint8_t defaultButton, long timeout) {
    if (messageHeadless()) {
        headlessAnswer(message, caption, buttons, defaultButton);
        return;
    }
    openOnGuiThread(message, caption, kind, buttons, defaultButton, timeout, nullptr);
}

}  // namespace tavo
