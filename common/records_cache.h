#pragma once
// Records of the local list caches: one record per table row with what the lists show.
// A date-and-time pair of the lists is one QDateTime member.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tavo {

struct SENT_LIST_TPS {
    qint64 ID_SENT = 0;
    QDateTime TANGGAL;
    QString NO_HANDPHONE;   // 20
    QString PESAN_SMS;      // 1600
    QString NAMA_KONTAK;    // 40
    QString AREA_OPERATOR;  // 40
    QString IKON;           // 1
    long ID_HARDWARE = 0;
};

struct INBOX_LIST_TPS {
    qint64 ID_INBOX = 0;
    QDateTime TANGGAL;
    QString NO_HANDPHONE;
    QString NAMA_KONTAK;
    QString SMSC;         // 20
    QString PESAN_SMS;
    QString STR_TANGGAL;  // 40
    QString IKON;
    long ID_HARDWARE = 0;
    int ISREAD = 0;
};

struct OUTBOX_LIST_TPS {
    qint64 ID_OUTBOX = 0;
    QDateTime TANGGAL;  // when the row entered the cache
    QString NO_HANDPHONE;
    QString NAMA_KONTAK;
    QString PESAN_SMS;
    int PRIORITAS = 0;
    int COUNTER_KIRIM = 0;
    QDateTime TIME_LIMIT;
    long ID_HARDWARE = 0;
};

struct DRAFT_LIST_TPS {
    qint64 ID_DRAFT = 0;
    QDateTime TANGGAL;
    QString NO_HANDPHONE;
    QString NAMA_KONTAK;
    QString PESAN_SMS;
    int FLAG_FLASH_SMS = 0;
    QString IKON;
    long ID_HARDWARE = 0;
};

// Spam and blacklist caches share this layout (ID = ID_SPAM or ID_BLACKLIST).
struct SPAM_LIST_TPS {
    qint64 ID = 0;
    QDateTime TANGGAL;
    QString NO_HANDPHONE;
    QString NAMA_KONTAK;
    QString PESAN_SMS;
    long ID_HARDWARE = 0;
};
using BLACKLIST_LIST_TPS = SPAM_LIST_TPS;

struct SENT_JADWAL_LIST_TPS {
    qint64 ID_SENT_JADWAL = 0;
    QDateTime TANGGAL;
    QString FLAG_KIRIM;             // 6
    QString KETERANGAN_FLAG_KIRIM;  // 100
    QString PESAN_SMS;
    qint64 ID_KONTAK = 0;
    qint64 ID_GRUP = 0;
    QString NO_HANDPHONE_AWAL;   // 20
    QString NO_HANDPHONE_AKHIR;  // 20
    QString FLAG_FLASH_SMS;      // 1: the digit of the table's number
    long FLAG_TERKIRIM = 0;
    long ID_HARDWARE = 0;
    QDate TGL_MULAI;
    QString STR_COMMAND;  // 254
};

struct KONTAK_LIST_TPS {
    qint64 ID_KONTAK = 0;
    QString NAMA_KONTAK;    // 40
    QString ALAMAT_KONTAK;  // 100
    QString KODEPOS;        // 5
    QString KOTA;           // 30: city name
    QString PROPINSI;       // 40: province name
    QDate TGL_LAHIR;
    QString AGAMA;          // 15
    QString SAPAAN;         // 15
    QString JK;             // 1
    QString NO_HANDPHONE;   // 20
    QString KETERANGAN;     // 254
    QString AREA_OPERATOR;  // 40
    QString FIELD[10];      // FIELD1..FIELD10, 100 each
    QString FLAG_NOMOR_AKTIF;
    QDate TANGGAL_TERKIRIM_SMS;
    QString BLACKLIST_SMS;
    QString IKON;
};

struct GRUP_LIST_TPS {
    qint64 ID_GRUP = 0;
    QString ALIAS;      // 6
    QString NAMA_GRUP;  // 40
    qint64 JUM_KONTAK = 0;
    QString KETERANGAN;  // 254
    QDateTime REC_TIMESTAMP;
    QString IKON;
};

}  // namespace tavo
