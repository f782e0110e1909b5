#pragma once
// System services: folders and files, the database server and connection,
// maintenance commands, and the hex block cipher.
#include <QString>
#include <cstdint>
#include <functional>

#include "common/db.h"

namespace tavo {

// --- Folders and files -------------------------------------------------------
struct VERSI_WINDOWS_RECORD {
    std::uint8_t EQUATE = 0;
    long VERSION = 0;
    long BUILD = 0;
    QString NAME;     // at most 50 characters
    QString EDITION;  // at most 30 characters
    std::uint8_t SERVICE_PACK = 0;
};
// The operating system in place of the Windows version: distribution name, kernel version.
VERSI_WINDOWS_RECORD VERSI_WINDOWS();
void GET_EQUATE_WINDOWS_OS();
// Data and settings folders: $TAVO_SMS_HOME/{data,config} when set, else the XDG folders.
void INISIALISASI_FILENAME_AND_PATH();
// Cache paths (moving copies left in the old folder), the log folder and this run's log file.
void SETPATH_TO_APPDATA();
// The operating system, the folders, the cipher keys and this run's log, in that order.
void setUpFolders();
// Deletes seven of the nine list caches (group and blacklist stay).
void REMOVE_FILE_BUFFER();
QString dataFolder();
QString configFolder();
// Folder of the shipped files (Lang/, Suara/, lap/, template/).
QString programFolder();
// Path of the main program's INI file "tavo-sms.INI".
QString programIniPath();

// --- Database server configuration and connection ----------------------------
QString myIniPath();
// [mysqld] port of my.ini into the port global ("" when my.ini is missing).
void GET_PORT_MYINI();
void PUT_PORT_MYINI(const QString& port);
QString OWNERSTRING_PORT();
// Chooses the connection settings (port rule of my.ini) and makes them this process's.
void GET_OWNERSTRING();
// The connection settings GET_OWNERSTRING would choose, without applying them.
DbParams connectionSettings();
// "/myini": base folder, data folder and buffer pool of my.ini.
void COMMAND_CHECK_MYINI();
// Buffer pool text for a machine with totalMegabytes of memory ("512M").
QString bufferPoolSetting(double totalMegabytes);
// Port chosen from the my.ini text: "3306".."3309", else "3308".
QString choosePort(const QString& myIniPort);
// "/configdb": the port window.
void COMMAND_CONFIGDB();
// "/configdb" without a display: an empty port prints the current one; 3306 to 3309 is
// written to my.ini. False (with a message) for any other port or a missing my.ini.
bool COMMAND_CONFIGDB_PORT(const QString& port);

// --- Hex block cipher -----------------------------------------------------------
// Texts are enciphered as UTF-8; at most 119 bytes of it (trailing blanks dropped) fit.
bool cipherCanHold(const QString& text);
QString ENCRYPTHEX(const QString& text);
QString DECRYPTHEX(const QString& hex);
QString DECRYPTHEXTAVOSMS(const QString& hex);

struct CipherKeys {
    QString defaultKey;  // 32 characters
    QString hexKey;      // 17 characters: three words separated by single blanks
    QString tavoKey;     // 8 characters
};
// Keys of this installation: read from the settings folder, made on first use.
CipherKeys loadCipherKeys(const QString& configFolder);
void setCipherKeys(const CipherKeys& keys);

// --- Library lifetime ------------------------------------------------------------
void ULK_INIT();
void ULK_KILL();

}  // namespace tavo

namespace tavo {
// The database service: starts the private server unless an external one is set,
// applies the connection settings and makes sure the program's database exists.
bool usesPrivateServer();
// Where the data lives, as the user is shown it: the private server's data folder, or the
// external server's host:port (its socket when it is reached through one).
QString databaseLocation();
bool START_DATABASE_SERVICE(QString* error);
// A private server beside others (tests, benchmarks): unless it already runs it moves
// to a free port, then starts as START_DATABASE_SERVICE does.
bool START_OWN_DATABASE_SERVICE(QString* error);
// Stops the private server when this process started it (or took it over).
void STOP_DATABASE_SERVICE();
// The main program, once it holds the program lock: a private server that an earlier run
// started and left running (a crash) becomes this run's, to be stopped at its end. A
// server someone else started stays theirs. True when one was taken over.
bool ADOPT_DATABASE_SERVICE();
// While the main window runs: restarts this run's private server when it ends (1 s pause,
// doubling to a minute between failed restarts) and calls notify once per outage.
void START_DATABASE_WATCH(std::function<void(const QString& text)> notify);
void STOP_DATABASE_WATCH();
}  // namespace tavo

#include "services/desktop_tools.h"

namespace tavo {
// One line of text: TAB, CR and LF dropped, runs of blanks made one blank, blanks at
// both ends removed; at most 1600 characters.
QString VIRGIN_STRING(const QString& text);
}  // namespace tavo

#include "services/icmp_ping.h"
#include "services/zip_folder.h"
