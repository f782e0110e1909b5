#pragma once
// Printed reports: the inbox, sent, spam and contact report windows. Each opens through
// the window table (codes 114, 115, 127, 118), a second call brings the open one forward.
#include <QString>

class QWidget;

namespace tavo {

// Library lifetime: once per process.
void ZEB_INIT();
void ZEB_KILL();

// flag as the main window passes it ("1"), id: the current row of its list.
void CETAK_INBOX(const QString& flag, const QString& idInbox);
void CETAK_SENT(const QString& flag, const QString& idSent);
void CETAK_SPAM(const QString& flag, const QString& idSpam);
void CETAK_KONTAK(const QString& flag);

// A window without controls; nothing starts it.
void MAIN_REPORT();

inline constexpr unsigned char WINDOW_KIND_CETAK_INBOX = 114;
inline constexpr unsigned char WINDOW_KIND_CETAK_SENT = 115;
inline constexpr unsigned char WINDOW_KIND_CETAK_KONTAK = 118;
inline constexpr unsigned char WINDOW_KIND_CETAK_SPAM = 127;

}  // namespace tavo
