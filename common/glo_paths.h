#pragma once
// Folders and files of this installation, set once at start-up.
#include "common/glo.h"

namespace tavo::glo {

inline Text ROOT_USER_PUBLIC;   // data folder (logs, caches, database server)
inline Text ROOT_USER_CONFIG;   // settings and INI files
inline Text ROOT_USER_APPDATA;  // folder of caches left by older layouts
inline Text ROOT_PROGRAM;       // folder of the shipped files (Lang/, Suara/, ...)
inline Text LOG;                // this run's log file

inline Text KONTAK_LIST_TPS;
inline Text GRUP_LIST_TPS;
inline Text INBOX_LIST_TPS;
inline Text SENT_LIST_TPS;
inline Text SENT_JADWAL_LIST_TPS;
inline Text DRAFT_LIST_TPS;
inline Text OUTBOX_LIST_TPS;
inline Text SPAM_LIST_TPS;
inline Text BLACKLIST_LIST_TPS;

// Operating system, in place of the Windows version values.
inline std::atomic<std::uint8_t> WINDOWS_EQUATE{0};
inline std::atomic<long> WINDOWS_VERSION{0};
inline std::atomic<long> WINDOWS_BUILD{0};
inline Text WINDOWS_NAME;
inline Text WINDOWS_EDITION;
inline std::atomic<std::uint8_t> WINDOWS_SERVICE_PACK{0};
inline Flag IS64BIT{0};

}  // namespace tavo::glo
