// The library's entry points: each opens its window on the GUI thread.
#include <QApplication>

#include "common/glo_compose.h"
#include "compose/sent.h"
#include "compose/windows/compose_windows.h"
#include "compose/windows/detail_window.h"
#include "compose/windows/excel_window.h"
#include "compose/windows/history_window.h"
#include "compose/windows/search_window.h"
#include "utility/window_open.h"

namespace tavo {
namespace {

// Opens make() at once on the GUI thread, else passes it there (no window returned).
template <class Make>
QWidget* open(Make make) {
    // On the GUI thread the caller gets the window back, already shown. From another thread the
    // work is only posted and null is returned at once, so null does not mean that no window will
    // open.
    if (sent::onGuiThread()) {
        QWidget* w = make();
        // make() may return null, as makeHistory does when no contact is picked; the cast then
        // gives null too and nothing is presented.
        if (auto* s = dynamic_cast<sent::SentWindow*>(w)) s->present();
        return w;
    }
    // make is captured by copy, since the posted call can run after this function has returned.
    sent::postToGui([make] {
        if (auto* s = dynamic_cast<sent::SentWindow*>(make())) s->present();
    });
    return nullptr;
}

}  // namespace

namespace {

// The windows built unshown, as the window table's openers want them.
QWidget* makeKontak() { return new sent::KontakWindow(composeHandoverSnapshot(), false); }
// The hand-over snapshot is taken when the window is built. For a call from another thread that is
// when the GUI thread gets to it, not when the entry point is called.
QWidget* makeGrup() { return new sent::GrupWindow(composeHandoverSnapshot()); }
QWidget* makeFilter() { return new sent::FilterWindow(composeHandoverSnapshot()); }
QWidget* makeExcel() { return new sent::ExcelWindow(composeHandoverSnapshot()); }
QWidget* makeForward() { return new sent::KontakWindow(composeHandoverSnapshot(), true); }
QWidget* makeHistory(const QString& idKontak) {
    // Empty or non-numeric text converts to 0, which opens the contact picker. If that is
    // cancelled the id is still 0 and no window is made.
    long id = idKontak.trimmed().toLong();
    if (id == 0) id = CARI_KONTAK();
    return id != 0 ? new sent::HistoryWindow(id) : nullptr;
}
QWidget* makeSearch() { return new sent::SearchWindow; }
QWidget* makeDetail(const QString& idInbox, bool large) {
    return new sent::DetailWindow(idInbox.trimmed().toLong(), large);
}

// A missing argument counts as an empty string, so SEJARAH_SMS_KONTAK opened without arguments
// ends up asking for the contact.
QString arg(const QStringList& args, int i) { return i < args.size() ? args[i] : QString(); }

}  // namespace

// The argument of this and the next four functions is ignored; their windows take their content
// from the hand-over, which has to be filled before the call.
QWidget* KIRIM_SMS_KONTAK(const QString&) { return open(makeKontak); }
QWidget* KIRIM_SMS_GRUP(const QString&) { return open(makeGrup); }
QWidget* KIRIM_SMS_FILTER(const QString&) { return open(makeFilter); }
QWidget* KIRIM_SMS_EXCEL_FORMAT_BEBAS(const QString&) { return open(makeExcel); }
QWidget* KIRIM_SMS_KONTAK_FORWARD(const QString&) { return open(makeForward); }

QWidget* SEJARAH_SMS_KONTAK(const QString& idKontak) {
    // The id is captured by value because open() may run the lambda later on the GUI thread.
    return open([idKontak] { return makeHistory(idKontak); });
}

QWidget* PENCARIAN_SMS() { return open(makeSearch); }

// Only the second argument is used; the first and third are accepted and ignored.
QWidget* SMS_DETIL_INBOX(const QString&, const QString& idInbox, const QString&) {
    return open([idInbox] { return makeDetail(idInbox, false); });
}

QWidget* SMS_DETIL_INBOX_FONT_BESAR(const QString&, const QString& idInbox, const QString&) {
    return open([idInbox] { return makeDetail(idInbox, true); });
}

// The openers call the make functions directly and not open(), so each returns its window without
// presenting it. The argument positions follow the functions above: the inbox id is args[1], as it
// is the second parameter of SMS_DETIL_INBOX.
void registerSentWindows() {
    registerWindow(0, QStringLiteral("KIRIM_SMS_KONTAK"), [](const QStringList&) { return makeKontak(); });
    registerWindow(0, QStringLiteral("KIRIM_SMS_KONTAK_FORWARD"), [](const QStringList&) { return makeForward(); });
    registerWindow(0, QStringLiteral("KIRIM_SMS_GRUP"), [](const QStringList&) { return makeGrup(); });
    registerWindow(0, QStringLiteral("KIRIM_SMS_FILTER"), [](const QStringList&) { return makeFilter(); });
    registerWindow(0, QStringLiteral("KIRIM_SMS_EXCEL_FORMAT_BEBAS"), [](const QStringList&) { return makeExcel(); });
    registerWindow(0, QStringLiteral("SEJARAH_SMS_KONTAK"),
                   [](const QStringList& args) { return makeHistory(arg(args, 0)); });
    registerWindow(0, QStringLiteral("PENCARIAN_SMS"), [](const QStringList&) { return makeSearch(); });
    registerWindow(0, QStringLiteral("SMS_DETIL_INBOX"),
                   [](const QStringList& args) { return makeDetail(arg(args, 1), false); });
    registerWindow(0, QStringLiteral("SMS_DETIL_INBOX_FONT_BESAR"),
                   [](const QStringList& args) { return makeDetail(arg(args, 1), true); });
}

}  // namespace tavo
