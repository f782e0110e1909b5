#pragma once
// Contact import: the column-matching table, the staging rows, the readers that check a
// CSV file, a workbook or the free edition's records into staging rows, and the writer
// that puts the staging rows into the database. Everything here runs off the GUI thread
// and shows nothing: messages come back in the results for the window to show.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tavo::vadrel {

// One row of a column-matching table (contacts: 24 rows; SMS: 5 or 10).
struct MatchRow {
    long NO = 0;
    QString FIELD1;  // the field this row fills
    QString FIELD2;  // title of the file column matched to it; empty = not imported
    QString KOLOM;   // column id: letters for a workbook, the number for CSV
};
using MatchTable = QList<MatchRow>;

// One column title of the chosen file.
struct HeaderEntry {
    QString HEADERTEXT;
    QString STR_KOLOM;
};
using HeaderList = QList<HeaderEntry>;

// The 24 rows of the contact matching table, custom fields captioned as now set.
MatchTable contactMatchTable();
// Matches the rows against the titles: the first title of a row's names wins, for
// "alamat" the last. A row without a match keeps what it had.
void autoMatchContacts(MatchTable* table, const HeaderList& headers);
// Sets a row by hand to the title chosen from the list (index into headers, -1 clears).
void matchByHand(MatchRow* row, const HeaderList& headers, int index);

// One contact to import.
struct KontakImportRow {
    long NO_BARIS = 0;
    long ID_KONTAK = 0;
    QString NAMA_KONTAK;    // 40
    QString ALAMAT_KONTAK;  // 100
    QString KODEPOS;        // 5
    long ID_KOTA = 0;
    QString NAMA_KOTA;  // 50
    long ID_PROPINSI = 0;
    QString NAMA_PROPINSI;  // 40
    QDate TGL_LAHIR;
    QString NO_HANDPHONE;  // 20
    QString AGAMA;         // 15
    QString SAPAAN;        // 15
    QString JK;            // 1
    std::array<QString, 10> FIELD;  // 100 each
    QString BLACKLIST_SMS;          // 1
    QString FLAG_NOMOR_AKTIF;       // 1
    QDate TANGGAL_TERKIRIM_SMS;
    QString KETERANGAN;  // 254
    long KODE_GRUP = 0;  // free edition
    QString STR_GRUP;    // group names, comma separated (group option "2")
};
using KontakImportRows = std::vector<KontakImportRow>;

enum class ImportSource { Excel, Csv, FreeEdition };  // "X", "V", "G"
QString sourceCode(ImportSource source);

// The options of one import, kept by the wizard window.
struct ContactImportOptions {
    QString FILENAME_EXCEL;
    QString FILENAME_CSV;
    QString OPT_CSV_PEMISAH_KOLOM = QStringLiteral(",");  // ";" "," "T"
    QString OPT_CSV_DELIMITER = QStringLiteral("\"");     // "\"" or "'"
    long BARIS_IMPORT_CSV = 2;
    QString FILENAME_TAVO_FREEWARE;
    QString CHK_IMPORT_GRUP_TAVO_FREEWARE = QStringLiteral("Y");
    QString OPT_GRUP = QStringLiteral("3");  // "1" one group, "2" from a column, "3" none
    long ID_GRUP = 0;
    QString HEADERTEXT_GRUP;
    QString KOLOM_GRUP;
    QString OPT_FORMAT_TANGGAL = QStringLiteral("1");  // "1" d-m-y, "2" m-d-y, "3" y-m-d
    QString CHK_OVERWRITE_EXCEL = QStringLiteral("T");
};

// Progress of a job: the job writes, the window reads; cancel is set by the window.
struct JobProgress {
    std::atomic<long> done{0};
    std::atomic<long> total{0};
    std::atomic<bool> cancel{false};
};

// --- CSV reading -----------------------------------------------------------------------

// The rows read from a CSV file: row number and 30 values as read (untrimmed, at most
// 254 characters each), and the 30 column names.
struct CsvRow {
    long NO = 0;
    QStringList KOLOM;  // 30 values
};
struct CsvContents {
    std::vector<CsvRow> rows;
    QList<HeaderEntry> names;  // 30 entries: name (trimmed, 30 characters) and "1".."30"
    QString error;             // why the file could not be read; empty when read
};
CsvContents readContactCsv(const ContactImportOptions& options, JobProgress* progress = nullptr);

// --- Checking ------------------------------------------------------------------------

struct VerifyResult {
    KontakImportRows rows;
    bool ok = true;            // false: stopped at an invalid value (or cancelled, or unreadable)
    QString stopMessage;       // the message of the stop
    QStringList notices;       // per-row notices (rows left out), shown once after the run
    QString error;             // the file could not be read
};

// The free edition's records as the check reads them.
struct FreeEditionContact {
    QString name;     // 30
    QString phone;    // 15
    QString address;  // 40
    long groupCode = 0;
};
struct FreeEditionGroup {
    long code = 0;
    QString name;
};
// Where the free edition's records come from. No reader of its container is built; tests
// and a future reader register one.
class FreeEditionSource {
public:
    virtual ~FreeEditionSource() = default;
    // False with error set when the file cannot be read.
    virtual bool readContacts(const QString& contactFile, std::vector<FreeEditionContact>* out, QString* error) = 0;
    virtual bool readGroups(const QString& groupFile, std::vector<FreeEditionGroup>* out, QString* error) = 0;
};
void setFreeEditionSource(std::shared_ptr<FreeEditionSource> source);
std::shared_ptr<FreeEditionSource> freeEditionSource();
// Decoders of the two record layouts: a contact record (at least 96 bytes) and a group
// record (a code and a zero-ended name).
bool decodeFreeEditionContact(const QByteArray& record, FreeEditionContact* out);
bool decodeFreeEditionGroup(const QByteArray& record, FreeEditionGroup* out);
// A packed decimal of n bytes (two digits a byte, the sign in the last half byte).
qint64 packedDecimal(const char* bytes, int n);

// The ten captions of the custom fields (trimmed) as the checks compare them.
QStringList customFieldCaptions();

VerifyResult verifyContactCsv(const std::vector<CsvRow>& rows, const MatchTable& matching,
                              const ContactImportOptions& options, JobProgress* progress = nullptr);
// Cells of a sheet from its row 2 on (index 0 = sheet row 1).
VerifyResult verifyContactSheet(const QList<QStringList>& sheetRows, const MatchTable& matching,
                                const ContactImportOptions& options, JobProgress* progress = nullptr);
VerifyResult verifyContactWorkbook(const MatchTable& matching, const ContactImportOptions& options,
                                   JobProgress* progress = nullptr);
VerifyResult verifyFreeEdition(const ContactImportOptions& options, JobProgress* progress = nullptr);

// The titles of row 1 of a workbook (A..AN, non-empty, 40 characters). error set when the
// file cannot be read.
HeaderList workbookHeaders(const QString& path, QString* error = nullptr);

// --- Rules shared with the SMS import --------------------------------------------------

enum class DateStop { None, Day, Month, Year };
// The date rule: t (cut to 12 characters), the order "1" "2" "3"; an invalid date with
// stop None means no date. dayCut: the last part is cut to 2 characters when it is the day.
QDate parseImportDate(const QString& value, const QString& order, DateStop* stop, QString* cut);

// --- Writing -------------------------------------------------------------------------

struct WriteResult {
    long written = 0;   // rows handled
    long failed = 0;    // rows with a failure
    bool ok = true;     // no failure (the error flag of the run)
    bool cancelled = false;
    QStringList errors;  // failures, each logged; the window shows them once
};

// Writes the staging rows (ID_KONTAK, ID_KOTA, ID_PROPINSI filled in place). Names are
// resolved once, numbers looked up in bulk and contacts inserted many rows a statement.
WriteResult writeContacts(KontakImportRows* rows, ImportSource source, const ContactImportOptions& options,
                          JobProgress* progress = nullptr);
// The same rows written one statement at a time in the order of the steps (the oracle
// of the batched writer in tests).
WriteResult writeContactsRowByRow(KontakImportRows* rows, ImportSource source, const ContactImportOptions& options);

// The group names of a list: split at ",", each trimmed, at most 99, empty names left out.
QStringList groupNames(const QString& list);

}  // namespace tavo::vadrel
