/*
 * Composes the one-line text that describes a scheduled SMS, in Indonesian or English. The
 * recipient part comes first and the timing part is appended to it, so an unknown interval code
 * leaves the recipient part alone, and an unknown recipient kind leaves a text that starts with ".
 * ". The functions keep no state and work from their arguments only.
 */
#include "database/sched_description.h"

namespace tavo {

// Days count from 1 while the table counts from 0, so the range test must come before the lookup:
// 7 reads names[6], "Minggu", and 0 (no weekday) gives an empty text.
QString namaHariJadwal(int day) {
    static const char* const names[] = {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"};
    if (day < 1 || day > 7) return {};
    return QString::fromLatin1(names[day - 1]);
}

// An invalid date gives an empty text, as an invalid time does in jadwalTimeText.
QString jadwalDateText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString jadwalTimeText(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }

QString jadwalRecipientText(bool english, const QString& flagKirim, const QString& namaKontak,
                            const QString& namaGrup, const QString& noAwal, const QString& noAkhir) {
    const QString kind = flagKirim.trimmed();
    if (kind == QLatin1String("kontak"))
        return (english ? QStringLiteral("Send to ") : QStringLiteral("Kirim ke Kontak ")) + namaKontak.trimmed();
    if (kind == QLatin1String("grup"))
        return (english ? QStringLiteral("Send to Group ") : QStringLiteral("Kirim ke Grup ")) + namaGrup.trimmed();
    if (kind == QLatin1String("massal"))
        return (english ? QStringLiteral("Send between ") : QStringLiteral("Kirim massal antara ")) + noAwal.trimmed() +
               QStringLiteral(" - ") + noAkhir.trimmed();
    return {};
}

QString insertSentJadwalDescription(bool english, const QString& flagKirim, const QString& namaKontak,
                                    const QString& namaGrup, const QString& noAwal, const QString& noAkhir,
                                    const QString& flagInterval, const QDateTime& tanggal, const QTime& jamKirim,
                                    int hariKirimMingguan, int tglKirimBulanan) {
    QString text = jadwalRecipientText(english, flagKirim, namaKontak, namaGrup, noAwal, noAkhir);
    const QString jam = jadwalTimeText(jamKirim);
    // Only the once-only kind takes its time from tanggal; the recurring kinds use jamKirim.
    if (flagInterval == QLatin1String("T")) {
        const QString d = jadwalDateText(tanggal.date());
        const QString t = jadwalTimeText(tanggal.time());
        text += english ? QStringLiteral(". Send at ") + d + QLatin1Char(' ') + t
                        : QStringLiteral(". Dikirim Tgl ") + d + QStringLiteral(" jam ") + t;
    } else if (flagInterval == QLatin1String("H")) {
        text += (english ? QStringLiteral(". Daily, at ") : QStringLiteral(". Harian, Setiap jam ")) + jam;
    } else if (flagInterval == QLatin1String("M")) {
        const QString hari = namaHariJadwal(hariKirimMingguan);
        // With day 1 and 08:00 the English text reads ". Weekly, every Senin at 08:00:00".
        text += english ? QStringLiteral(". Weekly, every ") + hari + QStringLiteral(" at ") + jam
                        : QStringLiteral(". Mingguan, Setiap Hari ") + hari + QStringLiteral(" jam ") + jam;
    } else if (flagInterval == QLatin1String("B")) {
        const QString day = QString::number(tglKirimBulanan);
        text += english ? QStringLiteral(". Monthly at Date ") + day + QStringLiteral(" Time ") + jam
                        : QStringLiteral(". Bulanan, Setiap Tgl ") + day + QStringLiteral(" jam ") + jam;
    }
    return text;
}

}  // namespace tavo
