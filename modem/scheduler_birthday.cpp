/*
 * Turns today's birthdays into once-only schedules, which the regular schedule check then sends
 * like any others. PROSES_ULTAH selects the contacts, scheduleGreeting settles the channel and
 * goes through the three send times, and insertGreeting writes a row for each time still ahead and
 * mirrors it in the cached list. A contact is marked after its greetings are scheduled, and the
 * next select leaves out marked contacts, which keeps repeated runs from greeting twice.
 */
#include <thread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_modem.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "modem/scheduler.h"
#include "utility/date_numbers.h"
#include "utility/vum.h"
#include "modem/notifier.h"

namespace tavo {
namespace {

constexpr long kChannelAuto = 9901;
constexpr long kChannelMasking = 9903;

// The birthday channel to use, 0 when no channel can send.
long birthdayChannel(long configured) {
    // The automatic and masking channels are taken without a check. A configured modem is used
    // only while its role is "2"; otherwise the lowest modem with that role steps in. With modem 3
    // configured but at role "0", and modem 5 at "2", the result is 5.
    if (configured == 0 || configured == kChannelAuto) return kChannelAuto;
    if (configured == kChannelMasking) return kChannelMasking;
    if (glo::isModem(configured) && glo::FILTER_MODEM[configured].get().trimmed() == QLatin1String("2"))
        return configured;
    for (int n = 1; n <= glo::MAX_MODEM; ++n)
        if (glo::FILTER_MODEM[n].get().trimmed() == QLatin1String("2")) return n;
    return 0;
}

// Inserts one greeting schedule and shows it in the scheduled-SMS list at once.
bool insertGreeting(CacheFile* cache, qint64 idKontak, const QString& noHandphone, const QString& text, long channel,
                    const QDate& today, const QTime& at) {
    // Interval 'T' with today as tgl_mulai makes isScheduleDue fire the row once jam_kirim is
    // reached.
    static const QString sql = QStringLiteral(
        "insert into sent_jadwal(tanggal, flag_kirim, keterangan_flag_kirim, id_kontak, id_grup, no_handphone_awal, "
        "no_handphone_akhir, pesan_sms, flag_flash_sms, flag_terkirim, id_hardware, flag_interval, jam_kirim, "
        "hari_kirim_mingguan, tgl_kirim_bulanan, tgl_mulai, str_command) "
        "values(?, 'kontak', ?, ?, 0, ?, '', ?, 0, 0, ?, 'T', ?, 0, 0, ?, '')");
    const QString jam = at.toString(QStringLiteral("HH:mm:ss"));
    // The text must keep its opening words: the select in PROSES_ULTAH recognises existing
    // greetings by them.
    const QString keterangan =
        QStringLiteral("SMS Ultah, ") + today.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') + jam;
    DbQuery q;
    if (!q.exec(sql, {today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + jam, keterangan, idKontak,
                      noHandphone, text, qint64(channel), jam, today.toString(QStringLiteral("yyyy-MM-dd"))})) {
        WRITE_LOGEX(QStringLiteral("Proses_Ultah"), q.error(), sql, 1);
        return false;
    }
    if (cache->isOpen()) {
        SENT_JADWAL_LIST_TPS row;
        // The new id has to come from the same query object that did the insert. The list row
        // shows "Ultah" as its kind, where the table stores 'kontak'.
        row.ID_SENT_JADWAL = q.lastInsertId().toLongLong();
        row.TANGGAL = QDateTime(today, at);
        row.FLAG_KIRIM = QStringLiteral("Ultah");
        row.KETERANGAN_FLAG_KIRIM = keterangan;
        row.PESAN_SMS = text;
        row.ID_KONTAK = idKontak;
        row.NO_HANDPHONE_AWAL = noHandphone;
        row.FLAG_FLASH_SMS = QStringLiteral("0");
        row.ID_HARDWARE = channel;
        row.TGL_MULAI = today;
        cache->add(row);  // the change feed brings it otherwise
    }
    return true;
}

// Schedules one contact's greeting for each send time still ahead; false stops the run.
bool scheduleGreeting(CacheFile* cache, qint64 idKontak, const QString& noHandphone, const QDate& today, const QTime& now) {
    const QString text = glo::PESAN_SMS_ULTAH.get();
    const long configured = glo::ID_MODEM_ULTAH;
    const long channel = birthdayChannel(configured);
    // Without a channel no other contact could be served either, so the whole run stops. This
    // contact is not marked, and a later run tries it again.
    if (channel == 0) {
        WRITE_LOG(QStringLiteral("Proses_Ultah Routine Insert_SMS_Terjadwal. Tidak ada modem yang bisa digunakan "
                                 "untuk mengirim SMS Ultah."));
        return false;
    }
    // The channel found is stored as the new setting, so the following contacts and runs start
    // from it. A configured 0 becomes the automatic channel this way.
    if (channel != configured) {
        UPDATE_KONFIGURASI_TAVO(QStringLiteral("MDMSMSULTH"), QString::number(channel));
        glo::ID_MODEM_ULTAH = channel;
    }
    for (const long number : {glo::JAM_SMS_ULTAH1.load(), glo::JAM_SMS_ULTAH2.load(), glo::JAM_SMS_ULTAH3.load()}) {
        if (number <= 0) continue;
        const QTime at = numberToTime(number);
        const QTime atSeconds(at.hour(), at.minute(), at.second());
        // Both times are cut to whole seconds, so a send time equal to the current second still
        // counts. At 09:00:00.700 a greeting for 09:00:00 is scheduled and one for 08:00:00 is
        // skipped.
        if (!atSeconds.isValid() || atSeconds < now) continue;
        insertGreeting(cache, idKontak, noHandphone, text, channel, today, atSeconds);
    }
    // Also true when no send time was left today: the caller then marks the contact and goes on
    // with the next.
    return true;
}

}  // namespace

void PROSES_ULTAH(long idKontak) {
    // The exchange tests and claims the run in one step, so two callers cannot both get through.
    // From here on the function must not return before its last line, which releases the flag.
    if (glo::FLAG_PROSES_ULTAH_BERJALAN.exchange(1) != 0) return;
    const QDateTime nowFull = clock::now();
    const QDate today = nowFull.date();
    const QTime now(nowFull.time().hour(), nowFull.time().minute(), nowFull.time().second());

    // A contact qualifies when it has no kontak_ext row or an empty sms_ultah there, and no
    // greeting schedule yet. The "is not null" conditions are essential: a single null in a NOT IN
    // list would make the test unknown and leave no contact at all.
    QString sql = QStringLiteral(
        "select id_kontak, no_handphone from kontak where day(tgl_lahir) = ? and month(tgl_lahir) = ? "
        "and year(tgl_lahir) <> ? "
        "and (id_kontak not in (select id_kontak from kontak_ext where id_kontak is not null) "
        "or id_kontak in (select id_kontak from kontak_ext where sms_ultah = '' or sms_ultah is null)) "
        "and id_kontak not in (select id_kontak from sent_jadwal where id_kontak is not null "
        "and keterangan_flag_kirim like 'sms ultah%')");
    QVariantList values{today.day(), today.month(), today.year()};
    if (idKontak != 0) {
        sql += QStringLiteral(" and id_kontak = ?");
        values << qint64(idKontak);
    }
    sql += QStringLiteral(" order by id_kontak");
    bool ok = false;
    QString error;
    const Rows contacts = dbSelect(sql, values, &ok, &error);
    // Logged without a return, because the run flag still has to be lowered at the end.
    if (!ok) WRITE_LOGEX(QStringLiteral("Proses_Ultah"), error, sql, 1);

    int handled = 0;
    CacheFile cache(CacheKind::SentJadwal);
    if (!contacts.empty() && cache.open()) cache.begin();
    for (const Row& c : contacts) {
        if (!scheduleGreeting(&cache, c.value(0).toLongLong(), c.value(1).toString(), today, now)) break;
        // Marked only after scheduling, so that a contact on which the run stops stays open for
        // the next one.
        INSERT_KONTAK_FLAG_ULTAH(long(c.value(0).toLongLong()));
        ++handled;
        std::this_thread::yield();
    }
    if (cache.isOpen()) {
        cache.end();
        cache.close();
    }
    if (handled > 0) {
        glo::FLAG_SENT_JADWAL_REFRESH = 1;
        kiz::notifyListChanged(kiz::EngineList::SentJadwal);
    }
    glo::FLAG_PROSES_ULTAH_BERJALAN = 0;
}

}  // namespace tavo
