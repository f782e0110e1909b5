/*
 * Runs one-shot commands that each prepare folders or the database, do their work and report
 * through MESSAGEEX. The bool they return is the outcome of the command, so a refusal by the user
 * counts as success. Work of the layer above is reached through hooks, which must be set before a
 * reload is to have its full effect.
 */
#include "services/maintenance_commands.h"

#include <QFile>

#include "common/db.h"
#include "common/glo_paths.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

Guarded<ReloadAllHooks> reloadHooks;
const QString kCaption = QStringLiteral("Tavo-SMS");

// Folders, then the database server and the connection.
bool setUpDatabase() {
    setUpFolders();
    QString error;
    if (START_DATABASE_SERVICE(&error)) return true;
    MESSAGEEX(QStringLiteral("Database server is not running, program can not run.\r\n\r\n") + error, kCaption,
              MSG_EXCLAMATION);
    return false;
}

// The failing result file's name, a blank and the driver's message.
bool fileError(const QString& driverMessage) {
    MESSAGEEX(QStringLiteral("MYDUMMY ") + driverMessage, kCaption, MSG_EXCLAMATION);
    return false;
}

// SQLite keeps its side files under these suffixes. They go with the main file, since a leftover
// log does not belong to a new database of the same name.
void removeCache(const QString& path) {
    if (path.isEmpty()) return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

void setReloadAllHooks(ReloadAllHooks hooks) { reloadHooks.set(std::move(hooks)); }

QString formatCount(long long n) {
    QString digits = QString::number(n < 0 ? -n : n);
    // Working from the right keeps the remaining positions valid: 1234567 gets a period at 4, then
    // at 1. Stopping at 0 keeps 123456 from becoming .123.456.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, '.');
    return n < 0 ? '-' + digits : digits;
}

QString infoText(long long inbox, long long sent) {
    return QStringLiteral("Tavo-SMS versi 2.7.0.2700\r\n\r\nJumlah SMS Masuk(Inbox) : ") + formatCount(inbox) +
           QStringLiteral("\r\nJumlah SMS Keluar(Sent) : ") + formatCount(sent);
}

bool COMMAND_REG_COM() {
    setUpFolders();
    MESSAGEEX(QStringLiteral("Tavo-SMS on Linux uses no COM components: there is nothing to register."), kCaption,
              MSG_INFORMATION);
    return true;
}

bool COMMAND_INFO() {
    if (!setUpDatabase()) return false;
    bool ok = false;
    QString error;
    const QVariant sent = dbScalar(QStringLiteral("select count(*) as rcol1 from sent"), {}, &ok, &error);
    // An invalid QVariant would turn into 0 below, so ok is what tells a failed query from an
    // empty table.
    if (!ok) return fileError(error);
    const QVariant inbox = dbScalar(QStringLiteral("select count(*) as rcol1 from inbox"), {}, &ok, &error);
    if (!ok) return fileError(error);
    MESSAGEEX(infoText(inbox.toLongLong(), sent.toLongLong()), kCaption, MSG_INFORMATION);
    return true;
}

bool COMMAND_RELOAD_ALL() {
    const std::uint8_t answer = MESSAGEEX(
        QStringLiteral("Tavo-SMS akan melakukan sinkronisasi data SMS.\r\nProses ini membutuhkan waktu beberapa menit "
                       "hingga jam\r\ntergantung dari banyaknya data SMS dalam database.\r\n\r\nLanjutkan ?"),
        kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 1);
    // Button 2 is "Tidak". Asking before setUpDatabase() means a refusal starts no server and
    // deletes nothing.
    if (answer == 2) return true;
    if (!setUpDatabase()) return false;
    const ReloadAllHooks hooks = reloadHooks.get();
    // The cache paths are filled by setUpFolders(), so this must come after setUpDatabase().
    removeCache(glo::SENT_LIST_TPS.get());
    if (hooks.updateSetting) hooks.updateSetting(QStringLiteral("RECFILTSENT"), QStringLiteral("0"));
    if (hooks.resyncSent) hooks.resyncSent(QStringLiteral("1"));
    removeCache(glo::INBOX_LIST_TPS.get());
    if (hooks.updateSetting) hooks.updateSetting(QStringLiteral("RECFILTINBOX"), QStringLiteral("0"));
    if (hooks.resyncInbox) hooks.resyncInbox(QStringLiteral("1"));
    return true;
}

bool COMMAND_MODEM_OFF() {
    if (!setUpDatabase()) return false;
    QString error;
    if (!dbExec(QStringLiteral("update konfigurasi_tavo set id_value = ? where id_config like ?"),
                {QStringLiteral("0"), QStringLiteral("filmodem%")}, &error))
        return fileError(error);
    return true;
}

}  // namespace tavo
