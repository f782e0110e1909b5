/*
 * Turns the lines of a CSV file, a sheet or free edition records into checked staging rows,
 * without touching the database. File titles are first matched to the fields of the matching
 * table; the verify functions then walk the source rows and pass each matched cell to RowChecker,
 * which picks the rule by the field's label. An invalid date, religion or gender stops the whole
 * run with a message, while a row without a phone number is left out with a notice. The labels tie
 * the steps together: contactMatchTable writes them and fieldOfLabel reads them back.
 */
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include "common/glo_settings.h"
#include "importexport/import_contact.h"
#include "utility/phone_number.h"
#include "utility/table_file.h"

namespace tavo::vadrel {

namespace {

const QString kNewLine = QStringLiteral("\r\n");

QString lowerTrim(const QString& s) { return s.trimmed().toLower(); }

// The names a column title may carry for each field of the table.
const QList<QPair<QString, QStringList>>& contactTitleNames() {
    // Built once on the first call. The keys are lower case because autoMatchContacts looks a
    // row's label up in lowered, trimmed form.
    static const QList<QPair<QString, QStringList>> names = [] {
        QList<QPair<QString, QStringList>> n = {
            {QStringLiteral("nama"), {QStringLiteral("nama"), QStringLiteral("pelanggan"), QStringLiteral("nama kontak"),
                                      QStringLiteral("nama pelanggan")}},
            {QStringLiteral("no. handphone"), {QStringLiteral("no. handphone"), QStringLiteral("nomor"),
                                               QStringLiteral("nomor hp"), QStringLiteral("handphone")}},
            {QStringLiteral("alamat"), {QStringLiteral("alamat")}},
            {QStringLiteral("tgl. lahir"), {QStringLiteral("tgl. lahir"), QStringLiteral("tanggal lahir"),
                                            QStringLiteral("tgllahir")}},
            {QStringLiteral("agama"), {QStringLiteral("agama")}},
            {QStringLiteral("sapaan"), {QStringLiteral("sapaan"), QStringLiteral("panggilan")}},
            {QStringLiteral("jenis kelamin"), {QStringLiteral("jenis kelamin"), QStringLiteral("jk")}},
            {QStringLiteral("kota"), {QStringLiteral("kota")}},
            {QStringLiteral("kodepos"), {QStringLiteral("kodepos")}},
            {QStringLiteral("propinsi"), {QStringLiteral("propinsi")}},
            {QStringLiteral("di-blacklist"), {QStringLiteral("di-blacklist"), QStringLiteral("blacklist"),
                                              QStringLiteral("blacklist sms")}},
            {QStringLiteral("status nomor"), {QStringLiteral("status nomor")}},
            {QStringLiteral("tgl sms terkirim"), {QStringLiteral("tgl sms terkirim")}},
            {QStringLiteral("keterangan"), {QStringLiteral("keterangan")}},
        };
        // Custom fields are known here by "field 1" to "field 10". A field captioned otherwise,
        // such as "Hobi", has no entry and has to be matched by hand.
        for (int i = 1; i <= 10; ++i) {
            const QString f = QStringLiteral("field %1").arg(i);
            n.append({f, {f}});
        }
        return n;
    }();
    return names;
}

Guarded<std::shared_ptr<FreeEditionSource>>& sourceSlot() {
    static Guarded<std::shared_ptr<FreeEditionSource>> slot;
    return slot;
}

void yieldNow() { QThread::yieldCurrentThread(); }

}  // namespace

QString sourceCode(ImportSource source) {
    switch (source) {
        case ImportSource::Excel: return QStringLiteral("X");
        case ImportSource::Csv: return QStringLiteral("V");
        case ImportSource::FreeEdition: return QStringLiteral("G");
    }
    return {};
}

// Position i here is the index into KontakImportRow::FIELD, so the order must stay field 1 to
// field 10.
QStringList customFieldCaptions() {
    return {glo::CAPTION_FIELD1.get().trimmed(), glo::CAPTION_FIELD2.get().trimmed(), glo::CAPTION_FIELD3.get().trimmed(),
            glo::CAPTION_FIELD4.get().trimmed(), glo::CAPTION_FIELD5.get().trimmed(), glo::CAPTION_FIELD6.get().trimmed(),
            glo::CAPTION_FIELD7.get().trimmed(), glo::CAPTION_FIELD8.get().trimmed(), glo::CAPTION_FIELD9.get().trimmed(),
            glo::CAPTION_FIELD10.get().trimmed()};
}

MatchTable contactMatchTable() {
    // These spellings are also the keys of fieldOfLabel; a label changed in one place alone would
    // make its column be ignored. Ten fixed labels, ten captions and the four below give the 24
    // rows.
    QStringList labels = {QStringLiteral("Nama"),          QStringLiteral("No. Handphone"), QStringLiteral("Alamat"),
                          QStringLiteral("Tgl. Lahir"),    QStringLiteral("Agama"),         QStringLiteral("Sapaan"),
                          QStringLiteral("Jenis Kelamin"), QStringLiteral("Kota"),          QStringLiteral("Kodepos"),
                          QStringLiteral("Propinsi")};
    labels << customFieldCaptions();
    labels << QStringLiteral("Di-Blacklist") << QStringLiteral("Status Nomor") << QStringLiteral("Tgl SMS Terkirim")
           << QStringLiteral("Keterangan");
    MatchTable t;
    for (int i = 0; i < labels.size(); ++i) t.append({i + 1, labels[i].left(50), {}, {}});
    return t;
}

// The order of the titles in the file decides, not the order of the accepted names: with the
// titles "Handphone" and then "Nomor", the phone row takes "Handphone".
void autoMatchContacts(MatchTable* table, const HeaderList& headers) {
    for (MatchRow& row : *table) {
        const QString d = lowerTrim(row.FIELD1);
        const QStringList* names = nullptr;
        for (const auto& [field, titles] : contactTitleNames())
            if (field == d) names = &titles;
        // No known names for this label, so a match made earlier stays.
        if (!names) continue;
        const bool lastWins = d == QLatin1String("alamat");
        for (const HeaderEntry& h : headers) {
            if (!names->contains(lowerTrim(h.HEADERTEXT))) continue;
            row.FIELD2 = h.HEADERTEXT;
            row.KOLOM = h.STR_KOLOM;
            // Without the break, "alamat" goes on through the titles and each later match replaces
            // the earlier one.
            if (!lastWins) break;
        }
    }
}

void matchByHand(MatchRow* row, const HeaderList& headers, int index) {
    // An empty FIELD2 is what the checks read as "not imported", so clearing both texts takes the
    // field out of the import.
    if (index < 0 || index >= headers.size() || headers[index].HEADERTEXT.isEmpty()) {
        row->FIELD2.clear();
        row->KOLOM.clear();
        return;
    }
    row->FIELD2 = headers[index].HEADERTEXT;
    row->KOLOM = headers[index].STR_KOLOM;
}

// --- CSV reading -------------------------------------------------------------------------

CsvContents readContactCsv(const ContactImportOptions& options, JobProgress* progress) {
    CsvContents out;
    TableReadOptions ro;
    ro.kind = TableFileKind::Csv;
    ro.maxColumns = 30;
    const QString sep = options.OPT_CSV_PEMISAH_KOLOM;
    // "T" stands for tab; a value other than ";" or "T" falls back to the comma. The quote below
    // falls back to the double quote in the same way.
    ro.separator = sep == QLatin1String(";") ? QChar(u';') : sep == QLatin1String("T") ? QChar(u'\t') : QChar(u',');
    ro.quote = options.OPT_CSV_DELIMITER == QLatin1String("'") ? QChar(u'\'') : QChar(u'"');
    if (progress) ro.cancel = &progress->cancel;
    const TableData data = readTableFile(options.FILENAME_CSV, ro);
    // Applies the 254-character limit in one place, for titles and data alike.
    auto value = [&data](int r, int c) { return data.cell(r, c).left(254); };
    const bool titled = options.BARIS_IMPORT_CSV > 1 && !data.rows.isEmpty();
    for (int i = 0; i < 30; ++i)
        out.names.append({titled ? value(0, i).trimmed().left(30) : QStringLiteral("Kolom %1").arg(i + 1),
                          QString::number(i + 1)});
    // Tested after the names are built, so a failed read still returns 30 names.
    if (!data.ok()) {
        out.error = data.error;
        return out;
    }
    // The option counts lines from 1: 2 gives index 1, and 0 or less is taken as 1.
    const long first = std::max(1L, options.BARIS_IMPORT_CSV) - 1;  // index of the first data line
    const long lines = long(data.rows.size());
    if (progress) progress->total = std::max(0L, lines - first);
    // Counts blank lines as well, so NO keeps the distance from the first data line even where
    // blank lines are dropped.
    long number = 0;
    for (long r = first; r < lines; ++r) {
        ++number;
        if (progress) {
            progress->done = number;
            if (progress->cancel) {
                // A cancelled read returns no rows, so a partial file cannot be taken for a whole
                // one.
                out.rows.clear();
                out.error = QStringLiteral("Pembacaan file dibatalkan.");
                return out;
            }
        }
        CsvRow row;
        row.NO = number;
        bool blank = true;
        for (int c = 0; c < 30; ++c) {
            row.KOLOM << value(int(r), c);
            if (!row.KOLOM.back().trimmed().isEmpty()) blank = false;
        }
        // A line with nothing but blanks in its 30 columns is left out, after its number has been
        // used up.
        if (!blank) out.rows.push_back(std::move(row));
    }
    return out;
}

// --- Rules ---------------------------------------------------------------------------------

QDate parseImportDate(const QString& value, const QString& order, DateStop* stop, QString* cut) {
    *stop = DateStop::None;
    // Twelve characters hold a full date and the start of a time: "12-03-2021 10:30" is cut to
    // "12-03-2021 1".
    const QString t = value.left(12);
    if (cut) *cut = t;
    QChar sep;
    // The first kind found in the order "-", "/", "." separates the parts. Text with none of them,
    // or with just one separator, gives no date and no stop.
    if (t.contains(u'-')) sep = u'-';
    else if (t.contains(u'/')) sep = u'/';
    else if (t.contains(u'.')) sep = u'.';
    else return {};
    const qsizetype a = t.indexOf(sep);
    const qsizetype b = t.indexOf(sep, a + 1);
    if (b < 0) return {};
    const bool yearLast = order != QLatin1String("3");
    const QString p1 = t.left(a);
    const QString p2 = t.mid(a + 1, b - a - 1);
    // Cuts a time off the last part: four characters when it is the year, so "2021 1" becomes
    // "2021", and two when it is the day.
    const QString p3 = t.mid(b + 1, yearLast ? 4 : 2);
    // A part that is not a number counts as 0, so "xx-03-2021" in day-first order ends as a Day
    // stop.
    auto number = [](const QString& s) {
        bool ok = false;
        const long v = s.trimmed().toLong(&ok);
        return ok ? v : 0L;
    };
    long day = 0, month = 0, year = 0;
    if (order == QLatin1String("2")) {
        month = number(p1);
        day = number(p2);
        year = number(p3);
    } else if (order == QLatin1String("3")) {
        // The year comes first here and is not cut to four digits; the result caps it at 9999.
        year = number(p1);
        month = number(p2);
        day = number(p3);
    } else {
        day = number(p1);
        month = number(p2);
        year = number(p3);
    }
    // All zeros, as in "00-00-0000", means that no date was entered. This test must come before
    // the range checks, which would stop the import at day 0.
    if (day == 0 && month == 0 && year == 0) return {};
    // The first bad part in the order day, month, year names the stop. Two-digit years are not
    // expanded: "01-02-21" stops at the year.
    if (day < 1 || day > 31) *stop = DateStop::Day;
    else if (month < 1 || month > 12) *stop = DateStop::Month;
    else if (year < 1000) *stop = DateStop::Year;
    if (*stop != DateStop::None) return {};
    // The day runs on into the next month (31 April is 1 May).
    return QDate(int(std::min(year, 9999L)), int(month), 1).addDays(day - 1);
}

namespace {

// The first ten values follow the order of the fixed labels in fieldOfLabel, which casts a list
// index straight to Field. Insert or move a value in both places together.
enum class Field {
    Nama, NoHandphone, Alamat, TglLahir, Agama, Sapaan, JenisKelamin, Kota, Kodepos, Propinsi,
    Custom, Blacklist, StatusNomor, TglTerkirim, Keterangan, None
};

// Sets custom to the caption's index when the result is Field::Custom and leaves it alone
// otherwise.
Field fieldOfLabel(const QString& label, const QStringList& captions, int* custom) {
    static const QStringList fixed = {QStringLiteral("Nama"),   QStringLiteral("No. Handphone"), QStringLiteral("Alamat"),
                                      QStringLiteral("Tgl. Lahir"), QStringLiteral("Agama"),     QStringLiteral("Sapaan"),
                                      QStringLiteral("Jenis Kelamin"), QStringLiteral("Kota"),   QStringLiteral("Kodepos"),
                                      QStringLiteral("Propinsi")};
    const QString l = label.trimmed();
    const qsizetype f = fixed.indexOf(l);
    if (f >= 0) return Field(f);
    // Searched after the ten fixed labels and before the last four, so a caption equal to
    // "Keterangan" makes that label a custom field. Of equal captions the first wins.
    for (int i = 0; i < captions.size(); ++i)
        if (captions[i] == l) {
            *custom = i;
            return Field::Custom;
        }
    if (l == QLatin1String("Di-Blacklist")) return Field::Blacklist;
    if (l == QLatin1String("Status Nomor")) return Field::StatusNomor;
    if (l == QLatin1String("Tgl SMS Terkirim")) return Field::TglTerkirim;
    if (l == QLatin1String("Keterangan")) return Field::Keterangan;
    return Field::None;
}

// Other values read as day-month-year, the same fallback as in parseImportDate, so the message
// names the order that was really used.
QString formatName(const QString& order) {
    if (order == QLatin1String("2")) return QStringLiteral("Bulan-Tanggal-Tahun");
    if (order == QLatin1String("3")) return QStringLiteral("Tahun-Bulan-Tanggal");
    return QStringLiteral("Tanggal-Bulan-Tahun");
}

// The checks of one source; excel selects its texts and differences.
struct RowChecker {
    bool excel = false;
    QString order;
    QStringList captions;
    // Filled when date() or apply() returns false; the caller copies it into its result.
    QString stopMessage;

    QString where(long n) const {
        return excel ? QStringLiteral("Data Excel baris ke ") + QString::number(n)
                     : QStringLiteral("Data file CSV baris ke ") + QString::number(n);
    }

    // Returns false just for a stop. Text without a usable date, such as "-", returns true and
    // leaves the date invalid, so the row is imported without it.
    bool date(const QString& value, long n, QDate* out) {
        if (value.isEmpty()) return true;
        DateStop stop = DateStop::None;
        QString cut;
        *out = parseImportDate(value, order, &stop, &cut);
        if (stop == DateStop::None) return true;
        const QString reason = stop == DateStop::Day   ? QStringLiteral("Tidak dapat diproses karena Tanggal tidak valid.\r\n")
                               : stop == DateStop::Month ? QStringLiteral("Tidak dapat diproses karena Bulan tidak valid.\r\n")
                                                         : QStringLiteral("Tidak dapat diproses karena Tahun tidak valid.\r\n");
        // Shows the text as cut to 12 characters, which is what the parser worked on, together
        // with the chosen order.
        stopMessage = where(n) + kNewLine + reason + QStringLiteral("Format tanggal yang dipilih : ") + formatName(order) +
                      kNewLine + QStringLiteral("Tanggal yang diproses : ") + cut + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("Import dibatalkan.");
        return false;
    }

    // Applies the rule of label to the cell; false at a stop.
    bool apply(const QString& label, const QString& cell, long n, KontakImportRow* row) {
        int custom = 0;
        // The rules compare and parse this trimmed form, whatever the source; plain below is for
        // texts stored as they are.
        const QString v = cell.trimmed();
        // Plain texts: CSV stores them trimmed, a workbook as the cell shows them.
        const QString plain = excel ? cell : v;
        switch (fieldOfLabel(label, captions, &custom)) {
            case Field::Nama: row->NAMA_KONTAK = plain.left(40); break;
            // verifyFreeEdition sends its numbers through the same two helpers and the same cut,
            // so a phone number gets one form whatever its source. Keep the two places alike.
            case Field::NoHandphone: row->NO_HANDPHONE = ADD_PREFIX_NEGARA(PADTONUMBER(v)).left(20); break;
            case Field::Alamat: row->ALAMAT_KONTAK = plain.left(100); break;
            case Field::TglLahir: return date(v, n, &row->TGL_LAHIR);
            case Field::Agama: {
                if (v.isEmpty()) break;
                const QString lower = v.toLower();
                // A substring test on the joined list, so it is looser than the word test below:
                // "kris" does not stop the import, but it is no full word and leaves AGAMA empty.
                // "buddha" is not part of the list and stops it.
                if (!QStringLiteral("islam|kristen|katolik|hindu|budha|khonghucu").contains(lower)) {
                    stopMessage = (excel ? QStringLiteral("Data Excel pada baris ke ") : QStringLiteral("Data File CSV pada baris ke ")) +
                                  QString::number(n) + QStringLiteral(" tidak dapat diproses.\r\n") +
                                  (excel ? QStringLiteral("Data Excel untuk Agama : ") : QStringLiteral("Data untuk Agama : ")) + v +
                                  kNewLine +
                                  QStringLiteral("Data yang diperbolehkan : Islam, Kristen, Katolik, Hindu, Budha, Khonghucu.\r\n\r\n") +
                                  QStringLiteral("Import dibatalkan.");
                    return false;
                }
                static const QStringList words = {QStringLiteral("islam"), QStringLiteral("kristen"), QStringLiteral("katolik"),
                                                  QStringLiteral("hindu"), QStringLiteral("budha"), QStringLiteral("khonghucu")};
                // Stored with a capital first letter: "ISLAM" is lowered to "islam" and saved as
                // "Islam".
                if (words.contains(lower)) row->AGAMA = lower.left(1).toUpper() + lower.mid(1);
                break;
            }
            case Field::Sapaan: row->SAPAAN = plain.left(15); break;
            case Field::JenisKelamin: {
                const QString lower = v.toLower();
                if (lower.isEmpty()) break;
                // Longer words are searched inside the text, so "Laki-laki" gives L and
                // "Perempuan" gives P. A single letter has to be the whole cell; other text stops
                // the import, while an empty cell is accepted above.
                if (lower.contains(QLatin1String("laki"))) row->JK = QStringLiteral("L");
                else if (lower.contains(QLatin1String("perempuan"))) row->JK = QStringLiteral("P");
                else if (lower == QLatin1String("l") || lower == QLatin1String("p")) row->JK = lower.toUpper();
                else {
                    stopMessage = (excel ? QStringLiteral("Data Excel pada baris ke ") : QStringLiteral("Data file CSV pada baris ke ")) +
                                  QString::number(n) + kNewLine + QStringLiteral("Tidak dapat diproses karena tidak valid.\r\n\r\n") +
                                  (excel ? QStringLiteral("Data Excel : ") : QStringLiteral("Data : ")) + lower + kNewLine +
                                  QStringLiteral("Jenis Kelamin yang diperbolehkan : L atau P") + QStringLiteral("\r\n\r\n") +
                                  QStringLiteral("Import dibatalkan.");
                    return false;
                }
                break;
            }
            case Field::Kota: row->NAMA_KOTA = plain.left(50); break;
            case Field::Kodepos: row->KODEPOS = plain.left(5); break;
            case Field::Propinsi: row->NAMA_PROPINSI = plain.left(40); break;
            case Field::Custom: row->FIELD[size_t(custom)] = plain.left(100); break;
            case Field::Blacklist:
                // The first letter decides: "Y", "ya" and "Yes" become "Y", and other text gives
                // an empty value instead of a stop.
                row->BLACKLIST_SMS = v.startsWith(u'y', Qt::CaseInsensitive) ? QStringLiteral("Y") : QString();
                break;
            case Field::StatusNomor:
                // Any case of "aktif" matches. Other text leaves the flag empty without stopping.
                if (v.toUpper() == QLatin1String("AKTIF")) row->FLAG_NOMOR_AKTIF = QStringLiteral("2");
                break;
            case Field::TglTerkirim: return date(v, n, &row->TANGGAL_TERKIRIM_SMS);
            case Field::Keterangan: row->KETERANGAN = plain.left(254); break;
            // A label that fits no field is skipped and does not stop the import.
            case Field::None: break;
        }
        return true;
    }
};

QString emptyPhoneNotice(long n) {
    return QStringLiteral("Data kontak pada baris ke-") + QString::number(n) + kNewLine +
           QStringLiteral("tidak di-import karena nomor HP kosong.");
}

// Tells a used sheet row from the end of the data. Blacklist, number status, last-sent date and
// group names do not count, so a row with just those filled ends the sheet.
bool hasContactData(const KontakImportRow& r) {
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    if (!blank(r.NAMA_KONTAK) || !blank(r.ALAMAT_KONTAK) || !blank(r.NO_HANDPHONE) || !blank(r.AGAMA) ||
        !blank(r.SAPAAN) || !blank(r.JK) || !blank(r.KODEPOS) || !blank(r.NAMA_KOTA) || !blank(r.NAMA_PROPINSI) ||
        !blank(r.KETERANGAN) || r.TGL_LAHIR.isValid())
        return true;
    for (const QString& f : r.FIELD)
        if (!blank(f)) return true;
    return false;
}

}  // namespace

// Stops at the first invalid value. Rows checked before a stop or a cancel stay in the result, so
// look at ok before using them.
VerifyResult verifyContactCsv(const std::vector<CsvRow>& rows, const MatchTable& matching,
                              const ContactImportOptions& options, JobProgress* progress) {
    VerifyResult out;
    RowChecker check;
    check.order = options.OPT_FORMAT_TANGGAL;
    check.captions = customFieldCaptions();
    // Turns a column number "1" to "30" into an index from 0. An id that is not such a number
    // reads as an empty cell.
    auto column = [](const CsvRow& r, const QString& kolom) {
        bool ok = false;
        const int c = kolom.trimmed().toInt(&ok);
        return ok && c >= 1 && c <= 30 ? r.KOLOM.value(c - 1) : QString();
    };
    if (progress) progress->total = long(rows.size());
    long ordinal = 0;
    for (const CsvRow& work : rows) {
        ++ordinal;
        if (progress && progress->cancel) {
            // A cancel sets ok to false with no message and no error, which sets it apart from an
            // invalid value.
            out.ok = false;
            return out;
        }
        KontakImportRow row;
        if (options.OPT_GRUP == QLatin1String("2")) row.STR_GRUP = column(work, options.KOLOM_GRUP).left(1600);
        for (const MatchRow& m : matching) {
            // FIELD2, not KOLOM, decides whether a field takes part.
            if (m.FIELD2.trimmed().isEmpty()) continue;
            if (!check.apply(m.FIELD1, column(work, m.KOLOM), ordinal, &row)) {
                out.ok = false;
                out.stopMessage = check.stopMessage;
                return out;
            }
        }
        // Tested after all fields of the row are applied, so an invalid date still stops the
        // import in a row that has no phone number.
        if (row.NO_HANDPHONE.trimmed().isEmpty()) {
            out.notices << emptyPhoneNotice(ordinal);
        } else {
            // Numbers the kept rows without gaps: if the second of three rows is left out, the
            // third gets 2. Sheet rows keep their sheet row number instead.
            row.NO_BARIS = long(out.rows.size()) + 1;
            out.rows.push_back(std::move(row));
        }
        if (progress) progress->done = ordinal;
    }
    return out;
}

VerifyResult verifyContactSheet(const QList<QStringList>& sheetRows, const MatchTable& matching,
                                const ContactImportOptions& options, JobProgress* progress) {
    VerifyResult out;
    RowChecker check;
    check.excel = true;
    check.order = options.OPT_FORMAT_TANGGAL;
    check.captions = customFieldCaptions();
    // Rows and columns beyond the data come back as empty text from value(), so the loop below can
    // run past the last row without a bounds check.
    auto cell = [&sheetRows](long sheetRow, const QString& letters) {
        const int c = columnIndex(letters.trimmed().toUpper());
        if (c < 0) return QString();
        return sheetRows.value(qsizetype(sheetRow - 1)).value(c).left(1600);
    };
    if (progress) progress->total = std::max<long>(0, long(sheetRows.size()) - 1);
    // Has no upper bound: the first row without contact data ends it, at the latest the one after
    // the last sheet row. This relies on empty cells passing apply() without a stop and leaving
    // the phone number blank.
    for (long r = 2;; ++r) {
        yieldNow();
        if (progress && progress->cancel) {
            out.ok = false;
            return out;
        }
        KontakImportRow row;
        if (options.OPT_GRUP == QLatin1String("2")) row.STR_GRUP = cell(r, options.KOLOM_GRUP);
        for (const MatchRow& m : matching) {
            if (m.FIELD2.trimmed().isEmpty()) continue;
            if (!check.apply(m.FIELD1, cell(r, m.KOLOM), r, &row)) {
                out.ok = false;
                out.stopMessage = check.stopMessage;
                return out;
            }
        }
        // Must come before the phone test, or the blank row that ends the data would produce a
        // notice. Rows below such a gap are not read.
        if (!hasContactData(row)) break;
        if (row.NO_HANDPHONE.trimmed().isEmpty()) {
            out.notices << emptyPhoneNotice(r);
        } else {
            row.NO_BARIS = r;
            out.rows.push_back(std::move(row));
        }
        // Sheet row 2 is the first data row, so the count is one less than r.
        if (progress) progress->done = r - 1;
    }
    return out;
}

VerifyResult verifyContactWorkbook(const MatchTable& matching, const ContactImportOptions& options,
                                   JobProgress* progress) {
    TableReadOptions ro;
    ro.maxColumns = 40;
    // The same sheet index and column limit as in workbookHeaders, so the column letters matched
    // there point at the same cells here.
    ro.sheetIndex = -1;
    // Has to name the same order that verifyContactSheet parses with; otherwise day and month
    // could change places between reading and checking.
    ro.dateOrder = options.OPT_FORMAT_TANGGAL == QLatin1String("2")   ? DateOrder::MonthDayYear
                   : options.OPT_FORMAT_TANGGAL == QLatin1String("3") ? DateOrder::YearMonthDay
                                                                      : DateOrder::DayMonthYear;
    if (progress) ro.cancel = &progress->cancel;
    const TableData data = readTableFile(options.FILENAME_EXCEL, ro);
    if (!data.ok()) {
        VerifyResult out;
        // An unreadable file is reported in error, while stopMessage is kept for invalid values.
        out.ok = false;
        out.error = data.error;
        return out;
    }
    return verifyContactSheet(data.rows, matching, options, progress);
}

HeaderList workbookHeaders(const QString& path, QString* error) {
    TableReadOptions ro;
    ro.maxColumns = 40;
    ro.maxRows = 1;
    ro.sheetIndex = -1;
    const TableData data = readTableFile(path, ro);
    if (error) *error = data.error;
    HeaderList out;
    // Gives an empty list when the sheet has no rows or could not be read, so the result is then
    // empty.
    const QStringList first = data.rows.value(0);
    for (int c = 0; c < 40 && c < first.size(); ++c) {
        const QString t = first[c].left(40);
        // Blank titles are skipped, so a position in the list is not a column number. With titles
        // in A and C, entry 1 carries "C", and the letters are what the matching stores.
        if (!t.trimmed().isEmpty()) out.append({t, columnLetters(c)});
    }
    return out;
}

// --- Free edition ----------------------------------------------------------------------------

void setFreeEditionSource(std::shared_ptr<FreeEditionSource> source) { sourceSlot().set(std::move(source)); }
std::shared_ptr<FreeEditionSource> freeEditionSource() { return sourceSlot().get(); }

// Takes 2n half bytes, one sign and 2n - 1 digits: the bytes 0x01 0x23 give 123, and 0x11 0x23
// give -123. Two bytes therefore hold at most 999.
qint64 packedDecimal(const char* bytes, int n) {
    // The first half byte is the sign (0 positive), the others are digits.
    qint64 v = 0;
    bool negative = false;
    for (int i = 0; i < n * 2; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i / 2]);
        const int nibble = i % 2 == 0 ? b >> 4 : b & 0x0F;
        if (i == 0) {
            negative = nibble != 0;
            continue;
        }
        // A half byte above 9 is no digit and counts as 0, but still takes up its decimal place.
        v = v * 10 + (nibble > 9 ? 0 : nibble);
    }
    return negative ? -v : v;
}

namespace {
QString cstring(const QByteArray& record, int offset, int size) {
    // A slot without a zero byte is used to its full size.
    const QByteArray part = record.mid(offset, size);
    const qsizetype zero = part.indexOf('\0');
    const QByteArray text = zero < 0 ? part : part.left(zero);
    QString s = QString::fromUtf8(text);
    // Bytes that are not valid UTF-8 decode to the replacement character; the text is then read
    // again as Latin-1, which accepts any byte.
    if (s.contains(QChar::ReplacementCharacter)) s = QString::fromLatin1(text);
    return s;
}
}  // namespace

bool decodeFreeEditionContact(const QByteArray& record, FreeEditionContact* out) {
    // The group code fills bytes 94 and 95, the last ones read, hence 96. A shorter record leaves
    // out unchanged.
    if (record.size() < 96) return false;
    // Name, phone and address lie back to back: 6 + 31 = 37, 37 + 16 = 53, 53 + 41 = 94. Each slot
    // is one byte longer than the text taken from it, which leaves room for the ending zero.
    out->name = cstring(record, 6, 31).left(30);
    out->phone = cstring(record, 37, 16).left(15);
    out->address = cstring(record, 53, 41).left(40);
    out->groupCode = long(packedDecimal(record.constData() + 94, 2));
    return true;
}

bool decodeFreeEditionGroup(const QByteArray& record, FreeEditionGroup* out) {
    // Two bytes of code and at least one byte of name.
    if (record.size() < 3) return false;
    out->code = long(packedDecimal(record.constData(), 2));
    out->name = cstring(record, 2, int(record.size()) - 2);
    return true;
}

VerifyResult verifyFreeEdition(const ContactImportOptions& options, JobProgress* progress) {
    VerifyResult out;
    const std::shared_ptr<FreeEditionSource> source = freeEditionSource();
    std::vector<FreeEditionContact> contacts;
    QString error;
    // Without a registered source the import ends here with an error, before a file is touched.
    if (!source) {
        out.ok = false;
        out.error = QStringLiteral("Program tidak dapat membaca file Tavo Freeware.");
        return out;
    }
    if (!source->readContacts(options.FILENAME_TAVO_FREEWARE, &contacts, &error)) {
        out.ok = false;
        out.error = error;
        return out;
    }
    if (progress) progress->total = long(contacts.size());
    for (const FreeEditionContact& c : contacts) {
        if (progress && progress->cancel) {
            out.ok = false;
            return out;
        }
        KontakImportRow row;
        row.NAMA_KONTAK = c.name.left(40);
        row.ALAMAT_KONTAK = c.address.left(100);
        row.NO_HANDPHONE = ADD_PREFIX_NEGARA(PADTONUMBER(c.phone)).left(20);
        if (row.NO_HANDPHONE.trimmed().isEmpty()) {
            // The notice names the contact, as these records carry no row number the user could
            // look up.
            out.notices << QStringLiteral("Data kontak ") + c.name.trimmed() + kNewLine +
                               QStringLiteral("tidak di-import karena nomor HP kosong.");
            continue;
        }
        row.NO_BARIS = long(out.rows.size()) + 1;
        // The code is passed on as read; no group is looked up here.
        row.KODE_GRUP = c.groupCode;
        out.rows.push_back(std::move(row));
        if (progress) progress->done = long(out.rows.size());
    }
    return out;
}

// "Teman, Kantor,,Teman" gives "Teman", "Kantor", "Teman": empty pieces are dropped, repeated
// names stay. The limit of 99 counts pieces, empty ones included.
QStringList groupNames(const QString& list) {
    QStringList out;
    QString rest = list;
    for (int i = 0; i < 99 && !rest.isEmpty(); ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QString name = (comma < 0 ? rest : rest.left(comma)).trimmed().left(40);
        rest = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

}  // namespace tavo::vadrel
