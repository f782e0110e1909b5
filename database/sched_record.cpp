/*
 * Loads one sent_jadwal row by its id into a SENT_JADWAL record. The return value tells whether
 * the statement ran and *found whether there was a row, so a caller must test both before using
 * the record.
 */
#include "database/sched_record.h"

#include "common/db.h"

namespace tavo {

bool readSentJadwal(qint64 id, SENT_JADWAL* row, bool* found, QString* error) {
    *found = false;
    DbQuery q;
    // The reads below go by position, from 0 for id_sent_jadwal to 21 for str_command. A column
    // added anywhere but at the end shifts every later index.
    if (!q.exec(QStringLiteral("select id_sent_jadwal, tanggal, flag_kirim, keterangan_flag_kirim, id_kontak, "
                               "id_grup, no_handphone_awal, no_handphone_akhir, pesan_sms, flag_flash_sms, "
                               "flag_terkirim, flag_kirim_sms, ikon, id_hardware, flag_interval, jam_kirim, "
                               "jam_berakhir, detik_interval, hari_kirim_mingguan, tgl_kirim_bulanan, tgl_mulai, "
                               "str_command from sent_jadwal where id_sent_jadwal = ?"),
                {id})) {
        if (error) *error = q.error();
        return false;
    }
    // A missing row is not an error: the result is true, *found stays false and *row keeps what it
    // held.
    if (!q.next()) return true;
    *found = true;
    SENT_JADWAL& r = *row;
    r.ID_SENT_JADWAL = q.value(0).toLongLong();
    r.TANGGAL = q.value(1).toDateTime();
    r.FLAG_KIRIM = q.value(2).toString();
    r.KETERANGAN_FLAG_KIRIM = q.value(3).toString();
    r.ID_KONTAK = q.value(4).toLongLong();
    r.ID_GRUP = q.value(5).toLongLong();
    r.NO_HANDPHONE_AWAL = q.value(6).toString();
    r.NO_HANDPHONE_AKHIR = q.value(7).toString();
    r.PESAN_SMS = q.value(8).toString();
    r.FLAG_FLASH_SMS = q.value(9).toInt();
    r.FLAG_TERKIRIM = q.value(10).toLongLong();
    r.FLAG_KIRIM_SMS = q.value(11).toString();
    r.IKON = q.value(12).toString();
    r.ID_HARDWARE = q.value(13).toLongLong();
    r.FLAG_INTERVAL = q.value(14).toString();
    // The null test keeps "no time" apart from midnight: NULL becomes an invalid QTime, 00:00:00 a
    // valid one.
    r.JAM_KIRIM = q.value(15).isNull() ? QTime() : q.value(15).toTime();
    r.JAM_BERAKHIR = q.value(16).isNull() ? QTime() : q.value(16).toTime();
    r.DETIK_INTERVAL = q.value(17).toLongLong();
    r.HARI_KIRIM_MINGGUAN = q.value(18).toInt();
    r.TGL_KIRIM_BULANAN = q.value(19).toInt();
    r.TGL_MULAI = q.value(20).toDate();
    r.STR_COMMAND = q.value(21).toString();
    return true;
}

}  // namespace tavo
