/*
 * Turns a CSV file or a workbook of text messages into staged rows, then inserts those into the
 * inbox, sent or outbox table. The matching table ties the steps together: it starts with field
 * names, receives a title and a column for each from the file's first line, and the checks then
 * read cells through it. Both checks hand their cells to one row reader, which converts by field
 * name. The writer takes staged rows as they are, so a check has to run first. Times travel as one
 * coded number in which 0 means none.
 */
#include "importexport/import_sms.h"

#include <QFileInfo>
#include <QThread>
#include <QTime>
#include <optional>

#include "common/db.h"
#include "common/glo.h"
#include "utility/phone_number.h"
#include "utility/table_file.h"
#include "utility/vum.h"

namespace tavo::vadrel {

namespace {

const QString kNewLine = QStringLiteral("\r\n");

// Gives 0 for text that is not a whole number, so "abc", "12.5" and an empty cell all count as 0.
// Callers that need a range clamp the result.
long number(const QString& s) {
    bool ok = false;
    const qlonglong v = s.trimmed().toLongLong(&ok);
    return ok ? long(v) : 0;
}

QChar separatorOf(const QString& code) {
    if (code == QLatin1String("T")) return u';';
    if (code == QLatin1String("B")) return u'\t';
    return u',';
}

QChar quoteOf(const QString& code) { return code == QLatin1String("1") ? QChar(u'\'') : QChar(u'"'); }

// The title reader and the check both come through here, so a column number found in the titles
// points at the same cell later. The limit of 20 columns matches the range verifySmsCsv accepts
// for KOLOM; change them together.
TableData readSmsCsv(const SmsImportOptions& options, int maxRows, JobProgress* progress) {
    TableReadOptions ro;
    ro.kind = TableFileKind::Csv;
    ro.maxColumns = 20;
    ro.maxRows = maxRows;
    ro.separator = separatorOf(options.CHAR_DELIMITER);
    ro.quote = quoteOf(options.CHAR_QUOTE);
    if (progress) ro.cancel = &progress->cancel;
    return readTableFile(options.FILENAME, ro);
}

bool isCsv(const QString& path) { return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0; }
bool isWorkbook(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("xls") || ext == QLatin1String("xlsx") || ext == QLatin1String("ods");
}

// Codes other than "2" and "3" fall to day-month-year, the same fallback verifySms uses for the
// order it hands to the table reader.
QString formatName(const QString& order) {
    if (order == QLatin1String("2")) return QStringLiteral("Bulan-Tanggal-Tahun");
    if (order == QLatin1String("3")) return QStringLiteral("Tahun-Bulan-Tanggal");
    return QStringLiteral("Tanggal-Bulan-Tahun");
}

// A stop that is neither month nor year is worded as the day, so callers that find no usable date
// at all pass DateStop::Day.
QString dateMessage(bool excel, long n, DateStop stop, const QString& order, const QString& cut) {
    const QString part = stop == DateStop::Month ? QStringLiteral("Bulan")
                         : stop == DateStop::Year ? QStringLiteral("Tahun")
                                                  : QStringLiteral("Tanggal");
    return (excel ? QStringLiteral("Data Excel baris ke ") : QStringLiteral("Data file CSV baris ke ")) + QString::number(n) +
           kNewLine + QStringLiteral("Tidak dapat diproses karena ") + part + QStringLiteral(" tidak valid.\r\n") +
           QStringLiteral("Format tanggal yang dipilih : ") + formatName(order) + kNewLine +
           QStringLiteral("Tanggal yang diproses : ") + cut + QStringLiteral("\r\n\r\n") + QStringLiteral("Import dibatalkan.");
}

QString emptyPhoneNotice(long n) {
    return QStringLiteral("Data kontak pada baris ke-") + QString::number(n) + kNewLine +
           QStringLiteral("tidak di-import karena nomor HP kosong.");
}

// One row's cells by the matching; false at a stop (message set).
struct SmsRowReader {
    bool excel = false;
    SmsImportOptions options;
    QString stopMessage;
    QString dateText;  // the date cell as the rule cut it

    // Converts one cell by its field name and stores it in row. Only a date can stop the run;
    // numbers that do not parse become 0, and a field name not listed here is passed over with
    // true.
    bool apply(const QString& field, const QString& cell, long n, SmsImportRow* row) {
        const QString f = field.trimmed().toLower();
        const QString v = cell.trimmed();
        if (f == QLatin1String("tanggal") || (!excel && f == QLatin1String("tgl. kirim"))) {
            DateStop stop = DateStop::None;
            row->TANGGAL_DATE = parseImportDate(v, options.FORMAT_TANGGAL_SMS, &stop, &dateText);
            if (stop != DateStop::None) {
                stopMessage = dateMessage(excel, n, stop, options.FORMAT_TANGGAL_SMS, dateText);
                return false;
            }
        } else if (f == QLatin1String("jam")) {
            row->TANGGAL_TIME = parseSmsTime(v, options.FORMAT_JAM_SMS);
        } else if (f == QLatin1String("nomor hp")) {
            // A sheet's number goes through the prefix function whatever its length. From a CSV
            // file only 12 or more characters without a leading plus do: "123456789012" goes
            // through, while "12345" and "+1234567890123" are kept as typed. Each path cuts at 20
            // characters.
            if (excel) row->NO_HANDPHONE = ADD_PREFIX_NEGARA(cell).left(20);
            else if (v.size() >= 12 && !v.startsWith(u'+')) row->NO_HANDPHONE = ADD_PREFIX_NEGARA(cell).left(20);
            else row->NO_HANDPHONE = cell.left(20);
        } else if (f == QLatin1String("pesan")) {
            row->PESAN_SMS = (excel ? cell : v).left(1600);
        } else if (f == QLatin1String("modem ke")) {
            // Values out of range are pulled to the nearest end instead of being refused: -5
            // becomes 0 and 123456 becomes 99999. The writer replaces a 0.
            row->ID_HARDWARE = std::clamp(number(v), 0L, 99999L);
        } else if (f == QLatin1String("prioritas")) {
            row->PRIORITAS = int(std::clamp(number(v), 0L, 9L));
        } else if (f == QLatin1String("counter kirim")) {
            row->COUNTER_KIRIM = int(std::clamp(number(v), 0L, 99L));
        } else if (f == QLatin1String("flash sms")) {
            row->FLAG_FLASH = v.left(1);
        } else if (f == QLatin1String("referensi")) {
            row->FLAG_REFERENSI = v.left(1);
        } else if (f == QLatin1String("id referensi")) {
            // Parsed here and not through number(), because the limit of 9999999999 does not fit
            // the 32-bit long of some platforms. Text that is not a number gives 0.
            bool ok = false;
            const qlonglong id = v.toLongLong(&ok);
            row->ID_REFERENSI = ok ? std::clamp<qlonglong>(id, 0, 9999999999LL) : 0;
        }
        return true;
    }
};

}  // namespace

MatchTable smsMatchTable(const QString& target) {
    static const QStringList fields = {QStringLiteral("Tanggal"),   QStringLiteral("Jam"),           QStringLiteral("Nomor HP"),
                                       QStringLiteral("Pesan"),     QStringLiteral("Modem Ke"),      QStringLiteral("Prioritas"),
                                       QStringLiteral("Counter Kirim"), QStringLiteral("Flash SMS"), QStringLiteral("Referensi"),
                                       QStringLiteral("ID Referensi")};
    // The five fields common to the targets come first in the list, so the shorter table is its
    // head. A new outbox field belongs after them.
    const int n = target == QLatin1String("O") ? 10 : 5;
    MatchTable t;
    for (int i = 0; i < n; ++i) t.append({i + 1, fields[i], {}, {}});
    return t;
}

// Fills FIELD2 and KOLOM where a header fits the field; a row without a hit keeps what it had.
// Headers are lowered before the comparison, so the titles listed here must be written in lower
// case.
void autoMatchSms(MatchTable* table, const HeaderList& headers) {
    static const QList<QPair<QString, QStringList>> names = {
        {QStringLiteral("tanggal"), {QStringLiteral("tgl terkirim"), QStringLiteral("tgl diterima"), QStringLiteral("tgl. kirim"),
                                     QStringLiteral("tanggal")}},
        {QStringLiteral("jam"), {QStringLiteral("jam")}},
        {QStringLiteral("nomor hp"), {QStringLiteral("nomor"), QStringLiteral("nomor hp")}},
        {QStringLiteral("pesan"), {QStringLiteral("pesan sms"), QStringLiteral("pesan")}},
        {QStringLiteral("modem ke"), {QStringLiteral("modem ke"), QStringLiteral("modem")}},
        {QStringLiteral("prioritas"), {QStringLiteral("prioritas")}},
        {QStringLiteral("counter kirim"), {QStringLiteral("counter kirim")}},
        {QStringLiteral("flash sms"), {QStringLiteral("flash sms"), QStringLiteral("flash")}},
        {QStringLiteral("referensi"), {QStringLiteral("referensi"), QStringLiteral("ref")}},
        {QStringLiteral("id referensi"), {QStringLiteral("id referensi"), QStringLiteral("id ref")}},
    };
    for (MatchRow& row : *table) {
        const QString d = row.FIELD1.trimmed().toLower();
        for (const auto& [field, titles] : names) {
            if (field != d) continue;
            const bool lastWins = d == QLatin1String("jam");
            // The order of the file's columns decides, not the order of the titles in the list:
            // with "Tanggal" before "Tgl Terkirim", "Tanggal" is taken. For "jam" the loop runs
            // on, so a later column overwrites an earlier one.
            for (const HeaderEntry& h : headers) {
                if (!titles.contains(h.HEADERTEXT.trimmed().toLower())) continue;
                row.FIELD2 = h.HEADERTEXT;
                row.KOLOM = h.STR_KOLOM;
                if (!lastWins) break;
            }
        }
    }
}

HeaderList smsCsvHeaders(const SmsImportOptions& options, QString* error) {
    HeaderList out;
    if (options.FILENAME.isEmpty()) return out;
    const TableData data = readSmsCsv(options, 1, nullptr);
    if (error) *error = data.error;
    const QStringList first = data.rows.value(0);
    for (int c = 0; c < 8 && c < first.size(); ++c) {
        const QString t = first[c].toUpper().trimmed();
        // The position counts from 1 and is kept when blank titles are dropped: "Tanggal,,Pesan"
        // yields columns 1 and 3. verifySmsCsv takes 1 off again to find the cell.
        if (!t.isEmpty()) out.append({t.left(50), QString::number(c + 1)});
    }
    return out;
}

HeaderList smsHeaders(const SmsImportOptions& options, bool* unknownExtension, QString* error) {
    *unknownExtension = false;
    if (isCsv(options.FILENAME)) return smsCsvHeaders(options, error);
    if (isWorkbook(options.FILENAME)) return workbookHeaders(options.FILENAME, error);
    *unknownExtension = true;
    return {};
}

// Codes a time of day as hundredths of a second plus 100, which leaves 0 free to mean no time.
// Format "2" gives 100 for 12:00 AM, whereas 00:00:00 in the other format gives 0, the same as an
// empty cell.
long parseSmsTime(const QString& input, const QString& format) {
    QString rest = input.trimmed();
    long h = 0, m = 0;
    if (format == QLatin1String("2")) {
        const qsizetype colon = rest.indexOf(u':');
        if (colon >= 0) {
            h = number(rest.left(colon));
            rest = rest.mid(colon + 1, 10);
        }
        rest = rest.toUpper();
        // The text after the colon is split at the first space: "3:30 PM" has left h = 3 and now
        // gives m = 30 and the mark "PM".
        qsizetype marker = rest.indexOf(u' ');
        if (marker < 0) marker = rest.indexOf(u'A');
        if (marker < 0) marker = rest.indexOf(u'P');
        if (marker >= 0) {
            m = number(rest.left(marker));
            rest = rest.mid(marker + 1);
        }
        // Tested before the mark is applied, so "12:00 AM" still has h = 12 here and gets through,
        // to become hour 0 below.
        if (h == 0 && m == 0) return 0;
        const QString mark = rest.trimmed();
        if (mark == QLatin1String("AM") || mark.isEmpty()) {
            if (mark == QLatin1String("AM") && h == 12) h = 0;  // 12 AM is the first hour of the day
        } else if (mark == QLatin1String("PM")) {
            if (h >= 1 && h <= 11) h += 12;
        } else {
            return 0;
        }
        return h * 360000 + m * 6000 + 100;
    }
    long s = 0;
    qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        h = number(rest.left(colon));
        rest = rest.mid(colon + 1, 10);
        colon = rest.indexOf(u':');
        if (colon >= 0) {
            m = number(rest.left(colon));
            rest = rest.mid(colon + 1, 10);
        }
    }
    if (!rest.trimmed().isEmpty()) s = number(rest);
    if (h == 0 && m == 0 && s == 0) return 0;
    // "08:30:15" gives 8 * 360000 + 30 * 6000 + 15 * 100 + 100 = 3061600.
    return h * 360000 + m * 6000 + s * 100 + 100;
}

QTime smsTimeOfDay(long value) {
    if (value <= 0) return QTime(0, 0);
    // Takes the extra 100 off and goes down to seconds: 3061600 gives 30615, which is 08:30:15.
    // The remainder by 86400 keeps larger values within one day.
    const long seconds = (value - 100) / 100;
    return QTime(0, 0).addSecs(seconds % 86400);
}

SmsVerifyResult verifySmsCsv(const MatchTable& matching, const SmsImportOptions& options, JobProgress* progress) {
    SmsVerifyResult out;
    const TableData data = readSmsCsv(options, 1048576, progress);
    if (!data.ok()) {
        out.ok = false;
        out.error = data.error;
        return out;
    }
    SmsRowReader reader;
    reader.options = options;
    const int first = options.BARIS == QLatin1String("2") ? 1 : 0;
    if (progress) progress->total = std::max(0, int(data.rows.size()) - first);
    long line = 0;
    for (int r = first; r < data.rows.size(); ++r) {
        ++line;
        if (progress) {
            progress->done = line;
            // A cancelled check returns ok = false with stopMessage and error both empty, so a
            // caller can tell it from a bad date.
            if (progress->cancel) {
                out.ok = false;
                return out;
            }
        }
        const QStringList& cells = data.rows[r];
        bool blank = true;
        for (const QString& c : cells)
            if (!c.trimmed().isEmpty()) blank = false;
        if (blank) continue;
        SmsImportRow row;
        bool skip = false;
        reader.dateText.clear();
        QString dateCell;
        for (const MatchRow& m : matching) {
            if (m.FIELD2.trimmed().isEmpty()) continue;
            bool ok = false;
            const int c = m.KOLOM.trimmed().toInt(&ok);
            // A column that is not a number from 1 to 20, or lies past the end of a short record,
            // reads as an empty cell.
            const QString raw = ok && c >= 1 && c <= 20 ? cells.value(c - 1) : QString();
            const bool message = m.FIELD1.trimmed().toLower() == QLatin1String("pesan");
            const QString cell = message ? raw.left(1600) : raw.left(254);
            const QString f = m.FIELD1.trimmed().toLower();
            // A row without a phone number is dropped with a notice and the run goes on. Fields
            // are handled in matching order and smsMatchTable puts the date first, so a date that
            // stops the run does so before the number is looked at.
            if (f == QLatin1String("nomor hp") && cell.trimmed().isEmpty()) {
                out.notices << emptyPhoneNotice(line);
                skip = true;
                break;
            }
            if (f == QLatin1String("tanggal") || f == QLatin1String("tgl. kirim")) dateCell = cell.trimmed().left(12);
            if (!reader.apply(m.FIELD1, cell, line, &row)) {
                out.ok = false;
                out.stopMessage = reader.stopMessage;
                return out;
            }
        }
        if (skip) continue;
        if (!row.NO_HANDPHONE.trimmed().isEmpty() && !row.TANGGAL_DATE.isValid()) {
            // A number without a date would be written with a zero date.
            out.ok = false;
            out.stopMessage = dateMessage(false, line, DateStop::Day, options.FORMAT_TANGGAL_SMS, dateCell);
            return out;
        }
        row.NO = long(out.rows.size()) + 1;
        out.rows.push_back(std::move(row));
        QThread::yieldCurrentThread();
    }
    return out;
}

SmsVerifyResult verifySmsSheet(const QList<QStringList>& sheetRows, const MatchTable& matching,
                               const SmsImportOptions& options, JobProgress* progress) {
    SmsVerifyResult out;
    SmsRowReader reader;
    reader.excel = true;
    reader.options = options;
    if (progress) progress->total = std::max<long>(0, long(sheetRows.size()) - 1);
    // The loop has no upper bound: value() gives empty cells past the last row, and the test for
    // an empty row below ends it.
    for (long r = 2;; ++r) {
        if (progress) {
            progress->done = r - 1;
            if (progress->cancel) {
                out.ok = false;
                return out;
            }
        }
        SmsImportRow row;
        QString dateCell;
        QString rawPhone;
        bool phoneMatched = false;
        for (const MatchRow& m : matching) {
            if (m.FIELD2.trimmed().isEmpty()) continue;
            const int c = columnIndex(m.KOLOM.trimmed().toUpper());
            const QString cell = c < 0 ? QString() : sheetRows.value(qsizetype(r - 1)).value(c).left(1600);
            const QString f = m.FIELD1.trimmed().toLower();
            if (f == QLatin1String("tanggal")) dateCell = cell.trimmed().left(12);
            if (f == QLatin1String("nomor hp")) {
                phoneMatched = true;
                rawPhone = cell;
            }
            if (!reader.apply(m.FIELD1, cell, r, &row)) {
                out.ok = false;
                out.stopMessage = reader.stopMessage;
                return out;
            }
        }
        // The first row with none of these fields ends the sheet, so rows below a gap are not
        // read, whereas a CSV file only skips its blank lines. Fields used for the outbox alone do
        // not count.
        if (!row.TANGGAL_DATE.isValid() && row.TANGGAL_TIME == 0 && row.NO_HANDPHONE.trimmed().isEmpty() &&
            row.PESAN_SMS.trimmed().isEmpty() && row.ID_HARDWARE == 0 && rawPhone.trimmed().isEmpty())
            break;
        // Has to follow the test above: on the empty rows past the end this continue would repeat
        // for ever, adding a notice each time.
        if (phoneMatched && rawPhone.trimmed().isEmpty()) {
            out.notices << emptyPhoneNotice(r);
            continue;
        }
        if (!row.TANGGAL_DATE.isValid()) {
            out.ok = false;
            out.stopMessage = dateMessage(true, r, DateStop::Day, options.FORMAT_TANGGAL_SMS, dateCell);
            return out;
        }
        row.NO = r;
        out.rows.push_back(std::move(row));
        QThread::yieldCurrentThread();
    }
    return out;
}

SmsVerifyResult verifySms(const MatchTable& matching, const SmsImportOptions& options, JobProgress* progress) {
    if (isCsv(options.FILENAME)) return verifySmsCsv(matching, options, progress);
    // The table reader gets the same date order and clock style that the row reader later parses
    // with, so a new format code has to be added in both places. The 40 columns are A to AN: 26
    // single letters and 14 double ones.
    TableReadOptions ro;
    ro.maxColumns = 40;
    ro.sheetIndex = -1;
    ro.dateOrder = options.FORMAT_TANGGAL_SMS == QLatin1String("2")   ? DateOrder::MonthDayYear
                   : options.FORMAT_TANGGAL_SMS == QLatin1String("3") ? DateOrder::YearMonthDay
                                                                      : DateOrder::DayMonthYear;
    ro.timeStyle = options.FORMAT_JAM_SMS == QLatin1String("2") ? TimeStyle::Clock12 : TimeStyle::Clock24;
    if (progress) ro.cancel = &progress->cancel;
    const TableData data = readTableFile(options.FILENAME, ro);
    if (!data.ok()) {
        SmsVerifyResult out;
        out.ok = false;
        out.error = data.error;
        return out;
    }
    return verifySmsSheet(data.rows, matching, options, progress);
}

WriteResult writeSms(const SmsImportRows& rows, const QString& target, JobProgress* progress) {
    WriteResult result;
    QString sql;
    // Each statement has to match the values put together below: 4 for every target, 1 more for
    // the inbox and 5 more for the outbox. With "insert ignore" MySQL skips a row that breaks a
    // unique key without raising an error. An unknown target returns before anything is written.
    if (target == QLatin1String("I"))
        sql = QStringLiteral("insert ignore into inbox(tanggal, no_handphone, pesan_sms, id_hardware, c6clock) values(?, ?, ?, ?, ?)");
    else if (target == QLatin1String("S"))
        sql = QStringLiteral("insert ignore into sent(tanggal, no_handphone, pesan_sms, id_hardware) values(?, ?, ?, ?)");
    else if (target == QLatin1String("O"))
        sql = QStringLiteral("insert ignore into outbox(tanggal, no_handphone, pesan_sms, id_hardware, prioritas, counter_kirim, "
                             "flag_referensi, id_referensi, flag_flash) values(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    else
        return result;
    if (progress) progress->total = long(rows.size());
    constexpr size_t kChunk = 500;
    for (size_t start = 0; start < rows.size(); start += kChunk) {
        // A stop is looked for between chunks only, so chunks already committed stay in the table.
        if (glo::FLAG_EXIT_PROGRAM != 0 || (progress && progress->cancel)) {
            result.cancelled = true;
            break;
        }
        // One insert a row; a chunk of rows in one transaction keeps the server's work small.
        std::optional<DbTransaction> tx;
        tx.emplace();
        const size_t end = std::min(rows.size(), start + kChunk);
        for (size_t k = start; k < end; ++k) {
            const SmsImportRow& r = rows[k];
            // Undoes the coding of parseSmsTime: 3061600 becomes 30615 seconds, written as
            // 08:30:15. A row without a time gets 00:00:00.
            const long seconds = r.TANGGAL_TIME > 0 ? (r.TANGGAL_TIME - 100) / 100 : 0;
            const QString when = (r.TANGGAL_DATE.isValid() ? r.TANGGAL_DATE.toString(QStringLiteral("yyyy-MM-dd")) : QString()) +
                                 QStringLiteral(" %1:%2:%3")
                                     .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
            const long modem = r.ID_HARDWARE == 0 ? 9901 : r.ID_HARDWARE;
            // Qt binds a null QString as SQL NULL, so a null message is turned into an empty
            // string first. The order follows the statement's column list.
            QVariantList v = {when, r.NO_HANDPHONE, r.PESAN_SMS.isNull() ? QStringLiteral("") : r.PESAN_SMS, qlonglong(modem)};
            if (target == QLatin1String("I")) v << qlonglong(r.TANGGAL_TIME);
            if (target == QLatin1String("O"))
                v << r.PRIORITAS << r.COUNTER_KIRIM << (r.FLAG_REFERENSI.isNull() ? QStringLiteral("") : r.FLAG_REFERENSI)
                  << qlonglong(r.ID_REFERENSI) << (r.FLAG_FLASH.isNull() ? QStringLiteral("") : r.FLAG_FLASH);
            QString error;
            if (!dbExec(sql, v, &error)) {
                WRITE_LOG(error);
                WRITE_LOG(sql);
                result.ok = false;
                ++result.failed;
                // A refused row does not end the chunk. Row errors are collected up to 50, so a
                // long file cannot grow the list without end.
                if (result.errors.size() < 50) result.errors << error;
            }
            ++result.written;
        }
        if (tx->started() && !tx->commit()) {
            WRITE_LOG(tx->error());
            result.ok = false;
            result.failed += long(end - start);
            result.errors << tx->error();
        }
        if (progress) progress->done = long(end);
        QThread::yieldCurrentThread();
    }
    return result;
}

}  // namespace tavo::vadrel
