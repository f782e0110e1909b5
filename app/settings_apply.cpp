/*
 * Puts the stored settings into effect for the running program. SET_GLOBAL_KONFIGURASI collects
 * what the settings depend on from outside, clears the run-time state, and then loads through the
 * database getter. The reset comes before the load, and the browse filter is set last.
 */
#include <QTime>

#include "app/settings_load.h"
#include "common/clock.h"
#include "common/ini_file.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "services/ulk.h"
#include "utility/list_filter.h"
#include "utility/vum.h"

namespace tavo {

// Modem slots count from 1, so element 0 of each array is left alone. Not all slots start at 0:
// the quota pop-up counter and the queue id start at -1, and automatic sending starts switched on.
void resetRuntimeState() {
    glo::FLAG_PAUSE_SENDING_OUTBOX = 0;
    glo::STR_INFORMASI_MODEM.set({});
    glo::POINTER_KIRIM_SMS = 0;
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        glo::LAST_REQUEST[n] = 0;
        glo::MODEM_CONNECTED[n] = 0;
        glo::FLAG_BUSY_MCORE[n] = 0;
        glo::COUNTER_DISPLAY_ERROR_SENDING_SMS_MODEM[n] = 0;
        glo::MODEM_USSD_RUNNING[n] = 0;
        glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[n] = -1;
        glo::ID_MODEM_QUEUE[n] = -1;
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
        glo::COUNTER_QUOTA_PILIHAN_DITUNDA_DETIK[n] = 0;
    }
    glo::FLAG_TOMBOL_OUTBOX_ENGINE = 1;
    glo::REQUEST_INBOX = 0;
    glo::REQUEST_SENT = 0;
    glo::REQUEST_OUTBOX = 0;
    glo::REQUEST_KONTAK = 0;
    glo::REQUEST_GRUP = 0;
    glo::REQUEST_SENTJADWAL = 0;
    glo::FLAG_GLOBAL_QUEUE_REFRESH = 0;
    glo::FLAG_GLOBAL_QUEUE_AVAILABLE_PORTS_REFRESH = 0;
}

SettingsContext currentKonfigurasiContext() {
    SettingsContext c;
    c.programPath = glo::PROGRAM_PATH.get();
    // The sound and language paths are built on this folder, so it must not stay empty.
    if (c.programPath.isEmpty()) c.programPath = programFolder();
    c.resetRoundRobin = glo::RESET_ROUND_ROBIN.load() != 0;
    c.hour = clock::now().time().hour();
    // The customer server number of the installation, taken when "HPPXU1" is blank.
    c.defaultServerNumber = IniFile(programIniPath()).value(QStringLiteral("tailormade"), QStringLiteral("server_number"));
    return c;
}

void SET_GLOBAL_KONFIGURASI() {
    const SettingsContext context = currentKonfigurasiContext();
    // Kept so that a later load, such as the one after a restore, can use the same context without
    // resetting the run-time state.
    setSettingsContext(context);
    resetRuntimeState();
    loadSettings([](const QString& key) { return GET_KONFIGURASI_TAVO(key); }, context);
    SET_FILTER_BROWSE_SENT_INBOX(0);
}

}  // namespace tavo
