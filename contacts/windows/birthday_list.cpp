/*
 * Lists the contacts marked as having had a birthday SMS and lets the user take them off the list.
 * On first show the window runs a modal progress dialog, whose worker thread does the query.
 * Dialog and worker talk through a progress row found by its key: the worker writes status and
 * counts, the dialog reads them on a timer, and removing the row asks the worker to stop. The
 * three tabs hold only search lines; one list below serves them all and is sorted and filtered for
 * the current tab.
 */
#include "contacts/windows/birthday_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

#include "common/db.h"
#include "common/glo.h"
#include "contacts/polwen.h"
#include "database/windows/focus_box.h"
#include "modem/scheduler.h"
#include "utility/vum.h"

namespace tavo::polwen {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");
std::atomic<long> nextKey{1070000};

bool stopped(long key) { return glo::FLAG_EXIT_PROGRAM.load() != 0 || CEK_SHUTDOWN_QUEUE_PROGRESS(key) != 0; }

}  // namespace

// Runs on the worker thread. It returns false only when the count fails; a stopped query returns
// true with rows empty and the progress row removed, so callers must look at the status to tell
// the cases apart.
bool QUERY_BROWSE_ULTAH(long key, std::vector<ListRow>* rows) {
    rows->clear();
    // Shared by the count and the select, so the total matches the rows that follow. The left
    // joins keep contacts without a group, and a contact in two groups gives two rows.
    const QString from = QStringLiteral(
        " from kontak_ext ke, kontak left join kontak_grup on kontak.id_kontak = kontak_grup.id_kontak "
        "left join grup on kontak_grup.id_grup = grup.id_grup where ke.sms_ultah = 'Y' and ke.id_kontak = "
        "kontak.id_kontak");
    bool ok = false;
    QString error;
    const long total = long(dbScalar(QStringLiteral("select count(*)") + from, {}, &ok, &error).toLongLong());
    if (!ok) {
        WRITE_LOG(error);
        MESSAGEEX_NOWAIT(error, kCaption, MSG_EXCLAMATION);
        REMOVE_QUEUE_PROGRESS(key);
        return false;
    }
    UPDATE_QUEUE_PROGRESS(key, 1, 0, total);
    if (stopped(key)) {
        REMOVE_QUEUE_PROGRESS(key);
        return true;
    }
    DbQuery q;
    if (q.exec(QStringLiteral("select kontak.id_kontak, kontak.nama_kontak, kontak.no_handphone, grup.nama_grup") +
               from)) {
        long done = 0;
        while (q.next()) {
            rows->push_back({q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}});
            // Progress is written and a stop looked for once in 100 rows: with 250 rows, after 100
            // and 200.
            if (++done % 100 == 0) {
                UPDATE_QUEUE_PROGRESS(key, 1, done, total);
                if (stopped(key)) {
                    rows->clear();
                    REMOVE_QUEUE_PROGRESS(key);
                    return true;
                }
            }
        }
    } else {
        WRITE_LOG(q.error());
    }
    UPDATE_QUEUE_PROGRESS(key, 2, long(rows->size()), total);
    return true;
}

std::vector<ListRow> WINDOW_QUERY_BROWSE_ULTAH(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("WINDOW_QUERY_BROWSE_ULTAH"));
    dialog.setWindowTitle(QStringLiteral("Memproses Data......."));
    new FocusBox(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Program sedang memproses data. Mohon ditunggu..."), &dialog));
    auto* bar = new QProgressBar(&dialog);
    bar->setAccessibleName(dialog.windowTitle());
    // An empty range shows a busy bar until the total is known.
    bar->setRange(0, 0);
    layout->addWidget(bar);
    auto* cancel = new QPushButton(QStringLiteral(" &Batal"), &dialog);
    cancel->setAccessibleName(QStringLiteral("Batal"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Each run takes a key of its own, so two runs do not share a progress row.
    const long key = nextKey++;
    ADD_QUEUE_PROGRESS(KIND_QUERY_BROWSE_ULTAH, key);
    auto rows = std::make_shared<std::vector<ListRow>>();
    QThread* worker = QThread::create([key, rows] {
        QUERY_BROWSE_ULTAH(key, rows.get());
        // Called on the worker itself, after the query function has returned and its DbQuery is
        // gone.
        closeThreadDb();
    });
    // Cancel and the close box remove the row: the worker stops at its next check.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(&dialog, &QDialog::rejected, [key] { REMOVE_QUEUE_PROGRESS(key); });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        const PROGRESS_STATE p = GET_QUEUE_PROGRESS(key);
        if (p.STATUS >= 1 && p.TOTAL > 0) {
            bar->setRange(0, int(std::min<long>(p.TOTAL, INT_MAX)));
            bar->setValue(int(std::min<long>(p.DONE, INT_MAX)));
        }
        // Program exit counts as a cancel. Otherwise the dialog closes itself at the first tick
        // after the worker has ended.
        if (glo::FLAG_EXIT_PROGRAM.load() != 0) dialog.reject();
        else if (worker->isFinished()) dialog.accept();
    });
    worker->start();
    // At the default tick of 1000 this gives 200 ms; a shorter tick set for tests is kept.
    timer.start(std::min(tickMs(), 200));
    const bool finished = dialog.exec() == QDialog::Accepted;
    // After a cancel the worker may still be running until its next check. It must have ended
    // before it is deleted and before rows is read here.
    worker->wait();
    delete worker;
    // Status 2 is set only at the end of the query, so a failed count or a stop gives an empty
    // list. A cancel does too, even if the worker had just finished.
    const bool complete = finished && GET_QUEUE_PROGRESS(key).STATUS == 2;
    REMOVE_QUEUE_PROGRESS(key);
    return complete ? std::move(*rows) : std::vector<ListRow>{};
}

BirthdayListWindow::BirthdayListWindow(QWidget* parent) : PolwenWindow(parent) {
    setObjectName(QStringLiteral("BROWSE_ULTAH"));
    setWindowTitle(QStringLiteral("Daftar Penerima SMS Ulang Tahun"));
    auto* outer = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        QStringLiteral("Dibawah ini merupakan daftar Kontak yang sudah pernah menerima(dikirimi) SMS Ulang Tahun. Jika "
                       "anda menghapus penerima dari daftar, maka Program akan mengirimkan ulang SMS Ulang Tahun sesuai "
                       "dengan Tgl. Lahir Kontak."),
        this);
    explanation->setWordWrap(true);
    outer->addWidget(explanation);

    model_ = new RowListModel(this);
    model_->setHeads({QStringLiteral("Nama Kontak"), QStringLiteral("Nomor"), QStringLiteral("Grup")});
    tabs_ = new QTabWidget(this);
    const QString tabNames[3] = {QStringLiteral(" Nama Kontak "), QStringLiteral(" Nomor "), QStringLiteral(" Grup ")};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(tabs_);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        search_[i] = new QLineEdit(page);
        search_[i]->setMaxLength(40);
        // The tab name " Nomor " gives "Cari Nomor".
        search_[i]->setAccessibleName(QStringLiteral("Cari") + tabNames[i].trimmed().prepend(u' '));
        pageLayout->addWidget(search_[i]);
        tabs_->addTab(page, tabNames[i]);
        connect(search_[i], &QLineEdit::textChanged, this, [this, i](const QString& t) {
            // The filter belongs to the shown tab, so text changed in another tab's line must not
            // replace it.
            if (tabs_->currentIndex() != i) return;
            model_->setFilter(t);
            if (model_->rowCount() > 0) list_->selectRow(0);
        });
    }
    outer->addWidget(tabs_);
    list_ = new TypeToFilterView(this);
    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Daftar Penerima SMS Ulang Tahun"));
    list_->horizontalHeader()->resizeSection(0, 240);
    list_->horizontalHeader()->resizeSection(1, 150);
    // Set by hand for the first tab, as tabChosen has not run yet.
    list_->setSearchLine(search_[0]);
    list_->onDelete = [this] { removeSelected(); };
    outer->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral(" &Hapus"), this);
    remove->setAccessibleName(QStringLiteral("Hapus"));
    remove->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(remove);
    outer->addLayout(buttons);
    connect(remove, &QPushButton::clicked, this, &BirthdayListWindow::removeSelected);
    // Connected only now because adding the first page already changes the current tab, and
    // tabChosen uses list_, which did not exist then.
    connect(tabs_, &QTabWidget::currentChanged, this, &BirthdayListWindow::tabChosen);
    resize(720, 540);
}

void BirthdayListWindow::tabChosen(int tab) {
    // The tab number is used as the column number, so the tabs must keep the order of the model's
    // heads.
    model_->setOrderColumn(tab);
    model_->setFilter(search_[tab]->text());
    list_->setSearchLine(search_[tab]);
    if (model_->rowCount() > 0) list_->selectRow(0);
}

void BirthdayListWindow::showEvent(QShowEvent* event) {
    PolwenWindow::showEvent(event);
    // A window can be shown more than once, but the list is queried only the first time.
    if (started_) return;
    started_ = true;
    // Put off to the event loop so that the show event can finish before the modal dialog starts
    // its own loop.
    QTimer::singleShot(0, this, [this] {
        model_->setRows(WINDOW_QUERY_BROWSE_ULTAH(this));
        loaded_ = true;
        if (model_->rowCount() > 0) list_->selectRow(0);
        list_->setFocus();
    });
}

void BirthdayListWindow::removeSelected() {
    const int row = list_->currentIndex().row();
    const qint64 id = model_->idAt(row);
    // An id of 0 is taken as no contact selected.
    if (id == 0) return;
    if (MESSAGEEX(QStringLiteral("Anda hendak menghapus penerima SMS ultah.\r\nJika dihapus, maka Tavo-SMS akan "
                                 "mengirimkan ulang SMS Ultah untuk Kontak ini sesuai dengan tanggal lahir Kontak.\r\n\r\n"
                                 "Lanjutkan penghapusan ?"),
                  kCaption, MSG_QUESTION, QStringLiteral("Ya|&Tidak"), 2) != 1)
        return;
    QString error;
    // The database comes first: if the delete fails, the shown list stays as it was and
    // PROSES_ULTAH is not called.
    if (!dbExec(QStringLiteral("delete from kontak_ext where id_kontak = ?"), {id}, &error)) {
        WRITE_LOG(QStringLiteral("Browse_Ultah Hapus Error. ") + error);
        MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
        list_->setFocus();
        return;
    }
    model_->removeShownRow(row);
    PROSES_ULTAH(long(id));
    // Selects the row that moved up into the gap, or the new last one: after removing row 4 of
    // rows 0 to 4, row 3 is selected.
    if (model_->rowCount() > 0) list_->selectRow(std::min(row, model_->rowCount() - 1));
    list_->setFocus();
}

}  // namespace tavo::polwen
