/*
 * Shows the contacts of one group in a searchable table and takes them out of the group one at a
 * time. The constructor builds the widgets and then reads the members once from the database; from
 * then on the list lives in the model. Text in the search line becomes the model's filter. A
 * removal is written to the database first and then drops the row from the model, so the members
 * are not queried again.
 */
#include "contacts/windows/group_members.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/db.h"
#include "database/rows_kontak.h"
#include "utility/number_text.h"
#include "utility/vum.h"

namespace tavo::polwen {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");
const QString kErrorBox = QStringLiteral("Ups, terjadi error. Program sudah mencatat ke dalam Log.");

}  // namespace

GroupMembersWindow::GroupMembersWindow(qint64 groupId, QWidget* parent) : PolwenWindow(parent), group_(groupId) {
    setObjectName(QStringLiteral("GRUP_KONTAK"));
    setWindowTitle(QStringLiteral("Daftar Kontak "));
    auto* outer = new QVBoxLayout(this);
    count_ = new QLabel(this);
    outer->addWidget(count_);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral(" Nama Kontak "));
    auto* pageLayout = new QVBoxLayout(page);
    model_ = new RowListModel(this);
    model_->setHeads({QStringLiteral("Nama Kontak"), QStringLiteral("Nomor"), QStringLiteral("Alamat")});
    list_ = new TypeToFilterView(page);
    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Nama Kontak"));
    list_->horizontalHeader()->resizeSection(0, 240);
    list_->horizontalHeader()->resizeSection(1, 140);
    pageLayout->addWidget(list_, 1);
    search_ = new QLineEdit(page);
    search_->setMaxLength(40);
    search_->setAccessibleName(QStringLiteral("Cari Nama Kontak"));
    const QString hint = QStringLiteral("Untuk mencari nama, klik pada daftar, lalu ketik nama yang dicari");
    search_->setPlaceholderText(hint);
    search_->setToolTip(hint);
    list_->setSearchLine(search_);
    pageLayout->addWidget(search_);
    outer->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral(" &Hapus"), this);
    remove->setToolTip(QStringLiteral("Hapus kontak dari Grup"));
    remove->setAccessibleName(QStringLiteral("Hapus"));
    auto* close = new QPushButton(QStringLiteral(" &Keluar"), this);
    close->setAccessibleName(QStringLiteral("Keluar"));
    // Qt makes the push buttons of a dialog auto-default, so Enter could otherwise press Hapus.
    for (QPushButton* b : {remove, close}) b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // Runs for text typed in the line itself and for text the list passes on. A new filter resets
    // the model, which drops the selection, so the first match is selected again for the Delete
    // key and the button.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        model_->setFilter(t);
        if (model_->rowCount() > 0) list_->selectRow(0);
    });
    list_->onDelete = [this] { removeSelected(); };
    connect(remove, &QPushButton::clicked, this, &GroupMembersWindow::removeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    load();
    resize(720, 520);
    list_->setFocus();
}

void GroupMembersWindow::load() {
    // With distinct, a contact whose membership is stored twice is still listed once. The query
    // needs no order, since the model sorts by name, its default order column.
    const QString sql = QStringLiteral(
        "select distinct kontak.id_kontak, kontak.nama_kontak, kontak.no_handphone, kontak.alamat_kontak "
        "from kontak, kontak_grup kg where kg.id_grup = ? and kontak.id_kontak = kg.id_kontak");
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(sql, {group_}, &ok, &error);
    std::vector<ListRow> members;
    if (!ok) {
        WRITE_LOG(QStringLiteral("Prosedur Grup_Kontak.Get_Kontak Error. ") + error);
        WRITE_LOG(sql);
        MESSAGEEX(kErrorBox, kCaption, MSG_INFORMATION);
    } else {
        members.reserve(rows.size());
        for (const Row& r : rows)
            members.push_back({r.value(0).toLongLong(), {r.value(1).toString(), r.value(2).toString(), r.value(3).toString()}});
    }
    // After a failed read members is still empty, so the window opens with an empty list.
    model_->setRows(std::move(members));
    if (model_->rowCount() > 0) list_->selectRow(0);
    showCount();
}

void GroupMembersWindow::showCount() {
    // total() counts the rows before filtering: with 12 members and a search that shows 3, the
    // label keeps 12.
    count_->setText(QStringLiteral("Jumlah Kontak : ") + groupThousands(model_->total()));
}

void GroupMembersWindow::removeSelected() {
    const int row = list_->currentIndex().row();
    // Without a current row, row is -1 and idAt() gives 0, which ends the call.
    const qint64 id = model_->idAt(row);
    if (id == 0) return;
    if (MESSAGEEX(QStringLiteral("Apakah anda yakin akan menghapus Kontak dari Grup ?"), kCaption, MSG_QUESTION,
                  QStringLiteral("&Ya|&Tidak"), 2) != 1)
        return;
    const KontakWrite w = removeContactFromGroup(long(id), long(group_));
    // NotFound is handled like success: the row goes and no error is shown.
    if (w.ok || w.failed == KontakStep::NotFound) {
        // The list loses the row only once the membership is gone.
        model_->removeId(id);
    } else {
        WRITE_LOG(QStringLiteral("Prosedur Grup_Kontak, tombol Hapus Error. ") + w.error);
        WRITE_LOG(w.sql);
        MESSAGEEX(kErrorBox, kCaption, MSG_INFORMATION);
    }
    // The model reset lost the selection, so the same position is selected again, or the last row
    // if that is gone: after removing row 4 of rows 0 to 4, min(4, 3) gives 3.
    if (model_->rowCount() > 0) list_->selectRow(std::min(row, model_->rowCount() - 1));
    list_->setFocus();
    showCount();
}

}  // namespace tavo::polwen
