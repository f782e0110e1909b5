/*
 * Edits one of three simple name lists in a dialog whose texts, entry length, list order and log
 * prefixes come from a table row picked by kind_. The window is either browsing or editing, and
 * setEditing() switches between the two by enabling and disabling widgets. add() and change()
 * enter editing and record in mode_ and editId_ what save() has to write; cancel() and a completed
 * save() leave it. After a write, save() and remove() read the list again through reload() and set
 * the family's refresh flag.
 */
#include "contacts/windows/reference_editor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/glo_cache.h"
#include "utility/vum.h"

namespace tavo::polwen {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");

// Holds both languages as UTF-8 and picks one on each text() call, so the static table below stays
// valid when the language setting changes.
struct Pair {
    const char* id;
    const char* en;
    QString text() const { return tx(QString::fromUtf8(id), QString::fromUtf8(en)); }
};

struct Family {
    const char* objectName;
    bool byName;      // list by name with a type-to-find locator; else the table's order
    int entryWidth;
    // Points to a program-wide flag, set to 1 at the end of save() and remove().
    glo::Flag* refresh;
    Pair title, head, empty, quote, exists, deleteQuestion;  // deleteQuestion: before and after the name
    const char* englishButtons;
    // Log prefixes: logTopId goes with a failed read of the list and with add failures other than
    // Insert and IdLimit, which use logInsert; logRename and logDelete go with their own writes.
    const char* logTopId;
    const char* logInsert;
    const char* logRename;
    const char* logDelete;
};

// The numeric value of list is the index, without a range check, so the rows must stand in the
// order of the RefList values and a new value needs its row at the same position.
const Family& family(RefList list) {
    static const Family families[] = {
        {"UPDATE_PROPINSI", true, 40, &glo::FLAG_PROPINSI_REFRESH,
         {"Propinsi", "Province"},
         {"Nama Propinsi", "Name of Province"},
         {"Isi nama propinsi terlebih dahulu.", "Fill in the name of the province first."},
         {"Nama Propinsi tidak diperbolehkan mengandung karakter petik 1.",
          "Province name is not allowed to contain a quote character\r\n.Replace with double quote or backtick."},
         {"Nama propinsi sudah ada.", "Province name already exists."},
         {"Hapus propinsi ", "Delete province "},
         "&Yes|&No", "Simpan Propinsi Error. ", "Simpan Propinsi Error. ", "Hapus Propinsi Error. ",
         "Hapus Propinsi Error. "},
        {"UPDATE_KOTA", true, 40, &glo::FLAG_KOTA_REFRESH,
         {"Kota", "City"},
         {"Nama Kota", "Name of City"},
         {"Isi nama kota terlebih dahulu.", "Fill in the name of the city first."},
         {"Nama Kota tidak diperbolehkan mengandung karakter petik 1.",
          "The city's name may not contain a quote character.\r\nReplace with double quote or backtick."},
         {"Nama kota sudah ada.", "City name already exists."},
         {"Hapus Kota ", "Delete City "},
         "&Ye|&No", "Simpan kota Error. ", "Simpan Kota Error. ", "Hapus kota Error. ", "Hapus Kota Error. "},
        {"UPDATE_SAPAAN", false, 15, &glo::FLAG_SAPAAN_REFRESH,
         {"Sapaan", "Greeting"},
         {"Sapaan", "Greeting"},
         {"Isi Sapaan terlebih dahulu.", "Fill Greeting first."},
         {"Sapaan tidak diperbolehkan mengandung karakter petik 1.",
          "Greeting may not contain a quote character.\r\nReplace with double quote or backtick."},
         {"Sapaan sudah ada.", "Greeting already exists."},
         {"Hapus Sapaan ", "Delete "},
         "&Ye|&No", "Simpan sapaan Error. ", "Simpan sapaan Error. ", "Hapus sapaan Error. ", "Hapus Sapaan Error. "},
    };
    return families[int(list)];
}

// The list of the salutations has no locator.
class RefTable : public QTableWidget {
public:
    RefTable(bool locator, QWidget* parent) : QTableWidget(parent), locator_(locator) {}
    void keyboardSearch(const QString& search) override {
        if (locator_) QTableWidget::keyboardSearch(search);
    }

private:
    bool locator_;
};

QPushButton* iconButton(QStyle::StandardPixmap icon, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

}  // namespace

ReferenceEditor::ReferenceEditor(RefList list, QWidget* parent) : PolwenWindow(parent), kind_(list) {
    const Family& f = family(list);
    setObjectName(QLatin1String(f.objectName));
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    entry_ = new QLineEdit(this);
    entry_->setMaxLength(f.entryWidth);
    save_ = iconButton(QStyle::SP_DialogSaveButton, this);
    top->addWidget(entry_, 1);
    top->addWidget(save_);
    outer->addLayout(top);

    list_ = new RefTable(f.byName, this);
    list_->setColumnCount(2);
    // Column 1 carries the id of each row as text; selectedId() reads it back from there.
    list_->setColumnHidden(1, true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter() see the Delete key before the table does.
    list_->installEventFilter(this);
    outer->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    add_ = iconButton(QStyle::SP_FileDialogNewFolder, this);
    change_ = iconButton(QStyle::SP_FileDialogDetailedView, this);
    cancel_ = iconButton(QStyle::SP_DialogCancelButton, this);
    delete_ = iconButton(QStyle::SP_TrashIcon, this);
    for (QPushButton* b : {add_, change_, cancel_, delete_}) buttons->addWidget(b);
    buttons->addStretch();
    outer->addLayout(buttons);
    setTabOrder(entry_, save_);
    setTabOrder(save_, list_);
    setTabOrder(list_, add_);
    setTabOrder(add_, change_);
    setTabOrder(change_, cancel_);
    setTabOrder(cancel_, delete_);

    connect(add_, &QPushButton::clicked, this, &ReferenceEditor::add);
    connect(change_, &QPushButton::clicked, this, &ReferenceEditor::change);
    connect(cancel_, &QPushButton::clicked, this, &ReferenceEditor::cancel);
    connect(save_, &QPushButton::clicked, this, &ReferenceEditor::save);
    connect(delete_, &QPushButton::clicked, this, &ReferenceEditor::remove);
    // Together with the default button below, this makes Enter save and never start another action
    // by way of an auto-default button.
    for (QPushButton* b : {add_, change_, cancel_, delete_}) b->setAutoDefault(false);
    save_->setDefault(true);

    // Needs all the widgets above, since relabel() writes to the table, the entry and the five
    // buttons.
    labelNow();
    setEditing(false);
    reload(0);
    resize(420, 480);
}

void ReferenceEditor::relabel() {
    const Family& f = family(kind_);
    setWindowTitle(f.title.text());
    const QString head = f.head.text();
    list_->setHorizontalHeaderLabels({head, QStringLiteral("id")});
    list_->setAccessibleName(head);
    entry_->setAccessibleName(head);
    const struct {
        QPushButton* button;
        Pair tip;
    } tips[] = {{save_, {"Simpan", "Save"}},
                {cancel_, {"Batal", "Cancel"}},
                {add_, {"Menambahkan", "Add to list"}},
                {change_, {"Mengubah", "Change"}},
                {delete_, {"Menghapus.\r\nShortcut DEL", "Delete.\r\nShortcut DEL"}}};
    // The tooltip keeps both lines, while the accessible name is the first line without its full
    // stop: "Delete.\r\nShortcut DEL" gives the name "Delete".
    for (const auto& t : tips) {
        const QString tip = t.tip.text();
        t.button->setToolTip(shown(tip));
        t.button->setAccessibleName(tip.section(QLatin1String("\r\n"), 0, 0).remove(u'.'));
    }
}

// The enabled state of the entry is the only record of the editing state, so it must be changed
// through setEditing() alone.
bool ReferenceEditor::editing() const { return entry_->isEnabled(); }

// The list itself stays enabled in both states, so its selection can move while a name is being
// edited.
void ReferenceEditor::setEditing(bool on) {
    entry_->setEnabled(on);
    save_->setEnabled(on);
    cancel_->setEnabled(on);
    add_->setEnabled(!on);
    change_->setEnabled(!on);
    delete_->setEnabled(!on);
}

// Fills the table anew and selects the row with selectId. If no row has that id, as with 0 when no
// row uses it, the first row is selected; an empty list selects nothing.
void ReferenceEditor::reload(qint64 selectId) {
    const Family& f = family(kind_);
    bool ok = false;
    QString error;
    const std::vector<RefRow> rows = referenceRows(kind_, f.byName, &ok, &error);
    if (!ok) WRITE_LOG(QLatin1String(f.logTopId) + error);
    list_->setRowCount(int(rows.size()));
    int select = rows.empty() ? -1 : 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        list_->setItem(i, 0, new QTableWidgetItem(rows[size_t(i)].name));
        list_->setItem(i, 1, new QTableWidgetItem(QString::number(rows[size_t(i)].id)));
        if (rows[size_t(i)].id == selectId) select = i;
    }
    if (select >= 0) list_->selectRow(select);
}

qint64 ReferenceEditor::selectedId() const {
    const int row = list_->currentRow();
    // A table can have a current row that is not selected, so both are checked. The result 0 means
    // no selection, and change() and remove() do nothing on it.
    if (row < 0 || !list_->item(row, 1) || list_->selectedItems().isEmpty()) return 0;
    return list_->item(row, 1)->text().toLongLong();
}

bool ReferenceEditor::selectName(const QString& name) {
    for (int i = 0; i < list_->rowCount(); ++i) {
        if (list_->item(i, 0)->text() == name) {
            list_->selectRow(i);
            return true;
        }
    }
    return false;
}

void ReferenceEditor::add() {
    // Comes before setFocus() because a disabled entry cannot take the focus.
    setEditing(true);
    entry_->clear();
    mode_ = 1;
    editId_ = 0;
    entry_->setFocus();
}

void ReferenceEditor::change() {
    const qint64 id = selectedId();
    if (id == 0) return;
    setEditing(true);
    entry_->setText(list_->item(list_->currentRow(), 0)->text());
    // Fixed here rather than read at saving time: the user can select another row meanwhile, and
    // the rename must still go to the row whose name was loaded.
    editId_ = id;
    mode_ = 0;
    entry_->setFocus();
}

// mode_ and editId_ keep their old values, which does no harm because add() and change() set both
// before the next save.
void ReferenceEditor::cancel() {
    setEditing(false);
    list_->setFocus();
}

void ReferenceEditor::failed(const RefWrite& w, const QString& logText) {
    WRITE_LOG(logText + w.error);
    MESSAGEEX(w.error, kCaption, MSG_EXCLAMATION);
}

void ReferenceEditor::save() {
    // save() is public, so a call outside editing is ignored here instead of writing with a stale
    // mode_ and editId_.
    if (!editing()) return;
    const Family& f = family(kind_);
    // Blanks at the ends are not stored: "  Bali " becomes "Bali", and a name of blanks only
    // counts as empty. The refusals below return while still editing, so the typed text stays for
    // correction.
    const QString name = entry_->text().trimmed();
    if (name.isEmpty()) {
        MESSAGEEX(f.empty.text(), kCaption, MSG_INFORMATION);
        entry_->setFocus();
        return;
    }
    if (name.contains(u'\'')) {
        MESSAGEEX(f.quote.text(), kCaption, MSG_INFORMATION);
        entry_->setFocus();
        return;
    }
    // A rename keeps the changed row selected; an addition replaces this with the id returned by
    // the write.
    qint64 select = editId_;
    if (mode_ == 1) {
        const RefWrite w = addReference(kind_, name);
        // Tested before ok, so a taken name is answered with its own message and editing goes on.
        // Other failures are reported by failed() and then still end the editing below.
        if (w.nameTaken) {
            MESSAGEEX(f.exists.text(), kCaption, MSG_INFORMATION);
            entry_->setFocus();
            return;
        }
        if (!w.ok) failed(w, QLatin1String(w.failed == RefStep::Insert || w.failed == RefStep::IdLimit ? f.logInsert
                                                                                                         : f.logTopId));
        select = w.id;
    } else {
        const RefWrite w = renameReference(kind_, editId_, name);
        if (!w.ok) failed(w, QLatin1String(f.logRename));
    }
    setEditing(false);
    reload(select);
    *f.refresh = 1;
    list_->setFocus();
}

void ReferenceEditor::remove() {
    if (editing()) return;
    const qint64 id = selectedId();
    if (id == 0) return;
    const Family& f = family(kind_);
    const QString name = list_->item(list_->currentRow(), 0)->text();
    // Only the part before the name comes from the table; for a province named Bali the English
    // question reads "Delete province Bali ?".
    const QString question = f.deleteQuestion.text() + name + QStringLiteral(" ?");
    const QString buttons = tx(QStringLiteral("&Ya|&Tidak"), QLatin1String(f.englishButtons));
    if (MESSAGEEX(question, kCaption, MSG_QUESTION, buttons, 2) != 1) return;
    // Noted before reload(0), which moves the selection to the first row.
    const int row = list_->currentRow();
    const RefWrite w = deleteReference(kind_, id);
    if (!w.ok) failed(w, QLatin1String(f.logDelete));
    reload(0);
    // Stays at the old position, or at the last row if that is gone: deleting row 4 of rows 0 to 4
    // leaves four rows, and min(4, 3) selects row 3.
    if (list_->rowCount() > 0) list_->selectRow(std::min(row, list_->rowCount() - 1));
    *f.refresh = 1;
    list_->setFocus();
}

// Handles Delete on the list only, so the key still edits text in the entry. It is consumed even
// while delete_ is disabled, when nothing is removed.
bool ReferenceEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (delete_->isEnabled()) remove();
        return true;
    }
    return PolwenWindow::eventFilter(watched, event);
}

}  // namespace tavo::polwen
