/*
 * Keeps the password and host list of one database account in the program INI and applies them to
 * the server. createGuestUser reads both, then for each host creates the account, sets its
 * password and grants its table rights. The first failure ends the run and leaves the hosts
 * already handled as they are.
 */
#include "database/schema_guest.h"

#include <QLockFile>
#include <QRandomGenerator>

#include "common/db.h"
#include "common/ini_file.h"
#include "services/ulk.h"

namespace tavo::guest {
namespace {

const QString SECTION = QStringLiteral("database");
const QString KEY_PASSWORD = QStringLiteral("guest_password");
const QString KEY_HOSTS = QStringLiteral("guest_hosts");

QString randomPassword() {
    static const char* letters = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    // The alphabet has 25 small letters, 24 capitals and 8 digits, 57 in all, so bounded(57) gives
    // the valid indexes 0 to 56. Change both together.
    for (int i = 0; i < 20; ++i) s += QChar(letters[QRandomGenerator::system()->bounded(57)]);
    return s;
}

QString sqlText(const QString& s) {
    QString e = s;
    // Backslashes go first; the other order would double the one just put before a quote.
    e.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'"));
    return '\'' + e + '\'';
}

}  // namespace

QString password() {
    IniFile ini(programIniPath());
    ini.setPrivate(true);
    QString pw = DECRYPTHEX(ini.value(SECTION, KEY_PASSWORD));
    if (!pw.isEmpty()) return pw;
    // One process makes the password; another that asks at the same time reads it.
    QLockFile lock(programIniPath() + QStringLiteral(".guest.lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000)) return {};
    // Looks again under the lock: another process may have stored a password during the wait, and
    // replacing it would make the one it returned wrong.
    pw = DECRYPTHEX(ini.value(SECTION, KEY_PASSWORD));
    if (pw.isEmpty()) ini.setValue(SECTION, KEY_PASSWORD, ENCRYPTHEX(randomPassword()));
    // Reads back from a new IniFile instead of returning the generated text; createGuestUser takes
    // an empty result as a failed write.
    return DECRYPTHEX(IniFile(programIniPath()).value(SECTION, KEY_PASSWORD));
}

QStringList hosts() {
    const QString value = IniFile(programIniPath()).value(SECTION, KEY_HOSTS);
    QStringList list;
    for (const QString& h : value.split(',', Qt::SkipEmptyParts))
        if (!h.trimmed().isEmpty()) list << h.trimmed();
    if (list.isEmpty()) list = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    return list;
}

bool createGuestUser(QString* error, QString* failedStatement) {
    QString dummy;
    if (!error) error = &dummy;
    const QString pw = password();
    if (pw.isEmpty()) {
        *error = QStringLiteral("no guest password (cannot write ") + programIniPath() + ')';
        return false;
    }
    const QString database = dbScalar(QStringLiteral("select database()")).toString();
    if (database.isEmpty()) {
        *error = QStringLiteral("no database selected");
        return false;
    }
    const QString db = '`' + QString(database).replace('`', QStringLiteral("``")) + '`';
    DbQuery q;
    for (const QString& host : hosts()) {
        const QString who = sqlText(USER) + '@' + sqlText(host);
        // create user if not exists leaves an existing account's password alone, so alter user
        // follows to set the stored one.
        for (const QString& sql : {QStringLiteral("create user if not exists ") + who + QStringLiteral(" identified by "),
                                   QStringLiteral("alter user ") + who + QStringLiteral(" identified by ")}) {
            if (!q.exec(sql + sqlText(pw))) {
                *error = q.error();
                if (failedStatement) *failedStatement = sql + QStringLiteral("...");
                return false;
            }
        }
        const QStringList grants = {
            QStringLiteral("grant select on %1.`sent` to %2"),
            QStringLiteral("grant select, insert, update, delete on %1.`outbox` to %2"),
            QStringLiteral("grant select on %1.`kontak` to %2"),
            QStringLiteral("grant select on %1.`inbox` to %2"),
            QStringLiteral("grant select on %1.`grup` to %2"),
        };
        for (const QString& g : grants) {
            // Both markers are filled in one call, so a percent sign in a host pattern is not
            // taken for a marker.
            const QString sql = g.arg(db, who);
            if (!q.exec(sql)) {
                *error = q.error();
                if (failedStatement) *failedStatement = sql;
                return false;
            }
        }
    }
    return true;
}

}  // namespace tavo::guest
