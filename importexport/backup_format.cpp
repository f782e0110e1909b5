/*
 * Defines how each database table turns into a text file of the backup archive and reads such a
 * file back, record by record. The table list gives each file its headers and value forms; these
 * are matched with the columns the database reports, and the result tells which column, and which
 * half of a datetime, a field belongs to. Writing goes from a database value through its form to
 * field text and then to the buffered writer; the reader undoes only the line encoding and reports
 * whether a field was quoted. Throughout, a null QString stands for NULL and an empty, non-null
 * one for empty text, so the two must not be mixed.
 */
#include "importexport/backup_format.h"

#include <QDateTime>
#include <cmath>

#include "common/db.h"
#include "common/guarded.h"
#include "common/ini_file.h"
#include "services/ulk.h"
#include "utility/date_numbers.h"

namespace tavo {
namespace {

bool isDateTimeType(const QString& t) { return t == QLatin1String("datetime") || t == QLatin1String("timestamp"); }

// Decimal and numeric count as integers here, so a column of these types that the table list
// doesn't name is written rounded to whole digits by expFieldText.
bool isIntegerType(const QString& t) {
    static const QStringList types{"tinyint", "smallint", "mediumint", "int", "integer", "bigint", "decimal",
                                   "numeric", "year", "bit"};
    return types.contains(t);
}

// Any letter other than n, d, t and s* falls back to trimmed text, so a mistyped form in the table
// list raises no error.
ExpForm formOfLetter(const QString& l) {
    if (l == QLatin1String("n")) return ExpForm::Integer;
    if (l == QLatin1String("d")) return ExpForm::Day;
    if (l == QLatin1String("t")) return ExpForm::Time;
    if (l == QLatin1String("s*")) return ExpForm::Stored;
    return ExpForm::Text;
}

// Strips only the space character, unlike QString::trimmed, so tabs and line breaks at the ends of
// a message survive the backup.
QString trimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

// The result points into the caller's vector and is valid only while that vector is unchanged;
// columnForHeader copies the name out for this reason.
const LiveColumn* findLive(const std::vector<LiveColumn>& live, const QString& name) {
    for (const LiveColumn& c : live)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

}  // namespace

// Each column string is split at commas and then at the last blank of each item, so a header may
// hold blanks but no comma, and a form letter must follow it. The list is built once and never
// changed, so pointers into it stay valid while the program runs.
const std::vector<BackupTableDef>& backupTables() {
    static const std::vector<BackupTableDef> defs{
        {"inbox", "inbox.exp", "Memproses data SMS Masuk (inbox)",
         "ID_INBOX n, TANGGAL_DATE d, TANGGAL_TIME t, NO_HANDPHONE s, SMSC s, PESAN_SMS s, STR_TANGGAL s, IKON s, "
         "ID_HARDWARE n, ISREAD n, C6CLOCK n"},
        {"sent", "sent.exp", "Memproses data SMS Terkirim (sent)",
         "ID_SENT n, TANGGAL_DATE d, TANGGAL_TIME t, NO_HANDPHONE s, PESAN_SMS s, IKON s, ID_HARDWARE n, REFERENSI s, "
         "TANGGAL_DELIVERED_DATE d, TANGGAL_DELIVERED_TIME t, PROVIDER s, ERRORCODE_DELIVERED n"},
        {"kontak", "kontak.exp", "Memproses data Kontak dan Grup",
         "ID_KONTAK n, NAMA_KONTAK s, ALAMAT_KONTAK s, KODEPOS s, ID_KOTA n, ID_PROPINSI n, TGL_LAHIR d, "
         "NO_HANDPHONE s, AGAMA s, SAPAAN s, JK s, FIELD1 s, FIELD2 s, FIELD3 s, FIELD4 s, FIELD5 s, FIELD6 s, "
         "FIELD7 s, FIELD8 s, FIELD9 s, FIELD10 s, TGL TERKIRIM SMS d, KETERANGAN s, REC_TIMESTAMP_DATE d, "
         "REC_TIMESTAMP_TIME t, IKON s"},
        {"kontak_auto_forward", "kontak_auto_forward.exp", "Memproses data Kontak dan Grup",
         "ID_KONTAK n, ID_KONTAK_FORWARD n, ID_GRUP_FORWARD n, FWD_NAMA_GRUP s"},
        {"kontak_auto_forward_grup", "kontak_auto_forward_grup.exp", "Memproses data Kontak dan Grup",
         "ID_GRUP n, ID_KONTAK_FORWARD n, ID_GRUP_FORWARD n"},
        {"kontak_auto_reply", "kontak_auto_reply.exp", "Memproses data Kontak dan Grup",
         "ID_KONTAK n, PESAN_SMS s, FLAG_FLASH_SMS n"},
        {"kontak_ext", "kontak_ext.exp", "Memproses data Kontak dan Grup", "ID_KONTAK n, SMS_ULTAH s"},
        {"kontak_grup", "kontak_grup.exp", "Memproses data Kontak dan Grup", "ID_KONTAK n, ID_GRUP n"},
        {"grup", "grup.exp", "Memproses data Kontak dan Grup",
         "ID_GRUP n, ALIAS s*, NAMA_GRUP s*, JUM_KONTAK n, KETERANGAN s*, REC_TIMESTAMP_DATE d, REC_TIMESTAMP_TIME t, "
         "IKON s*"},
        {"auto_respond", "auto_respond.exp", "Memproses data Auto Respond",
         "ID_AUTO_RESPOND n, KATA_KUNCI s, KATA_KUNCI_LIKE s, BALASAN s, FLAG_AUTO_REPLY s, FLAG_AUTO_FORWARD s, "
         "FLAG_SIGNATURE s, FLAG_KATA_KUNCI_PERSIS s, FLAG_BALAS s, FLAG_MENGANDUNG_AND_OR s, LEVEL_PRIORITAS s"},
        {"auto_respond_balas_grup", "auto_respond_balas_grup.exp", "Memproses data Auto Respond",
         "ID_AUTO_RESPOND n, KODE_GRUP n"},
        {"auto_respond_balas_kontak", "auto_respond_balas_kontak.exp", "Memproses data Auto Respond",
         "ID_AUTO_RESPOND n, KODE_KONTAK n"},
        {"outbox", "outbox.exp", "Memproses data Outbox",
         "ID_OUTBOX n, TANGGAL_DATE d, TANGGAL_TIME t, NO_HANDPHONE s, PESAN_SMS s, PRIORITAS n, COUNTER_KIRIM n, "
         "TIME_LIMIT_DATE d, TIME_LIMIT_TIME t, IKON s, ID_REFERENSI n, FLAG_REFERENSI s, ID_HARDWARE n, FLAG_FLASH s"},
        {"outbox_2delete", "outbox_2delete.exp", "Memproses data Outbox", "ID_OUTBOX n"},
        {"outbox_2insert", "outbox_2insert.exp", "Memproses data Outbox",
         "ID_OUTBOX n, TANGGAL_DATE d, TANGGAL_TIME t, NO_HANDPHONE s, PESAN_SMS s, PRIORITAS n, COUNTER_KIRIM n, "
         "TIME_LIMIT_DATE d, TIME_LIMIT_TIME t, IKON s, ID_REFERENSI n, FLAG_REFERENSI s, ID_HARDWARE n, FLAG_FLASH s"},
        {"sent_jadwal", "sent_jadwal.exp", "Memproses data Penjadwalan SMS",
         "ID_SENT_JADWAL n, TANGGAL_DATE d, TANGGAL_TIME t, FLAG_KIRIM s, KETERANGAN_FLAG_KIRIM s, ID_KONTAK n, "
         "ID_GRUP n, NO_HANDPHONE_AWAL s, NO_HANDPHONE_AKHIR s, PESAN_SMS s, FLAG_FLASH_SMS n, FLAG_TERKIRIM n, "
         "FLAG_KIRIM_SMS s, IKON s, ID_HARDWARE n, FLAG_INTERVAL s, JAM_KIRIM t, JAM_BERAKHIR t, DETIK_INTERVAL n, "
         "HARI_KIRIM_MINGGUAN n, TGL_KIRIM_BULANAN n, TGL_MULAI d, STR_COMMAND s"},
        {"sent_jadwal_history", "sent_jadwal_history.exp", "Memproses data Penjadwalan SMS",
         "ID_SENT_JADWAL n, TANGGAL_DATE d, TANGGAL_TIME t"},
        {"propinsi", "propinsi.exp", "Memproses data Propinsi", "ID_PROPINSI n, NAMA_PROPINSI s"},
        {"kota", "kota.exp", "Memproses data Kota", "ID_KOTA n, NAMA_KOTA s"},
        {"area", "area.exp", "Memproses data Area", "ID_AREA n, NAMA_AREA s"},
        {"sapaan", "sapaan.exp", "Memproses data Sapaan", "ID_SAPAAN n, DESKRIPSI s"},
        {"prefix_area", "prefix_area.exp", "Memproses data Prefix Area", "PREFIX_NOMOR s, MOBILE_COUNTRY_CODE s"},
        {"operator", "operator.exp", "Memproses data Operator",
         "MOBILE_COUNTRY_CODE s, NAMA_OPERATOR s, USSD_CEK_PULSA s, NAMA_OPERATOR_SINGKAT s"},
        {"draft", "draft.exp", "Memproses data Draft",
         "ID_DRAFT n, TANGGAL_DATE d, TANGGAL_TIME t, NO_HANDPHONE s, PESAN_SMS s, FLAG_FLASH_SMS n, IKON s, "
         "ID_HARDWARE n"},
        {"spam", "spam.exp", "Memproses data SMS SPAM",
         "ID_SPAM n, TANGGAL_DATE d, TANGGAL_TIME t, NO_HANDPHONE s, PESAN_SMS s, ID_HARDWARE n"},
        {"template", "template.exp", "Memproses data Template", "ID_TEMPLATE n, NAMA_TEMPLATE s, PESAN_SMS s"},
        {"konfigurasi_tavo", "konfigurasi.exp", "Memproses data konfigurasi", "ID_CONFIG s*, ID_VALUE s"},
        {"spam_seting", "spam_seting.exp", "Memproses data SMS SPAM", "ID_SPAM_SETING n, NO_HANDPHONE s, KATA_KUNCI s"},
    };
    return defs;
}

// Looks up by file name because it can differ from the table's: konfigurasi.exp belongs to
// konfigurasi_tavo. Returns null for a file that isn't in the list.
const BackupTableDef* backupTableByFile(const QString& file) {
    for (const BackupTableDef& d : backupTables())
        if (d.file.compare(file, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

std::vector<LiveColumn> liveColumns(const QString& table, QString* error) {
    std::vector<LiveColumn> out;
    bool ok = false;
    const Rows rows = dbSelect(QStringLiteral("select column_name, data_type from information_schema.columns "
                                              "where table_schema = database() and table_name = ? "
                                              "order by ordinal_position"),
                               {table}, &ok, error);
    if (!ok) return out;
    // Names and types are lowered here because later steps compare them case-sensitively: the type
    // checks against lower-case literals and the covered list in backupColumns.
    for (const Row& r : rows) out.push_back({r[0].toString().toLower(), r[1].toString().toLower()});
    // A query that succeeds without rows means the current database has no such table, which would
    // otherwise look like success to a caller that checks only the error.
    if (out.empty() && error) *error = QStringLiteral("table %1 not found").arg(table);
    return out;
}

// Tries the one irregular header first, then the halves of a datetime, then a plain column name.
// With a datetime column tanggal, TANGGAL_DATE gives column tanggal, DatePart and form Day. A
// result with an empty column means the table has nowhere to put the value.
ExpColumn columnForHeader(const QString& header, const std::vector<LiveColumn>& live) {
    ExpColumn c;
    c.header = header;
    // This header contains blanks and doesn't match its column's name, so no general rule below
    // could find it.
    if (header == QLatin1String("TGL TERKIRIM SMS")) {
        c.column = QStringLiteral("tanggal_terkirim_sms");
        c.form = ExpForm::Day;
        return findLive(live, c.column) ? c : ExpColumn{header, {}, ExpForm::Text, ExpColumn::Whole};
    }
    const QString lower = header.toLower();
    for (const char* suffix : {"_date", "_time"}) {
        if (!lower.endsWith(QLatin1String(suffix))) continue;
        // Both suffixes are five characters long, so one cut serves either.
        const QString base = lower.chopped(5);
        const LiveColumn* l = findLive(live, base);
        // The suffix counts only if the base is a datetime or timestamp. Otherwise the loop falls
        // through, and a real column whose own name ends in _date or _time is still found by its
        // full name below.
        if (l && isDateTimeType(l->type)) {
            c.column = base;
            const bool date = QLatin1String(suffix) == QLatin1String("_date");
            c.part = date ? ExpColumn::DatePart : ExpColumn::TimePart;
            c.form = date ? ExpForm::Day : ExpForm::Time;
            return c;
        }
    }
    const LiveColumn* l = findLive(live, lower);
    // A datetime named without a suffix is treated as unknown, since its value travels only as two
    // separate halves.
    if (!l || isDateTimeType(l->type)) return ExpColumn{header, {}, ExpForm::Text, ExpColumn::Whole};
    c.column = l->name;
    if (isIntegerType(l->type)) c.form = ExpForm::Integer;
    else if (l->type == QLatin1String("date")) c.form = ExpForm::Day;
    else if (l->type == QLatin1String("time")) c.form = ExpForm::Time;
    else c.form = ExpForm::Text;
    return c;
}

// Listed headers stay in the result even when the database lacks the column, which keeps the
// file's header order fixed. Columns the list doesn't mention follow in database order.
QList<ExpColumn> backupColumns(const BackupTableDef& def, const std::vector<LiveColumn>& live) {
    QList<ExpColumn> cols;
    QStringList covered;
    for (const QString& item : def.columns.split(u',')) {
        const QString spec = item.trimmed();
        // The last blank is the divider, so "TGL TERKIRIM SMS d" splits into the header "TGL
        // TERKIRIM SMS" and the letter d.
        const qsizetype blank = spec.lastIndexOf(u' ');
        ExpColumn c = columnForHeader(spec.left(blank), live);
        // The listed letter overrides the form derived from the database type: a column listed
        // with s is written as text even if the database stores it as an integer.
        c.form = formOfLetter(spec.mid(blank + 1));
        cols << c;
        if (!c.column.isEmpty()) covered << c.column;
    }
    for (const LiveColumn& l : live) {
        if (covered.contains(l.name)) continue;
        if (isDateTimeType(l.type)) {
            // Both halves are built as headers and sent through columnForHeader, so the names
            // written here are the ones it recognises when reading. A column dibuat becomes
            // DIBUAT_DATE and DIBUAT_TIME.
            cols << columnForHeader(l.name.toUpper() + QStringLiteral("_DATE"), live)
                 << columnForHeader(l.name.toUpper() + QStringLiteral("_TIME"), live);
        } else {
            cols << columnForHeader(l.name.toUpper(), live);
        }
    }
    return cols;
}

QString expFieldText(const QVariant& v, const ExpColumn& c) {
    // The null QString returned here is what writeRecord turns into an unquoted empty field.
    if (v.isNull() || !v.isValid()) return {};
    switch (c.form) {
        case ExpForm::Integer: {
            const QString s = v.toString();
            // Text with a decimal point or exponent is rounded to the nearest whole number, halves
            // away from zero: "2.5" gives "3" and "1e3" gives "1000". Plain digits are passed on
            // as they are, so long numbers lose no precision through double.
            if (s.contains(u'.') || s.contains(u'e') || s.contains(u'E'))
                return QString::number(qint64(std::llround(v.toDouble())));
            return s.isEmpty() ? QStringLiteral("0") : s;
        }
        case ExpForm::Day: {
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            // An invalid date becomes NULL, not day number zero; the time case does the same.
            return d.isValid() ? QString::number(dateToNumber(d)) : QString();
        }
        case ExpForm::Time: {
            const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            return t.isValid() ? QString::number(timeToNumber(t)) : QString();
        }
        case ExpForm::Text: {
            const QString t = trimBlanks(v.toString());
            // The value was not NULL, so a null string is replaced by an empty one; without this
            // it would be written unquoted and read back as NULL.
            return t.isNull() ? QStringLiteral("") : t;
        }
        case ExpForm::Stored: {
            const QString t = v.toString();
            return t.isNull() ? QStringLiteral("") : t;
        }
    }
    return {};
}

// --- Line encoding -----------------------------------------------------------------

bool ExpWriter::open(const QString& path) {
    file_.setFileName(path);
    // Drops whatever an earlier file left in the buffer, so that it can't end up at the start of
    // this one.
    buffer_.clear();
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

bool ExpWriter::flush() {
    if (buffer_.isEmpty()) return true;
    if (file_.write(buffer_) != buffer_.size()) {
        error_ = file_.errorString();
        return false;
    }
    buffer_.clear();
    return true;
}

// Only appends to the buffer in most calls, so a true result doesn't mean the record is on disk;
// success is known only after close(). The fields a"b, NULL and empty text give "a""b",,"" and CR
// LF.
bool ExpWriter::writeRecord(const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) buffer_ += ',';
        const QString& f = fields[i];
        if (f.isNull()) continue;  // NULL: empty, unquoted
        buffer_ += '"';
        QByteArray bytes = f.toUtf8();
        bytes.replace('"', "\"\"");
        buffer_ += bytes;
        buffer_ += '"';
    }
    buffer_ += "\r\n";
    // Writes out once the buffer reaches 1 MiB, which limits memory use and the number of write
    // calls.
    return buffer_.size() < (1 << 20) || flush();
}

// Must be called after the last record, because the remaining buffer is written here. The file is
// closed even when the flush fails, and the first error text is kept.
bool ExpWriter::close() {
    const bool ok = flush() && file_.flush();
    if (!ok && error_.isEmpty()) error_ = file_.errorString();
    file_.close();
    // Closing can itself fail, so the error state is checked once more before success is reported.
    if (ok && file_.error() != QFileDevice::NoError) {
        error_ = file_.errorString();
        return false;
    }
    return ok;
}

bool ExpReader::open(const QString& path) {
    file_.setFileName(path);
    pos_ = 0;
    consumed_ = 0;
    buffer_.clear();
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

// Returns the byte as 0 to 255, or -1 when no more can be read; the unsigned cast keeps byte 255
// distinct from -1.
int ExpReader::get() {
    if (pos_ >= buffer_.size()) {
        buffer_ = file_.read(1 << 16);
        pos_ = 0;
        if (buffer_.isEmpty()) return -1;
    }
    // Counts bytes handed out, not bytes loaded, so position() follows the parser and not the 64
    // KiB read steps.
    ++consumed_;
    return static_cast<unsigned char>(buffer_[pos_++]);
}

// Reads one record with a single character of lookahead in c. The record "a""b",,"" yields a"b,
// then NULL, then an empty quoted text. Since false means both end and malformed input, the caller
// tells them apart by error().
bool ExpReader::next(QList<ExpField>& fields) {
    fields.clear();
    QByteArray field;
    bool quoted = false;
    int c = get();
    // No byte left before a record starts is the normal end, so no error is set.
    if (c < 0) return false;
    auto endField = [&] {
        QString text = QString::fromUtf8(field);
        if (quoted && text.isNull()) text = QStringLiteral("");  // "" is an empty text, not NULL
        fields.append({text, quoted});
        field.clear();
        quoted = false;
    };
    for (;;) {
        // A quote opens a quoted field only as its first character; later in an unquoted field it
        // is taken literally.
        if (c == '"' && field.isEmpty() && !quoted) {
            quoted = true;
            for (;;) {
                c = get();
                if (c < 0) {
                    error_ = QStringLiteral("unterminated quoted field");
                    return false;
                }
                // A quote inside a quoted field is either the first of a doubled pair, which
                // stands for one quote, or the end of the field; only the next character decides.
                if (c == '"') {
                    c = get();
                    if (c == '"') {
                        field += '"';
                        continue;
                    }
                    break;  // c is the character after the closing quote
                }
                field += char(c);
            }
            if (c != ',' && c != '\r' && c != '\n' && c >= 0) {
                error_ = QStringLiteral("text after a closing quote");
                return false;
            }
            // c already holds the separator or line end, so the loop handles it without reading
            // another character.
            continue;
        }
        if (c == ',') {
            endField();
            c = get();
            continue;
        }
        // End of input closes the last record too, so a file without a final line break loses
        // nothing. A bare LF is accepted, while CR must be followed by LF or the end.
        if (c == '\r' || c == '\n' || c < 0) {
            endField();
            if (c == '\r') {
                const int n = get();
                if (n != '\n' && n >= 0) {
                    error_ = QStringLiteral("CR without LF");
                    return false;
                }
            }
            return true;
        }
        if (quoted) {
            error_ = QStringLiteral("text after a closing quote");
            return false;
        }
        field += char(c);
        c = get();
    }
}

// --- Archive comment and password -----------------------------------------------------

QString backupValidation() { return QStringLiteral("7A41C0D95E2B86F31D4E9A07C5B3682FE19D40A6B7C8523E"); }

QString backupComment() {
    return QStringLiteral("BACKUP Tavo-SMS\r\nfile ini hanya bisa di-restore melalui Tavo-SMS\r\n\r\n#validasi ") +
           backupValidation() + QStringLiteral("\r\n#edisi Standard\r\n#versi 2.7.0.2700");
}

// Only the validation line decides; the edition and version lines may differ. Lines must be
// separated by CR LF, and the 10 skipped characters are the length of "#validasi " with its blank.
bool backupCommentValid(const QString& comment) {
    for (const QString& line : comment.split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1String("#validasi ")) && line.mid(10).trimmed() == backupValidation()) return true;
    return false;
}

namespace {
Guarded<QString> passwordIniForTests;
}

void setBackupPasswordIniForTests(const QString& iniPath) { passwordIniForTests.set(iniPath); }

// An empty test path selects the program's own INI file. A missing entry, or one that decrypts to
// nothing, leads to the default, so the result is never empty; a decrypted value is cut to 16
// characters.
QString backupPassword() {
    const QString ini = passwordIniForTests.get().isEmpty() ? programIniPath() : passwordIniForTests.get();
    const QString hex = IniFile(ini).value(QStringLiteral("installation"), QStringLiteral("backup_password"));
    if (!hex.isEmpty()) {
        const QString plain = DECRYPTHEX(hex).left(16);
        if (!plain.isEmpty()) return plain;
    }
    return QStringLiteral("Tvs#2700-bk!Qz8r");
}

}  // namespace tavo
