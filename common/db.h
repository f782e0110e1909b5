#pragma once
// One database connection per thread, opened on first use with the process's
// connection settings. Every value goes into SQL as a bound parameter.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

namespace tavo {

struct DbParams {
    QString host;      // empty: connect through the socket
    int port = 0;
    QString socket;
    QString user;
    QString password;
    QString database;  // "tavo-sms"
};

// Connection settings of this process; changing them makes every thread reconnect on its next call.
void setDbParams(const DbParams& params);
DbParams dbParams();

// Adds (does not open) a QMYSQL connection of the given name with these settings.
QSqlDatabase addDbConnection(const QString& name, const DbParams& params, int connectTimeoutSeconds);
// Whether a throwaway connection with these settings opens (the login is taken).
bool dbLoginWorks(const DbParams& params, int connectTimeoutSeconds);

// This thread's connection, opened (or reopened after a lost connection) on demand.
// Check isOpen(); the reason of a failure is in lastDbError().
QSqlDatabase threadDb();
QString lastDbError();
// Closes and forgets this thread's connection (call before a thread or the program ends).
void closeThreadDb();
// The server went out of reach (a lost connection or a failed connect) and no connection
// has opened since.
bool dbConnectionLost();
// True once per such outage, for the one notice the user gets about it.
bool takeDbOutageNotice();

using Row = QVector<QVariant>;
using Rows = std::vector<Row>;

// A statement with bound values on this thread's connection.
class DbQuery {
public:
    DbQuery();
    // Runs sql with values bound to its '?' placeholders in order. Without values the
    // text protocol is used (DDL and triggers cannot be prepared).
    bool exec(const QString& sql, const QVariantList& values = {});
    bool next() { return query_.next(); }
    QVariant value(int i) const { return query_.value(i); }
    QVariant value(const QString& name) const { return query_.value(name); }
    int numRowsAffected() const { return query_.numRowsAffected(); }
    QVariant lastInsertId() const { return query_.lastInsertId(); }
    // Driver message of the last failure ("" when none).
    const QString& error() const { return error_; }
    const QString& nativeErrorCode() const { return nativeCode_; }
    QSqlQuery& raw() { return query_; }

private:
    QSqlQuery query_;
    QString error_;
    QString nativeCode_;
};

// Runs one statement; returns false and fills error (when given) on failure.
bool dbExec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);
// Runs a select and returns its rows read by position; ok (when given) tells success.
Rows dbSelect(const QString& sql, const QVariantList& values = {}, bool* ok = nullptr, QString* error = nullptr);
// First column of the first row, or an invalid QVariant.
QVariant dbScalar(const QString& sql, const QVariantList& values = {}, bool* ok = nullptr, QString* error = nullptr);

// Rolls back unless commit() succeeded.
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    bool started() const { return started_; }
    bool commit();
    QString error() const { return error_; }

private:
    bool started_ = false;
    bool done_ = false;
    QString error_;
};

}  // namespace tavo
