/*
 * Searches messages on a worker thread while the window stays usable. startSearch gives the worker
 * a new SearchState, and from then on the two sides meet only there: the worker reports through
 * it, and poll, run by a timer on the GUI thread, moves the hits into the table. When poll sees
 * the search done, it joins the thread and sets the buttons back. Closing or destroying the window
 * also goes through stopWorker, so the thread does not outlive it.
 */
#include "compose/windows/search_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "compose/windows/texts.h"
#include "utility/vum.h"

namespace tavo::sent {

SearchWindow::SearchWindow() : SentWindow(KIND_PENCARIAN_SMS, T("JudulCari", "Pencarian SMS")) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(T("KataCari", "&Kata :"), this);
    word_ = new QLineEdit(this);
    word_->setAccessibleName(T("KataCariNama", "Kata"));
    label->setBuddy(word_);
    search_ = new QPushButton(T("Cari", "&Cari"), this);
    search_->setAccessibleName(T("CariNama", "Cari"));
    cancel_ = new QPushButton(T("BatalCari", "&Batal"), this);
    cancel_->setAccessibleName(T("BatalNama", "Batal"));
    cancel_->setEnabled(false);
    row->addWidget(label);
    row->addWidget(word_, 1);
    row->addWidget(search_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setAccessibleName(T("ProsesCari", "Proses pencarian"));
    layout->addWidget(progress_);
    table_ = new QTableWidget(this);
    table_->setAccessibleName(T("HasilCari", "Hasil pencarian"));
    table_->setColumnCount(5);
    table_->setHorizontalHeaderLabels({T("KolomJenis", "Jenis"), T("KolomTanggal", "Tanggal"), T("KolomNomor", "Nomor HP"),
                                       T("KolomNama", "Nama"), T("KolomPesan", "Pesan")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setTabKeyNavigation(false);
    layout->addWidget(table_, 1);
    auto* close = new QPushButton(T("Tutup", "&Tutup"), this);
    close->setAccessibleName(T("TutupNama", "Tutup"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &SearchWindow::poll);
    connect(search_, &QPushButton::clicked, this, &SearchWindow::startSearch);
    connect(word_, &QLineEdit::returnPressed, this, &SearchWindow::startSearch);
    connect(cancel_, &QPushButton::clicked, this, &SearchWindow::cancelSearch);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(760, 480);
    word_->setFocus();
}

// Covers a window destroyed without a close event: destroying a std::thread that is still joinable
// ends the program.
SearchWindow::~SearchWindow() { stopWorker(); }

void SearchWindow::startSearch() {
    // Enter in the word field comes here even while the search button is disabled. Assigning to
    // worker_ while it is joinable would end the program, so a running search must stop the call.
    if (busy()) return;
    const QString word = word_->text().trimmed();
    if (word.isEmpty()) {
        MESSAGEEX(T("KataKosong", "Kata yang dicari harap diisi."), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        word_->setFocus();
        return;
    }
    table_->setRowCount(0);
    progress_->setValue(0);
    // A new state for each search, so that an earlier cancel flag or percentage is not carried
    // over. The worker holds its own shared pointer and its own copy of the word, and so needs
    // nothing from the window.
    state_ = std::make_shared<SearchState>();
    worker_ = std::thread([word, state = state_] { searchSms(word, *state); });
    search_->setEnabled(false);
    cancel_->setEnabled(true);
    timer_->start();
}

void SearchWindow::cancelSearch() {
    // Only asks the worker to stop, without waiting. The buttons change back later, when poll
    // finds done set.
    if (state_) state_->cancel = true;
}

void SearchWindow::poll() {
    if (!state_) return;
    // done must be read before take. Read afterwards, it could turn true just after the hits were
    // taken, and the last ones would be lost when the timer stops. In this order they are fetched
    // at the next tick.
    const bool done = state_->done;
    const std::vector<SearchHit> hits = state_->take();
    int row = table_->rowCount();
    // Hits are added below the earlier ones: with 30 rows and 5 hits, the table grows to 35 and
    // rows 30 to 34 are filled.
    table_->setRowCount(row + int(hits.size()));
    for (const SearchHit& h : hits) {
        table_->setItem(row, 0, new QTableWidgetItem(h.kind));
        table_->setItem(row, 1, new QTableWidgetItem(h.tanggal.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"))));
        table_->setItem(row, 2, new QTableWidgetItem(h.number));
        table_->setItem(row, 3, new QTableWidgetItem(h.name));
        table_->setItem(row, 4, new QTableWidgetItem(h.text));
        ++row;
    }
    progress_->setValue(state_->percent);
    if (done) {
        stopWorker();
        timer_->stop();
        search_->setEnabled(true);
        cancel_->setEnabled(false);
    }
}

void SearchWindow::stopWorker() {
    if (!worker_.joinable()) return;
    // The flag comes first so that join waits only until the worker notices it; the GUI thread is
    // blocked for that time.
    state_->cancel = true;
    worker_.join();
}

void SearchWindow::closeEvent(QCloseEvent* e) {
    stopWorker();
    SentWindow::closeEvent(e);
}

}  // namespace tavo::sent
