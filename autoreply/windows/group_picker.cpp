/*
 * Runs a modal search for one group and returns its id. CARI_GRUP builds the dialog on the stack;
 * typed text goes to the model through setWord, the model feeds the table, and the table's current
 * row is what choose reads. A choice is stored in chosen_ and ends the dialog with accept, after
 * which CARI_GRUP reads it back.
 */
#include "autoreply/windows/group_picker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "database/windows/group_page_model.h"
#include "utility/window_registry.h"

namespace tavo::lomitar {

inline constexpr std::uint8_t KIND_CARI_GRUP = 78;  // "N"

GroupPicker::GroupPicker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CARI_GRUP"));
    setWindowTitle(lt("Mencari Grup", "Searching for Group"));
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setMaxLength(40);
    searchRow->addWidget(buddyLabel(lt("&Cari :", "&Search :"), search_, this));
    searchRow->addWidget(search_);
    layout->addLayout(searchRow);
    model_ = new GroupPageModel(this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    nameControl(table_, lt(" Nama Grup", " Group Name"));
    layout->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    auto* pick = new QPushButton(lt(" &Pilih", " &Select"), this);
    nameControl(pick, pick->text());
    buttons->addStretch();
    buttons->addWidget(pick);
    layout->addLayout(buttons);
    resize(420, 420);

    // The first match is selected again after a change of text, so Enter picks it without a visit
    // to the table. An empty result selects nothing.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setWord(text);
        if (model_->rowCount() > 0) table_->selectRow(0);
    });
    connect(table_, &QTableView::doubleClicked, this, &GroupPicker::choose);
    connect(pick, &QPushButton::clicked, this, &GroupPicker::choose);
    search_->installEventFilter(this);
    table_->installEventFilter(this);
    if (model_->rowCount() > 0) table_->selectRow(0);
    ADD_THREAD_RECORD(KIND_CARI_GRUP, this);
    new FocusBox(this);
    closeOnExit(this);
}

// Serves both the search box and the table. Up and Down pressed in the search box are sent on to
// the table, so the selection moves while the focus stays in the box. The resent event comes
// through this filter a second time with the table as its object and then reaches the table.
bool GroupPicker::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
        if (o == search_ && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            QApplication::sendEvent(table_, e);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Without a current row the dialog stays open and chosen_ is unchanged. The id is stored before
// accept, which ends exec in CARI_GRUP.
void GroupPicker::choose() {
    const QModelIndex i = table_->currentIndex();
    if (!i.isValid()) return;
    chosen_ = long(model_->group(i.row()).ID_GRUP);
    accept();
}

}  // namespace tavo::lomitar

namespace tavo {

long CARI_GRUP() {
    lomitar::GroupPicker picker(QApplication::activeWindow());
    if (picker.exec() != QDialog::Accepted) return 0;
    return picker.chosen();
}

}  // namespace tavo
