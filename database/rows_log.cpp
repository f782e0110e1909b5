/*
 * Moves queued program-log entries from memory into log_program, and keeps a history that links a
 * number found in an SMS text to the sender who asked about it. A flush empties the shared queue
 * in one swap, writes the entries in batches inside one transaction and puts them back if that
 * fails. For the history, one function adds an open row; the other picks the oldest open row for a
 * number, closes it and returns its sender. Both pass the number through ADD_PREFIX_NEGARA, so the
 * lookup uses the same form as the stored row.
 */
#include "database/rows_log.h"

#include <atomic>

#include "common/db.h"
#include "common/glo_log.h"
#include "database/rows_common.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// True while one thread is flushing; a second caller leaves at once instead of waiting.
std::atomic<bool> flushRunning{false};
constexpr size_t ROWS_PER_STATEMENT = 200;

bool writeRows(const std::vector<LOG_PROGRAM_ROW>& rows, QString* err) {
    DbTransaction tx;
    if (!tx.started()) {
        *err = tx.error();
        return false;
    }
    // With 450 rows this runs three statements of 200, 200 and 50 rows. A failed batch returns
    // before the commit, so the earlier batches are not committed either.
    for (size_t from = 0; from < rows.size(); from += ROWS_PER_STATEMENT) {
        const size_t to = std::min(rows.size(), from + ROWS_PER_STATEMENT);
        QStringList tuples;
        QVariantList values;
        for (size_t i = from; i < to; ++i) {
            const LOG_PROGRAM_ROW& r = rows[i];
            tuples << QStringLiteral("(?, ?, ?)");
            // Three values per tuple, in the column order of the insert. Trimming comes before the
            // cut, so outer blanks do not use up the 1024 characters.
            values << rows::dateTimeText(QDateTime(r.DAY, r.TIME)) << r.TEXT.trimmed().left(1024) << r.MODEM;
        }
        if (!dbExec(QStringLiteral("insert ignore into log_program(tanggal, deskripsi_log, id_hardware) values ") +
                        tuples.join(','),
                    values, err))
            return false;
    }
    if (!tx.commit()) {
        *err = tx.error();
        return false;
    }
    return true;
}

}  // namespace

void WRITE_QLOGPROGRAM_2FILE() {
    // The exchange tests and sets the flag in one step, so two threads cannot both get past it.
    if (flushRunning.exchange(true)) return;
    std::vector<LOG_PROGRAM_ROW> taken;
    // The queue is locked only for the swap; other threads can go on queueing during the slow
    // database work.
    glo::QLOGPROGRAM.with([&](std::vector<LOG_PROGRAM_ROW>& q) { taken.swap(q); });
    if (!taken.empty()) {
        QString err;
        if (!writeRows(taken, &err)) {
            // Nothing was written: put the entries back in front of those queued since.
            glo::QLOGPROGRAM.with([&](std::vector<LOG_PROGRAM_ROW>& q) {
                // If A and B were taken and C was queued since, the queue becomes A, B, C.
                taken.insert(taken.end(), std::make_move_iterator(q.begin()), std::make_move_iterator(q.end()));
                q.swap(taken);
            });
            WRITE_LOG_PROGRAM(QStringLiteral("Write_QLogProgram_2File Error #2. ") + err, 0);
        }
    }
    flushRunning = false;
}

void CUSTOM_SET_HISTORY_AUTO_FORWARD(const QString& sender, const QString& numberInText) {
    const QString sql = QStringLiteral(
        "insert ignore into custom_af_history(no_handphone_pengirim, no_handphone_di_konten, flag_open, tanggal_jam) "
        "values(?, ?, 'Y', now())");
    QString err;
    if (!dbExec(sql, {ADD_PREFIX_NEGARA(sender), ADD_PREFIX_NEGARA(numberInText)}, &err))
        WRITE_LOGEX(QStringLiteral("Custom_Set_History_Auto_Forward Error"), err, sql, 1);
}

// The oldest open request is selected and closed in one transaction under a row lock,
// so two modems never hand one request's answer to the same customer twice.
QString CUSTOM_GET_HISTORY_AUTO_FORWARD(const QString& number) {
    const QString n = ADD_PREFIX_NEGARA(number);
    const QString where = QStringLiteral("Custom_Get_History_Auto_Forward Error");
    DbTransaction tx;
    if (!tx.started()) {
        WRITE_LOGEX(where, tx.error(), QStringLiteral("start transaction"), 1);
        return {};
    }
    const QString sql = QStringLiteral(
        "select no_handphone_pengirim as rcol2, tanggal_jam as rcol10 from custom_af_history "
        "where no_handphone_di_konten = ? and flag_open = 'Y' order by tanggal_jam limit 1 for update");
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, {n}, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(where, err, sql, 1);
        return {};
    }
    if (rows.empty()) {
        WRITE_LOG(QStringLiteral(
            "SMS dari Server tidak di-forward ke pengirim, karena pengirim tidak ditemukan di data history."));
        WRITE_LOG(QStringLiteral("Nomor HP(konten SMS) dari Server ") + n + '.');
        return {};
    }
    // The raw value is kept for the update, which must match the stored column; only the returned
    // copy is trimmed and cut.
    const QString rawSender = rows.front().value(0).toString();
    const QString sender = rawSender.trimmed().left(20);
    const QString upd = QStringLiteral(
        "update custom_af_history set flag_open = '' where no_handphone_pengirim = ? and no_handphone_di_konten = ? "
        "and flag_open = 'Y' and tanggal_jam = ?");
    if (!dbExec(upd, {rawSender, n, rows::dateTimeText(rows.front().value(1).toDateTime())}, &err)) {
        WRITE_LOGEX(where, err, upd, 1);
        return {};
    }
    // The sender is handed out only after the commit, so a request that could not be closed is not
    // answered.
    if (!tx.commit()) {
        WRITE_LOGEX(where, tx.error(), QStringLiteral("commit"), 1);
        return {};
    }
    return sender;
}

}  // namespace tavo
