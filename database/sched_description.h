#pragma once
// Description texts of scheduled SMS (the list's "keterangan").
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tavo {

// Day names used in descriptions, always Indonesian: 1 "Senin" .. 7 "Minggu"; "" otherwise.
QString namaHariJadwal(int day);
// dd/MM/yyyy and hh:mm:ss.
QString jadwalDateText(const QDate& date);
QString jadwalTimeText(const QTime& time);

// The recipient part: "Kirim ke Kontak <name>", "Send to Group <name>", "Kirim massal antara a - b", ...
// (names and numbers trimmed); "" for another kind.
QString jadwalRecipientText(bool english, const QString& flagKirim, const QString& namaKontak,
                            const QString& namaGrup, const QString& noAwal, const QString& noAkhir);

// The description INSERT_SENT_JADWAL stores (not yet cut to the column's 100 characters).
QString insertSentJadwalDescription(bool english, const QString& flagKirim, const QString& namaKontak,
                                    const QString& namaGrup, const QString& noAwal, const QString& noAkhir,
                                    const QString& flagInterval, const QDateTime& tanggal, const QTime& jamKirim,
                                    int hariKirimMingguan, int tglKirimBulanan);

}  // namespace tavo
