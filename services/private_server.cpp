/*
 * Creates, starts, watches and stops a MariaDB server that belongs to one folder, with my.ini
 * there as the source of its port and socket. start() installs the data folder when needed,
 * launches the server detached and returns once it answers. Small files carry state between runs:
 * the server's pid file, an owner record naming the server this program launched, and a mark that
 * stays until the program's account has logged in. startedHere_ and child_ hold the ownership
 * within one object and decide whether stop() may act without force.
 */
#include "services/private_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include "common/db.h"
#include "common/ini_file.h"
#include "services/ulk.h"

namespace tavo {
namespace {

QString findTool(const QString& name) {
    QString p = QStandardPaths::findExecutable(name);
    // The server's tools often live in /usr/sbin, which is commonly absent from an ordinary user's
    // PATH.
    if (p.isEmpty()) p = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return p;
}

// Answers means the server greets: the socket listens some time before connections are served,
// and a server signalled in that gap may never come up or go down.
bool socketAnswers(const QString& path) {
    const QByteArray p = path.toLocal8Bit();
    sockaddr_un addr{};
    // An equal length is refused as well, because the path needs its closing zero byte. The zeroed
    // addr supplies that byte.
    if (p.size() >= static_cast<int>(sizeof(addr.sun_path))) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    if (ok) {
        pollfd pfd{fd, POLLIN, 0};
        char byte = 0;
        // In the MySQL protocol the server speaks first, so one byte within a second is proof
        // enough and nothing has to be sent.
        ok = ::poll(&pfd, 1, 1000) == 1 && ::recv(fd, &byte, 1, 0) == 1;
    }
    ::close(fd);
    return ok;
}

// Tests by binding to the loopback address and letting go again, so the answer holds only for this
// moment. When no socket can be made the port is reported free, leaving the verdict to the server
// itself.
bool portFree(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// A zombie counts as ended: a detached server's parent may never reap it.
bool processAlive(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the pid can be signalled.
    if (::kill(pid, 0) != 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself contain ')' or blanks, so the last ')' is the one to
    // trust. In "812 (mariadbd) Z 1" it is at index 13 and the state letter at 15.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

// Whether the process runs with this my.ini (a pid may have been reused since it was written down).
bool runsWithIni(pid_t pid, const QString& myIni) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The arguments are separated by zero bytes and compared whole, so my.ini.bak does not match
    // my.ini. start() passes the option in exactly this form, and the two must stay alike.
    return f.readAll().split('\0').contains(QStringLiteral("--defaults-file=%1").arg(myIni).toLocal8Bit());
}

QString quoted(QString path) {
    path.replace('\\', '/');
    if (!path.endsWith('/')) path += '/';
    return '"' + path + '"';
}

QString sqlText(QString s) {
    s.replace('\\', QStringLiteral("\\\\"));
    s.replace('\'', QStringLiteral("\\'"));
    return '\'' + s + '\'';
}

QString tail(const QString& path, int lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList all = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // max() keeps the start from going negative when the file has fewer lines than asked for.
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join('\n');
}

}  // namespace

int PrivateServer::pickFreePort() {
    // Below the kernel's ephemeral range, so no outgoing connection holds it a moment later.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Gives 20000 to 31999; Linux's default ephemeral range starts at 32768.
        const int port = 20000 + QRandomGenerator::global()->bounded(12000);
        if (portFree(port)) return port;
    }
    return 0;
}

PrivateServer::PrivateServer(QString folder) : folder_(std::move(folder)) {}

// Socket addresses on Linux hold 108 bytes, so a long folder gets a short name in /tmp instead.
// The name comes from a hash of the folder, so each call for the same folder finds the same
// socket.
QString PrivateServer::socketFor(const QString& folder) {
    const QString local = folder + QStringLiteral("/mysqld.sock");
    if (local.toLocal8Bit().size() < 100) return local;
    const QByteArray h = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    return QStringLiteral("/tmp/tavo-sms-") + QString::fromLatin1(h) + QStringLiteral(".sock");
}

// The setting in my.ini wins, so an edited socket path is followed by both server and client.
QString PrivateServer::socketPath() const {
    const QString s = IniFile(myIni()).value("mysqld", "socket");
    return s.isEmpty() ? socketFor(folder_) : s;
}

int PrivateServer::port() const { return IniFile(myIni()).value("mysqld", "port", "3308").toInt(); }

// An existing my.ini is left untouched and port is then ignored. For a new file, a port of 0 or
// less becomes 3308.
bool PrivateServer::writeDefaultMyIni(int port) {
    if (QFileInfo::exists(myIni())) return true;
    QDir().mkpath(folder_);
    const QString p = QString::number(port > 0 ? port : 3308);
    const QString sock = socketFor(folder_);
    QFile f(myIni());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const long long mem = static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
    QString text;
    text += QStringLiteral("[mysqld]\n");
    text += QStringLiteral("port=") + p + '\n';
    text += QStringLiteral("basedir=") + quoted(QStringLiteral("/usr")) + '\n';
    text += QStringLiteral("datadir=") + quoted(dataDir()) + '\n';
    text += QStringLiteral("socket=") + sock + '\n';
    // pid() reads this path, so the two must change together.
    text += QStringLiteral("pid-file=") + folder_ + QStringLiteral("/mysqld.pid\n");
    text += QStringLiteral("log-error=") + errorLog() + '\n';
    text += QStringLiteral("tmpdir=") + folder_ + QStringLiteral("/tmp\n");
    text += QStringLiteral("bind-address=127.0.0.1\n");
    text += QStringLiteral("innodb_buffer_pool_size=") + bufferPoolSetting(double(mem) / 1048576.0) + '\n';
    text += QStringLiteral("innodb_log_file_size=48M\n");
    text += QStringLiteral("wait_timeout=86399\ninteractive_timeout=86399\nconnect_timeout=30\n");
    text += QStringLiteral("character-set-server=utf8mb4\ncollation-server=utf8mb4_general_ci\n");
    text += QStringLiteral("sql_mode=NO_ENGINE_SUBSTITUTION\nlower_case_table_names=1\n");
    text += QStringLiteral("skip-name-resolve\nmax_connections=300\n");
    text += QStringLiteral("\n[client]\nport=") + p + QStringLiteral("\nsocket=") + sock + '\n';
    f.write(text.toUtf8());
    return true;
}

void PrivateServer::useFreePortUnlessRunning() {
    // This port counts only when my.ini is new. A running server keeps the port it has; otherwise
    // both sections get a fresh one below.
    writeDefaultMyIni(pickFreePort());
    if (running()) return;
    const QString p = QString::number(pickFreePort());
    IniFile ini(myIni());
    ini.setValue("mysqld", "port", p);
    ini.setValue("client", "port", p);
}

// Gives 0 when the file is missing or holds no number, so callers must test for a positive pid
// before signalling.
pid_t PrivateServer::pid() const {
    QFile f(folder_ + QStringLiteral("/mysqld.pid"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return static_cast<pid_t>(f.readAll().trimmed().toLong());
}

bool PrivateServer::running() const { return socketAnswers(socketPath()); }

// With process 0 an early death goes unnoticed and the full time is waited. Only the sleeps are
// counted, and running() can itself take up to a second, so the real wait may exceed msecs.
bool PrivateServer::waitUntilAnswering(int msecs, pid_t process) const {
    for (int waited = 0; waited < msecs; waited += 50) {
        if (running()) return true;
        // A server that ended (a bad option, a damaged data folder) will not answer.
        if (process > 0 && !processAlive(process)) return false;
        QThread::msleep(50);
    }
    return running();
}

// A server that greets may not have the account yet, so the login is retried until it works or the
// time is used up.
bool PrivateServer::waitForLogin(const QString& user, const QString& password, int msecs) const {
    const DbParams login{QString(), 0, socketPath(), user, password, QString()};
    for (int waited = 0; waited < msecs; waited += 100) {
        if (dbLoginWorks(login, 5)) return true;
        QThread::msleep(100);
    }
    return false;
}

bool PrivateServer::install(QString* error) {
    const QString tool = findTool(QStringLiteral("mariadb-install-db"));
    if (tool.isEmpty()) {
        *error = QStringLiteral("mariadb-install-db tidak ditemukan (paket mariadb-server belum terpasang)");
        return false;
    }
    QDir().mkpath(dataDir());
    // MariaDB programs accept --defaults-file only as the first argument.
    QStringList args{QStringLiteral("--defaults-file=") + myIni(), QStringLiteral("--datadir=") + dataDir(),
                     QStringLiteral("--auth-root-authentication-method=socket"), QStringLiteral("--skip-test-db")};
    // MariaDB refuses to run as root unless that user is named explicitly.
    if (geteuid() == 0) args << QStringLiteral("--user=root");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    // waitForFinished() is also false when the tool could not start or is still running after two
    // minutes.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QStringList out = QString::fromLocal8Bit(p.readAll()).trimmed().split('\n');
        *error = QStringLiteral("mariadb-install-db: ") + out.mid(std::max<qsizetype>(0, out.size() - 5)).join(' ');
        // start() takes an existing mysql folder as a finished installation, so a half-made one
        // must not stay behind.
        QDir(dataDir()).removeRecursively();
        return false;
    }
    return true;
}

bool PrivateServer::writeAccountScript(const QString& appUser, const QString& appPassword, QString* error) {
    QFile f(accountScript());
    // Access is narrowed to the owner before the password is written into the file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.remove();
        *error = QStringLiteral("cannot write ") + accountScript();
        return false;
    }
    QString sql;
    // The server matches accounts by host as well: socket logins count as localhost, TCP logins
    // from this machine as 127.0.0.1.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        const QString who = sqlText(appUser) + '@' + sqlText(QLatin1String(host));
        sql += QStringLiteral("CREATE USER IF NOT EXISTS ") + who + QStringLiteral(" IDENTIFIED BY ") +
               sqlText(appPassword) + QStringLiteral(";\n");
        // CREATE leaves an existing account's password as it was, so ALTER sets it. That makes the
        // script repeatable.
        sql += QStringLiteral("ALTER USER ") + who + QStringLiteral(" IDENTIFIED BY ") + sqlText(appPassword) +
               QStringLiteral(";\n");
        sql += QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO ") + who + QStringLiteral(" WITH GRANT OPTION;\n");
    }
    // flush() pushes the buffered text out here, so a full disk is noticed before the server is
    // told to read the script.
    if (f.write(sql.toUtf8()) < 0 || !f.flush()) {
        f.remove();
        *error = QStringLiteral("cannot write ") + accountScript();
        return false;
    }
    return true;
}

bool PrivateServer::start(const QString& appUser, const QString& appPassword, QString* error) {
    QString dummy;
    if (!error) error = &dummy;
    if (!writeDefaultMyIni()) {
        *error = QStringLiteral("cannot write ") + myIni();
        return false;
    }
    // A script left behind by a start that was cut off holds the password in clear.
    QFile::remove(accountScript());
    // Until the program's account has logged in once, every start applies the account script.
    const bool accountPending = QFileInfo::exists(accountPendingMark());
    if (running()) {
        // A server found running was not started by this object, so a plain stop() will leave it
        // alone. With the mark still present it is accepted only if the account can log in.
        if (!accountPending || waitForLogin(appUser, appPassword, 1000)) {
            startedHere_ = false;
            return true;
        }
        // A half-made installation's server, without the account: start it again with the script.
        stop(true);
    }
    // No server of this folder answers at this point, so an older record could only name a process
    // that is gone or unrelated.
    QFile::remove(ownerRecord());
    QDir().mkpath(folder_ + QStringLiteral("/tmp"));
    const bool fresh = !QFileInfo::exists(dataDir() + QStringLiteral("/mysql"));
    if (fresh) {
        // The mark is made before the installation, so a run cut off anywhere until the first
        // login leaves it behind and the next start applies the script again.
        QFile mark(accountPendingMark());
        if (!mark.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write ") + accountPendingMark();
            return false;
        }
        mark.close();
        if (!install(error)) return false;
    }
    const bool withAccount = fresh || accountPending;
    const int p = port();
    // Checked only after running(), because this folder's own server would be holding the port
    // itself.
    if (!portFree(p)) {
        *error = QStringLiteral("Port %1 sudah dipakai program lain; server database Tavo-SMS tidak bisa dijalankan. "
                                "Ganti port dengan tavo-sms /configdb PORT (3306 sampai 3309).")
                     .arg(p);
        return false;
    }
    const QString server = findTool(QStringLiteral("mariadbd"));
    if (server.isEmpty()) {
        *error = QStringLiteral("mariadbd tidak ditemukan (paket mariadb-server belum terpasang)");
        return false;
    }
    QStringList args{QStringLiteral("--defaults-file=") + myIni()};
    if (geteuid() == 0) args << QStringLiteral("--user=root");
    if (withAccount) {
        if (!writeAccountScript(appUser, appPassword, error)) return false;
        // The server executes this file itself while starting, so no existing login is needed to
        // create the account.
        args << QStringLiteral("--init-file=") + accountScript();
    }
    qint64 childPid = 0;
    // Detached, so the server outlives this program; childPid is the remaining handle on it.
    if (!QProcess::startDetached(server, args, folder_, &childPid)) {
        QFile::remove(accountScript());
        *error = QStringLiteral("cannot start ") + server;
        return false;
    }
    const pid_t started = static_cast<pid_t>(childPid);
    // Passing the pid ends the wait early when the server dies, instead of after the full minute.
    bool up = waitUntilAnswering(60000, started);
    // The script is read after the socket opens: keep it until the account answers.
    if (up && withAccount) up = waitForLogin(appUser, appPassword, 60000);
    QFile::remove(accountScript());
    if (!up) {
        *error = QStringLiteral("server database tidak menjawab: ") + tail(errorLog(), 5);
        // The launched process may still be alive. stop() uses child_ only with startedHere_ set,
        // so both are filled in before the call.
        if (started > 0) {
            child_ = started;
            startedHere_ = true;
            stop();
        }
        return false;
    }
    // Removed only once the login has worked; the account is then known to exist.
    if (withAccount) QFile::remove(accountPendingMark());
    startedHere_ = true;
    child_ = started;
    // Lets a later run recognise this server through startedByThisProgram() and take it over.
    writeOwnerRecord();
    return true;
}

bool PrivateServer::startedByThisProgram() const {
    QFile f(ownerRecord());
    if (!f.open(QIODevice::ReadOnly)) return false;
    const pid_t recorded = static_cast<pid_t>(f.readAll().trimmed().toLong());
    // The record alone proves little after a crash or reboot: it must agree with the server's pid
    // file, name a live process, and that process must have this my.ini on its command line.
    return recorded > 0 && recorded == pid() && processAlive(recorded) && runsWithIni(recorded, myIni());
}

// After a true result a plain stop() ends the adopted server. False also means that this object
// already owned one.
bool PrivateServer::adoptIfStartedByThisProgram() {
    if (startedHere_ || !startedByThisProgram()) return false;
    startedHere_ = true;
    child_ = pid();
    return true;
}

bool PrivateServer::serverProcessAlive() const {
    // The pid of the launched child is preferred, since the pid file may not be written yet or may
    // be gone already.
    const pid_t p = startedHere_ && child_ > 0 ? child_ : pid();
    return p > 0 && processAlive(p);
}

void PrivateServer::writeOwnerRecord() const {
    QFile f(ownerRecord());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(QByteArray::number(static_cast<long long>(child_)) + '\n');
}

// Without ownership or force there is nothing to do, which counts as success. Otherwise true means
// that the server has ended, and the call may block for over a minute.
bool PrivateServer::stop(bool force) {
    if (!startedHere_ && !force) return true;
    const pid_t p = startedHere_ && child_ > 0 ? child_ : pid();
    // Ownership is given up before the wait, so a second plain stop() returns at once even if this
    // one fails.
    startedHere_ = false;
    child_ = 0;
    // The test for a positive pid must come first: kill() with 0 or a negative number would signal
    // a whole process group.
    if (p <= 0 || ::kill(p, SIGTERM) != 0) {
        QFile::remove(ownerRecord());
        return !running();
    }
    // 1200 rounds of 50 ms make one minute, with the signal repeated every 40 rounds, or two
    // seconds.
    for (int i = 1; i <= 1200; ++i) {
        if (!processAlive(p)) {
            QFile::remove(ownerRecord());
            return true;
        }
        QThread::msleep(50);
        // A server still starting up may miss the first signal: ask again.
        if (i % 40 == 0) ::kill(p, SIGTERM);
    }
    // Stuck for a minute: end it the hard way; InnoDB recovers on the next start.
    ::kill(p, SIGKILL);
    for (int i = 0; i < 100 && processAlive(p); ++i) QThread::msleep(50);
    // Five more seconds have passed by now. The owner record stays, so a later run can still adopt
    // the process.
    if (processAlive(p)) return false;
    QFile::remove(ownerRecord());
    return true;
}

}  // namespace tavo
