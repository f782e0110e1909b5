/*
 * Runs the contact import dialog: the user picks a source, matches its columns to contact fields,
 * looks through the staged rows and has them written. One stacked widget holds all pages, and next
 * and back walk a different route over it for each source, while the pages leave their choices in
 * options_. verify reads the file into staged_ through a job under a progress dialog, and
 * runImport refuses to start unless verified_ is set. Jobs work on a copy of options_ and return
 * their results through a local that is read after run() has returned. The lists read staged_ and
 * csvRows_ through models, so a change to staged_ has to be followed by a reload.
 */
#include "importexport/windows/import_contact_wizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "database/lookup_kontak.h"
#include "database/windows/focus_box.h"
#include "importexport/vadrel.h"
#include "importexport/windows/import_kit.h"
#include "utility/vum.h"
#include "utility/windows/exit_close.h"

namespace tavo::vadrel {

namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");

// Read-only, so a path can enter only through the set...File methods, which update options_ and
// the dependent buttons together with the text. Typed text would show a path that options_ does
// not hold.
QLineEdit* fileField(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setAccessibleName(name);
    e->setReadOnly(true);
    return e;
}

// An invalid date, such as an unset birthday, becomes an empty cell. A valid one is written day
// first: 5 March 2024 gives 05-03-2024.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

}  // namespace

// Gives the 26 headings of the staged list in one of two orders. The position of a heading is the
// column number that stagedContactCell switches on, so a column moved here must move there as
// well, for the same value of enlarged.
QStringList stagedContactHeaders(bool enlarged) {
    QStringList h;
    if (enlarged)
        h << QStringLiteral("Baris") << QStringLiteral("Nomor") << QStringLiteral("Nama Kontak") << QStringLiteral("Alamat")
          << QStringLiteral("Kodepos") << QStringLiteral("Kota") << QStringLiteral("Propinsi") << QStringLiteral("Tgl. Lahir")
          << QStringLiteral("Agama") << QStringLiteral("Sapaan") << QStringLiteral("JK");
    else
        h << QStringLiteral("No. Baris") << QStringLiteral("No. Handphone") << QStringLiteral("Nama Kontak")
          << QStringLiteral("Alamat") << QStringLiteral("Tgl. Lahir") << QStringLiteral("Agama") << QStringLiteral("Sapaan")
          << QStringLiteral("JK") << QStringLiteral("Kota") << QStringLiteral("Kodepos") << QStringLiteral("Propinsi");
    // These ten follow the eleven headings above and therefore take columns 11 to 20, the range
    // stagedContactCell maps to FIELD.
    for (int i = 1; i <= 10; ++i) h << QStringLiteral("Field %1").arg(i);
    h << QStringLiteral("Blacklist SMS") << QStringLiteral("Nomor Aktif") << QStringLiteral("Tgl SMS Terkirim")
      << QStringLiteral("Keterangan") << QStringLiteral("Grup");
    return h;
}

// Turns a column number into the text of one contact field. The columns both layouts share are
// settled first, and enlarged matters only for columns 4 to 10.
QString stagedContactCell(const KontakImportRow& r, int c, bool enlarged) {
    // Column 11 reads FIELD[0] under the heading "Field 1", and column 20 reads FIELD[9] under
    // "Field 10".
    if (c >= 11 && c < 21) return r.FIELD[size_t(c - 11)];
    switch (c) {
        case 0: return QString::number(r.NO_BARIS);
        case 1: return r.NO_HANDPHONE;
        case 2: return r.NAMA_KONTAK;
        case 3: return r.ALAMAT_KONTAK;
        case 21: return r.BLACKLIST_SMS;
        case 22: return r.FLAG_NOMOR_AKTIF;
        case 23: return dateText(r.TANGGAL_TERKIRIM_SMS);
        case 24: return r.KETERANGAN;
        case 25: return r.STR_GRUP;
        default: break;
    }
    // The same number means different fields here: column 5 is NAMA_KOTA in the enlarged layout
    // and AGAMA in the small one. Passing the wrong flag would put values under the wrong headings
    // without any error.
    if (enlarged) {
        switch (c) {
            case 4: return r.KODEPOS;
            case 5: return r.NAMA_KOTA;
            case 6: return r.NAMA_PROPINSI;
            case 7: return dateText(r.TGL_LAHIR);
            case 8: return r.AGAMA;
            case 9: return r.SAPAAN;
            case 10: return r.JK;
        }
    } else {
        switch (c) {
            case 4: return dateText(r.TGL_LAHIR);
            case 5: return r.AGAMA;
            case 6: return r.SAPAAN;
            case 7: return r.JK;
            case 8: return r.NAMA_KOTA;
            case 9: return r.KODEPOS;
            case 10: return r.NAMA_PROPINSI;
        }
    }
    // Reached for a column outside 0 to 25, which shows as an empty cell.
    return {};
}

// --- The wizard ---------------------------------------------------------------------------------

ContactImportWizard::ContactImportWizard(QWidget* parent) : QDialog(parent) {
    // Builds all pages up front, then the navigation row, and ends on page 1. The steps after the
    // pages rely on widgets that the build methods create.
    setWindowTitle(QStringLiteral("Panduan Import Kontak"));
    // Filled before the pages are built, because buildExcel and buildCsvMatching hand pointers to
    // these two tables to their lists.
    excelMatch_ = contactMatchTable();
    csvMatch_ = contactMatchTable();
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    // The order of these calls defines the page numbers, since a page is its index plus one: 1
    // welcome, 2 Excel, 3 options, 4 verification, 5 CSV, 6 CSV matching, 7 free edition.
    // showPage, next and back use those numbers as literals, so a page inserted in the middle
    // would break the routes.
    pages_->addWidget(buildWelcome());
    pages_->addWidget(buildExcel());
    pages_->addWidget(buildOptions());
    pages_->addWidget(buildVerify());
    pages_->addWidget(buildCsv());
    pages_->addWidget(buildCsvMatching());
    pages_->addWidget(buildFreeEdition());
    layout->addWidget(pages_, 1);
    auto* nav = new QHBoxLayout;
    nav->addStretch();
    back_ = namedButton(QStringLiteral("Kembali"), this);
    next_ = namedButton(QStringLiteral(" &Lanjut"), this);
    nav->addWidget(back_);
    nav->addWidget(next_);
    layout->addLayout(nav);
    connect(next_, &QPushButton::clicked, this, &ContactImportWizard::next);
    connect(back_, &QPushButton::clicked, this, &ContactImportWizard::back);
    // Needs the combo box made by buildOptions. The constructor is the first to fill it; later
    // calls come from the reload button.
    loadGroups();
    // Called by hand because checking a radio button in code does not emit idClicked. Without this
    // call OPT_GRUP would not be taken from the default choice, and the fields of the unchosen
    // options would stay enabled.
    groupOptionChanged();
    showPage(1);
    resize(900, 620);
    new FocusBox(this);
    // The interval has a floor of 20: a tickMs of 5 gives 20, one of 50 stays 50.
    closeOnExitFlag(this, std::max(20, tickMs()));
}

ContactImportWizard::~ContactImportWizard() = default;

// Maps the radio id of page 1 to a source. Anything other than 2 or 3, including the -1 Qt returns
// when no button is checked, counts as Excel. showPage and runImport use the result as an index
// into tables ordered Excel, CSV, free edition, so the enum values have to be 0, 1 and 2 in that
// order.
ImportSource ContactImportWizard::source() const {
    switch (source_->checkedId()) {
        case 2: return ImportSource::Csv;
        case 3: return ImportSource::FreeEdition;
        default: return ImportSource::Excel;
    }
}

// The ids 1 to 3 given to the radio buttons are the ones source() tests. With the third button
// disabled the user cannot take the route through page 7.
QWidget* ContactImportWizard::buildWelcome() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(pageHeading(QStringLiteral("Panduan Import Kontak"), w));
    l->addWidget(wrappedLabel(QStringLiteral("Dialog ini akan membantu anda dalam melakukan import data kontak."), w));
    l->addWidget(wrappedLabel(QStringLiteral("Program dapat meng-import data kontak dari file Excel, CSV dan Dat."), w));
    auto* box = new QGroupBox(QStringLiteral(" Import data kontak dari : "), w);
    auto* bl = new QVBoxLayout(box);
    source_ = new QButtonGroup(this);
    bl->addWidget(namedRadio(QStringLiteral(" Microsoft Excel"), source_, 1, box));
    bl->addWidget(namedRadio(QStringLiteral(" File CSV ( Comma Separated Value )"), source_, 2, box));
    QRadioButton* free = namedRadio(QStringLiteral(" Tavo Freeware"), source_, 3, box);
    // Its records come only through a registered reader.
    free->setEnabled(freeEditionSource() != nullptr);
    bl->addWidget(free);
    // Gives source() a definite answer before the user has clicked anything.
    source_->button(1)->setChecked(true);
    l->addWidget(box);
    l->addStretch();
    return w;
}

// First page of the Excel route. The file field and the matching list both start empty and are
// filled by setExcelFile.
QWidget* ContactImportWizard::buildExcel() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(pageHeading(QStringLiteral("Import Kontak dari file Excel"), w));
    auto* row = new QHBoxLayout;
    excelFile_ = fileField(QStringLiteral("Letak file Excel ?"), w);
    auto* label = new QLabel(QStringLiteral("Letak file Excel ?"), w);
    label->setBuddy(excelFile_);
    QPushButton* find = namedButton(QStringLiteral(" Cari"), w, QStringLiteral("Cari file Excel"));
    row->addWidget(label);
    row->addWidget(excelFile_, 1);
    row->addWidget(find);
    l->addLayout(row);
    auto* box = new QGroupBox(QStringLiteral(" Pencocokan Kolom file Excel : "), w);
    auto* bl = new QVBoxLayout(box);
    excelList_ = new MatchList({QStringLiteral("no"), QStringLiteral("Data Kontak"),
                                QStringLiteral("Diambil dari ? (tekan tombol Edit)"), QStringLiteral("kolom")},
                               true, QStringLiteral("&Edit"), QStringLiteral("Pencocokan Kolom file Excel"), box);
    // The list receives the addresses of the members, not their contents. setExcelFile can
    // therefore refill both and just call refresh, and the members must outlive the list.
    excelList_->setTable(&excelMatch_, &excelTitles_);
    // There are no column titles to match against until setExcelFile has read a workbook, and that
    // method enables the list.
    excelList_->setEnabled(false);
    bl->addWidget(excelList_);
    l->addWidget(box, 1);
    connect(find, &QPushButton::clicked, this, &ContactImportWizard::chooseExcel);
    return w;
}

// Page 3 lies on both the Excel and the CSV route. Its handlers write each choice to options_ at
// once, so nothing has to be collected when the user moves on.
QWidget* ContactImportWizard::buildOptions() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(pageHeading(QStringLiteral("Import Kontak dari file Excel"), w));
    auto* box = new QGroupBox(QStringLiteral(" Opsi Grup : "), w);
    auto* g = new QGridLayout(box);
    groupOption_ = new QButtonGroup(this);
    g->addWidget(namedRadio(QStringLiteral(" Semua kontak masukkan ke Grup dibawah ini : "), groupOption_, 1, box), 0, 0, 1, 2);
    groupName_ = new QComboBox(box);
    groupName_->setAccessibleName(QStringLiteral("Grup"));
    reload_ = namedButton(QStringLiteral("&Reload"), box, QStringLiteral("Isi ulang data Grup (reload)"));
    reload_->setToolTip(QStringLiteral("Isi ulang data Grup (reload)"));
    g->addWidget(groupName_, 1, 0);
    g->addWidget(reload_, 1, 1);
    g->addWidget(namedRadio(QStringLiteral(" Kontak dimasukkan ke Grup. Grup diambil dari kolom : "), groupOption_, 2, box), 2, 0, 1, 2);
    groupColumn_ = new QComboBox(box);
    groupColumn_->setAccessibleName(QStringLiteral("Kolom Grup"));
    g->addWidget(groupColumn_, 3, 0);
    g->addWidget(wrappedLabel(QStringLiteral("Jika Kontak terdaftar ke beberapa Grup, isi kolom Grup pisahkan dengan tanda "
                                             "koma. Misal : Supervisor, Koordinator, Manager"),
                              box),
                 4, 0, 1, 2);
    g->addWidget(namedRadio(QStringLiteral(" Kontak tidak dimasukkan ke Grup"), groupOption_, 3, box), 5, 0, 1, 2);
    // Contacts go into no group unless the user asks for it. The handlers are connected further
    // down, so this line alone does not reach options_.
    groupOption_->button(3)->setChecked(true);
    l->addWidget(box);
    auto* dates = new QGroupBox(QStringLiteral(" Format tanggal lahir di file Excel : "), w);
    auto* dl = new QVBoxLayout(dates);
    dateOrder_ = new QButtonGroup(this);
    // The ids do not follow the order on screen: 1 is day first, 3 is year first, 2 is month
    // first. The id itself is stored as text in OPT_FORMAT_TANGGAL, so renumbering the buttons
    // would change what the option says.
    dl->addWidget(namedRadio(QStringLiteral(" Tanggal - Bulan - Tahun"), dateOrder_, 1, dates));
    dl->addWidget(namedRadio(QStringLiteral(" Tahun - Bulan - Tanggal"), dateOrder_, 3, dates));
    dl->addWidget(namedRadio(QStringLiteral(" Bulan - Tanggal - Tahun"), dateOrder_, 2, dates));
    dateOrder_->button(1)->setChecked(true);
    l->addWidget(dates);
    overwrite_ = new QCheckBox(QStringLiteral(" Tumpuk data kontak jika sudah ada"), w);
    overwrite_->setAccessibleName(QStringLiteral("Tumpuk data kontak jika sudah ada"));
    l->addWidget(overwrite_);
    l->addStretch();
    connect(groupOption_, &QButtonGroup::idClicked, this, [this](int) { groupOptionChanged(); });
    connect(reload_, &QPushButton::clicked, this, &ContactImportWizard::loadGroups);
    // activated fires for choices made by the user and not for changes in code, so loadGroups can
    // refill the box without disturbing ID_GRUP. Item 0 is the blank one, which shifts the rest by
    // one: item 3 stands for groups_[2]. The blank item stores 0, which verify treats as no group
    // chosen.
    connect(groupName_, &QComboBox::activated, this, [this](int i) {
        options_.ID_GRUP = i > 0 && i <= groups_.size() ? groups_[i - 1].second : 0;
    });
    // Looks the item up in groupChoices_ and not in the title list, because showPage leaves out
    // untitled columns and the positions would differ. The blank item clears both halves of the
    // choice.
    connect(groupColumn_, &QComboBox::activated, this, [this](int i) {
        const HeaderList& t = groupChoices_;
        options_.HEADERTEXT_GRUP = i > 0 && i <= t.size() ? t[i - 1].HEADERTEXT : QString();
        options_.KOLOM_GRUP = i > 0 && i <= t.size() ? t[i - 1].STR_KOLOM : QString();
    });
    connect(dateOrder_, &QButtonGroup::idClicked, this, [this](int id) { options_.OPT_FORMAT_TANGGAL = QString::number(id); });
    // The option is kept as text, Y for on and T for off, the same form the group option of the
    // free edition uses.
    connect(overwrite_, &QCheckBox::toggled, this,
            [this](bool on) { options_.CHK_OVERWRITE_EXCEL = on ? QStringLiteral("Y") : QStringLiteral("T"); });
    return w;
}

// Page 4 closes all three routes. Its three texts stay empty here and are set by showPage, which
// knows the source. The verify button waits for a file, the import button for a successful
// verification.
QWidget* ContactImportWizard::buildVerify() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    verifyTexts_[0] = pageHeading({}, w);
    verifyTexts_[1] = wrappedLabel(QString(), w);
    verifyTexts_[2] = wrappedLabel(QString(), w);
    for (QLabel* t : verifyTexts_) l->addWidget(t);
    verify_ = namedButton(QStringLiteral("Verifikasi File"), w);
    verify_->setEnabled(false);
    auto* row = new QHBoxLayout;
    row->addWidget(verify_);
    row->addStretch();
    l->addLayout(row);
    // The model holds no rows of its own: it asks staged_ for the count and the cells when the
    // view needs them. The false passed for the headings and for the cells has to agree, or the
    // two orders would drift apart.
    stagedModel_ = new RowsModel(stagedContactHeaders(false), [this] { return int(staged_.size()); },
                                 [this](int r, int c) { return stagedContactCell(staged_[size_t(r)], c, false); }, this);
    // The numbers are columns of stagedContactCell: 0 is the line number, 2 the name and 1 the
    // phone number. They are valid in both layouts, since these columns do not move.
    stagedList_ = new SearchList(stagedModel_,
                                 {{QStringLiteral("No. Baris"), 0, true},
                                  {QStringLiteral(" Nama Kontak "), 2, false},
                                  {QStringLiteral(" No. Handphone"), 1, false}},
                                 QStringLiteral("Daftar kontak yang akan di-import"), w);
    l->addWidget(stagedList_, 1);
    auto* buttons = new QHBoxLayout;
    enlarge_ = namedButton(QStringLiteral(" Perbesar daftar"), w);
    import_ = namedButton(QStringLiteral("  Import"), w);
    import_->setEnabled(false);
    buttons->addWidget(enlarge_);
    buttons->addStretch();
    buttons->addWidget(import_);
    l->addLayout(buttons);
    connect(verify_, &QPushButton::clicked, this, &ContactImportWizard::verify);
    connect(import_, &QPushButton::clicked, this, &ContactImportWizard::runImport);
    connect(enlarge_, &QPushButton::clicked, this, &ContactImportWizard::openStagedList);
    return w;
}

// First page of the CSV route. Unlike page 3 it does not store its choices as they are made:
// readCsv collects separator, quote and start line, so a change takes effect when the file is read
// again.
QWidget* ContactImportWizard::buildCsv() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(pageHeading(QStringLiteral("Import Kontak dari file CSV"), w));
    auto* row = new QHBoxLayout;
    csvFile_ = fileField(QStringLiteral("Letak file CSV ?"), w);
    auto* label = new QLabel(QStringLiteral("Letak file CSV ?"), w);
    label->setBuddy(csvFile_);
    QPushButton* find = namedButton(QStringLiteral(" Cari"), w, QStringLiteral("Cari file CSV"));
    row->addWidget(label);
    row->addWidget(csvFile_, 1);
    row->addWidget(find);
    l->addLayout(row);
    auto* box = new QGroupBox(QStringLiteral(" Opsi : "), w);
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel(QStringLiteral("Setiap kolom(field) dalam file CSV dipisahkan oleh karakter :"), box), 0, 0, 1, 3);
    separator_ = new QButtonGroup(this);
    g->addWidget(namedRadio(QStringLiteral("Titik koma ;"), separator_, 1, box), 1, 0);
    g->addWidget(namedRadio(QStringLiteral(" Koma ,"), separator_, 2, box), 1, 1);
    g->addWidget(namedRadio(QStringLiteral(" Tab"), separator_, 3, box), 1, 2);
    separator_->button(2)->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("Karakter pembatas(delimiter) pada setiap kolom : "), box), 2, 0, 1, 3);
    quote_ = new QButtonGroup(this);
    g->addWidget(namedRadio(QStringLiteral(" Petik dua \""), quote_, 1, box), 3, 0);
    g->addWidget(namedRadio(QStringLiteral(" Petik satu '"), quote_, 2, box), 3, 1);
    quote_->button(1)->setChecked(true);
    startLine_ = new QSpinBox(box);
    // Lines are counted from 1, so the spin box cannot deliver zero or a negative start line.
    startLine_->setRange(1, 999999);
    startLine_->setValue(2);
    startLine_->setAccessibleName(QStringLiteral("Data akan di-import mulai dari baris ke"));
    auto* startLabel = new QLabel(QStringLiteral("Data akan di-import mulai dari baris ke : "), box);
    startLabel->setBuddy(startLine_);
    g->addWidget(startLabel, 4, 0, 1, 2);
    g->addWidget(startLine_, 4, 2);
    l->addWidget(box);
    auto* content = new QGroupBox(QStringLiteral(" Isi File CSV : "), w);
    auto* cl = new QVBoxLayout(content);
    cl->addWidget(wrappedLabel(QStringLiteral("Program perlu membaca isi file CSV sesuai dengan opsi diatas dan menampilkan ke "
                                              "dalam daftar. Tekan tombol \"Baca File CSV\"."),
                               content));
    // The preview stops at 100 rows: 2500 rows read show 100, and 40 show 40. This limits the
    // display only, as verify passes on the whole of csvRows_. The single heading given here lasts
    // until readCsv sets the real ones.
    csvModel_ = new RowsModel({QStringLiteral("No. Baris")}, [this] { return int(std::min<size_t>(csvRows_.size(), 100)); },
                              [this](int r, int c) {
                                  // Column 0 is the line number, so column c of the view is entry
                                  // c - 1 of the row. value() gives an empty text where a row has
                                  // fewer entries than there are headings, where plain indexing
                                  // would run past the end.
                                  const CsvRow& row = csvRows_[size_t(r)];
                                  return c == 0 ? QString::number(row.NO) : row.KOLOM.value(c - 1);
                              },
                              this);
    csvPreview_ = new QTableView(content);
    csvPreview_->setModel(csvModel_);
    csvPreview_->setAccessibleName(QStringLiteral("Isi File CSV"));
    csvPreview_->setToolTip(QStringLiteral("100 baris pertama dari file CSV.\nTekan F12 atau Klik 2x pada daftar\nuntuk memperbesar tampilan."));
    csvPreview_->verticalHeader()->hide();
    csvPreview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Once the table has the focus, key presses go to it first. The filter lets the dialog see F12
    // there; keyPressEvent covers the other cases.
    csvPreview_->installEventFilter(this);
    cl->addWidget(csvPreview_, 1);
    cl->addWidget(wrappedLabel(QStringLiteral("Jika hasil pembacaan terkumpul pada kolom2, anda bisa menggunakan opsi diatas "
                                              "lebih lanjut."),
                               content));
    readCsv_ = namedButton(QStringLiteral(" Baca File CSV"), content);
    // setCsvFile enables it as soon as there is a path to read.
    readCsv_->setEnabled(false);
    cl->addWidget(readCsv_, 0, Qt::AlignRight);
    l->addWidget(content, 1);
    connect(find, &QPushButton::clicked, this, &ContactImportWizard::chooseCsv);
    connect(readCsv_, &QPushButton::clicked, this, &ContactImportWizard::readCsv);
    connect(csvPreview_, &QTableView::doubleClicked, this, &ContactImportWizard::openCsvList);
    return w;
}

// Second page of the CSV route, reached after the file page. It has the same kind of list as the
// Excel page, but on its own table, so matches made for one source do not affect the other.
QWidget* ContactImportWizard::buildCsvMatching() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(pageHeading(QStringLiteral("Import Kontak dari file CSV"), w));
    l->addWidget(wrappedLabel(QStringLiteral("Agar file CSV yang di-import sesuai dengan data kontak, maka perlu dicocokkan "
                                             "terlebih dahulu antara field(kolom) di file CSV dengan data kontak."),
                              w));
    auto* box = new QGroupBox(QStringLiteral("  Pencocokan Data dengan file CSV : "), w);
    auto* bl = new QVBoxLayout(box);
    csvList_ = new MatchList({QStringLiteral("no"), QStringLiteral("Data"), QStringLiteral("Diambil dari ? (tekan tombol Edit)"),
                              QStringLiteral("kolom")},
                             true, QStringLiteral(" Edit"), QStringLiteral("Pencocokan Data dengan file CSV"), box);
    // Bound to the members by address; readCsv rebuilds csvTitles_ in place and then refreshes the
    // list.
    csvList_->setTable(&csvMatch_, &csvTitles_);
    bl->addWidget(csvList_);
    l->addWidget(box, 1);
    return w;
}

// Only page before the verification on the free edition route. That route skips page 3, so the
// group and date choices made there are not asked for.
QWidget* ContactImportWizard::buildFreeEdition() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(pageHeading(QStringLiteral("Import Kontak dari Tavo Freeware"), w));
    auto* row = new QHBoxLayout;
    freeFile_ = fileField(QStringLiteral("Letak file Contact.dat ?"), w);
    auto* label = new QLabel(QStringLiteral("Letak file Contact.dat ? "), w);
    label->setBuddy(freeFile_);
    QPushButton* find = namedButton(QStringLiteral(" Cari"), w, QStringLiteral("Cari file Contact.dat"));
    row->addWidget(label);
    row->addWidget(freeFile_, 1);
    row->addWidget(find);
    l->addLayout(row);
    l->addWidget(wrappedLabel(QStringLiteral("File ini biasanya terdapat di folder C:\\Program Files\\Tavo\\Data"), w));
    l->addWidget(wrappedLabel(QStringLiteral("Program dapat meng-import data Grup Kontak dari Tavo Freeware. Data Grup akan "
                                             "ditambahkan."),
                              w));
    freeGroups_ = new QCheckBox(QStringLiteral(" Ya, import Grup Kontak sekalian"), w);
    freeGroups_->setAccessibleName(QStringLiteral("Ya, import Grup Kontak sekalian"));
    // Set before the handler is connected, so the handler runs only for later changes of the box.
    freeGroups_->setChecked(true);
    l->addWidget(freeGroups_);
    l->addWidget(wrappedLabel(QStringLiteral("Catatan : Import Kontak dari Tavo Freeware akan menumpuk data kontak jika sudah ada."), w));
    l->addWidget(wrappedLabel(QStringLiteral("Data yang di-import adalah Nama, Alamat dan No. Handphone"), w));
    l->addStretch();
    connect(find, &QPushButton::clicked, this, &ContactImportWizard::chooseFreeEdition);
    connect(freeGroups_, &QCheckBox::toggled, this, [this](bool on) {
        options_.CHK_IMPORT_GRUP_TAVO_FREEWARE = on ? QStringLiteral("Y") : QStringLiteral("T");
    });
    return w;
}

// Converts the zero-based index of the stack to the page numbers used throughout, so index 3 is
// page 4.
int ContactImportWizard::page() const { return pages_->currentIndex() + 1; }

// Switches the page and brings its contents up to date. Pages 3 and 4 depend on the source and on
// the file chosen, so they are prepared on each visit and not when they are built.
void ContactImportWizard::showPage(int p) {
    pages_->setCurrentIndex(p - 1);
    if (p == 1) {
        back_->setEnabled(false);
        next_->setEnabled(true);
    } else if (p == 4) {
        // One row per source, in the order of the enum values, and one column per label of the
        // page.
        static const QStringList texts[3] = {
            {QStringLiteral("Import Kontak dari file Excel"),
             QStringLiteral("Tavo-SMS telah siap untuk melakukan import data kontak dari file Excel."),
             QStringLiteral("Tekan tombol Verifikasi untuk membaca file Excel.")},
            {QStringLiteral("Import Kontak dari file CSV"),
             QStringLiteral("Tavo-SMS telah siap untuk melakukan import data kontak dari file CSV."),
             QStringLiteral("Tekan tombol Verifikasi untuk membaca file CSV.")},
            {QStringLiteral("Import Kontak dari Tavo Freeware"),
             QStringLiteral("Tavo-SMS telah siap untuk melakukan import data kontak."),
             QStringLiteral("Tekan tombol Verifikasi untuk membaca file.")}};
        const int s = int(source());
        for (int i = 0; i < 3; ++i) verifyTexts_[i]->setText(texts[s][i]);
        back_->setEnabled(true);
        // Page 4 ends every route. From here the user goes on with the verify and import buttons.
        next_->setEnabled(false);
    } else {
        back_->setEnabled(true);
        next_->setEnabled(true);
    }
    if (p == 3) {
        // The column choice lists the titles of the file chosen for this source.
        const HeaderList& t = source() == ImportSource::Csv ? csvTitles_ : excelTitles_;
        // Rebuilt on each visit, because the user may have gone back and chosen another file or
        // source. The blank item comes first and means no column.
        groupColumn_->clear();
        groupColumn_->addItem(QString());
        groupChoices_.clear();
        int current = 0;
        for (int i = 0; i < t.size(); ++i) {
            // Skips untitled columns, among them the empty entry that setExcelFile and readCsv put
            // at the front. groupChoices_ grows in step with the box, so item i is entry i - 1 of
            // it.
            if (t[i].HEADERTEXT.isEmpty()) continue;
            groupChoices_.append(t[i]);
            // Long titles are cut to 30 characters to keep the box narrow. A title Departemen in
            // column C reads "Departemen  [C]", and the letter tells apart columns with equal
            // titles.
            groupColumn_->addItem(t[i].HEADERTEXT.left(30) + QStringLiteral("  [") + t[i].STR_KOLOM + u']');
            // Restores an earlier choice only if both column and title agree. Comparing the column
            // alone would carry a choice for C over to a new file where C holds something else.
            // The item was just added, so its index is count() - 1.
            if (t[i].STR_KOLOM == options_.KOLOM_GRUP && t[i].HEADERTEXT == options_.HEADERTEXT_GRUP)
                current = groupColumn_->count() - 1;
        }
        groupColumn_->setCurrentIndex(current);
        // The earlier choice is not in this file. Clearing it keeps options_ in line with the
        // blank item on screen; otherwise verification would run with a column the user no longer
        // sees selected.
        if (current == 0) {
            options_.HEADERTEXT_GRUP.clear();
            options_.KOLOM_GRUP.clear();
        }
    }
}

// Advances along the route of the source: Excel 1, 2, 3, 4; CSV 1, 5, 6, 3, 4; free edition 1, 7,
// 4. A page that is not on the route, or the last one, gives 0 and nothing happens. The source
// cannot change on the way, as its buttons are on page 1.
void ContactImportWizard::next() {
    const int p = page();
    const ImportSource s = source();
    int to = 0;
    if (s == ImportSource::Excel) to = p == 1 ? 2 : p == 2 ? 3 : p == 3 ? 4 : 0;
    else if (s == ImportSource::Csv) to = p == 1 ? 5 : p == 5 ? 6 : p == 6 ? 3 : p == 3 ? 4 : 0;
    else to = p == 1 ? 7 : p == 7 ? 4 : 0;
    if (to == 0) return;
    // Importing groups needs a second file, grupcnt.dat, in the folder of the chosen one. Without
    // it the wizard stays on page 7, where the user can pick another file or untick the group
    // option.
    if (p == 7 && options_.CHK_IMPORT_GRUP_TAVO_FREEWARE == QLatin1String("Y")) {
        const QDir folder = QFileInfo(options_.FILENAME_TAVO_FREEWARE).absoluteDir();
        bool found = false;
        // Walks the folder listing and compares without regard to case, so GRUPCNT.DAT is found on
        // a case-sensitive file system too, where a test for one fixed name would miss it.
        for (const QString& f : folder.entryList(QDir::Files))
            if (f.compare(QLatin1String("grupcnt.dat"), Qt::CaseInsensitive) == 0) found = true;
        if (!found) {
            MESSAGEEX(QStringLiteral("Import kontak bersama dengan grup\r\nmembutuhkan file grupcnt.dat\r\n\r\n"
                                     "pastikan file tersebut ada agar data grup dapat di-import."),
                      kCaption, MSG_INFORMATION);
            return;
        }
    }
    showPage(to);
}

// Walks the routes of next in reverse, and the two must be changed together. The source matters
// most on page 3, which is entered from page 2 for Excel and from page 6 for CSV.
void ContactImportWizard::back() {
    const int p = page();
    const ImportSource s = source();
    int to = 0;
    if (s == ImportSource::Excel) to = p == 2 ? 1 : p == 3 ? 2 : p == 4 ? 3 : 0;
    else if (s == ImportSource::Csv) to = p == 5 ? 1 : p == 6 ? 5 : p == 3 ? 6 : p == 4 ? 3 : 0;
    else to = p == 7 ? 1 : p == 4 ? 7 : 0;
    if (to != 0) showPage(to);
}

// Refills the group box from the database and keeps the selection by id. Groups added or renamed
// since then may move the entry in the sorted list, yet the same group stays selected. An empty
// result leaves just the blank item.
void ContactImportWizard::loadGroups() {
    groups_.clear();
    for (const Row& r : dbSelect(QStringLiteral("select nama_grup, id_grup from grup order by nama_grup")))
        groups_.append({r.value(0).toString(), long(r.value(1).toLongLong())});
    groupName_->clear();
    groupName_->addItem(QString());
    int current = 0;
    for (int i = 0; i < groups_.size(); ++i) {
        groupName_->addItem(groups_[i].first);
        // The blank item sits at 0, so groups_[i] is item i + 1.
        if (groups_[i].second == options_.ID_GRUP) current = i + 1;
    }
    groupName_->setCurrentIndex(current);
    // The selected group is no longer in the table. With ID_GRUP back at 0, verify asks for a
    // group again and does not use the id of one that is gone.
    if (current == 0) options_.ID_GRUP = 0;
}

// Stores which of the three ways applies and enables the fields that belong to it. A group or
// column chosen earlier stays in options_ when the user switches away, and is there again on
// switching back.
void ContactImportWizard::groupOptionChanged() {
    const int o = groupOption_->checkedId();
    options_.OPT_GRUP = QString::number(o);
    groupName_->setEnabled(o == 1);
    reload_->setEnabled(o == 1);
    groupColumn_->setEnabled(o == 2);
}

void ContactImportWizard::chooseExcel() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Lokasi File Excel"), options_.FILENAME_EXCEL,
        QStringLiteral("Excel (*.xls *.xlsx *.ods *.XLS *.XLSX *.ODS *.Xls *.Xlsx *.Ods)"));
    // An empty path means the file dialog was cancelled; the file chosen before stays in place.
    if (path.isEmpty()) return;
    setExcelFile(path);
}

// Takes a workbook as the source: reads its column titles, drops what belonged to another file and
// proposes matches. An empty path just clears the field and disables verification.
void ContactImportWizard::setExcelFile(const QString& path) {
    const QString before = options_.FILENAME_EXCEL;
    options_.FILENAME_EXCEL = path;
    excelFile_->setText(path);
    verify_->setEnabled(!path.isEmpty());
    if (path.isEmpty()) return;
    QString error;
    // An error is reported but does not end the method, which carries on with whatever titles were
    // returned.
    excelTitles_ = workbookHeaders(path, &error);
    excelTitles_.prepend(HeaderEntry{});
    if (!error.isEmpty()) MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
    // Matches and staged rows are tied to the file they came from. Another path discards both and
    // resets verified_, so runImport cannot write rows of the previous workbook. Choosing the same
    // path again keeps them and reads the titles afresh.
    if (path != before) {
        for (MatchRow& m : excelMatch_) m.FIELD2.clear();
        staged_.clear();
        stagedModel_->reload();
        import_->setEnabled(false);
        verified_ = false;
    }
    // Has to follow the clearing above, so that it starts without the matches of the previous
    // file.
    autoMatchContacts(&excelMatch_, excelTitles_);
    excelList_->setEnabled(true);
    excelList_->refresh();
}

void ContactImportWizard::chooseCsv() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Lokasi File Excel"), options_.FILENAME_CSV,
                                                      QStringLiteral("Comma Separated Value (*.csv *.CSV *.Csv)"));
    if (path.isEmpty()) return;
    setCsvFile(path);
}

// Enables reading, not verification: a CSV file has no rows to verify until readCsv has split it
// with the chosen separator and quote.
void ContactImportWizard::setCsvFile(const QString& path) {
    options_.FILENAME_CSV = path;
    csvFile_->setText(path);
    readCsv_->setEnabled(!path.isEmpty());
}

// Reads the file with the options of page 5 and replaces the preview, the titles, the proposed
// matches and the state of the verify button. It can be repeated with other options until the
// columns come out right.
void ContactImportWizard::readCsv() {
    // Ids 1 and 3 give a semicolon and the letter T, which stands for the tab. Everything else
    // falls back to the comma, the button checked by default.
    options_.OPT_CSV_PEMISAH_KOLOM = separator_->checkedId() == 1   ? QStringLiteral(";")
                                     : separator_->checkedId() == 3 ? QStringLiteral("T")
                                                                    : QStringLiteral(",");
    options_.OPT_CSV_DELIMITER = quote_->checkedId() == 2 ? QStringLiteral("'") : QStringLiteral("\"");
    options_.BARIS_IMPORT_CSV = startLine_->value();
    CsvContents result;
    // The job gets its own copy of the options, while result is captured by reference and must not
    // be touched until run() has returned.
    const ContactImportOptions o = options_;
    ImportProgressDialog progress(67, QStringLiteral("Reading File ..."), QStringLiteral("Program sedang melakukan membaca file CSV."),
                                  QStringLiteral("Reading File | Baris ke "),
                                  [&result, o](JobProgress& p) { result = readContactCsv(o, &p); }, this);
    progress.run();
    if (!result.error.isEmpty()) MESSAGEEX(result.error, kCaption, MSG_EXCLAMATION);
    // The new rows replace the old ones even after an error, so the preview does not show the
    // contents of an earlier reading. If there are none, verification is disabled below.
    csvRows_ = std::move(result.rows);
    csvNames_ = result.names;
    QStringList headers = {QStringLiteral("No. Baris")};
    // Untitled columns keep their empty heading here, since the cells are found by position.
    // csvTitles_ below leaves them out: names A, empty, C give four headings with the line number,
    // but the titles blank, A, C.
    for (const HeaderEntry& n : csvNames_) headers << n.HEADERTEXT;
    csvModel_->setHeaders(headers);
    csvTitles_.clear();
    csvTitles_.append(HeaderEntry{});
    for (const HeaderEntry& n : csvNames_)
        if (!n.HEADERTEXT.isEmpty()) csvTitles_.append(n);
    for (int c = 0; c < headers.size(); ++c) csvPreview_->setColumnWidth(c, 100);
    csvPreview_->setFocus();
    autoMatchContacts(&csvMatch_, csvTitles_);
    csvList_->refresh();
    // Opens the verification only when there is at least one row to check.
    verify_->setEnabled(!csvRows_.empty());
    // Rows staged from the previous reading no longer match the file as it is now split, so they
    // go, and the import button goes off until verify has run again.
    staged_.clear();
    stagedModel_->reload();
    import_->setEnabled(false);
}

void ContactImportWizard::chooseFreeEdition() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Lokasi File Contact.dat ?"),
                                                      options_.FILENAME_TAVO_FREEWARE,
                                                      QStringLiteral("Tavo Freeware DAT (*.dat *.DAT *.Dat)"));
    if (path.isEmpty()) return;
    setFreeEditionFile(path);
}

// The field and the option take the path before its name is looked at. contact.dat in any mix of
// upper and lower case enables verification; an empty path disables it.
void ContactImportWizard::setFreeEditionFile(const QString& path) {
    options_.FILENAME_TAVO_FREEWARE = path;
    freeFile_->setText(path);
    if (path.isEmpty()) {
        verify_->setEnabled(false);
    } else if (QFileInfo(path).fileName().compare(QLatin1String("contact.dat"), Qt::CaseInsensitive) == 0) {
        verify_->setEnabled(true);
    } else {
        MESSAGEEX(QStringLiteral("File yang dibutuhkan adalah contact.dat"), kCaption, MSG_INFORMATION);
    }
}

// Stages the contacts without importing them: picks the job for the source, runs it under a
// progress dialog, shows its messages and decides whether the import may start. The three branches
// differ in the input they hand over and share everything after it.
void ContactImportWizard::verify() {
    const ImportSource s = source();
    // With option 1 all contacts go into one group, so an id of 0, the blank item, cannot be
    // accepted. The free edition is exempt because its route does not pass the page where the
    // group is chosen.
    if (s != ImportSource::FreeEdition && options_.OPT_GRUP == QLatin1String("1") && options_.ID_GRUP <= 0) {
        MESSAGEEX(QStringLiteral("Grup belum dipilih.\r\nPilih Grup untuk semua kontak di Opsi Grup."), kCaption, MSG_INFORMATION);
        return;
    }
    // The old rows are removed before the job starts, so they cannot be taken for its outcome.
    // verify_ and back_ are enabled again at the end whatever the result, import_ only after a
    // success.
    verify_->setEnabled(false);
    import_->setEnabled(false);
    back_->setEnabled(false);
    staged_.clear();
    stagedModel_->reload();
    VerifyResult result;
    const ContactImportOptions o = options_;
    bool finished = false;
    if (s == ImportSource::Excel) {
        // The job works on a copy of the matching table, separate from the one the list edits.
        const MatchTable m = excelMatch_;
        ImportProgressDialog p(70, QStringLiteral("Verifikasi File Excel"),
                               QStringLiteral("Program sedang melakukan proses verifikasi file Excel."),
                               QStringLiteral("Verification | Row "),
                               [&result, m, o](JobProgress& j) { result = verifyContactWorkbook(m, o, &j); }, this);
        finished = p.run();
    } else if (s == ImportSource::Csv) {
        const MatchTable m = csvMatch_;
        // The rows are passed by address, which avoids copying a large file. csvRows_ must
        // therefore stay unchanged until run() has returned.
        const std::vector<CsvRow>* rows = &csvRows_;
        ImportProgressDialog p(69, QStringLiteral("Verifikasi File CSV"),
                               QStringLiteral("Program sedang melakukan proses verifikasi file CSV."),
                               QStringLiteral("Verification |Row "),
                               [&result, rows, m, o](JobProgress& j) { result = verifyContactCsv(*rows, m, o, &j); }, this);
        finished = p.run();
    } else {
        ImportProgressDialog p(71, QStringLiteral("Verifikasi Data Tavo Freeware"),
                               QStringLiteral("Program sedang melakukan proses verifikasi file."),
                               QStringLiteral("Verification | Row "),
                               [&result, o](JobProgress& j) { result = verifyFreeEdition(o, &j); }, this);
        finished = p.run();
    }
    // Messages appear in a fixed order: the error, the collected notices, then the reason for
    // stopping early. More than one of them can appear after a single run.
    if (!result.error.isEmpty()) MESSAGEEX(result.error, kCaption, MSG_EXCLAMATION);
    showNotices(result.notices);
    if (!result.stopMessage.isEmpty()) MESSAGEEX(result.stopMessage, kCaption, MSG_INFORMATION);
    // Moved over even after a failed run, so the user can look at the rows that were read. Whether
    // they may be imported is decided separately below.
    staged_ = std::move(result.rows);
    stagedModel_->reload();
    stagedList_->fitColumns();
    // All three conditions count. A run that did not finish, one that reports a problem and one
    // that yields no rows each block the import. With 40 rows staged but ok false, the list shows
    // the 40 and the import button stays disabled.
    verified_ = finished && result.ok && !staged_.empty();
    if (verified_) {
        stagedList_->view()->setFocus();
        import_->setEnabled(true);
    }
    verify_->setEnabled(true);
    back_->setEnabled(true);
}

// Writes the staged rows and reports how it went. verified_ is tested here as well, so the method
// does nothing without a successful verification even if it is not reached through the button.
void ContactImportWizard::runImport() {
    if (!verified_) return;
    const ImportSource s = source();
    static const QString titles[3] = {QStringLiteral("Import Excel"), QStringLiteral("Import CSV"),
                                      QStringLiteral("Import Tavo Freeware")};
    static const QString texts[3] = {QStringLiteral("Tavo-SMS sedang melakukan proses import dari file Excel."),
                                     QStringLiteral("Tavo-SMS sedang melakukan proses import dari file CSV."),
                                     QStringLiteral("Tavo-SMS sedang melakukan proses import..")};
    WriteResult result;
    // The writer gets staged_ itself and not a copy, so the vector must not be cleared or replaced
    // before run() returns.
    KontakImportRows* rows = &staged_;
    const ContactImportOptions o = options_;
    // Prevents a second start while the rows are being written. It is enabled again after the run,
    // whatever the outcome.
    import_->setEnabled(false);
    ImportProgressDialog p(1, titles[int(s)], texts[int(s)], {},
                           [&result, rows, s, o](JobProgress& j) { result = writeContacts(rows, s, o, &j); }, this);
    p.run();
    import_->setEnabled(true);
    // Raised before the result is looked at, because a cancelled run can already have written some
    // rows, and the lists of cities, salutations, provinces, groups and contacts would then be out
    // of date too.
    glo::FLAG_KOTA_REFRESH = 1;
    glo::FLAG_SAPAAN_REFRESH = 1;
    glo::FLAG_PROPINSI_REFRESH = 1;
    glo::FLAG_GRUP_REFRESH = 1;
    glo::FLAG_KONTAK_REFRESH = 1;
    // Three outcomes: complete, failed, cancelled. A failure is tested before a cancellation, so a
    // run that is both shows its failures. The update of the active-number status starts only
    // after a complete import. A cancelled run names its progress, for example 30 of 100 rows.
    if (result.ok && !result.cancelled) {
        START_UPDATE_STATUS_NOMOR_AKTIF();
        MESSAGEEX(QStringLiteral("Import telah selesai."), kCaption, MSG_INFORMATION);
    } else if (!result.ok) {
        showWriteFailures(result);
    } else {
        MESSAGEEX(QStringLiteral("Import dihentikan.\r\n%1 dari %2 baris telah diproses.").arg(result.written).arg(staged_.size()),
                  kCaption, MSG_INFORMATION);
    }
}

// Shows the staged rows in a larger window with the other column order. The dialog lives on the
// stack and owns model and list, so both are gone when the method returns; exec() blocks until
// then.
void ContactImportWizard::openStagedList() {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Daftar Kontak yang akan di-impor"));
    auto* l = new QVBoxLayout(&d);
    // True here and in the cell function below selects the enlarged order for both. The rows come
    // straight from staged_, with no second copy.
    auto* model = new RowsModel(stagedContactHeaders(true), [this] { return int(staged_.size()); },
                                [this](int r, int c) { return stagedContactCell(staged_[size_t(r)], c, true); }, &d);
    auto* list = new SearchList(model,
                                {{QStringLiteral(" Nomor Baris "), 0, true},
                                 {QStringLiteral(" Nama "), 2, false},
                                 {QStringLiteral(" No. Handphone "), 1, false}},
                                QStringLiteral("Daftar Kontak yang akan di-impor"), &d);
    l->addWidget(list, 1);
    // The hint follows the search tab: 0 for the line number, 1 for the name, and no hint for the
    // phone number.
    connect(list->tabs(), &QTabBar::currentChanged, &d, [list](int i) {
        list->setHint(i == 0 ? QStringLiteral("Untuk mencari Baris, ketik nomor baris. Untuk menghilangkan pencarian tekan tombol "
                                              "Backspace.")
                      : i == 1 ? QStringLiteral("Ketik nama yang dicari, tekan Backspace untuk menghilangkan filter.")
                               : QString());
    });
    // currentChanged does not fire for the tab that is already open, so the first hint has to be
    // set here.
    list->setHint(QStringLiteral("Untuk mencari Baris, ketik nomor baris. Untuk menghilangkan pencarian tekan tombol Backspace."));
    QPushButton* close = namedButton(QStringLiteral(" &Keluar"), &d);
    l->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, &d, &QDialog::accept);
    closeOnExitFlag(&d, std::max(20, tickMs()));
    new FocusBox(&d);
    d.resize(1000, 600);
    d.exec();
    stagedList_->view()->setFocus();
}

// Opens all rows that were read, beyond the 100 of the preview. A double click on the preview and
// both F12 handlers lead here, and the focus goes back to the preview afterwards.
void ContactImportWizard::openCsvList() {
    CsvRowsWindow w(csvRows_, csvNames_, this);
    w.exec();
    csvPreview_->setFocus();
}

// Handles F12 on page 5 when the focus is outside the table, for example on a radio button. On
// other pages the key takes its normal course.
void ContactImportWizard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12 && page() == 5) {
        openCsvList();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Catches F12 while the preview has the focus. Returning true ends the handling there, so one key
// press does not open the window twice; other events pass on unchanged.
bool ContactImportWizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == csvPreview_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        openCsvList();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Enlarged CSV list ---------------------------------------------------------------------------

CsvRowsWindow::CsvRowsWindow(const std::vector<CsvRow>& rows, const QList<HeaderEntry>& names, QWidget* parent)
    : QDialog(parent), rows_(rows) {
    // Large view of the CSV rows before matching, with a search by line number.
    setWindowTitle(QStringLiteral("Daftar File CSV Sebelum di-import"));
    QStringList headers = {QStringLiteral("No. Baris")};
    // The table has 30 file columns however many the file has. value() gives an empty entry beyond
    // the end of names, so with 12 names the last 18 headings are blank. The line number in front
    // makes 31 columns.
    for (int i = 0; i < 30; ++i) headers << names.value(i).HEADERTEXT.trimmed();
    auto* model = new RowsModel(headers, [this] { return int(rows_.size()); },
                                [this](int r, int c) {
                                    // Same shift as in the preview: column 1 is entry 0 of the
                                    // row, and a row that is too short leaves its remaining cells
                                    // empty.
                                    const CsvRow& row = rows_[size_t(r)];
                                    return c == 0 ? QString::number(row.NO) : row.KOLOM.value(c - 1);
                                },
                                this);
    auto* l = new QVBoxLayout(this);
    list_ = new SearchList(model, {{QStringLiteral("No. Baris"), 0, true}}, QStringLiteral("Daftar File CSV"), this);
    for (int c = 0; c < headers.size(); ++c) list_->view()->setColumnWidth(c, 100);
    l->addWidget(list_, 1);
    QPushButton* close = namedButton(QStringLiteral(" &Keluar"), this);
    l->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    closeOnExitFlag(this, std::max(20, tickMs()));
    new FocusBox(this);
    resize(1000, 600);
}

}  // namespace tavo::vadrel
