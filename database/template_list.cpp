/*
 * Reads the template table for a paged list in the order of id_template, so the place that
 * positionOfId returns can serve as the offset given to page. A failed read in count or page is
 * written to the log.
 */
#include "database/template_list.h"

#include "common/db.h"
#include "utility/vum.h"

namespace tavo::template_list {

qint64 count() {
    bool ok = false;
    QString error;
    const QVariant n = dbScalar(QStringLiteral("select count(*) as rcol1 from template"), {}, &ok, &error);
    if (!ok) WRITE_LOG(QStringLiteral("Template list Error. ") + error);
    return n.toLongLong();
}

std::vector<QVariantList> page(qint64 offset, int limit) {
    std::vector<QVariantList> out;
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(QStringLiteral("select id_template as rcol1, nama_template as rcol2, pesan_sms as rcol3 "
                                              "from template order by id_template limit ? offset ?"),
                               {limit, offset}, &ok, &error);
    if (!ok) WRITE_LOG(QStringLiteral("Template list Error. ") + error);
    for (const Row& r : rows)
        out.push_back({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString()});
    return out;
}

// The place is the number of smaller ids: with ids 3, 5 and 9, id 9 is at 2. The second count
// tells a missing id from one at place 0.
qint64 positionOfId(qint64 id) {
    const Rows rows = dbSelect(QStringLiteral("select count(*) as rcol1, (select count(*) from template where id_template = ?) "
                                              "as rcol2 from template where id_template < ?"),
                               {id, id});
    if (rows.empty() || rows.front().value(1).toLongLong() == 0) return -1;
    return rows.front().value(0).toLongLong();
}

// Ids are compared as text, so with ids 2, 10 and 11 the prefix 1 gives 10.
qint64 firstIdStartingWith(const QString& prefix) {
    if (prefix.isEmpty()) return 0;
    return dbScalar(QStringLiteral("select id_template as rcol1 from template where left(cast(id_template as char), ?) = ? "
                                   "order by id_template limit 1"),
                    {prefix.size(), prefix})
        .toLongLong();
}

}  // namespace tavo::template_list
