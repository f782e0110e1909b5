/*
 * Turns the state of the schedule editor into one set of column values and writes it to
 * sent_jadwal. buildSentJadwalRow starts from the loaded row, lays the timing, the recipients and
 * the message options over it, and hands the result out only if nothing was refused. The
 * description is composed from the row under construction, so it has to come after the timing
 * step. Insert and update share rowValues, whose order must match the placeholders of both
 * statements. A failed statement ends in failed, which logs and shows the error.
 */
#include "database/sched_row_builder.h"

#include <QVariantList>

#include "common/db.h"
#include "database/sched_description.h"
#include "database/sched_massal.h"
#include "utility/vum.h"

namespace tavo {

// Both tables are in weekday order, so one index serves both languages: "Rabu" and "Wednesday"
// each give 3. The comparison is case-sensitive, so "senin" gives 0.
int hariFromText(const QString& text) {
    static const char* const id[] = {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"};
    static const char* const en[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const QString t = text.trimmed();
    for (int i = 0; i < 7; ++i)
        if (t == QLatin1String(id[i]) || t == QLatin1String(en[i])) return i + 1;
    return 0;
}

QString builderDescription(const SentJadwalRowValues& row, const QString& recipientText, const QString& strHari,
                           bool english) {
    // Trailing blanks go before the timing part is added. With an empty contact name the recipient
    // text is "Send to ", which becomes "Send to. Daily, at ..." without a gap before the full
    // stop.
    QString text = recipientText;
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    const QString jam = jadwalTimeText(row.jamKirim);
    const QString& kind = row.flagInterval;
    if (kind == QLatin1String("T")) {
        // The date comes from tglMulai, not tanggal. For a once-only schedule buildSentJadwalRow
        // sets tglMulai and jamKirim from the same two fields as tanggal, so the text and the
        // stored moment agree.
        const QString d = jadwalDateText(row.tglMulai);
        text += english ? QStringLiteral(". Send at ") + d + QLatin1Char(' ') + jam
                        : QStringLiteral(". Dikirim Tgl ") + d + QStringLiteral(" jam ") + jam;
    } else if (kind == QLatin1String("H")) {
        // A repeat interval replaces the time of day in the text: 300 gives ". Daily, send every
        // 300 second" and jamKirim is not mentioned.
        if (row.detikInterval > 0) {
            const QString s = QString::number(row.detikInterval);
            text += english ? QStringLiteral(". Daily, send every ") + s + QStringLiteral(" second")
                            : QStringLiteral(". Harian, dikirim setiap ") + s + QStringLiteral(" detik");
        } else {
            text += (english ? QStringLiteral(". Daily, at ") : QStringLiteral(". Harian, dikirim jam ")) + jam;
        }
    } else if (kind == QLatin1String("M")) {
        // The day is worded as the editor shows it, so its language follows strHari and not the
        // english flag.
        const QString day = strHari.trimmed();
        text += english ? QStringLiteral(". Weekly, every ") + day + QStringLiteral(" at ") + jam
                        : QStringLiteral(". Mingguan, Setiap Hari ") + day + QStringLiteral(" jam ") + jam;
    } else if (kind == QLatin1String("B")) {
        const QString d = QString::number(row.tglKirimBulanan);
        text += english ? QStringLiteral(". Monthly at Date ") + d + QStringLiteral(" Time ") + jam
                        : QStringLiteral(". Bulanan, Setiap Tgl ") + d + QStringLiteral(" jam ") + jam;
    }
    // The cut takes the end of the text, so a very long name costs part of the timing, not of the
    // recipient.
    return text.left(100);
}

bool buildSentJadwalRow(const SentJadwalEditorState& s, bool english, SentJadwalRowValues* out, QString* refusal) {
    // Working on a copy of the loaded row keeps the columns that no step below sets, such as
    // flagTerkirim. It also means *out is untouched when the state is refused.
    SentJadwalRowValues r = s.loaded;
    r.flagInterval = s.flagInterval;

    // Timing.
    if (s.flagInterval == QLatin1String("T")) {
        r.jamKirim = s.onceTime;
        r.tglMulai = s.onceDate;
        r.hariKirimMingguan = 0;
        r.tglKirimBulanan = 0;
    } else if (s.flagInterval == QLatin1String("H")) {
        r.jamKirim = s.jamKirimHarian;
        r.tglMulai = s.tglMulaiHarian;
        r.hariKirimMingguan = 0;
        r.tglKirimBulanan = 0;
    } else if (s.flagInterval == QLatin1String("M")) {
        r.jamKirim = s.jamKirimMingguan;
        r.tglMulai = s.tglMulaiMingguan;
        // A day text that cannot be read leaves the loaded weekday in place: a row loaded with 3
        // stays on Wednesday. A new row has 0 here and is refused by the range test below.
        if (const int day = hariFromText(s.strHari)) r.hariKirimMingguan = day;
        r.tglKirimBulanan = 0;
        if (r.hariKirimMingguan < 1 || r.hariKirimMingguan > 7) {
            if (refusal)
                *refusal = english ? QStringLiteral("The weekly schedule has no weekday. Choose a day from Monday "
                                                    "to Sunday.")
                                   : QStringLiteral("Jadwal mingguan belum memiliki hari. Pilih hari Senin s/d "
                                                    "Minggu.");
            return false;
        }
    } else if (s.flagInterval == QLatin1String("B")) {
        r.jamKirim = s.jamKirimBulanan;
        r.tglMulai = s.tglMulaiBulanan;
        r.hariKirimMingguan = 0;
        r.tglKirimBulanan = s.tglKirimBulanan;
    }
    r.jamBerakhir = s.jamBerakhir;
    // Must be set before builderDescription runs, which reads it to choose between the two daily
    // wordings.
    r.detikInterval = s.detikInterval;
    // An invalid QDateTime stands for "no fixed moment"; rowValues turns it into NULL.
    r.tanggal = s.flagInterval == QLatin1String("T") ? QDateTime(s.onceDate, s.onceTime) : QDateTime();

    // Recipients.
    QString recipient;
    // A contact or a group overwrites only its own columns, so ids of the kind chosen earlier can
    // remain in the row. flagKirim decides which of them counts when the schedule fires.
    if (s.optKirim == QLatin1String("K")) {
        r.flagKirim = QStringLiteral("kontak");
        r.idKontak = s.kontakId;
        r.noHandphoneAwal = s.kontakNoHandphone;
        recipient = jadwalRecipientText(english, r.flagKirim, s.kontakNama, {}, {}, {});
    } else if (s.optKirim == QLatin1String("G")) {
        r.flagKirim = QStringLiteral("grup");
        r.idGrup = s.grupId;
        recipient = jadwalRecipientText(english, r.flagKirim, {}, s.grupNama, {}, {});
    } else if (s.optKirim == QLatin1String("M")) {
        r.flagKirim = QStringLiteral("massal");
        // A range is held in the two number columns alone, so both ids are cleared.
        r.idKontak = 0;
        r.idGrup = 0;
        r.noHandphoneAwal = s.noHandphoneAwal;
        r.noHandphoneAkhir = s.noHandphoneAkhir;
        // Only the verdict is needed, hence no range to fill. Empty is let through: a last number
        // below the first is saved, and queues no SMS when the schedule fires.
        const MassalRangeCheck check = parseMassalRange(r.noHandphoneAwal, r.noHandphoneAkhir, nullptr);
        if (check == MassalRangeCheck::Invalid || check == MassalRangeCheck::TooLarge) {
            if (refusal) *refusal = massalRangeMessage(check, r.noHandphoneAwal, r.noHandphoneAkhir, english);
            return false;
        }
        recipient = jadwalRecipientText(english, r.flagKirim, {}, {}, r.noHandphoneAwal, r.noHandphoneAkhir);
    }
    // Without one of the three kinds there is no recipient text to build on, so the loaded
    // description stays.
    if (s.optKirim == QLatin1String("K") || s.optKirim == QLatin1String("G") || s.optKirim == QLatin1String("M"))
        r.keterangan = builderDescription(r, recipient, s.strHari, english);

    // Message and options.
    r.pesan = s.pesan.trimmed();
    r.flagFlash = s.flash ? 1 : 0;
    r.idHardware = s.idHardware == 0 ? 9901 : s.idHardware;
    r.strCommand = s.strCommand.trimmed();
    r.flagKirimSms = s.kirimSms ? QStringLiteral("Y") : QStringLiteral("T");
    *out = r;
    return true;
}

namespace {

// Gives the 20 column values in the order of the insert's column list and the update's set list. A
// new column has to be added at the same place here and in both statements. Invalid dates and
// times become NULL, while midnight is valid and is written as 00:00:00.
QVariantList rowValues(const SentJadwalRowValues& r) {
    const auto time = [](const QTime& t) {
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    };
    return {r.tanggal.isValid() ? QVariant(r.tanggal.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(),
            r.flagKirim,
            r.keterangan,
            r.idKontak,
            r.idGrup,
            r.noHandphoneAwal,
            r.noHandphoneAkhir,
            r.pesan,
            r.flagFlash,
            r.flagTerkirim,
            qint64(r.idHardware),
            r.flagInterval,
            time(r.jamKirim),
            time(r.jamBerakhir),
            r.detikInterval,
            r.hariKirimMingguan,
            r.tglKirimBulanan,
            r.tglMulai.isValid() ? QVariant(r.tglMulai.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(),
            r.strCommand,
            r.flagKirimSms};
}

// The result is always false so that the writers can return this call directly.
bool failed(const QString& error) {
    WRITE_LOG(QStringLiteral("Update_SMS_Terjadwal.Update_Sent_Jadwal Error. ") + error);
    MESSAGEEX(error, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    return false;
}

}  // namespace

bool insertSentJadwalRow(const SentJadwalRowValues& row, qint64* newId) {
    DbQuery q;
    SentJadwalRowValues r = row;
    // A new row starts at 0 even when its values were copied from an existing schedule; the update
    // writes the value it is given.
    r.flagTerkirim = 0;
    if (!q.exec(QStringLiteral("insert into sent_jadwal(tanggal, flag_kirim, keterangan_flag_kirim, id_kontak, id_grup, "
                               "no_handphone_awal, no_handphone_akhir, pesan_sms, flag_flash_sms, flag_terkirim, "
                               "id_hardware, flag_interval, jam_kirim, jam_berakhir, detik_interval, "
                               "hari_kirim_mingguan, tgl_kirim_bulanan, tgl_mulai, str_command, flag_kirim_sms) "
                               "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                rowValues(r)))
        return failed(q.error());
    if (newId) *newId = q.lastInsertId().toLongLong();
    return true;
}

bool updateSentJadwalRow(qint64 idSentJadwal, const SentJadwalRowValues& row) {
    DbQuery q;
    QVariantList values = rowValues(row);
    // The id fills the last placeholder, the one in the where clause, so it must follow the 20
    // column values.
    values << idSentJadwal;
    if (!q.exec(QStringLiteral("update sent_jadwal set tanggal = ?, flag_kirim = ?, keterangan_flag_kirim = ?, "
                               "id_kontak = ?, id_grup = ?, no_handphone_awal = ?, no_handphone_akhir = ?, "
                               "pesan_sms = ?, flag_flash_sms = ?, flag_terkirim = ?, id_hardware = ?, "
                               "flag_interval = ?, jam_kirim = ?, jam_berakhir = ?, detik_interval = ?, "
                               "hari_kirim_mingguan = ?, tgl_kirim_bulanan = ?, tgl_mulai = ?, str_command = ?, "
                               "flag_kirim_sms = ? where id_sent_jadwal = ?"),
                values))
        return failed(q.error());
    // True means the statement ran; an id that matches no row gives true as well.
    return true;
}

}  // namespace tavo
