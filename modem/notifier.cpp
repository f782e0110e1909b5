#include "modem/notifier.h"

#include <QDir>

#include "common/glo_settings.h"
#include "common/guarded.h"

namespace tavo::kiz {
namespace {
Guarded<std::shared_ptr<EngineNotifier>>& current() {
    static Guarded<std::shared_ptr<EngineNotifier>> n{std::make_shared<EngineNotifier>()};
    return n;
}
}  // namespace

QString soundFile(const QString& setting) {
    const QString name = setting.trimmed();
    if (name.isEmpty() || name == QLatin1String("Tanpa Suara")) return {};
    if (QDir::isAbsolutePath(name)) return name;
    return QDir(glo::PROGRAM_PATH.get()).filePath(QStringLiteral("Suara/") + name);
}

void setEngineNotifier(std::shared_ptr<EngineNotifier> notifier) {
    current().set(notifier ? std::move(notifier) : std::make_shared<EngineNotifier>());
}

std::shared_ptr<EngineNotifier> engineNotifier() { return current().get(); }

}  // namespace tavo::kiz
