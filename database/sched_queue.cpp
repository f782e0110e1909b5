#include <thread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "database/sched_rows.h"
#include "database/kespon.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo {
namespace {

const QString kErrorText = QStringLiteral("Insert_Sent_Jadwal_Queue_SMS Error");

// Queues one SMS of the schedule through the staging table.
void queueOne(const SENT_JADWAL& row, const QString& number) {
    const QDateTime now = clock::now();
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The text goes in as written (values are bound, nothing is escaped beforehand).
    INSERT_OUTBOX(now.toString(format), now.addDays(1).toString(format), number, row.PESAN_SMS, 6, row.ID_HARDWARE,
                  long(row.ID_SENT_JADWAL), QStringLiteral("J"), row.FLAG_FLASH_SMS == 1 ? QStringLiteral("Y") : QString(),
                  QStringLiteral("S"), 0, 1);
}

// Queues the SMS of the schedule's recipients. Returns false when the schedule must stop
// without the closing steps (a failed member list).
bool queueRecipients(const SENT_JADWAL& row) {
    const QString kind = row.FLAG_KIRIM.trimmed();
    if (kind == QLatin1String("kontak")) {
        queueOne(row, row.NO_HANDPHONE_AWAL);
        return true;
    }
    if (kind == QLatin1String("grup")) {
        static const QString sql = QStringLiteral(
            "select kontak.no_handphone from kontak_grup, kontak where kontak_grup.id_grup = ? "
            "and kontak_grup.id_kontak = kontak.id_kontak");
        bool ok = false;
        QString error;
        const Rows members = dbSelect(sql, {row.ID_GRUP}, &ok, &error);
        if (!ok) {
            WRITE_LOGEX(kErrorText, error, sql, 1);
            return false;
        }
        for (const Row& m : members) {
            queueOne(row, m.value(0).toString().trimmed());
            std::this_thread::yield();
        }
        return true;
    }
    if (kind == QLatin1String("massal")) {
        MassalRange range;
        const MassalRangeCheck check = parseMassalRange(row.NO_HANDPHONE_AWAL, row.NO_HANDPHONE_AKHIR, &range);
        if (check == MassalRangeCheck::Invalid || check == MassalRangeCheck::TooLarge) {
            const QString message = massalRangeMessage(check, row.NO_HANDPHONE_AWAL, row.NO_HANDPHONE_AKHIR, glo::isEnglish());
            WRITE_LOG(kErrorText + QStringLiteral(". ") + message);
            MESSAGEEX_NOWAIT(message, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            return true;
        }
        if (check == MassalRangeCheck::Empty) return true;
        for (qint64 n = range.first; n <= range.last; ++n) {
            queueOne(row, ADD_PREFIX_NEGARA(QString::number(n)));
            std::this_thread::yield();
        }
        return true;
    }
    return true;
}

}  // namespace

void INSERT_SENT_JADWAL_QUEUE_SMS(qint64 idSentJadwal) {
    SENT_JADWAL row;
    bool found = false;
    QString error;
    if (!readSentJadwal(idSentJadwal, &row, &found, &error)) {
        WRITE_LOGEX(kErrorText, error, QStringLiteral("select * from sent_jadwal where id_sent_jadwal = ?"), 1);
        return;
    }
    if (!found) return;
    const bool onceOnly = row.FLAG_INTERVAL.trimmed() == QLatin1String("T");
    const bool commandOnly = row.FLAG_KIRIM_SMS.trimmed() == QLatin1String("T");

    if (!commandOnly) {
        // A schedule that sends SMS but has no recipient at all is dropped.
        if (row.NO_HANDPHONE_AWAL.trimmed().isEmpty() && row.NO_HANDPHONE_AKHIR.trimmed().isEmpty() &&
            row.ID_GRUP == 0) {
            dbExec(QStringLiteral("delete from sent_jadwal where id_sent_jadwal = ?"), {idSentJadwal});
            dbExec(QStringLiteral("delete from sent_jadwal_history where id_sent_jadwal = ?"), {idSentJadwal});
            return;
        }
        if (!queueRecipients(row)) return;
    }

    // A once-only schedule goes once it fired; a recurring one records the firing time.
    if (onceOnly)
        DELETE_SENT_JADWAL(long(idSentJadwal));
    else
        writeSentJadwalHistory(idSentJadwal);

    runScheduleCommand(row.STR_COMMAND);
}

}  // namespace tavo
