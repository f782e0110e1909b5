/*
 * Writes schedules, their firing times, the sms_ultah flag of contacts and the SMS templates.
 * Values are bound to placeholders, not pasted into the SQL. A failed write is logged with its
 * statement and, where the function returns a value, reported as 0 or false. The functions do not
 * call each other; the two template writers share a refresh flag, which they raise after a
 * successful statement.
 */
#include "database/sched_rows.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_scheduler.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// The validity test separates "no time" from midnight: an invalid time is stored as NULL, 00:00 as
// "00:00:00".
QVariant timeOrNull(const QTime& t) { return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(); }

}  // namespace

std::uint8_t INSERT_SENT_JADWAL(const QDate& tanggal, const QTime& jam, const QString& flagKirim, long idKontak,
                                const QString& namaKontak, long idGrup, const QString& namaGrup,
                                const QString& noHandphoneAwal, const QString& noHandphoneAkhir,
                                const QString& pesan, std::uint8_t flagFlash, long idHardware,
                                const QString& flagInterval, const QTime& jamKirim, std::uint8_t hariKirimMingguan,
                                long tglKirimBulanan, const QDate& tglMulai, const QString& strCommand) {
    // A missing time counts as midnight here and again in the stored value below, so the
    // description of a once-only schedule and its tanggal column name the same moment.
    const QString description =
        insertSentJadwalDescription(glo::isEnglish(), flagKirim, namaKontak, namaGrup, noHandphoneAwal,
                                    noHandphoneAkhir, flagInterval, QDateTime(tanggal, jam.isValid() ? jam : QTime(0, 0)),
                                    jamKirim, hariKirimMingguan, int(tglKirimBulanan));
    // Stays a null variant without a valid date, so tanggal is stored as NULL, even if a time was
    // passed.
    QVariant when;
    if (tanggal.isValid())
        when = tanggal.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               (jam.isValid() ? jam : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
    // flag_terkirim is the literal 0, so 17 columns take 16 bound values. Columns not listed, such
    // as jam_berakhir and flag_kirim_sms, get the table's defaults.
    static const QString sql = QStringLiteral(
        "insert ignore into sent_jadwal(tanggal, flag_kirim, keterangan_flag_kirim, id_kontak, id_grup, "
        "no_handphone_awal, no_handphone_akhir, pesan_sms, flag_flash_sms, flag_terkirim, id_hardware, "
        "flag_interval, jam_kirim, hari_kirim_mingguan, tgl_kirim_bulanan, tgl_mulai, str_command) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
    QString error;
    if (!dbExec(sql,
                {when, flagKirim.trimmed(), description.trimmed().left(100), qint64(idKontak), qint64(idGrup),
                 noHandphoneAwal.trimmed(), noHandphoneAkhir.trimmed(), pesan.trimmed().left(1600), int(flagFlash),
                 qint64(idHardware), flagInterval.trimmed(), timeOrNull(jamKirim), int(hariKirimMingguan),
                 qint64(tglKirimBulanan), dateOrNull(tglMulai), strCommand.trimmed().left(255)},
                &error)) {
        WRITE_LOGEX(QStringLiteral("Insert_Sent_Jadwal Error"), error, sql, 1);
        return 0;
    }
    // Because of "insert ignore", 1 means the statement ran without an error, not that a row was
    // added: a row skipped as a duplicate also ends here.
    return 1;
}

// Keeps the latest firing only: the first one inserts a row, later ones overwrite its time. This
// relies on a unique key on id_sent_jadwal; without one each firing would add a row.
bool writeSentJadwalHistory(qint64 idSentJadwal) {
    static const QString sql = QStringLiteral(
        "insert into sent_jadwal_history(id_sent_jadwal, tanggal) values(?, ?) "
        "on duplicate key update tanggal = values(tanggal)");
    QString error;
    const QString now = clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dbExec(sql, {idSentJadwal, now}, &error)) {
        WRITE_LOGEX(QStringLiteral("Insert_Sent_Jadwal_Queue_SMS Error"), error, sql, 1);
        return false;
    }
    return true;
}

// Reads the flag first and writes only when needed: no row leads to an insert, a value other than
// "Y" to an update, and "Y" to no write at all.
void INSERT_KONTAK_FLAG_ULTAH(long idKontak) {
    static const QString select = QStringLiteral("select sms_ultah from kontak_ext where id_kontak = ?");
    static const QString insert = QStringLiteral("insert ignore into kontak_ext(id_kontak, sms_ultah) values(?, 'Y')");
    static const QString update = QStringLiteral("update ignore kontak_ext set sms_ultah = 'Y' where id_kontak = ?");
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(select, {qint64(idKontak)}, &ok, &error);
    // A failed select must not be taken for an empty result, which would lead to the insert below.
    if (!ok) {
        WRITE_LOGEX(QStringLiteral("Insert_Kontak_Flag_Ultah Error"), error, select, 1);
        return;
    }
    if (rows.empty()) {
        if (!dbExec(insert, {qint64(idKontak)}, &error))
            WRITE_LOGEX(QStringLiteral("Insert_Kontak_Flag_Ultah Error"), error, insert, 1);
    } else if (rows.front().value(0).toString().trimmed() != QLatin1String("Y")) {
        if (!dbExec(update, {qint64(idKontak)}, &error))
            WRITE_LOGEX(QStringLiteral("Insert_Kontak_Flag_Ultah Error"), error, update, 1);
    }
}

std::uint8_t INSERT_TEMPLATE(const QString& nama, const QString& pesan) {
    const QVariant highest = dbScalar(QStringLiteral("select id_template from template order by id_template desc limit 1"));
    // The next id is one above the highest in use: 7 gives 8. Without a valid result, numbering
    // starts at 1.
    const qint64 id = highest.isValid() ? highest.toLongLong() + 1 : 1;
    static const QString sql =
        QStringLiteral("insert ignore into template(id_template, nama_template, pesan_sms) values(?, ?, ?)");
    QString error;
    // The name is trimmed but the message is only cut to 1600 characters, so blanks at its ends
    // are kept.
    if (!dbExec(sql, {id, nama.trimmed(), pesan.left(1600)}, &error)) {
        WRITE_LOGEX(QStringLiteral("Insert_template Error"), error, sql, 1);
        return 0;
    }
    // Raised only after the insert ran, so a failure leaves the flag as it was.
    glo::FLAG_TEMPLATE_REFRESH = 1;
    return 1;
}

std::uint8_t UPDATE_TEMPLATE(long idTemplate, const QString& nama, const QString& pesan) {
    static const QString sql =
        QStringLiteral("update ignore template set nama_template = ?, pesan_sms = ? where id_template = ?");
    QString error;
    // The placeholders follow the SQL text, so the id comes last here, though it comes first in
    // the parameter list.
    if (!dbExec(sql, {nama, pesan.left(1600), qint64(idTemplate)}, &error)) {
        WRITE_LOGEX(QStringLiteral("Update_template Error"), error, sql, 1);
        return 0;
    }
    glo::FLAG_TEMPLATE_REFRESH = 1;
    // An id that matches no template also returns 1 and raises the flag, as only a failed
    // statement counts as an error.
    return 1;
}

}  // namespace tavo
