#pragma once
// Local list caches: one SQLite file per list (WAL mode, shared by several openers),
// holding one record per table row. The database is always right; a cache can be
// deleted at any time and is built again from the change feed.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "common/glo.h"
#include "common/records_cache.h"

namespace tavo {

enum class CacheKind { Sent, Inbox, Outbox, Draft, SentJadwal, Spam, Blacklist, Kontak, Grup };
inline constexpr int CACHE_KIND_COUNT = 9;
inline constexpr CacheKind ALL_CACHE_KINDS[CACHE_KIND_COUNT] = {
    CacheKind::Sent, CacheKind::Inbox, CacheKind::Outbox, CacheKind::Draft, CacheKind::SentJadwal,
    CacheKind::Spam, CacheKind::Blacklist, CacheKind::Kontak, CacheKind::Grup};

// Bumped whenever a cache layout changes: files of another version are built anew.
inline constexpr int CACHE_SCHEMA_VERSION = 2;

struct CacheInfo {
    CacheKind kind;
    QString table;     // table of the database and nama_table of the feed
    QString idColumn;  // its id column
    glo::Text* path;   // file path variable
    glo::Flag* refresh;
    glo::Flag* inProgress;
};
const CacheInfo& cacheInfo(CacheKind kind);
std::optional<CacheKind> cacheKindOfTable(const QString& table);

// Record <-> stored row (fields in record order; texts cut to their widths).
QVariantList toCacheRow(const SENT_LIST_TPS& r);
QVariantList toCacheRow(const INBOX_LIST_TPS& r);
QVariantList toCacheRow(const OUTBOX_LIST_TPS& r);
QVariantList toCacheRow(const DRAFT_LIST_TPS& r);
QVariantList toCacheRow(const SPAM_LIST_TPS& r);
QVariantList toCacheRow(const SENT_JADWAL_LIST_TPS& r);
QVariantList toCacheRow(const KONTAK_LIST_TPS& r);
QVariantList toCacheRow(const GRUP_LIST_TPS& r);
void fromCacheRow(const QVariantList& row, SENT_LIST_TPS* r);
void fromCacheRow(const QVariantList& row, INBOX_LIST_TPS* r);
void fromCacheRow(const QVariantList& row, OUTBOX_LIST_TPS* r);
void fromCacheRow(const QVariantList& row, DRAFT_LIST_TPS* r);
void fromCacheRow(const QVariantList& row, SPAM_LIST_TPS* r);
void fromCacheRow(const QVariantList& row, SENT_JADWAL_LIST_TPS* r);
void fromCacheRow(const QVariantList& row, KONTAK_LIST_TPS* r);
void fromCacheRow(const QVariantList& row, GRUP_LIST_TPS* r);

// A window on a cache as a list shows it: the rows in one key order, optionally only
// those whose field contains a text (case ignored, taken literally) and those from an id on.
struct CacheView {
    QString key = QStringLiteral("PRIMARY");
    bool reverse = false;  // the key's order read backwards
    QString filterField;   // a field of a key ("NO_HANDPHONE", "NAMA_KONTAK", ...)
    QString filterText;    // empty: no filter
    qint64 minId = 0;      // 0: every id
};

// One opener's handle on a cache file; use it on one thread.
class CacheFile {
public:
    explicit CacheFile(CacheKind kind);
    ~CacheFile();
    CacheFile(const CacheFile&) = delete;
    CacheFile& operator=(const CacheFile&) = delete;

    // Opens for reading and writing; a missing file is created empty and a file of
    // another layout version (or not readable as a cache) is built anew, empty.
    bool open();
    bool isOpen() const;
    // True when open() created the file or built it anew (its rows must be re-queued).
    bool recreated() const { return recreated_; }
    QString error() const { return error_; }
    CacheKind kind() const { return kind_; }
    void close();

    // Batch: writes between begin and end are flushed together at end.
    bool begin();
    bool end();

    bool getRow(qint64 id, QVariantList* row);
    bool addRow(const QVariantList& row);  // false when the id is taken
    bool replaceRow(const QVariantList& row);  // by the id in the row; false when absent
    bool removeRow(qint64 id);                 // false when absent
    bool clear();
    qint64 count();
    // Rows whose key fields equal values, in key order (key names as the lists use them:
    // "PRIMARY", "INO_HANDPHONE", "INAMA_KONTAK", "ITANGGAL_JAM", ...).
    std::vector<QVariantList> rowsByKey(const QString& key, const QVariantList& values);
    // Every row in the order of the key (not for lists: they read windows below).
    std::vector<QVariantList> allRows(const QString& key = QStringLiteral("PRIMARY"));
    // One page of the rows whose text columns contain word ("%" and "_" literal, case of
    // ASCII letters ignored; an empty word matches every row), in the order of key.
    std::vector<QVariantList> rowsContaining(const QString& key, const QStringList& columns, const QString& word,
                                             qint64 offset, int limit, bool descending = false);
    qint64 countContaining(const QStringList& columns, const QString& word);
    // The same for the ids from fromId to toId, highest id first (for searches in steps).
    std::vector<QVariantList> rowsContainingInIds(const QStringList& columns, const QString& word, qint64 fromId,
                                                  qint64 toId);
    // Lowest and highest id; false when the cache is empty.
    bool idRange(qint64* lowest, qint64* highest);

    // Windowed reads for the lists; none reads more than the rows it returns, except
    // for counting. Rows of the view.
    qint64 countRows(const CacheView& view);
    // limit rows from offset in the view's order; knownCount (the view's count, when known)
    // lets a page near the end be read from the end.
    std::vector<QVariantList> pageRows(const CacheView& view, qint64 offset, int limit, qint64 knownCount = -1);
    // Place of the row with that id in the view; -1 when the view does not hold it.
    qint64 positionOfId(const CacheView& view, qint64 id);
    // Rows of the view that come before any row whose key starts with these values (the
    // place the first row at or after them in the view's order would take).
    qint64 positionOfKey(const CacheView& view, const QVariantList& values);
    // Id of the first row in the view's order whose first key field starts with prefix
    // (case ignored); 0 when none.
    qint64 firstIdStartingWith(const CacheView& view, const QString& prefix);

    template <class R>
    bool get(qint64 id, R* rec) {
        QVariantList row;
        if (!getRow(id, &row)) return false;
        fromCacheRow(row, rec);
        return true;
    }
    template <class R>
    bool add(const R& rec) { return addRow(toCacheRow(rec)); }
    template <class R>
    bool replace(const R& rec) { return replaceRow(toCacheRow(rec)); }
    template <class R>
    std::vector<R> byKey(const QString& key, const QVariantList& values) {
        std::vector<R> out;
        for (const QVariantList& row : rowsByKey(key, values)) {
            R r;
            fromCacheRow(row, &r);
            out.push_back(std::move(r));
        }
        return out;
    }
    template <class R>
    std::vector<R> all(const QString& key = QStringLiteral("PRIMARY")) {
        std::vector<R> out;
        for (const QVariantList& row : allRows(key)) {
            R r;
            fromCacheRow(row, &r);
            out.push_back(std::move(r));
        }
        return out;
    }

private:
    struct Impl;
    CacheKind kind_;
    std::unique_ptr<Impl> d_;
    QString error_;
    bool recreated_ = false;
};

// Deletes the cache file (with its journal files); the next open builds it empty.
bool removeCacheFile(CacheKind kind);
// Checks one cache the way the start-up does: true when it had to be created or built
// anew (missing, unreadable or of another version) and its table must be re-queued.
bool cacheNeedsRequeue(CacheKind kind);

}  // namespace tavo
