#pragma once
// Record of the table kontak, fields in column order.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tavo {

struct KONTAK {
    long ID_KONTAK = 0;
    QString NAMA_KONTAK;    // 40
    QString ALAMAT_KONTAK;  // 100
    QString KODEPOS;        // 5
    long ID_KOTA = 0;
    long ID_PROPINSI = 0;
    QDate TGL_LAHIR;
    QString NO_HANDPHONE;   // 20, with country prefix
    QString AGAMA;          // 15
    QString SAPAAN;         // 15
    QString JK;             // "L" or "P"
    QString FIELD1;         // 100 each
    QString FIELD2;
    QString FIELD3;
    QString FIELD4;
    QString FIELD5;
    QString FIELD6;
    QString FIELD7;
    QString FIELD8;
    QString FIELD9;
    QString FIELD10;
    QString FLAG_NOMOR_AKTIF;  // "", "1" sent without report, "2" report seen
    QDate TANGGAL_TERKIRIM_SMS;
    QString BLACKLIST_SMS;
    QString KETERANGAN;  // 254
    QDateTime REC_TIMESTAMP;
    QString IKON;

    // Free field k (1 to 10); an empty text for any other k.
    const QString& field(int k) const {
        static const QString none;
        switch (k) {
            case 1: return FIELD1;
            case 2: return FIELD2;
            case 3: return FIELD3;
            case 4: return FIELD4;
            case 5: return FIELD5;
            case 6: return FIELD6;
            case 7: return FIELD7;
            case 8: return FIELD8;
            case 9: return FIELD9;
            case 10: return FIELD10;
            default: return none;
        }
    }
};

}  // namespace tavo
