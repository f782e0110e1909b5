/*
 * Walks a fixed table of flags and turns each raised one into a list re-read with a new caption,
 * or into a drop list refill, all through the hooks. Work is requested by raising a flag: run()
 * consumes it, while tabShown() records the visible page and may raise that page's flag for the
 * next walk. A flag goes down once its row is acted on or refused. It stays up while the row waits
 * for its page or the program is exiting.
 */
#include "app/windows/list_refresh.h"

#include "common/glo.h"
#include "common/glo_cache.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "utility/number_text.h"

namespace tavo {
namespace {

struct Row {
    glo::Flag* flag;
    std::optional<ListKind> list;  // none: a drop list
    int drop = 0;
    // A mismatch here leaves the flag raised, so the request waits; a mismatch in tabInside drops
    // it. With page 4 shown, a raised contact flag (tabBefore 1) survives until page 1 appears,
    // while an inbox flag (tabInside 3) is cleared unread and raised again by tabShown(3).
    int tabBefore = 0;  // 0: no condition
    int tabInside = 0;
    glo::Flag* sync = nullptr;
    bool outboxDeleteAll = false;
    // Must be set in a row that has a list, because run() dereferences it without a null test.
    // Drop list rows may leave it null, as they are finished before that point.
    glo::Flag* busy = nullptr;
};

const Row* rows(size_t* n) {
    static const Row table[] = {
        {&glo::FLAG_SENT_JADWAL_REFRESH, ListKind::SentJadwal, 0, 9, 0, &glo::FLAG_SENT_JADWAL_SINKRON_INPROSES, false,
         &glo::REQUEST_SENTJADWAL},
        {&glo::FLAG_SENT_REFRESH, ListKind::Sent, 0, 0, 4, &glo::FLAG_SENT_SINKRON_INPROSES, false, &glo::REQUEST_SENT},
        {&glo::FLAG_OUTBOX_REFRESH, ListKind::Outbox, 0, 0, 10, &glo::FLAG_OUTBOX_SINKRON_INPROSES, true,
         &glo::REQUEST_OUTBOX},
        {&glo::FLAG_DRAFT_REFRESH, ListKind::Draft, 0, 5, 5, &glo::FLAG_DRAFT_SINKRON_INPROSES, false, &glo::REQUEST_DRAFT},
        {&glo::FLAG_INBOX_REFRESH, ListKind::Inbox, 0, 0, 3, &glo::FLAG_INBOX_SINKRON_INPROSES, false, &glo::REQUEST_INBOX},
        {&glo::FLAG_KONTAK_REFRESH, ListKind::Kontak, 0, 1, 0, nullptr, false, &glo::REQUEST_KONTAK},
        {&glo::FLAG_GRUP_REFRESH, ListKind::Grup, 0, 2, 0, &glo::FLAG_GRUP_SINKRON_INPROSES, false, &glo::REQUEST_GRUP},
        {&glo::FLAG_TEMPLATE_REFRESH, ListKind::Template, 0, 6, 6, nullptr, false, &glo::REQUEST_TEMPLATE},
        {&glo::FLAG_PROPINSI_REFRESH, std::nullopt, DROP_PROPINSI},
        {&glo::FLAG_KOTA_REFRESH, std::nullopt, DROP_KOTA},
        {&glo::FLAG_SAPAAN_REFRESH, std::nullopt, DROP_SAPAAN},
        {&glo::FLAG_SPAM_REFRESH, ListKind::Spam, 0, 11, 11, &glo::FLAG_SPAM_SINKRON_INPROSES, false, &glo::REQUEST_SPAM},
        {&glo::FLAG_BLACKLIST_REFRESH, ListKind::Blacklist, 0, 0, 12, &glo::FLAG_BLACKLIST_SINKRON_INPROSES, false,
         &glo::REQUEST_BLACKLIST},
    };
    *n = std::size(table);
    return table;
}

}  // namespace

std::optional<QString> listCaption(ListKind list, qint64 count, const QString& bahasa) {
    const char* id = "";
    const char* en = "";
    switch (list) {
        case ListKind::SentJadwal: id = "SMS TERJADWAL("; en = "SCHEDULED SMS("; break;
        case ListKind::Sent: id = "SMS TERKIRIM("; en = "SENT("; break;
        case ListKind::Outbox: id = "SMS TERTUNDA("; en = "OUTBOX("; break;
        case ListKind::Draft: id = "SMS SEMENTARA("; en = "DRAFT("; break;
        case ListKind::Inbox: id = "SMS MASUK("; en = "INBOX("; break;
        case ListKind::Kontak: id = "KONTAK("; en = "CONTACTS("; break;
        case ListKind::Grup: id = en = "GRUP("; break;
        case ListKind::Template: id = "SMS TEMPLATE("; en = "TEMPLATE("; break;
        case ListKind::Spam: id = "SMS SPAM("; en = "SPAM("; break;
        case ListKind::Blacklist: id = en = "Blacklist("; break;
    }
    const QString language = bahasa.trimmed();
    const char* word = nullptr;
    // A blank setting counts as Indonesian.
    if (language.isEmpty() || language == glo::BAHASA_INDONESIA) word = id;
    else if (language == glo::BAHASA_INGGRIS) word = en;
    else if (list == ListKind::Grup || list == ListKind::Blacklist) word = id;
    if (!word) return std::nullopt;
    return QString::fromLatin1(word) + groupThousands(count) + u')';
}

void ListRefresh::run() {
    if (glo::FLAG_EXIT_PROGRAM.load() != 0) return;
    size_t n = 0;
    const Row* table = rows(&n);
    for (size_t i = 0; i < n; ++i) {
        const Row& r = table[i];
        if (r.flag->load() == 0) continue;
        if (r.tabBefore != 0 && r.tabBefore != visibleTab_) continue;  // waits until its page is shown
        if (!r.list) {
            *r.flag = 0;
            if (hooks_.refillDropList) hooks_.refillDropList(r.drop);
            continue;
        }
        // Draft, template and spam name the same page in both tab fields, so after the wait above
        // the page test cannot refuse them.
        const bool refused = (r.tabInside != 0 && r.tabInside != visibleTab_) || (r.sync && r.sync->load() != 0) ||
                             (r.outboxDeleteAll && glo::FLAG_HAPUS_OUTBOX_ALL.load() != 0) || r.busy->load() != 0;
        if (refused) {
            *r.flag = 0;
            continue;
        }
        *r.busy = 1;
        // Cleared before the read: a drain that raises the flag meanwhile gets another read.
        *r.flag = 0;
        // Exit is tested again because hooks of earlier rows have run since the walk began.
        if (glo::FLAG_EXIT_PROGRAM.load() == 0 && hooks_.reread) hooks_.reread(*r.list);
        *r.busy = 0;
        // Counted after the re-read; without a count hook the caption shows 0.
        const qint64 count = hooks_.count ? hooks_.count(*r.list) : 0;
        if (const auto text = listCaption(*r.list, count, glo::BAHASA.get()); text && hooks_.setCaption)
            hooks_.setCaption(*r.list, *text);
    }
}

// Pages 5 and 6 raise nothing, but recording them lets a waiting draft or template flag through.
// Pages outside the cases return before the assignment: going from 3 to 7 keeps 3, so inbox
// requests are still served.
void ListRefresh::tabShown(int position) {
    glo::Flag* raise = nullptr;
    switch (position) {
        case 1: raise = &glo::FLAG_KONTAK_REFRESH; break;
        case 2: raise = &glo::FLAG_GRUP_REFRESH; break;
        case 3: raise = &glo::FLAG_INBOX_REFRESH; break;
        case 4: raise = &glo::FLAG_SENT_REFRESH; break;
        case 5:
        case 6: break;
        case 9: raise = &glo::FLAG_SENT_JADWAL_REFRESH; break;
        case 10: raise = &glo::FLAG_OUTBOX_REFRESH; break;
        case 11: raise = &glo::FLAG_SPAM_REFRESH; break;
        case 12: raise = &glo::FLAG_BLACKLIST_REFRESH; break;
        default: return;  // the form, lock and programming pages leave the number as it is
    }
    visibleTab_ = position;
    if (raise) *raise = 1;
}

}  // namespace tavo
