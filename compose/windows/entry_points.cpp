// The library's entry points: each opens its window on the GUI thread.
#include <QApplication>

#include "common/glo_compose.h"
#include "compose/sent.h"
#include "compose/windows/compose_windows.h"
#include "compose/windows/detail_window.h"
#include "compose/windows/excel_window.h"
#include "compose/windows/history_window.h"
#include "compose/windows/search_window.h"

namespace tavo {
namespace {

// Opens make() at once on the GUI thread, else passes it there (no window returned).
template <class Make>
QWidget* open(Make make) {
    if (sent::onGuiThread()) {
        QWidget* w = make();
        if (auto* s = dynamic_cast<sent::SentWindow*>(w)) s->present();
        return w;
    }
    sent::postToGui([make] {
        if (auto* s = dynamic_cast<sent::SentWindow*>(make())) s->present();
    });
    return nullptr;
}

}  // namespace

QWidget* KIRIM_SMS_KONTAK(const QString&) {
    const ComposeHandover h = composeHandoverSnapshot();
    return open([h] { return new sent::KontakWindow(h, false); });
}

QWidget* KIRIM_SMS_GRUP(const QString&) {
    const ComposeHandover h = composeHandoverSnapshot();
    return open([h] { return new sent::GrupWindow(h); });
}

QWidget* KIRIM_SMS_FILTER(const QString&) {
    const ComposeHandover h = composeHandoverSnapshot();
    return open([h] { return new sent::FilterWindow(h); });
}

QWidget* KIRIM_SMS_EXCEL_FORMAT_BEBAS(const QString&) {
    const ComposeHandover h = composeHandoverSnapshot();
    return open([h] { return new sent::ExcelWindow(h); });
}

QWidget* KIRIM_SMS_KONTAK_FORWARD(const QString&) {
    const ComposeHandover h = composeHandoverSnapshot();
    return open([h] { return new sent::KontakWindow(h, true); });
}

QWidget* SEJARAH_SMS_KONTAK(const QString& idKontak) {
    const long id = idKontak.trimmed().toLong();
    return open([id]() -> QWidget* {
        const long chosen = id != 0 ? id : CARI_KONTAK();
        return chosen != 0 ? new sent::HistoryWindow(chosen) : nullptr;
    });
}

QWidget* PENCARIAN_SMS() {
    return open([] { return new sent::SearchWindow; });
}

QWidget* SMS_DETIL_INBOX(const QString&, const QString& idInbox, const QString&) {
    const long id = idInbox.trimmed().toLong();
    return open([id] { return new sent::DetailWindow(id, false); });
}

QWidget* SMS_DETIL_INBOX_FONT_BESAR(const QString&, const QString& idInbox, const QString&) {
    const long id = idInbox.trimmed().toLong();
    return open([id] { return new sent::DetailWindow(id, true); });
}

}  // namespace tavo
