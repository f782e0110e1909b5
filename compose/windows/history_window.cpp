/*
 * Shows the messages exchanged with one contact in a read-only table. All the work is done in the
 * constructor: it looks up the contact's number and name, collects the matching rows of two caches
 * into one list, sorts it and fills the table. The table is not refreshed later, so messages that
 * arrive while the window is open do not appear in it.
 */
#include "compose/windows/history_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/glo_compose.h"
#include "compose/windows/compose_windows.h"
#include "compose/windows/texts.h"
#include "database/kespon.h"

namespace tavo::sent {
namespace {

// Common form for inbox and sent rows, so that both can be sorted as one list; id is used only to
// order rows of the same time.
struct HistoryRow {
    QDateTime when;
    QString kind;
    QString text;
    qint64 id = 0;
};

}  // namespace

HistoryWindow::HistoryWindow(long idKontak)
    : SentWindow(KIND_SEJARAH_SMS, T("JudulSejarah", "Sejarah SMS Kontak")), idKontak_(idKontak) {
    number_ = GET_NO_HANDPHONE_KONTAK(idKontak).trimmed();
    name_ = GET_NAMA_KONTAK_ID(idKontak).trimmed();
    auto* layout = new QVBoxLayout(this);
    auto* head = new QLabel(name_ + QStringLiteral(" (") + number_ + u')', this);
    head->setAccessibleName(T("KontakNama", "Kontak"));
    layout->addWidget(head);
    table_ = new QTableWidget(this);
    table_->setAccessibleName(T("DaftarSms", "Daftar SMS"));
    table_->setColumnCount(3);
    table_->setHorizontalHeaderLabels({T("KolomTanggal", "Tanggal"), T("KolomJenis", "Jenis"), T("KolomPesan", "Pesan")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setTabKeyNavigation(false);
    layout->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    send_ = new QPushButton(T("KirimSms", "&Kirim SMS"), this);
    send_->setAccessibleName(T("KirimSmsNama", "Kirim SMS"));
    auto* close = new QPushButton(T("Tutup", "&Tutup"), this);
    close->setAccessibleName(T("TutupNama", "Tutup"));
    buttons->addWidget(send_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(send_, &QPushButton::clicked, this, &HistoryWindow::sendSms);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    std::vector<HistoryRow> rows;
    // The number is the search key for both caches. A contact without one gets an empty table and
    // a disabled send button.
    if (!number_.isEmpty()) {
        CacheFile inbox(CacheKind::Inbox);
        // A cache that does not open is passed over without a message, and the rows of the other
        // are still shown.
        if (inbox.open())
            for (const INBOX_LIST_TPS& r : inbox.byKey<INBOX_LIST_TPS>(QStringLiteral("INO_HANDPHONE"), {number_}))
                rows.push_back({r.TANGGAL, T("JenisMasuk", "Masuk"), r.PESAN_SMS, r.ID_INBOX});
        CacheFile sent(CacheKind::Sent);
        if (sent.open())
            for (const SENT_LIST_TPS& r : sent.byKey<SENT_LIST_TPS>(QStringLiteral("INO_HANDPHONE"), {number_}))
                rows.push_back({r.TANGGAL, T("JenisTerkirim", "Terkirim"), r.PESAN_SMS, r.ID_SENT});
    }
    // Newest first, and at the same time the higher id first: of ids 7 and 9, both at 10:00:00, 9
    // comes on top. When time and id are both equal, the stable sort keeps the inbox row before
    // the sent one, as they were added in that order.
    std::stable_sort(rows.begin(), rows.end(), [](const HistoryRow& a, const HistoryRow& b) {
        return a.when != b.when ? a.when > b.when : a.id > b.id;
    });
    table_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const HistoryRow& r = rows[size_t(i)];
        table_->setItem(i, 0, new QTableWidgetItem(r.when.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"))));
        table_->setItem(i, 1, new QTableWidgetItem(r.kind));
        table_->setItem(i, 2, new QTableWidgetItem(r.text));
    }
    send_->setEnabled(!number_.isEmpty());
    resize(640, 480);
    table_->setFocus();
}

QWidget* HistoryWindow::sendSms() {
    ComposeHandover h;
    // Passes on the number as it was read when the window opened; a later change to the contact is
    // not picked up here.
    h.FROM = 6;
    h.NO_HANDPHONE = number_;
    h.ID_KONTAK = idKontak_;
    return openKontakWindow(h, false);
}

}  // namespace tavo::sent
