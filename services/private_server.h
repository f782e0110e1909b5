#pragma once
// The database server the program runs for itself: its own folder, my.ini and
// socket, started as a child process and stopped again at the end.
#include <QString>
#include <sys/types.h>

namespace tavo {

class PrivateServer {
public:
    // folder: the server's folder (<data>/mysql); my.ini, data/ and the socket live there.
    explicit PrivateServer(QString folder);

    const QString& folder() const { return folder_; }
    QString myIni() const { return folder_ + QStringLiteral("/my.ini"); }
    QString dataDir() const { return folder_ + QStringLiteral("/data"); }
    QString socketPath() const;
    QString errorLog() const { return folder_ + QStringLiteral("/error.log"); }
    // The one-off script that makes the program's account (password in clear, kept only
    // while a start runs) and the mark that the account has not logged in yet.
    QString accountScript() const { return folder_ + QStringLiteral("/first-start.sql"); }
    QString accountPendingMark() const { return folder_ + QStringLiteral("/account-pending"); }
    // The pid of the server a run of the program started, while it runs.
    QString ownerRecord() const { return folder_ + QStringLiteral("/tavo-sms-server.pid"); }
    int port() const;

    // Writes my.ini when it is missing (port 0: the default 3308).
    bool writeDefaultMyIni(int port = 0);
    // For a server of its own beside others (tests, benchmarks): unless it already runs,
    // my.ini gets a TCP port that nobody listens on now.
    void useFreePortUnlessRunning();
    // Installs the data folder when needed, starts the server unless it already runs,
    // and waits until it answers. appUser/appPassword get created on a fresh install, and
    // again at every start until that account has logged in.
    bool start(const QString& appUser, const QString& appPassword, QString* error);
    // The running server was started by a run of this program (its owner record says so).
    bool startedByThisProgram() const;
    // Takes such a server over, so that stop() ends it; false when it is someone else's.
    bool adoptIfStartedByThisProgram();
    // The server process this object knows of is alive (answering or not).
    bool serverProcessAlive() const;
    // Stops the server when this object started it (or always, with force).
    bool stop(bool force = false);
    bool running() const;
    bool startedHere() const { return startedHere_; }
    pid_t pid() const;

    // Socket path for a folder (a short one in /tmp when the folder's is too long).
    static QString socketFor(const QString& folder);
    // A TCP port on 127.0.0.1 that nobody listens on right now.
    static int pickFreePort();

private:
    bool install(QString* error);
    bool writeAccountScript(const QString& appUser, const QString& appPassword, QString* error);
    void writeOwnerRecord() const;
    // process > 0: gives up as soon as that process has ended.
    bool waitUntilAnswering(int msecs, pid_t process = 0) const;
    bool waitForLogin(const QString& user, const QString& password, int msecs) const;

    QString folder_;
    bool startedHere_ = false;
    pid_t child_ = 0;
};

}  // namespace tavo
