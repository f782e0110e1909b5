#pragma once
// Points every list cache at a file of its own in a test's folder for the life of the
// object, and back where it was afterwards.
#include <QDir>
#include <QString>
#include <vector>

#include "database/cache_store.h"

namespace tavo::test {

class CachePaths {
public:
    // Each cache becomes folder/<its table><suffix>.
    CachePaths(const QString& folder, const QString& suffix) {
        for (CacheKind k : ALL_CACHE_KINDS) {
            saved_.push_back(cacheInfo(k).path->get());
            cacheInfo(k).path->set(QDir(folder).filePath(cacheInfo(k).table + suffix));
        }
    }
    ~CachePaths() {
        for (size_t i = 0; i < saved_.size(); ++i) cacheInfo(ALL_CACHE_KINDS[i]).path->set(saved_[i]);
    }
    CachePaths(const CachePaths&) = delete;
    CachePaths& operator=(const CachePaths&) = delete;

private:
    std::vector<QString> saved_;
};

}  // namespace tavo::test
