/*
 * Takes the process from its arguments to the point where the main window can run, or ends it on
 * the way. Maintenance commands branch off first, ahead of the instance lock, so they do not need
 * it. A normal start then takes the lock, sets the paths and cipher keys, reaches the database
 * server, makes sure the settings table exists, applies the automatic-start rule and ends with the
 * schema, sync and prefix steps. A stop request is polled between steps and during the wait for an
 * external server.
 */
#include "app/startup.h"

#include <pwd.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <utility>

#include "app/cache_check.h"
#include "app/install_state.h"
#include "app/prefix_import.h"
#include "app/settings_load.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "database/schema.h"
#include "database/settings_store.h"
#include "database/sync_resync.h"
#include "services/instance_lock.h"
#include "services/maintenance_commands.h"
#include "services/ulk.h"
#include "utility/date_numbers.h"
#include "utility/vum.h"
#include "utility/windows/small_dialogs.h"

namespace tavo {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");

QString userName() {
    // getpwuid gives null when the effective user has no account entry; USER is the fallback, and
    // an unset USER gives an empty name.
    if (const passwd* pw = ::getpwuid(::geteuid())) return QString::fromLocal8Bit(pw->pw_name).left(30);
    return QString::fromLocal8Bit(qgetenv("USER")).left(30);
}

bool settingsTableExists() {
    bool ok = false;
    const QVariant n = dbScalar(QStringLiteral("select count(*) from information_schema.tables where table_schema = "
                                               "database() and table_name = 'konfigurasi_tavo'"),
                                {}, &ok);
    // A failed query counts as a missing table, so the caller then goes through CEK_DDL.
    return ok && n.toInt() > 0;
}

// The database server: the private one is started here; an external one is waited for,
// a minute at a time, as long as the user wants to wait.
bool connectDatabase(const std::function<bool()>& stopped) {
    // False means either a stop request or a server that was not reached; STARTUP_PROGRAM tells
    // the two apart by asking stopped() again.
    QString error;
    if (START_DATABASE_SERVICE(&error)) return true;
    // A private server that failed to start is not waited for; the wait below is for an external
    // one.
    if (usesPrivateServer()) return false;
    // With a display the wait shows itself; the check runs off the GUI thread.
    if (!messageHeadless()) {
        const auto check = [] {
            QString e;
            return START_DATABASE_SERVICE(&e);
        };
        return KONEK_DATABASE(check, stopped) == 1;
    }
    for (;;) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            // The sleep comes before the stop check and the new attempt, so a round makes at most
            // about 120 attempts (60000 / 500), fewer when the attempts themselves take time.
            QThread::msleep(500);
            if (stopped()) return false;
            if (START_DATABASE_SERVICE(&error)) return true;
        }
        const std::uint8_t again = MESSAGEEX(
            QStringLiteral("Tavo-SMS sudah menunggu selama 1 menit untuk terhubung dengan Database Server, namun "
                           "sepertinya Database Server belum berjalan.\r\n\r\nTunggu selama 1 menit lagi ?"),
            kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 2);
        // 1 is the first button, Ya; with another answer the wait is given up.
        if (again != 1) return false;
    }
}

}  // namespace

bool autorunMustEnd(bool autorun, const QString& shutdownNormal) {
    // With "1" stored an automatic start ends, while a manual one goes on; with "0" both go on.
    return autorun && settingNumber(shutdownNormal) != 0;
}

bool runMaintenanceCommand(MaintenanceCommand command, const QString& argument) {
    switch (command) {
        case MaintenanceCommand::Reg: return COMMAND_REG_COM();
        case MaintenanceCommand::Info: return COMMAND_INFO();
        case MaintenanceCommand::MyIni:
            // Commands run before STARTUP_PROGRAM reaches its own path and key steps, so a command
            // that needs them sets them up itself.
            INISIALISASI_FILENAME_AND_PATH();
            COMMAND_CHECK_MYINI();
            return QFileInfo::exists(myIniPath());  // without it the command changed nothing
        case MaintenanceCommand::ConfigDb:
            // Without a display the port comes from the argument and this returns before the path
            // and key steps that precede the interactive form.
            if (messageHeadless()) return COMMAND_CONFIGDB_PORT(argument);
            INISIALISASI_FILENAME_AND_PATH();
            setCipherKeys(loadCipherKeys(glo::ROOT_USER_CONFIG.get()));
            COMMAND_CONFIGDB();
            return true;
        case MaintenanceCommand::ReloadAll: {
            ReloadAllHooks hooks;
            hooks.updateSetting = [](const QString& k, const QString& v) { UPDATE_KONFIGURASI_TAVO(k, v); };
            hooks.resyncSent = [](const QString& mode) { SINKRONISASI_SENT(mode); };
            hooks.resyncInbox = [](const QString& mode) { SINKRONISASI_INBOX(mode); };
            // Set before the command starts, so its setting update and both resyncs go through
            // these lambdas. They capture nothing and may outlive this call.
            setReloadAllHooks(hooks);
            return COMMAND_RELOAD_ALL();
        }
        case MaintenanceCommand::ModemOff: return COMMAND_MODEM_OFF();
        case MaintenanceCommand::None: break;
    }
    return true;
}

StartupResult STARTUP_PROGRAM(const QStringList& args, ProgramLock& lock, const std::atomic<bool>* stopRequested) {
    bool stopLogged = false;
    const auto stopped = [stopRequested, &stopLogged] {
        if (!stopRequested || !stopRequested->load()) return false;
        // stopped() is polled many times, so the exchange lets the log line through once.
        if (!std::exchange(stopLogged, true)) WRITE_LOG(QStringLiteral("Termination signal during start-up: not started"));
        return true;
    };
    glo::PROGRAM_PATH.set(programFolder());
    glo::USER_NAME_WINDOWS.set(userName());
    GET_EQUATE_WINDOWS_OS();
    const QDateTime now = clock::now();
    glo::TANGGAL_START_PROGRAM = dateToNumber(now.date());
    glo::JAM_START_PROGRAM = timeToNumber(now.time());

    const ProgramSwitches sw = parseSwitches(args);
    if (sw.command != MaintenanceCommand::None)
        return runMaintenanceCommand(sw.command, sw.commandArgument) ? StartupResult::Ended : StartupResult::Failed;
    if (sw.resetRoundRobin) glo::RESET_ROUND_ROBIN = 1;

    // One instance: the second one never touches the database.
    if (!lock.acquire()) {
        // An open error means the lock file could not be used, which is a failure; without one the
        // lock is held by another instance and the start just ends.
        if (!lock.openError().isEmpty()) {
            MESSAGEEX(DATA_FOLDER_TEXT + QStringLiteral("\r\n\r\n") + lock.openError(), kCaption, MSG_EXCLAMATION);
            return StartupResult::Failed;
        }
        // An automatic start ends silently here, because nobody asked for the program to open.
        if (!sw.autorun) MESSAGEEX(ALREADY_RUNNING_TEXT, kCaption, MSG_INFORMATION);
        return StartupResult::Ended;
    }

    INISIALISASI_FILENAME_AND_PATH();
    setCipherKeys(loadCipherKeys(glo::ROOT_USER_CONFIG.get()));
    SETPATH_TO_APPDATA();
    if (stopped()) return StartupResult::Ended;
    if (!connectDatabase(stopped)) {
        // A stop during the wait also comes back as false; it must not show the message that the
        // server is not running.
        if (stopped()) return StartupResult::Ended;
        MESSAGEEX(DATABASE_NOT_RUNNING_TEXT, kCaption, MSG_INFORMATION);
        return StartupResult::Failed;
    }
    ADOPT_DATABASE_SERVICE();
    if (stopped()) return StartupResult::Ended;

    const auto schemaFailed = [] {
        WRITE_LOG(QStringLiteral("Cek_DDL did not finish: not started"));
        MESSAGEEX(SCHEMA_CHECK_TEXT, kCaption, MSG_EXCLAMATION);
        return StartupResult::Failed;
    };
    // A new database has no settings table yet: the schema comes first, so that the
    // automatic-start rule reads and writes a table instead of failing with a message.
    if (!settingsTableExists() && !CEK_DDL()) return schemaFailed();
    if (stopped()) return StartupResult::Ended;
    // The stored value has to be read before it is overwritten with "0" below, or the rule would
    // never find the last run's mark.
    if (autorunMustEnd(sw.autorun, GET_KONFIGURASI_TAVO(QStringLiteral("SHUTDOWNNORMAL")))) {
        WRITE_LOG(QStringLiteral("Automatic start after a normal shut-down: not started"));
        return StartupResult::Ended;
    }
    // From here the value is "0", so a run that is cut off leaves it that way and the next
    // automatic start goes ahead.
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("SHUTDOWNNORMAL"), QStringLiteral("0"));

    CEK_INSTALL_STATE(glo::PROGRAM_PATH.get());
    CEK_VERSI_PROGRAM();
    // On a database without the settings table this is the second CEK_DDL of the start; otherwise
    // it is the first.
    if (!CEK_DDL()) return schemaFailed();
    if (stopped()) return StartupResult::Ended;
    Cek_Sinkronisasi();
    if (stopped()) return StartupResult::Ended;
    Maintenance_List_TPS();
    IMPORT_PREFIX_AREA(glo::PROGRAM_PATH.get());
    if (stopped()) return StartupResult::Ended;
    return StartupResult::Ready;
}

}  // namespace tavo
