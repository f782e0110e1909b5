#include <atomic>

#include "database/kespon.h"
#include "database/sync_kontak_sms.h"
#include "database/windows/outbox_channel_windows.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initDone{false};
}

void KESPON_INIT() {
    if (initDone.exchange(true)) return;
    VUM_INIT();
    ULK_INIT();
    registerOutboxGroupWindows();
    // The schema upgrade starts the contact number-status pass on a thread of its own.
    setNomorAktifStarter(START_UPDATE_STATUS_NOMOR_AKTIF);
}

void KESPON_KILL() {
    if (!initDone.exchange(false)) return;
    setNomorAktifStarter({});
    JOIN_UPDATE_STATUS_NOMOR_AKTIF();
    stopBackgroundSinkronisasiKontakSms();
}

}  // namespace tavo
