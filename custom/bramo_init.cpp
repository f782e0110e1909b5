/*
 * Starts three other modules and registers the factories of the two windows, under the same names
 * that the window functions pass to openWindow.
 */
#include <atomic>

#include "custom/bramo.h"
#include "custom/windows/external_db_window.h"
#include "custom/windows/stock_report_window.h"
#include "database/kespon.h"
#include "services/ulk.h"
#include "utility/vum.h"
#include "utility/window_open.h"

namespace tavo {
namespace {
std::atomic<bool> initialised{false};
}

void BRAMO_INIT() {
    // The exchange sets the flag and returns its old value in one step, so a second call leaves
    // here without registering anything twice.
    if (initialised.exchange(true)) return;
    VUM_INIT();
    ULK_INIT();
    KESPON_INIT();
    registerWindow(WINDOW_KIND_LAPORAN_STOK, QStringLiteral("TM_JORB_SANEK_LAPORAN_STOK"),
                   [](const QStringList&) -> QWidget* { return new StockReportWindow; });
    registerWindow(WINDOW_KIND_DATABASE_EKSTERNAL, QStringLiteral("SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN"),
                   [](const QStringList&) -> QWidget* { return new ExternalDbWindow; });
}

void BRAMO_KILL() {
    if (!initialised.exchange(false)) return;
}

}  // namespace tavo
