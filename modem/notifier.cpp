#include "modem/notifier.h"

#include "common/guarded.h"

namespace tavo::kiz {
namespace {
Guarded<std::shared_ptr<EngineNotifier>>& current() {
    static Guarded<std::shared_ptr<EngineNotifier>> n{std::make_shared<EngineNotifier>()};
    return n;
}
}  // namespace

void setEngineNotifier(std::shared_ptr<EngineNotifier> notifier) {
    current().set(notifier ? std::move(notifier) : std::make_shared<EngineNotifier>());
}

std::shared_ptr<EngineNotifier> engineNotifier() { return current().get(); }

}  // namespace tavo::kiz
