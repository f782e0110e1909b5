/*
 * Leads the user through choosing what to export, a filter, a format and a target file, then runs
 * the export on a worker thread. Contacts go over pages 1, 5 and 3, SMS over pages 1, 2 and 3;
 * both end on the progress page 4. exportData() checks the choices and stores them in the shared
 * EXPORT_STATE_REQUEST, startWorker() resets EXPORT_STATE and starts the thread, and tick() polls
 * the progress entry kept under instance_. When that entry reports the end, finish() closes the
 * wizard or starts the worker again with a row limit.
 */
#include "importexport/windows/export_window.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/glo.h"
#include "compose/sent.h"
#include "database/windows/focus_box.h"
#include "importexport/export_run.h"
#include "importexport/user_registry.h"
#include "importexport/vadrel.h"
#include "importexport/windows/import_kit.h"
#include "importexport/windows/backup_window.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo::vadrel {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");
// 0 or less means no override; exportData() then takes EXPORT_MAX_BARIS_XLSX.
std::atomic<long> rowLimitForTests{0};

// Page indexes of the stack for the wizard's page numbers 1..5.
constexpr int kPage1 = 0, kPage2 = 1, kPage3 = 2, kPage4 = 3, kPage5 = 4;

QLabel* wrapped(const QString& text) { return wrappedLabel(text); }

QPushButton* button(const QString& text) {
    auto* b = namedButton(text);
    b->setAutoDefault(false);
    return b;
}

// An option group of radio buttons, each with its code.
QGroupBox* optionGroup(const QString& title, QButtonGroup* group, const QList<QPair<QString, QString>>& options) {
    auto* box = new QGroupBox(title);
    auto* l = new QVBoxLayout(box);
    for (const auto& [text, code] : options) {
        auto* r = new QRadioButton(text);
        r->setAccessibleName(text.trimmed());
        // codeOf() and checkCode() go by this property, so the visible text can change without
        // touching the logic.
        r->setProperty("code", code);
        group->addButton(r);
        l->addWidget(r);
    }
    return box;
}

QString codeOf(const QButtonGroup* g) {
    return g->checkedButton() ? g->checkedButton()->property("code").toString() : QString();
}

// A code that no button carries leaves the choice as it was. Checking another button sends the
// group's toggle signals, just as a click does.
void checkCode(QButtonGroup* g, const QString& code) {
    for (QAbstractButton* b : g->buttons())
        if (b->property("code").toString() == code) b->setChecked(true);
}

// An incomplete text or a day that does not exist, such as 31-02, gives an invalid QDate, which
// exportData() tests for.
QDate parseDate(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd-MM-yyyy")); }

// Only X gives .xlsx; every other code, the empty one too, gives .csv.
QString extensionOf(const QString& format) { return format == QLatin1String("X") ? QStringLiteral(".xlsx") : QStringLiteral(".csv"); }

}  // namespace

void ExportWizard::setRowLimitForTests(long limit) { rowLimitForTests = limit; }

// The order matters: widgets first, then the connections, then the defaults. Checking a default
// already calls optionsChanged() or formatChanged(), and these use date1_, contactButton_, groups_
// and file_.
ExportWizard::ExportWizard(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Export Data"));
    // The upper bound is excluded, so this is 1 to 100000000 and never 0. The progress calls of
    // this wizard use it as their key.
    instance_ = long(QRandomGenerator::global()->bounded(1, 100000001));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget;
    layout->addWidget(pages_);

    // Page 1.
    kind_ = new QButtonGroup(this);
    auto* p1 = new QWidget;
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(wrapped(QStringLiteral("Dialog ini akan membantu anda dalam melakukan ekspor Kontak dan SMS.")));
    l1->addWidget(optionGroup(QStringLiteral(" Pilih data yang akan di ekspor : "), kind_,
                              {{" Ekspor Kontak dan Grup", "K"},
                               {" Ekspor SMS tertunda (Outbox)", "O"},
                               {" Ekspor SMS masuk (Inbox)", "I"},
                               {" Ekspor SMS terkirim (Sent)", "S"},
                               {" Ekspor SMS masuk dan terkirim", "2"}}));
    l1->addStretch();
    pages_->addWidget(p1);

    // Page 2.
    smsFilter_ = new QButtonGroup(this);
    auto* p2 = new QWidget;
    auto* l2 = new QVBoxLayout(p2);
    l2->addWidget(wrapped(QStringLiteral("Anda dapat melakukan filter untuk data yang akan diekspor.")));
    l2->addWidget(optionGroup(QStringLiteral(" Filter SMS : "), smsFilter_,
                              {{" Tidak perlu difilter, ekspor semuanya", "S"},
                               {" Filter berdasarkan tanggal", "T"},
                               {" Filter berdasarkan kontak tertentu", "K"}}));
    auto* dates = new QHBoxLayout;
    auto* fromLabel = new QLabel(QStringLiteral("Dari :"));
    date1_ = new QLineEdit;
    date2_ = new QLineEdit;
    for (QLineEdit* e : {date1_, date2_}) {
        // The mask takes digits only but lets through days and months that do not exist;
        // parseDate() finds those.
        e->setInputMask(QStringLiteral("99-99-9999;_"));
        e->setToolTip(QStringLiteral("format : DD-MM-YYYY"));
    }
    date1_->setAccessibleName(QStringLiteral("Dari"));
    date2_->setAccessibleName(QStringLiteral("s/d"));
    fromLabel->setBuddy(date1_);
    auto* toLabel = new QLabel(QStringLiteral("s/d"));
    toLabel->setBuddy(date2_);
    dates->addWidget(fromLabel);
    dates->addWidget(date1_);
    dates->addWidget(toLabel);
    dates->addWidget(date2_);
    dates->addStretch();
    l2->addLayout(dates);
    l2->addWidget(new QLabel(QStringLiteral("contoh : dari tanggal 01-12-2013 s/d 31-12-2013")));
    auto* contactRow = new QHBoxLayout;
    contact_ = new QLineEdit;
    // Filled by setContact() alone, so that the shown text and idKontak_ belong together.
    contact_->setReadOnly(true);
    contact_->setEnabled(false);
    contact_->setAccessibleName(QStringLiteral("Kontak"));
    contactButton_ = button(QStringLiteral(" &Cari Kontak"));
    contactRow->addWidget(contact_, 1);
    contactRow->addWidget(contactButton_);
    l2->addLayout(contactRow);
    l2->addStretch();
    pages_->addWidget(p2);

    // Page 3.
    format_ = new QButtonGroup(this);
    auto* p3 = new QWidget;
    auto* l3 = new QVBoxLayout(p3);
    l3->addWidget(optionGroup(QStringLiteral(" Pilih format file tujuan untuk data yang akan diekspor : "), format_,
                              {{" File Excel.", "X"}, {" File CSV (comma separated value)", "V"}}));
    auto* target = new QGroupBox(QStringLiteral(" Sebutkan letak dan nama file tujuan : "));
    auto* lt = new QVBoxLayout(target);
    auto* fileRow = new QHBoxLayout;
    file_ = new QLineEdit;
    file_->setMaxLength(254);
    file_->setAccessibleName(QStringLiteral("File tujuan"));
    QPushButton* fileButton = button(QStringLiteral(" &File Tujuan"));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(fileButton);
    lt->addLayout(fileRow);
    lt->addWidget(wrapped(QStringLiteral("Hasil file ekspor akan disimpan ke file ini.")));
    l3->addWidget(target);
    l3->addWidget(wrapped(QStringLiteral("Untuk melakukan ekspor data, tekan tombol Ekspor.")));
    l3->addWidget(wrapped(QStringLiteral("Data hasil ekspor akan diurut berdasarkan tanggal, mulai dari kecil ke besar.")));
    l3->addStretch();
    pages_->addWidget(p3);

    // Page 4.
    auto* p4 = new QWidget;
    auto* l4 = new QVBoxLayout(p4);
    title_ = wrapped(QString());
    l4->addWidget(title_);
    l4->addWidget(wrapped(QStringLiteral("Proses ini membutuhkan waktu. mohon ditunggu.......")));
    bar_ = new QProgressBar;
    bar_->setAccessibleName(QStringLiteral("Proses ekspor"));
    l4->addWidget(bar_);
    status_ = new QLabel(QStringLiteral("Exporting...."));
    l4->addWidget(status_);
    cancel_ = button(QStringLiteral(" &Batal"));
    l4->addWidget(cancel_, 0, Qt::AlignRight);
    l4->addStretch();
    pages_->addWidget(p4);

    // Page 5.
    contactFilter_ = new QButtonGroup(this);
    auto* p5 = new QWidget;
    auto* l5 = new QVBoxLayout(p5);
    l5->addWidget(wrapped(QStringLiteral("Anda dapat melakukan filter untuk Kontak yang akan diekspor.")));
    l5->addWidget(optionGroup(QStringLiteral(" Filter Kontak : "), contactFilter_,
                              {{" Tidak perlu difilter, ekspor semua data", "S"},
                               {" Filter berdasarkan Grup, pilih salah satu grup dibawah ini", "G"}}));
    groups_ = new QListWidget;
    groups_->setAccessibleName(QStringLiteral("Grup"));
    l5->addWidget(groups_);
    pages_->addWidget(p5);

    auto* buttons = new QHBoxLayout;
    back_ = button(QStringLiteral(" &Kembali"));
    next_ = button(QStringLiteral(" &Lanjut"));
    export_ = button(QStringLiteral(" Ekspor"));
    exit_ = button(QStringLiteral(" Ke&luar"));
    buttons->addStretch();
    for (QPushButton* b : {back_, next_, export_, exit_}) buttons->addWidget(b);
    next_->setDefault(true);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(next_, &QPushButton::clicked, this, [this] { next(); });
    connect(back_, &QPushButton::clicked, this, [this] { back(); });
    connect(export_, &QPushButton::clicked, this, [this] { exportData(); });
    connect(exit_, &QPushButton::clicked, this, [this] { close(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelExport(); });
    connect(contactButton_, &QPushButton::clicked, this, [this] { chooseContact(); });
    connect(fileButton, &QPushButton::clicked, this, [this] { chooseFile(); });
    // buttonToggled can come twice per change, for the option left and the one taken;
    // optionsChanged() reads the groups afresh, so the extra call changes nothing.
    for (QButtonGroup* g : {smsFilter_, contactFilter_})
        connect(g, &QButtonGroup::buttonToggled, this, [this] { optionsChanged(); });
    connect(format_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on) formatChanged();
    });
    // Typing, chooseFile() and formatChanged() all change the text and so end here; a name of
    // blanks turns export_ off.
    connect(file_, &QLineEdit::textChanged, this, [this] { export_->setEnabled(!file_->text().trimmed().isEmpty()); });

    // Opening: defaults, the last folder, the groups.
    checkCode(kind_, QStringLiteral("K"));
    checkCode(smsFilter_, QStringLiteral("S"));
    checkCode(contactFilter_, QStringLiteral("S"));
    checkCode(format_, QStringLiteral("X"));
    lastFormat_ = QStringLiteral("X");
    const QDate today = QDate::currentDate();
    date1_->setText(today.toString(QStringLiteral("dd-MM-yyyy")));
    date2_->setText(today.addDays(30).toString(QStringLiteral("dd-MM-yyyy")));
    pathExport_ = userRegistryValue(REG_KEY_TAVO, QStringLiteral("PathExportWizard"));
    bool ok = false;
    // A failed or empty select leaves the list empty; the group filter then cannot pass the check
    // in exportData().
    for (const Row& r : dbSelect(QStringLiteral("select id_grup, nama_grup from grup order by nama_grup"), {}, &ok)) {
        auto* item = new QListWidgetItem(r[1].toString().trimmed(), groups_);
        // The id travels with the item, so exportData() need not look the group up by its name.
        item->setData(Qt::UserRole, r[0].toLongLong());
    }
    back_->setEnabled(false);
    export_->setEnabled(false);
    optionsChanged();
    showPage(kPage1);
    new FocusBox(this);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_->start(tickMs());  // the exit flag is watched before an export starts too
}

ExportWizard::~ExportWizard() = default;

// Stack indexes 0 to 4 become page numbers 1 to 5; next() and back() decide by these numbers,
// while showPage() takes the index.
int ExportWizard::page() const {
    switch (pages_->currentIndex()) {
        case kPage1: return 1;
        case kPage2: return 2;
        case kPage3: return 3;
        case kPage4: return 4;
        default: return 5;
    }
}

QString ExportWizard::kind() const { return codeOf(kind_); }
QString ExportWizard::smsFilter() const { return codeOf(smsFilter_); }
QString ExportWizard::contactFilter() const { return codeOf(contactFilter_); }
QString ExportWizard::format() const { return codeOf(format_); }
void ExportWizard::setKind(const QString& k) { checkCode(kind_, k); }
void ExportWizard::setSmsFilter(const QString& f) { checkCode(smsFilter_, f); }
void ExportWizard::setContactFilter(const QString& f) { checkCode(contactFilter_, f); }
void ExportWizard::setFormat(const QString& f) { checkCode(format_, f); }

void ExportWizard::showPage(int index) { pages_->setCurrentIndex(index); }

void ExportWizard::next() {
    const QString k = kind();
    switch (page()) {
        case 1:
            // Code K leads to the contact filter on page 5; O, I, S and 2 lead to the SMS filter
            // on page 2.
            showPage(k == QLatin1String("K") ? kPage5 : kPage2);
            back_->setEnabled(true);
            break;
        case 2:
            if (k == QLatin1String("K")) return;
            showPage(kPage3);
            back_->setEnabled(true);
            next_->setEnabled(false);
            break;
        case 5:
            showPage(kPage3);
            back_->setEnabled(true);
            next_->setEnabled(false);  // nothing follows the target page
            break;
        default: break;
    }
}

void ExportWizard::back() {
    // Page 4 has no case, so a running export cannot be left this way.
    switch (page()) {
        case 2:
            showPage(kPage1);
            back_->setEnabled(false);
            break;
        case 3:
            showPage(kind() == QLatin1String("K") ? kPage5 : kPage2);
            back_->setEnabled(true);
            next_->setEnabled(true);
            break;
        case 5:
            showPage(kPage1);
            back_->setEnabled(false);
            next_->setEnabled(true);
            break;
        default: break;
    }
}

// Derives the enabled states from the checked options alone, so it may be called at any time and
// repeatedly. With T the dates are open, with K the contact button, with S neither; the group list
// opens with G.
void ExportWizard::optionsChanged() {
    const QString f = smsFilter();
    date1_->setEnabled(f == QLatin1String("T"));
    date2_->setEnabled(f == QLatin1String("T"));
    contactButton_->setEnabled(f == QLatin1String("K"));
    groups_->setEnabled(contactFilter() == QLatin1String("G"));
}

void ExportWizard::formatChanged() {
    const QString f = format();
    if (f == lastFormat_) return;
    lastFormat_ = f;
    // The file name's ending follows the format.
    QString name = file_->text().trimmed();
    const QString lower = name.toLower();
    // Only a known ending is replaced: with X, data.csv becomes data.xlsx, DATA.CSV becomes
    // DATA.xlsx, and data.txt stays as it is. The comparison uses the lower-case copy, while the
    // cut is made in the name as typed.
    for (const char* ext : {".xlsx", ".xls", ".csv"}) {
        if (lower.endsWith(QLatin1String(ext))) {
            name.chop(qsizetype(std::strlen(ext)));
            file_->setText(name + extensionOf(f));
            return;
        }
    }
}

// An id of 0 means no contact and empties the field; exportData() refuses the contact filter while
// it is 0. Otherwise number and name are trimmed and joined, so "123 " and " Toko" show as "123,
// Toko".
void ExportWizard::setContact(long id, const QString& number, const QString& name) {
    idKontak_ = id;
    contact_->setText(id ? number.trimmed() + QStringLiteral(", ") + name.trimmed() : QString());
}

void ExportWizard::chooseContact() {
    const CARI_KONTAK2_RESULT r = CARI_KONTAK2();
    setContact(r.ID_KONTAK, r.NO_HANDPHONE, r.NAMA_KONTAK);
}

void ExportWizard::chooseFile() {
    const QString f = format();
    const QString start = file_->text().trimmed().isEmpty() ? pathExport_ : file_->text().trimmed();
    QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Tentukan Letak dan Nama File"), start,
        f == QLatin1String("X") ? QStringLiteral("Excel (*.xlsx)") : QStringLiteral("Comma Separated Value (*.csv)"));
    if (name.isEmpty()) return;
    // Another ending is kept and the right one added: with X, data.csv becomes data.csv.xlsx and
    // data becomes data.xlsx.
    if (!name.toLower().endsWith(extensionOf(f))) name += extensionOf(f);
    file_->setText(name);
    pathExport_ = QFileInfo(name).absolutePath();
    if (!setUserRegistryValue(REG_KEY_TAVO, QStringLiteral("PathExportWizard"), pathExport_))
        MESSAGEEX(QStringLiteral("Program tidak dapat menyimpan lokasi terakhir.\r\nTekan OK untuk melanjutkan."), kCaption,
                  MSG_INFORMATION);
    export_->setEnabled(!file_->text().trimmed().isEmpty());
}

// The checks come first and return without touching the shared request, because a worker started
// by another wizard may still be using it.
void ExportWizard::exportData() {
    if (running_) return;
    if (smsFilter() == QLatin1String("K") && idKontak_ == 0) {
        MESSAGEEX(QStringLiteral("Anda memilih filter data berdasarkan Kontak tertentu.\r\nHarap dipilih kontak-nya terlebih dahulu."),
                  kCaption, MSG_INFORMATION);
        showPage(kPage2);
        back_->setEnabled(true);
        next_->setEnabled(true);
        return;
    }
    if (file_->text().trimmed().isEmpty()) {
        MESSAGEEX(QStringLiteral("Nama file tujuan untuk menampung hasil ekspor data harap disebutkan."), kCaption,
                  MSG_INFORMATION);
        return;
    }
    // Both dates are parsed whatever the filter, but only filter T insists on valid ones; with S
    // or K an invalid date may go into the request.
    const QDate d1 = parseDate(date1_->text()), d2 = parseDate(date2_->text());
    if (smsFilter() == QLatin1String("T") && (!d1.isValid() || !d2.isValid())) {
        MESSAGEEX(QStringLiteral("Anda memilih filter data berdasarkan Tanggal.\r\nTanggal awal dan akhir harap disebutkan."),
                  kCaption, MSG_INFORMATION);
        showPage(kPage2);
        back_->setEnabled(true);
        next_->setEnabled(true);
        return;
    }
    QListWidgetItem* group = groups_->currentItem();
    if (contactFilter() == QLatin1String("G") && (!group || group->text().trimmed().isEmpty())) {
        MESSAGEEX(QStringLiteral("Anda melakukan eskpor Kontak dengan filter Grup.\r\nPilih Grup terlebih dahulu.\r\n\r\n"
                                 "Proses ekspor ditunda."),
                  kCaption, MSG_INFORMATION);
        return;
    }
    // One export at a time: the export state exists once.
    if (EXPORT_STATE.BERJALAN.load()) {
        MESSAGEEX(QStringLiteral("Proses ekspor data sebelumnya masih berjalan.\r\nProses ekspor ditunda."), kCaption,
                  MSG_INFORMATION);
        return;
    }
    for (QPushButton* b : {back_, next_, export_}) b->setEnabled(false);
    showPage(kPage4);
    // The range 0 to 0 shows a busy bar until tick() knows the total.
    bar_->setRange(0, 0);
    bar_->setValue(0);
    // Starts from a fresh request, so a LIMIT that finish() set for an earlier export is not
    // carried over.
    EXPORT_REQUEST r;
    r.OPT_PILIH = kind();
    r.OPT_FILTER_SMS = smsFilter();
    r.OPT_FILTER_KONTAK = contactFilter();
    r.OPT_FORMAT_FILE = format();
    r.FILENAME = file_->text().trimmed();
    r.TANGGAL1 = d1;
    r.TANGGAL2 = d2;
    r.ID_KONTAK = idKontak_;
    // Taken from the current item even when the contact filter is S; 0 when no item is current.
    r.ID_GRUP = group ? long(group->data(Qt::UserRole).toLongLong()) : 0;
    // Only the Excel format gets a row ceiling here: a test limit of 3 gives MAX_BARIS 3, a test
    // limit of 0 gives EXPORT_MAX_BARIS_XLSX.
    if (r.OPT_FORMAT_FILE == QLatin1String("X"))
        r.MAX_BARIS = rowLimitForTests.load() > 0 ? rowLimitForTests.load() : EXPORT_MAX_BARIS_XLSX;
    // Must be stored before startWorker(), which reads the format from here; finish() later reads
    // the file name and the ceiling.
    EXPORT_STATE_REQUEST = r;
    static const QMap<QString, QString> titles{
        {"I", "Tavo-SMS sedang melakukan ekspor data SMS masuk(Inbox)"},
        {"S", "Tavo-SMS sedang melakukan ekspor data SMS terkirim(Sent)"},
        {"O", "Tavo-SMS sedang melakukan ekspor data SMS tertunda(Outbox)"},
        {"2", "Tavo-SMS sedang melakukan ekspor data Inbox dan Sent"},
        {"K", "Tavo-SMS sedang melakukan ekspor data Kontak dan Grup"}};
    title_->setText(titles.value(r.OPT_PILIH));
    startWorker();
}

// Called by exportData() and again by finish() for the limited run, so it leaves the request and
// the page alone.
void ExportWizard::startWorker() {
    // The flags are reset before the thread exists, else a quick worker could have its result
    // wiped. BERJALAN is set here, before the thread starts, so that another wizard is refused at
    // once.
    EXPORT_STATE.BATAL = 0;
    EXPORT_STATE.BERJALAN = 1;
    EXPORT_STATE.SELESAI = 0;
    EXPORT_STATE.BUTUH_BATAS = 0;
    // The entry is added before the worker can report to it and before tick() asks for it.
    ADD_QUEUE_PROGRESS(96, instance_);
    const QString key = QString::number(instance_);
    // Read on the GUI thread and passed by value, so the lambda holds neither the dialog nor a
    // reference to the shared request.
    const bool excel = EXPORT_STATE_REQUEST.OPT_FORMAT_FILE == QLatin1String("X");
    startLibraryWorker([key, excel] {
        if (excel) PROSES_EXPORT_SMS_EXCEL(key);
        else PROSES_EXPORT_SMS_CSV(key);
    });
    running_ = true;
    cancel_->setEnabled(true);
    cancel_->setFocus();
    // tick() stopped the timer before it called finish(), so a second run needs this to be polled
    // at all.
    timer_->start(tickMs());
}

// Only asks the worker to stop. running_ stays true until tick() sees the entry at STATUS 2 and
// calls finish().
void ExportWizard::cancelExport() {
    if (!running_) return;
    EXPORT_STATE.BATAL = 1;
    cancel_->setEnabled(false);
    status_->setText(QStringLiteral("Dibatalkan...."));
}

void ExportWizard::tick() {
    // Off while the tick runs, since finish() can wait in a message box and a second tick must not
    // start inside it.
    timer_->stop();
    if (running_) {
        const PROGRESS_STATE p = GET_QUEUE_PROGRESS(instance_);
        if (p.STATUS == 1) {
            // A total still at 0 gives the range 0 to 0 and so the busy display.
            bar_->setRange(0, int(std::max(0L, EXPORT_STATE.TOTAL.load())));
            bar_->setValue(int(p.DONE));
            status_->setText(EXPORT_STATE.KETERANGAN.get());
        } else if (p.STATUS == 2) {
            // At least 1 here, so the bar ends full even with a total of 0: it then shows 1 of 1.
            bar_->setRange(0, int(std::max(1L, EXPORT_STATE.TOTAL.load())));
            bar_->setValue(bar_->maximum());
            // Removed before finish(), because startWorker() may add an entry under the same key
            // again; removing it afterwards would take the new one.
            REMOVE_QUEUE_PROGRESS(instance_);
            running_ = false;
            status_->clear();
            finish();
            return;
        }
    }
    if (glo::FLAG_EXIT_PROGRAM) {
        if (running_ && GET_QUEUE_PROGRESS(instance_).STATUS == 1)
            MESSAGEEX_NOWAIT(QStringLiteral("Anda memilih untuk keluar dari Program.\r\nProses ekspor data dibatalkan."),
                             kCaption, MSG_INFORMATION);
        close();
        return;
    }
    timer_->start(tickMs());
}

void ExportWizard::finish() {
    if (glo::FLAG_EXIT_PROGRAM) {
        close();
        return;
    }
    // A cancelled run is not offered a second one, even if the worker asked for a limit.
    if (EXPORT_STATE.BUTUH_BATAS.load() && !EXPORT_STATE.BATAL.load()) {
        const QString n = thousandsDot(EXPORT_STATE_REQUEST.MAX_BARIS);
        const std::uint8_t answer = MESSAGEEX(
            QStringLiteral("Data yang akan diekspor lebih dari ") + n + QStringLiteral(" SMS.\r\n") +
                QStringLiteral("Versi Microsoft Excel di komputer ini hanya bisa menampung sampai ") + n +
                QStringLiteral(".\r\n") +
                QStringLiteral("Anda bisa melakukan filter data berdasarkan tanggal atau kontak tertentu untuk memperkecil "
                               "hasil ekspor.\r\n\r\n") +
                QStringLiteral("Batasi hanya ") + n + QStringLiteral(" SMS saja yang diekspor ?"),
            kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 1);
        if (answer == 1) {
            // The same request runs again with LIMIT added: a ceiling of 3 gives LIMIT 3.
            // startWorker() clears BUTUH_BATAS, and the return keeps the wizard open on page 4.
            EXPORT_STATE_REQUEST.LIMIT = EXPORT_STATE_REQUEST.MAX_BARIS;
            startWorker();
            return;
        }
        close();
        return;
    }
    if (EXPORT_STATE.SELESAI.load() == 1) {
        // A copy, because the shared request could be replaced by another wizard while the
        // question is open.
        const QString file = EXPORT_STATE_REQUEST.FILENAME;
        if (MESSAGEEX(QStringLiteral("Proses ekspor data telah selesai.\r\nFile hasil ekspor berada di ") + file +
                          QStringLiteral("\r\nBuka file tersebut ?"),
                      kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 1) == 1)
            RUN_FILE_DESKTOP(file);
    }
    // A run whose SELESAI is not 1 gets here without a message.
    close();
}

}  // namespace tavo::vadrel
