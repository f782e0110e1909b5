/*
 * Reads single names, numbers and ids for display, and keeps two derived values up to date: the
 * member count of each group and the number status of each contact. The text getters share one
 * query helper that reports errors and cuts the result to a width. The status pass can run on a
 * background thread, whose handle is guarded by a mutex and joined before a new pass starts or
 * when a caller waits for it.
 */
#include "database/lookup_kontak.h"

#include <mutex>
#include <thread>

#include "common/db.h"
#include "common/glo.h"
#include "utility/vum.h"

namespace tavo {
namespace {

enum class Box { Plain, Exclamation };

// The statement must have exactly one '?', which takes key, and its first column is the result. An
// empty string means either no row or a failed query; only the failure is logged and shown. The
// box argument changes just the title and icon of that message.
QString lookup(const QString& sql, const QVariant& key, int width, const QString& errorText, Box box) {
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, {key}, &ok, &err);
    if (!ok) {
        WRITE_LOG(errorText);
        WRITE_LOG(err);
        if (box == Box::Plain) MESSAGEEX_NOWAIT(err, QString(), 0);
        else MESSAGEEX_NOWAIT(err, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return {};
    }
    if (rows.empty()) return {};
    return rows.front().value(0).toString().left(width);
}

}  // namespace

QString GET_NAMA_KONTAK_ID(long idKontak) {
    return lookup(QStringLiteral("select nama_kontak as rcol2 from kontak where id_kontak = ?"), qint64(idKontak), 40,
                  QStringLiteral("Get_Nama_Kontak_ID Error."), Box::Plain);
}

QString GET_NAMA_GRUP_ID(long idGrup) {
    return lookup(QStringLiteral("select nama_grup as rcol2 from grup where id_grup = ?"), qint64(idGrup), 40,
                  QStringLiteral("Get_Nama_Grup_ID Error."), Box::Plain);
}

QString GET_NO_HANDPHONE_KONTAK(long idKontak) {
    return lookup(QStringLiteral("select no_handphone as rcol2 from kontak where id_kontak = ?"), qint64(idKontak), 20,
                  QStringLiteral("Get_No_Handphone_Kontak Error."), Box::Plain);
}

QString GET_NAMA_KOTA(long idKota) {
    return lookup(QStringLiteral("select nama_kota as rcol2 from kota where id_kota = ?"), qint64(idKota), 50,
                  QStringLiteral("Get_Nama_Kota Error"), Box::Exclamation);
}

QString GET_NAMA_PROPINSI(long idPropinsi) {
    return lookup(QStringLiteral("select nama_propinsi as rcol2 from propinsi where id_propinsi = ?"), qint64(idPropinsi),
                  40, QStringLiteral("Get_Nama_Propinsi Error"), Box::Exclamation);
}

QString GET_NAMA_KONTAK(const QString& number) {
    return lookup(QStringLiteral("select nama_kontak as rcol2 from kontak where no_handphone = ? limit 1"), number, 40,
                  QStringLiteral("Get_Nama_Kontak Error"), Box::Exclamation);
}

// Returns 0 both for an unknown number and for a failed query, so a caller cannot tell them apart
// by the result. If several contacts share the number, limit 1 without an order leaves open which
// one is taken.
long GET_ID_KONTAK(const QString& number) {
    bool ok = false;
    QString err;
    const Rows rows =
        dbSelect(QStringLiteral("select id_kontak as rcol1 from kontak where no_handphone = ? limit 1"), {number}, &ok, &err);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Get_ID_Kontak Error. ") + err);
        MESSAGEEX_NOWAIT(err, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return 0;
    }
    return rows.empty() ? 0 : long(rows.front().value(0).toLongLong());
}

void UPDATE_JUMLAH_KONTAK_GRUP() {
    // The grouped select below returns no row for a group without members, so the zero must be set
    // beforehand. With members only in groups 1 and 3, group 2 keeps this 0.
    dbExec(QStringLiteral("update ignore grup set jum_kontak = 0"));
    bool ok = false;
    QString err;
    const Rows counts = dbSelect(
        QStringLiteral("select id_grup as rcol1, count(id_kontak) as rcol6 from kontak_grup group by id_grup"), {}, &ok, &err);
    if (!ok) {
        WRITE_LOG(err);
    } else {
        for (const Row& r : counts) {
            if (!dbExec(QStringLiteral("update ignore grup set jum_kontak = ? where id_grup = ?"),
                        {r.value(1).toLongLong(), r.value(0)}, &err)) {
                WRITE_LOG(err);
                break;
            }
        }
    }
    // Runs whether or not the recount succeeded, as the zeroing above may already have changed the
    // groups.
    const QString feed = QStringLiteral(
        "insert ignore into buffer_table(nama_table, id, flag_record) select 'grup', id_grup, 'U' from grup");
    if (!dbExec(feed, {}, &err)) {
        WRITE_LOG(QStringLiteral("zdummy2 ") + err);
        MESSAGEEX_NOWAIT(QStringLiteral("zdummy2 ") + err, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    }
}

void UPDATE_STATUS_NOMOR_AKTIF() {
    // Only contacts without a status are selected, so a pass that stops early is continued by the
    // next one. The two max() values are independent: the latest delivery may belong to an older
    // message than the latest send date.
    const QString sql = QStringLiteral(
        "select s.no_handphone as rcol2, max(date(s.tanggal)) as rcol9, max(s.tanggal_delivered) as rcol10 "
        "from sent s, kontak k where s.no_handphone = k.no_handphone and "
        "(k.flag_nomor_aktif = '' or k.flag_nomor_aktif is null) "
        "group by s.no_handphone");
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, {}, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QStringLiteral("Update_Status_Nomor_Aktif Error."), err, sql, 1);
        return;
    }
    const QString upd =
        QStringLiteral("update kontak set flag_nomor_aktif = ?, tanggal_terkirim_sms = ? where no_handphone = ?");
    for (const Row& r : rows) {
        // Checked before each row so that a join at program exit waits for one update at most, not
        // for the whole list.
        if (glo::FLAG_EXIT_PROGRAM) return;
        const QString number = r.value(0).toString().trimmed();
        const QDate sentDay = r.value(1).toDate();
        const QDate delivered = r.value(2).toDateTime().date();
        // Without any usable date the contact keeps its empty status and is selected again next
        // time.
        if (!sentDay.isValid() && !delivered.isValid()) continue;
        const bool wasDelivered = delivered.isValid();
        const QDate day = wasDelivered ? delivered : sentDay;
        // A delivery outranks a mere send: sent on 3 May and delivered on 4 May stores "2" with 4
        // May, while no delivery date stores "1" with 3 May.
        if (!dbExec(upd, {wasDelivered ? QStringLiteral("2") : QStringLiteral("1"), day.toString(Qt::ISODate), number},
                    &err)) {
            WRITE_LOGEX(QStringLiteral("Update_Status_Nomor_Aktif Error."), err, upd, 1);
            return;
        }
        std::this_thread::yield();
    }
}

namespace {
std::mutex nomorAktifMutex;
std::thread nomorAktifThread;
}  // namespace

void START_UPDATE_STATUS_NOMOR_AKTIF() {
    std::lock_guard lock(nomorAktifMutex);
    // A finished thread stays joinable until joined, and assigning to a joinable std::thread
    // terminates the program. The call therefore blocks until an earlier pass has ended.
    if (nomorAktifThread.joinable()) nomorAktifThread.join();
    nomorAktifThread = std::thread([] {
        UPDATE_STATUS_NOMOR_AKTIF();
        // The pass used this thread's own database connection, so it is closed here, before the
        // thread ends.
        closeThreadDb();
    });
}

void JOIN_UPDATE_STATUS_NOMOR_AKTIF() {
    // Holding the mutex while waiting cannot deadlock, since the pass itself does not take it.
    // Repeated calls, or a call with no thread started, return at once.
    std::lock_guard lock(nomorAktifMutex);
    if (nomorAktifThread.joinable()) nomorAktifThread.join();
}

}  // namespace tavo
