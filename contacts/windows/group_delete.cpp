/*
 * Deletes the contacts of one group on a worker thread while a window shows the progress. Window
 * and worker share only one state object: status goes from 0 (not started) to 1 (running) to 2
 * (finished), position counts the contacts handled and stop asks for an early end. The window
 * starts the worker after it is first shown, polls the state in tick() and refuses to close while
 * the status is 1. Cancel only sets stop; the window leaves once the worker has reported 2.
 */
#include "contacts/windows/group_delete.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>
#include <thread>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "database/cache_store.h"
#include "database/lookup_kontak.h"
#include "database/rows_kontak.h"
#include "utility/vum.h"

namespace tavo::polwen {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");
// Guards the thread object below, both when it is joined and when a new thread is assigned to it.
std::mutex workerMutex;
std::thread worker;

// Asked before each contact, so a stop takes effect between two deletions and not within one.
bool stopWanted() { return glo::FLAG_EXIT_PROGRAM.load() != 0 || groupDeleteState().stop.load() != 0; }

}  // namespace

// One state for the whole program, made on first use; a new window resets it.
GroupDeleteState& groupDeleteState() {
    static GroupDeleteState state;
    return state;
}

// Runs on the worker thread. Each way out sets status 2, because the window waits for that value
// to close.
void PROSES_HAPUS_KONTAK_GRUP(const QString& idGrup, const QString& namaGrup) {
    GroupDeleteState& s = groupDeleteState();
    s.status = 1;
    s.position = 0;
    const qint64 group = idGrup.trimmed().left(8).toLongLong();
    // The ids are collected in full before the first contact is removed, so the deletions do not
    // disturb the reading of the group.
    std::vector<qint64> ids;
    {
        const QString sql = QStringLiteral("select id_kontak from kontak_grup where id_grup = ? order by id_kontak");
        bool ok = false;
        QString error;
        const Rows rows = dbSelect(sql, {group}, &ok, &error);
        if (!ok) {
            WRITE_LOG(QStringLiteral("Select kontak_grup Error di Hapus_Kontak_Grup."));
            WRITE_LOG(error);
            MESSAGEEX_NOWAIT(error, kCaption, MSG_EXCLAMATION);
            s.status = 2;
            return;
        }
        for (const Row& r : rows) ids.push_back(r.value(0).toLongLong());
    }
    CacheFile cache(CacheKind::Kontak);
    // The cache is optional: when it cannot be opened or begun, the contacts are still deleted
    // from the database.
    const bool cacheOpen = cache.open() && cache.begin();
    long n = 0;
    for (qint64 id : ids) {
        if (stopWanted()) break;
        s.position = ++n;
        const KontakWrite w = removeContact(long(id));
        // A contact that is already gone counts as deleted, so that its leftover cache row goes
        // too. Another failure is logged and shown, and the loop continues with the next contact.
        if (w.ok || w.failed == KontakStep::NotFound) {
            if (cacheOpen) cache.removeRow(id);
        } else {
            WRITE_LOG(QStringLiteral("Hapus data kontak untuk grup ") + namaGrup + QStringLiteral(" error."));
            WRITE_LOG(w.error);
            MESSAGEEX_NOWAIT(w.error, kCaption, MSG_EXCLAMATION);
        }
    }
    if (cacheOpen) cache.end();
    cache.close();
    // Reached after a cancel as well, since some contacts may be gone by then and the group counts
    // must follow.
    UPDATE_JUMLAH_KONTAK_GRUP();
    glo::FLAG_GRUP_REFRESH = 1;
    // Set last: from here on the window may close, so the cache and the counts have to be
    // finished.
    s.status = 2;
}

void joinGroupDeleteWorker() {
    std::lock_guard lock(workerMutex);
    // A thread that never started or was already joined is not joinable and is passed over.
    if (worker.joinable()) worker.join();
}

GroupDeleteWindow::GroupDeleteWindow(qint64 groupId, const QString& groupName, QWidget* parent)
    : PolwenWindow(parent), group_(groupId), name_(groupName) {
    setObjectName(QStringLiteral("HAPUS_KONTAK_GRUP"));
    GroupDeleteState& s = groupDeleteState();
    s.status = 0;
    s.stop = 0;
    s.position = 0;
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    prompt2_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    // A range of 0 to 0 makes the bar show a busy sign until the count is known.
    bar_->setRange(0, 0);
    bar_->setValue(0);
    cancel_ = new QPushButton(this);
    cancel_->setAutoDefault(false);
    layout->addWidget(prompt_);
    layout->addWidget(prompt2_);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        groupDeleteState().stop = 1;
        cancel_->setEnabled(false);
    });
    labelNow();
    resize(460, 160);
}

void GroupDeleteWindow::relabel() {
    setWindowTitle(tx(QStringLiteral("Hapus Kontak - Grup"), QStringLiteral("Delete Contact - Group")));
    prompt_->setText(tx(QStringLiteral("Tavo-SMS sedang menghapus data kontak di grup ") + name_ + QStringLiteral("."),
                        QStringLiteral("Deleting in progress ....")));
    prompt2_->setText(tx(QStringLiteral("Mohon ditunggu....."), QStringLiteral("Please wait.....")));
    bar_->setAccessibleName(windowTitle());
    cancel_->setText(tx(QStringLiteral(" &Batal"), QStringLiteral(" &Cancel")));
    cancel_->setAccessibleName(cancel_->text().remove(u'&').trimmed());
}

void GroupDeleteWindow::showEvent(QShowEvent* event) {
    PolwenWindow::showEvent(event);
    if (!started_) {
        started_ = true;
        // Deferred to the event loop so that the window is on screen before the count query runs.
        // If that query fails the status is still 0, and close() is not refused.
        QTimer::singleShot(0, this, [this] {
            if (!start()) close();
        });
    }
}

bool GroupDeleteWindow::start() {
    if (groupDeleteState().status != 0) return true;
    bar_->setRange(0, 0);
    bar_->setValue(0);
    bool ok = false;
    QString error;
    const qint64 members =
        dbScalar(QStringLiteral("select count(*) from kontak_grup where id_grup = ?"), {group_}, &ok, &error).toLongLong();
    if (!ok) {
        WRITE_LOG(QStringLiteral("Hapus Kontak Grup SQL Jumlah Kontak Error. ") + error);
        MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
        return false;
    }
    // The bar takes int, so a larger count is capped at INT_MAX.
    bar_->setRange(0, int(std::min<qint64>(members, INT_MAX)));
    // An earlier worker must be joined first, as assigning to a joinable std::thread ends the
    // program. It happens before the lock below because the function takes the same mutex, which
    // cannot be locked twice by one thread.
    joinGroupDeleteWorker();
    groupDeleteState().status = 1;  // running from now on: the close box is refused
    std::lock_guard lock(workerMutex);
    // Id and name are copied into the thread, so the worker does not touch the window's members.
    worker = std::thread([id = QString::number(group_), name = name_] {
        PROSES_HAPUS_KONTAK_GRUP(id, name);
        // Called on the worker itself, as its last step, because the connection belongs to this
        // thread.
        closeThreadDb();
    });
    return true;
}

void GroupDeleteWindow::tick() {
    const GroupDeleteState& s = groupDeleteState();
    // Position may pass the counted members when the group grew in between; the bar then stays at
    // its maximum.
    if (s.status == 1) bar_->setValue(int(std::min<long>(s.position, bar_->maximum())));
    if (s.status == 2) close();
}

namespace {
// While the worker runs the window stays; at program exit the worker stops by itself and
// the next tick closes the window.
bool refuseClose() {
    // Before the start and after the end nothing stands in the way of closing.
    if (groupDeleteState().status != 1) return false;
    if (glo::FLAG_EXIT_PROGRAM.load() == 0)
        MESSAGEEX(QStringLiteral("Data kontak sedang dihapus.\r\nTunggu sampai selesai."), kCaption, MSG_INFORMATION);
    return true;
}
}  // namespace

void GroupDeleteWindow::closeEvent(QCloseEvent* event) {
    if (refuseClose()) {
        event->ignore();
        return;
    }
    groupDeleteState().stop = 1;
    PolwenWindow::closeEvent(event);
}

// Escape in a dialog arrives here rather than in closeEvent(), so the same refusal is needed in
// both.
void GroupDeleteWindow::reject() {
    if (refuseClose()) return;
    groupDeleteState().stop = 1;
    PolwenWindow::reject();
}

}  // namespace tavo::polwen
