/*
 * The program is stopped in a fixed order: modems, the stored mark of a normal shut-down, the exit
 * flag, then the background workers. A failed step is logged and makes the result false, but the
 * later steps still run.
 */
#include <QThread>
#include <mutex>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "database/settings_store.h"
#include "shell/zarn.h"
#include "utility/vum.h"

namespace tavo {
namespace {

Guarded<ShutdownJoins> joins;
std::mutex running;

}  // namespace

void setShutdownJoins(ShutdownJoins j) { joins.set(std::move(j)); }

bool SHUTDOWN_PROGRAM(const ShutdownTimeouts& timeouts) {
    // A second caller waits for the first; repeating the steps then changes nothing.
    std::lock_guard lock(running);
    const ShutdownJoins j = joins.get();
    bool ok = true;

    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        glo::FILTER_MODEM[n].set(QStringLiteral("0"));
        glo::REQUEST[n] = 0;
    }
    if (j.modemThreads) {
        if (!j.modemThreads(timeouts.modems)) {
            WRITE_LOG(QStringLiteral("Shutdown_Program: modem threads did not end in time"));
            ok = false;
        }
    } else {
        // With no join function set there is nothing to wait on, so the modem threads get a fixed
        // two seconds.
        QThread::msleep(2000);
    }

    if (!UPDATE_KONFIGURASI_TAVO(QStringLiteral("SHUTDOWNNORMAL"), QStringLiteral("1"))) {
        WRITE_LOG(QStringLiteral("Shutdown_Program: SHUTDOWNNORMAL not stored"));
        ok = false;
    }
    // Raised before the wait for the workers, so code that polls it can end meanwhile.
    glo::FLAG_EXIT_PROGRAM = 1;

    if (j.workers && !j.workers(timeouts.workers)) {
        WRITE_LOG(QStringLiteral("Shutdown_Program: background threads did not end in time"));
        ok = false;
    }
    return ok;
}

}  // namespace tavo
