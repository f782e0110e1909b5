#pragma once
// Writing SMS: the compose windows (contact, group, filter, spreadsheet, forward), the
// inbox detail with its reply, a contact's SMS history, the SMS search and the contact
// pickers. Every window opens on the GUI thread; a call from another thread is passed
// to it (the window is then not returned).
#include <QString>
#include <cstdint>

class QWidget;

namespace tavo {

// Library lifetime: once per process.
void SENT_INIT();
void SENT_KILL();

// Compose windows; they copy the compose hand-over (common/glo_compose.h) as they open.
QWidget* KIRIM_SMS_KONTAK(const QString& daftar = QStringLiteral("1"));
QWidget* KIRIM_SMS_GRUP(const QString& daftar = QStringLiteral("1"));
QWidget* KIRIM_SMS_FILTER(const QString& daftar = QStringLiteral("1"));
QWidget* KIRIM_SMS_EXCEL_FORMAT_BEBAS(const QString& daftar = QStringLiteral("1"));
QWidget* KIRIM_SMS_KONTAK_FORWARD(const QString& daftar = QStringLiteral("1"));

// The SMS of one contact (id as text); an empty text asks for the contact first.
QWidget* SEJARAH_SMS_KONTAK(const QString& idKontak);
// A word in the texts of the inbox, sent and outbox lists.
QWidget* PENCARIAN_SMS();
// One inbox row with its reply; the large-font variant differs only in its font.
QWidget* SMS_DETIL_INBOX(const QString& daftar, const QString& idInbox, const QString& unused = {});
QWidget* SMS_DETIL_INBOX_FONT_BESAR(const QString& daftar, const QString& idInbox, const QString& unused = {});

// Modal contact pickers: the chosen contact's id, 0 when none was chosen.
long CARI_KONTAK();
struct CARI_KONTAK2_RESULT {
    long ID_KONTAK = 0;
    QString NO_HANDPHONE;  // 20
    QString NAMA_KONTAK;   // 60
};
CARI_KONTAK2_RESULT CARI_KONTAK2();

}  // namespace tavo
