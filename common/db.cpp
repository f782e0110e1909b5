/*
 * Gives each thread its own MySQL connection, opened on demand, and runs statements and
 * transactions on it. The settings sit in one shared store with a generation number, and a thread
 * whose connection carries another number closes it and connects again. Statements and
 * transactions both get their connection from threadDb(), so statements issued on the thread that
 * began a transaction run inside it. A statement failing with a connection-loss code drops the
 * connection, and the next use opens a new one. Shared atomics follow server outages across
 * threads, so that connections broken by the same outage do not each report a new one.
 */
#include "common/db.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>

#include "common/guarded.h"

namespace tavo {
namespace {

Guarded<DbParams>& paramsStore() {
    static Guarded<DbParams> store;
    return store;
}
std::atomic<unsigned> paramsGeneration{0};
std::atomic<unsigned> connectionCounter{0};

// Outages of the server connection: counted as they begin, the current one open until
// some connection opens again.
std::atomic<unsigned> outagesBegun{0};
std::atomic<bool> outageOpen{false};
std::atomic<bool> outageNoticeTaken{false};

struct ThreadConnection {
    QString name;
    unsigned generation = 0;
    unsigned outagesBefore = 0;  // outagesBegun when this connection opened
    QString lastError;
    ~ThreadConnection() { close(); }
    void close() {
        if (name.isEmpty()) return;
        {
            // This handle must be gone before removeDatabase() runs, since Qt expects no
            // QSqlDatabase copy to be alive then; hence the inner block.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid()) db.close();
        }
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
};

// Being thread_local, it is destroyed at thread end, and its destructor closes and unregisters the
// connection.
thread_local ThreadConnection tls;

bool isConnectionLost(const QString& code) {
    // Server gone, lost during query, cannot connect (socket / TCP), server shutting down.
    return code == "2006" || code == "2013" || code == "2002" || code == "2003" || code == "1053" ||
           code == "4031";
}

// hadConnection: an open connection broke (rather than a connect failing). A connection
// older than the last outage broke in that outage, and starts no new one.
void noteConnectionLost(bool hadConnection) {
    if (outageOpen.load()) return;
    // Example: threads A and B connect at count 0. A's loss raises the count to 1 and A's
    // reconnect ends the outage. When B then finds its connection broken, 0 differs from 1 and
    // nothing new is counted.
    if (hadConnection && tls.outagesBefore != outagesBegun.load()) return;
    // Reset before outageOpen is raised, so a thread that sees the new outage does not find the
    // notice still taken from the previous one.
    outageNoticeTaken.store(false);
    outagesBegun.fetch_add(1);
    outageOpen.store(true);
}

void noteFailure(const QSqlError& err, QString* error, QString* code) {
    *error = err.text().trimmed();
    *code = err.nativeErrorCode();
    if (isConnectionLost(*code)) {
        noteConnectionLost(true);
        tls.close();
    }
}

}  // namespace

void setDbParams(const DbParams& params) {
    // Store first, count second: a thread that sees the new generation is then sure to read the
    // new settings.
    paramsStore().set(params);
    paramsGeneration.fetch_add(1);
}

DbParams dbParams() { return paramsStore().get(); }

QSqlDatabase addDbConnection(const QString& name, const DbParams& p, int connectTimeoutSeconds) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(connectTimeoutSeconds)};
    // A host wins over a socket: the socket path is passed only when no host is set.
    if (p.host.isEmpty() && !p.socket.isEmpty()) options << QStringLiteral("UNIX_SOCKET=") + p.socket;
    if (!p.host.isEmpty()) db.setHostName(p.host);
    if (p.port > 0) db.setPort(p.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setDatabaseName(p.database);
    db.setConnectOptions(options.join(';'));
    return db;
}

bool dbLoginWorks(const DbParams& params, int connectTimeoutSeconds) {
    static std::atomic<int> counter{0};
    // A number per check keeps simultaneous checks apart, because addDatabase() replaces an
    // existing connection of the same name.
    const QString name = QStringLiteral("tavo-login-check-%1").arg(counter.fetch_add(1));
    bool ok = false;
    {
        QSqlDatabase db = addDbConnection(name, params, connectTimeoutSeconds);
        ok = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QSqlDatabase threadDb() {
    // Read before the settings. If they change in between, the connection carries the old number
    // and is merely reopened on the next call, instead of passing as current with old settings.
    const unsigned gen = paramsGeneration.load();
    if (!tls.name.isEmpty() && tls.generation != gen) tls.close();
    if (!tls.name.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(tls.name, false);
        // isOpen() reports the driver's local state without asking the server, so a dead server
        // shows up only when a statement fails.
        if (db.isOpen()) return db;
        tls.close();
    }
    const DbParams p = dbParams();
    tls.name = QStringLiteral("tavo-%1").arg(connectionCounter.fetch_add(1));
    tls.generation = gen;
    QSqlDatabase db = addDbConnection(tls.name, p, 5);
    if (!db.open()) {
        tls.lastError = db.lastError().text().trimmed();
        if (isConnectionLost(db.lastError().nativeErrorCode())) noteConnectionLost(false);
        // Lets go of the handle before tls.close() removes the connection; lastError survives the
        // close for lastDbError().
        db = QSqlDatabase();
        tls.close();
        return QSqlDatabase();
    }
    tls.lastError.clear();
    // Ties this connection to the outages counted so far, which lets noteConnectionLost() tell a
    // fresh break from an old one.
    tls.outagesBefore = outagesBegun.load();
    outageOpen.store(false);
    return db;
}

bool dbConnectionLost() { return outageOpen.load(); }

// The exchange runs only while an outage is open, and it lets just one of several competing
// threads get true.
bool takeDbOutageNotice() { return outageOpen.load() && !outageNoticeTaken.exchange(true); }

QString lastDbError() { return tls.lastError; }

void closeThreadDb() { tls.close(); }

DbQuery::DbQuery() : query_(threadDb()) {}

bool DbQuery::exec(const QString& sql, const QVariantList& values) {
    error_.clear();
    nativeCode_.clear();
    if (!query_.driver() || !query_.driver()->isOpen()) {
        // The connection was closed since this query was built, so the query is rebuilt on
        // whatever threadDb() now returns.
        query_ = QSqlQuery(threadDb());
        if (!query_.driver() || !query_.driver()->isOpen()) {
            error_ = lastDbError().isEmpty() ? QStringLiteral("no database connection") : lastDbError();
            // Connect failures get this one code whatever the cause; threadDb() has already noted
            // the outage, so noteFailure() is not called.
            nativeCode_ = QStringLiteral("2002");
            return false;
        }
    }
    bool ok;
    if (values.isEmpty()) {
        ok = query_.exec(sql);
    } else {
        ok = query_.prepare(sql);
        if (ok) {
            for (const QVariant& v : values) query_.addBindValue(v);
            ok = query_.exec();
        }
    }
    if (!ok) noteFailure(query_.lastError(), &error_, &nativeCode_);
    return ok;
}

bool dbExec(const QString& sql, const QVariantList& values, QString* error) {
    DbQuery q;
    const bool ok = q.exec(sql, values);
    if (error) *error = q.error();
    return ok;
}

Rows dbSelect(const QString& sql, const QVariantList& values, bool* ok, QString* error) {
    Rows rows;
    DbQuery q;
    const bool good = q.exec(sql, values);
    if (good) {
        const int cols = q.raw().record().count();
        while (q.next()) {
            Row r(cols);
            for (int i = 0; i < cols; ++i) r[i] = q.value(i);
            rows.push_back(std::move(r));
        }
    }
    if (ok) *ok = good;
    if (error) *error = q.error();
    return rows;
}

QVariant dbScalar(const QString& sql, const QVariantList& values, bool* ok, QString* error) {
    bool good = false;
    Rows rows = dbSelect(sql, values, &good, error);
    if (ok) *ok = good;
    // An invalid result can mean failure, no rows or no columns; only ok tells failure apart.
    if (!good || rows.empty() || rows.front().isEmpty()) return {};
    return rows.front().front();
}

DbTransaction::DbTransaction() {
    QSqlDatabase db = threadDb();
    if (!db.isOpen()) {
        error_ = lastDbError();
        return;
    }
    started_ = db.transaction();
    if (!started_) error_ = db.lastError().text().trimmed();
}

DbTransaction::~DbTransaction() {
    // Covers leaving the scope without commit(); a transaction that never started or was already
    // finished is left alone.
    if (started_ && !done_) {
        QSqlDatabase db = threadDb();
        if (db.isOpen()) db.rollback();
    }
}

bool DbTransaction::commit() {
    if (!started_ || done_) return false;
    QSqlDatabase db = threadDb();
    // Set before the outcome is known: a failed commit rolls back here, and neither the destructor
    // nor a second commit() acts again.
    done_ = true;
    if (!db.isOpen() || !db.commit()) {
        error_ = db.isOpen() ? db.lastError().text().trimmed() : lastDbError();
        if (db.isOpen()) db.rollback();
        return false;
    }
    return true;
}

}  // namespace tavo
