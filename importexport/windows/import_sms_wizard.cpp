/*
 * Imports SMS from an Excel or CSV file through a three-page dialog, and holds the small dialog
 * that sets the date and time formats. Choosing a file reads its titles into titles_ and matches
 * them to the fields in match_; verify() then reads the rows into staged_ using match_ and
 * options_, and runImport() passes staged_ to the writer. verified_ ties these steps together: a
 * good check sets it, while a new file or an import run clears it, and Import follows it. Both
 * long steps run as jobs of ImportProgressDialog that fill a local result, which is used after
 * run() returns. The lists read staged_ through callbacks, so a change to staged_ must be followed
 * by a reload of the model.
 */
#include "importexport/windows/import_sms_wizard.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "common/glo.h"
#include "common/glo_cache.h"
#include "database/lookup_kontak.h"
#include "database/windows/focus_box.h"
#include "importexport/user_registry.h"
#include "importexport/vadrel.h"
#include "importexport/windows/import_kit.h"
#include "utility/vum.h"
#include "utility/windows/exit_close.h"
#include "utility/windows/small_dialogs.h"

namespace tavo::vadrel {

namespace {

// Caption of the message boxes opened directly here.
const QString kCaption = QStringLiteral("Tavo-SMS");

// Names of the per-user values under REG_KEY_TAVO. The constructor reads them, csvOptions() writes
// the first three and chooseFile() writes the path; renaming one loses what users have already
// saved.
const QString kDelimiter = QStringLiteral("OpsiCSV_ImportWizard_Delimiter");
const QString kQuote = QStringLiteral("OpsiCSV_ImportWizard_CharQuote");
const QString kBaris = QStringLiteral("OpsiCSV_ImportWizard_Baris");
const QString kPath = QStringLiteral("PathImportWizard");

}  // namespace

// Gives the text of one staged row for both the list on page 3 and the enlarged list. The column
// numbers must keep the order of the header lists given to both models, and openEnlarged() also
// reads the message by its number, 4. An invalid date, a time of 0 or less and a modem number of 0
// come out as empty cells, as does an unknown column.
QString stagedSmsCell(const SmsImportRow& r, int column) {
    switch (column) {
        case 0: return QString::number(r.NO);
        case 1: return r.TANGGAL_DATE.isValid() ? r.TANGGAL_DATE.toString(QStringLiteral("dd-MM-yyyy")) : QString();
        case 2: return r.TANGGAL_TIME > 0 ? smsTimeOfDay(r.TANGGAL_TIME).toString(QStringLiteral("HH:mm:ss")) : QString();
        case 3: return r.NO_HANDPHONE;
        case 4: return r.PESAN_SMS;
        case 5: return r.ID_HARDWARE ? QString::number(r.ID_HARDWARE) : QString();
    }
    return {};
}

// Loads the saved options, builds the three pages and the navigation row, then connects the
// buttons. The lists keep pointers to, or callbacks on, members of this object, so those members
// have to live as long as the widgets.
SmsImportWizard::SmsImportWizard(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Panduan Impor SMS"));
    // The folder and the CSV options of the last use; the first line gives the titles
    // while no choice was saved.
    lastFolder_ = userRegistryValue(REG_KEY_TAVO, kPath);
    options_.CHAR_DELIMITER = userRegistryValue(REG_KEY_TAVO, kDelimiter);
    options_.CHAR_QUOTE = userRegistryValue(REG_KEY_TAVO, kQuote);
    // Tests for presence rather than emptiness, because csvOptions() trims a blank choice to an
    // empty string before saving it. A saved empty value therefore stays empty, and "2" applies
    // just when nothing was ever saved.
    options_.BARIS = hasUserRegistryValue(REG_KEY_TAVO, kBaris) ? userRegistryValue(REG_KEY_TAVO, kBaris) : QStringLiteral("2");

    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);

    // Page 1.
    auto* p1 = new QWidget(this);
    auto* l1 = new QVBoxLayout(p1);
    auto* title = pageHeading({}, p1);
    title->setText(QStringLiteral("Panduan Impor SMS"));
    l1->addWidget(title);
    l1->addWidget(wrappedLabel(QStringLiteral("Dialog ini akan membantu anda dalam melakukan impor SMS."), p1));
    l1->addWidget(wrappedLabel(QStringLiteral("Program dapat mengimpor SMS dari file Excel dan CSV."), p1));
    auto* kindBox = new QGroupBox(QStringLiteral(" Impor SMS dari : "), p1);
    auto* kl = new QVBoxLayout(kindBox);
    // The ids given here are read back by number: 2 means CSV in next() and chooseFile().
    kind_ = new QButtonGroup(this);
    kl->addWidget(namedRadio(QStringLiteral("Microsoft Excel"), kind_, 1, kindBox));
    kl->addWidget(namedRadio(QStringLiteral("File CSV ( Comma Separated Value )"), kind_, 2, kindBox));
    kind_->button(1)->setChecked(true);
    l1->addWidget(kindBox);
    auto* targetBox = new QGroupBox(QStringLiteral(" SMS yang akan diimpor nantinya dimasukkan ke : "), p1);
    auto* tl = new QVBoxLayout(targetBox);
    // target() turns these ids into the letter used by the writer: 1 is "I", 2 is "S" and 3 is
    // "O".
    target_ = new QButtonGroup(this);
    tl->addWidget(namedRadio(QStringLiteral("Inbox"), target_, 1, targetBox));
    tl->addWidget(namedRadio(QStringLiteral("Sent"), target_, 2, targetBox));
    tl->addWidget(namedRadio(QStringLiteral("Outbox"), target_, 3, targetBox));
    target_->button(1)->setChecked(true);
    l1->addWidget(targetBox);
    l1->addStretch();
    pages_->addWidget(p1);

    // Page 2.
    auto* p2 = new QWidget(this);
    auto* l2 = new QVBoxLayout(p2);
    // Left empty here, like the heading and prompts of page 3; next() fills them in once the kind
    // of file is known.
    headings_[0] = pageHeading({}, p2);
    l2->addWidget(headings_[0]);
    auto* fileRow = new QHBoxLayout;
    file_ = new QLineEdit(p2);
    file_->setReadOnly(true);
    file_->setAccessibleName(QStringLiteral("Letak file ?"));
    auto* fileLabel = new QLabel(QStringLiteral("Letak file ?"), p2);
    fileLabel->setBuddy(file_);
    QPushButton* find = namedButton(QStringLiteral(" Cari"), p2);
    find->setToolTip(QStringLiteral("Mencari letak file"));
    opsi_ = namedButton(QStringLiteral(" Opsi CS&V"), p2, QStringLiteral("Opsi CSV"));
    opsi_->setToolTip(QStringLiteral("Konfigurasi file CSV"));
    // Stays off until a CSV file is chosen; setFile() and next() decide this again later.
    opsi_->setEnabled(false);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(find);
    fileRow->addWidget(opsi_);
    l2->addLayout(fileRow);
    auto* matchBox = new QGroupBox(QStringLiteral(" Pencocokan Kolom file : "), p2);
    auto* ml = new QVBoxLayout(matchBox);
    matchList_ = new MatchList({QStringLiteral("Data SMS"), QStringLiteral("Diambil dari ? (tekan tombol Edit)")}, false,
                               QStringLiteral("&Edit"), QStringLiteral("Pencocokan Kolom file"), matchBox);
    // The list keeps the addresses of these two members. Assigning a new table or title list to
    // them is fine, but the list shows the change after matchList_->refresh().
    matchList_->setTable(&match_, &titles_);
    ml->addWidget(matchList_, 1);
    QPushButton* format = namedButton(QStringLiteral(" Format"), matchBox);
    format->setToolTip(QStringLiteral("Konfigurasi Format tanggal dan jam \r\nyang akan di impor"));
    ml->addWidget(format, 0, Qt::AlignLeft);
    l2->addWidget(matchBox, 1);
    pages_->addWidget(p2);

    // Page 3.
    auto* p3 = new QWidget(this);
    auto* l3 = new QVBoxLayout(p3);
    headings_[1] = pageHeading({}, p3);
    l3->addWidget(headings_[1]);
    prompts_[0] = wrappedLabel(QString(), p3);
    prompts_[1] = wrappedLabel(QString(), p3);
    l3->addWidget(prompts_[0]);
    l3->addWidget(prompts_[1]);
    verify_ = namedButton(QStringLiteral("Verifikasi File"), p3);
    verify_->setEnabled(false);
    auto* vr = new QHBoxLayout;
    vr->addWidget(verify_);
    vr->addStretch();
    QPushButton* enlarge = namedButton(QStringLiteral(" Perbesar daftar"), p3);
    vr->addWidget(enlarge);
    l3->addLayout(vr);
    // The callbacks look into staged_ at the time of drawing and hold no copy. The row index is
    // used unchecked, so the model must be reloaded as soon as staged_ shrinks.
    model_ = new RowsModel({QStringLiteral("No. Baris"), QStringLiteral("Tanggal"), QStringLiteral("Jam"), QStringLiteral("Nomor"),
                            QStringLiteral("Pesan"), QStringLiteral("Modem ke")},
                           [this] { return int(staged_.size()); },
                           [this](int r, int c) { return stagedSmsCell(staged_[size_t(r)], c); }, this);
    // Ordered as numbers, so that row 9 comes before row 10; as text, "10" would come first.
    list_ = new SearchList(model_, {{QStringLiteral("No. Baris"), 0, true}}, QStringLiteral("Daftar SMS yang akan di-impor"), p3);
    l3->addWidget(list_, 1);
    import_ = namedButton(QStringLiteral("  Import"), p3);
    import_->setEnabled(false);
    l3->addWidget(import_, 0, Qt::AlignRight);
    pages_->addWidget(p3);

    auto* nav = new QHBoxLayout;
    nav->addStretch();
    back_ = namedButton(QStringLiteral("Kembali"), this);
    next_ = namedButton(QStringLiteral(" &Lanjut"), this);
    nav->addWidget(back_);
    nav->addWidget(next_);
    layout->addLayout(nav);

    connect(next_, &QPushButton::clicked, this, &SmsImportWizard::next);
    connect(back_, &QPushButton::clicked, this, &SmsImportWizard::back);
    connect(find, &QPushButton::clicked, this, &SmsImportWizard::chooseFile);
    connect(opsi_, &QPushButton::clicked, this, &SmsImportWizard::csvOptions);
    connect(format, &QPushButton::clicked, this, &SmsImportWizard::formats);
    connect(verify_, &QPushButton::clicked, this, &SmsImportWizard::verify);
    connect(import_, &QPushButton::clicked, this, &SmsImportWizard::runImport);
    connect(enlarge, &QPushButton::clicked, this, &SmsImportWizard::openEnlarged);
    // Has to come after back_ and next_ are created, since showPage() sets the state of both.
    showPage(1);
    resize(820, 600);
    new FocusBox(this);
    // The value passed is at least 20, whatever tickMs() returns: 5 becomes 20, while 50 stays 50.
    closeOnExitFlag(this, std::max(20, tickMs()));
}

// Any id other than 2 or 3 gives "I", which includes the -1 a button group returns when nothing is
// checked.
QString SmsImportWizard::target() const {
    return target_->checkedId() == 2 ? QStringLiteral("S") : target_->checkedId() == 3 ? QStringLiteral("O") : QStringLiteral("I");
}

// Pages are counted from 1 here, while the stacked widget counts from 0.
int SmsImportWizard::page() const { return pages_->currentIndex() + 1; }

// Switches the page and limits the navigation buttons to the range 1 to 3. It touches no data, so
// moving between pages 2 and 3 keeps the matches and the staged rows.
void SmsImportWizard::showPage(int p) {
    pages_->setCurrentIndex(p - 1);
    back_->setEnabled(p != 1);
    next_->setEnabled(p != 3);
}

// Prepares the next page before showing it. Leaving page 1 sets up the matching for the chosen
// kind and target; leaving page 2 just sets the prompts. On page 3 it does nothing.
void SmsImportWizard::next() {
    const bool csv = kind_->checkedId() == 2;
    if (page() == 1) {
        // Needs both the CSV kind and a chosen file ending in "csv" in any letter case, so
        // "DATA.CSV" counts. With no file yet the suffix is empty and the button stays off.
        opsi_->setEnabled(csv && QFileInfo(options_.FILENAME).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0);
        const QString h = csv ? QStringLiteral("Impor SMS dari file CSV") : QStringLiteral("Impor SMS dari file Excel");
        headings_[0]->setText(h);
        headings_[1]->setText(h);
        // Replaces the whole table with the one for the current target, so matches held in the old
        // table are dropped each time page 1 is left.
        match_ = smsMatchTable(target());
        matchList_->refresh();
        showPage(2);
    } else if (page() == 2) {
        // The wording follows the kind chosen on page 1, whereas verify() picks its texts by the
        // suffix of the file.
        prompts_[0]->setText(csv ? QStringLiteral("Tavo-SMS telah siap untuk melakukan impor SMS dari file CSV.")
                                 : QStringLiteral("Tavo-SMS telah siap untuk melakukan impor SMS dari file Excel."));
        prompts_[1]->setText(csv ? QStringLiteral("Tekan tombol Verifikasi untuk membaca file CSV.")
                                 : QStringLiteral("Tekan tombol Verifikasi untuk membaca file Excel."));
        showPage(3);
    }
}

void SmsImportWizard::back() {
    if (page() == 2) showPage(1);
    else if (page() == 3) showPage(2);
    else next_->setEnabled(true);
}

// Asks for a file of the chosen kind, remembers its folder and passes the path to setFile(). The
// dialog opens at the current file if there is one, otherwise at the folder of the last use.
void SmsImportWizard::chooseFile() {
    const bool csv = kind_->checkedId() == 2;
    const QString start = options_.FILENAME.isEmpty() ? lastFolder_ : options_.FILENAME;
    const QString path =
        csv ? QFileDialog::getOpenFileName(this, QStringLiteral("Lokasi File CSV"), start,
                                           QStringLiteral("Comma Separated Value (*.csv *.CSV *.Csv)"))
            : QFileDialog::getOpenFileName(this, QStringLiteral("Lokasi File Excel"), start,
                                           QStringLiteral("Excel (*.xls *.xlsx *.ods *.XLS *.XLSX *.ODS *.Xls *.Xlsx *.Ods)"));
    // An empty path means the user cancelled; the current file, its matches and the staged rows
    // stay as they were.
    if (path.isEmpty()) return;
    lastFolder_ = QFileInfo(path).absolutePath();
    // Failing to save the folder is reported but does not stop the import, because the path
    // matters just as a starting point for next time.
    if (!setUserRegistryValue(REG_KEY_TAVO, kPath, lastFolder_))
        MESSAGEEX(QStringLiteral("Program tidak dapat menyimpan lokasi terakhir.\r\nTekan OK untuk melanjutkan."), kCaption,
                  MSG_INFORMATION);
    setFile(path);
}

// Makes path the current file, reads its titles and matches them to the fields. What belonged to
// another file is dropped first, so rows checked in one file can't be imported under the name of
// the next.
void SmsImportWizard::setFile(const QString& path) {
    // Kept before FILENAME is overwritten, as the test for a changed file below needs the old
    // path.
    const QString before = options_.FILENAME;
    options_.FILENAME = path;
    file_->setText(path);
    if (path.isEmpty()) {
        verify_->setEnabled(false);
        return;
    }
    verify_->setEnabled(true);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QLatin1String("xls") && ext != QLatin1String("xlsx") && ext != QLatin1String("ods") &&
        ext != QLatin1String("csv")) {
        MESSAGEEX(QStringLiteral("Extension file tidak dikenal."), kCaption, MSG_INFORMATION);
        return;
    }
    opsi_->setEnabled(ext == QLatin1String("csv"));
    // Must run before autoMatchSms(), which works on the titles read here.
    readTitles();
    // Choosing the same path again reads the titles anew but keeps the matched titles, the staged
    // rows and the result of the check. With a different path, the old matches are cleared before
    // the automatic matching runs.
    if (path != before) {
        for (MatchRow& m : match_) m.FIELD2.clear();
        staged_.clear();
        model_->reload();
        import_->setEnabled(false);
        verified_ = false;
    }
    autoMatchSms(&match_, titles_);
    matchList_->setEnabled(true);
    matchList_->refresh();
}

// Reads the titles of the current file with the current CSV options into titles_. Callers refresh
// matchList_ afterwards, since it shows this list through a pointer.
void SmsImportWizard::readTitles() {
    bool unknown = false;
    QString error;
    titles_ = smsHeaders(options_, &unknown, &error);
    // Puts a blank entry in front, so the titles of the file start at index 1: a file with two
    // titles gives three entries. The entry is added after an error too, so the list is not empty
    // even then.
    titles_.prepend(HeaderEntry{});
    if (!error.isEmpty()) MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
}

// Passes the three CSV options to OPSI_FILE_CSV as one string with a character for each, takes the
// answer apart the same way, then reads the titles again and saves the options.
void SmsImportWizard::csvOptions() {
    // Unsaved values show as what the reader uses: the comma and the double quote.
    auto code = [](const QString& c, const QString& unsaved) { return c.isEmpty() ? unsaved : c.left(1); };
    // The place in the string tells the options apart: delimiter, quote, then line. Each part is
    // exactly one character, as an empty or longer one would shift those after it. With delimiter
    // and quote unsaved and BARIS at "2", the string is "K22"; with BARIS empty it is "K2" and a
    // space.
    const QString before = code(options_.CHAR_DELIMITER, QStringLiteral("K")) + code(options_.CHAR_QUOTE, QStringLiteral("2")) +
                           code(options_.BARIS, QStringLiteral(" "));
    const QString after = OPSI_FILE_CSV(before);
    // A shorter answer leaves the options as they were. Trimming turns a space back into an empty
    // string, the reverse of the padding above.
    if (after.size() >= 3) {
        options_.CHAR_DELIMITER = after.mid(0, 1).trimmed();
        options_.CHAR_QUOTE = after.mid(1, 1).trimmed();
        options_.BARIS = after.mid(2, 1).trimmed();
    }
    // The delimiter, quote and line options affect how the titles are read, so the list on page 2
    // is built again from the file.
    readTitles();
    setUserRegistryValue(REG_KEY_TAVO, kDelimiter, options_.CHAR_DELIMITER);
    setUserRegistryValue(REG_KEY_TAVO, kQuote, options_.CHAR_QUOTE);
    setUserRegistryValue(REG_KEY_TAVO, kBaris, options_.BARIS);
    matchList_->setEnabled(true);
    matchList_->refresh();
}

// Hands over the addresses of the two format options, which change just when the dialog is
// accepted. verify() copies options_ when it starts, so a new format counts from the next check
// on.
void SmsImportWizard::formats() { INFORMASI_PENCOCOKAN_FIELD(&options_.FORMAT_TANGGAL_SMS, &options_.FORMAT_JAM_SMS, this); }

// Reads the file into staged_ and decides whether Import may be used. The old rows and the old
// result are dropped first, so a check that ends early leaves nothing to import. Both ways out
// turn Verify and Back on again.
void SmsImportWizard::verify() {
    verify_->setEnabled(false);
    import_->setEnabled(false);
    back_->setEnabled(false);
    staged_.clear();
    model_->reload();
    verified_ = false;
    for (const MatchRow& m : match_) {
        const QString f = m.FIELD1;
        // These three fields need a matched title; others, such as the message, may stay
        // unmatched. The comparison is with the field names in the match table, so a name changed
        // there has to be changed here as well.
        if ((f == QLatin1String("Tanggal") || f == QLatin1String("Jam") || f == QLatin1String("Nomor HP")) && m.FIELD2.isEmpty()) {
            MESSAGEEX(QStringLiteral("Kolom Tanggal, Jam dan Nomor HP belum dilakukan pencocokan.\r\n\r\nTavo-SMS perlu mengetahui "
                                     "kolom Tanggal, Jam dan Nomor HP pada file yang akan di impor."),
                      kCaption, MSG_INFORMATION);
            verify_->setEnabled(true);
            back_->setEnabled(true);
            return;
        }
    }
    const bool csv = QFileInfo(options_.FILENAME).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    // Declared before the progress dialog and so destroyed after it; the job writes into this
    // variable from the worker thread.
    SmsVerifyResult result;
    // The job gets its own copies of the matches and options, so the worker thread doesn't read
    // members of the dialog.
    const MatchTable m = match_;
    const SmsImportOptions o = options_;
    ImportProgressDialog p(csv ? 104 : 103, csv ? QStringLiteral("Verifikasi File CSV") : QStringLiteral("Verifikasi File Excel"),
                           csv ? QStringLiteral("Program sedang melakukan proses verifikasi file CSV.")
                               : QStringLiteral("Program sedang melakukan proses verifikasi file Excel."),
                           csv ? QStringLiteral("Verification |Row ") : QStringLiteral("Verification | Row "),
                           [&result, m, o](JobProgress& j) { result = verifySms(m, o, &j); }, this);
    // False when the user cancelled. The error, notices and stop message are shown in either case,
    // because a job that was cut short may have some to report.
    const bool finished = p.run();
    if (!result.error.isEmpty()) MESSAGEEX(result.error, kCaption, MSG_EXCLAMATION);
    showNotices(result.notices);
    if (!result.stopMessage.isEmpty()) MESSAGEEX(result.stopMessage, kCaption, MSG_INFORMATION);
    // Whatever rows came back are listed, even after a cancel or an error, so the user can look at
    // them; the test below keeps them from being imported.
    staged_ = std::move(result.rows);
    model_->reload();
    // Comes after the reload because the widths are taken from the texts of the first rows.
    list_->fitColumns();
    // Import needs a run that was not cancelled, a result marked ok and at least one row. A file
    // that reads well but gives 0 rows leaves it off.
    verified_ = finished && result.ok && !staged_.empty();
    import_->setEnabled(verified_);
    verify_->setEnabled(true);
    back_->setEnabled(true);
    list_->view()->setFocus();
}

// Writes the staged rows to the chosen target and reports the outcome. Every outcome clears
// verified_, so another import needs a new check first.
void SmsImportWizard::runImport() {
    if (!verified_) return;
    import_->setEnabled(false);
    const QString t = target();
    WriteResult result;
    // The job works on staged_ itself through this pointer, without a copy, so staged_ must not
    // change while the job runs. The modal progress window keeps the user from the buttons that
    // would change it.
    const SmsImportRows* rows = &staged_;
    ImportProgressDialog p(102, QStringLiteral("Import SMS"), QStringLiteral("Tavo-SMS sedang melakukan proses import."),
                           QStringLiteral("Import SMS "), [&result, rows, t](JobProgress& j) { result = writeSms(*rows, t, &j); },
                           this);
    p.run();
    // Set whatever the outcome, since a cancelled or failed run may have stored some rows already
    // and the matching list would otherwise miss them.
    if (t == QLatin1String("I")) glo::FLAG_INBOX_REFRESH = 1;
    else if (t == QLatin1String("S")) glo::FLAG_SENT_REFRESH = 1;
    else glo::FLAG_OUTBOX_REFRESH = 1;
    if (result.ok && !result.cancelled) {
        // The rows are in: a second press would add them again, so Import waits for the next check.
        verified_ = false;
        START_UPDATE_STATUS_NOMOR_AKTIF();
        MESSAGEEX(QStringLiteral("Import telah selesai."), kCaption, MSG_INFORMATION);
    } else if (!result.ok) {
        verified_ = false;
        showWriteFailures(result);
    } else {
        // Cancelled without a failure: the rows written so far stay. With 40 written out of 100
        // staged, the message says "40 dari 100".
        verified_ = false;
        MESSAGEEX(QStringLiteral("Import dihentikan.\r\n%1 dari %2 SMS telah disimpan.").arg(result.written).arg(staged_.size()),
                  kCaption, MSG_INFORMATION);
    }
    import_->setEnabled(verified_);
}

// Shows the staged rows in a larger window, with the full message of the current row above the
// list. It has its own model over the same staged_, which stays valid because exec() returns
// before anything here goes out of scope.
void SmsImportWizard::openEnlarged() {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Daftar SMS yang akan di-impor"));
    auto* l = new QVBoxLayout(&d);
    auto* tabs = new QTabWidget(&d);
    auto* page = new QWidget(tabs);
    auto* pl = new QVBoxLayout(page);
    auto* message = new QPlainTextEdit(page);
    message->setReadOnly(true);
    message->setAccessibleName(QStringLiteral("Pesan"));
    message->setMaximumHeight(90);
    pl->addWidget(message);
    auto* model = new RowsModel({QStringLiteral("No. Baris"), QStringLiteral("Tanggal"), QStringLiteral("Jam"),
                                 QStringLiteral("Nomor HP"), QStringLiteral("Pesan"), QStringLiteral("Modem Ke")},
                                [this] { return int(staged_.size()); },
                                [this](int r, int c) { return stagedSmsCell(staged_[size_t(r)], c); }, &d);
    auto* list = new SearchList(model, {{QStringLiteral(" Nomor Baris "), 0, true}}, QStringLiteral("Daftar SMS yang akan di-impor"),
                                page);
    // The list has a single ordering, and the tab widget around it already shows that caption.
    list->tabs()->hide();
    list->setHint(QStringLiteral("Untuk mencari Baris, ketik nomor baris. Untuk menghilangkan pencarian tekan tombol Backspace."));
    pl->addWidget(list, 1);
    tabs->addTab(page, QStringLiteral(" Nomor Baris "));
    l->addWidget(tabs, 1);
    // The index comes from the view's own model, so sibling() stays on the right row when the list
    // is sorted or filtered. Column 4 is the message in stagedSmsCell(). If no row is current the
    // index is invalid, its data is empty and the box is cleared.
    connect(list->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, &d,
            [message](const QModelIndex& i) { message->setPlainText(i.sibling(i.row(), 4).data(Qt::UserRole).toString()); });
    closeOnExitFlag(&d, std::max(20, tickMs()));
    new FocusBox(&d);
    d.resize(900, 600);
    d.exec();
    list_->view()->setFocus();
}

// --- Format dialog --------------------------------------------------------------------------

SmsFormatDialog::SmsFormatDialog(const QString& dateOrder, const QString& timeFormat, QWidget* parent) : QDialog(parent) {
    // Builds a page that explains the fields and a page with the two format choices. The ids of
    // the radio buttons are the stored format values, so renumbering them would change the meaning
    // of values already held by the caller.
    setWindowTitle(QStringLiteral("Informasi Pencocokan Field"));
    auto* l = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget(tabs);
    auto* gl = new QVBoxLayout(general);
    gl->addWidget(wrappedLabel(QStringLiteral("Program menyimpan data SMS dalam kolom Tanggal, Jam, Nomor HP dll. Agar dapat "
                                              "melakukan impor SMS, Program perlu mengetahui setiap kolom yang akan di-impor. "
                                              "Disini anda harus mencocokkan(memetakan) kolom-kolom dari file yang akan diimpor."),
                               general));
    gl->addWidget(new QLabel(QStringLiteral("Penjelasan Kolom SMS :"), general));
    const QList<QPair<QString, QString>> explain = {
        {QStringLiteral("Tanggal"), QStringLiteral("Tanggal SMS diterima / dikirim")},
        {QStringLiteral("Jam"), QStringLiteral("Jam SMS diterima / dikirim")},
        {QStringLiteral("Nomor HP"), QStringLiteral("Nomor kartu pengirim / penerima")},
        {QStringLiteral("Pesan"), QStringLiteral("Isi pesan SMS")},
        {QStringLiteral("Modem Ke"), QStringLiteral("Program ini mendukung 8 modem dalam 1 komputer. SMS yang akan diimpor dianggap "
                                                    "berada pada posisi modem ke berapa")}};
    for (const auto& [name, text] : explain) {
        auto* row = new QHBoxLayout;
        auto* n = new QLabel(name, general);
        n->setMinimumWidth(90);
        row->addWidget(n);
        row->addWidget(wrappedLabel(text, general), 1);
        gl->addLayout(row);
    }
    gl->addStretch();
    tabs->addTab(general, QStringLiteral(" General "));
    auto* format = new QWidget(tabs);
    auto* fl = new QVBoxLayout(format);
    auto* dates = new QGroupBox(QStringLiteral(" Format Tanggal pada file yang akan di impor :"), format);
    auto* dl = new QVBoxLayout(dates);
    date_ = new QButtonGroup(this);
    dl->addWidget(namedRadio(QStringLiteral(" Tanggal - Bulan - Tahun"), date_, 1, dates));
    dl->addWidget(namedRadio(QStringLiteral(" Bulan - Tanggal - Tahun"), date_, 2, dates));
    dl->addWidget(namedRadio(QStringLiteral(" Tahun - Bulan - Tanggal"), date_, 3, dates));
    fl->addWidget(dates);
    auto* times = new QGroupBox(QStringLiteral(" Format Jam pada file yang akan di impor : "), format);
    auto* tl = new QVBoxLayout(times);
    time_ = new QButtonGroup(this);
    tl->addWidget(namedRadio(QStringLiteral(" Jam : Menit : Detik"), time_, 1, times));
    tl->addWidget(namedRadio(QStringLiteral(" Jam : Menit AM/PM"), time_, 2, times));
    fl->addWidget(times);
    fl->addStretch();
    tabs->addTab(format, QStringLiteral(" Format Tanggal Jam "));
    l->addWidget(tabs, 1);
    // An empty or non-numeric text converts to 0, which no button has, so the first choice is
    // taken; "3" selects year, month, day. The time format below works the same way and has ids 1
    // and 2.
    if (QAbstractButton* b = date_->button(dateOrder.toInt())) b->setChecked(true);
    else date_->button(1)->setChecked(true);
    if (QAbstractButton* b = time_->button(timeFormat.toInt())) b->setChecked(true);
    else time_->button(1)->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* save = namedButton(QStringLiteral(" &Simpan"), this);
    QPushButton* close = namedButton(QStringLiteral("&Keluar"), this);
    buttons->addWidget(save);
    buttons->addWidget(close);
    l->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    closeOnExitFlag(this, std::max(20, tickMs()));
    new FocusBox(this);
}

// Returns the checked id as text, the same form the constructor takes, so the value can be passed
// back in the next time the dialog opens. The constructor checks a button in both groups, so there
// is a valid id to return.
QString SmsFormatDialog::dateOrder() const { return QString::number(date_->checkedId()); }
QString SmsFormatDialog::timeFormat() const { return QString::number(time_->checkedId()); }

// Opens the format dialog on the caller's two values and writes both back together on "Simpan".
// Both pointers must be valid, as they are read before the dialog opens.
void INFORMASI_PENCOCOKAN_FIELD(QString* dateOrder, QString* timeFormat, QWidget* parent) {
    SmsFormatDialog d(*dateOrder, *timeFormat, parent);
    // Closing the dialog in any other way leaves both values untouched.
    if (d.exec() != QDialog::Accepted) return;
    *dateOrder = d.dateOrder();
    *timeFormat = d.timeFormat();
}

}  // namespace tavo::vadrel
