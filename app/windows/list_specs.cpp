/*
 * Builds the fixed description of each of the ten lists: columns, caption words, group headers,
 * sub-tabs, search fields and message pane. Small helpers fill the parts that repeat, makeSpecs()
 * assembles one entry per list, and listSpec() builds the whole map on first use and then hands
 * out references into it. Two kinds of number run through the entries: a column's field is a place
 * in the cached record, while group ranges and frozen columns count places in the column list.
 */
#include "app/windows/list_specs.h"

#include <map>

namespace tavo {
namespace {

using F = ColumnFormat;

// The arguments are header, width, cut and record field, in that order; swapping the last two
// still compiles but shows another field. text("Pesan", 131, 255, 5) is 131 wide, has a cut of 255
// and reads field 5.
ColumnSpec text(const char* h, int w, int cut, int field) { return {QString::fromUtf8(h), w, F::Text, cut, field, false}; }
// Date and time columns usually come in pairs over the same field, each format showing its own
// part of one timestamp.
ColumnSpec date(const char* h, int w, int field) { return {QString::fromUtf8(h), w, F::Date, 0, field, false}; }
ColumnSpec time(const char* h, int w, int field) { return {QString::fromUtf8(h), w, F::Time, 0, field, false}; }
// Width 0 keeps the value in the model without showing it. The column still takes up a place, so
// adding or removing one shifts the positions after it.
ColumnSpec hidden(const char* h, int field, bool right = false) { return {QString::fromUtf8(h), 0, F::Raw, 0, field, right}; }

// The tab number must agree with the page numbers that ListRefresh tests and tabShown() receives,
// for example 3 for the inbox in both. The cache is none for a list that is not read from a cache
// file. paneField is a record field, not a column, and its default of -1 stands for no field.
ListSpec base(ListKind kind, int tab, const char* page, const char* list, const char* title, const char* caption,
              const char* sheet, const char* del, const char* pane, std::optional<CacheKind> cache, int paneField = -1) {
    ListSpec s;
    s.kind = kind;
    s.tab = tab;
    s.page = QString::fromLatin1(page);
    s.list = QString::fromLatin1(list);
    s.title = QString::fromLatin1(title);
    s.captionControl = QString::fromLatin1(caption);
    s.sheet = QString::fromLatin1(sheet);
    s.deleteName = QString::fromLatin1(del);
    s.pane = QString::fromLatin1(pane);
    s.cache = cache;
    s.paneField = paneField;
    return s;
}

// A sub-tab (or the only order of a list) without a search.
SubTabSpec orderOnly(const char* caption, const char* key) {
    SubTabSpec t;
    t.caption = QString::fromLatin1(caption);
    t.key = QString::fromLatin1(key);
    return t;
}

// Sort key names, used as the key of a sub-tab. The names given for filtering are separate and
// lack the leading I, as in INO_HANDPHONE against NO_HANDPHONE. Being namespace-scope objects,
// these are ready only after this file's static initialisation, so listSpec() must not be called
// from another file's static initialisers.
const QString ITGL = QStringLiteral("ITANGGAL_JAM");
const QString INOHP = QStringLiteral("INO_HANDPHONE");
const QString INAMA = QStringLiteral("INAMA_KONTAK");

// The three sub-tabs of a message list: date, number, contact name.
std::vector<SubTabSpec> messageTabs(const QString& prefix, const char* datePrompt, const char* numberPrompt,
                                    const char* namePrompt) {
    // The prefix makes the control names distinct per list: INBLISTTPS gives
    // INBLISTTPS:TANGGAL_DATE. The date tab searches by date and has no filter field, while the
    // other two narrow the rows by the field they sort on.
    return {{QStringLiteral(" Tanggal "), ITGL, true, SearchKind::Date, {}, prefix + QStringLiteral(":TANGGAL_DATE"),
             QString::fromUtf8(datePrompt), 10},
            {QStringLiteral(" No. Handphone "), INOHP, false, SearchKind::Filter, QStringLiteral("NO_HANDPHONE"),
             prefix + QStringLiteral(":NO_HANDPHONE"), QString::fromUtf8(numberPrompt), 20},
            {QStringLiteral(" Nama Kontak "), INAMA, false, SearchKind::Filter, QStringLiteral("NAMA_KONTAK"),
             prefix + QStringLiteral(":NAMA_KONTAK"), QString::fromUtf8(namePrompt), 40}};
}

std::map<ListKind, ListSpec> makeSpecs() {
    std::map<ListKind, ListSpec> m;

    // The contact entry names no message pane and keeps paneField at -1.
    ListSpec k = base(ListKind::Kontak, 1, "TAB_KONTAK", "LIST_KONTAK", "KONTAK", "PROMPT_KONTAK", "SHEET_KONTAK", "", "",
               CacheKind::Kontak);
    // Columns follow the screen order and not the record order: the phone number stands second but
    // is read from field 10, and the address stands third but is read from field 2.
    k.columns = {text("Nama Kontak", 95, 40, 1), text("No. Handphone", 85, 20, 10), text("Alamat", 106, 40, 2),
                 date("Tgl. Lahir", 49, 6),      text("Agama", 42, 15, 7),          text("Sapaan", 36, 15, 8),
                 text("JK", 29, 1, 9),           text("Kota", 94, 30, 4),           text("Kodepos", 33, 5, 3),
                 text("Propinsi", 85, 40, 5)};
    // The ten free fields occupy record fields 13 to 22 and columns 10 to 19, so "Field 1" is
    // column 10 and reads field 13. Code that replaces these headers through setHeader() depends
    // on those column numbers, so a column inserted before them moves them all.
    for (int i = 1; i <= 10; ++i) k.columns.push_back({QStringLiteral("Field %1").arg(i), 90, F::Text, 100, 12 + i, false});
    k.columns.push_back(hidden("id_grup", 0));
    k.columns.push_back(hidden("Operator", 12));
    k.tabs = {{QStringLiteral(" Nama"), INAMA, false, SearchKind::Filter, QStringLiteral("NAMA_KONTAK"),
               QStringLiteral("KONLISTTPS:NAMA_KONTAK"),
               QStringLiteral("Ketik Nama untuk mencari, tekan Backspace untuk menghilangkan filter"), 40},
              {QStringLiteral(" Alamat"), QStringLiteral("IALAMAT_KONTAK"), false, SearchKind::Filter,
               QStringLiteral("ALAMAT_KONTAK"), QStringLiteral("KONLISTTPS:ALAMAT_KONTAK"),
               QStringLiteral("Ketik Alamat untuk mencari, tekan Backspace untuk menghilangkan filter"), 40},
              {QStringLiteral(" No. Handphone"), INOHP, false, SearchKind::Filter, QStringLiteral("NO_HANDPHONE"),
               QStringLiteral("KONLISTTPS:NO_HANDPHONE"),
               QStringLiteral("Ketik No. Handphone untuk mencari, tekan Backspace untuk menghilangkan filter"), 20}};
    // Covers the name and the phone number, the first two columns.
    k.frozenColumns = 2;
    m[k.kind] = k;

    ListSpec g = base(ListKind::Grup, 2, "TAB_GRUP", "LIST_GRUP", "GRUP", "PROMPT_GRUP", "", "", "", CacheKind::Grup);
    g.columns = {text("Nama Grup", 135, 40, 2), {QStringLiteral("Jumlah Kontak"), 56, F::Number, 0, 3, true},
                 text("Keterangan", 1016, 254, 4), hidden("ikon", 6), hidden("id_grup", 0)};
    g.tabs = {orderOnly("", "INAMA_GRUP")};
    // Set for the four lists whose single order comes from orderOnly() and therefore has no search
    // field: groups, templates, scheduled messages and the outbox.
    g.stepSearch = true;
    m[g.kind] = g;

    ListSpec in = base(ListKind::Inbox, 3, "TAB_INBOX", "LIST_INBOX", "SMS MASUK", "PROMPT_SMS_MASUK", "SHEET_INBOX",
                "INBOX_HAPUS", "INBLISTTPS:PESAN_SMS", CacheKind::Inbox, 5);
    // Date and time both read field 1. The message is field 5 but column 4, and the 5 passed to
    // base() for the pane refers to the field. If the record layout changes, the column and the
    // pane number have to change together.
    in.columns = {date("SIM / Tanggal", 62, 1), time("Jam", 39, 1), text("No. Handphone", 71, 20, 2),
                  text("Nama Kontak", 80, 40, 3), text("Pesan", 131, 255, 5), hidden("id hardware", 8),
                  hidden("Ikon", 7), hidden("smsc", 4), hidden("id_grup", 0), hidden("isread", 9)};
    // Each range gives the first and last column under the heading, both included: 0 to 1 covers
    // date and time, 2 to 3 covers number and name.
    in.groups = {{QStringLiteral("DITERIMA (RECEIVED)"), 0, 1}, {QStringLiteral("PENGIRIM (SENDER)"), 2, 3}};
    in.tabs = messageTabs(QStringLiteral("INBLISTTPS"), "Untuk mencari tanggal, masukkan tanggal lalu tekan TAB",
                          "Ketik nomor handphone yang dicari, tekan Backspace untuk menghilangkan filter",
                          "Ketik Nama Kontak untuk mencari, tekan Backspace untuk menghilangkan filter");
    m[in.kind] = in;

    ListSpec s = base(ListKind::Sent, 4, "TAB_SENT", "LIST_SENT", "SMS TERKIRIM", "PROMPT_SMS_TERKIRIM", "SHEET_SENT",
               "SENT_HAPUS", "SENLISTTPS:PESAN_SMS", CacheKind::Sent, 3);
    // In this record the message comes before the contact name, fields 3 and 4, the reverse of the
    // draft, outbox, spam and blacklist records. The columns still show the name first, so copying
    // another list's field numbers here would swap the two.
    s.columns = {date("SIM / Tanggal", 58, 1), time("Jam", 35, 1), text("No. Handphone", 62, 20, 2),
                 text("Nama Kontak", 80, 40, 4), text("Pesan", 131, 255, 3), hidden("Operator", 5),
                 hidden("id hardware", 7), hidden("id_grup", 0), hidden("", 6)};
    s.groups = {{QStringLiteral("TERKIRIM (SENT)"), 0, 1}, {QStringLiteral("PENERIMA (RECIPIENT)"), 2, 3}};
    s.tabs = messageTabs(QStringLiteral("SENLISTTPS"), "Inputkan Tanggal lalu tekan TAB untuk mencari",
                         "Ketik No. Handphone untuk mencari, tekan Backspace untuk menghilangkan filter",
                         "Ketik Nama untuk mencari, tekan Backspace untuk menghilangkan filter");
    m[s.kind] = s;

    ListSpec d = base(ListKind::Draft, 5, "TAB_DRAFT", "LIST_DRAFT", "SMS SEMENTARA", "PROMPT_SMS_SEMENTARA", "SHEET_DRAFT",
               "DRAFT_HAPUS", "DFTLISTTPS:PESAN_SMS", CacheKind::Draft, 4);
    // The record id is field 0 in this list as in the others, although its hidden column stands
    // near the end.
    d.columns = {date("SIM / Tanggal", 59, 1), time("Jam", 38, 1), text("No. Handphone", 62, 20, 2),
                 text("Nama Kontak", 80, 40, 3), text("Pesan", 131, 255, 4), hidden("flag flash sms", 5),
                 hidden("id_grup", 0), hidden("id hardware", 7)};
    d.groups = {{QStringLiteral("PENERIMA (RECIPIENT)"), 2, 3}};
    d.tabs = messageTabs(QStringLiteral("DFTLISTTPS"), "Untuk mencari tanggal, masukkan tanggal lalu tekan TAB",
                         "Ketik No. Handphone untuk mencari, tekan Backspace untuk menghilangkan filter",
                         "Ketik Nama untuk mencari, tekan Backspace untuk menghilangkan filter");
    m[d.kind] = d;

    // No cache kind, because these rows come from the template table through makeTemplateSource().
    // Its record is short: id, title and message in fields 0 to 2.
    ListSpec t = base(ListKind::Template, 6, "TAB_TEMPLATE", "LIST_TEMPLATE", "SMS TEMPLATE", "PROMPT_TEMPLATE", "", "",
               "TPLATE:PESAN_SMS", std::nullopt, 2);
    t.columns = {text("Judul", 171, 40, 1), text("Pesan", 1020, 255, 2), hidden("No.", 0, true)};
    t.tabs = {orderOnly("", "PRIMARY")};
    t.stepSearch = true;
    m[t.kind] = t;

    ListSpec j = base(ListKind::SentJadwal, 9, "TAB_SENT_JADWAL", "LIST_SENT_JADWAL", "SMS TERJADWAL", "PROMPT_SMS_TERJADWAL",
               "", "SENT_JADWAL_HAPUS", "SENJADLISTTPS:PESAN_SMS", CacheKind::SentJadwal, 4);
    // The start date reads field 12, while the last two columns split field 1 into date and time.
    // Those two are written out in full because hidden() would give them the raw format in place
    // of Date and Time.
    j.columns = {hidden("id_grup", 0, true),       date("MULAI (Start)", 60, 12),       text("Ke", 29, 6, 2),
                 text("Deskripsi", 160, 100, 3),   text("Pesan", 300, 255, 4),          text("Menjalankan Perintah", 300, 254, 13),
                 hidden("id kontak", 5),           hidden("id grup", 6),                hidden("no handphone awal", 7),
                 hidden("no handphone akhir", 8),  hidden("flag terkirim", 10),         hidden("flag flash sms", 9),
                 hidden("id hardware", 11),        {QStringLiteral("SIM / Tanggal"), 0, F::Date, 0, 1, false},
                 {QStringLiteral("Jam"), 0, F::Time, 0, 1, false}};
    // Hidden columns count here: the hidden id_grup is column 0 and the start date column 1, so 2
    // to 3 covers "Ke" and "Deskripsi".
    j.groups = {{QStringLiteral("TUJUAN (DESTINATION)"), 2, 3}};
    j.tabs = {orderOnly("", "PRIMARY")};
    j.stepSearch = true;
    m[j.kind] = j;

    ListSpec o = base(ListKind::Outbox, 10, "TAB_OUTBOX", "LIST_OUTBOX", "SMS TERTUNDA", "PROMPT_SMS_TERTUNDA", "SHEET_OUTBOX",
               "", "OUTBLISTTPS:PESAN_SMS", CacheKind::Outbox, 4);
    // The timestamp in field 7 is split into two columns of width 0 that keep their date and time
    // formats, apart from the visible pair, which reads field 1.
    o.columns = {date("SIM / Tanggal", 58, 1),      time("Jam", 35, 1),
                 text("No. Handphone", 62, 20, 2),  text("Nama Kontak", 80, 40, 3),
                 text("Pesan", 408, 255, 4),        hidden("CK", 6, true),
                 hidden("Prioritas", 5, true),      hidden("ID", 0, true),
                 {QStringLiteral("rec_timestamp_DATE"), 0, F::Date, 0, 7, false},
                 {QStringLiteral("rec_timestamp_TIME"), 0, F::Time, 0, 7, false},
                 hidden("id hardware", 8)};
    o.groups = {{QStringLiteral("Tanggal (DATE)"), 0, 1}, {QStringLiteral("PENERIMA (RECIPIENT)"), 2, 3}};
    // One sub-tab with a visible caption, ordered by the priority and id key and not by date as
    // the other message lists start out.
    o.tabs = {orderOnly(" Prioritas, ID", "IPRIORITAS_ID_OUTBOX")};
    o.stepSearch = true;
    m[o.kind] = o;

    ListSpec sp = base(ListKind::Spam, 11, "TAB_SPAM", "LIST_SPAM", "SMS SPAM", "PROMPT_SMS_SPAM", "SHEET_SPAM", "SPAM_HAPUS",
                "SPMLISTTPS:PESAN_SMS", CacheKind::Spam, 4);
    sp.columns = {date("SIM / Tanggal", 58, 1), time("Jam", 35, 1), text("No. Handphone", 62, 20, 2),
                  text("Nama Kontak", 80, 40, 3), text("Pesan", 131, 255, 4), hidden("id hardware", 5),
                  hidden("id_grup", 0)};
    sp.groups = {{QStringLiteral("DITERIMA (RECEIVED)"), 0, 1}, {QStringLiteral("PENGIRIM (SENDER)"), 2, 3}};
    // Same tabs, keys and filters as the inbox, but with empty prompts.
    sp.tabs = messageTabs(QStringLiteral("SPMLISTTPS"), "", "", "");
    m[sp.kind] = sp;

    ListSpec b = base(ListKind::Blacklist, 12, "TAB_BLACKLIST", "LIST_BLACKLIST", "BLACKLIST", "PROMPT_SMS_BLACKLIST",
               "SHEET_BLACKLIST", "", "BCKLISTTPS:PESAN_SMS", CacheKind::Blacklist, 4);
    // Same field numbers as the spam list; only the width of the phone number column and the name
    // of the id column differ.
    b.columns = {date("SIM / Tanggal", 58, 1), time("Jam", 35, 1), text("No. Handphone", 69, 20, 2),
                 text("Nama Kontak", 80, 40, 3), text("Pesan", 131, 255, 4), hidden("id hardware", 5),
                 hidden("id_blacklist", 0)};
    b.groups = {{QStringLiteral("DIKIRIM"), 0, 1}, {QStringLiteral("PENERIMA (RECIPIENT)"), 2, 3}};
    // Three tabs and fields that search nothing: the list keeps its date order.
    b.tabs = {{QStringLiteral(" Tanggal "), ITGL, true, SearchKind::Inert, {}, QStringLiteral("BCKLISTTPS:TANGGAL_DATE"), {}, 10},
              {QStringLiteral(" No. Handphone "), ITGL, true, SearchKind::Inert, {}, QStringLiteral("BCKLISTTPS:NO_HANDPHONE"), {}, 20},
              {QStringLiteral(" Nama Kontak "), ITGL, true, SearchKind::Inert, {}, QStringLiteral("BCKLISTTPS:NAMA_KONTAK"), {}, 40}};
    m[b.kind] = b;
    return m;
}

}  // namespace

// The map is built on the first call and never changed, so the reference stays valid until the
// program ends and a ListPage can hold it as a member. A kind without an entry makes at() throw,
// so a new ListKind needs its entry in makeSpecs() first.
const ListSpec& listSpec(ListKind kind) {
    static const std::map<ListKind, ListSpec> specs = makeSpecs();
    return specs.at(kind);
}

}  // namespace tavo
