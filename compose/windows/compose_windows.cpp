/*
 * Builds the three compose windows, which take their recipients as typed or picked numbers, as
 * ticked groups or as a contact filter. Each constructor places its own widgets in the base
 * window's recipients area and then takes over what it needs from the hand-over. recipientsJob
 * checks the input while the user can still correct it, then gives back a closure holding a copy
 * of the numbers, group ids or filter, so running the job reads no widget. The numbers window
 * doubles as the forward window and can also store its text as drafts.
 */
#include "compose/windows/compose_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "common/glo_draft.h"
#include "compose/windows/contact_picker.h"
#include "compose/windows/texts.h"
#include "database/kespon.h"
#include "utility/date_numbers.h"
#include "utility/vum.h"

namespace tavo::sent {

// --- To numbers, and the forward ---------------------------------------------------

KontakWindow::KontakWindow(const ComposeHandover& h, bool forward)
    : ComposeWindow(forward ? KIND_KIRIM_SMS_FORWARD : KIND_KIRIM_SMS_KONTAK,
                    forward ? T("JudulForward", "Teruskan SMS") : T("JudulKontak", "Kirim SMS Kontak")) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(T("NomorTujuan", "&Nomor Tujuan :"), this);
    numbers_ = new QLineEdit(this);
    numbers_->setAccessibleName(T("NomorTujuanNama", "Nomor Tujuan"));
    numbers_->setPlaceholderText(T("NomorPetunjuk", "nomor, dipisah koma"));
    label->setBuddy(numbers_);
    pick_ = new QPushButton(T("CariKontakTombol", "&Cari Kontak"), this);
    pick_->setAccessibleName(T("CariKontak", "Cari Kontak"));
    row->addWidget(label);
    row->addWidget(numbers_, 1);
    row->addWidget(pick_);
    recipientsArea()->addLayout(row);
    connect(pick_, &QPushButton::clicked, this, &KontakWindow::pickContacts);

    if (forward) {
        // A forward starts from its own text only: never a recipient, never the source
        // handling of an earlier hand-over.
        handover_ = h;
        // The line above copies the whole hand-over, so FROM has to be cleared after it.
        // saveDraft, for one, takes FROM 4 with a nonzero ID as a draft to overwrite.
        handover_.FROM = 0;
        // Longer text is cut, so of 1,700 characters the first 1,600 are kept.
        textEdit()->setPlainText(h.PESAN.left(1600));
        // The receiving modem is preselected only if it can send; otherwise the channel stays as
        // the base window set it.
        if (channelCanSend(h.ID_HARDWARE)) setChannel(h.ID_HARDWARE);
        // Only a hand-over marked "I" with a nonzero ID leaves a reference to its source SMS.
        // DetailWindow::forward fills both fields for this test.
        if (h.REFERENSI == QLatin1String("I") && h.ID != 0) {
            refId_ = h.ID;
            refFlag_ = QStringLiteral("I");
            ikon_ = QStringLiteral("F");
        }
    } else {
        applyHandover(h);
        // Only these four FROM values prefill the number. With another value the field stays empty
        // and therefore gets the focus at the end, while a prefilled number sends the focus to the
        // text.
        if (h.FROM == 6 || h.FROM == 4 || h.FROM == 5 || h.FROM == 3) numbers_->setText(h.NO_HANDPHONE.trimmed());
        // The forward window has no draft button: draft_ keeps its null default there, so users of
        // draftButton() must allow for null.
        draft_ = new QPushButton(T("SimpanDraft", "Simpan &Draft"), this);
        draft_->setAccessibleName(T("SimpanDraftNama", "Simpan Draft"));
        buttonRow()->insertWidget(1, draft_);
        connect(draft_, &QPushButton::clicked, this, &KontakWindow::saveDraft);
    }
    (numbers_->text().isEmpty() ? static_cast<QWidget*>(numbers_) : textEdit())->setFocus();
}

// Adds the picked contacts to what is already typed; cancelling leaves the field untouched.
// Duplicates are found by exact text, so with 0811 in the field, picking 0811 and 0812 gives
// "0811, 0812", but the same number written in another form is added again.
void KontakWindow::pickContacts() {
    ContactPicker picker(true, this);
    if (picker.exec() != QDialog::Accepted) return;
    QStringList numbers = splitNumbers(numbers_->text());
    for (const KONTAK_LIST_TPS& k : picker.chosen())
        if (!numbers.contains(k.NO_HANDPHONE)) numbers << k.NO_HANDPHONE;
    numbers_->setText(numbers.join(QStringLiteral(", ")));
}

// On an empty list the user gets a message, the focus returns to the field and *job stays unset,
// so the caller may use the job only after true. The numbers are passed on as split, without the
// prepareRecipients step that saveDraft applies.
bool KontakWindow::recipientsJob(std::function<std::vector<Recipient>()>* job) {
    const QStringList numbers = splitNumbers(numbers_->text());
    if (numbers.isEmpty()) {
        MESSAGEEX(T("TujuanKosong", "Nomor tujuan harap diisi."), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        numbers_->setFocus();
        return false;
    }
    std::vector<Recipient> list;
    for (const QString& n : numbers) list.push_back({n, {}, {}});
    *job = [list] { return list; };
    return true;
}

// Stores one draft per valid number, all with the same text and flash setting. The window closes
// only if every number could be stored.
void KontakWindow::saveDraft() {
    const QString text = textEdit()->toPlainText();
    std::vector<Recipient> raw;
    for (const QString& n : splitNumbers(numbers_->text())) raw.push_back({n, {}, {}});
    const PreparedRecipients p = prepareRecipients(raw);
    // The test is on the valid numbers, not on the raw ones: a field holding nothing but rejected
    // numbers gets the same message as an empty field, and nothing is written.
    if (p.valid.empty()) {
        MESSAGEEX(T("TujuanKosong", "Nomor tujuan harap diisi."), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return;
    }
    const std::uint8_t flash = flashBox()->isChecked() ? 1 : 0;
    long written = 0;
    // Index of the first number to insert. It moves to 1 when the existing draft has taken
    // p.valid[0], so that number is not stored twice.
    size_t first = 0;
    if (handover_.FROM == 4 && handover_.ID != 0) {
        // The draft this window came from takes the first number.
        const QDateTime now = QDateTime::currentDateTime();
        // UPDATE_DRAFT takes no arguments: the record travels through these shared glodft fields,
        // so they must all be filled before the call.
        glodft::DRAFTSMS_ID = handover_.ID;
        glodft::DRAFTSMS_TANGGAL = dateToNumber(now.date());
        glodft::DRAFTSMS_JAM = timeToNumber(now.time());
        glodft::DRAFTSMS_NO_HANDPHONE.set(p.valid[0].number);
        glodft::DRAFTSMS_PESAN.set(text);
        glodft::DRAFTSMS_FLAG_FLASH = flash;
        UPDATE_DRAFT();
        ++written;
        first = 1;
    }
    // With three valid numbers in a window opened from a draft, the first went into that draft and
    // two are inserted here, so written ends at 3 if both inserts succeed. A channel of zero or
    // below is passed as 0.
    for (size_t i = first; i < p.valid.size(); ++i)
        if (INSERT_DRAFT(p.valid[i].number, text, flash, channel() > 0 ? channel() : 0)) ++written;
    // This result exists only to reuse resultText for the list of skipped numbers. section(..., 1)
    // drops everything up to the first blank line and keeps the part after it.
    QueueResult r;
    r.skipped = p.skipped;
    QString msg = T("DraftDisimpan", "Draft disimpan: %1").arg(written);
    if (!p.skipped.empty()) msg += QStringLiteral("\r\n") + resultText(r).section(QStringLiteral("\r\n\r\n"), 1);
    MESSAGEEX(msg, QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
    // With a skipped number or a failed insert the window stays open, its number field and text
    // unchanged.
    if (p.skipped.empty() && written == long(p.valid.size())) close();
}

// --- To groups ------------------------------------------------------------------

GrupWindow::GrupWindow(const ComposeHandover& h) : ComposeWindow(KIND_KIRIM_SMS_GRUP, T("JudulGrup", "Kirim SMS Ke Grup")) {
    auto* label = new QLabel(T("PilihGrup", "&Grup tujuan :"), this);
    groups_ = new QTableWidget(this);
    groups_->setAccessibleName(T("PilihGrupNama", "Grup tujuan"));
    label->setBuddy(groups_);
    groups_->setColumnCount(2);
    groups_->setHorizontalHeaderLabels({T("KolomGrup", "Grup"), T("KolomJumlah", "Jumlah Kontak")});
    groups_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    groups_->verticalHeader()->hide();
    groups_->setSelectionBehavior(QAbstractItemView::SelectRows);
    groups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table for the next widget instead of walking through the cells.
    groups_->setTabKeyNavigation(false);
    const std::vector<GroupRow> rows = groupRows();
    groups_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto* name = new QTableWidgetItem(rows[size_t(i)].name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Unchecked);
        // The group id rides on the column 0 item, next to its tick box. checkGroup and
        // checkedGroups read both from there without a null test, so every row needs this item.
        name->setData(Qt::UserRole, qint64(rows[size_t(i)].id));
        groups_->setItem(i, 0, name);
        auto* count = new QTableWidgetItem(QString::number(rows[size_t(i)].members));
        count->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        groups_->setItem(i, 1, count);
    }
    // Space ticks the current group.
    connect(groups_, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* item) {
        // The activated cell can be in either column, but the tick box belongs to column 0, so
        // that item is fetched by row.
        QTableWidgetItem* name = groups_->item(item->row(), 0);
        name->setCheckState(name->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    recipientsArea()->addWidget(label);
    recipientsArea()->addWidget(groups_, 1);
    applyHandover(h);
    // This must come after the rows are filled, since checkGroup searches the table. If the group
    // is not listed, it returns false and nothing is ticked.
    if (h.FROM == 3 && h.ID_GRUP != 0) checkGroup(h.ID_GRUP);
    groups_->setFocus();
}

// With on set to false the group is unticked; the return value tells only whether its row was
// found.
bool GrupWindow::checkGroup(long id, bool on) {
    for (int i = 0; i < groups_->rowCount(); ++i) {
        QTableWidgetItem* item = groups_->item(i, 0);
        if (item->data(Qt::UserRole).toLongLong() == id) {
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

std::vector<long> GrupWindow::checkedGroups() const {
    std::vector<long> ids;
    for (int i = 0; i < groups_->rowCount(); ++i)
        if (groups_->item(i, 0)->checkState() == Qt::Checked) ids.push_back(long(groups_->item(i, 0)->data(Qt::UserRole).toLongLong()));
    return ids;
}

// Only the ids are captured. groupMembers is called when the job runs, so the members are looked
// up then and not at this check, and a ticked group without members still passes here.
bool GrupWindow::recipientsJob(std::function<std::vector<Recipient>()>* job) {
    const std::vector<long> ids = checkedGroups();
    if (ids.empty()) {
        MESSAGEEX(T("GrupKosong", "Pilih grup tujuan terlebih dahulu."), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        groups_->setFocus();
        return false;
    }
    *job = [ids] { return groupMembers(ids); };
    return true;
}

// --- By a filter ---------------------------------------------------------------------

FilterWindow::FilterWindow(const ComposeHandover& h)
    : ComposeWindow(KIND_KIRIM_SMS_FILTER, T("JudulFilter", "Kirim SMS Filter")) {
    auto* form = new QFormLayout;
    const QString semua = T("Semua", "Semua");
    // Makes one labelled filter box whose first entry, "Semua", carries an invalid QVariant.
    // filter() reads that as an empty string or 0, meaning no choice for this field.
    auto makeBox = [&](const char* key, const char* caption, const char* name) {
        auto* box = new QComboBox(this);
        box->setAccessibleName(T(name, name));
        box->addItem(semua, QVariant());
        auto* label = new QLabel(T(key, caption), this);
        label->setBuddy(box);
        form->addRow(label, box);
        connect(box, &QComboBox::currentIndexChanged, this, &FilterWindow::updateCount);
        return box;
    };
    agama_ = makeBox("FilterAgama", "&Agama :", "Agama");
    sapaan_ = makeBox("FilterSapaan", "&Sapaan :", "Sapaan");
    jk_ = makeBox("FilterJk", "&Jenis Kelamin :", "Jenis Kelamin");
    kota_ = makeBox("FilterKota", "K&ota :", "Kota");
    propinsi_ = makeBox("FilterPropinsi", "&Propinsi :", "Propinsi");
    grup_ = makeBox("FilterGrup", "&Grup :", "Grup");
    // The boxes are already connected to updateCount, which writes to count_, and count_ is
    // created only further down. The blockers last until the constructor ends, so filling the
    // boxes or applying the hand-over triggers no count.
    const QSignalBlocker b1(agama_), b2(sapaan_), b3(jk_), b4(kota_), b5(propinsi_), b6(grup_);
    for (const QString& a : distinctAgama()) agama_->addItem(a, a);
    for (const QString& s : sapaanChoices()) sapaan_->addItem(s, s);
    jk_->addItem(T("JkL", "Laki-laki"), QStringLiteral("L"));
    jk_->addItem(T("JkP", "Perempuan"), QStringLiteral("P"));
    // Ids are stored as qint64 and read back with toLongLong in filter(); the visible name plays
    // no part in the filter.
    for (const auto& [id, name] : kotaChoices()) kota_->addItem(name, qint64(id));
    for (const auto& [id, name] : propinsiChoices()) propinsi_->addItem(name, qint64(id));
    for (const GroupRow& g : groupRows()) grup_->addItem(g.name, qint64(g.id));
    recipientsArea()->addLayout(form);
    count_ = new QLabel(this);
    count_->setAccessibleName(T("JumlahKontakNama", "Jumlah kontak"));
    recipientsArea()->addWidget(count_);
    applyHandover(h);
    // The first count has to be asked for explicitly, because the boxes' signals are still blocked
    // here.
    updateCount();
    agama_->setFocus();
}

// Reads the data behind the current entries, not their captions, so a translated "Laki-laki" still
// gives "L".
ContactFilter FilterWindow::filter() const {
    ContactFilter f;
    f.agama = agama_->currentData().toString();
    f.sapaan = sapaan_->currentData().toString();
    f.jk = jk_->currentData().toString();
    f.idKota = long(kota_->currentData().toLongLong());
    f.idPropinsi = long(propinsi_->currentData().toLongLong());
    f.idGrup = long(grup_->currentData().toLongLong());
    return f;
}

void FilterWindow::updateCount() {
    count_->setText(T("JumlahKontak", "Jumlah kontak: %1").arg(countFiltered(filter())));
}

// Counts again instead of relying on the label, which changes only when a box does. The job runs
// the filter once more on its own, so contacts changed in between are taken as they are then.
bool FilterWindow::recipientsJob(std::function<std::vector<Recipient>()>* job) {
    const ContactFilter f = filter();
    if (countFiltered(f) == 0) {
        MESSAGEEX(T("FilterKosong", "Tidak ada kontak yang sesuai dengan filter."), QStringLiteral("Tavo-SMS"),
                  MSG_EXCLAMATION);
        return false;
    }
    *job = [f] { return filteredContacts(f); };
    return true;
}

// Creates the widget directly, so the caller must already be on the GUI thread. The window has no
// parent and is shown before it is returned.
QWidget* openKontakWindow(const ComposeHandover& h, bool forward) {
    auto* w = new KontakWindow(h, forward);
    w->present();
    return w;
}

}  // namespace tavo::sent
