/*
 * Asks how a CSV file is laid out and returns the answer as a string of one-character codes:
 * separator, delimiter, first row. OPSI_FILE_CSV passes the current codes in, optionGroup turns
 * each position into a row of radio buttons, and chosenCodes reads the checked buttons back in the
 * same order.
 */
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "utility/windows/exit_close.h"
#include "utility/windows/focus_box.h"
#include "utility/windows/small_dialogs.h"

namespace tavo {
namespace {

struct Choice {
    const char* text;
    QChar code;
};

// Leaves one button checked: the one whose code equals selected, or else the first. The list of
// choices must not be empty, as the fallback takes its first button.
QButtonGroup* optionGroup(QWidget* parent, QVBoxLayout* layout, const QString& prompt, std::initializer_list<Choice> choices,
                          QChar selected) {
    auto* box = new QGroupBox(prompt, parent);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    bool any = false;
    for (const Choice& c : choices) {
        auto* b = new QRadioButton(QString::fromUtf8(c.text), box);
        b->setAccessibleName(QString::fromUtf8(c.text).trimmed());
        // The code travels with the button as a property, so checkedCode needs no table to map
        // buttons back to codes.
        b->setProperty("code", QString(c.code));
        group->addButton(b);
        row->addWidget(b);
        if (c.code == selected) {
            b->setChecked(true);
            any = true;
        }
    }
    if (!any) group->buttons().first()->setChecked(true);
    row->addStretch();
    layout->addWidget(box);
    return group;
}

// A position past the end gives a null QChar, which matches no choice, so a short or empty string
// falls back to the first options.
QChar codeAt(const QString& codes, int i) { return i < codes.size() ? codes.at(i) : QChar(); }

QString checkedCode(const QButtonGroup* group) {
    const QAbstractButton* b = group->checkedButton();
    return b ? b->property("code").toString() : QString();
}

}  // namespace

CsvOptionsDialog::CsvOptionsDialog(const QString& codes, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Opsi File CSV"));
    new FocusBox(this);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Data dalam file CSV memiliki karakteristik. Di dialog ini anda bisa menentukan "
                                            "karakteristik tersebut agar dapat dibaca oleh Program."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // Positions 0, 1 and 2 of the string belong to these three groups. With "K2" the comma and the
    // double quote are checked, the missing third code selects " Satu", and accepting gives "K21".
    separator_ = optionGroup(this, layout, QStringLiteral(" Setiap kolom(field) dalam file CSV dipisahkan oleh karakter : "),
                             {{" Titik koma ;", 'T'}, {" Koma ,", 'K'}, {" Tab", 'B'}}, codeAt(codes, 0));
    delimiter_ = optionGroup(this, layout, QStringLiteral(" Karakter pembatas(delimiter) pada setiap kolom : "),
                             {{" Petik 2 \"", '2'}, {" Petik 1 '", '1'}}, codeAt(codes, 1));
    firstRow_ = optionGroup(this, layout, QStringLiteral(" Data yang akan dibaca dimulai dari baris ke : "),
                            {{" Satu", '1'}, {" Dua", '2'}}, codeAt(codes, 2));
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral(" &OK"), this);
    ok_->setAccessibleName(QStringLiteral("OK"));
    ok_->setDefault(true);
    exit_ = new QPushButton(QStringLiteral(" &Keluar"), this);
    exit_->setAccessibleName(QStringLiteral("Keluar"));
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    closeOnExitFlag(this, 500);
    // Relies on optionGroup having checked a button; checkedButton would otherwise be null.
    separator_->checkedButton()->setFocus();
}

// The order must stay the same as the positions the constructor reads, or the string would select
// other options when it is passed in again.
QString CsvOptionsDialog::chosenCodes() const {
    return checkedCode(separator_) + checkedCode(delimiter_) + checkedCode(firstRow_);
}

// Closing or leaving the dialog in any way other than OK, the exit flag included, hands the
// caller's codes back unchanged.
QString OPSI_FILE_CSV(const QString& codes) {
    CsvOptionsDialog d(codes);
    return d.exec() == QDialog::Accepted ? d.chosenCodes() : codes;
}

}  // namespace tavo
