#include <atomic>

#include "database/kespon.h"
#include "importexport/vadrel.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initialised{false};
std::atomic<int> tick{1000};
}  // namespace

namespace vadrel {
void setTickMs(int ms) { tick = ms; }
int tickMs() { return tick; }
// Each part of the library registers its windows and joins its workers.
void registerImportWindows();
void joinImportWorkers();
void registerExportWindows();
void joinExportWorkers();
}  // namespace vadrel

void VADREL_INIT() {
    if (initialised.exchange(true)) return;
    VUM_INIT();
    KESPON_INIT();
    vadrel::registerImportWindows();
    vadrel::registerExportWindows();
}

void VADREL_KILL() {
    if (!initialised.exchange(false)) return;
    vadrel::joinImportWorkers();
    vadrel::joinExportWorkers();
}

}  // namespace tavo
