#pragma once
// Record of the table sent_jadwal (a scheduled SMS) and its reading.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tavo {

struct SENT_JADWAL {
    qint64 ID_SENT_JADWAL = 0;
    QDateTime TANGGAL;              // once-only: date and time of sending
    QString FLAG_KIRIM;             // "kontak", "grup", "massal"
    QString KETERANGAN_FLAG_KIRIM;  // 100
    qint64 ID_KONTAK = 0;
    qint64 ID_GRUP = 0;
    QString NO_HANDPHONE_AWAL;   // 20
    QString NO_HANDPHONE_AKHIR;  // 20
    QString PESAN_SMS;           // 1600
    int FLAG_FLASH_SMS = 0;
    qint64 FLAG_TERKIRIM = 0;
    QString FLAG_KIRIM_SMS;  // "T": only run the command
    QString IKON;
    long ID_HARDWARE = 0;
    QString FLAG_INTERVAL;  // "T" once, "H" daily, "M" weekly, "B" monthly
    QTime JAM_KIRIM;        // invalid when NULL
    QTime JAM_BERAKHIR;     // invalid when NULL
    qint64 DETIK_INTERVAL = 0;
    int HARI_KIRIM_MINGGUAN = 0;  // 1 Monday .. 7 Sunday
    int TGL_KIRIM_BULANAN = 0;    // 1 .. 31
    QDate TGL_MULAI;
    QString STR_COMMAND;  // 255
};

// Reads one schedule. Returns false when the statement failed (error set);
// found tells whether the row exists.
bool readSentJadwal(qint64 id, SENT_JADWAL* row, bool* found, QString* error);

}  // namespace tavo
