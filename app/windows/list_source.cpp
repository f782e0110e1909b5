/*
 * Gives the lists one reading interface over two stores: a cache file, opened on first use, and
 * the template table, reached through free functions. Positions and offsets count rows from 0
 * within the given view, which the template source ignores because it has a single order and no
 * filter.
 */
#include "app/windows/list_source.h"

#include <algorithm>

#include "database/template_list.h"

namespace tavo {
namespace {

class CacheSource : public ListSource {
public:
    explicit CacheSource(CacheKind kind) : file_(kind) {}
    // Only closes; the next call that reads goes through open() and gets a fresh handle.
    void reopen() override { file_.close(); }
    qint64 total() override { return open() ? file_.count() : 0; }
    qint64 count(const CacheView& v) override { return open() ? file_.countRows(v) : 0; }
    std::vector<QVariantList> page(const CacheView& v, qint64 offset, int limit, qint64 count) override {
        return open() ? file_.pageRows(v, offset, limit, count) : std::vector<QVariantList>{};
    }
    // A file that cannot be opened answers -1 here, since 0 is a real position; the other calls
    // answer 0 or no rows.
    qint64 positionOfId(const CacheView& v, qint64 id) override { return open() ? file_.positionOfId(v, id) : -1; }
    qint64 positionOfKey(const CacheView& v, const QVariantList& values) override {
        return open() ? file_.positionOfKey(v, values) : 0;
    }
    qint64 firstIdStartingWith(const CacheView& v, const QString& prefix) override {
        return open() ? file_.firstIdStartingWith(v, prefix) : 0;
    }

private:
    // Must precede each use of file_. A failed open is not remembered, so the next call tries
    // again.
    bool open() { return file_.isOpen() || file_.open(); }
    CacheFile file_;
};

class TemplateSource : public ListSource {
public:
    qint64 total() override { return template_list::count(); }
    qint64 count(const CacheView&) override { return template_list::count(); }
    std::vector<QVariantList> page(const CacheView&, qint64 offset, int limit, qint64) override {
        return template_list::page(offset, limit);
    }
    qint64 positionOfId(const CacheView&, qint64 id) override { return template_list::positionOfId(id); }
    // The first key value is taken as the row id. A negative position becomes 0, so an id that is
    // not found lands on the first row.
    qint64 positionOfKey(const CacheView&, const QVariantList& values) override {
        return values.isEmpty() ? 0 : std::max<qint64>(0, template_list::positionOfId(values.front().toLongLong()));
    }
    qint64 firstIdStartingWith(const CacheView&, const QString& prefix) override {
        return template_list::firstIdStartingWith(prefix);
    }
};

}  // namespace

std::unique_ptr<ListSource> makeCacheSource(CacheKind kind) { return std::make_unique<CacheSource>(kind); }
std::unique_ptr<ListSource> makeTemplateSource() { return std::make_unique<TemplateSource>(); }

}  // namespace tavo
