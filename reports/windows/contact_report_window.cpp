/*
 * Lets the user pick a layout and a filter for the contact report and turns the choice into a
 * ReportRequest that ReportWindow runs. The radio buttons are the record of that choice: layout()
 * and filter() read them back as the letters ContactFilter uses. A change of filter goes through
 * applyEnabling, which opens just the inputs that filter needs. onPrint checks the input again,
 * copies it into a ContactFilter and hands over count and collect functions that work on this
 * copy, because they run on a worker thread and must not read the widgets.
 */
#include "reports/windows/contact_report_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "utility/vum.h"

namespace tavo::zeb {
namespace {

// Entry i belongs to layouts_[i] and to caption i in the constructor, so all three must keep the
// same order. applyEnabling also relies on 'G' at index 1 and 'K' at index 2.
const char LAYOUTS[4] = {'T', 'G', 'K', 'M'};
// Paired with filters_ in the same way. 'G' and 'K' occur in both tables, so a letter has a
// meaning only together with its table.
const char FILTERS[5] = {'S', 'V', 'G', 'K', 'P'};

// Each item carries its database id as item data, which onPrint reads back, so two entries with
// the same name stay distinct.
QComboBox* namedCombo(const std::vector<NamedId>& items, const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    for (const NamedId& i : items) c->addItem(i.name, i.id);
    // Adding the first item to an empty combo box selects it, so the selection is cleared here;
    // onPrint takes index -1 as nothing chosen.
    c->setCurrentIndex(-1);
    c->setAccessibleName(name);
    return c;
}

void warn(const QString& text) { MESSAGEEX(text, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION); }

}  // namespace

ContactReportWindow::ContactReportWindow(QWidget* parent) : ReportWindow(QStringLiteral("Cetak Kontak"), parent) {
    setObjectName(QStringLiteral("CetakKontak"));

    auto* layoutBox = new QGroupBox(QStringLiteral(" Grup Laporan : "), this);
    auto* layoutGroup = new QButtonGroup(this);
    auto* layoutRows = new QVBoxLayout(layoutBox);
    const char* layoutTexts[4] = {" Tanpa Grup", " Grup Kontak", " Berdasarkan Kota", " Berdasarkan Agama"};
    for (int i = 0; i < 4; ++i) {
        layouts_[i] = new QRadioButton(QString::fromUtf8(layoutTexts[i]), layoutBox);
        layouts_[i]->setAccessibleName(captionName(layouts_[i]->text()));
        layoutGroup->addButton(layouts_[i]);
        layoutRows->addWidget(layouts_[i]);
    }
    layouts_[0]->setChecked(true);

    auto* filterBox = new QGroupBox(QStringLiteral(" Filter : "), this);
    auto* filterGroup = new QButtonGroup(this);
    const char* filterTexts[5] = {" Cetak Semua", " Interval Tanggal Lahir", " Berdasarkan Grup Kontak",
                                  " Berdasarkan Kota ", " Berdasarkan Propinsi"};
    for (int i = 0; i < 5; ++i) {
        filters_[i] = new QRadioButton(QString::fromUtf8(filterTexts[i]), filterBox);
        filters_[i]->setAccessibleName(QStringLiteral("Filter ") + captionName(filters_[i]->text()));
        filterGroup->addButton(filters_[i]);
    }
    filters_[0]->setChecked(true);
    // dateEntry makes the fields children of the window; adding them to the grid below moves them
    // into filterBox.
    from_ = dateEntry(QStringLiteral("Format : DD-MM-YYYY\r\nContoh : 01-12-2013"));
    to_ = dateEntry(QStringLiteral("Format : DD-MM-YYYY\r\nContoh : 31-12-2013"));
    from_->setAccessibleName(QStringLiteral("Dari"));
    to_->setAccessibleName(QStringLiteral("s/d"));
    groups_ = namedCombo(zeb::groupList(), QStringLiteral("Grup"), filterBox);
    cities_ = namedCombo(zeb::cityList(), QStringLiteral("Kota"), filterBox);
    provinces_ = namedCombo(zeb::provinceList(), QStringLiteral("Propinsi"), filterBox);

    auto* grid = new QGridLayout(filterBox);
    grid->addWidget(filters_[0], 0, 0, 1, 4);
    grid->addWidget(filters_[1], 1, 0, 1, 4);
    auto* fromLabel = new QLabel(QStringLiteral("Dari : "), filterBox);
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(QStringLiteral("s/d "), filterBox);
    toLabel->setBuddy(to_);
    grid->addWidget(fromLabel, 2, 0);
    grid->addWidget(from_, 2, 1);
    grid->addWidget(toLabel, 2, 2);
    grid->addWidget(to_, 2, 3);
    grid->addWidget(filters_[2], 3, 0, 1, 2);
    grid->addWidget(groups_, 3, 2, 1, 2);
    grid->addWidget(filters_[3], 4, 0, 1, 2);
    grid->addWidget(cities_, 4, 2, 1, 2);
    grid->addWidget(filters_[4], 5, 0, 1, 2);
    grid->addWidget(provinces_, 5, 2, 1, 2);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(layoutBox);
    boxes->addWidget(filterBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);

    // A new choice toggles two buttons, one off and one on; reacting to the on signal alone runs
    // applyEnabling once.
    connect(filterGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on) applyEnabling();
    });
    // The first filter was checked before the connection existed, so the starting state has to be
    // set by a direct call.
    applyEnabling();
    layouts_[0]->setFocus();
}

QRadioButton* ContactReportWindow::layoutOption(char l) const {
    for (int i = 0; i < 4; ++i)
        if (LAYOUTS[i] == l) return layouts_[i];
    return layouts_[0];
}

QRadioButton* ContactReportWindow::filterOption(char f) const {
    for (int i = 0; i < 5; ++i)
        if (FILTERS[i] == f) return filters_[i];
    return filters_[0];
}

char ContactReportWindow::layout() const {
    for (int i = 0; i < 4; ++i)
        if (layouts_[i]->isChecked()) return LAYOUTS[i];
    return 'T';
}

char ContactReportWindow::filter() const {
    for (int i = 0; i < 5; ++i)
        if (filters_[i]->isChecked()) return FILTERS[i];
    return 'S';
}

void ContactReportWindow::applyEnabling() {
    const char f = filter();
    from_->setEnabled(f == 'V');
    to_->setEnabled(f == 'V');
    groups_->setEnabled(f == 'G');
    cities_->setEnabled(f == 'K');
    provinces_->setEnabled(f == 'P');
    // All four are freed first, so going from filter 'G' to 'K' gives back the group layout before
    // the city layout is blocked.
    for (int i = 0; i < 4; ++i) layouts_[i]->setEnabled(true);
    if (f == 'G') layouts_[1]->setEnabled(false);
    if (f == 'K') layouts_[2]->setEnabled(false);
}

void ContactReportWindow::onPrint() {
    ContactFilter cf;
    cf.layout = layout();
    cf.filter = filter();
    cf.from = dateOf(from_);
    cf.to = dateOf(to_);
    // The dates are read for every filter but are required only for 'V'; an incomplete entry gives
    // an invalid QDate and stops here.
    if (cf.filter == 'V' && (!cf.from.isValid() || !cf.to.isValid())) {
        warn(QStringLiteral("Interval tanggal harap diisi terlebih dahulu."));
        return;
    }
    // Disabling a radio button does not uncheck it: choosing layout 'G' and then filter 'G' leaves
    // both set, so the pair has to be refused here.
    if ((cf.filter == 'G' && cf.layout == 'G') || (cf.filter == 'K' && cf.layout == 'K')) {
        warn(QStringLiteral("Pilihan Grup Laporan tidak sesuai dengan Filter."));
        return;
    }
    const struct {
        char filter;
        QComboBox* list;
        const char* missing;
    } picks[] = {{'G', groups_, "Grup harap dipilih terlebih dahulu."},
                 {'K', cities_, "Kota harap dipilih terlebih dahulu."},
                 {'P', provinces_, "Propinsi harap dipilih terlebih dahulu."}};
    // At most one row matches. For 'S' and 'V' none does, and cf.id stays 0 with an empty name.
    for (const auto& p : picks) {
        if (cf.filter != p.filter) continue;
        if (p.list->currentIndex() < 0) {
            warn(QString::fromUtf8(p.missing));
            return;
        }
        cf.id = p.list->currentData().toLongLong();
        cf.name = p.list->currentText();
    }
    ReportRequest r;
    r.count = [cf] { return countContacts(cf); };
    r.question = contactQuestion();
    r.collect = [cf](qint64 total, const std::atomic<bool>* cancel, const Progress& progress) {
        return collectContacts(cf, total, cancel, progress);
    };
    r.logFirstLine = QStringLiteral("Cetak_kontak.Cetak_Semua Error.");
    r.report = contactTemplate(cf.layout);
    r.formula1 = QStringLiteral("judul;") + contactTitle(cf) + QStringLiteral(";true");
    startRequest(std::move(r));
}

}  // namespace tavo::zeb
