/*
 * Builds the filter texts that limit the sent and inbox lists to recent days. The day limit is
 * turned into a lowest id by a query on each table, so the filter compares ids and not dates.
 * Filters switched off are cleared first, then the others are computed, and the refresh flags are
 * set only when no query failed.
 */
#include "utility/list_filter.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_list_filter.h"
#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct ListFilter {
    const char* table;
    const char* idColumn;
    const char* prefix;  // "(SENLISTTPS:id_sent >= "
    glo::Text& filter;
    long days;
};

// Computes one list's filter; false (and logged) when a statement failed.
bool computeFilter(const ListFilter& f, const QDate& today) {
    const QString table = QString::fromLatin1(f.table);
    const QString id = QString::fromLatin1(f.idColumn);
    const QDateTime from(firstShownDay(today, f.days), QTime(0, 0));
    bool ok = false;
    QString error;
    QVariant first = dbScalar(QStringLiteral("select %1 as rcol1 from %2 where tanggal >= ? order by %1 limit 1").arg(id, table),
                              {from}, &ok, &error);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Set_Filter_Browse_Sent_Inbox Error. ") + error);
        return false;
    }
    // No row since the first shown day gives 0 here. The filter then starts one past the last id,
    // so with 120 as the last it reads >= 121 and hides the old rows but lets new ones in; an
    // empty table gives 1.
    long value = first.toLongLong();
    if (value <= 0) {
        const QVariant last =
            dbScalar(QStringLiteral("select %1 as rcol1 from %2 order by %1 desc limit 1").arg(id, table), {}, &ok, &error);
        if (!ok) {
            WRITE_LOG(QStringLiteral("Set_Filter_Browse_Sent_Inbox Error. ") + error);
            return false;
        }
        value = last.toLongLong() > 0 ? last.toLongLong() + 1 : 1;
    }
    f.filter.set(QString::fromLatin1(f.prefix) + QString::number(value) + u')');
    return true;
}

}  // namespace

// Today counts as one of the days, hence the minus one: 7 days on 10 March start at 4 March.
QDate firstShownDay(const QDate& today, long days) { return days < 1 ? QDate() : today.addDays(-(days - 1)); }

void SET_FILTER_BROWSE_SENT_INBOX(std::uint8_t refresh) {
    const QDate today = clock::now().date();
    const ListFilter lists[] = {
        {"sent", "id_sent", "(SENLISTTPS:id_sent >= ", glo::FILTER_BROWSE_SENT, glo::FILTER_BROWSE_SENT_HARI.load()},
        {"inbox", "id_inbox", "(INBLISTTPS:id_inbox >= ", glo::FILTER_BROWSE_INBOX, glo::FILTER_BROWSE_INBOX_HARI.load()}};
    for (const ListFilter& f : lists)
        if (f.days < 1) f.filter.set({});
    // A failure stops the run: that list keeps its old filter, though an earlier one may already
    // have its new one.
    for (const ListFilter& f : lists)
        if (f.days > 0 && !computeFilter(f, today)) return;
    if (refresh) {
        glo::FLAG_SENT_REFRESH = 1;
        glo::FLAG_INBOX_REFRESH = 1;
    }
}

}  // namespace tavo
