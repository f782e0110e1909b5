// The main window's lists: columns and cells, icons and colours, searches, delete
// keys, the refresh walk and the tick, on small caches filled through CacheFile.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/windows/frozen_table.h"
#include "app/windows/group_header.h"
#include "app/windows/list_look.h"
#include "app/windows/list_page.h"
#include "app/windows/list_refresh.h"
#include "app/windows/main_window.h"
#include "common/glo_cache.h"
#include "common/glo_list_filter.h"
#include "common/glo_modem.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "tests/support/cache_paths.h"
#include "tests/support/qt_print.h"

namespace tavo {
namespace {

// --- Row looks -------------------------------------------------------------------

TEST(ListLook, ModemIconsByListAndNumber) {
    // One row of the table: a list, a modem number and the icon name expected for the pair. An
    // empty name means that the list shows no modem icon.
    struct Case {
        ListKind list;
        long modem;
        const char* icon;
    };
    // The fallback differs by list. Number 0 gives the "-tmp" icon in Inbox and Sent but the plain
    // hp0 icon in Outbox and Draft, and hp1 in Spam. Sent still has an own icon for 256 but not
    // for 300, and Spam sends 17 to hp1 although 12 has its own.
    const Case cases[] = {
        {ListKind::Inbox, 7, "~hp7-32-24.ico"},      {ListKind::Sent, 7, "~hp7-32-24.ico"},
        {ListKind::Outbox, 7, "~hp7-32-24.ico"},     {ListKind::Inbox, 9903, "~hpM-32-24.ico"},
        {ListKind::Sent, 9903, "~hpM-32-24.ico"},    {ListKind::Outbox, 9903, "~hpM-32-24.ico"},
        {ListKind::Inbox, 0, "~hp0-32-24-tmp.ico"},  {ListKind::Inbox, 9901, "~hp0-32-24-tmp.ico"},
        {ListKind::Inbox, 300, "~hp0-32-24-tmp.ico"}, {ListKind::Sent, 0, "~hp0-32-24-tmp.ico"},
        {ListKind::Sent, 9901, "~hp0-32-24-tmp.ico"}, {ListKind::Sent, 300, "~hp0-32-24-tmp.ico"},
        {ListKind::Sent, 256, "~hp256-32-24.ico"},   {ListKind::Outbox, 9901, "~hp0-32-24.ico"},
        {ListKind::Outbox, 0, "~hp0-32-24.ico"},     {ListKind::Draft, 9901, "~hp1-32-24.ico"},
        {ListKind::SentJadwal, 9901, "~hp1-32-24.ico"}, {ListKind::Spam, 9901, "~hp1-32-24.ico"},
        {ListKind::Draft, 0, "~hp0-32-24.ico"},      {ListKind::Spam, 0, "~hp1-32-24.ico"},
        // Every modem of the system has its own icon, not only 1 to 8.
        {ListKind::Draft, 12, "~hp12-32-24.ico"},    {ListKind::SentJadwal, 12, "~hp12-32-24.ico"},
        {ListKind::Spam, 12, "~hp12-32-24.ico"},     {ListKind::Spam, 17, "~hp1-32-24.ico"},
        {ListKind::Draft, 9903, "~hpM-32-24.ico"},   {ListKind::Blacklist, 7, ""},
        {ListKind::Grup, 7, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(modemIconName(c.list, c.modem), c.icon) << int(c.list) << " " << c.modem;
}

TEST(ListLook, MessageAndNumberIconsColoursAndBoldFollowTheRowsOwnFields) {
    EXPECT_EQ(messageIconName(ListKind::Inbox, "R"), "~reply-sms32-24.ico");
    EXPECT_EQ(messageIconName(ListKind::Inbox, "F"), "~forward-sms32-24.ico");
    EXPECT_EQ(messageIconName(ListKind::Inbox, "Z"), "~reply-forward-32-24.ico");
    // The match is exact and case sensitive: lower-case "r" and "z" fall to the plain message icon
    // just as an empty field does.
    for (const char* other : {"S", "", "r", "z"}) EXPECT_EQ(messageIconName(ListKind::Inbox, other), "~sms-32-24.ico");
    EXPECT_EQ(messageIconName(ListKind::Sent, "1"), "~sent-32-24-delivered.ico");
    EXPECT_EQ(messageIconName(ListKind::Sent, "9"), "~sent-32-24-not-delivered.ico");
    EXPECT_EQ(messageIconName(ListKind::Sent, "0"), "~sent-32-24.ico");
    EXPECT_EQ(messageIconName(ListKind::Draft, "x"), "~draft32-24.ico");
    EXPECT_EQ(messageIconName(ListKind::Outbox, ""), "~outbox-sent-32-24.ico");
    EXPECT_EQ(messageIconName(ListKind::Spam, "R"), "");
    EXPECT_EQ(numberStatusIconName("1"), "~kontak-sms.ico");
    EXPECT_EQ(numberStatusIconName("2"), "~kontak-sms-delivered.ico");
    EXPECT_EQ(numberStatusIconName(""), "");

    const QColor red(255, 0, 0), yellow(255, 255, 0), white(255, 255, 255);
    // The first three colours are the text, the background and the selected text, as the contact
    // search test reads them back through the model's roles. Only an upper-case "Y" gives them.
    EXPECT_EQ(kontakColours("Y"), (RowColours{white, red, yellow, red}));
    for (const char* other : {"y", "T", ""}) EXPECT_EQ(kontakColours(other), RowColours{}) << other;
    EXPECT_EQ(outboxColours(2), RowColours{});
    // A default QColor is invalid, which stands for "no colour set", so from a counter of 3 only
    // the text turns red, selected or not. A counter of 2 leaves the row plain.
    EXPECT_EQ(outboxColours(3), (RowColours{red, QColor(), red, QColor()}));
    EXPECT_EQ(outboxColours(4), (RowColours{red, QColor(), red, QColor()}));

    INBOX_LIST_TPS unread;
    // An unread row is bold in its first 5 columns, 0 to 4, which are the ones the inbox shows;
    // the hidden columns from 5 on get no bold font.
    unread.ISREAD = 0;
    EXPECT_EQ(rowLook(ListKind::Inbox, toCacheRow(unread)).boldColumns, 5);
    unread.ISREAD = 1;
    EXPECT_EQ(rowLook(ListKind::Inbox, toCacheRow(unread)).boldColumns, 0);
}

// --- Captions and the refresh walk ------------------------------------------------

TEST(ListRefreshCaption, CountsGroupThousandsInTheChosenLanguage) {
    // The dot separates thousands in both languages. An empty language gives the Indonesian
    // wording, and spaces around the language name do no harm.
    EXPECT_EQ(listCaption(ListKind::Sent, 1234567, "Inggris(English)"), "SENT(1.234.567)");
    EXPECT_EQ(listCaption(ListKind::Spam, 0, "Inggris(English)"), "SPAM(0)");
    EXPECT_EQ(listCaption(ListKind::Inbox, 1234, " Bahasa Indonesia "), "SMS MASUK(1.234)");
    EXPECT_EQ(listCaption(ListKind::Inbox, 5, ""), "SMS MASUK(5)");
    EXPECT_EQ(listCaption(ListKind::SentJadwal, 5, "Inggris(English)"), "SCHEDULED SMS(5)");
    // Contacts have no caption in this language, so the result is nullopt rather than an empty
    // text, while groups still get one.
    EXPECT_EQ(listCaption(ListKind::Kontak, 5, "Jawa"), std::nullopt);
    EXPECT_EQ(listCaption(ListKind::Grup, 5, "Jawa"), "GRUP(5)");
    EXPECT_EQ(listCaption(ListKind::Blacklist, 1000, "Inggris(English)"), "Blacklist(1.000)");
}

// Puts the global refresh, sync and busy flags and the language back to their start values when it
// is made and again when it goes out of scope, so a case that fails cannot leak into the next.
// MainLists calls reset() directly for the same purpose.
struct WalkFlags {
    WalkFlags() { reset(); }
    ~WalkFlags() { reset(); }
    static void reset() {
        // A new flag that the walk reads has to be added to this list, or its value will carry
        // over from one case to the next.
        for (glo::Flag* f : {&glo::FLAG_SENT_JADWAL_REFRESH, &glo::FLAG_SENT_REFRESH, &glo::FLAG_OUTBOX_REFRESH,
                             &glo::FLAG_DRAFT_REFRESH, &glo::FLAG_INBOX_REFRESH, &glo::FLAG_KONTAK_REFRESH,
                             &glo::FLAG_GRUP_REFRESH, &glo::FLAG_TEMPLATE_REFRESH, &glo::FLAG_PROPINSI_REFRESH,
                             &glo::FLAG_KOTA_REFRESH, &glo::FLAG_SAPAAN_REFRESH, &glo::FLAG_SPAM_REFRESH,
                             &glo::FLAG_BLACKLIST_REFRESH, &glo::FLAG_INBOX_SINKRON_INPROSES,
                             &glo::FLAG_OUTBOX_SINKRON_INPROSES, &glo::FLAG_KONTAK_SINKRON_INPROSES,
                             &glo::FLAG_DRAFT_SINKRON_INPROSES, &glo::FLAG_HAPUS_OUTBOX_ALL, &glo::REQUEST_INBOX,
                             &glo::FLAG_EXIT_PROGRAM})
            *f = 0;
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
    }
};

TEST(ListRefreshWalk, RereadsOrDropsByPageSyncBusyAndOutboxDeleteAll) {
    struct Case {
        const char* name;
        glo::Flag* flag;
        ListKind list;
        // The page number as the walk counts it, one more than the tab's index: the inbox is tab 2
        // and page 3, the outbox tab 9 and page 10.
        int visible;
        glo::Flag* blocker;  // set to 1 before the walk, or null
        bool reread;
        // 0 means the request was used up, by a read or by being dropped; 1 means it waits until
        // its page is shown.
        int flagAfter;
    };
    // Hidden pages do not behave alike: an inbox request is dropped, while drafts, contacts,
    // templates and schedules keep theirs. A running sync drops the request for inbox and drafts,
    // yet contacts are read all the same.
    const Case cases[] = {
        {"inbox shown", &glo::FLAG_INBOX_REFRESH, ListKind::Inbox, 3, nullptr, true, 0},
        {"inbox hidden: dropped", &glo::FLAG_INBOX_REFRESH, ListKind::Inbox, 4, nullptr, false, 0},
        {"inbox syncing: dropped", &glo::FLAG_INBOX_REFRESH, ListKind::Inbox, 3, &glo::FLAG_INBOX_SINKRON_INPROSES, false, 0},
        {"inbox busy: dropped", &glo::FLAG_INBOX_REFRESH, ListKind::Inbox, 3, &glo::REQUEST_INBOX, false, 0},
        {"outbox delete-all: dropped", &glo::FLAG_OUTBOX_REFRESH, ListKind::Outbox, 10, &glo::FLAG_HAPUS_OUTBOX_ALL, false, 0},
        {"outbox shown", &glo::FLAG_OUTBOX_REFRESH, ListKind::Outbox, 10, nullptr, true, 0},
        {"drafts hidden: kept", &glo::FLAG_DRAFT_REFRESH, ListKind::Draft, 3, nullptr, false, 1},
        {"drafts shown", &glo::FLAG_DRAFT_REFRESH, ListKind::Draft, 5, nullptr, true, 0},
        {"drafts syncing: dropped", &glo::FLAG_DRAFT_REFRESH, ListKind::Draft, 5, &glo::FLAG_DRAFT_SINKRON_INPROSES, false, 0},
        {"contacts hidden: kept", &glo::FLAG_KONTAK_REFRESH, ListKind::Kontak, 2, nullptr, false, 1},
        {"contacts read while syncing", &glo::FLAG_KONTAK_REFRESH, ListKind::Kontak, 1, &glo::FLAG_KONTAK_SINKRON_INPROSES, true, 0},
        {"templates hidden: kept", &glo::FLAG_TEMPLATE_REFRESH, ListKind::Template, 1, nullptr, false, 1},
        {"blacklist shown", &glo::FLAG_BLACKLIST_REFRESH, ListKind::Blacklist, 12, nullptr, true, 0},
        {"schedules hidden: kept", &glo::FLAG_SENT_JADWAL_REFRESH, ListKind::SentJadwal, 10, nullptr, false, 1},
        {"spam shown", &glo::FLAG_SPAM_REFRESH, ListKind::Spam, 11, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the flags and blocker that one case raises are cleared
        // before the next begins.
        WalkFlags flags;
        std::vector<ListKind> reread;
        std::vector<QString> captions;
        // refillDropList is left unset. The reset below clears the drop list flags, so run() has
        // none to refill.
        RefreshHooks hooks;
        hooks.reread = [&](ListKind k) { reread.push_back(k); };
        hooks.count = [](ListKind) { return qint64(1234); };
        hooks.setCaption = [&](ListKind, const QString& t) { captions.push_back(t); };
        ListRefresh walk(hooks);
        // Showing a page can itself raise that page's refresh flag, as page 4 does for the sent
        // list, so this must come before the reset and not after it.
        walk.tabShown(c.visible);
        flags.reset();  // only the case's own flag
        *c.flag = 1;
        // Set after the reset, which would otherwise clear the blocker as well.
        if (c.blocker) *c.blocker = 1;
        walk.run();
        EXPECT_EQ(reread.size(), c.reread ? 1u : 0u) << c.name;
        // The size check above does not stop the test, and front() on an empty vector is
        // undefined, hence the second look.
        if (c.reread && !reread.empty()) {
            EXPECT_EQ(reread.front(), c.list) << c.name;
        }
        EXPECT_EQ(c.flag->load(), c.flagAfter) << c.name;
        EXPECT_EQ(captions.size(), c.reread ? 1u : 0u) << c.name;
        // The walk must leave the inbox busy mark at 0 when it is done. The case that raises the
        // mark itself is left out, since there it is the test's own value.
        if (c.blocker != &glo::REQUEST_INBOX) {
            EXPECT_EQ(glo::REQUEST_INBOX.load(), 0) << c.name;
        }
    }
}

TEST(ListRefreshWalk, ClearsTheFlagBeforeTheReadAndRefillsDropListsOnAnyPage) {
    WalkFlags flags;
    std::vector<int> drops;
    RefreshHooks hooks;
    // A drain that finishes during the read raises the flag again: it stays raised.
    hooks.reread = [](ListKind) { glo::FLAG_INBOX_REFRESH = 1; };
    hooks.count = [](ListKind) { return qint64(0); };
    hooks.refillDropList = [&](int row) { drops.push_back(row); };
    ListRefresh walk(hooks);
    // Nothing here sets the inbox flag by hand, so the read in run() depends on this call raising
    // it.
    walk.tabShown(3);
    EXPECT_EQ(walk.visibleTab(), 3);
    glo::FLAG_KOTA_REFRESH = 1;
    glo::FLAG_SAPAAN_REFRESH = 1;
    walk.run();
    // The hook raised the flag during the read. Had run() cleared it after the read instead of
    // before, this would be 0 and the rows that arrived meanwhile would wait for another request.
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 1);
    // Both drop lists are refilled although the inbox is the page on show, in the order town, then
    // salutation.
    EXPECT_EQ(drops, (std::vector<int>{DROP_KOTA, DROP_SAPAAN}));
    EXPECT_EQ(glo::FLAG_KOTA_REFRESH.load(), 0);
    // The form pages leave the number; drafts and templates raise nothing.
    walk.tabShown(7);
    EXPECT_EQ(walk.visibleTab(), 3);
    // Cleared first, so that a 1 found below could only come from tabShown(5).
    glo::FLAG_DRAFT_REFRESH = 0;
    walk.tabShown(5);
    EXPECT_EQ(walk.visibleTab(), 5);
    EXPECT_EQ(glo::FLAG_DRAFT_REFRESH.load(), 0);
    walk.tabShown(4);
    // The sent page is the contrast to drafts: showing it asks for a fresh read.
    EXPECT_EQ(glo::FLAG_SENT_REFRESH.load(), 1);
}

// --- The window over real caches -------------------------------------------------

class MainLists : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Has to stand before the first add(), which opens its cache file by kind alone and is
        // given no path.
        caches_.emplace(dir_.path(), QStringLiteral(".cache"));
        WalkFlags::reset();
        // The browse filters are global and limit the rows a list shows. The refresh test ends
        // with an inbox filter still set, which would hide rows from the tests after it.
        glo::FILTER_BROWSE_INBOX.set({});
        glo::FILTER_BROWSE_SENT.set({});
        // Modem numbers start at 1, so entry 0 is left alone and MAX_MODEM itself is included.
        for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
    }
    void TearDown() override {
        caches_.reset();
        WalkFlags::reset();
        // The page test renames this contact column to "Hobi", and the name is global.
        glo::CAPTION_FIELD1.set("Field 1");
    }
    // Opens the cache, adds one record and lets go of the file again. The ASSERTs end only this
    // helper and not the calling test, which runs on with the failure recorded.
    template <class R>
    static void add(CacheKind kind, const R& r) {
        CacheFile c(kind);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.add(r));
    }
    // The fixed active flag "2" is what later gives the number cell its delivered icon. Pass "Y"
    // as the last argument for a contact in blacklist colours.
    static void addContact(qint64 id, const QString& name, const QString& number, const QString& blacklist = {}) {
        KONTAK_LIST_TPS k;
        k.ID_KONTAK = id;
        k.NAMA_KONTAK = name;
        k.NO_HANDPHONE = number;
        k.BLACKLIST_SMS = blacklist;
        k.FLAG_NOMOR_AKTIF = "2";
        k.AREA_OPERATOR = "Telkomsel";
        add(CacheKind::Kontak, k);
    }
    // Modem 12 and icon "Z" are fixed so that the cells have known icons: hp12 for the modem and
    // reply-forward for the message. The id ends the number, so id 9 has +62819.
    static INBOX_LIST_TPS inbox(qint64 id, const QDateTime& t, const QString& text, int read = 0) {
        INBOX_LIST_TPS r;
        r.ID_INBOX = id;
        r.TANGGAL = t;
        r.NO_HANDPHONE = QString("+6281%1").arg(id);
        r.PESAN_SMS = text;
        r.ID_HARDWARE = 12;
        r.IKON = "Z";
        r.ISREAD = read;
        return r;
    }
    // Reads the display text from the top row down, so comparing the result checks the order of
    // the rows as well as which ones are present.
    static QStringList column(ListPage* p, int col) {
        QStringList out;
        for (int r = 0; r < p->model()->rowCount(); ++r) out << p->model()->index(r, col).data().toString();
        return out;
    }
    // Each character goes out as a key press with key code 0 that carries only its text, so
    // letters such as é need no key of their own. sendEvent delivers at once, so the widget has
    // handled the text on return.
    static void typeText(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    }
    QTemporaryDir dir_;
    std::optional<test::CachePaths> caches_;
};

TEST_F(MainLists, PagesColumnsGroupHeadersCellsAndThePane) {
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    // 1600 characters with a different last one. The cell is cut to 255, while the pane has to
    // show everything up to the final Z.
    const QString longText = QString(1599, 'a') + 'Z';
    add(CacheKind::Inbox, inbox(1, t, longText));
    // Set before the window is built, so that the contact header can pick it up.
    glo::CAPTION_FIELD1.set("Hobi");
    MainWindow w({});
    QTabWidget* sheet = w.sheet();
    ASSERT_EQ(sheet->count(), 14);
    const char* names[] = {"TAB_KONTAK", "TAB_GRUP", "TAB_INBOX", "TAB_SENT", "TAB_DRAFT", "TAB_TEMPLATE",
                           "TAB_KONTAK_BARU_EDIT", "TAB_GRUP_BARU_EDIT", "TAB_SENT_JADWAL", "TAB_OUTBOX", "TAB_SPAM",
                           "TAB_BLACKLIST", "TAB_LOCK", "TAB_PROGRAMMING"};
    // The order of the tabs is part of the contract: other tests and the walk's page numbers
    // address pages by position, so a page inserted in the middle shifts them.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(sheet->widget(i)->objectName(), names[i]);
    EXPECT_EQ(sheet->tabText(2), "SMS MASUK");
    w.openStep();

    ListPage* p = w.listPage(ListKind::Inbox);
    QTableView* list = p->list();
    EXPECT_EQ(list->objectName(), "LIST_INBOX");
    const QStringList headers = {"SIM / Tanggal", "Jam", "No. Handphone", "Nama Kontak", "Pesan",
                                 "id hardware", "Ikon", "smsc", "id_grup", "isread"};
    for (int c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(p->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
        // Columns from 5 on are hidden but stay in the model.
        EXPECT_EQ(list->isColumnHidden(c), c >= 5) << c;
    }
    const int across = list->fontMetrics().averageCharWidth();
    // The width is 62 quarters of an average character, in whole pixels: at 7 pixels a character,
    // 62 * 7 / 4 gives 108.
    EXPECT_EQ(list->columnWidth(0), 62 * across / 4);
    ASSERT_NE(p->groupHeader(), nullptr);
    EXPECT_EQ(p->groupHeader()->labels()[0]->text(), "DITERIMA (RECEIVED)");
    EXPECT_EQ(p->groupHeader()->labels()[1]->text(), "PENGIRIM (SENDER)");

    const QAbstractItemModel* m = p->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), "05-03-2024");
    EXPECT_EQ(m->index(0, 1).data().toString(), "14:07:09");
    EXPECT_EQ(m->index(0, 4).data().toString().size(), 255);
    EXPECT_EQ(m->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), "~hp12-32-24.ico");
    EXPECT_EQ(m->index(0, 4).data(Qt::AccessibleDescriptionRole).toString(), "~reply-forward-32-24.ico");
    EXPECT_TRUE(m->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    // Column 5 is the first one past the five bold columns of an unread row, so it returns no font
    // at all.
    EXPECT_FALSE(m->index(0, 5).data(Qt::FontRole).isValid());
    EXPECT_EQ(p->pane()->objectName(), "INBLISTTPS:PESAN_SMS");
    EXPECT_EQ(p->pane()->toPlainText(), longText);  // the whole message
    EXPECT_TRUE(p->pane()->isReadOnly());
    EXPECT_EQ(p->currentId(), 1);
    INBOX_LIST_TPS rec;
    ASSERT_TRUE(p->currentRecord(&rec));
    EXPECT_EQ(rec.ID_HARDWARE, 12);  // hidden columns readable from the row

    ListPage* k = w.listPage(ListKind::Kontak);
    EXPECT_EQ(k->model()->headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(), "Hobi");
    // Only the first field was renamed; the second keeps its default caption.
    EXPECT_EQ(k->model()->headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(), "Field 2");
    EXPECT_EQ(k->subSheet()->tabText(2), " No. Handphone");
    // Name and number stay in place when the contacts scroll sideways.
    auto* frozen = dynamic_cast<FrozenTableView*>(k->list());
    // The cast gives null if the page used an ordinary table, so this has to hold before the
    // frozen part is looked at.
    ASSERT_NE(frozen, nullptr);
    ASSERT_NE(frozen->frozenView(), nullptr);
    EXPECT_FALSE(frozen->frozenView()->isColumnHidden(1));
    EXPECT_TRUE(frozen->frozenView()->isColumnHidden(2));
    EXPECT_EQ(w.listPage(ListKind::Inbox)->subSheet()->tabText(0), " Tanggal ");
    // The template page has no search tabs, so callers must expect null here.
    EXPECT_EQ(w.listPage(ListKind::Template)->subSheet(), nullptr);
}

TEST_F(MainLists, ContactSearchesFoldCaseTakeWildcardsLiterallyAndBackspaceShowsAll) {
    addContact(1, "Siti Rania", "+6281234567");
    addContact(2, "RANI", "+6285812000");
    addContact(3, "Budi", "+6287700000", "Y");
    addContact(4, "ÉLISE", "+6281100000");
    addContact(5, "Diskon 100%", "+6281900000");
    MainWindow w({});
    w.show();
    w.openStep();
    ListPage* p = w.listPage(ListKind::Kontak);
    QTableView* list = p->list();
    list->setFocus();
    EXPECT_EQ(p->model()->rowCount(), 5);
    // Sorting ignores case, with RANI ahead of Siti, but É is not treated as E: it comes after S.
    EXPECT_EQ(column(p, 0), (QStringList{"Budi", "Diskon 100%", "RANI", "Siti Rania", "ÉLISE"}));

    typeText(list, "rani");
    p->flushSearch();
    // The keys were sent to the list, not to the field; the page passes them on to the search
    // field of the open tab.
    EXPECT_EQ(p->searchField(1)->text(), "rani");
    EXPECT_EQ(column(p, 0), (QStringList{"RANI", "Siti Rania"}));
    // One Backspace for each letter of "rani". With the field empty again the filter is gone and
    // all five rows return.
    for (int i = 0; i < 4; ++i) QTest::keyClick(list, Qt::Key_Backspace);
    p->flushSearch();
    EXPECT_EQ(p->model()->rowCount(), 5);

    // Folding covers accented letters too: lower-case é finds the name stored with É.
    typeText(list, "élise");
    p->flushSearch();
    EXPECT_EQ(column(p, 0), (QStringList{"ÉLISE"}));
    p->searchField(1)->setText("%");  // the field takes typing itself
    p->flushSearch();
    // Taken as a wildcard, % would match all five names; taken literally, it finds the one that
    // contains it.
    EXPECT_EQ(column(p, 0), (QStringList{"Diskon 100%"}));
    p->searchField(1)->clear();

    // Tab 3 searches by number and has its own field, number 3.
    p->setSubTab(3);
    typeText(list, "812");
    p->flushSearch();
    // The digits may stand anywhere: after +62 in the first number, after +6285 in the second. The
    // rows now follow the number and not the name, which would put RANI's first.
    EXPECT_EQ(column(p, 1), (QStringList{"+6281234567", "+6285812000"}));

    // Blacklisted contact: white on red, yellow on red when selected.
    p->searchField(3)->clear();
    p->flushSearch();
    // Looked up by id, since the row's position depends on the sort order in force.
    const int budi = p->model()->rowOfId(3);
    ASSERT_GE(budi, 0);
    const QModelIndex cell = p->model()->index(budi, 0);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(cell.data(ListModel::SelectedForegroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(p->model()->index(budi, 1).data(Qt::AccessibleDescriptionRole).toString(), "~kontak-sms-delivered.ico");
}

TEST_F(MainLists, DateSearchMovesTheHighlightAndHidesNothing) {
    const QDateTime base(QDate(2024, 5, 1), QTime(9, 0));
    // Row i is dated i days after 1 May, so row 9 falls on 10 May and row 30 on 31 May.
    for (int i = 1; i <= 30; ++i) add(CacheKind::Inbox, inbox(i, base.addDays(i), QString("pesan %1").arg(i), 1));
    MainWindow w({});
    w.openStep();
    ListPage* p = w.listPage(ListKind::Inbox);
    EXPECT_EQ(p->currentId(), 30);  // newest first
    QLineEdit* date = p->searchField(1);
    ASSERT_NE(date, nullptr);
    date->setText("10-05-2024");  // day of row 9
    // setText() does not emit editingFinished, so the test sends the signal that leaving the field
    // or pressing Enter would.
    emit date->editingFinished();
    EXPECT_EQ(p->currentId(), 9);
    EXPECT_EQ(p->model()->rowCount(), 30);
    date->setText("31-12-2023");  // before every row: the last row
    emit date->editingFinished();
    // No row is that old, so the highlight goes to the oldest one, id 1, instead of staying where
    // it was.
    EXPECT_EQ(p->currentId(), 1);
}

TEST_F(MainLists, DeleteKeyActsOnlyWhereThePageHasADeleteAction) {
    add(CacheKind::Inbox, inbox(1, QDateTime::currentDateTime(), "halo"));
    OUTBOX_LIST_TPS o;
    o.ID_OUTBOX = 1;
    // Three is the lowest tested counter that turns the row red, which the colour checks below
    // rely on.
    o.COUNTER_KIRIM = 3;
    add(CacheKind::Outbox, o);
    BLACKLIST_LIST_TPS b;
    b.ID = 1;
    b.TANGGAL = QDateTime::currentDateTime();
    add(CacheKind::Blacklist, b);
    MainWindow w({});
    w.openStep();
    ListPage* in = w.listPage(ListKind::Inbox);
    ASSERT_NE(in->deleteAction(), nullptr);
    EXPECT_EQ(in->deleteAction()->objectName(), "INBOX_HAPUS");
    int deletes = 0;
    QObject::connect(in->deleteAction(), &QAction::triggered, [&] { ++deletes; });
    // The key has to reach the page's action exactly once; the count would show a second trigger.
    QTest::keyClick(in->list(), Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);
    ListPage* out = w.listPage(ListKind::Outbox);
    EXPECT_EQ(out->deleteAction(), nullptr);
    // Without a delete action the key must do nothing, so the row is still there afterwards.
    QTest::keyClick(out->list(), Qt::Key_Delete);
    EXPECT_EQ(out->model()->rowCount(), 1);
    EXPECT_EQ(out->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(out->model()->index(0, 0).data(ListModel::SelectedForegroundRole).value<QColor>(), QColor(255, 0, 0));

    // The blacklist's tabs and fields change nothing.
    ListPage* bl = w.listPage(ListKind::Blacklist);
    // The view and the read counter are taken before typing. Equal values afterwards show that the
    // search was not merely without effect on the rows but caused no new read of the cache.
    const CacheView before = bl->model()->view();
    const int reads = bl->model()->pageReads();
    bl->setSubTab(2);
    typeText(bl->list(), "0812");
    bl->flushSearch();
    EXPECT_EQ(bl->model()->view().key, before.key);
    EXPECT_TRUE(bl->model()->view().filterText.isEmpty());
    EXPECT_EQ(bl->model()->pageReads(), reads);
    EXPECT_EQ(bl->model()->rowCount(), 1);
}

TEST_F(MainLists, StepSearchMovesToTheFirstGroupStartingWithTheKey) {
    int id = 0;
    // The ids follow the order of the names, 1 to 4, so the checks below can tell by id which
    // group was reached.
    for (const char* name : {"alumni", "Bisnis", "budaya", "Cabang"}) {
        GRUP_LIST_TPS g;
        g.ID_GRUP = ++id;
        g.NAMA_GRUP = name;
        add(CacheKind::Grup, g);
    }
    MainWindow w({});
    w.openStep();
    ListPage* p = w.listPage(ListKind::Grup);
    EXPECT_EQ(column(p, 0), (QStringList{"alumni", "Bisnis", "budaya", "Cabang"}));
    typeText(p->list(), "b");
    // Case is ignored: "b" stops at Bisnis, the first of two groups that match, and not at budaya.
    EXPECT_EQ(p->currentId(), 2);
    // Each key starts a new search. Had the keys been joined to "bC", no group would match and the
    // highlight would stay at 2.
    typeText(p->list(), "C");
    EXPECT_EQ(p->currentId(), 4);
    typeText(p->list(), "z");  // none: the highlight stays
    EXPECT_EQ(p->currentId(), 4);
    // Unlike the contact search, this one only moves the highlight and leaves all groups listed.
    EXPECT_EQ(p->model()->rowCount(), 4);
}

TEST_F(MainLists, RefreshKeepsTheHighlightedRowAndWritesTheCaption) {
    const QDateTime base(QDate(2024, 5, 1), QTime(9, 0));
    for (int i = 1; i <= 50; ++i) add(CacheKind::Inbox, inbox(i, base.addSecs(i * 60), "x", 1));
    MainWindow w({});
    w.show();
    w.openStep();
    w.sheet()->setCurrentIndex(2);  // inbox
    ASSERT_EQ(w.visibleTab(), 3);
    ListPage* p = w.listPage(ListKind::Inbox);
    // With the newest row first, id 20 stands at row 30 of 50. Ten newer rows push it down to row
    // 40, so a refresh that kept the position instead of the id would land on id 30.
    p->list()->selectRow(p->model()->rowOfId(20));
    ASSERT_EQ(p->currentId(), 20);
    {
        // The block closes the cache file before the refresh reads it.
        CacheFile c(CacheKind::Inbox);
        ASSERT_TRUE(c.open());
        for (int i = 51; i <= 60; ++i) ASSERT_TRUE(c.add(inbox(i, base.addSecs(i * 60), "baru", 1)));
    }
    // Stands in for the drain, which raises this flag when new rows have arrived.
    glo::FLAG_INBOX_REFRESH = 1;
    w.refreshLists();
    EXPECT_EQ(p->currentId(), 20);
    EXPECT_EQ(p->model()->rowCount(), 60);
    EXPECT_EQ(p->caption()->text(), "SMS MASUK(60)");
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 0);

    // The day filter: ids from the filter's bound on.
    glo::FILTER_BROWSE_INBOX.set("(INBLISTTPS:id_inbox >= 41)");
    glo::FLAG_INBOX_REFRESH = 1;
    w.refreshLists();
    // Of the ids 1 to 60 the bound leaves 41 to 60, which makes 20 rows.
    EXPECT_EQ(p->model()->rowCount(), 20);
    EXPECT_EQ(p->caption()->text(), "SMS MASUK(60)");  // the caption counts the file
}

TEST_F(MainLists, TheFirstTickShowsTheOpenPagesCountAndIdleTicksRearm) {
    addContact(1, "Ani", "+62811");
    // The other modems stay at "0" from SetUp, so the status text checked below names modem 2
    // alone.
    glo::FILTER_MODEM[2].set("2");
    glo::FLAG_STATUSBAR_MODEM[2].set("Ready");
    glo::MODEM_SIGNAL[2] = 0;
    MainWindow w({});
    w.show();
    w.openStep();
    EXPECT_EQ(w.visibleTab(), 1);  // the page shown at open counts as switched to
    QTRY_COMPARE_WITH_TIMEOUT(w.listPage(ListKind::Kontak)->caption()->text(), QString("KONTAK(1)"), 3000);
    // The timer interval settles at 1500 ms once there is nothing left to refresh, and it must not
    // drop to 0, which would mean that the ticks had stopped.
    QTRY_COMPARE_WITH_TIMEOUT(w.timerInterval(), 1500, 3000);
    EXPECT_EQ(w.statusText(), "M2: Ready ??");
    glo::FILTER_MODEM[2].set("0");
}

TEST_F(MainLists, ExitSetDuringTheRefreshClosesInTheSameTick) {
    // The list needs a row, since the exit flag is raised from the change of highlight.
    add(CacheKind::Inbox, inbox(1, QDateTime::currentDateTime(), "halo"));
    MainWindow w({});
    w.show();
    w.openStep();
    w.sheet()->setCurrentIndex(2);
    ListPage* p = w.listPage(ListKind::Inbox);
    // Raises the exit flag from inside the list's own signal, so the tick meets it after its
    // refresh has begun and not at its start.
    QObject::connect(p, &ListPage::highlightChanged, [] { glo::FLAG_EXIT_PROGRAM = 1; });
    glo::FLAG_INBOX_REFRESH = 1;
    QTRY_VERIFY_WITH_TIMEOUT(glo::FLAG_EXIT_PROGRAM.load() == 1, 3000);
    // Checked as soon as the flag is seen: a timer armed again would leave an interval other than
    // 0 and the window would tick on while closing.
    EXPECT_EQ(w.timerInterval(), 0);  // not re-armed
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 2000);
    glo::FLAG_EXIT_PROGRAM = 0;
}

}  // namespace
}  // namespace tavo
