#pragma once
// Where a list reads its rows: a cache file, or the template table, a window at a time.
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "database/cache_store.h"

namespace tavo {

class ListSource {
public:
    virtual ~ListSource() = default;
    // Drops the handle so the next read opens the file again (a cache may be rebuilt).
    virtual void reopen() {}
    // Rows of the whole file (the caption's count).
    virtual qint64 total() = 0;
    virtual qint64 count(const CacheView& v) = 0;
    virtual std::vector<QVariantList> page(const CacheView& v, qint64 offset, int limit, qint64 count) = 0;
    virtual qint64 positionOfId(const CacheView& v, qint64 id) = 0;
    virtual qint64 positionOfKey(const CacheView& v, const QVariantList& values) = 0;
    virtual qint64 firstIdStartingWith(const CacheView& v, const QString& prefix) = 0;
};

std::unique_ptr<ListSource> makeCacheSource(CacheKind kind);
std::unique_ptr<ListSource> makeTemplateSource();

}  // namespace tavo
