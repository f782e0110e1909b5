/*
 * Keeps the current notifier, through which engine code reaches the screen, and the
 * signal-emitting one a program can install. Callers fetch it with engineNotifier and hold a
 * shared pointer, so a replacement made meanwhile does not destroy the object they are using.
 */
#include "modem/notifier.h"

#include <QDir>
#include <QMetaMethod>

#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "common/guarded.h"
#include "utility/window_open.h"

namespace tavo::kiz {
namespace {
Guarded<std::shared_ptr<EngineNotifier>>& current() {
    // It starts with the base class, whose methods do nothing, so calls made before the
    // installation are harmless.
    static Guarded<std::shared_ptr<EngineNotifier>> n{std::make_shared<EngineNotifier>()};
    return n;
}
}  // namespace

bool EngineEvents::openInboxDetail(long idInbox, bool bigFont) {
    // An emit without receivers would go unnoticed, so both checks come first. True means the
    // request was emitted, not that the window is already showing.
    if (!isSignalConnected(QMetaMethod::fromSignal(&EngineEvents::inboxDetailRequested))) return false;
    if (!isWindowAvailable(inboxDetailWindowName(bigFont))) return false;
    emit inboxDetailRequested(qlonglong(idInbox), bigFont);
    return true;
}

std::shared_ptr<EngineEvents> engineEvents() {
    static const std::shared_ptr<EngineEvents> events = std::make_shared<EngineEvents>();
    return events;
}

QString inboxDetailWindowName(bool bigFont) {
    return bigFont ? QStringLiteral("SMS_DETIL_INBOX_FONT_BESAR") : QStringLiteral("SMS_DETIL_INBOX");
}

QString soundFile(const QString& setting) {
    const QString name = setting.trimmed();
    if (name.isEmpty() || name == QLatin1String("Tanpa Suara")) return {};
    if (QDir::isAbsolutePath(name)) return name;
    return QDir(glo::PROGRAM_PATH.get()).filePath(QStringLiteral("Suara/") + name);
}

void setEngineNotifier(std::shared_ptr<EngineNotifier> notifier) {
    // Null puts the silent notifier back, so the holder is not left empty.
    current().set(notifier ? std::move(notifier) : std::make_shared<EngineNotifier>());
}

std::shared_ptr<EngineNotifier> engineNotifier() { return current().get(); }

void completeRequest(int n, std::uint8_t result) {
    // The result is stored first, so a receiver that reads REQUESTCOMPLETED finds it there.
    glo::REQUESTCOMPLETED[n] = result;
    if (auto nt = engineNotifier()) nt->requestFinished(n, result);
}

void notifyListChanged(EngineList list) {
    if (auto nt = engineNotifier()) nt->refreshList(list);
}

}  // namespace tavo::kiz
