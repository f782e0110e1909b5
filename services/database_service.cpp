/*
 * Starts, watches and stops the database server and creates the program's database. With neither
 * host nor socket in the program's ini file it runs its own PrivateServer; otherwise it just
 * connects. The callers and the watch thread share server under serverMutex, while watchMutex
 * guards watch. The watch thread looks at the server about four times a second and restarts it
 * through START_DATABASE_SERVICE, the same path as the first start.
 */
#include <QFileInfo>
#include <QRandomGenerator>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "common/glo.h"
#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

std::mutex serverMutex;
std::unique_ptr<PrivateServer> server;

QString randomPassword() {
    static const char* alnum = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 24; ++i) s += QChar(alnum[QRandomGenerator::system()->bounded(56)]);
    return s;
}

}  // namespace

bool usesPrivateServer() {
    IniFile ini(programIniPath());
    return ini.value("database", "host").isEmpty() && ini.value("database", "socket").isEmpty();
}

QString databaseLocation() {
    if (usesPrivateServer()) return PrivateServer(QFileInfo(myIniPath()).absolutePath()).dataDir();
    const DbParams p = dbParams();
    if (!p.host.isEmpty()) return p.host + u':' + QString::number(p.port);
    return p.socket;
}

bool START_DATABASE_SERVICE(QString* error) {
    QString dummy;
    if (!error) error = &dummy;
    if (usesPrivateServer()) {
        IniFile ini(programIniPath());
        ini.setPrivate(true);
        QString user = ini.value("database", "user");
        if (user.isEmpty()) ini.setValue("database", "user", user = QStringLiteral("tavo"));
        QString password = DECRYPTHEX(ini.value("database", "password"));
        // On the first start there is no password, so one is made and stored enciphered before the
        // server gets it. If it cannot be written the start ends here, as a later run would not
        // know it.
        if (password.isEmpty()) {
            password = randomPassword();
            if (!ini.setValue("database", "password", ENCRYPTHEX(password))) {
                *error = QStringLiteral("cannot write ") + programIniPath();
                return false;
            }
        }
        std::lock_guard lock(serverMutex);
        if (!server) server = std::make_unique<PrivateServer>(QFileInfo(myIniPath()).absolutePath());
        if (!server->start(user, password, error)) {
            WRITE_LOG_THROTTLED(QStringLiteral("Start_Database_Service Error ") + *error);
            return false;
        }
    }
    GET_OWNERSTRING();
    // The program's database exists from the first start on.
    DbParams p = dbParams();
    const QString name = p.database;
    // The connection must not name a database that may not exist yet, so the name is taken out of
    // the shared parameters for this one statement. It is put back before ok is looked at, and so
    // on failure too.
    p.database.clear();
    setDbParams(p);
    QString err;
    const bool ok = dbExec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE "
                                          "utf8mb4_general_ci")
                               .arg(QString(name).remove('`')),
                           {}, &err);
    p.database = name;
    setDbParams(p);
    closeThreadDb();
    if (!ok) {
        *error = err.isEmpty() ? lastDbError() : err;
        WRITE_LOG_THROTTLED(QStringLiteral("Start_Database_Service Error ") + *error);
        return false;
    }
    return true;
}

bool START_OWN_DATABASE_SERVICE(QString* error) {
    PrivateServer(QFileInfo(myIniPath()).absolutePath()).useFreePortUnlessRunning();
    return START_DATABASE_SERVICE(error);
}

void STOP_DATABASE_SERVICE() {
    std::lock_guard lock(serverMutex);
    if (server) server->stop();
    // An empty server also tells watchServer that there is nothing to supervise, so a wanted stop
    // is not answered by a restart.
    server.reset();
}

bool ADOPT_DATABASE_SERVICE() {
    std::lock_guard lock(serverMutex);
    if (!server || !server->adoptIfStartedByThisProgram()) return false;
    WRITE_LOG(QStringLiteral("Database server left running by an earlier run: it is stopped at this run's end"));
    return true;
}

namespace {

struct Watch {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    std::thread thread;
};
std::mutex watchMutex;
std::unique_ptr<Watch> watch;

// The pause before the next restart: 1 s, doubling up to a minute.
std::chrono::seconds restartPause(int failedRestarts) {
    // Five failures give 32 s and six give 64, cut to 60. Holding the exponent at 6 keeps the
    // shift in range however long the outage lasts.
    return std::chrono::seconds(std::min(60, 1 << std::min(failedRestarts, 6)));
}

void watchServer(Watch* w, const std::function<void(const QString&)>& notify) {
    using clock = std::chrono::steady_clock;
    bool outage = false;
    int failedRestarts = 0;
    clock::time_point nextTry;
    for (;;) {
        {
            std::unique_lock lock(w->m);
            // Waiting releases the mutex, so STOP_DATABASE_WATCH can set stop and end the pause at
            // once.
            if (w->cv.wait_for(lock, std::chrono::milliseconds(250), [w] { return w->stop; })) return;
        }
        if (glo::FLAG_EXIT_PROGRAM.load() != 0) return;
        bool supervised = false;
        bool alive = false;
        {
            // Released before the restart below: START_DATABASE_SERVICE locks the same mutex,
            // which one thread cannot lock twice.
            std::lock_guard lock(serverMutex);
            supervised = server && server->startedHere();
            alive = supervised && server->serverProcessAlive();
        }
        // During an outage a living process is not enough: the loop goes on until
        // START_DATABASE_SERVICE succeeds, which includes its SQL statement.
        if (!supervised || (alive && !outage)) continue;
        if (!outage) {
            outage = true;
            failedRestarts = 0;
            nextTry = clock::now() + restartPause(0);
            WRITE_LOG(QStringLiteral("Database server ended unexpectedly: it is started again"));
            if (notify)
                notify(tr2(QStringLiteral("Server database berhenti. Tavo-SMS menjalankannya kembali."),
                           QStringLiteral("The database server stopped. Tavo-SMS is starting it again.")));
        }
        if (clock::now() < nextTry) continue;
        QString error;
        if (START_DATABASE_SERVICE(&error)) {
            outage = false;
            WRITE_LOG(QStringLiteral("Database server started again"));
            continue;
        }
        nextTry = clock::now() + restartPause(++failedRestarts);
    }
}

}  // namespace

void START_DATABASE_WATCH(std::function<void(const QString& text)> notify) {
    std::lock_guard lock(watchMutex);
    if (watch || !usesPrivateServer()) return;
    watch = std::make_unique<Watch>();
    // The thread keeps a bare pointer to the Watch, which stays valid because STOP_DATABASE_WATCH
    // joins before it resets.
    watch->thread = std::thread([w = watch.get(), notify = std::move(notify)] {
        watchServer(w, notify);
        closeThreadDb();
    });
}

void STOP_DATABASE_WATCH() {
    std::lock_guard lock(watchMutex);
    if (!watch) return;
    {
        std::lock_guard l(watch->m);
        watch->stop = true;
    }
    watch->cv.notify_all();
    // Waits for a restart in progress to finish. watchMutex is held meanwhile, so notify must not
    // call either of the two watch functions. The join is also needed when the loop ended through
    // FLAG_EXIT_PROGRAM: destroying a std::thread that is still joinable ends the program.
    if (watch->thread.joinable()) watch->thread.join();
    watch.reset();
}

}  // namespace tavo
