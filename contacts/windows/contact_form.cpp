/*
 * Edits one contact in a modal form with a general tab and a tab of ten free fields. The request
 * number set at construction steers everything: 1 adds, 2 loads the contact first and then changes
 * it, 4 deletes it by id. On save the screen values are checked and written to the database, and
 * only when that succeeded do the contact cache, the message lists and the birthday SMS follow.
 * The chosen groups are kept twice, as rows on screen and as name and id pairs, and both lists
 * must stay in the same order. The choice lists are read again whenever the form becomes active,
 * so entries made in a reference editor appear on return.
 */
#include "contacts/windows/contact_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "contacts/polwen.h"
#include "contacts/windows/reference_editor.h"
#include "database/cache_store.h"
#include "database/contact_save.h"
#include "database/lookup_kontak.h"
#include "database/rows_kontak.h"
#include "database/rows_reference.h"
#include "database/sync_kontak_sms.h"
#include "modem/scheduler.h"
#include "utility/vum.h"

namespace tavo::polwen {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");
const QString kMale = QStringLiteral("Laki(Male)");
const QString kFemale = QStringLiteral("Perempuan(Female)");
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

// The dots say nothing to a screen reader, so the tip doubles as the accessible name. Auto default
// is off because Enter in a line of a dialog would otherwise press the button.
QPushButton* dotsButton(QWidget* parent, const QString& tip) {
    auto* b = new QPushButton(QStringLiteral("...."), parent);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoDefault(false);
    return b;
}

// Fills a choice list, keeping the chosen text (added when the list lacks it).
void fillChoice(QComboBox* box, const std::vector<RefRow>& rows) {
    // The choice is remembered as text, since clear() drops the items and the row positions may
    // differ after the refill.
    const QString chosen = box->currentText();
    box->clear();
    // Item 0 is a blank meaning "nothing chosen". Other code relies on it: index 0 is the fallback
    // here and is skipped as a group choice.
    box->addItem(QString(), 0);
    for (const RefRow& r : rows) box->addItem(r.name, r.id);
    int at = box->findText(chosen);
    // A text missing from the new rows goes last with id 0. With rows A and B and the chosen text
    // C, the list becomes blank, A, B, C and index 3 is selected.
    if (at < 0 && !chosen.isEmpty()) {
        box->addItem(chosen, 0);
        at = box->count() - 1;
    }
    // findText gives -1 when nothing matched, and max turns that into 0, the blank item.
    box->setCurrentIndex(std::max(at, 0));
}

// Selects a stored text, adding it when the list lacks it, so a value saved earlier is shown and
// written back unchanged rather than lost. An empty text ends on item 0 in lists that start with a
// blank.
void choose(QComboBox* box, const QString& text) {
    int at = box->findText(text);
    if (at < 0 && !text.isEmpty()) {
        box->addItem(text, 0);
        at = box->count() - 1;
    }
    box->setCurrentIndex(std::max(at, 0));
}

}  // namespace

ContactForm::ContactForm(long id, int request, QWidget* parent) : PolwenWindow(parent), id_(id), request_(request) {
    setObjectName(QStringLiteral("UPDATE_KONTAK"));
    auto* outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    outer->addWidget(tabs_, 1);

    auto* general = new QWidget(tabs_);
    auto* form = new QFormLayout(general);
    // Adds one labelled line to the general tab. The label stays empty here and is remembered with
    // both its texts, from which relabel() picks one; the buddy link makes the & shortcut of the
    // label reach the field.
    auto row = [&](const char* idText, const char* enText, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(general);
        label->setBuddy(field);
        labels_.append({label, {idText, enText}});
        if (!extra) {
            form->addRow(label, field);
            return;
        }
        // With an extra button the field takes the stretch, so the button keeps its own width at
        // the right.
        auto* line = new QHBoxLayout;
        line->addWidget(field, 1);
        line->addWidget(extra);
        form->addRow(label, line);
    };
    name_ = new QLineEdit(general);
    name_->setMaxLength(40);
    row("&Nama :", "&Name :", name_);
    sapaan_ = new QComboBox(general);
    sapaanButton_ = dotsButton(general, QStringLiteral("Menambahkan, mengubah sapaan"));
    row("&Sapaan :", "&Greeting :", sapaan_, sapaanButton_);
    number_ = new QLineEdit(general);
    number_->setMaxLength(20);
    number_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    number_->setToolTip(shown(QStringLiteral("gunakan format internasional\r\ncontoh : +6281231123456")));
    row("N&omor HP :", "Ph&one Number :", number_);
    address_ = new QLineEdit(general);
    address_->setMaxLength(100);
    row("&Alamat :", "&Address :", address_);
    postcode_ = new QLineEdit(general);
    postcode_->setMaxLength(5);
    row("&Kodepos :", "&Postcode :", postcode_);
    birth_ = new QLineEdit(general);
    // The mask takes digits only and puts the dashes in place, matching kDateFormat, with which
    // save() parses the text. It does not check that the date exists; 31-02-1990 gets through and
    // is refused on save.
    birth_->setInputMask(QStringLiteral("99-99-9999;_"));
    birth_->setToolTip(QStringLiteral("Format dd-mm-yyyy"));
    row("&Tgl. Lahir :", "&Birth Date :", birth_);
    religion_ = new QComboBox(general);
    religion_->addItems({QString(), QStringLiteral("Islam"), QStringLiteral("Kristen"), QStringLiteral("Katolik"),
                         QStringLiteral("Hindu"), QStringLiteral("Budha"), QStringLiteral("Khonghucu")});
    row("A&gama :", "&Religion :", religion_);
    gender_ = new QComboBox(general);
    // The order matters: load() and save() translate by position, 1 for "L", 2 for "P" and 0 for
    // not given.
    gender_->addItems({QString(), kMale, kFemale});
    row("&Jenis Kelamin :", "Gen&der :", gender_);
    city_ = new QComboBox(general);
    cityButton_ = dotsButton(general, QStringLiteral("Menambahkan, mengubah kota"));
    row("Kot&a :", "Cit&y :", city_, cityButton_);
    province_ = new QComboBox(general);
    provinceButton_ = dotsButton(general, QStringLiteral("Menambahkan, mengubah propinsi"));
    row("&Propinsi :", "Pro&vince :", province_, provinceButton_);
    note_ = new QPlainTextEdit(general);
    // Tab moves on to the next field instead of typing a tab character into the note.
    note_->setTabChangesFocus(true);
    note_->setFixedHeight(note_->fontMetrics().height() * 3 + 12);
    row("Ket&erangan :", "No&te :", note_);
    groupChoice_ = new QComboBox(general);
    row("G&rup :", "G&roup :", groupChoice_);
    groupList_ = new QListWidget(general);
    groupList_->setFixedHeight(groupList_->fontMetrics().height() * 4 + 12);
    removeGroup_ = new QPushButton(QStringLiteral("-"), general);
    removeGroup_->setToolTip(QStringLiteral("Menghapus grup dari daftar"));
    removeGroup_->setAccessibleName(QStringLiteral("Menghapus grup dari daftar"));
    removeGroup_->setAutoDefault(false);
    row("Daftar Gr&up :", "Group &List :", groupList_, removeGroup_);
    tabs_->addTab(general, QStringLiteral(" Umum "));

    auto* more = new QWidget(tabs_);
    auto* moreForm = new QFormLayout(more);
    // The array counts from 0 but the labels and KONTAK::field() count from 1, so fields_[0] is
    // "Field 1".
    for (int k = 0; k < 10; ++k) {
        fields_[k] = new QLineEdit(more);
        fields_[k]->setMaxLength(100);
        auto* label = new QLabel(QStringLiteral("Field %1 :").arg(k + 1), more);
        label->setBuddy(fields_[k]);
        fields_[k]->setAccessibleName(QStringLiteral("Field %1").arg(k + 1));
        moreForm->addRow(label, fields_[k]);
    }
    tabs_->addTab(more, QStringLiteral(" Tambahan "));

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral(" &Simpan"), this);
    save_->setAccessibleName(QStringLiteral("Simpan"));
    cancel_ = new QPushButton(QStringLiteral(" &Batal"), this);
    cancel_->setAccessibleName(QStringLiteral("Batal"));
    for (QPushButton* b : {save_, cancel_}) b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    outer->addLayout(buttons);

    connect(save_, &QPushButton::clicked, this, &ContactForm::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(sapaanButton_, &QPushButton::clicked, this, [this] { openEditor(int(RefList::Sapaan)); });
    connect(cityButton_, &QPushButton::clicked, this, [this] { openEditor(int(RefList::Kota)); });
    connect(provinceButton_, &QPushButton::clicked, this, [this] { openEditor(int(RefList::Propinsi)); });
    // The group box works as a picker: a chosen name moves to the list below and the box returns
    // to its blank. The activated signal comes only from the user, so setting the index here or in
    // readChoices() does not add a group.
    connect(groupChoice_, &QComboBox::activated, this, [this](int index) {
        if (index > 0) chooseGroup(groupChoice_->itemText(index));
        groupChoice_->setCurrentIndex(0);
    });
    connect(removeGroup_, &QPushButton::clicked, this, &ContactForm::removeSelectedGroup);

    labelNow();
    // Filled before load(), so that the stored greeting, city and province are found among the
    // items instead of being appended with id 0.
    readChoices();
    // Only a change needs the stored values; a delete works from id_ alone.
    if (request_ == 2) load();
    name_->setFocus();
}

void ContactForm::relabel() {
    setWindowTitle(QStringLiteral("Data Kontak"));
    for (const auto& [label, texts] : labels_) {
        const QString text = tx(QString::fromUtf8(texts.first), QString::fromUtf8(texts.second));
        label->setText(text);
        // The accessible name is the label text without shortcut mark and colon: "N&omor HP :"
        // becomes "Nomor HP". A QString copy is made because remove() changes the string it is
        // called on.
        if (label->buddy()) label->buddy()->setAccessibleName(QString(text).remove(u'&').remove(QLatin1String(" :")));
    }
}

void ContactForm::changeEvent(QEvent* event) {
    PolwenWindow::changeEvent(event);
    // The event comes both on gaining and on losing activation; the second test keeps only the
    // gain, which is also what happens when a reference editor closes and the form takes over
    // again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) readChoices();
}

// Each box keeps its current text through the refill, so values not yet saved survive a switch to
// another window and back. The group picker is put back on its blank afterwards.
void ContactForm::readChoices() {
    fillChoice(sapaan_, referenceRows(RefList::Sapaan, true));
    fillChoice(city_, referenceRows(RefList::Kota, true));
    fillChoice(province_, referenceRows(RefList::Propinsi, true));
    fillChoice(groupChoice_, groupRows());
    groupChoice_->setCurrentIndex(0);
}

// Copies the stored contact into the fields. The status is checked before the first field is
// touched, so a failed read or a missing contact leaves the form as it was, with a message.
void ContactForm::load() {
    KONTAK c;
    QList<long> groups;
    QString error;
    const KontakRead read = readContact(id_, &c, &groups, &error);
    if (read == KontakRead::Failed) {
        WRITE_LOG(QStringLiteral("Update_Kontak kontak Error. ") + error);
        MESSAGEEX(QStringLiteral("kontak\r\n") + error, kCaption, MSG_EXCLAMATION);
        return;
    }
    if (read == KontakRead::NotFound) {
        MESSAGEEX(tx(QStringLiteral("Data Kontak tidak ditemukan."), QStringLiteral("Contact not found.")), kCaption,
                  MSG_INFORMATION);
        return;
    }
    name_->setText(c.NAMA_KONTAK);
    address_->setText(c.ALAMAT_KONTAK);
    number_->setText(c.NO_HANDPHONE);
    birth_->setText(c.TGL_LAHIR.isValid() ? c.TGL_LAHIR.toString(kDateFormat) : QString());
    note_->setPlainText(c.KETERANGAN);
    choose(religion_, c.AGAMA);
    choose(sapaan_, c.SAPAAN);
    postcode_->setText(c.KODEPOS);
    for (int k = 0; k < 10; ++k) fields_[k]->setText(c.field(k + 1));
    // The number and birth date are kept as loaded. save() compares the number to decide whether a
    // duplicate check is due, and birthday() compares the date to see whether it was changed.
    loadedNumber_ = c.NO_HANDPHONE;
    loadedBirth_ = c.TGL_LAHIR;
    // A stored value other than L or P shows the blank item.
    gender_->setCurrentIndex(c.JK == QLatin1String("L") ? 1 : c.JK == QLatin1String("P") ? 2 : 0);
    // A city or province that no longer exists reads empty.
    choose(city_, c.ID_KOTA > 0 ? GET_NAMA_KOTA(c.ID_KOTA) : QString());
    choose(province_, c.ID_PROPINSI > 0 ? GET_NAMA_PROPINSI(c.ID_PROPINSI) : QString());
    // The contact brings only group ids, so the names come from the group table. An id without a
    // row there is passed over, and both lists are appended together to keep their positions
    // equal.
    const std::vector<RefRow> all = groupRows();
    for (long g : groups) {
        for (const RefRow& r : all) {
            if (r.id != g) continue;
            groups_.append({r.name, long(r.id)});
            groupList_->addItem(r.name);
        }
    }
}

// The name must be among the items of the group picker, which also supplies the id. Position 0 is
// the blank and -1 means not found, so both give false. A group already listed gives true without
// a second entry.
bool ContactForm::chooseGroup(const QString& name) {
    const int at = groupChoice_->findText(name);
    if (at <= 0) return false;
    for (const auto& g : groups_)
        if (g.first == name) return true;
    groups_.append({name, long(groupChoice_->itemData(at).toLongLong())});
    groupList_->addItem(name);
    return true;
}

void ContactForm::removeSelectedGroup() {
    const int row = groupList_->currentRow();
    // The current row can remain set while nothing is selected, so both are tested before a group
    // is removed.
    if (row < 0 || groupList_->selectedItems().isEmpty()) return;
    // takeItem() hands the item over to the caller, hence the delete. The same row is then removed
    // from groups_, because save() takes the ids from there and not from the screen.
    delete groupList_->takeItem(row);
    groups_.removeAt(row);
    groupList_->setFocus();
}

QStringList ContactForm::groupNames() const {
    QStringList out;
    for (const auto& g : groups_) out << g.first;
    return out;
}

// Opens the editor of one reference list, or brings forward the one already running, so that each
// list has a single editor at a time.
void ContactForm::openEditor(int list) {
    // Indexed by the integer value of RefList that the button handlers pass, so the entries must
    // stand in the order of that enum.
    static const struct {
        std::uint8_t code;
        RefList list;
    } editors[] = {{KODE_UPDATE_PROPINSI, RefList::Propinsi}, {KODE_UPDATE_KOTA, RefList::Kota},
                   {KODE_UPDATE_SAPAAN, RefList::Sapaan}};
    const auto& e = editors[list];
    if (const long running = IS_RUNNING_WINDOW(e.code)) {
        FOKUS_WINDOW(running);
        return;
    }
    // A window of the form's own, so that the modal form does not block it.
    auto* w = new ReferenceEditor(e.list, this);
    // The editor is not modal and nobody here keeps its pointer, so it deletes itself on closing.
    // Its changes reach the form through changeEvent(), not through a result.
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    ADD_THREAD_RECORD(e.code, w);
    w->show();
    w->raise();
    w->activateWindow();
}

// True means "do not save". That covers a number that is taken and also a query that failed, since
// uniqueness could not be established then. Either way the user has already been told.
bool ContactForm::duplicateNumber(const QString& number) {
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(QStringLiteral("select 1 as rcol1, nama_kontak as rcol2 from kontak where no_handphone = ? limit 1"),
                               {number}, &ok, &error);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Simpan Kontak Error."));
        WRITE_LOG(error);
        MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
        return true;
    }
    // The constant 1 in the first column marks a hit; no row means the number is free.
    if (rows.empty() || rows.front().value(0).toInt() != 1) return false;
    const QString owner = rows.front().value(1).toString().trimmed();
    MESSAGEEX(tx(QStringLiteral("Nomor HP ") + number + QStringLiteral(" sudah terdaftar.\r\n") +
                     QStringLiteral("Atas Nama : ") + owner + QStringLiteral("\r\n\r\n") + QStringLiteral("Data tidak disimpan."),
                 QStringLiteral("Phone number : ") + number + QStringLiteral(" already listed.\r\n") +
                     QStringLiteral("Name : ") + owner + QStringLiteral("\r\n\r\n") + QStringLiteral("Data not saved.")),
              kCaption, MSG_INFORMATION);
    return true;
}

// Runs in a fixed order: check, collect, write, then update what depends on the write. An early
// return leaves the form open with the typed values, so the user can correct them and save again.
void ContactForm::save() {
    const QString number = number_->text().trimmed();
    const QString name = name_->text().trimmed();
    QDate born;
    // A delete skips the checks, because its fields may be empty and only the id counts.
    if (request_ != 4) {
        if (number.isEmpty()) {
            MESSAGEEX(QStringLiteral("Nomor Handphone harap diisi."), kCaption, MSG_INFORMATION);
            // The checked fields are on the first tab, which must be in front before one of them
            // can take the focus.
            tabs_->setCurrentIndex(0);
            number_->setFocus();
            return;
        }
        if (name.isEmpty()) {
            MESSAGEEX(QStringLiteral("Nama Kontak harap diisi."), kCaption, MSG_INFORMATION);
            tabs_->setCurrentIndex(0);
            name_->setFocus();
            return;
        }
        // The mask leaves "__-__-____" when nothing was typed.
        const QString birthText = birth_->text();
        // A single digit counts as an attempt at a date, so a half typed date is refused. Without
        // a digit, born stays invalid, which stands for no birth date.
        if (birthText.contains(QRegularExpression(QStringLiteral("\\d")))) {
            born = QDate::fromString(birthText, kDateFormat);
            if (!born.isValid()) {
                MESSAGEEX(tx(QStringLiteral("Tanggal lahir tidak valid.\r\nFormat dd-mm-yyyy"),
                             QStringLiteral("The birth date is not valid.\r\nFormat dd-mm-yyyy")),
                          kCaption, MSG_INFORMATION);
                tabs_->setCurrentIndex(0);
                birth_->setFocus();
                return;
            }
        }
        // For a change the check runs only when the number differs from the loaded one. Otherwise
        // the contact would find its own row and an edit of the address alone would be refused.
        if ((request_ == 1 || number != loadedNumber_.trimmed()) && duplicateNumber(number)) return;
    }

    KONTAK c;
    c.ID_KONTAK = id_;
    c.NAMA_KONTAK = name;
    c.ALAMAT_KONTAK = address_->text();
    c.KODEPOS = postcode_->text();
    const QString city = city_->currentText();
    const QString province = province_->currentText();
    // The id is looked up by name rather than taken from the box, where a kept text can carry id
    // 0.
    c.ID_KOTA = long(referenceIdByName(RefList::Kota, city));
    c.ID_PROPINSI = long(referenceIdByName(RefList::Propinsi, province));
    c.TGL_LAHIR = born;
    c.NO_HANDPHONE = number;
    c.AGAMA = religion_->currentText();
    c.SAPAAN = sapaan_->currentText();
    c.JK = gender_->currentIndex() == 1 ? QStringLiteral("L") : gender_->currentIndex() == 2 ? QStringLiteral("P") : QString();
    // Pointers to the ten separate members let the loop fill them by index: fields_[4] goes to
    // FIELD5.
    QString* fields[] = {&c.FIELD1, &c.FIELD2, &c.FIELD3, &c.FIELD4, &c.FIELD5,
                         &c.FIELD6, &c.FIELD7, &c.FIELD8, &c.FIELD9, &c.FIELD10};
    for (int k = 0; k < 10; ++k) *fields[k] = fields_[k]->text();
    c.KETERANGAN = note_->toPlainText().left(254);
    QList<long> groups;
    for (const auto& g : groups_) groups << g.second;

    // A deleted contact's name leaves the message lists: the refresh needs its number.
    const QString syncNumber = request_ == 4 ? GET_NO_HANDPHONE_KONTAK(id_) : number;
    KontakWrite w;
    if (request_ == 1) w = addContact(c, groups);
    else if (request_ == 2) w = updateContact(c, groups);
    else w = removeContact(id_);
    if (!w.ok) {
        const ContactSaveTexts f = contactSaveFailureTexts(w.failed, w.error, request_ == 4);
        WRITE_LOG(f.log);
        MESSAGEEX(f.box, kCaption, MSG_EXCLAMATION);
        return;
    }
    // A new contact has its id only after the insert, so it comes from the write result; the other
    // requests keep id_.
    const long id = request_ == 1 ? w.id : id_;
    updateCache(id, c, city, province);
    START_BACKGROUND_SINKRONISASI_KONTAK_SMS(syncNumber, QStringLiteral("update"));
    // born was never read for a delete, and a deleted contact gets no birthday SMS.
    if (request_ != 4) birthday(id, born);
    accept();
}

// Mirrors the database write in the contact cache. The database is already changed at this point,
// so a cache that cannot be opened is logged and the save still counts as done.
void ContactForm::updateCache(long id, const KONTAK& c, const QString& city, const QString& province) {
    CacheFile cache(CacheKind::Kontak);
    if (!cache.open()) {
        WRITE_LOG(QStringLiteral("Simpan Kontak Error. Kontak_List_TPS ") + cache.error());
        return;
    }
    if (request_ == 4) {
        cache.removeRow(id);
    } else {
        KONTAK_LIST_TPS r;
        // found can be true only for a change; it decides below between replacing the row read
        // here and adding a new one.
        const bool found = request_ == 2 && cache.get(id, &r);
        if (request_ == 2 && !found) return;
        r.ID_KONTAK = id;
        r.NAMA_KONTAK = c.NAMA_KONTAK;
        r.ALAMAT_KONTAK = c.ALAMAT_KONTAK;
        r.KODEPOS = c.KODEPOS;
        // The cache row holds names where the database holds ids, which is why the texts are
        // passed in; they are cut to 30 and 40 characters.
        r.KOTA = city.left(30);
        r.PROPINSI = province.left(40);
        r.TGL_LAHIR = c.TGL_LAHIR;
        r.AGAMA = c.AGAMA;
        r.SAPAAN = c.SAPAAN;
        r.NO_HANDPHONE = c.NO_HANDPHONE;
        r.KETERANGAN = c.KETERANGAN;
        for (int k = 0; k < 10; ++k) r.FIELD[k] = c.field(k + 1);
        r.JK = c.JK;
        // Emptied on each add or change, so a value read with the old row is not carried over to
        // the edited contact.
        r.AREA_OPERATOR.clear();
        if (found) cache.replace(r);
        else cache.add(r);
    }
    cache.close();
    glo::FLAG_KONTAK_REFRESH = 1;
}

// Goes on only when day and month are those of today; the year is ignored. Born 05-03-1990 matches
// on 5 March of any year.
void ContactForm::birthday(long id, const QDate& born) {
    const QDate today = clock::now().date();
    if (!born.isValid() || born.day() != today.day() || born.month() != today.month()) return;
    if (request_ == 1) {
        PROSES_ULTAH(id);
        return;
    }
    // Saving other changes on the birthday itself must not start the SMS again, so an unchanged
    // date ends here.
    if (born == loadedBirth_) return;
    bool ok = false;
    const Rows rows = dbSelect(QStringLiteral("select 1 as rcol1, sms_ultah as rcol2 from kontak_ext where id_kontak = ?"),
                               {qint64(id)}, &ok);
    // Without a kontak_ext row, or when it cannot be read, the contact is treated as not yet
    // greeted.
    if (!ok || rows.empty()) {
        PROSES_ULTAH(id);
        return;
    }
    const QString mark = rows.front().value(1).toString().trimmed();
    // An empty mark means no birthday SMS yet. "Y" asks the user first, and another mark does
    // nothing.
    if (mark.isEmpty()) {
        PROSES_ULTAH(id);
    } else if (mark == QLatin1String("Y")) {
        const std::uint8_t answer =
            MESSAGEEX(tx(QStringLiteral("Kontak ini sudah pernah dikirim SMS Ulang Tahun.\r\nKirimi SMS Ulang Tahun lagi ?"),
                         QStringLiteral("These contact have been sent SMS Birthday.\r\nSend another ?")),
                      kCaption, MSG_QUESTION, tx(QStringLiteral("Ya|&Tidak"), QStringLiteral("Yes|&No")), 2);
        if (answer != 1) return;
        // The mark is cleared before the call, so the contact is in the same state as one that was
        // not greeted yet.
        dbExec(QStringLiteral("update kontak_ext set sms_ultah = '' where id_kontak = ?"), {qint64(id)});
        PROSES_ULTAH(id);
    }
}

}  // namespace tavo::polwen
