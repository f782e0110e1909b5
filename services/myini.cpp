/*
 * Reads and updates the database server's my.ini and turns it, with the program's own INI file,
 * into connection parameters. The port travels from my.ini into the shared ownerPort, and
 * choosePort() then limits it to four accepted values. Functions that need my.ini go through
 * findMyIni(), which tells the user when it is missing, and they then change nothing.
 */
#include <unistd.h>

#include <QFileInfo>
#include <cmath>

#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

Guarded<QString> ownerPort;

// The file when it exists; otherwise shows the not-found message and returns "".
QString findMyIni() {
    const QString path = myIniPath();
    if (QFileInfo::exists(path)) return path;
    MESSAGEEX(QStringLiteral("file my.ini tidak ditemukan di\r\n") + path, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION,
              QStringLiteral("OK"));
    return {};
}

// Both sides are compared trimmed, so a difference in blanks alone causes no write.
void writeIfChanged(IniFile& ini, const QString& section, const QString& key, const QString& value) {
    if (ini.value(section, key).trimmed() != value.trimmed()) ini.setValue(section, key, value.trimmed());
}

// Gives the folder in quotes with forward slashes and one closing slash: C:\data becomes
// "C:/data/".
QString quotedFolder(QString path) {
    path.replace('\\', '/');
    if (!path.endsWith('/')) path += '/';
    return '"' + path + '"';
}

}  // namespace

// The global is empty until INISIALISASI_FILENAME_AND_PATH() has run; dataFolder() gives the same
// folder before that.
QString myIniPath() {
    QString data = glo::ROOT_USER_PUBLIC.get();
    if (data.isEmpty()) data = dataFolder();
    return data + QStringLiteral("/mysql/my.ini");
}

void GET_PORT_MYINI() {
    const QString path = findMyIni();
    if (path.isEmpty()) return;
    // At most four characters are kept: 20123 is stored as 2012, which choosePort() later replaces
    // with 3308.
    ownerPort.set(IniFile(path).value("mysqld", "port").trimmed().left(4));
}

void PUT_PORT_MYINI(const QString& port) {
    const QString path = findMyIni();
    if (path.isEmpty()) return;
    IniFile ini(path);
    // Server and client sections change together, or client tools would look for the server on the
    // old port.
    writeIfChanged(ini, "mysqld", "port", port);
    writeIfChanged(ini, "client", "port", port);
}

QString OWNERSTRING_PORT() { return ownerPort.get(); }

// Also serves as a validity test: a port is accepted when it comes back unchanged. Both an empty
// text and 3310 give 3308.
QString choosePort(const QString& myIniPort) {
    const QString p = myIniPort.trimmed();
    for (const char* known : {"3306", "3307", "3308", "3309"})
        if (p == QLatin1String(known)) return p;
    return QStringLiteral("3308");
}

// Takes a quarter of the memory and rounds it up to the next step: 3000 MB gives 750, hence 768M.
// Above 1024 the result stays at 1280M, as for 8000 MB.
QString bufferPoolSetting(double totalMegabytes) {
    const long m = std::lround(totalMegabytes * 0.25);
    for (long v : {32, 64, 96, 128, 192, 256, 320, 384, 512, 640, 768, 896, 1024})
        if (v >= m) return QString::number(v) + 'M';
    return QStringLiteral("1280M");
}

void COMMAND_CHECK_MYINI() {
    const QString path = findMyIni();
    if (path.isEmpty()) return;
    IniFile ini(path);
    const QString folder = QFileInfo(path).absolutePath();
    writeIfChanged(ini, "mysqld", "basedir", quotedFolder(QStringLiteral("/usr")));
    writeIfChanged(ini, "mysqld", "datadir", quotedFolder(folder + QStringLiteral("/data")));
    // The cast comes before the multiplication, so the product is computed in 64 bits even where
    // long has 32.
    const long long mem = static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
    const QString pool = bufferPoolSetting(double(mem) / 1048576.0);
    const QString current = ini.value("mysqld", "innodb_buffer_pool_size").trimmed();
    if (current == QLatin1String("0") || current.isEmpty() || current != pool)
        ini.setValue("mysqld", "innodb_buffer_pool_size", pool);
}

DbParams connectionSettings() {
    // Without a private server a missing my.ini is normal, so the lookup and its message are
    // skipped.
    if (usesPrivateServer() || QFileInfo::exists(myIniPath())) GET_PORT_MYINI();
    const QString port = choosePort(OWNERSTRING_PORT());
    // Must be worked out before ownerPort is overwritten below, since afterwards the two would be
    // equal in each case.
    const bool known = port == OWNERSTRING_PORT().trimmed();
    if (!known) ownerPort.set(port);
    IniFile ini(programIniPath());
    DbParams p;
    p.host = ini.value("database", "host");
    p.socket = ini.value("database", "socket");
    // With neither host nor socket configured, the connection goes to the private server's socket
    // beside my.ini.
    if (p.host.isEmpty() && p.socket.isEmpty())
        p.socket = PrivateServer(QFileInfo(myIniPath()).absolutePath()).socketPath();
    // A port outside 3306..3309 takes the installation's own port setting.
    p.port = known ? port.toInt() : ini.value("database", "port", port).toInt();
    // toInt() gives 0 for text that is no number.
    if (p.port <= 0) p.port = 3308;
    p.user = ini.value("database", "user", QStringLiteral("tavo"));
    p.password = DECRYPTHEX(ini.value("database", "password"));
    p.database = ini.value("database", "database", QStringLiteral("tavo-sms"));
    return p;
}

void GET_OWNERSTRING() { setDbParams(connectionSettings()); }

bool COMMAND_CONFIGDB_PORT(const QString& port) {
    GET_EQUATE_WINDOWS_OS();
    INISIALISASI_FILENAME_AND_PATH();
    if (findMyIni().isEmpty()) return false;
    GET_PORT_MYINI();
    const QString caption = QStringLiteral("Tavo-SMS");
    const QString wanted = port.trimmed();
    // An empty argument is a question, not a change: the current port is shown and nothing is
    // written.
    if (wanted.isEmpty()) {
        QString current = OWNERSTRING_PORT().trimmed();
        if (current.isEmpty()) current = QStringLiteral("3308");
        MESSAGEEX(QStringLiteral("Konfigurasi database Program sekarang berada pada Port ") + current +
                      QStringLiteral(", anda bisa mengubahnya berjalan pada port yang lain.\r\n\r\n"
                                     "tavo-sms /configdb PORT (3306, 3307, 3308 atau 3309)"),
                  caption, MSG_INFORMATION, QStringLiteral("OK"));
        return true;
    }
    if (choosePort(wanted) != wanted) {
        // left(20) keeps an overlong argument from filling the message.
        MESSAGEEX(QStringLiteral("Port ") + wanted.left(20) +
                      QStringLiteral(" tidak bisa dipakai: pilih 3306, 3307, 3308 atau 3309."),
                  caption, MSG_EXCLAMATION, QStringLiteral("OK"));
        return false;
    }
    PUT_PORT_MYINI(wanted);
    MESSAGEEX(QStringLiteral("Data telah disimpan.\r\n\r\nKomputer perlu di-restart agar perubahan bisa diterapkan.\r\n"
                             "Tekan tombol OK dan restart komputer."),
              caption, MSG_INFORMATION, QStringLiteral("OK"));
    return true;
}


}  // namespace tavo
