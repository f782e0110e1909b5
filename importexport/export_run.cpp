// The export workers: one ordered list of row ids, then the rows fetched by id in
// batches and written in that order (memory stays flat whatever the table's size).
#include "importexport/export_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "common/db.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Exports contacts or SMS rows to a CSV or Excel file in three steps: count the rows, read an
// ordered list of ids, then fetch the rows in batches and write them in list order. The list fixes
// the order once, so the batch queries need no sorting and a row deleted meanwhile is skipped.
// Output goes to a temporary file that is renamed to the target only when complete. EXPORT_STATE
// carries progress and results to the outside and the cancel request in, while the worker entry
// also reports to a queue entry by key. The constant is the number of list entries per batch.
constexpr int kBatch = 2000;
const QString kCaption = QStringLiteral("Tavo-SMS");

// Cuts spaces only, not tabs or line breaks, and then limits the length: two spaces, abc and two
// spaces with width 2 give ab. A text of blanks gives an empty one.
QString trimBlanks(const QString& s, int width) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, std::min<qsizetype>(b - a, width));
}

// Polled between and inside the steps, so both a cancel and the program's exit end the export
// early without a target file.
bool stopRequested() { return EXPORT_STATE.BATAL.load() || glo::FLAG_EXIT_PROGRAM.load(); }

// Where a failure's message shows the driver's text (E) or points to the log (L).
enum class Show { E, L };

// What a failing query needs for its report: the routine name for the log and, per query, whether
// the message box shows the driver's text.
struct Routine {
    QString name;  // "Proses_Export_SMS_CSV routine Export_Inbox."
    Show count;
    Show countSecond;  // kind "2": the sent count
    Show select;
};

Routine routineOf(const QString& kind, bool excel) {
    const QString base = excel ? QStringLiteral("Proses_Export_SMS_Excel routine ") : QStringLiteral("Proses_Export_SMS_CSV routine ");
    if (kind == QLatin1String("K")) return {base + "Export_Kontak.", excel ? Show::L : Show::E, Show::E, Show::L};
    if (kind == QLatin1String("I")) return {base + "Export_Inbox.", Show::L, Show::L, excel ? Show::L : Show::E};
    if (kind == QLatin1String("S")) return {base + "Export_Sent.", Show::E, Show::E, Show::E};
    if (kind == QLatin1String("O")) return {base + "Export_Outbox.", Show::E, Show::E, Show::E};
    return {base + "Export_Inbox_Sent.", Show::L, excel ? Show::E : Show::L, Show::E};
}

// The reason goes to the log in both cases; show only decides what the message box says.
void reportFailure(const QString& routine, const QString& reason, Show show) {
    WRITE_LOG(routine);
    WRITE_LOG(reason);
    MESSAGEEX_NOWAIT(QStringLiteral("Terjadi error dalam mengekspor data.\r\n") +
                         (show == Show::E ? reason : QStringLiteral("Error bisa dilihat di ") + glo::LOG.get()),
                     kCaption, MSG_EXCLAMATION);
}

// The values belong to the question marks in where, in order, and must be bound once for each time
// the text is used in a statement.
struct Filter {
    QString where;  // " where ..." or empty
    QVariantList values;
};

// The date range includes both end days, from 00:00:00 of the first to 23:59:59 of the last. The
// contact filter names the kontak table directly, so a statement using it must join kontak under
// that name. Other filter codes select without a restriction.
Filter smsFilter(const EXPORT_REQUEST& r, const QString& alias) {
    if (r.OPT_FILTER_SMS == QLatin1String("T"))
        return {QStringLiteral(" where %1.tanggal >= ? and %1.tanggal <= ?").arg(alias),
                {QDateTime(r.TANGGAL1, QTime(0, 0, 0)), QDateTime(r.TANGGAL2, QTime(23, 59, 59))}};
    if (r.OPT_FILTER_SMS == QLatin1String("K")) return {QStringLiteral(" where kontak.id_kontak = ?"), {qlonglong(r.ID_KONTAK)}};
    return {};
}

// For 3 this gives ?,?,? and for 0 an empty text, which would make an invalid "in ()", so callers
// need at least one id.
QString placeholders(int n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

struct SmsTable {
    QString table;
    QString id;
};

SmsTable smsTable(const QString& kind) {
    if (kind == QLatin1String("I")) return {QStringLiteral("inbox"), QStringLiteral("id_inbox")};
    if (kind == QLatin1String("S")) return {QStringLiteral("sent"), QStringLiteral("id_sent")};
    return {QStringLiteral("outbox"), QStringLiteral("id_outbox")};
}

// One entry of the ordered list: where the row lives and the contact name of the join.
struct ListEntry {
    qint64 id = 0;
    // Kept from the list query, so the batch queries need no second join with kontak; empty for
    // contact exports.
    QString name;
    bool sent = false;  // kind "2": a sent row
};

// One object serves one export. count() sets the totals, list() uses them to split the limit and
// reserve space, and write() works through the resulting entries, so the three must run in this
// order.
class Exporter {
public:
    Exporter(const EXPORT_REQUEST& r, long key) : r_(r), key_(key) {
        excel_ = r.OPT_FORMAT_FILE == QLatin1String("X");
        routine_ = routineOf(r.OPT_PILIH, excel_);
    }

    // True only when the finished file stands under its target name. False covers failure, cancel
    // and the need for a row limit; BUTUH_BATAS tells the last apart.
    bool run() {
        EXPORT_STATE.SELESAI = 0;
        EXPORT_STATE.BUTUH_BATAS = 0;
        EXPORT_STATE.TOTAL = 0;
        EXPORT_STATE.KETERANGAN.set(QStringLiteral("counting records......."));
        if (stopRequested()) return false;
        const QString kind = r_.OPT_PILIH;
        if (!count()) return false;
        // More rows than a sheet takes: the wizard asks first.
        if (excel_ && r_.MAX_BARIS > 0 && total_ > r_.MAX_BARIS && r_.LIMIT <= 0) {
            // With MAX_BARIS 1000, 1200 rows and no LIMIT, the run ends here without a file. A new
            // run with LIMIT 1000 passes this test and exports the first 1000.
            EXPORT_STATE.BUTUH_BATAS = 1;
            return false;
        }
        if (r_.LIMIT > 0 && total_ > r_.LIMIT) total_ = r_.LIMIT;
        EXPORT_STATE.TOTAL = long(total_);
        EXPORT_STATE.KETERANGAN.set(QStringLiteral("getting records......."));
        if (!list()) return false;
        if (stopRequested()) return false;
        // Rows may have come or gone between the count and the list, so the progress total is
        // taken from what was really read.
        total_ = qint64(entries_.size());
        EXPORT_STATE.TOTAL = long(total_);
        return write();
    }

private:
    // Returns false so that a caller can report and leave in one statement.
    bool sqlFailed(const QString& error, Show show) {
        reportFailure(routine_.name, error, show);
        return false;
    }

    // Uses the same join and filter as list(). A message whose number matches two contacts is
    // therefore counted twice here and also listed twice; a change to one of the two methods must
    // be made in the other.
    bool count() {
        const QString kind = r_.OPT_PILIH;
        bool ok = false;
        QString err;
        if (kind == QLatin1String("K")) {
            const QVariant v = r_.OPT_FILTER_KONTAK == QLatin1String("G")
                                   ? dbScalar(QStringLiteral("select count(*) from kontak, kontak_grup kg where kontak.id_kontak = "
                                                             "kg.id_kontak and kg.id_grup = ?"),
                                              {qlonglong(r_.ID_GRUP)}, &ok, &err)
                                   : dbScalar(QStringLiteral("select count(*) from kontak"), {}, &ok, &err);
            if (!ok) return sqlFailed(err, routine_.count);
            total_ = v.toLongLong();
            return true;
        }
        if (kind == QLatin1String("2")) {
            const Filter f = smsFilter(r_, QStringLiteral("sms"));
            const QString sql =
                QStringLiteral("select count(*) from %1 sms left join kontak on sms.no_handphone = kontak.no_handphone") + f.where;
            // The filter already has its alias filled in, so the only marker left in the text is
            // the table name, and one text serves both tables.
            const QVariant a = dbScalar(sql.arg(QStringLiteral("inbox")), f.values, &ok, &err);
            if (!ok) return sqlFailed(err, routine_.count);
            const QVariant b = dbScalar(sql.arg(QStringLiteral("sent")), f.values, &ok, &err);
            if (!ok) return sqlFailed(err, routine_.countSecond);
            // Kept apart from the sum because list() needs it to divide a limit between inbox and
            // sent.
            inboxCount_ = a.toLongLong();
            total_ = inboxCount_ + b.toLongLong();
            return true;
        }
        const SmsTable t = smsTable(kind);
        const Filter f = smsFilter(r_, QStringLiteral("sms"));
        const QVariant v = dbScalar(
            QStringLiteral("select count(*) from %1 sms left join kontak on sms.no_handphone = kontak.no_handphone").arg(t.table) +
                f.where,
            f.values, &ok, &err);
        if (!ok) return sqlFailed(err, routine_.count);
        total_ = v.toLongLong();
        return true;
    }

    // A negative number means no limit. Zero does give " limit 0", which the sent half needs when
    // the inbox rows already use up the limit.
    QString limitClause(qint64 n) const { return n >= 0 ? QStringLiteral(" limit %1").arg(n) : QString(); }

    bool list() {
        const QString kind = r_.OPT_PILIH;
        const qint64 limit = r_.LIMIT > 0 ? r_.LIMIT : -1;
        QString sql;
        QVariantList values;
        if (kind == QLatin1String("K")) {
            if (r_.OPT_FILTER_KONTAK == QLatin1String("G")) {
                // The empty text stands in the name column, so readList finds the same two columns
                // as for SMS.
                sql = QStringLiteral("select kontak.id_kontak, '' from kontak, kontak_grup kg where kontak.id_kontak = kg.id_kontak "
                                     "and kg.id_grup = ? order by kontak.nama_kontak, kontak.id_kontak");
                values << qlonglong(r_.ID_GRUP);
            } else {
                sql = QStringLiteral("select kontak.id_kontak, '' from kontak order by kontak.nama_kontak, kontak.id_kontak");
            }
            sql += limitClause(limit);
        } else if (kind == QLatin1String("2")) {
            const Filter f = smsFilter(r_, QStringLiteral("sms"));
            // With a limit the inbox rows come first, then sent rows up to the limit.
            const qint64 inboxLimit = limit >= 0 ? std::min(limit, inboxCount_) : -1;
            // With a limit of 100 and 80 inbox rows, 80 and 20 are taken; with 150 inbox rows, 100
            // and 0.
            const qint64 sentLimit = limit >= 0 ? limit - inboxLimit : -1;
            const QString part = QStringLiteral(
                "(select %1 as letak, sms.%2 as id, kontak.nama_kontak as nama, sms.tanggal as tanggal from %3 sms "
                "left join kontak on sms.no_handphone = kontak.no_handphone%4 order by sms.tanggal, sms.%2%5)");
            // Each half is sorted on its own so that its limit takes the oldest rows; the outer
            // order then merges both by date. On equal times letak puts inbox before sent, and the
            // id makes the order definite.
            sql = part.arg(QStringLiteral("0"), QStringLiteral("id_inbox"), QStringLiteral("inbox"), f.where, limitClause(inboxLimit)) +
                  QStringLiteral(" union all ") +
                  part.arg(QStringLiteral("1"), QStringLiteral("id_sent"), QStringLiteral("sent"), f.where, limitClause(sentLimit)) +
                  QStringLiteral(" order by tanggal, letak, id");
            // The filter text occurs in both halves, so its values are bound twice.
            values << f.values << f.values;
            return readList(sql, values, true);
        } else {
            const SmsTable t = smsTable(kind);
            const Filter f = smsFilter(r_, QStringLiteral("sms"));
            sql = QStringLiteral("select sms.%1, kontak.nama_kontak from %2 sms left join kontak on sms.no_handphone = "
                                 "kontak.no_handphone")
                      .arg(t.id, t.table) +
                  f.where + QStringLiteral(" order by sms.tanggal, sms.%1").arg(t.id) + limitClause(limit);
            values = f.values;
        }
        return readList(sql, values, false);
    }

    // The ordered list, read row by row (columns: [letak,] id, name).
    bool readList(const QString& sql, const QVariantList& values, bool withLetak) {
        DbQuery q;
        // The rows are read once from start to end, so the query need not keep earlier ones for
        // going back.
        q.raw().setForwardOnly(true);
        if (!q.exec(sql, values)) return sqlFailed(q.error(), routine_.select);
        entries_.reserve(size_t(std::max<qint64>(0, total_)));
        // The combined list has letak in front, which shifts id and name by one column.
        const int o = withLetak ? 1 : 0;
        while (q.next()) {
            entries_.push_back({q.value(o).toLongLong(), q.value(o + 1).toString(), withLetak && q.value(0).toInt() == 1});
            // The mask is zero at each 4096th entry, which keeps the stop check cheap on long
            // lists.
            if ((entries_.size() & 4095) == 0 && stopRequested()) return false;
        }
        return true;
    }

    // The order here must match the cells built by contactLine and smsLine, because the writer
    // receives them by position. A column added here needs its cell there, under the same
    // conditions.
    QList<TableColumn> columns() const {
        const QString kind = r_.OPT_PILIH;
        auto col = [](const QString& t, CellFormat f = CellFormat::Text, double w = 0, bool wrap = false) {
            return TableColumn{t, f, w, wrap};
        };
        if (kind == QLatin1String("K")) {
            QList<TableColumn> c{col("NOMOR", CellFormat::Text, 15), col("SAPAAN"), col("NAMA"), col("ALAMAT"),
                                 col("KODEPOS"), col("KOTA"), col("PROPINSI"), col("TGLLAHIR", CellFormat::Date, 18),
                                 col("AGAMA"), col("JK")};
            glo::Text* captions[] = {&glo::CAPTION_FIELD1, &glo::CAPTION_FIELD2, &glo::CAPTION_FIELD3, &glo::CAPTION_FIELD4,
                                     &glo::CAPTION_FIELD5, &glo::CAPTION_FIELD6, &glo::CAPTION_FIELD7, &glo::CAPTION_FIELD8,
                                     &glo::CAPTION_FIELD9, &glo::CAPTION_FIELD10};
            // Excel shows the captions from the settings, while CSV keeps the fixed titles FIELD1
            // to FIELD10 whatever the captions are.
            for (int i = 0; i < 10; ++i)
                c << col(excel_ ? captions[i]->get().trimmed() : QStringLiteral("FIELD%1").arg(i + 1));
            c << col("BLACKLIST SMS") << col("STATUS NOMOR") << col("TGL SMS TERKIRIM", CellFormat::Date)
              << col("KETERANGAN") << col("GRUP");
            return c;
        }
        if (kind == QLatin1String("2"))
            return {col("LETAK", CellFormat::Text, 10), col("TANGGAL", CellFormat::Date, 18), col("JAM", CellFormat::Time, 10),
                    col("NOMOR", CellFormat::Text, 15), col("KONTAK", CellFormat::Text, 25),
                    col("PESAN SMS", CellFormat::Text, 0, true), col("MODEM KE", CellFormat::Text, 15)};
        const QString first = kind == QLatin1String("I")   ? QStringLiteral("TGL DITERIMA")
                              : kind == QLatin1String("S") ? QStringLiteral("TGL TERKIRIM")
                                                           : QStringLiteral("TGL.KIRIM");
        QList<TableColumn> c{col(first, CellFormat::Date, 18), col("JAM", CellFormat::Time, 10), col("NOMOR", CellFormat::Text, 15),
                             col("KONTAK", CellFormat::Text, 25), col("PESAN SMS", CellFormat::Text, 0, true),
                             col("MODEM KE", CellFormat::Text, 15)};
        // These five exist only in the Excel outbox export; smsLine adds their cells under the
        // matching condition.
        if (excel_ && kind == QLatin1String("O"))
            c << col("PRIORITAS") << col("COUNTER KIRIM") << col("FLASH SMS") << col("REFERENSI") << col("ID REFERENSI");
        return c;
    }

    // Excel gets a real date or an empty cell, CSV gets text. With slashes 3 May 2024 becomes
    // 2024/05/03, without them 2024-05-03; Excel ignores the switch.
    QVariant dateCell(const QVariant& v, bool slashes) const {
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        if (!d.isValid()) return excel_ ? QVariant() : QVariant(QString(""));
        if (excel_) return d;
        return d.toString(slashes ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy-MM-dd"));
    }
    // A null value or an invalid time gives an empty cell, not midnight.
    QVariant timeCell(const QVariant& v) const {
        const QTime t = v.toDateTime().time();
        if (v.isNull() || !t.isValid()) return excel_ ? QVariant() : QVariant(QString(""));
        if (excel_) return t;
        return t.toString(QStringLiteral("HH:mm:ss"));
    }
    // Gives text in both formats: null becomes empty, and a fraction is rounded with halves away
    // from zero, so 2.5 becomes 3.
    static QVariant numberCell(const QVariant& v) {
        if (v.isNull()) return QString("");
        return QString::number(qlonglong(std::llround(v.toDouble())));
    }

    // Rows of one batch of SMS ids from a table, by id.
    bool fetchSms(const QString& table, const QString& idCol, const std::vector<qint64>& ids, std::map<qint64, Row>& out) {
        // In the combined export a batch can consist of inbox rows or sent rows alone, and the
        // other call then has no ids to ask for.
        if (ids.empty()) return true;
        QVariantList values;
        for (qint64 id : ids) values << id;
        QString extra;
        // Appended after the five common columns, so those keep the indexes 0 to 4 for each table.
        if (table == QLatin1String("outbox")) extra = QStringLiteral(", prioritas, counter_kirim, flag_flash, flag_referensi, id_referensi");
        bool ok = false;
        QString err;
        const Rows rows = dbSelect(QStringLiteral("select %1, tanggal, no_handphone, pesan_sms, id_hardware%2 from %3 where %1 in (%4)")
                                       .arg(idCol, extra, table, placeholders(int(ids.size()))),
                                   values, &ok, &err);
        if (!ok) return sqlFailed(err, routine_.select);
        // The query has no order, and none is needed: write() looks the rows up by id in list
        // order.
        for (const Row& r : rows) out[r[0].toLongLong()] = r;
        return true;
    }

    // Two queries over the same ids: the contacts themselves, whose failure ends the export, and
    // their group names, whose failure does not. The ids must not be empty, which holds because
    // write() calls this only for a batch with entries.
    bool fetchContacts(const std::vector<qint64>& ids, std::map<qint64, Row>& out, std::map<qint64, QStringList>& groups) {
        QVariantList values;
        for (qint64 id : ids) values << id;
        bool ok = false;
        QString err;
        const Rows rows = dbSelect(
            QStringLiteral("select k.id_kontak, k.no_handphone, k.sapaan, k.nama_kontak, k.alamat_kontak, k.kodepos, "
                           "kota.nama_kota, propinsi.nama_propinsi, k.tgl_lahir, k.agama, k.jk, k.field1, k.field2, "
                           "k.field3, k.field4, k.field5, k.field6, k.field7, k.field8, k.field9, k.field10, "
                           "k.blacklist_sms, k.flag_nomor_aktif, k.tanggal_terkirim_sms, k.keterangan from kontak k "
                           "left join kota on kota.id_kota = k.id_kota left join propinsi on propinsi.id_propinsi = "
                           "k.id_propinsi where k.id_kontak in (%1)")
                .arg(placeholders(int(ids.size()))),
            values, &ok, &err);
        if (!ok) return sqlFailed(err, routine_.select);
        for (const Row& r : rows) out[r[0].toLongLong()] = r;
        // The memberships are read by contact (the key's first column), then their group names.
        const Rows g = dbSelect(QStringLiteral("select kg.id_kontak, grup.nama_grup from kontak_grup kg straight_join grup "
                                               "on kg.id_grup = grup.id_grup where kg.id_kontak in (%1)")
                                    .arg(placeholders(int(ids.size()))),
                                values, &ok, &err);
        if (!ok) {
            // The contacts are written with an empty GRUP column.
            MESSAGEEX_NOWAIT(err, kCaption, MSG_INFORMATION);
            return true;
        }
        // A contact in several groups collects several names; one without a group gets no entry.
        for (const Row& r : g) groups[r[0].toLongLong()] << r[1].toString().trimmed();
        return true;
    }

    // The indexes follow the select list in fetchContacts, where 0 is the id and is not written.
    // Changing that list means renumbering here.
    QVariantList contactLine(const Row& k, const QStringList& groups) const {
        auto t = [&](int i) { return QVariant(trimBlanks(k[i].toString(), 254)); };
        QVariantList cells{t(1), t(2), t(3), t(4), t(5), t(6), t(7), dateCell(k[8], false), t(9), t(10)};
        for (int i = 11; i <= 20; ++i) cells << t(i);
        cells << t(21);
        // Only the flag value 2 counts as active. For other values the status stays empty and the
        // last sent date is left out even if the row has one.
        const bool aktif = k[22].toString() == QLatin1String("2");
        cells << (aktif ? QVariant(QStringLiteral("AKTIF")) : QVariant(QString("")));
        cells << (aktif ? dateCell(k[23], false) : (excel_ ? QVariant() : QVariant(QString(""))));
        cells << t(24);
        // The joined names are cut to 254 characters like the other text fields, so a long list
        // can end within a name.
        cells << groups.join(QStringLiteral(", ")).left(1024).left(254);
        return cells;
    }

    // A non-empty letak marks the combined export: it becomes the first cell and, in CSV, switches
    // the date to slashes.
    QVariantList smsLine(const Row& r, const QString& name, const QString& letak) const {
        QVariantList cells;
        if (!letak.isEmpty()) cells << letak;
        cells << dateCell(r[1], !excel_ && !letak.isEmpty()) << timeCell(r[1]) << trimBlanks(r[2].toString(), 1600)
              << trimBlanks(name, 1600) << trimBlanks(r[3].toString(), 1600) << numberCell(r[4]);
        // Rows with more than five columns come only from outbox; inbox and sent rows stop at
        // index 4.
        if (excel_ && r.size() > 5)
            cells << numberCell(r[5]) << numberCell(r[6]) << trimBlanks(r[7].toString(), 1600)
                  << trimBlanks(r[8].toString(), 1600) << numberCell(r[9]);
        return cells;
    }

    // Measures the longest single line, since a wrapped cell needs only that width: a text with
    // the lines ab and cdef gives 4.
    static int longestLine(const QString& text) {
        int best = 0;
        for (const QStringView line : QStringView(text).split(u'\n')) best = std::max(best, int(line.size()));
        return best;
    }

    // Works through the list batch by batch into the temporary file and renames it at the end. The
    // exits before the rename remove that file, so an existing target stays untouched by a failed
    // or cancelled export.
    bool write() {
        const QString kind = r_.OPT_PILIH;
        const QString target = r_.FILENAME.trimmed();
        // For a target out.csv the name below becomes, for example, .out.csv.0000a1f3.part in the
        // same folder. The random part keeps two exports to one target from writing into the same
        // file.
        const QFileInfo fi(target);
        // A temporary name beside the target, renamed when the file is complete.
        const QString tmp = fi.absoluteDir().filePath(
            QStringLiteral(".%1.%2.part").arg(fi.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        TableWriteOptions o;
        o.quoteAll = true;
        if (excel_) {
            o.headerFont = QStringLiteral("Tahoma");
            o.headerFontSize = 12;
            o.headerHeight = kind == QLatin1String("K") ? 25 : 20;
            o.sheetName = QStringLiteral("Sheet1");
        }
        const QList<TableColumn> cols = columns();
        // Found by title because its position varies: 5 in the combined export, 4 in the other SMS
        // exports, and -1 for contacts, which have no message.
        int messageColumn = -1;
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].title == QLatin1String("PESAN SMS")) messageColumn = i;
        int widest = 0;
        {
            // The writer lives only in this block, so it is closed and gone before the file is
            // renamed.
            TableWriter w(o);
            if (!w.open(tmp, excel_ ? TableFileKind::Xlsx : TableFileKind::Csv, cols)) return writeFailed(w.error(), tmp);
            const QString prefix = kind == QLatin1String("K")   ? QStringLiteral("Exporting Kontak....")
                                   : kind == QLatin1String("2") ? QStringLiteral("Creating CSV.... ")
                                                                : QStringLiteral("Exporting SMS....");
            const QString between = kind == QLatin1String("2") ? QStringLiteral(" / ") : QStringLiteral("/");
            qint64 done = 0;
            // With 4500 entries the batches cover 0 to 1999, 2000 to 3999 and 4000 to 4499. The
            // maps are built anew for each one, so full rows of only one batch are held at a time.
            for (size_t first = 0; first < entries_.size(); first += kBatch) {
                const size_t last = std::min(entries_.size(), first + kBatch);
                std::map<qint64, Row> rows, sentRows;
                std::map<qint64, QStringList> groups;
                std::vector<qint64> ids, sentIds;
                // Inbox and sent ids are numbered separately, so the same number can mean two
                // messages; they are fetched and kept in two maps.
                for (size_t i = first; i < last; ++i) (entries_[i].sent ? sentIds : ids).push_back(entries_[i].id);
                bool ok = true;
                if (kind == QLatin1String("K")) ok = fetchContacts(ids, rows, groups);
                else if (kind == QLatin1String("2"))
                    ok = fetchSms(QStringLiteral("inbox"), QStringLiteral("id_inbox"), ids, rows) &&
                         fetchSms(QStringLiteral("sent"), QStringLiteral("id_sent"), sentIds, sentRows);
                else {
                    const SmsTable t = smsTable(kind);
                    ok = fetchSms(t.table, t.id, ids, rows);
                }
                if (!ok) {
                    QFile::remove(tmp);
                    return false;
                }
                for (size_t i = first; i < last; ++i) {
                    const ListEntry& e = entries_[i];
                    const std::map<qint64, Row>& from = e.sent ? sentRows : rows;
                    auto it = from.find(e.id);
                    if (it == from.end()) continue;  // gone since the list was read
                    QVariantList cells;
                    // The lookup creates an empty list for a contact without groups, which gives
                    // an empty GRUP cell.
                    if (kind == QLatin1String("K")) cells = contactLine(it->second, groups[e.id]);
                    else if (kind == QLatin1String("2"))
                        cells = smsLine(it->second, e.name, e.sent ? QStringLiteral("Sent") : QStringLiteral("Inbox"));
                    else cells = smsLine(it->second, e.name, QString());
                    if (messageColumn >= 0) widest = std::max(widest, longestLine(cells[messageColumn].toString()));
                    if (!w.addRow(cells)) {
                        const QString why = w.error();
                        return writeFailed(why, tmp);
                    }
                    ++done;
                    // Progress goes out at each 256th row and at the last one, not per row.
                    // Skipped rows do not raise done, so it can end below the total.
                    if ((done & 255) == 0 || done == total_) {
                        EXPORT_STATE.KETERANGAN.set(prefix + QString::number(done) + between + QString::number(total_));
                        UPDATE_QUEUE_PROGRESS(key_, 1, long(done), long(total_));
                    }
                    if (stopRequested()) {
                        QFile::remove(tmp);
                        return false;  // the writer discards its file
                    }
                }
                QThread::yieldCurrentThread();
            }
            if (excel_) {
                EXPORT_STATE.KETERANGAN.set(kind == QLatin1String("2") ? QStringLiteral("Formating.......please wait")
                                                                      : QStringLiteral("Formating....please wait"));
                // The width is known only after the rows are written. The two extra characters are
                // margin, and the range is 12 to 100: a longest line of 5 gives 12, 60 gives 62
                // and 300 gives 100.
                if (messageColumn >= 0) w.setColumnWidth(messageColumn, std::clamp(widest + 2, 12, 100));
            }
            if (!w.close()) return writeFailed(w.error(), tmp);
        }
        // A stop that arrives while the file is being closed still discards it; after the rename
        // it has no effect on the file.
        if (stopRequested()) {
            QFile::remove(tmp);
            return false;
        }
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
            // The error text is built before writeFailed runs, because removing the temporary file
            // could change errno.
            const QString why = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
            return writeFailed(why, tmp);
        }
        // Set only here, after the rename, so 1 means that the target file is complete.
        EXPORT_STATE.SELESAI = 1;
        return true;
    }

    // Shared exit for writer and rename failures: removes the temporary file, reports with the
    // reason in the message, and returns false for the caller to pass on.
    bool writeFailed(const QString& why, const QString& tmp) {
        QFile::remove(tmp);
        reportFailure(routine_.name, why, Show::E);
        return false;
    }

    // A copy, so a later change to the shared request does not reach a running export.
    EXPORT_REQUEST r_;
    long key_ = 0;
    bool excel_ = false;
    Routine routine_;
    // First the counted rows, then capped by LIMIT, finally the number of entries in the list.
    qint64 total_ = 0;
    // Filled only for the combined export.
    qint64 inboxCount_ = 0;
    std::vector<ListEntry> entries_;
};

// Marks the queue entry 1 at the start and 2 at the end, whether or not the export succeeded;
// success is to be read from SELESAI. A key that is not a number becomes 0. BERJALAN drops to 0
// last, after the thread's database connection is closed.
void runWorker(const QString& key) {
    const long k = key.trimmed().toLong();
    EXPORT_STATE.BERJALAN = 1;
    UPDATE_QUEUE_PROGRESS(k, 1, 0, 0);
    runExport(EXPORT_STATE_REQUEST, k);
    // Left out when the program is ending, so the entry then keeps its state 1.
    if (!glo::FLAG_EXIT_PROGRAM) UPDATE_QUEUE_PROGRESS(k, 2, EXPORT_STATE.TOTAL.load(), EXPORT_STATE.TOTAL.load());
    closeThreadDb();
    EXPORT_STATE.BERJALAN = 0;
}

}  // namespace

// Each call has its own Exporter, but they share EXPORT_STATE, so two at the same time would
// overwrite each other's progress.
bool runExport(const EXPORT_REQUEST& request, long key) {
    Exporter e(request, key);
    return e.run();
}

// Both entries do the same: the format is decided by OPT_FORMAT_FILE in the request, not by which
// of them is called.
void PROSES_EXPORT_SMS_CSV(const QString& key) { runWorker(key); }
void PROSES_EXPORT_SMS_EXCEL(const QString& key) { runWorker(key); }

// Works from the right, so the inserted dots do not shift the positions still to come: 1234567
// becomes 1234.567 and then 1.234.567. The check for the minus sign keeps -123456 from becoming
// -.123.456.
QString thousandsDot(long n) {
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0 && digits[i - 1] != u'-'; i -= 3) digits.insert(i, u'.');
    return digits;
}

}  // namespace tavo
