/*
 * Turns spreadsheet rows into auto-respond rules in two passes that share one worker mechanism.
 * verify reads the file on a thread, then finishVerify checks the rows on the GUI thread and fills
 * records_, which showRecords lists. runImport hands records_ to importRecords on a thread, and
 * finishImport reports the outcome. startWorker runs both passes: the worker leaves its results in
 * members, and a GUI timer joins it before the follow-up step reads them. Only one pass runs at a
 * time, and import needs records left by a verification.
 */
#include "autoreply/windows/import_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "autoreply/lomitar.h"
#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/rule_store.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "database/rows_kontak.h"
#include "utility/phone_number.h"
#include "utility/table_file.h"
#include "utility/window_registry.h"

namespace tavo::lomitar {
namespace {

inline constexpr std::uint8_t KIND_IMPORT = 82;  // "R"
// Limits both the rows asked of the reader and the loop in finishVerify, whose last index 99998 is
// spreadsheet row 99999.
inline constexpr int LAST_ROW = 99999;
// Character limits for columns A to I, in the same order as the cells in verifyImportRow. A new
// column needs an entry here and a higher loop bound there.
const int kWidths[9] = {254, 254, 254, 1600, 10, 10, 20, 254, 254};

QString quoteHint() { return QStringLiteral("Ganti karakter petik 1 (') dengan petik 2 (\") atau `\r\n\r\n"); }

// Text for the table only; the record keeps the letter. Any flag other than K, G or A reads as
// "Bebas".
QString filterText(const QString& flag) {
    if (flag == QLatin1String("K")) return QStringLiteral("Kontak Tertentu");
    if (flag == QLatin1String("G")) return QStringLiteral("Grup Tertentu");
    if (flag == QLatin1String("A")) return QStringLiteral("Terdaftar di Kontak");
    return QStringLiteral("Bebas");
}

}  // namespace

// Cuts one item off the front per turn until only blanks are left. "Ani;;Budi " gives "Ani", an
// empty item and "Budi"; an item that ends at a semicolon keeps its spaces, and callers must cope
// with empty ones.
QStringList importListItems(const QString& text) {
    QStringList items;
    QString rest = text;
    while (!rest.trimmed().isEmpty()) {
        const int semi = rest.indexOf(QLatin1Char(';'));
        if (semi < 0) {
            items << rest.trimmed();
            break;
        }
        items << rest.left(semi);
        rest = rest.mid(semi + 1);
    }
    return items;
}

// Fills the record field by field and gives up in two ways. A bad match type, a blank keyword or a
// failed pattern returns at once, since the later steps build on them; the checks at the end are
// all run before the row is refused.
std::optional<ImportRecord> verifyImportRow(int row, int count, const QStringList& cells) {
    QStringList c;
    // A short row is normal: value() gives an empty string for a missing cell, so c has nine
    // entries and the fixed indexes below are valid.
    for (int i = 0; i < 9; ++i) c << cells.value(i).left(kWidths[i]);
    ImportRecord r;
    r.count = count;
    r.row = row;
    r.kataKunci = c[0].toUpper();
    r.balasan = c[3];
    r.syarat = c[7];
    r.jenis = c[1].left(30);
    r.strAndOr = c[2].left(3);
    r.strFilter = c[6].left(10);
    // Only the first character is kept, and an empty cell counts as priority 0.
    r.prioritas = c[8].trimmed().left(1);
    if (r.prioritas.isEmpty()) r.prioritas = QStringLiteral("0");
    const QString rowText = QString::number(row);
    // Case and outer blanks do not matter, so " persis " is accepted and stored as "Y". The column
    // has no default: an empty cell is refused too.
    const QString kind = c[1].trimmed().toUpper();
    if (kind == QLatin1String("TERKANDUNG")) {
        r.persis = QStringLiteral("T");
    } else if (kind == QLatin1String("PERSIS")) {
        r.persis = QStringLiteral("Y");
    } else {
        sayOnly(QStringLiteral("Pada kolom ke-2 untuk JENIS KATA KUNCI di file Excel hanya diperbolehkan berisi kata "
                               "\"Terkandung\" atau \"Persis\".\r\nNomor baris di file Excel : ") +
                rowText + QStringLiteral("\r\nData terisi : ") + c[1].trimmed() +
                QStringLiteral("\r\nBaris ini tidak akan di-impor(skip)."));
        return std::nullopt;
    }
    // A rule without a keyword would answer every SMS.
    if (r.kataKunci.trimmed().isEmpty()) {
        sayOnly(QStringLiteral("Data pada baris ke-") + rowText +
                QStringLiteral(" tidak di-impor karena kolom KATA KUNCI kosong."));
        return std::nullopt;
    }
    // Anything other than AND or OR leaves the field empty instead of refusing the row. The
    // pattern below is built from this value, so it has to be set first.
    const QString andOr = c[2].trimmed().toUpper();
    r.andOr = andOr == QLatin1String("AND") ? QStringLiteral("N") : andOr == QLatin1String("OR") ? QStringLiteral("R") : QString();
    // The text "ERROR" is the failure signal of the pattern builder, not a pattern; such a row
    // must not become a rule.
    r.like = GENERATE_KATA_KUNCI_LIKE(r.kataKunci, r.persis, r.andOr);
    if (r.like == QLatin1String("ERROR")) return std::nullopt;
    // Only "YA" and "Y" switch an option on, in either case. A blank or any other word leaves it
    // empty, which the import writes as the flag's value.
    auto yes = [](const QString& t) {
        const QString v = t.trimmed().toUpper();
        return v == QLatin1String("YA") || v == QLatin1String("Y") ? QStringLiteral("Y") : QString();
    };
    r.autoReply = yes(c[4]);
    r.autoForward = yes(c[5]);
    // Accepts the letter or the full word. A blank or unknown word is not refused but becomes "B",
    // the rule without a sender filter, and column H is then not used by the import.
    const QString filter = c[6].trimmed().toUpper();
    if (filter == QLatin1String("G") || filter == QLatin1String("GRUP"))
        r.balas = QStringLiteral("G");
    else if (filter == QLatin1String("K") || filter == QLatin1String("KONTAK"))
        r.balas = QStringLiteral("K");
    else if (filter == QLatin1String("A") || filter == QLatin1String("TERDAFTAR"))
        r.balas = QStringLiteral("A");
    else
        r.balas = QStringLiteral("B");
    // Refusal is only noted here, so that a row with several faults reports them all: a quote in
    // both the keyword and the reply gives two messages.
    bool refused = false;
    if (c[0].contains(QLatin1Char('\''))) {
        sayOnly(QStringLiteral("Data pada baris ke-") + rowText +
                QStringLiteral(" tidak di-impor karena kolom KATA KUNCI mengandung karakter petik 1.\r\n") + quoteHint() +
                QStringLiteral("KATA KUNCI : ") + c[0].trimmed());
        refused = true;
    }
    if (c[3].contains(QLatin1Char('\''))) {
        sayOnly(QStringLiteral("Data pada baris ke-") + rowText +
                QStringLiteral(" tidak di-impor karena kolom SMS BALASAN mengandung karakter petik 1.\r\n") + quoteHint() +
                QStringLiteral("KATA KUNCI : ") + c[0].trimmed() + QStringLiteral("\r\nSMS BALASAN : ") + c[3].trimmed());
        refused = true;
    }
    // prioritas holds exactly one character at this point, so the substring search works as a test
    // for a digit.
    if (!QStringLiteral("0123456789").contains(r.prioritas)) {
        sayOnly(QStringLiteral("Data pada baris ke-") + rowText +
                QStringLiteral(" tidak di-impor karena kolom PRIORITAS PENGIRIMAN SMS tidak valid.\r\nNilai yang "
                               "diperbolehkan antara 0-9.\r\nKATA KUNCI : ") +
                c[0].trimmed() + QStringLiteral("\r\nPRIORITAS PENGIRIMAN SMS : ") + c[8].trimmed());
        refused = true;
    }
    if (refused) return std::nullopt;
    return r;
}

// Works through pointers and leaves the caller's records in place, so they must stay alive and
// unchanged until it returns. cancel and progress may be null. A failed record is logged, counted
// and passed over, and the loop goes on.
ImportOutcome importRecords(const std::vector<ImportRecord>& records, bool overwrite, const std::atomic<bool>* cancel,
                            std::atomic<int>* progress) {
    ImportOutcome out;
    std::vector<const ImportRecord*> ordered;
    for (const ImportRecord& r : records) ordered.push_back(&r);
    // A stable sort keeps rows with the same keyword in their given order, so of two duplicates
    // the one listed later is also passed to importRule later.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ImportRecord* a, const ImportRecord* b) { return a->kataKunci < b->kataKunci; });
    for (const ImportRecord* r : ordered) {
        // Looked at between records only, so a record that has been started is finished. Records
        // handled before the cancel are not undone, and their counts stay in the outcome.
        if (cancel && *cancel) {
            out.cancelled = true;
            break;
        }
        // Stays empty for the filters "A" and "B", which take no list. It can also stay empty for
        // "K" or "G" when no item gives an id; the rule is still handed to importRule.
        std::vector<qint64> ids;
        // Contacts first: each missing one is created under the contact id lock; one that
        // could not be created is not listed.
        if (r->balas == QLatin1String("K")) {
            for (const QString& item : importListItems(r->syarat)) {
                // The cut to 20 characters comes after the prefix step, so it limits the number as
                // stored. Empty items from the list, such as the middle one of "a;;b", are dropped
                // on the next line if the number is still blank.
                const QString number = ADD_PREFIX_NEGARA(item).left(20);
                if (number.trimmed().isEmpty()) continue;
                KONTAK k;
                // The name is made from the last three characters: a number ending in 789 becomes
                // "Kontak xxx789". Different numbers can therefore share a name.
                k.NAMA_KONTAK = QStringLiteral("Kontak xxx") + number.right(3);
                k.NO_HANDPHONE = number;
                k.KETERANGAN = QStringLiteral("Kontak ini dibuat dari Import Auto-Respond");
                const KontakWrite w = addContact(k, {}, NumberCheck::Unique);
                // A contact that fails costs only its own entry. The message is collected and not
                // shown, because this code runs on the worker thread during an import.
                if (!w.ok) {
                    WRITE_LOG(QStringLiteral("Import_Auto_Respond_Excel.Add_Kontak."));
                    WRITE_LOG(w.error);
                    WRITE_LOG(w.sql);
                    out.messages << QStringLiteral("Tidak bisa menambahkan data kontak.\r\n") + w.error;
                    continue;
                }
                // Two items may lead to the same contact, so an id is added only if it is not in
                // the list yet.
                if (std::find(ids.begin(), ids.end(), qint64(w.id)) == ids.end()) ids.push_back(w.id);
            }
        } else if (r->balas == QLatin1String("G")) {
            for (const QString& item : importListItems(r->syarat)) {
                // Groups are only looked up, never created. A name without a match is left out
                // without a message, and a repeated name gives its id once.
                const QVariant id = dbScalar(QStringLiteral("select id_grup from grup where nama_grup = ? limit 1"), {item});
                if (id.isValid() && !id.isNull() && std::find(ids.begin(), ids.end(), id.toLongLong()) == ids.end())
                    ids.push_back(id.toLongLong());
            }
        }
        RespondRule rule;
        rule.kataKunci = r->kataKunci;
        rule.kataKunciLike = r->like;
        rule.balasan = r->balasan;
        rule.flagAutoReply = r->autoReply;
        rule.flagAutoForward = r->autoForward;
        rule.flagPersis = r->persis;
        rule.flagBalas = r->balas;
        rule.flagAndOr = r->andOr;
        rule.prioritas = r->prioritas.toInt();
        QString error;
        // Raises one of the four counters for a record, according to the result. The error text is
        // used for Failed only.
        switch (importRule(rule, ids, overwrite, &error)) {
            case RuleImport::Inserted: ++out.inserted; break;
            case RuleImport::Overwritten: ++out.overwritten; break;
            case RuleImport::Skipped: ++out.skipped; break;
            case RuleImport::Failed:
                ++out.failed;
                WRITE_LOG(QStringLiteral("Import_Auto_Respond_Excel.Import Error."));
                WRITE_LOG(error);
                out.messages << QStringLiteral("Terdapat data yang tidak bisa di-import.\r\nDilewati (skip).\r\n\r\n") + error;
                break;
        }
        // Counts skipped and failed records too, so a pass that is not cancelled ends at the
        // number of records, which is the maximum of the progress bar.
        if (progress) ++*progress;
    }
    return out;
}

// Import starts disabled and is switched on by showRecords once there are records. The signals are
// connected after the widgets they use exist.
ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("IMPORT_AUTO_RESPOND_EXCEL"));
    setWindowTitle(lt("Import Auto-Respond dari Excel", "Auto-Respond Import From Excel"));
    auto* layout = new QVBoxLayout(this);
    auto* fileBox = new QGroupBox(lt(" Letak dan Nama File Excel : ", " Excel File location :"), this);
    auto* fl = new QHBoxLayout(fileBox);
    file_ = new QLineEdit(fileBox);
    file_->setMaxLength(254);
    file_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    nameControl(file_, lt("Letak dan Nama File Excel", "Excel File location"));
    auto* find = new QPushButton(lt(" &Letak File", " &Find"), fileBox);
    auto* example = new QPushButton(lt(" C&ontoh File", " E&xample"), fileBox);
    nameControl(find, find->text());
    nameControl(example, example->text());
    fl->addWidget(file_, 1);
    fl->addWidget(find);
    fl->addWidget(example);
    layout->addWidget(fileBox);
    layout->addWidget(new QLabel(lt("Data yang di-import mulai pada baris ke-2 di file Excel, Maksimal 99.999 baris",
                                    "Data to be imported starting from the second row in Excel"),
                                 this));
    table_ = new QTableWidget(this);
    // One column fewer than the nine that are read: the priority is not shown. The order also
    // differs from the spreadsheet, with the reply last so that it takes the stretched space;
    // showRecords must fill the cells in this order.
    table_->setColumnCount(8);
    table_->setHorizontalHeaderLabels({QStringLiteral("Kata Kunci (KK)"), QStringLiteral("Jenis KK (JKK)"),
                                       QStringLiteral("JKK Berlaku"), QStringLiteral("AR"), QStringLiteral("AF"),
                                       QStringLiteral("Filter Pengirim (FP)"), QStringLiteral("Syarat FP"),
                                       QStringLiteral("SMS Balasan")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    nameControl(table_, lt(" Kata Kunci ", " Keyword"));
    layout->addWidget(table_, 1);
    reply_ = new QPlainTextEdit(this);
    reply_->setReadOnly(true);
    reply_->setMaximumHeight(80);
    reply_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    nameControl(reply_, QStringLiteral("SMS Balasan"));
    layout->addWidget(reply_);
    auto* bottom = new QHBoxLayout;
    overwrite_ = new QCheckBox(QStringLiteral(" &Tumpuk/gantikan Auto-Respond, jika Kata Kunci sudah ada"), this);
    overwrite_->setChecked(true);
    nameControl(overwrite_, overwrite_->text());
    verify_ = new QPushButton(lt(" &Verifikasi", " &Verification"), this);
    import_ = new QPushButton(QStringLiteral(" &Import"), this);
    import_->setEnabled(false);
    nameControl(verify_, verify_->text());
    nameControl(import_, import_->text());
    bottom->addWidget(overwrite_);
    bottom->addStretch();
    bottom->addWidget(verify_);
    bottom->addWidget(import_);
    layout->addLayout(bottom);
    resize(820, 520);

    connect(find, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    connect(example, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QDir(glo::PROGRAM_PATH.get()).filePath(QStringLiteral("contoh-import-auto-respond.xlsx"))));
    });
    connect(verify_, &QPushButton::clicked, this, &ImportDialog::verify);
    connect(import_, &QPushButton::clicked, this, &ImportDialog::runImport);
    // Table row n stands for records_[n], which showRecords sets up. The range check covers row
    // -1, sent when no cell is current, and clears the reply box.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        reply_->setPlainText(row >= 0 && row < int(records_.size()) ? records_[size_t(row)].balasan : QString());
    });
    ADD_THREAD_RECORD(KIND_IMPORT, this);
    new FocusBox(this);
    closeOnExit(this);
}

// The worker uses members of this dialog, and destroying a std::thread that is still joinable ends
// the program. So the pass is asked to stop and then waited for before any member goes away.
ImportDialog::~ImportDialog() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

// A cancelled file dialog returns an empty path and leaves the old one in the box.
void ImportDialog::chooseFile() {
    QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Letak file yang akan di-import ?"), file_->text(),
                                                QStringLiteral("Excel (*.xls *.xlsx *.ods *.XLS *.XLSX *.ODS)"));
    if (path.isEmpty()) return;
    const QString lower = path.toLower();
    // A name typed without one of the three endings gets ".xls": "rekap" becomes "rekap.xls",
    // while "rekap.ODS" stays, as the test uses the lower-case copy.
    if (!lower.endsWith(QLatin1String(".xls")) && !lower.endsWith(QLatin1String(".xlsx")) &&
        !lower.endsWith(QLatin1String(".ods")))
        path += QStringLiteral(".xls");
    file_->setText(path);
}

// Runs work on a new thread and done on the GUI thread after it. Callers check busy() first,
// because assigning to worker_ while it is still joinable ends the program. work must not touch
// widgets; done may.
void ImportDialog::startWorker(const QString& label, int maximum, std::function<void()> work, std::function<void()> done) {
    // Reset before the thread starts. A workDone_ left true by the previous pass would make the
    // first timer tick join a worker that is still running and freeze the window.
    cancel_ = false;
    workDone_ = false;
    progress_ = 0;
    done_ = std::move(done);
    verify_->setEnabled(false);
    import_->setEnabled(false);
    // A maximum of 0, as verify passes, shows a busy bar without a percentage. The dialog appears
    // only if the pass is expected to take longer than half a second.
    progressDialog_ = new QProgressDialog(label, lt("&Batal", "&Cancel"), 0, maximum, this);
    progressDialog_->setWindowModality(Qt::WindowModal);
    progressDialog_->setMinimumDuration(500);
    // Cancel only raises the flag. The work has to notice it and return, and until then the pass
    // still counts as busy.
    connect(progressDialog_, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
    worker_ = std::thread([this, work = std::move(work)] {
        work();
        // Has to run on the worker itself, as it acts for the calling thread. workDone_ is set
        // last, because the GUI thread takes it as the sign that nothing more will happen here.
        closeThreadDb();
        workDone_ = true;
    });
    // The worker cannot call into the widgets, so the GUI thread looks at the atomics every 50 ms
    // instead.
    auto* timer = new QTimer(this);
    timer->setInterval(50);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (progressDialog_ && progressDialog_->maximum() > 0) progressDialog_->setValue(progress_);
        if (!workDone_) return;
        timer->stop();
        timer->deleteLater();
        // join makes busy() false and the worker's results readable without a lock. The progress
        // dialog goes before done_ runs, since that step may open message boxes. Verify is enabled
        // here, but Import is left to the done step, which knows whether there are records.
        worker_.join();
        delete progressDialog_;
        progressDialog_ = nullptr;
        verify_->setEnabled(true);
        if (done_) done_();
    });
    timer->start();
}

// Pumps events instead of joining, because the pass is completed by a timer on this same thread.
// Returns false if the pass is still running after ms milliseconds.
bool ImportDialog::waitForPass(int ms) {
    QElapsedTimer t;
    t.start();
    while (busy() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !busy();
}

// The path is copied into the worker's closure, so later edits in the file box do not reach a
// running pass.
void ImportDialog::verify() {
    if (busy() || file_->text().trimmed().isEmpty()) return;
    const QString path = file_->text().trimmed();
    startWorker(lt("Verifikasi...", "Verification..."), 0,
                [this, path] {
                    TableReadOptions o;
                    // The reader goes on past empty rows; finishVerify decides where the data
                    // ends, by its own test over nine trimmed cells.
                    o.stopAtEmptyRow = false;
                    o.maxColumns = 9;
                    o.maxRows = LAST_ROW;
                    o.cancel = &cancel_;
                    TableData data = readTableFile(path, o);
                    // These members belong to the worker until it is joined; finishVerify reads
                    // them only after that.
                    readError_ = data.error;
                    readRows_ = std::move(data.rows);
                },
                [this] { finishVerify(); });
}

// A cancelled pass or an unreadable file keeps the records of the last good verification.
// showRecords is still called then, because startWorker disabled the Import button and it must be
// set again.
void ImportDialog::finishVerify() {
    if (cancel_) {
        showRecords();
        return;
    }
    if (!readError_.isEmpty()) {
        say(QStringLiteral("File Excel tidak bisa dibuka.\r\nData tidak dapat di-import.\r\n\r\n") + readError_,
            QStringLiteral("The Excel file cannot be opened.\r\nData can not be imported.\r\n\r\n") + readError_);
        showRecords();
        return;
    }
    records_.clear();
    int count = 0;
    // Index 0 is the heading row. Spreadsheet rows count from 1, so index 1 is reported to the
    // user as row 2.
    for (int i = 1; i < readRows_.size() && i < LAST_ROW; ++i) {
        const QStringList& cells = readRows_[i];
        bool empty = true;
        for (int c = 0; c < 9 && empty; ++c) empty = cells.value(c).trimmed().isEmpty();
        if (empty) break;  // the first empty row ends the data
        // Counts refused rows as well, so count can run ahead of the number of records kept.
        ++count;
        // Checked here and not in the worker because a refusal shows a message, which belongs on
        // the GUI thread.
        if (std::optional<ImportRecord> r = verifyImportRow(i + 1, count, cells)) records_.push_back(*r);
    }
    // Uses the same order as importRecords, so the list shows the rules in the sequence in which
    // they will be written.
    std::stable_sort(records_.begin(), records_.end(),
                     [](const ImportRecord& a, const ImportRecord& b) { return a.kataKunci < b.kataKunci; });
    readRows_.clear();
    showRecords();
    table_->setFocus();
}

// Rebuilds the table from records_, row for row; the reply box relies on that match. Call it after
// a change to records_.
void ImportDialog::showRecords() {
    table_->setRowCount(int(records_.size()));
    const QIcon check = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i = 0; i < int(records_.size()); ++i) {
        const ImportRecord& r = records_[size_t(i)];
        // The two blank cells get an icon below instead of text. simplified() puts a reply with
        // line breaks on one line here; the reply box shows it in full.
        const QString cells[8] = {r.kataKunci, r.jenis, r.strAndOr, QString(), QString(), filterText(r.balas), r.syarat,
                                  r.balasan.simplified()};
        for (int c = 0; c < 8; ++c) table_->setItem(i, c, new QTableWidgetItem(cells[c]));
        if (r.autoReply == QLatin1String("Y")) table_->item(i, 3)->setIcon(check);
        if (r.autoForward == QLatin1String("Y")) table_->item(i, 4)->setIcon(check);
    }
    import_->setEnabled(!records_.empty());
    if (!records_.empty()) table_->selectRow(0);
}

// The check box is read before the thread starts, as the worker may not touch widgets. records_
// can be read there without a lock because verify refuses to start while a pass is busy.
void ImportDialog::runImport() {
    if (busy() || records_.empty()) return;
    const bool overwrite = overwrite_->isChecked();
    startWorker(QStringLiteral("Importing......."), int(records_.size()),
                [this, overwrite] { outcome_ = importRecords(records_, overwrite, &cancel_, &progress_); },
                [this] { finishImport(); });
}

// The records stay listed after the import, so the same list can be run again. The closing message
// is left out after a cancel but is shown even when some records failed.
void ImportDialog::finishImport() {
    import_->setEnabled(!records_.empty());
    for (const QString& m : outcome_.messages) sayOnly(m, MSG_EXCLAMATION);
    if (!outcome_.cancelled) sayOnly(QStringLiteral("Proses import telah selesai."));
}

}  // namespace tavo::lomitar

namespace tavo {

// Modal, so the dialog lives on the stack; its destructor stops and joins a pass that is still
// running when the window closes.
void IMPORT_AUTO_RESPOND_EXCEL() {
    lomitar::ImportDialog dialog(QApplication::activeWindow());
    dialog.exec();
}

}  // namespace tavo
