/*
 * Keeps local copies of message, contact and group tables in SQLite files, one file per cache
 * kind, each with a single table "rec". A static layout per kind drives everything: the CREATE
 * TABLE text, the indexes, the order of values in a row list and the form in which values are
 * stored. Records go through toCacheRow into a positional list, then through storedValues into the
 * table; reads come back through fromStored and fromCacheRow. A CacheFile must be opened before
 * use, and until then its methods return empty or failing results. Windowed reads build their
 * conditions and order in one place, so counts, pages and positions for the same view agree with
 * each other.
 */
#include "database/cache_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <map>

#include "common/glo_cache.h"
#include "common/glo_paths.h"

namespace tavo {
namespace {

// Int becomes an INTEGER column and the other three become TEXT. Dates and times are written year
// first with fixed widths, so comparing the texts puts them in time order and an index on them
// sorts correctly.
enum class Type { Int, Text, DateTime, Date };

struct Column {
    QString name;
    Type type;
    int width = 0;  // texts: most characters kept
};

// A key column: a field, or the case-folded copy of a text field ("NAMA_KONTAK_CF"),
// kept in descending order when desc is set.
struct KeyPart {
    QString column;
    bool desc = false;
};

// The position in columns is a contract: SELECT * results, row lists and the
// toCacheRow/fromCacheRow pairs all count fields in this order. Inserting or moving a column means
// changing the matching conversion pair as well.
struct Layout {
    std::vector<Column> columns;  // columns[0] is the id
    std::vector<int> folded;      // fields with a case-folded copy "<name>_CF" after the fields
    std::map<QString, std::vector<KeyPart>> keys;  // key name -> columns (PRIMARY included); the id follows
};

// Added when a layout is built and cut off again wherever a key column has to be traced back to
// its field, so no real field name may end in it.
const QString FOLD_SUFFIX = QStringLiteral("_CF");

// Key columns are written "NAME" or "-NAME" (descending); a text field in a key is
// kept as its case-folded copy, so the key orders and finds without regard to case.

Layout makeMessageLayout(const QString& idName, std::vector<Column> rest, std::map<QString, QStringList> keys) {
    Layout l;
    l.columns.push_back({idName, Type::Int});
    for (auto& c : rest) l.columns.push_back(std::move(c));
    l.keys[QStringLiteral("PRIMARY")] = {KeyPart{idName, false}};
    for (const auto& [name, cols] : keys) {
        std::vector<KeyPart> parts;
        for (QString c : cols) {
            KeyPart part;
            if (c.startsWith(u'-')) {
                part.desc = true;
                c = c.mid(1);
            }
            // Each text field used by a key is entered in folded once, even if several keys name
            // it. For Sent the keys are walked in name order, INAMA_KONTAK, INO_HANDPHONE,
            // ITANGGAL_JAM, so folded becomes {4, 2} and the copies follow the fields as
            // NAMA_KONTAK_CF, NO_HANDPHONE_CF. TANGGAL is not text and stays as it is.
            for (size_t i = 0; i < l.columns.size(); ++i) {
                if (l.columns[i].name != c || l.columns[i].type != Type::Text) continue;
                if (std::find(l.folded.begin(), l.folded.end(), int(i)) == l.folded.end()) l.folded.push_back(int(i));
                c += FOLD_SUFFIX;
            }
            part.column = c;
            parts.push_back(part);
        }
        l.keys[name] = std::move(parts);
    }
    return l;
}

const QStringList TGL{QStringLiteral("TANGGAL")};
const QStringList NOHP{QStringLiteral("NO_HANDPHONE")};
const QStringList NAMA{QStringLiteral("NAMA_KONTAK")};

const Layout& layout(CacheKind kind) {
    // Built once, on the first call, and constant afterwards, so the references handed out stay
    // valid and can be kept by CacheFile and shared between threads. A kind without an entry here
    // makes at() throw.
    static const std::map<CacheKind, Layout> layouts = [] {
        std::map<CacheKind, Layout> m;
        // The order of fields must match toCacheRow and fromCacheRow for the same record type.
        // Changing a layout also calls for a new CACHE_SCHEMA_VERSION, because open() compares
        // that number and the presence of the table, not the columns.
        m[CacheKind::Sent] = makeMessageLayout(
            "ID_SENT",
            {{"TANGGAL", Type::DateTime}, {"NO_HANDPHONE", Type::Text, 20}, {"PESAN_SMS", Type::Text, 1600},
             {"NAMA_KONTAK", Type::Text, 40}, {"AREA_OPERATOR", Type::Text, 40}, {"IKON", Type::Text, 1},
             {"ID_HARDWARE", Type::Int}},
            {{"ITANGGAL_JAM", TGL}, {"INO_HANDPHONE", NOHP}, {"INAMA_KONTAK", NAMA}});
        m[CacheKind::Inbox] = makeMessageLayout(
            "ID_INBOX",
            {{"TANGGAL", Type::DateTime}, {"NO_HANDPHONE", Type::Text, 20}, {"NAMA_KONTAK", Type::Text, 40},
             {"SMSC", Type::Text, 20}, {"PESAN_SMS", Type::Text, 1600}, {"STR_TANGGAL", Type::Text, 40},
             {"IKON", Type::Text, 1}, {"ID_HARDWARE", Type::Int}, {"ISREAD", Type::Int}},
            {{"ITANGGAL_JAM", TGL}, {"INO_HANDPHONE", NOHP}, {"INAMA_KONTAK", NAMA}});
        // The "-" makes the index run from the highest PRIORITAS down, while the id that follows
        // still runs upwards: of two rows with equal priority the lower id comes first.
        m[CacheKind::Outbox] = makeMessageLayout(
            "ID_OUTBOX",
            {{"TANGGAL", Type::DateTime}, {"NO_HANDPHONE", Type::Text, 20}, {"NAMA_KONTAK", Type::Text, 40},
             {"PESAN_SMS", Type::Text, 1600}, {"PRIORITAS", Type::Int}, {"COUNTER_KIRIM", Type::Int},
             {"TIME_LIMIT", Type::DateTime}, {"ID_HARDWARE", Type::Int}},
            {{"INO_HANDPHONE", NOHP}, {"IPRIORITAS_ID_OUTBOX", {"-PRIORITAS"}}});
        m[CacheKind::Draft] = makeMessageLayout(
            "ID_DRAFT",
            {{"TANGGAL", Type::DateTime}, {"NO_HANDPHONE", Type::Text, 20}, {"NAMA_KONTAK", Type::Text, 40},
             {"PESAN_SMS", Type::Text, 1600}, {"FLAG_FLASH_SMS", Type::Int}, {"IKON", Type::Text, 1},
             {"ID_HARDWARE", Type::Int}},
            {{"ITANGGAL_JAM", TGL}, {"INO_HANDPHONE", NOHP}, {"INAMA_KONTAK", NAMA}});
        const std::vector<Column> spam{{"TANGGAL", Type::DateTime},      {"NO_HANDPHONE", Type::Text, 20},
                                       {"NAMA_KONTAK", Type::Text, 40},  {"PESAN_SMS", Type::Text, 1600},
                                       {"ID_HARDWARE", Type::Int}};
        m[CacheKind::Spam] = makeMessageLayout(
            "ID_SPAM", spam, {{"ITANGGAL_JAM", TGL}, {"INO_HANDPHONE", NOHP}, {"INAMA_KONTAK", NAMA}});
        // With just a date key this layout has no folded copies, so a view with a filter text is
        // refused for it; the same holds for SentJadwal, whose one key is PRIMARY.
        m[CacheKind::Blacklist] = makeMessageLayout("ID_BLACKLIST", spam, {{"ITANGGAL_JAM", TGL}});
        m[CacheKind::SentJadwal] = makeMessageLayout(
            "ID_SENT_JADWAL",
            {{"TANGGAL", Type::DateTime}, {"FLAG_KIRIM", Type::Text, 6}, {"KETERANGAN_FLAG_KIRIM", Type::Text, 100},
             {"PESAN_SMS", Type::Text, 1600}, {"ID_KONTAK", Type::Int}, {"ID_GRUP", Type::Int},
             {"NO_HANDPHONE_AWAL", Type::Text, 20}, {"NO_HANDPHONE_AKHIR", Type::Text, 20},
             {"FLAG_FLASH_SMS", Type::Text, 1}, {"FLAG_TERKIRIM", Type::Int}, {"ID_HARDWARE", Type::Int},
             {"TGL_MULAI", Type::Date}, {"STR_COMMAND", Type::Text, 254}},
            {});
        std::vector<Column> kontak{{"NAMA_KONTAK", Type::Text, 40}, {"ALAMAT_KONTAK", Type::Text, 100},
                                   {"KODEPOS", Type::Text, 5},      {"KOTA", Type::Text, 30},
                                   {"PROPINSI", Type::Text, 40},    {"TGL_LAHIR", Type::Date},
                                   {"AGAMA", Type::Text, 15},       {"SAPAAN", Type::Text, 15},
                                   {"JK", Type::Text, 1},           {"NO_HANDPHONE", Type::Text, 20},
                                   {"KETERANGAN", Type::Text, 254}, {"AREA_OPERATOR", Type::Text, 40}};
        // With the id at 0 and twelve fields before them, FIELD1 to FIELD10 land on positions 13
        // to 22 and the four fields after them on 23 to 26. fromCacheRow for contacts relies on
        // these numbers.
        for (int k = 1; k <= 10; ++k) kontak.push_back({QStringLiteral("FIELD%1").arg(k), Type::Text, 100});
        kontak.push_back({"FLAG_NOMOR_AKTIF", Type::Text, 1});
        kontak.push_back({"TANGGAL_TERKIRIM_SMS", Type::Date});
        kontak.push_back({"BLACKLIST_SMS", Type::Text, 1});
        kontak.push_back({"IKON", Type::Text, 1});
        m[CacheKind::Kontak] = makeMessageLayout(
            "ID_KONTAK", kontak, {{"INAMA_KONTAK", NAMA}, {"INO_HANDPHONE", NOHP}, {"IALAMAT_KONTAK", {"ALAMAT_KONTAK"}}});
        m[CacheKind::Grup] = makeMessageLayout(
            "ID_GRUP",
            {{"ALIAS", Type::Text, 6}, {"NAMA_GRUP", Type::Text, 40}, {"JUM_KONTAK", Type::Int},
             {"KETERANGAN", Type::Text, 254}, {"REC_TIMESTAMP", Type::DateTime}, {"IKON", Type::Text, 1}},
            {{"INAMA_GRUP", {"NAMA_GRUP"}}});
        return m;
    }();
    return layouts.at(kind);
}

// These formats are used for writing and for parsing, so both directions must change together.
// Fractions of a second are dropped.
const QString DT_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString D_FORMAT = QStringLiteral("yyyy-MM-dd");

// Brings a value to the form kept in the table. An absent value turns into 0 or an empty text, a
// text is cut to the column's width, and an invalid date or time becomes a null string, which
// fromStored reads back as invalid again.
QVariant toStored(const Column& c, const QVariant& v) {
    switch (c.type) {
        case Type::Int: return QVariant(v.toLongLong());
        case Type::Text: return QVariant(v.toString().left(c.width));
        case Type::DateTime: {
            const QDateTime t = v.toDateTime();
            return t.isValid() ? QVariant(t.toString(DT_FORMAT)) : QVariant(QString());
        }
        case Type::Date: {
            const QDate d = v.toDate();
            return d.isValid() ? QVariant(d.toString(D_FORMAT)) : QVariant(QString());
        }
    }
    return v;
}

// Undoes toStored when a row is read, so callers get real dates and numbers. What was cut off a
// long text does not come back.
QVariant fromStored(const Column& c, const QVariant& v) {
    switch (c.type) {
        case Type::Int: return QVariant(v.toLongLong());
        case Type::Text: return QVariant(v.toString());
        case Type::DateTime: return QVariant(QDateTime::fromString(v.toString(), DT_FORMAT));
        case Type::Date: return QVariant(QDate::fromString(v.toString(), D_FORMAT));
    }
    return v;
}

QString fold(const QString& s) { return s.toCaseFolded(); }

// Stored values of a record: the fields, then the folded copies.
QVariantList storedValues(const Layout& l, const QVariantList& row) {
    QVariantList out;
    // A row list shorter than the layout is filled up with the stored form of an absent value, so
    // the number of bound values stays equal to the number of names from storedNames.
    for (size_t i = 0; i < l.columns.size(); ++i)
        out << toStored(l.columns[i], i < size_t(row.size()) ? row[i] : QVariant());
    // The copy is made from the value already cut to width, and out[f] is the right entry because
    // the fields were appended first, in layout order.
    for (int f : l.folded) out << fold(out[f].toString());
    return out;
}

// Same order as storedValues and createSql: fields first, then folded copies. INSERT and UPDATE
// pair names and values purely by position.
QStringList storedNames(const Layout& l) {
    QStringList names;
    for (const Column& c : l.columns) names << c.name;
    for (int f : l.folded) names << l.columns[f].name + FOLD_SUFFIX;
    return names;
}

// Returns a pointer into the layout, or null for an unknown name.
const Column* columnNamed(const Layout& l, const QString& name) {
    for (const Column& c : l.columns)
        if (c.name == name) return &c;
    return nullptr;
}

// Stored form of a value compared with a key column (folded for a folded copy).
QVariant keyValue(const Layout& l, const QString& keyColumn, const QVariant& v) {
    // The value is cut to width before folding, exactly as storedValues did on writing. Without
    // the cut a 25 character number would never equal its stored copy, which holds 20.
    if (keyColumn.endsWith(FOLD_SUFFIX)) {
        const Column* c = columnNamed(l, keyColumn.chopped(FOLD_SUFFIX.size()));
        return fold(c ? toStored(*c, v).toString() : v.toString());
    }
    const Column* c = columnNamed(l, keyColumn);
    return c ? toStored(*c, v) : v;
}

// Qt keeps connections by name for the whole process, and adding one under a name in use replaces
// the old one. The counter gives each open its own name, also when several threads open caches at
// the same time.
std::atomic<unsigned> connectionCounter{0};

// In WAL mode SQLite keeps recent commits in "-wal" and its index in "-shm" beside the file. They
// belong to one particular database, so they have to go together with it.
void removeFiles(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

QString createSql(const Layout& l) {
    QStringList cols;
    for (size_t i = 0; i < l.columns.size(); ++i) {
        const Column& c = l.columns[i];
        QString def = c.name + (c.type == Type::Int ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        // INTEGER PRIMARY KEY makes the id the rowid of the table. SQLite ends each index entry
        // with the rowid, so ordering by a key and then by id can follow the index without a
        // separate sort.
        if (i == 0) def += QStringLiteral(" PRIMARY KEY");
        else def += c.type == Type::Int ? QStringLiteral(" DEFAULT 0") : QStringLiteral(" DEFAULT ''");
        cols << def;
    }
    for (int f : l.folded) cols << l.columns[f].name + FOLD_SUFFIX + QStringLiteral(" TEXT DEFAULT ''");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS rec (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")");
}

}  // namespace

const CacheInfo& cacheInfo(CacheKind kind) {
    // The lookup below uses the enum value as index, so these entries have to stand in the order
    // of the CacheKind values. A new kind needs its entry at the right place here and a layout as
    // well.
    static const CacheInfo infos[CACHE_KIND_COUNT] = {
        {CacheKind::Sent, "sent", "id_sent", &glo::SENT_LIST_TPS, &glo::FLAG_SENT_REFRESH, &glo::FLAG_SENT_SINKRON_INPROSES},
        {CacheKind::Inbox, "inbox", "id_inbox", &glo::INBOX_LIST_TPS, &glo::FLAG_INBOX_REFRESH,
         &glo::FLAG_INBOX_SINKRON_INPROSES},
        {CacheKind::Outbox, "outbox", "id_outbox", &glo::OUTBOX_LIST_TPS, &glo::FLAG_OUTBOX_REFRESH,
         &glo::FLAG_OUTBOX_SINKRON_INPROSES},
        {CacheKind::Draft, "draft", "id_draft", &glo::DRAFT_LIST_TPS, &glo::FLAG_DRAFT_REFRESH,
         &glo::FLAG_DRAFT_SINKRON_INPROSES},
        {CacheKind::SentJadwal, "sent_jadwal", "id_sent_jadwal", &glo::SENT_JADWAL_LIST_TPS,
         &glo::FLAG_SENT_JADWAL_REFRESH, &glo::FLAG_SENT_JADWAL_SINKRON_INPROSES},
        {CacheKind::Spam, "spam", "id_spam", &glo::SPAM_LIST_TPS, &glo::FLAG_SPAM_REFRESH, &glo::FLAG_SPAM_SINKRON_INPROSES},
        {CacheKind::Blacklist, "blacklist", "id_blacklist", &glo::BLACKLIST_LIST_TPS, &glo::FLAG_BLACKLIST_REFRESH,
         &glo::FLAG_BLACKLIST_SINKRON_INPROSES},
        {CacheKind::Kontak, "kontak", "id_kontak", &glo::KONTAK_LIST_TPS, &glo::FLAG_KONTAK_REFRESH,
         &glo::FLAG_KONTAK_SINKRON_INPROSES},
        {CacheKind::Grup, "grup", "id_grup", &glo::GRUP_LIST_TPS, &glo::FLAG_GRUP_REFRESH, &glo::FLAG_GRUP_SINKRON_INPROSES},
    };
    return infos[static_cast<int>(kind)];
}

std::optional<CacheKind> cacheKindOfTable(const QString& table) {
    // Blanks around the name and its case are ignored; a table without a cache gives an empty
    // optional.
    const QString t = table.trimmed().toLower();
    for (CacheKind k : ALL_CACHE_KINDS)
        if (cacheInfo(k).table == t) return k;
    return std::nullopt;
}

// --- Conversions -----------------------------------------------------------------

QVariantList toCacheRow(const SENT_LIST_TPS& r) {
    // The order is that of the Sent layout, not of the struct. The long field is cast because
    // QVariant has no constructor for long and the call would be ambiguous.
    return {r.ID_SENT, r.TANGGAL, r.NO_HANDPHONE, r.PESAN_SMS, r.NAMA_KONTAK, r.AREA_OPERATOR, r.IKON,
            qint64(r.ID_HARDWARE)};
}
void fromCacheRow(const QVariantList& v, SENT_LIST_TPS* r) {
    // Fields are taken by fixed position without a length check, so the list must hold all eight
    // values. Rows read through CacheFile have the full number of fields.
    r->ID_SENT = v[0].toLongLong();
    r->TANGGAL = v[1].toDateTime();
    r->NO_HANDPHONE = v[2].toString();
    r->PESAN_SMS = v[3].toString();
    r->NAMA_KONTAK = v[4].toString();
    r->AREA_OPERATOR = v[5].toString();
    r->IKON = v[6].toString();
    r->ID_HARDWARE = long(v[7].toLongLong());
}

QVariantList toCacheRow(const INBOX_LIST_TPS& r) {
    // The message text stands after SMSC here, at position 5, while in Sent it is at 3. The
    // conversion pairs are therefore not interchangeable even where the field names agree.
    return {r.ID_INBOX, r.TANGGAL, r.NO_HANDPHONE, r.NAMA_KONTAK, r.SMSC, r.PESAN_SMS, r.STR_TANGGAL, r.IKON,
            qint64(r.ID_HARDWARE), r.ISREAD};
}
void fromCacheRow(const QVariantList& v, INBOX_LIST_TPS* r) {
    r->ID_INBOX = v[0].toLongLong();
    r->TANGGAL = v[1].toDateTime();
    r->NO_HANDPHONE = v[2].toString();
    r->NAMA_KONTAK = v[3].toString();
    r->SMSC = v[4].toString();
    r->PESAN_SMS = v[5].toString();
    r->STR_TANGGAL = v[6].toString();
    r->IKON = v[7].toString();
    r->ID_HARDWARE = long(v[8].toLongLong());
    r->ISREAD = v[9].toInt();
}

QVariantList toCacheRow(const OUTBOX_LIST_TPS& r) {
    return {r.ID_OUTBOX, r.TANGGAL, r.NO_HANDPHONE, r.NAMA_KONTAK, r.PESAN_SMS, r.PRIORITAS, r.COUNTER_KIRIM,
            r.TIME_LIMIT, qint64(r.ID_HARDWARE)};
}
void fromCacheRow(const QVariantList& v, OUTBOX_LIST_TPS* r) {
    r->ID_OUTBOX = v[0].toLongLong();
    r->TANGGAL = v[1].toDateTime();
    r->NO_HANDPHONE = v[2].toString();
    r->NAMA_KONTAK = v[3].toString();
    r->PESAN_SMS = v[4].toString();
    r->PRIORITAS = v[5].toInt();
    r->COUNTER_KIRIM = v[6].toInt();
    r->TIME_LIMIT = v[7].toDateTime();
    r->ID_HARDWARE = long(v[8].toLongLong());
}

QVariantList toCacheRow(const DRAFT_LIST_TPS& r) {
    return {r.ID_DRAFT, r.TANGGAL, r.NO_HANDPHONE, r.NAMA_KONTAK, r.PESAN_SMS, r.FLAG_FLASH_SMS, r.IKON,
            qint64(r.ID_HARDWARE)};
}
void fromCacheRow(const QVariantList& v, DRAFT_LIST_TPS* r) {
    r->ID_DRAFT = v[0].toLongLong();
    r->TANGGAL = v[1].toDateTime();
    r->NO_HANDPHONE = v[2].toString();
    r->NAMA_KONTAK = v[3].toString();
    r->PESAN_SMS = v[4].toString();
    r->FLAG_FLASH_SMS = v[5].toInt();
    r->IKON = v[6].toString();
    r->ID_HARDWARE = long(v[7].toLongLong());
}

QVariantList toCacheRow(const SPAM_LIST_TPS& r) {
    // These six values fit the Spam and the Blacklist layout alike, as the two share their fields
    // and differ in the name of the id and in their keys.
    return {r.ID, r.TANGGAL, r.NO_HANDPHONE, r.NAMA_KONTAK, r.PESAN_SMS, qint64(r.ID_HARDWARE)};
}
void fromCacheRow(const QVariantList& v, SPAM_LIST_TPS* r) {
    r->ID = v[0].toLongLong();
    r->TANGGAL = v[1].toDateTime();
    r->NO_HANDPHONE = v[2].toString();
    r->NAMA_KONTAK = v[3].toString();
    r->PESAN_SMS = v[4].toString();
    r->ID_HARDWARE = long(v[5].toLongLong());
}

QVariantList toCacheRow(const SENT_JADWAL_LIST_TPS& r) {
    // Fourteen values, id included. FLAG_FLASH_SMS is text in this table but a number in the draft
    // layout.
    return {r.ID_SENT_JADWAL, r.TANGGAL,  r.FLAG_KIRIM,         r.KETERANGAN_FLAG_KIRIM, r.PESAN_SMS,
            r.ID_KONTAK,      r.ID_GRUP,  r.NO_HANDPHONE_AWAL,  r.NO_HANDPHONE_AKHIR,    r.FLAG_FLASH_SMS,
            qint64(r.FLAG_TERKIRIM), qint64(r.ID_HARDWARE), r.TGL_MULAI, r.STR_COMMAND};
}
void fromCacheRow(const QVariantList& v, SENT_JADWAL_LIST_TPS* r) {
    r->ID_SENT_JADWAL = v[0].toLongLong();
    r->TANGGAL = v[1].toDateTime();
    r->FLAG_KIRIM = v[2].toString();
    r->KETERANGAN_FLAG_KIRIM = v[3].toString();
    r->PESAN_SMS = v[4].toString();
    r->ID_KONTAK = v[5].toLongLong();
    r->ID_GRUP = v[6].toLongLong();
    r->NO_HANDPHONE_AWAL = v[7].toString();
    r->NO_HANDPHONE_AKHIR = v[8].toString();
    r->FLAG_FLASH_SMS = v[9].toString();
    r->FLAG_TERKIRIM = long(v[10].toLongLong());
    r->ID_HARDWARE = long(v[11].toLongLong());
    r->TGL_MULAI = v[12].toDate();
    r->STR_COMMAND = v[13].toString();
}

QVariantList toCacheRow(const KONTAK_LIST_TPS& r) {
    QVariantList v{r.ID_KONTAK, r.NAMA_KONTAK, r.ALAMAT_KONTAK, r.KODEPOS, r.KOTA,        r.PROPINSI,
                   r.TGL_LAHIR, r.AGAMA,       r.SAPAAN,        r.JK,      r.NO_HANDPHONE, r.KETERANGAN,
                   r.AREA_OPERATOR};
    // Appends all elements of FIELD, which has to hold exactly ten: one more or less would shift
    // the four values after it away from their columns.
    for (const QString& f : r.FIELD) v << f;
    v << r.FLAG_NOMOR_AKTIF << r.TANGGAL_TERKIRIM_SMS << r.BLACKLIST_SMS << r.IKON;
    return v;
}
void fromCacheRow(const QVariantList& v, KONTAK_LIST_TPS* r) {
    r->ID_KONTAK = v[0].toLongLong();
    r->NAMA_KONTAK = v[1].toString();
    r->ALAMAT_KONTAK = v[2].toString();
    r->KODEPOS = v[3].toString();
    r->KOTA = v[4].toString();
    r->PROPINSI = v[5].toString();
    r->TGL_LAHIR = v[6].toDate();
    r->AGAMA = v[7].toString();
    r->SAPAAN = v[8].toString();
    r->JK = v[9].toString();
    r->NO_HANDPHONE = v[10].toString();
    r->KETERANGAN = v[11].toString();
    r->AREA_OPERATOR = v[12].toString();
    // Element k of the zero-based array is column FIELD(k+1): k = 0 reads position 13, k = 9 reads
    // position 22.
    for (int k = 0; k < 10; ++k) r->FIELD[k] = v[13 + k].toString();
    r->FLAG_NOMOR_AKTIF = v[23].toString();
    r->TANGGAL_TERKIRIM_SMS = v[24].toDate();
    r->BLACKLIST_SMS = v[25].toString();
    r->IKON = v[26].toString();
}

QVariantList toCacheRow(const GRUP_LIST_TPS& r) {
    return {r.ID_GRUP, r.ALIAS, r.NAMA_GRUP, r.JUM_KONTAK, r.KETERANGAN, r.REC_TIMESTAMP, r.IKON};
}
void fromCacheRow(const QVariantList& v, GRUP_LIST_TPS* r) {
    r->ID_GRUP = v[0].toLongLong();
    r->ALIAS = v[1].toString();
    r->NAMA_GRUP = v[2].toString();
    r->JUM_KONTAK = v[3].toLongLong();
    r->KETERANGAN = v[4].toString();
    r->REC_TIMESTAMP = v[5].toDateTime();
    r->IKON = v[6].toString();
}

// --- CacheFile -------------------------------------------------------------------

struct CacheFile::Impl {
    // Only the name of the connection is kept, not a QSqlDatabase: Qt wants no handle left over
    // when a connection is removed. A connection may be used only in the thread that created it,
    // so an open CacheFile stays with its thread.
    QString connection;
    const Layout* layout = nullptr;
    // Prepared on first use and then reused with new bound values. They hold on to the connection
    // and must be destroyed before it is closed and removed.
    std::unique_ptr<QSqlQuery> insert, update, select, remove;
    bool inBatch = false;

    // The false stops Qt from opening the connection by itself if it is closed.
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
};

CacheFile::CacheFile(CacheKind kind) : kind_(kind) {}

CacheFile::~CacheFile() { close(); }

bool CacheFile::isOpen() const { return d_ != nullptr; }

bool CacheFile::open() {
    // A repeated call changes nothing, so recreated_ keeps the answer of the call that really
    // opened the file.
    if (d_) return true;
    error_.clear();
    recreated_ = false;
    const QString path = cacheInfo(kind_).path->get();
    if (path.isEmpty()) {
        error_ = QStringLiteral("cache path not set");
        return false;
    }
    const Layout& l = layout(kind_);
    const bool existed = QFileInfo::exists(path);
    if (!existed) removeFiles(path);  // journal files left by a deleted cache are not ours

    // The first round takes the file as it is. If that fails for whatever reason, the files are
    // deleted and the second round starts from an empty database; a failure there is final.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto impl = std::make_unique<Impl>();
        impl->layout = &l;
        impl->connection = QStringLiteral("cache-%1").arg(connectionCounter.fetch_add(1));
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), impl->connection);
            db.setDatabaseName(path);
            // Another connection may hold the write lock. A statement then waits up to 15 seconds
            // for it instead of failing at once.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
            if (db.open()) {
                QSqlQuery q(db);
                int version = -1;
                bool hasTable = false;
                // SQLite reports 0 for a file whose version was never set, which includes a file
                // just created by open(). The -1 remains if the query fails, as with a file that
                // is not a database, and matches neither a new file nor a current one.
                if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) version = q.value(0).toInt();
                if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='rec'")) &&
                    q.next())
                    hasTable = q.value(0).toInt() > 0;
                // Both tests are needed to accept a file. An older version, or a table without a
                // version, fits neither branch, leaves ok false and leads to the rebuild after
                // this block.
                if (version == CACHE_SCHEMA_VERSION && hasTable) {
                    ok = true;
                } else if (version == 0 && !hasTable) {
                    // A new, empty file: lay it out (IF NOT EXISTS: another opener may do the same).
                    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                    // The journal mode cannot be switched inside a transaction, so it is set
                    // before this. IMMEDIATE takes the write lock right away: of two openers that
                    // both saw an empty file, one waits here and then finds the table and indexes
                    // in place.
                    ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                    if (ok) ok = q.exec(createSql(l));
                    for (const auto& [name, parts] : l.keys) {
                        // The id already has its own ordering as primary key of the table. After a
                        // failed statement the loop just runs out without doing more.
                        if (!ok || name == QLatin1String("PRIMARY")) continue;
                        QStringList cols;
                        for (const KeyPart& p : parts) cols << p.column + (p.desc ? QStringLiteral(" DESC") : QString());
                        ok = q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON rec (%2)").arg(name, cols.join(',')));
                    }
                    // Stamped last and inside the same transaction, so a file carrying the version
                    // also has its table and all indexes. If the program stops halfway, nothing is
                    // committed and the next open sees an empty file again.
                    if (ok) ok = q.exec(QStringLiteral("PRAGMA user_version=%1").arg(CACHE_SCHEMA_VERSION));
                    if (ok) ok = q.exec(QStringLiteral("COMMIT"));
                    if (!ok) {
                        // Fetched before the ROLLBACK, since the next exec on q replaces its last
                        // error.
                        error_ = q.lastError().text();
                        q.exec(QStringLiteral("ROLLBACK"));
                    }
                    // Tells the caller that the cache starts without rows and has to be filled
                    // again. It is set for a brand-new file as well as for a rebuilt one.
                    recreated_ = true;
                }
                if (!ok && error_.isEmpty()) error_ = q.lastError().text();
                if (ok) {
                    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                    // This setting belongs to the connection, not to the file, so each open
                    // repeats it. In WAL mode it saves a disk sync per commit; after a power cut
                    // the last commits may be gone, but the database stays consistent.
                    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
                }
            } else {
                error_ = db.lastError().text();
            }
            if (!ok) db.close();
        }
        if (ok) {
            // Drops the message of a failed first round once the second one has succeeded.
            error_.clear();
            d_ = std::move(impl);
            return true;
        }
        // The connection has to be gone before the files are deleted, because Windows does not
        // delete a file that is still open.
        QSqlDatabase::removeDatabase(impl->connection);
        if (attempt == 0) {
            // Another layout or not a cache at all: build it anew.
            removeFiles(path);
            recreated_ = true;
        }
    }
    if (error_.isEmpty()) error_ = QStringLiteral("cannot open cache ") + path;
    return false;
}

void CacheFile::close() {
    if (!d_) return;
    // A batch still running is committed, not dropped, and as the destructor calls close() this
    // also holds for a CacheFile that goes out of scope in the middle of one.
    if (d_->inBatch) end();
    // Copied because the name is needed after d_ is gone. The order matters: statements first,
    // then the connection, then its entry in Qt's list.
    const QString name = d_->connection;
    d_->insert.reset();
    d_->update.reset();
    d_->select.reset();
    d_->remove.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid()) db.close();
    }
    d_.reset();
    QSqlDatabase::removeDatabase(name);
}

bool CacheFile::begin() {
    if (!d_) return false;
    // Batches do not nest. A second begin() joins the running batch, and the first end() commits
    // everything written so far.
    if (d_->inBatch) return true;
    d_->inBatch = d_->db().transaction();
    if (!d_->inBatch) error_ = d_->db().lastError().text();
    return d_->inBatch;
}

bool CacheFile::end() {
    // Without a running batch there is nothing to commit, so the result just says whether the
    // cache is open.
    if (!d_ || !d_->inBatch) return d_ != nullptr;
    // Cleared before the commit so that a failed one, which is rolled back, does not leave the
    // object believing it is still in a batch. All rows of that batch are then lost and must be
    // written again.
    d_->inBatch = false;
    if (!d_->db().commit()) {
        error_ = d_->db().lastError().text();
        d_->db().rollback();
        return false;
    }
    return true;
}

bool CacheFile::getRow(qint64 id, QVariantList* row) {
    if (!d_) return false;
    if (!d_->select) {
        d_->select = std::make_unique<QSqlQuery>(d_->db());
        d_->select->prepare(QStringLiteral("SELECT * FROM rec WHERE %1 = ?").arg(d_->layout->columns[0].name));
    }
    QSqlQuery& q = *d_->select;
    q.bindValue(0, id);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    // A missing id and a failed query both give false, but only the failure sets error_. The
    // caller's list is left untouched in both cases.
    if (!q.next()) {
        q.finish();
        return false;
    }
    row->clear();
    const auto& cols = d_->layout->columns;
    // SELECT * also delivers the folded copies. They come after the fields, so reading cols.size()
    // values leaves them out.
    for (size_t i = 0; i < cols.size(); ++i) row->append(fromStored(cols[i], q.value(int(i))));
    // Releases the read so that the statement can be run again and does not keep a snapshot of the
    // database open.
    q.finish();
    return true;
}

bool CacheFile::addRow(const QVariantList& row) {
    if (!d_) return false;
    if (!d_->insert) {
        const QStringList names = storedNames(*d_->layout);
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
        d_->insert = std::make_unique<QSqlQuery>(d_->db());
        // A plain INSERT: an id that is already present violates the primary key and the call
        // fails with error_ set. Use replaceRow for rows that may exist.
        d_->insert->prepare(QStringLiteral("INSERT INTO rec (%1) VALUES (%2)").arg(names.join(','), marks.join(',')));
    }
    QSqlQuery& q = *d_->insert;
    const QVariantList values = storedValues(*d_->layout, row);
    for (qsizetype i = 0; i < values.size(); ++i) q.bindValue(int(i), values[i]);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

bool CacheFile::replaceRow(const QVariantList& row) {
    if (!d_ || row.isEmpty()) return false;
    const QStringList names = storedNames(*d_->layout);
    if (!d_->update) {
        QStringList sets;
        // Starts at 1 because the id is the search value and is not changed itself.
        for (qsizetype i = 1; i < names.size(); ++i) sets << names[i] + QStringLiteral(" = ?");
        d_->update = std::make_unique<QSqlQuery>(d_->db());
        d_->update->prepare(QStringLiteral("UPDATE rec SET %1 WHERE %2 = ?").arg(sets.join(','), names[0]));
    }
    QSqlQuery& q = *d_->update;
    const QVariantList values = storedValues(*d_->layout, row);
    // The values move down by one and the id takes the last mark. A group row has seven fields and
    // one folded copy, so values 1 to 7 go to marks 0 to 6 and the id to mark 7. Fields missing
    // from a short row are overwritten with empty values, not kept.
    for (qsizetype i = 1; i < values.size(); ++i) q.bindValue(int(i - 1), values[i]);
    q.bindValue(int(values.size() - 1), row[0].toLongLong());
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    // False without a new error means that no row has this id, which lets a caller go on to
    // addRow. SQLite counts a matched row even if its values did not change.
    return q.numRowsAffected() > 0;
}

bool CacheFile::removeRow(qint64 id) {
    if (!d_) return false;
    if (!d_->remove) {
        d_->remove = std::make_unique<QSqlQuery>(d_->db());
        d_->remove->prepare(QStringLiteral("DELETE FROM rec WHERE %1 = ?").arg(d_->layout->columns[0].name));
    }
    QSqlQuery& q = *d_->remove;
    q.bindValue(0, id);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    // False when the id was not there; error_ is set only if the statement itself failed.
    return q.numRowsAffected() > 0;
}

bool CacheFile::clear() {
    if (!d_) return false;
    QSqlQuery q(d_->db());
    // Removes the rows and keeps the file, its layout and its indexes, so the cache stays open and
    // usable. Inside a batch the deletion becomes final with end().
    if (!q.exec(QStringLiteral("DELETE FROM rec"))) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

qint64 CacheFile::count() {
    if (!d_) return 0;
    QSqlQuery q(d_->db());
    // A closed cache and a failed query give 0 too, so 0 alone does not prove that the table is
    // empty.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM rec")) || !q.next()) return 0;
    return q.value(0).toLongLong();
}

std::vector<QVariantList> CacheFile::rowsByKey(const QString& key, const QVariantList& values) {
    std::vector<QVariantList> out;
    if (!d_) return out;
    const auto it = d_->layout->keys.find(key);
    if (it == d_->layout->keys.end()) {
        error_ = QStringLiteral("no key ") + key;
        return out;
    }
    const std::vector<KeyPart>& parts = it->second;
    const Layout& l = *d_->layout;
    const auto& cols = l.columns;
    QStringList where, order;
    QVariantList bound;
    // A folded key finds every case; the exact field is compared after the read.
    std::vector<std::pair<int, QVariant>> exact;
    // Values are matched to the leading columns of the key. Fewer values than columns search by
    // the first ones, surplus values are ignored, and no values at all select the whole table.
    for (size_t i = 0; i < parts.size() && i < size_t(values.size()); ++i) {
        where << parts[i].column + QStringLiteral(" = ?");
        bound << keyValue(l, parts[i].column, values[int(i)]);
        if (parts[i].column.endsWith(FOLD_SUFFIX)) {
            const QString field = parts[i].column.chopped(FOLD_SUFFIX.size());
            for (size_t c = 0; c < cols.size(); ++c)
                if (cols[c].name == field) exact.emplace_back(int(c), toStored(cols[c], values[int(i)]));
        }
    }
    for (const KeyPart& p : parts) order << p.column + (p.desc ? QStringLiteral(" DESC") : QString());
    // Rows with equal keys come in order of their id, so repeated reads give the same sequence.
    order << cols[0].name;
    QString sql = QStringLiteral("SELECT * FROM rec");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(',');
    QSqlQuery q(d_->db());
    q.prepare(sql);
    for (qsizetype i = 0; i < bound.size(); ++i) q.bindValue(int(i), bound[i]);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return out;
    }
    while (q.next()) {
        bool match = true;
        // Looking up "Toko" finds "TOKO" and "toko" as well through the folded column; this
        // comparison keeps the rows whose field is exactly "Toko". The wanted value was cut to
        // width first, like the stored one.
        for (const auto& [c, v] : exact)
            if (q.value(c).toString() != v.toString()) match = false;
        if (!match) continue;
        QVariantList row;
        for (size_t i = 0; i < cols.size(); ++i) row.append(fromStored(cols[i], q.value(int(i))));
        out.push_back(std::move(row));
    }
    return out;
}

// Without values there is no condition, so the whole table is read into memory in key order.
std::vector<QVariantList> CacheFile::allRows(const QString& key) { return rowsByKey(key, {}); }

// --- Windowed reads ------------------------------------------------------------

namespace {

// The values in bound belong to the marks in where. Callers put further conditions behind where
// and must append their values after these.
struct ViewSql {
    bool ok = false;
    QString where;  // "" or " WHERE ..."
    QVariantList bound;
    std::vector<KeyPart> order;  // effective order, the id last
};

// Turns a view into SQL parts used by the count, page and position methods below. An unknown key
// or a field that cannot be searched leaves ok false and a message in *error.
ViewSql viewSql(const Layout& l, const CacheView& v, QString* error) {
    ViewSql s;
    const auto it = l.keys.find(v.key);
    if (it == l.keys.end()) {
        *error = QStringLiteral("no key ") + v.key;
        return s;
    }
    QStringList where;
    if (!v.filterText.isEmpty()) {
        const QString column = v.filterField + FOLD_SUFFIX;
        bool known = false;
        // Just fields with a folded copy can be filtered, that is, text fields used by a key. The
        // name becomes part of the SQL text and cannot be bound, so it has to be known from the
        // layout.
        for (int f : l.folded) known = known || l.columns[f].name == v.filterField;
        if (!known) {
            *error = QStringLiteral("no search on ") + v.filterField;
            return s;
        }
        // instr() takes the text literally: % and _ match themselves.
        where << QStringLiteral("instr(%1, ?) > 0").arg(column);
        // Folded like the stored copy, which makes the search ignore case beyond ASCII letters
        // too.
        s.bound << fold(v.filterText);
    }
    // Hides rows with a lower id; 0 or less means no limit.
    if (v.minId > 0) {
        where << l.columns[0].name + QStringLiteral(" >= ?");
        s.bound << v.minId;
    }
    if (!where.isEmpty()) s.where = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // A reversed view turns each column round, whatever its own direction. The outbox key
    // "PRIORITAS DESC, id" becomes "PRIORITAS, id DESC", the exact mirror image, so the same index
    // can be read backwards.
    for (const KeyPart& p : it->second) s.order.push_back({p.column, p.desc != v.reverse});
    // The unique id settles ties, which gives each row one fixed place; paging and the position
    // methods depend on that. PRIMARY ends with the id already.
    if (s.order.back().column != l.columns[0].name) s.order.push_back({l.columns[0].name, v.reverse});
    s.ok = true;
    return s;
}

// flip mirrors an order once more, on top of a reversed view; pageRows uses it to read from the
// end.
QString orderBy(const std::vector<KeyPart>& order, bool flip) {
    QStringList parts;
    for (const KeyPart& p : order) parts << p.column + ((p.desc != flip) ? QStringLiteral(" DESC") : QString());
    return QStringLiteral(" ORDER BY ") + parts.join(',');
}

// Condition "comes before these values" over the first values.size() parts of order.
QString beforeCondition(const Layout& l, const std::vector<KeyPart>& order, const QVariantList& values,
                        QVariantList* bound) {
    // Compares column by column like a dictionary. For the order TANGGAL, ID_SENT and the values
    // (t, 5) it yields "((TANGGAL < ?) OR (TANGGAL = ? AND ID_SENT < ?))" with t, t, 5 bound. A
    // descending column uses ">" instead, as larger values come first there.
    const size_t n = std::min(order.size(), size_t(values.size()));
    QStringList alternatives;
    for (size_t i = 0; i < n; ++i) {
        QStringList terms;
        for (size_t j = 0; j < i; ++j) {
            terms << order[j].column + QStringLiteral(" = ?");
            *bound << keyValue(l, order[j].column, values[int(j)]);
        }
        terms << order[i].column + (order[i].desc ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
        *bound << keyValue(l, order[i].column, values[int(i)]);
        alternatives << QStringLiteral("(") + terms.join(QStringLiteral(" AND ")) + QStringLiteral(")");
    }
    // Without values nothing comes before, and "0" is false for each row.
    return alternatives.isEmpty() ? QStringLiteral("0") : QStringLiteral("(") + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

}  // namespace

qint64 CacheFile::countRows(const CacheView& view) {
    if (!d_) return 0;
    const ViewSql s = viewSql(*d_->layout, view, &error_);
    // A bad key or filter gives 0 with the reason in error_, so a caller who has to tell this from
    // an empty view must look there.
    if (!s.ok) return 0;
    QSqlQuery q(d_->db());
    q.prepare(QStringLiteral("SELECT count(*) FROM rec") + s.where);
    for (qsizetype i = 0; i < s.bound.size(); ++i) q.bindValue(int(i), s.bound[i]);
    if (!q.exec() || !q.next()) {
        error_ = q.lastError().text();
        return 0;
    }
    return q.value(0).toLongLong();
}

std::vector<QVariantList> CacheFile::pageRows(const CacheView& view, qint64 offset, int limit, qint64 knownCount) {
    std::vector<QVariantList> out;
    if (!d_ || limit <= 0 || offset < 0) return out;
    const Layout& l = *d_->layout;
    const ViewSql s = viewSql(l, view, &error_);
    if (!s.ok) return out;
    // Near the end, read from the end: an offset costs the rows it skips.
    bool fromEnd = false;
    qint64 skip = offset;
    qint64 take = limit;
    // knownCount has to be the current countRows of this same view, as the skip is worked out from
    // it; a negative value turns the shortcut off. With 1000 rows, offset 900 and limit 30, take
    // is 30 and skip is 1000 - 900 - 30 = 70, so 70 rows are passed over instead of 900. At offset
    // 950 with limit 100, take shrinks to 50 and skip is 0.
    if (knownCount >= 0 && offset > knownCount / 2) {
        if (offset >= knownCount) return out;
        take = std::min<qint64>(limit, knownCount - offset);
        skip = knownCount - offset - take;
        fromEnd = true;
    }
    QSqlQuery q(d_->db());
    q.setForwardOnly(true);
    // With fromEnd the order is mirrored, so the wanted rows arrive last one first and are turned
    // round after the loop.
    q.prepare(QStringLiteral("SELECT * FROM rec") + s.where + orderBy(s.order, fromEnd) +
              QStringLiteral(" LIMIT ? OFFSET ?"));
    QVariantList bound = s.bound;
    // LIMIT and OFFSET stand at the end of the statement, so their values follow those of the
    // view.
    bound << take << skip;
    for (qsizetype i = 0; i < bound.size(); ++i) q.bindValue(int(i), bound[i]);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return out;
    }
    const auto& cols = l.columns;
    while (q.next()) {
        QVariantList row;
        for (size_t i = 0; i < cols.size(); ++i) row.append(fromStored(cols[i], q.value(int(i))));
        out.push_back(std::move(row));
    }
    if (fromEnd) std::reverse(out.begin(), out.end());
    return out;
}

// The position counts from 0. It is found in two steps: read the row's own key values, then count
// the rows of the view that come before them. -1 stands for a closed cache, a bad view, a failed
// query or a row the view does not contain.
qint64 CacheFile::positionOfId(const CacheView& view, qint64 id) {
    if (!d_) return -1;
    const Layout& l = *d_->layout;
    const ViewSql s = viewSql(l, view, &error_);
    if (!s.ok) return -1;
    // The row's own key values, if the view holds it.
    QStringList cols;
    for (const KeyPart& p : s.order) cols << p.column;
    QSqlQuery q(d_->db());
    q.setForwardOnly(true);
    const QString idCond = l.columns[0].name + QStringLiteral(" = ?");
    // The conditions of the view are applied too, so an id that exists but is filtered out counts
    // as not found.
    q.prepare(QStringLiteral("SELECT %1 FROM rec").arg(cols.join(',')) +
              (s.where.isEmpty() ? QStringLiteral(" WHERE ") + idCond : s.where + QStringLiteral(" AND ") + idCond));
    QVariantList bound = s.bound;
    bound << id;
    for (qsizetype i = 0; i < bound.size(); ++i) q.bindValue(int(i), bound[i]);
    if (!q.exec() || !q.next()) return -1;
    QVariantList keyStored;
    for (int i = 0; i < cols.size(); ++i) keyStored << q.value(i);
    q.finish();
    // Stored values are compared as they stand.
    QVariantList cb;
    QStringList alternatives;
    // Say the order is PRIORITAS DESC, id, and the rows are (3, id 7), (2, id 4), (2, id 9). For
    // id 9 the first alternative counts the row with priority 3 and the second the one with
    // priority 2 and a lower id, which gives position 2.
    for (size_t i = 0; i < s.order.size(); ++i) {
        QStringList terms;
        for (size_t j = 0; j < i; ++j) {
            terms << s.order[j].column + QStringLiteral(" = ?");
            cb << keyStored[int(j)];
        }
        terms << s.order[i].column + (s.order[i].desc ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
        cb << keyStored[int(i)];
        alternatives << QStringLiteral("(") + terms.join(QStringLiteral(" AND ")) + QStringLiteral(")");
    }
    QSqlQuery c(d_->db());
    const QString before = QStringLiteral("(") + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    c.prepare(QStringLiteral("SELECT count(*) FROM rec") +
              (s.where.isEmpty() ? QStringLiteral(" WHERE ") + before : s.where + QStringLiteral(" AND ") + before));
    QVariantList all = s.bound;
    all << cb;
    for (qsizetype i = 0; i < all.size(); ++i) c.bindValue(int(i), all[i]);
    if (!c.exec() || !c.next()) {
        error_ = c.lastError().text();
        return -1;
    }
    return c.value(0).toLongLong();
}

// Tells where a key would stand in the view, whether or not a row has it. Given the leading values
// only, the result is the position of the first row with that key; past the last row it equals the
// count of the view. 0 is also the answer for a closed cache, a bad view or an empty list.
qint64 CacheFile::positionOfKey(const CacheView& view, const QVariantList& values) {
    if (!d_) return 0;
    const Layout& l = *d_->layout;
    const ViewSql s = viewSql(l, view, &error_);
    if (!s.ok) return 0;
    QVariantList cb;
    const QString before = beforeCondition(l, s.order, values, &cb);
    QSqlQuery c(d_->db());
    c.prepare(QStringLiteral("SELECT count(*) FROM rec") +
              (s.where.isEmpty() ? QStringLiteral(" WHERE ") + before : s.where + QStringLiteral(" AND ") + before));
    QVariantList all = s.bound;
    all << cb;
    for (qsizetype i = 0; i < all.size(); ++i) c.bindValue(int(i), all[i]);
    if (!c.exec() || !c.next()) {
        error_ = c.lastError().text();
        return 0;
    }
    return c.value(0).toLongLong();
}

qint64 CacheFile::firstIdStartingWith(const CacheView& view, const QString& prefix) {
    if (!d_ || prefix.isEmpty()) return 0;
    const Layout& l = *d_->layout;
    const ViewSql s = viewSql(l, view, &error_);
    if (!s.ok) return 0;
    // The search runs on the first column of the view's key, so the key chosen for the view
    // decides what the prefix is compared with.
    const QString column = s.order.front().column;
    const bool folded = column.endsWith(FOLD_SUFFIX);
    // The cast lets numbers be searched by their digits: under PRIMARY the prefix "12" finds 12 as
    // well as 120. Comparing the cut text also takes % and _ literally, which LIKE would not.
    const QString cond = QStringLiteral("substr(CAST(%1 AS TEXT), 1, ?) = ?").arg(column);
    QSqlQuery q(d_->db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM rec").arg(l.columns[0].name) +
              (s.where.isEmpty() ? QStringLiteral(" WHERE ") + cond : s.where + QStringLiteral(" AND ") + cond) +
              orderBy(s.order, false) + QStringLiteral(" LIMIT 1"));
    QVariantList all = s.bound;
    // The first of the two values is the length for substr, the second the text itself, folded if
    // the column is a folded copy.
    all << prefix.size() << (folded ? fold(prefix) : prefix);
    for (qsizetype i = 0; i < all.size(); ++i) q.bindValue(int(i), all[i]);
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toLongLong();
}

namespace {

// "(A LIKE ? ESCAPE '\\' OR B LIKE ? ...)" over the layout's columns, with its values.
bool containsClause(const Layout& l, const QStringList& columns, const QString& word, QString* clause,
                    QVariantList* values) {
    // An empty word matches each row, and the column names are not even looked at in that case.
    if (word.isEmpty()) {
        *clause = QStringLiteral("1");
        return true;
    }
    QString pattern = word;
    // The backslash must be doubled first; done later, it would double the ones just put in front
    // of % and _. The word "5%_a" ends up as the pattern "%5\%\_a%".
    pattern.replace(u'\\', QStringLiteral("\\\\"));
    pattern.replace(u'%', QStringLiteral("\\%"));
    pattern.replace(u'_', QStringLiteral("\\_"));
    pattern = u'%' + pattern + u'%';
    QStringList parts;
    for (const QString& c : columns) {
        // Any field of the layout may be searched here, numbers and dates in their stored form
        // included, not just those with a folded copy. The name goes into the SQL text, so one the
        // layout does not have is refused. LIKE by itself ignores case for ASCII letters only.
        const bool known = std::any_of(l.columns.begin(), l.columns.end(), [&](const Column& col) { return col.name == c; });
        if (!known) return false;
        parts << c + QStringLiteral(" LIKE ? ESCAPE '\\'");
        // One value for each column, in the order of the marks, although the pattern is the same
        // each time.
        values->append(pattern);
    }
    if (parts.isEmpty()) return false;
    *clause = u'(' + parts.join(QStringLiteral(" OR ")) + u')';
    return true;
}

}  // namespace

std::vector<QVariantList> CacheFile::rowsContaining(const QString& key, const QStringList& columns,
                                                    const QString& word, qint64 offset, int limit, bool descending) {
    std::vector<QVariantList> out;
    if (!d_) return out;
    const auto it = d_->layout->keys.find(key);
    QString clause;
    QVariantList values;
    if (it == d_->layout->keys.end() || !containsClause(*d_->layout, columns, word, &clause, &values)) {
        error_ = QStringLiteral("no key or column");
        return out;
    }
    const auto& cols = d_->layout->columns;
    QStringList order;
    // descending means against the key's own direction: for a key kept from high to low it gives
    // low to high. The id is turned along with it, so the result is the exact reverse.
    for (const KeyPart& p : it->second) order << p.column + ((p.desc != descending) ? QStringLiteral(" DESC") : QString());
    if (it->second.back().column != cols[0].name) order << cols[0].name + (descending ? QStringLiteral(" DESC") : QString());
    QSqlQuery q(d_->db());
    q.prepare(QStringLiteral("SELECT * FROM rec WHERE %1 ORDER BY %2 LIMIT ? OFFSET ?").arg(clause, order.join(',')));
    int i = 0;
    for (const QVariant& v : values) q.bindValue(i++, v);
    // The marks of the clause come first in the statement, then LIMIT, then OFFSET. SQLite takes a
    // negative limit as no limit.
    q.bindValue(i++, limit);
    q.bindValue(i, offset);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return out;
    }
    while (q.next()) {
        QVariantList row;
        for (size_t c = 0; c < cols.size(); ++c) row.append(fromStored(cols[c], q.value(int(c))));
        out.push_back(std::move(row));
    }
    return out;
}

// The total that belongs to rowsContaining with the same columns and word, needed to page through
// it. An unknown column gives 0 without touching error_.
qint64 CacheFile::countContaining(const QStringList& columns, const QString& word) {
    if (!d_) return 0;
    QString clause;
    QVariantList values;
    if (!containsClause(*d_->layout, columns, word, &clause, &values)) return 0;
    QSqlQuery q(d_->db());
    q.prepare(QStringLiteral("SELECT count(*) FROM rec WHERE ") + clause);
    int i = 0;
    for (const QVariant& v : values) q.bindValue(i++, v);
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toLongLong();
}

std::vector<QVariantList> CacheFile::rowsContainingInIds(const QStringList& columns, const QString& word,
                                                         qint64 fromId, qint64 toId) {
    std::vector<QVariantList> out;
    if (!d_) return out;
    QString clause;
    QVariantList values;
    if (!containsClause(*d_->layout, columns, word, &clause, &values)) return out;
    const auto& cols = d_->layout->columns;
    QSqlQuery q(d_->db());
    // Both ends of the id range are included, and the highest id comes first. There is no limit on
    // the number of rows, so the width of the range is what bounds the result.
    q.prepare(QStringLiteral("SELECT * FROM rec WHERE %1 >= ? AND %1 <= ? AND %2 ORDER BY %1 DESC")
                  .arg(cols[0].name, clause));
    q.bindValue(0, fromId);
    q.bindValue(1, toId);
    // Marks 0 and 1 are taken by the range, which stands before the word clause in the statement.
    int i = 2;
    for (const QVariant& v : values) q.bindValue(i++, v);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return out;
    }
    while (q.next()) {
        QVariantList row;
        for (size_t c = 0; c < cols.size(); ++c) row.append(fromStored(cols[c], q.value(int(c))));
        out.push_back(std::move(row));
    }
    return out;
}

bool CacheFile::idRange(qint64* lowest, qint64* highest) {
    if (!d_) return false;
    QSqlQuery q(d_->db());
    // min and max of an empty table still give one row, with NULL in it, so the count is read
    // along to recognise that case. The outputs are then left as they were.
    if (!q.exec(QStringLiteral("SELECT min(%1), max(%1), count(*) FROM rec").arg(d_->layout->columns[0].name)) ||
        !q.next() || q.value(2).toLongLong() == 0)
        return false;
    *lowest = q.value(0).toLongLong();
    *highest = q.value(1).toLongLong();
    return true;
}

bool removeCacheFile(CacheKind kind) {
    const QString path = cacheInfo(kind).path->get();
    if (path.isEmpty()) return false;
    removeFiles(path);
    // The result says whether the file is gone, so a cache that never existed also gives true. A
    // connection still open on it keeps the file in place on Windows, so close the cache first.
    return !QFileInfo::exists(path);
}

bool cacheNeedsRequeue(CacheKind kind) {
    CacheFile f(kind);
    // Opening has an effect: a missing or outdated file is built anew here. The next call then
    // finds a valid file and answers false, so the first true must be acted on or the cache stays
    // empty. The file is closed again when f goes out of scope.
    const bool ok = f.open();
    return !ok || f.recreated();
}

}  // namespace tavo
