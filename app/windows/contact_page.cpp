/*
 * Builds the contact and group forms and carries their contents between the widgets and the
 * database layer. A setup call sets the mode, fills the fields and shows the page; pageShown then
 * fits the buttons to the mode, and save sends one request for a new, changed or deleted record.
 * The contact page also remembers the number and birth date it loaded, because the message resync
 * and the birthday step compare them with what was saved. A successful save disables the save
 * button, which marks the form as stored until the next setup or clear.
 */
#include "app/windows/contact_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "app/windows/list_refresh.h"
#include "common/clock.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "database/contact_save.h"
#include "database/group_save.h"
#include "database/lookup_kontak.h"
#include "database/rows_kontak.h"
#include "database/rows_reference.h"
#include "database/sync_kontak_sms.h"
#include "modem/scheduler.h"
#include "utility/vum.h"

namespace tavo {
namespace {

const QString CAPTION = QStringLiteral("Tavo-SMS");
const QString MALE = QStringLiteral("Laki(Male)");
const QString FEMALE = QStringLiteral("Perempuan(Female)");
const QString DATE_FORMAT = QStringLiteral("dd-MM-yyyy");

// Indonesian or English text by the language rule; nothing for another language.
std::optional<QString> pick(const char* id, const char* en) {
    // With nothing returned, callers leave the text on the widget as it was.
    switch (mainLanguage()) {
        case MainLanguage::Indonesian: return QString::fromUtf8(id);
        case MainLanguage::English: return QString::fromUtf8(en);
        default: return std::nullopt;
    }
}

// Indonesian unless the language is English.
QString texts(const char* id, const char* en) {
    return QString::fromUtf8(mainLanguage() == MainLanguage::English ? en : id);
}

QLabel* buddyLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    // "N&omor HP :" becomes "Nomor HP": the shortcut mark and the colon are of no use to a screen
    // reader.
    field->setAccessibleName(QString(text).remove(u'&').remove(QLatin1String(" :")).trimmed());
    return label;
}

QComboBox* dropList(QWidget* parent, int maxLength, const QString& objectName) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    // Typed text stays in the field and does not become a list entry, so the list keeps showing
    // the reference rows.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    box->setCurrentIndex(-1);
    return box;
}

// Entries of a drop list in name order; the field keeps its text (no entry is put into it).
void fillDropList(QComboBox* box, const std::vector<RefRow>& rows) {
    // Saved first, because clearing the box and adding its first entry both change the edit text.
    // setCurrentIndex(-1) empties it again, so the text goes back last.
    const QString text = box->currentText();
    box->clear();
    for (const RefRow& r : rows) box->addItem(r.name, r.id);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Shows text in a fixed choice list; a stored value outside the choices is kept as an entry.
void choose(QComboBox* box, const QString& text) {
    if (text.trimmed().isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // Without this fallback a stored value missing from the list would show as blank and be saved
    // as blank. The added entry stays in the box for later contacts.
    int at = box->findText(text.trimmed());
    if (at < 0) {
        box->addItem(text.trimmed());
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

QPixmap picture(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which).pixmap(32, 32); }

// A form page's title row: its picture and its bold heading.
void addTitleRow(QVBoxLayout* outer, QWidget* page, const QString& pictureName, const QString& heading,
                 const QString& headingName, QLabel** picture, QLabel** headingLabel) {
    auto* title = new QHBoxLayout;
    *picture = new QLabel(page);
    (*picture)->setObjectName(pictureName);
    *headingLabel = new QLabel(heading, page);
    (*headingLabel)->setObjectName(headingName);
    QFont f = (*headingLabel)->font();
    f.setBold(true);
    // A 10 point font becomes 13 points.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    (*headingLabel)->setFont(f);
    title->addWidget(*picture);
    title->addWidget(*headingLabel, 1);
    outer->addLayout(title);
}

}  // namespace

MainLanguage mainLanguage() {
    const QString b = glo::BAHASA.get().trimmed();
    // A blank setting counts as Indonesian; an unknown language gives Other, which pick and texts
    // treat differently.
    if (b.isEmpty() || b == glo::BAHASA_INDONESIA) return MainLanguage::Indonesian;
    if (b == glo::BAHASA_INGGRIS) return MainLanguage::English;
    return MainLanguage::Other;
}

ContactFormPage::ContactFormPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CONTACT_FORM"));
    auto* outer = new QVBoxLayout(this);
    addTitleRow(outer, this, QStringLiteral("IMAGE_KONTAK_BARU_EDIT"), QStringLiteral("KONTAK BARU"),
                QStringLiteral("PROMPT_KONTAK_BARU_EDIT"), &picture_, &heading_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SHEET_KONTAK_BARU_EDIT"));
    outer->addWidget(tabs_, 1);

    auto* general = new QWidget(tabs_);
    general->setObjectName(QStringLiteral("TAB_UMUM"));
    auto* form = new QFormLayout(general);
    // Adds one labelled row. An extra widget, such as an edit button, shares the row, with the
    // field taking the free width.
    auto line = [&](const QString& label, QWidget* field, QWidget* extra = nullptr) {
        QLabel* l = buddyLabel(label, field, general);
        if (!extra) {
            form->addRow(l, field);
            return;
        }
        auto* h = new QHBoxLayout;
        h->addWidget(field, 1);
        h->addWidget(extra);
        form->addRow(l, h);
    };
    auto editor = [&](int drop, const QString& tip) {
        auto* b = new QToolButton(general);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::StrongFocus);
        // The DROP_ constants index this array by their distance from DROP_PROPINSI, as
        // editorButton does, so their values must stay consecutive.
        editors_[drop - DROP_PROPINSI] = b;
        return b;
    };
    name_ = new QLineEdit(general);
    name_->setObjectName(QStringLiteral("LOC:NAMA_KONTAK"));
    name_->setMaxLength(40);
    line(QStringLiteral("&Nama :"), name_);
    number_ = new QLineEdit(general);
    number_->setObjectName(QStringLiteral("LOC:NO_HANDPHONE_KONTAK"));
    number_->setMaxLength(20);
    number_->setToolTip(QStringLiteral("gunakan format internasional\r\ncontoh : +6281231123456").replace(
        QStringLiteral("\r\n"), QStringLiteral("\n")));
    line(QStringLiteral("N&omor HP :"), number_);
    sapaan_ = dropList(general, 15, QStringLiteral("LOC:SAPAAN_KONTAK"));
    line(QStringLiteral("&Sapaan :"), sapaan_, editor(DROP_SAPAAN, QStringLiteral("Menambahkan, mengubah sapaan")));
    address_ = new QLineEdit(general);
    address_->setObjectName(QStringLiteral("LOC:ALAMAT_KONTAK"));
    address_->setMaxLength(100);
    line(QStringLiteral("&Alamat :"), address_);
    city_ = dropList(general, 50, QStringLiteral("LOC:KOTA_KONTAK"));
    line(QStringLiteral("Kot&a :"), city_, editor(DROP_KOTA, QStringLiteral("Menambahkan, mengubah kota")));
    province_ = dropList(general, 40, QStringLiteral("LOC:PROPINSI_KONTAK"));
    line(QStringLiteral("&Propinsi :"), province_,
         editor(DROP_PROPINSI, QStringLiteral("Menambahkan, mengubah propinsi")));
    postcode_ = new QLineEdit(general);
    postcode_->setObjectName(QStringLiteral("LOC:KODEPOS_KONTAK"));
    postcode_->setMaxLength(5);
    line(QStringLiteral("&Kodepos :"), postcode_);
    birth_ = new QLineEdit(general);
    birth_->setObjectName(QStringLiteral("LOC:TGL_LAHIR_KONTAK"));
    // The mask fixes the digits and dashes so that the text fits DATE_FORMAT when typedBirth
    // parses it.
    birth_->setInputMask(QStringLiteral("99-99-9999;_"));
    birth_->setToolTip(QStringLiteral("Format dd-mm-yyyy"));
    line(QStringLiteral("&Tgl. Lahir :"), birth_);
    religion_ = new QComboBox(general);
    religion_->setObjectName(QStringLiteral("LOC:AGAMA_KONTAK"));
    religion_->addItems(QStringLiteral("Islam|Kristen|Katolik|Hindu|Budha|Khonghucu").split(u'|'));
    religion_->setCurrentIndex(-1);
    line(QStringLiteral("A&gama :"), religion_);
    gender_ = new QComboBox(general);
    gender_->setObjectName(QStringLiteral("LOC:JK_KONTAK"));
    // The order matters: setupExisting selects index 0 for "L" and 1 for "P", and save compares
    // the shown text with these constants.
    gender_->addItems({MALE, FEMALE});
    gender_->setCurrentIndex(-1);
    line(QStringLiteral("&Jenis Kelamin :"), gender_);
    note_ = new QLineEdit(general);
    note_->setObjectName(QStringLiteral("LOC:KETERANGAN_KONTAK"));
    note_->setMaxLength(253);
    line(QStringLiteral("Ket&erangan :"), note_);
    blacklist_ = new QCheckBox(QStringLiteral("Blacklist"), general);
    blacklist_->setObjectName(QStringLiteral("LOC:BLACKLIST_SMS"));
    blacklist_->setAccessibleName(QStringLiteral("Blacklist"));
    blacklist_->setToolTip(QStringLiteral("Pengiriman SMS tidak berlaku untuk kontak ini"));
    form->addRow(QString(), blacklist_);
    groupChoice_ = new QComboBox(general);
    groupChoice_->setObjectName(QStringLiteral("GRPALIAS:NAMA_GRUP"));
    groupChoice_->setToolTip(QStringLiteral("Pilih grup, tambahkan ke dalam daftar"));
    line(QStringLiteral("G&rup :"), groupChoice_);
    memberList_ = new QListWidget(general);
    memberList_->setObjectName(QStringLiteral("LOC:NAMA_GRUP_KONTAK"));
    // Room for four lines of text plus 12 pixels for the frame.
    memberList_->setMinimumHeight(memberList_->fontMetrics().height() * 4 + 12);
    removeGroup_ = new QToolButton(general);
    removeGroup_->setObjectName(QStringLiteral("HAPUS_KONTAK_GRUP"));
    removeGroup_->setText(QStringLiteral("Hapus"));
    removeGroup_->setToolTip(QStringLiteral("Menghapus grup dari daftar"));
    removeGroup_->setAccessibleName(QStringLiteral("Menghapus grup dari daftar"));
    removeGroup_->setFocusPolicy(Qt::StrongFocus);
    line(QStringLiteral("Daftar Gr&up :"), memberList_, removeGroup_);
    tabs_->addTab(general, QStringLiteral("Umum"));

    auto* more = new QWidget(tabs_);
    auto* moreForm = new QFormLayout(more);
    for (int k = 0; k < 10; ++k) {
        fields_[k] = new QLineEdit(more);
        fields_[k]->setObjectName(QStringLiteral("LOC:FIELD%1_KONTAK").arg(k + 1));
        fields_[k]->setMaxLength(100);
        fieldLabels_[k] = new QLabel(more);
        fieldLabels_[k]->setBuddy(fields_[k]);
        moreForm->addRow(fieldLabels_[k], fields_[k]);
    }
    tabs_->addTab(more, QStringLiteral("Field Tambahan"));
    labelFields();

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("Simpan"), this);
    save_->setObjectName(QStringLiteral("SIMPAN_KONTAK_BARU_EDIT"));
    clear_ = new QPushButton(QStringLiteral("Kosongkan semua isian"), this);
    clear_->setObjectName(QStringLiteral("KOSONGKAN_KONTAK_BARU_EDIT"));
    // Inside a dialog an auto-default button would be pressed by Enter in a field; switching it
    // off leaves saving and clearing to a deliberate press.
    for (QPushButton* b : {save_, clear_}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(clear_);
    outer->addLayout(buttons);

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clear(); });
    // Fires on Enter or when the field loses focus, not on each key, so the prefix is not added to
    // a half-typed number.
    connect(number_, &QLineEdit::editingFinished, this, [this] { numberAccepted(); });
    // activated comes from a user's choice alone. Changes made by refillGroups therefore do not
    // add a member.
    connect(groupChoice_, &QComboBox::activated, this, [this](int index) { addGroup(index); });
    connect(removeGroup_, &QToolButton::clicked, this, [this] { removeSelectedGroup(); });
}

void ContactFormPage::labelFields() {
    // The order must follow the field numbers, since entry k labels fields_[k], which holds FIELD
    // k+1.
    glo::Text* captions[] = {&glo::CAPTION_FIELD1, &glo::CAPTION_FIELD2, &glo::CAPTION_FIELD3, &glo::CAPTION_FIELD4,
                             &glo::CAPTION_FIELD5, &glo::CAPTION_FIELD6, &glo::CAPTION_FIELD7, &glo::CAPTION_FIELD8,
                             &glo::CAPTION_FIELD9, &glo::CAPTION_FIELD10};
    for (int k = 0; k < 10; ++k) {
        QString caption = captions[k]->get().trimmed();
        // A blank caption falls back to the number: k = 2 gives "Field 3".
        if (caption.isEmpty()) caption = QStringLiteral("Field %1").arg(k + 1);
        fieldLabels_[k]->setText(caption + QStringLiteral(" :"));
        fields_[k]->setAccessibleName(caption);
    }
}

QToolButton* ContactFormPage::editorButton(int dropList) const {
    // Values outside the three lists would index past the array, so they give null.
    if (dropList < DROP_PROPINSI || dropList > DROP_SAPAAN) return nullptr;
    return editors_[dropList - DROP_PROPINSI];
}

// Reloads one list and keeps the text typed in its field; an unknown number does nothing.
void ContactFormPage::refill(int dropList) {
    switch (dropList) {
        case DROP_PROPINSI: fillDropList(province_, referenceRows(RefList::Propinsi, true)); break;
        case DROP_KOTA: fillDropList(city_, referenceRows(RefList::Kota, true)); break;
        case DROP_SAPAAN: fillDropList(sapaan_, referenceRows(RefList::Sapaan, true)); break;
        default: break;
    }
}

void ContactFormPage::refillGroups() {
    groupChoice_->clear();
    for (const RefRow& r : groupRows()) groupChoice_->addItem(r.name, r.id);
    // Adding to an empty box selects its first entry; -1 shows that no group is chosen yet.
    groupChoice_->setCurrentIndex(-1);
}

void ContactFormPage::addGroup(int index) {
    if (index < 0) return;
    const QString name = groupChoice_->itemText(index);
    // A group already in the list is skipped, compared by name. members_ holds name and id for the
    // save, memberList_ the visible names; both must change together.
    for (const auto& m : members_)
        if (m.first == name) return;
    members_.append({name, long(groupChoice_->itemData(index).toLongLong())});
    memberList_->addItem(name);
}

void ContactFormPage::removeSelectedGroup() {
    QListWidgetItem* item = memberList_->currentItem();
    // The current item may be unselected, so both are tested before something is removed.
    if (!item || !item->isSelected() || item->text().isEmpty()) return;
    const QString name = item->text();
    members_.removeIf([&](const QPair<QString, long>& m) { return m.first == name; });
    // takeItem hands the item over to the caller, so it has to be deleted here. The name was
    // copied above because the item is gone afterwards.
    delete memberList_->takeItem(memberList_->row(item));
    memberList_->setFocus();
}

QStringList ContactFormPage::memberNames() const {
    QStringList out;
    for (const auto& m : members_) out << m.first;
    return out;
}

void ContactFormPage::setHeading(const char* id, const char* en, bool fixedIndonesian) {
    // Set for a new contact that comes with a number: its heading stays Indonesian in every
    // language.
    if (fixedIndonesian) {
        heading_->setText(QString::fromUtf8(id));
        return;
    }
    if (const auto t = pick(id, en)) heading_->setText(*t);
}

void ContactFormPage::emptyFields() {
    for (QLineEdit* e : {name_, number_, address_, postcode_, note_}) e->clear();
    birth_->clear();
    for (QLineEdit* e : fields_) e->clear();
    for (QComboBox* c : {city_, province_, sapaan_}) {
        c->setCurrentIndex(-1);
        // These boxes are editable, so the typed text is emptied as well as the selection.
        c->setEditText(QString());
    }
    religion_->setCurrentIndex(-1);
    gender_->setCurrentIndex(-1);
    blacklist_->setChecked(false);
}

void ContactFormPage::setupNew(const QString& number, bool storeNumber) {
    picture_->setPixmap(picture(QStyle::SP_FileIcon));
    setHeading("KONTAK BARU", "NEW CONTACT", storeNumber);
    save_->setEnabled(true);
    // The mode is set before the page is shown, because pageShown takes the button text and the
    // visibility of the clear button from it.
    mode_ = New;
    emptyFields();
    id_ = 0;
    // Values of an earlier contact are dropped, or the next save would send them along with the
    // new one.
    loadedNumber_.clear();
    loadedBirth_ = QDate();
    flagNomorAktif_.clear();
    tanggalTerkirim_ = QDate();
    // The blacklist mark can be set once the contact exists, through the change form.
    blacklist_->setEnabled(false);
    members_.clear();
    memberList_->clear();
    // Has to follow emptyFields, which clears the number. The number goes in as given; save adds
    // the country prefix.
    if (storeNumber) number_->setText(number);
    if (showPage_) showPage_();
    name_->setFocus();
}

bool ContactFormPage::setupChange(long id) { return setupExisting(id, Change); }
bool ContactFormPage::setupDelete(long id) { return setupExisting(id, Delete); }

// Shared by change and delete: reads the contact with its groups and fills the form. False means
// that nothing was shown, either because the read failed or because the contact is gone.
bool ContactFormPage::setupExisting(long id, Mode mode) {
    const bool del = mode == Delete;
    mode_ = mode;
    id_ = id;
    picture_->setPixmap(picture(del ? QStyle::SP_TrashIcon : QStyle::SP_FileDialogDetailedView));
    if (del) setHeading("HAPUS KONTAK", "DELETE CONTACT");
    else setHeading("EDIT KONTAK", "CHANGE CONTACT");
    save_->setEnabled(true);

    KONTAK c;
    QList<long> groups;
    QString error;
    const KontakRead read = readContact(id, &c, &groups, &error);
    if (read == KontakRead::Failed) {
        // The read failed: logged and shown; the form page is not shown.
        WRITE_LOG(QStringLiteral("Kontak Error. ") + error);
        MESSAGEEX(QStringLiteral("kontak\r\n") + error, CAPTION, MSG_EXCLAMATION);
        return false;
    }
    if (read == KontakRead::NotFound) {
        MESSAGEEX(mainLanguage() == MainLanguage::English
                      ? QStringLiteral("Contact not found.")
                      : (del ? QStringLiteral("Referensi data Kontak tidak ditemukan.")
                             : QStringLiteral("Data Kontak tidak ditemukan.")),
                  CAPTION, MSG_INFORMATION);
        // The row the user chose came from a list that still has this contact. The stale entry is
        // taken out of the cache and the list is told to refresh.
        if (del) {
            CacheFile cache(CacheKind::Kontak);
            if (cache.open()) {
                KONTAK_LIST_TPS row;
                // get tests whether the row is there, so a removal is not attempted for an id the
                // cache does not hold.
                if (cache.get(id, &row)) cache.removeRow(id);
                cache.close();
            }
            glo::FLAG_KONTAK_REFRESH = 1;
        }
        return false;
    }
    // The fields are emptied after the read has succeeded, so a failed read leaves them as they
    // were.
    emptyFields();
    name_->setText(c.NAMA_KONTAK);
    number_->setText(c.NO_HANDPHONE);
    address_->setText(c.ALAMAT_KONTAK);
    postcode_->setText(c.KODEPOS);
    // An invalid date means that none is stored and leaves the field blank.
    birth_->setText(c.TGL_LAHIR.isValid() ? c.TGL_LAHIR.toString(DATE_FORMAT) : QString());
    sapaan_->setEditText(c.SAPAAN);
    choose(religion_, c.AGAMA);
    // A stored value other than "L" or "P" selects nothing and is saved back as empty.
    gender_->setCurrentIndex(c.JK == QLatin1String("L") ? 0 : c.JK == QLatin1String("P") ? 1 : -1);
    note_->setText(c.KETERANGAN);
    for (int k = 0; k < 10; ++k) fields_[k]->setText(c.field(k + 1));
    blacklist_->setChecked(c.BLACKLIST_SMS.trimmed() == QLatin1String("Y"));
    // For a deletion the mark is shown but cannot be changed.
    blacklist_->setEnabled(!del);
    // Kept as loaded: save compares the number to find a change and birthday compares the date.
    loadedNumber_ = c.NO_HANDPHONE;
    loadedBirth_ = c.TGL_LAHIR;
    // The form has no field for this value or the next one; they are carried through so that save
    // can hand them back unchanged.
    flagNomorAktif_ = c.FLAG_NOMOR_AKTIF;
    tanggalTerkirim_ = c.TANGGAL_TERKIRIM_SMS;
    // An id of 0 means no city, so the name lookup is skipped; the province works the same way.
    city_->setEditText(c.ID_KOTA != 0 ? GET_NAMA_KOTA(c.ID_KOTA).trimmed() : QString());
    province_->setEditText(c.ID_PROPINSI != 0 ? GET_NAMA_PROPINSI(c.ID_PROPINSI).trimmed() : QString());
    members_.clear();
    memberList_->clear();
    const std::vector<RefRow> all = groupRows();
    // Going through the memberships on the outside keeps their stored order in the list; the inner
    // loop finds the name for the id.
    for (long g : groups) {
        // A membership of a group that no longer exists is left out.
        for (const RefRow& r : all) {
            if (r.id != g) continue;
            members_.append({r.name, long(r.id)});
            memberList_->addItem(r.name);
            break;
        }
    }
    if (showPage_) showPage_();
    name_->setFocus();
    return true;
}

void ContactFormPage::clear() {
    // Only a new contact can be cleared, as pageShown hides the button in the other modes.
    mode_ = New;
    emptyFields();
    if (const auto t = pick("Simpan", "Save")) save_->setText(*t);
    // A successful save turned the button off; on again, it lets the next contact be saved.
    save_->setEnabled(true);
    tabs_->setCurrentIndex(0);
    name_->setFocus();
}

void ContactFormPage::numberAccepted() {
    const QString typed = number_->text().trimmed();
    // An empty number gets no prefix, so save still sees it as missing.
    if (typed.isEmpty()) return;
    const QString withPrefix = ADD_PREFIX_NEGARA(typed);
    // The comparison uses the untrimmed text, so surrounding blanks are removed too. An unchanged
    // number is left alone, which keeps the cursor in place.
    if (withPrefix != number_->text()) number_->setText(withPrefix);
}

QDate ContactFormPage::typedBirth(bool* ok) const {
    *ok = true;
    // The mask leaves "__-__-____" when nothing was typed.
    const QString text = birth_->text();
    // No digit means that no date was typed: the result is an invalid date with ok still true, and
    // the contact is saved without a birth date.
    if (!text.contains(QRegularExpression(QStringLiteral("\\d")))) return QDate();
    // A half-typed date or one such as 31-02-2000 does not parse and sets ok to false.
    const QDate d = QDate::fromString(text, DATE_FORMAT);
    *ok = d.isValid();
    return d;
}

void ContactFormPage::pageShown() {
    if (mode_ == Delete) {
        // In a language other than Indonesian or English the button keeps its present text.
        if (const auto t = pick("Hapus", "Delete")) save_->setText(*t);
    } else if (const auto t = pick("Simpan", "Save")) {
        save_->setText(*t);
    }
    clear_->setVisible(mode_ == New);
    // The lookup lists are read when the form is first shown, then on their refresh flags.
    if (!dropsFilled_) {
        for (int drop : {DROP_PROPINSI, DROP_KOTA, DROP_SAPAAN}) refill(drop);
        dropsFilled_ = true;
    }
    // The groups are read at each showing, so one added on the group page can be chosen here.
    refillGroups();
    tabs_->setCurrentIndex(0);
}

void ContactFormPage::save() {
    // A disabled button means that the form is already stored; a second call must not send the
    // request again.
    if (!save_->isEnabled()) return;
    const bool del = mode_ == Delete;
    QDate born;
    // A deletion skips the checks, so a contact with incomplete data can still be removed.
    if (!del) {
        // Typed without leaving the field: the prefix is added here too.
        numberAccepted();
        // Tested after the prefix step, which leaves an empty number empty. Each failed check goes
        // back to the first tab, because its field is there.
        if (number_->text().trimmed().isEmpty()) {
            MESSAGEEX(QStringLiteral("Nomor Handphone harap diisi."), CAPTION, MSG_INFORMATION);
            tabs_->setCurrentIndex(0);
            number_->setFocus();
            return;
        }
        if (name_->text().trimmed().isEmpty()) {
            MESSAGEEX(QStringLiteral("Nama Kontak harap diisi."), CAPTION, MSG_INFORMATION);
            tabs_->setCurrentIndex(0);
            name_->setFocus();
            return;
        }
        bool ok = true;
        born = typedBirth(&ok);
        if (!ok) {
            MESSAGEEX(texts("Tanggal lahir tidak valid.\r\nFormat dd-mm-yyyy", "The birth date is not valid.\r\nFormat dd-mm-yyyy"),
                      CAPTION, MSG_INFORMATION);
            tabs_->setCurrentIndex(0);
            birth_->setFocus();
            return;
        }
    }

    ContactSaveRequest q;
    q.mode = mode_ == New ? ContactSaveMode::New : del ? ContactSaveMode::Delete : ContactSaveMode::Change;
    KONTAK& c = q.contact;
    // A new contact has no id yet; 0 is sent and the real one comes back in r.id.
    c.ID_KONTAK = mode_ == New ? 0 : id_;
    c.NAMA_KONTAK = name_->text().trimmed();
    c.NO_HANDPHONE = number_->text().trimmed();
    c.ALAMAT_KONTAK = address_->text().trimmed();
    c.KODEPOS = postcode_->text().trimmed();
    // Invalid when the field was blank or the contact is being deleted.
    c.TGL_LAHIR = born;
    c.AGAMA = religion_->currentText().trimmed();
    c.SAPAAN = sapaan_->currentText().trimmed();
    const QString gender = gender_->currentText();
    c.JK = gender == MALE ? QStringLiteral("L") : gender == FEMALE ? QStringLiteral("P") : QString();
    // Pointers to the ten fields let the loop fill them; the order must match that of fields_.
    QString* free[] = {&c.FIELD1, &c.FIELD2, &c.FIELD3, &c.FIELD4, &c.FIELD5,
                       &c.FIELD6, &c.FIELD7, &c.FIELD8, &c.FIELD9, &c.FIELD10};
    for (int k = 0; k < 10; ++k) *free[k] = fields_[k]->text().trimmed();
    c.KETERANGAN = note_->text().trimmed();
    c.BLACKLIST_SMS = blacklist_->isChecked() ? QStringLiteral("Y") : QString();
    c.FLAG_NOMOR_AKTIF = flagNomorAktif_;
    c.TANGGAL_TERKIRIM_SMS = tanggalTerkirim_;
    // City and province go over as names, since the user can type one that is not in the list.
    q.city = city_->currentText();
    q.province = province_->currentText();
    for (const auto& m : members_) q.groups << m.second;
    // Sent along so that the save can tell the old number from the one now in the form.
    q.loadedNumber = loadedNumber_;

    QApplication::setOverrideCursor(Qt::BusyCursor);
    const ContactSaveResult r = saveContactForm(q);
    // The cursor is restored before a message box can open; otherwise the box would show the busy
    // cursor.
    QApplication::restoreOverrideCursor();
    if (r.numberTaken) {
        MESSAGEEX(QStringLiteral("Nomor HP ") + c.NO_HANDPHONE + QStringLiteral(" sudah terdaftar.\r\n") +
                      QStringLiteral("Atas Nama : ") + r.owner + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("Data tidak disimpan."),
                  CAPTION, MSG_INFORMATION);
        return;
    }
    // The number check itself failed, so the error is shown as it is, without the texts made for
    // the later steps.
    if (r.failed == KontakStep::FindNumber) {
        WRITE_LOG(QStringLiteral("Simpan Kontak Error."));
        WRITE_LOG(r.error);
        MESSAGEEX(r.error, CAPTION, MSG_EXCLAMATION);
        return;
    }
    if (!r.ok) {
        const ContactSaveTexts t = contactSaveFailureTexts(r.failed, r.error, del);
        WRITE_LOG(t.log);
        MESSAGEEX(t.box, CAPTION, MSG_EXCLAMATION);
        return;
    }
    // For a new contact the id is known from the result alone; id_ is still 0.
    const long id = mode_ == New ? r.id : id_;
    // The message lists show the number's new name; a changed number's old messages lose it.
    START_BACKGROUND_SINKRONISASI_KONTAK_SMS(del ? loadedNumber_ : c.NO_HANDPHONE, QStringLiteral("update"));
    // Example: a change from +62811 to +62812 starts two resyncs, one for +62812 above and one for
    // +62811 here.
    if (mode_ == Change && loadedNumber_.trimmed() != c.NO_HANDPHONE)
        START_BACKGROUND_SINKRONISASI_KONTAK_SMS(loadedNumber_, QStringLiteral("update"));
    // Has to run before loadedBirth_ is overwritten below, because birthday compares the new date
    // with it.
    if (!del) birthday(id, born);
    if (mode_ == Change) {
        // What was saved is now the loaded state, so a later save compares against it.
        loadedNumber_ = c.NO_HANDPHONE;
        loadedBirth_ = born;
    }
    save_->setEnabled(false);
    // Called last, when the saved state and the button are settled.
    if (done_) done_();
}

void ContactFormPage::birthday(long id, const QDate& born) {
    const QDate today = clock::now().date();
    // Day and month alone count: 05-03-1990 matches on 5 March of each year. A blank birth date
    // ends here.
    if (!born.isValid() || born.day() != today.day() || born.month() != today.month()) return;
    // A contact just created has no earlier greeting to look for.
    if (mode_ == New) {
        PROSES_ULTAH(id);
        return;
    }
    // Saving other fields on the birthday must not start a second greeting; a changed date alone
    // goes on.
    if (born == loadedBirth_) return;
    switch (contactBirthdayMark(id)) {
        case BirthdayMark::None:
        case BirthdayMark::Empty:
        // A mark that could not be read is treated like a missing one, so the greeting is
        // processed.
        case BirthdayMark::Failed: PROSES_ULTAH(id); break;
        case BirthdayMark::Other: break;
        case BirthdayMark::Sent: {
            const MainLanguage lang = mainLanguage();
            // There is no question text for another language, so the greeting is not repeated.
            if (lang == MainLanguage::Other) break;
            const bool en = lang == MainLanguage::English;
            const std::uint8_t answer = MESSAGEEX(
                en ? QStringLiteral("These contact have been sent SMS Birthday.\r\nSend another ?")
                   : QStringLiteral("Kontak ini sudah pernah dikirim SMS Ulang Tahun.\r\nKirimi SMS Ulang Tahun lagi ?"),
                CAPTION, MSG_QUESTION, en ? QStringLiteral("Yes|&No") : QStringLiteral("Ya|&Tidak"), 2);
            // 1 is the first button, Ya or Yes; with another answer the mark stays.
            if (answer != 1) break;
            // The mark is cleared before the greeting is processed again. A failure is logged and
            // the processing still goes ahead.
            if (!clearContactBirthdayMark(id)) WRITE_LOG(QStringLiteral("Simpan Kontak Error. update(kontak_ext)"));
            PROSES_ULTAH(id);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------

GroupFormPage::GroupFormPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GROUP_FORM"));
    auto* outer = new QVBoxLayout(this);
    addTitleRow(outer, this, QStringLiteral("IMAGE_GRUP_BARU_EDIT"), QStringLiteral("GRUP BARU"),
                QStringLiteral("PROMPT_GRUP_BARU_EDIT"), &picture_, &heading_);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("LOC:NAMA_GRUP"));
    name_->setMaxLength(40);
    form->addRow(buddyLabel(QStringLiteral("&Nama Grup :"), name_, this), name_);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("LOC:KETERANGAN_GRUP"));
    note_->setMaxLength(254);
    form->addRow(buddyLabel(QStringLiteral("&Keterangan :"), note_, this), note_);
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("Simpan"), this);
    save_->setObjectName(QStringLiteral("SIMPAN_GRUP_BARU_EDIT"));
    clear_ = new QPushButton(QStringLiteral("Kosongkan semua isian"), this);
    clear_->setObjectName(QStringLiteral("KOSONGKAN_GRUP_BARU_EDIT"));
    for (QPushButton* b : {save_, clear_}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(clear_);
    outer->addLayout(buttons);
    outer->addStretch(1);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clear(); });
}

// Common to the three modes. Name and note come from the caller, so unlike the contact form this
// reads nothing and cannot fail.
void GroupFormPage::setup(Mode mode, const char* heading, long id, const QString& name, const QString& note) {
    mode_ = mode;
    const QStyle::StandardPixmap pix = mode == New      ? QStyle::SP_FileIcon
                                       : mode == Change ? QStyle::SP_FileDialogDetailedView
                                                        : QStyle::SP_TrashIcon;
    picture_->setPixmap(picture(pix));
    // The group headings are Indonesian in every language, while the save button follows the
    // language in pageShown.
    heading_->setText(QLatin1String(heading));
    save_->setEnabled(true);
    id_ = id;
    name_->setText(name);
    note_->setText(note);
    // Shown after the mode and fields are set and before the focus, since a field on a hidden page
    // cannot take the focus at once.
    if (showPage_) showPage_();
    name_->setFocus();
}

// Id 0 stands for a group that is not stored yet; save puts the real id in id_ afterwards.
void GroupFormPage::setupNew() { setup(New, "GRUP BARU", 0, {}, {}); }
void GroupFormPage::setupChange(long id, const QString& name, const QString& note) {
    setup(Change, "EDIT GRUP", id, name, note);
}
void GroupFormPage::setupDelete(long id, const QString& name, const QString& note) {
    setup(Delete, "HAPUS GRUP", id, name, note);
}

void GroupFormPage::clear() {
    mode_ = New;
    name_->clear();
    note_->clear();
    save_->setText(QStringLiteral("Simpan"));
    // Turns the button on again after a save, so another group can be entered.
    save_->setEnabled(true);
    name_->setFocus();
}

void GroupFormPage::pageShown() {
    if (mode_ == Delete) {
        if (const auto t = pick("Hapus", "Delete")) save_->setText(*t);
    } else if (const auto t = pick("Simpan", "Save")) {
        save_->setText(*t);
    }
    // Clearing switches to a new group, so the button is hidden while a stored one is changed or
    // deleted.
    clear_->setVisible(mode_ == New);
}

void GroupFormPage::save() {
    // As on the contact page, a disabled button means that the form has been stored.
    if (!save_->isEnabled()) return;
    // A deletion works by id and needs no name.
    if (mode_ != Delete && name_->text().trimmed().isEmpty()) {
        MESSAGEEX(QStringLiteral("Nama Grup harus diisi."), CAPTION, MSG_INFORMATION);
        name_->setFocus();
        return;
    }
    const GroupSaveMode mode = mode_ == New      ? GroupSaveMode::New
                               : mode_ == Delete ? GroupSaveMode::Delete
                                                 : GroupSaveMode::Change;
    // The name is trimmed for the check above but passed on as typed.
    const GroupSaveResult r = saveGroupForm(mode, id_, name_->text(), note_->text());
    if (!r.ok) {
        const char* log = mode == GroupSaveMode::New      ? "Save New Grup Error. "
                          : mode == GroupSaveMode::Change ? "Update Grup Error. "
                                                          : "Delete Grup Error. ";
        WRITE_LOG(QLatin1String(log) + r.error);
        MESSAGEEX(QStringLiteral("Ups, terjadi error dalam menyimpan data Grup.\r\n") + r.error, CAPTION,
                  MSG_EXCLAMATION);
        // The button stays enabled, so the user can correct the input and save again.
        return;
    }
    if (mode == GroupSaveMode::New) id_ = r.id;
    save_->setEnabled(false);
    name_->setFocus();
}

}  // namespace tavo
