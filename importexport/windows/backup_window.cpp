/*
 * Builds the dialog that runs a backup or a restore, and keeps the thread list that the export
 * wizard uses too. The user moves from the introduction to the path page; start() checks the
 * input, resets the shared progress state and hands the job to a worker thread. Dialog and worker
 * then talk only through that state: BATAL asks the worker to stop, and tick(), on the GUI thread,
 * copies the counters to the bars and acts on the end of the job. STATUS is 1 while a job runs, 2
 * once it has ended and -1 when idle.
 */
#include "importexport/windows/backup_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>
#include <vector>

#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "importexport/backup_restore.h"
#include "importexport/user_registry.h"
#include "importexport/vadrel.h"
#include "importexport/windows/import_kit.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo::vadrel {
namespace {

QMutex workersLock;
// Threads of the library's workers; joined at the library's end (or the process's).
struct Workers {
    std::vector<std::thread> threads;
    // Destroying a std::thread that is still joinable ends the process through std::terminate, so
    // whatever joinLibraryWorkers() has not taken is waited for here.
    ~Workers() {
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
    }
} workers;

const QString kCaption = QStringLiteral("Tavo-SMS");

QLabel* wrapped(const QString& text) { return wrappedLabel(text); }

QPushButton* button(const QString& text) {
    auto* b = namedButton(text);
    return b;
}

// The folder of the last backup, else Backup-Tavo-SMS in the documents folder.
QString defaultBackupFolder() {
    const QString stored = userRegistryValue(REG_KEY_TAVO_SMS, QStringLiteral("BackupFolder")).trimmed();
    if (!stored.isEmpty()) return stored;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the field starts empty, and start() then asks for a folder.
    return docs.isEmpty() ? QString() : QDir(docs).filePath(QStringLiteral("Backup-Tavo-SMS"));
}

}  // namespace

void startLibraryWorker(std::function<void()> fn) {
    QMutexLocker lock(&workersLock);
    workers.threads.emplace_back(std::move(fn));
}

void joinLibraryWorkers() {
    std::vector<std::thread> all;
    {
        QMutexLocker lock(&workersLock);
        // The list is emptied under the lock but joined outside it, so startLibraryWorker() need
        // not wait for running jobs; a second call finds only threads started since.
        all.swap(workers.threads);
    }
    for (std::thread& t : all)
        if (t.joinable()) t.join();
}

// Both modes share one set of three pages; mode picks the texts and whether name_ exists. For a
// restore name_ stays null, so code that uses it must check the mode first, as start() does.
ArchiveDialog::ArchiveDialog(Mode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    const bool backup = mode == Mode::Backup;
    caption_ = backup ? QStringLiteral("Backup") : QStringLiteral("Restore");
    setWindowTitle(backup ? QStringLiteral("Backup Data") : QStringLiteral("Restore Data"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget;
    layout->addWidget(pages_);

    auto* p1 = new QWidget;
    auto* l1 = new QVBoxLayout(p1);
    if (backup) {
        l1->addWidget(wrapped(QStringLiteral("Dialog ini akan membantu anda dalam melakukan Backup data.")));
        l1->addWidget(wrapped(QStringLiteral("Data yang akan di-backup meliputi Kontak, Grup, SMS Masuk, SMS Keluar dan data lainnya.")));
        l1->addWidget(wrapped(QStringLiteral(
            "Selama proses Backup berjalan, koneksi dengan modem sementara akan diputus. Program tidak dapat menerima "
            "dan mengirim SMS. Disarankan untuk tidak  menjalankan menu import, export atau merubah data lainnya.")));
        l1->addWidget(wrapped(QStringLiteral(
            "Data hasil Backup hanya dapat dibaca oleh Program melalui menu Restore Backup. Lama tidaknya proses "
            "tergantung dari banyaknya data dan kondisi sumber daya komputer.")));
        l1->addWidget(wrapped(QStringLiteral("Untuk melakukan Backup, tekan tombol Lanjut.")));
    } else {
        l1->addWidget(wrapped(QStringLiteral("Dialog ini akan membantu anda dalam melakukan Restore data.")));
        l1->addWidget(wrapped(QStringLiteral(
            "Restore Data akan mengembalikan data hasil dari backup yang meliputi SMS inbox, outbox, sent, daftar "
            "kontak, grup, SMS terjadwal dan lainnya.")));
        l1->addWidget(wrapped(QStringLiteral(
            "Selama proses Restore berjalan, koneksi dengan modem sementara akan diputus. Program tidak dapat menerima "
            "dan mengirim SMS. Disarankan untuk tidak  menjalankan menu import, export atau merubah data lainnya.")));
        l1->addWidget(wrapped(QStringLiteral("Untuk melanjutkan, tekan tombol Lanjut.")));
    }
    l1->addStretch();
    pages_->addWidget(p1);

    auto* p2 = new QWidget;
    auto* l2 = new QVBoxLayout(p2);
    auto* pathLabel = new QLabel(backup ? QStringLiteral("Letak file hasil Backup akan disimpan di ?")
                                        : QStringLiteral("Letak file hasil Backup ?"));
    path_ = new QLineEdit;
    path_->setMaxLength(254);
    path_->setAccessibleName(pathLabel->text());
    pathLabel->setBuddy(path_);
    QPushButton* chooser = button(backup ? QStringLiteral(" Pilih Folde&r") : QStringLiteral(" Pilih Fil&e"));
    auto* row = new QHBoxLayout;
    row->addWidget(path_, 1);
    row->addWidget(chooser);
    l2->addWidget(pathLabel);
    l2->addLayout(row);
    if (backup) {
        auto* nameLabel = new QLabel(QStringLiteral("Nama file hasil Backup ?"));
        name_ = new QLineEdit;
        name_->setMaxLength(254);
        name_->setAccessibleName(nameLabel->text());
        nameLabel->setBuddy(name_);
        l2->addWidget(nameLabel);
        l2->addWidget(name_);
        l2->addWidget(wrapped(QStringLiteral("Jika file sudah ada, maka akan ditimpa (overwrite).")));
        l2->addWidget(wrapped(QStringLiteral("Untuk melakukan Backup data, tekan tombol Proses Backup.")));
    } else {
        l2->addWidget(wrapped(QStringLiteral("Untuk melakukan Restore data, tekan tombol Proses Restore.")));
    }
    l2->addStretch();
    pages_->addWidget(p2);

    auto* p3 = new QWidget;
    auto* l3 = new QVBoxLayout(p3);
    auto* group = new QGroupBox(backup ? QStringLiteral(" Proses Backup : ") : QStringLiteral(" Proses Restore :"));
    auto* lg = new QVBoxLayout(group);
    text1_ = new QLabel;
    bar1_ = new QProgressBar;
    bar1_->setAccessibleName(QStringLiteral("Langkah"));
    text2_ = new QLabel;
    bar2_ = new QProgressBar;
    bar2_->setAccessibleName(QStringLiteral("Record"));
    cancel_ = button(QStringLiteral(" &Batalkan"));
    lg->addWidget(text1_);
    lg->addWidget(bar1_);
    lg->addWidget(text2_);
    lg->addWidget(bar2_);
    lg->addWidget(cancel_, 0, Qt::AlignRight);
    l3->addWidget(group);
    l3->addStretch();
    pages_->addWidget(p3);

    auto* buttons = new QHBoxLayout;
    back_ = button(QStringLiteral(" K&embali"));
    next_ = button(QStringLiteral(" &Lanjut"));
    process_ = button(backup ? QStringLiteral(" &Proses Backup") : QStringLiteral(" &Proses Restore"));
    exit_ = button(QStringLiteral(" &Keluar"));
    buttons->addStretch();
    for (QPushButton* b : {back_, next_, process_, exit_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    next_->setDefault(true);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(next_, &QPushButton::clicked, this, [this] { next(); });
    connect(back_, &QPushButton::clicked, this, [this] { back(); });
    connect(chooser, &QPushButton::clicked, this, [this] { choose(); });
    connect(process_, &QPushButton::clicked, this, [this] { start(); });
    connect(exit_, &QPushButton::clicked, this, [this] { close(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { askCancel(); });

    // Opening.
    showPage(0);
    back_->setEnabled(false);
    process_->setEnabled(false);
    // A job left running by a closed dialog keeps its 1, so start() here refuses a second one of
    // the same kind; an old 2 is cleared.
    if (state().STATUS.load() != 1) state().STATUS = -1;
    if (backup) {
        const QDateTime now = QDateTime::currentDateTime();
        // The time goes in down to the second with hyphens only, since Windows file names allow no
        // colon; dialogs opened in different seconds propose different names.
        name_->setText(QStringLiteral("Backup-Tavo-SMS-") + now.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")));
        path_->setText(defaultBackupFolder());
    }
    new FocusBox(this);
    timer_ = new QTimer(this);
    timer_->setInterval(tickMs());
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    // Runs from the opening on, not just during a job, so that the exit flag also closes an idle
    // dialog.
    timer_->start();
}

ArchiveDialog::~ArchiveDialog() = default;

// The state belongs to the mode, not to the dialog, so a worker can go on using it after its
// dialog has closed, and a new dialog of that mode sees the running job.
BackupProgress& ArchiveDialog::state() const { return mode_ == Mode::Backup ? BACKUP_STATE : RESTORE_STATE; }

// Counts from 1 while showPage() takes an index from 0: after showPage(2), page() returns 3.
int ArchiveDialog::page() const { return pages_->currentIndex() + 1; }

void ArchiveDialog::showPage(int page) { pages_->setCurrentIndex(page); }

void ArchiveDialog::next() {
    if (page() != 1) return;
    showPage(1);
    back_->setEnabled(true);
    process_->setEnabled(true);
    next_->setEnabled(false);
    path_->setFocus();
}

void ArchiveDialog::back() {
    if (page() != 2) return;
    showPage(0);
    back_->setEnabled(false);
    process_->setEnabled(false);
    next_->setEnabled(true);
}

void ArchiveDialog::choose() {
    if (mode_ == Mode::Backup) {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder Hasil Backup"), path_->text());
        if (!dir.isEmpty()) path_->setText(QDir::toNativeSeparators(dir));
    } else {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Folder Hasil Backup"), path_->text(),
                                                          QStringLiteral("Tavo Backup (*.tbk)"));
        if (!file.isEmpty()) path_->setText(file);
    }
}

// Needs TOTAL_LANGKAH to be set first: after start() puts 40 there, the first bar runs from 0 to
// 40. The second ends with the range 0 to 1 at value 0, which shows empty; a range of 0 to 0 would
// show as a busy bar.
void ArchiveDialog::resetBars() {
    bar1_->setRange(0, int(state().TOTAL_LANGKAH.load()));
    bar1_->setValue(0);
    bar2_->setRange(0, 0);
    bar2_->reset();
    bar2_->setRange(0, 1);
    bar2_->setValue(0);
}

// The checks come before any change to page or progress state, so a refused start leaves the user
// on page 2 with the input kept.
void ArchiveDialog::start() {
    if (state().STATUS.load() == 1) return;  // one job at a time per process
    const bool backup = mode_ == Mode::Backup;
    const QString folder = path_->text().trimmed();
    if (backup) {
        if (name_->text().trimmed().isEmpty()) {
            MESSAGEEX(QStringLiteral("Nama file hasil backup harap diisi\r\natau tutup dan jalankan kembali menu Backup "
                                     "ini\r\nNama file nantinya otomatis terisi."),
                      kCaption, MSG_INFORMATION);
            return;
        }
        if (folder.isEmpty()) {
            MESSAGEEX(QStringLiteral("Sebutkan letak Folder tempat file hasil backup nantinya.\r\nTekan tombol Pilih Folder."),
                      kCaption, MSG_INFORMATION);
            return;
        }
        BUATDIRECTORY(folder);
        // Stored before the job runs, so the next dialog proposes this folder even after a failed
        // or cancelled backup; a failed write does not stop the job.
        setUserRegistryValue(REG_KEY_TAVO_SMS, QStringLiteral("BackupFolder"), folder);
    } else if (folder.isEmpty()) {
        MESSAGEEX(QStringLiteral("Sebutkan letak File backup yang akan di-Restore.\r\nTekan tombol Pilih File."), kCaption,
                  MSG_INFORMATION);
        return;
    }
    showPage(2);
    BackupProgress& s = state();
    // The counters and BATAL are reset before the worker exists. Done later, this could overwrite
    // the worker's first progress, and a BATAL left at 1 could cancel the new job.
    s.TOTAL_LANGKAH = 40;
    s.LANGKAH = 0;
    s.RECORD = 0;
    s.TOTAL_RECORD = 0;
    s.BATAL = 0;
    s.STATUS = 1;
    resetBars();
    startedFolder_ = folder;
    if (backup) {
        const QString name = name_->text().trimmed();
        // The lambda holds copies of the strings and no pointer to the dialog, so the worker may
        // outlive the window.
        startLibraryWorker([folder, name] { PROGRESS_BACKUP(folder, name); });
    } else {
        startLibraryWorker([folder] { PROGRESS_RESTORE(folder); });
    }
    // With these off, the user can leave page 3 only through cancel_ or the window's own close,
    // and both ask first.
    for (QPushButton* b : {next_, exit_, back_, process_}) b->setEnabled(false);
    cancel_->setFocus();
}

// Answer 1 is the first button, Ya. It only raises BATAL; page 3 stays until the worker reports
// STATUS 2 and tick() goes back to page 2.
void ArchiveDialog::askCancel() {
    if (MESSAGEEX(QStringLiteral("Batalkan ") + caption_ + QStringLiteral(" ?"), kCaption, MSG_QUESTION,
                  QStringLiteral("&Ya|&Tidak"), 2) == 1)
        state().BATAL = 1;
}

void ArchiveDialog::tick() {
    // Stopped for the length of the tick: the message boxes below wait for an answer, and a
    // timeout in that time would run tick() again inside itself.
    timer_->stop();
    if (glo::FLAG_EXIT_PROGRAM) {
        closing_ = true;
        close();
        return;
    }
    BackupProgress& s = state();
    if (s.STATUS.load() == 1 && page() == 3) {
        bar1_->setRange(0, int(s.TOTAL_LANGKAH.load()));
        // The worker changes the counters while they are read, so each value is capped at its
        // total: step 41 of 40 shows as 40.
        bar1_->setValue(int(std::min(s.LANGKAH.load(), s.TOTAL_LANGKAH.load())));
        // A total of 0 becomes 1, because the range 0 to 0 would turn the bar into a busy
        // indicator.
        bar2_->setRange(0, int(std::max(1L, s.TOTAL_RECORD.load())));
        bar2_->setValue(int(std::min(s.RECORD.load(), std::max(1L, s.TOTAL_RECORD.load()))));
        text1_->setText(s.PROGRESSBAR1_TEXT.get());
        text2_->setText(s.PROGRESSBAR2_TEXT.get());
    } else if (s.STATUS.load() == 2 && page() == 3) {
        resetBars();
        text1_->clear();
        text2_->clear();
        // A job counts as done only when HASIL is 0 and no cancel was asked for; a BATAL that
        // arrives just as the worker finishes still leads back to page 2.
        if (s.HASIL.load() == 0 && s.BATAL.load() == 0) {
            s.STATUS = -1;
            if (mode_ == Mode::Backup) {
                if (MESSAGEEX(QStringLiteral("Backup telah selesai.\r\n\r\nTekan tombol OK untuk keluar dari dialog.\r\n"
                                             "Tekan tombol Buka untuk melihat letak file backup."),
                              kCaption, MSG_INFORMATION, QStringLiteral("O&K|&Buka"), 1) == 2)
                    RUN_EXPLORER_FOLDER(startedFolder_);
            } else {
                MESSAGEEX(QStringLiteral("Restore Data telah selesai.\r\n\r\nTekan tombol OK untuk keluar dari dialog."),
                          kCaption, MSG_INFORMATION);
            }
            closing_ = true;
            close();
            return;
        }
        // Failed or cancelled: back to page 2 with the input kept and the buttons as next() sets
        // them, plus exit_, which start() had disabled.
        showPage(1);
        back_->setEnabled(true);
        process_->setEnabled(true);
        exit_->setEnabled(true);
        next_->setEnabled(false);
        s.STATUS = -1;
        s.BATAL = 0;
    }
    timer_->start(tickMs());
}

void ArchiveDialog::closeEvent(QCloseEvent* event) {
    BackupProgress& s = state();
    // Asks only while a job runs on page 3 and the program is not ending. Any answer but Ya keeps
    // the window open; Ya raises BATAL and closes without waiting for the worker, whose thread
    // joinLibraryWorkers() joins later.
    if (!closing_ && s.STATUS.load() == 1 && page() == 3 && !glo::FLAG_EXIT_PROGRAM) {
        if (MESSAGEEX(QStringLiteral("Batalkan ") + caption_ + QStringLiteral(" ?"), kCaption, MSG_QUESTION,
                      QStringLiteral("&Ya|&Tidak"), 2) != 1) {
            event->ignore();
            return;
        }
        s.BATAL = 1;  // the worker stops on its own and cleans up
    }
    // Closing only hides the dialog, so without this its timer would go on ticking.
    timer_->stop();
    QDialog::closeEvent(event);
}

}  // namespace tavo::vadrel
