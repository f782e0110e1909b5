/*
 * Turns the rows of a table file into SMS recipients. load reads the file into data_, and the
 * column lists, the preview and the recipients are then all made from that copy, so a change to
 * the file on disk counts only after another load. refreshColumns has to run before
 * refreshPreview, because the preview takes its column count and headings from the number column
 * list. The heading box decides whether row 0 is a heading or a recipient.
 */
#include "compose/windows/excel_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "compose/windows/texts.h"
#include "utility/vum.h"

namespace tavo::sent {

ExcelWindow::ExcelWindow(const ComposeHandover& h)
    : ComposeWindow(KIND_KIRIM_SMS_EXCEL, T("JudulExcel", "Kirim SMS Dari File Excel, CSV")) {
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    file_ = new QLineEdit(this);
    file_->setAccessibleName(T("FileNama", "File"));
    auto* browse = new QPushButton(T("PilihFile", "Pilih &File..."), this);
    browse->setAccessibleName(T("PilihFileNama", "Pilih File"));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    auto* fileLabel = new QLabel(T("FileLabel", "Fi&le :"), this);
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, fileRow);
    // name is both the language key and the default text of the accessible name. The label is the
    // box's buddy, so the letter after & in the caption moves the focus to the box.
    auto addBox = [&](const char* key, const char* caption, const char* name) {
        auto* box = new QComboBox(this);
        box->setAccessibleName(T(name, name));
        auto* label = new QLabel(T(key, caption), this);
        label->setBuddy(box);
        form->addRow(label, box);
        return box;
    };
    separator_ = addBox("PemisahCsv", "&Pemisah kolom CSV :", "Pemisah kolom CSV");
    separator_->addItem(T("TitikKoma", "Titik koma ;"), QStringLiteral(";"));
    separator_->addItem(T("Koma", "Koma ,"), QStringLiteral(","));
    separator_->addItem(T("Tab", "Tab"), QStringLiteral("\t"));
    sheet_ = addBox("Sheet", "&Sheet :", "Sheet");
    heading_ = new QCheckBox(T("BarisJudul", "Baris pertama adalah &judul kolom"), this);
    heading_->setAccessibleName(T("BarisJudulNama", "Baris pertama adalah judul kolom"));
    heading_->setChecked(true);
    form->addRow(heading_);
    numberColumn_ = addBox("KolomNomorHp", "Kolom &nomor :", "Kolom nomor");
    fromColumn_ = new QRadioButton(T("TeksKolom", "Isi SMS dari k&olom :"), this);
    fromColumn_->setAccessibleName(T("TeksKolomNama", "Isi SMS dari kolom"));
    textColumn_ = new QComboBox(this);
    textColumn_->setAccessibleName(T("KolomTeks", "Kolom isi SMS"));
    form->addRow(fromColumn_, textColumn_);
    typed_ = new QRadioButton(T("TeksKetik", "Isi SMS &diketik di bawah"), this);
    typed_->setAccessibleName(T("TeksKetikNama", "Isi SMS diketik di bawah"));
    typed_->setChecked(true);
    form->addRow(typed_);
    recipientsArea()->addLayout(form);
    auto* previewLabel = new QLabel(T("Pratinjau", "Pra&tinjau :"), this);
    preview_ = new QTableWidget(this);
    preview_->setAccessibleName(T("PratinjauNama", "Pratinjau"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setTabKeyNavigation(false);
    previewLabel->setBuddy(preview_);
    recipientsArea()->addWidget(previewLabel);
    recipientsArea()->addWidget(preview_, 1);

    connect(browse, &QPushButton::clicked, this, &ExcelWindow::chooseFile);
    connect(file_, &QLineEdit::returnPressed, this, &ExcelWindow::load);
    connect(separator_, &QComboBox::currentIndexChanged, this, [this] {
        if (!file_->text().isEmpty()) load();
    });
    // activated is sent for a choice by the user, not for changes made by code, so filling the
    // sheet list cannot start another load.
    connect(sheet_, &QComboBox::activated, this, [this] { load(); });
    connect(heading_, &QCheckBox::toggled, this, [this] {
        refreshColumns();
        refreshPreview();
    });
    connect(fromColumn_, &QRadioButton::toggled, this, [this](bool on) { textColumn_->setEnabled(on); });
    // fromColumn_ starts unchecked and so has sent no toggled signal; without this line the column
    // list would start enabled.
    textColumn_->setEnabled(false);
    if (h.FROM == 5) textEdit()->setPlainText(h.PESAN);
    resize(700, 640);
    file_->setFocus();
}

TableReadOptions ExcelWindow::options() const {
    TableReadOptions o;
    const QString sep = separator_->currentData().toString();
    o.separator = sep.isEmpty() ? QChar(u';') : sep[0];
    // An empty sheet list has the index -1, which max turns into 0, so the first read of a file
    // asks for sheet 0 before its sheet names are known.
    o.sheetIndex = std::max(0, sheet_->currentIndex());
    return o;
}

void ExcelWindow::chooseFile() {
    const QString path = QFileDialog::getOpenFileName(this, T("PilihFileJudul", "Pilih File"), QString(),
                                                      QStringLiteral("Excel, OpenDocument, CSV (*.xlsx *.xls *.ods *.csv *.txt)"));
    if (path.isEmpty()) return;
    file_->setText(path);
    // Emptied so that the new file is read from sheet 0 and load fills in its sheet names even
    // when both files have the same number of sheets.
    sheet_->clear();
    load();
}

void ExcelWindow::load() {
    data_ = readTableFile(file_->text().trimmed(), options());
    if (!data_.error.isEmpty()) {
        MESSAGEEX(T("FileGagal", "File tidak dapat dibaca.") + QStringLiteral("\r\n") + data_.error,
                  QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    }
    if (sheet_->count() != data_.sheets.size()) {
        const QSignalBlocker block(sheet_);
        sheet_->clear();
        sheet_->addItems(data_.sheets);
    }
    refreshColumns();
    refreshPreview();
}

void ExcelWindow::refreshColumns() {
    qsizetype columns = 0;
    // Rows may differ in length, and the widest one sets the number of columns: rows of 2, 4 and 3
    // cells give four.
    for (const QStringList& r : data_.rows) columns = std::max(columns, r.size());
    QStringList names;
    for (qsizetype c = 0; c < columns; ++c) {
        QString name = T("KolomKe", "Kolom %1").arg(c + 1);
        // A heading cell " Nama " in the second column gives "Kolom 2: Nama"; a blank or missing
        // one leaves "Kolom 2".
        if (heading_->isChecked() && !data_.rows.empty() && c < data_.rows[0].size() && !data_.rows[0][c].trimmed().isEmpty())
            name += QStringLiteral(": ") + data_.rows[0][c].trimmed();
        names << name;
    }
    // Saved before clear loses the choices, then put back by position if that column still exists.
    // Otherwise the number list stays on its first entry and the text list goes to its second, so
    // a first load of two columns starts with the number in column 1 and the text in column 2.
    const int n = numberColumn_->currentIndex(), t = textColumn_->currentIndex();
    numberColumn_->clear();
    numberColumn_->addItems(names);
    textColumn_->clear();
    textColumn_->addItems(names);
    if (n >= 0 && n < names.size()) numberColumn_->setCurrentIndex(n);
    if (t >= 0 && t < names.size()) textColumn_->setCurrentIndex(t);
    else if (names.size() > 1) textColumn_->setCurrentIndex(1);
}

void ExcelWindow::refreshPreview() {
    const qsizetype first = heading_->isChecked() ? 1 : 0;
    // Limits the preview to 50 data rows: with a heading and 200 rows, first is 1 and shown is 51.
    // With no rows at all shown is 0, below first, hence the check at setRowCount.
    const qsizetype shown = std::min<qsizetype>(data_.rows.size(), first + 50);
    preview_->clear();
    preview_->setColumnCount(numberColumn_->count());
    QStringList heads;
    for (int c = 0; c < numberColumn_->count(); ++c) heads << numberColumn_->itemText(c);
    preview_->setHorizontalHeaderLabels(heads);
    preview_->setRowCount(int(shown > first ? shown - first : 0));
    for (qsizetype r = first; r < shown; ++r)
        for (int c = 0; c < data_.rows[r].size(); ++c)
            preview_->setItem(int(r - first), c, new QTableWidgetItem(data_.rows[r][c]));
}

bool ExcelWindow::rowsCarryText() const { return fromColumn_->isChecked(); }

bool ExcelWindow::recipientsJob(std::function<std::vector<Recipient>()>* job) {
    const qsizetype first = heading_->isChecked() ? 1 : 0;
    // A heading alone is refused too, as size 1 is not above first 1. On false, *job is left
    // unset.
    if (data_.rows.size() <= first || numberColumn_->currentIndex() < 0) {
        MESSAGEEX(T("FileKosong", "Pilih file yang berisi nomor tujuan terlebih dahulu."), QStringLiteral("Tavo-SMS"),
                  MSG_EXCLAMATION);
        file_->setFocus();
        return false;
    }
    // The widgets are read here, once. The job holds its own copy of the finished list, so it
    // touches neither widgets nor data_ when it runs.
    const int numberCol = numberColumn_->currentIndex();
    const int textCol = fromColumn_->isChecked() ? textColumn_->currentIndex() : -1;
    std::vector<Recipient> list;
    for (qsizetype r = first; r < data_.rows.size(); ++r) {
        const QStringList& row = data_.rows[r];
        // Only wholly blank rows are dropped; a row with other content but no number is kept with
        // an empty number.
        if (row.join(QString()).trimmed().isEmpty()) continue;
        Recipient x;
        x.number = numberCol < row.size() ? row[numberCol].trimmed() : QString();
        if (textCol >= 0) x.text = textCol < row.size() ? row[textCol] : QString();
        // r counts from 0 and includes the heading, so the first row below a heading, r = 1,
        // becomes "baris 2". Skipped blank rows still count.
        x.where = T("BarisKe", "baris %1").arg(r + 1);
        list.push_back(std::move(x));
    }
    *job = [list] { return list; };
    return true;
}

}  // namespace tavo::sent
