/*
 * Lets the user enter or change one auto-respond rule and writes it to the rule store. The
 * RuleForm constructor builds two tabs, sets defaults, overlays the stored rule in mode 1 and
 * connects the signals last, so that loading does not set off the handlers. save() checks the
 * input, derives the match pattern, gathers a RespondRule with the ids of one list and inserts or
 * updates it; the dialog closes as accepted only if save() returns true. Groups and contacts are
 * chosen through pickers that setRuleFormPickers() can replace. UPDATE_SETING_AUTO_RESPOND() runs
 * the form modally.
 */
#include "autoreply/windows/rule_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "autoreply/lomitar.h"
#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "compose/sent.h"
#include "services/ulk.h"
#include "utility/window_registry.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::lomitar {
namespace {

inline constexpr std::uint8_t KIND_FORM_AUTO_RESPOND = 84;  // "T"

// Holds the replacement for the group search window. It is created on first use and stays empty
// until setRuleFormPickers() fills it; while it is empty, pickGroup() calls CARI_GRUP().
// contactPicker() works the same way for contacts.
IdPicker& groupPicker() {
    static IdPicker p;
    return p;
}
IdPicker& contactPicker() {
    static IdPicker p;
    return p;
}

// Characters refused in a "contained" keyword. The comma is not among them because it separates
// several keywords: INFO,HARGA passes, while INFO;HARGA is refused.
const QString kSymbols = QStringLiteral("`}!@#$%^&*()_=./?\"\\>|<;:]'[{+");

QPushButton* iconButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    nameControl(b, tip);
    return b;
}

void logAndShow(const QString& where, const QString& error) {
    WRITE_LOG(where);
    WRITE_LOG(error);
    sayOnly(error, MSG_EXCLAMATION);
}

}  // namespace

// Returns the id of the chosen contact; addToList() takes 0 to mean that nothing was chosen.
long pickContact() { return contactPicker() ? contactPicker()() : CARI_KONTAK(); }

long pickGroup() { return groupPicker() ? groupPicker()() : CARI_GRUP(); }

// Replaces both pickers at once, for the whole process. Passing an empty one brings back the
// search window for that kind.
void setRuleFormPickers(IdPicker group, IdPicker contact) {
    groupPicker() = std::move(group);
    contactPicker() = std::move(contact);
}

// Mode 1 changes the rule with the given id, and mode 0 makes a new one. The id is dropped in
// every mode but 1, so a new rule starts with id_ 0.
RuleForm::RuleForm(std::uint8_t mode, long id, QWidget* parent) : QDialog(parent), mode_(mode), id_(mode == 1 ? id : 0) {
    setObjectName(QStringLiteral("UPDATE_SETING_AUTO_RESPOND"));
    setWindowTitle(mode == 1 ? QStringLiteral("Mengubah Seting Auto-Respond") : QStringLiteral("Membuat Seting Auto-Respond"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    // Tab " Seting ".
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral(" Seting "));
    auto* grid = new QGridLayout(page);
    keyword_ = new QLineEdit(page);
    keyword_->setMaxLength(254);
    keyword_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    keyword_->setToolTip(lt("Pesan yang diterima. Maksimal 254 karakter.\nMisal : INFO\nUntuk Kata Kunci jamak, pisahkan "
                            "dengan tanda koma.",
                            "Received message. A maximum of 50 characters. For example: INFO\nFor plural keywords, "
                            "separated by commas"));
    grid->addWidget(buddyLabel(lt("&Kata Kunci : ", "&Keyword :"), keyword_, page), 0, 0);
    grid->addWidget(keyword_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(lt("Untuk kata kunci jamak, pisahkan dengan tanda koma",
                                  "For plural keywords, separated by commas"),
                               page),
                    1, 1, 1, 3);
    exact_ = new QRadioButton(lt(" Kata Kunci Persis", " Whole word"), page);
    exact_->setToolTip(lt("Kata Kunci persis sesuai isi SMS.", "Keyword that exactly match the content of SMS."));
    contained_ = new QRadioButton(lt(" Kata Kunci Terkandung", " Contained"), page);
    contained_->setToolTip(lt("Kata Kunci terkandung dalam isi SMS.\nContoh : \"Info\" terkandung dalam \"Informasi\"",
                              "The keywords contained in the content of SMS. Example: \"Info\" contained in "
                              "\"Information\""));
    // One group makes the two keyword kinds exclude each other.
    auto* kind = new QButtonGroup(this);
    kind->addButton(exact_);
    kind->addButton(contained_);
    grid->addWidget(exact_, 2, 1);
    grid->addWidget(contained_, 3, 1);
    andOrGroup_ = new QGroupBox(lt(" Untuk Kata Kunci Terkandung dan Jamak ", " For Keyword Contained And Plural "), page);
    auto* andOrLayout = new QVBoxLayout(andOrGroup_);
    // These two need no button group: radio buttons with the same parent exclude each other by
    // default in Qt, and the group box is the parent of just these two.
    and_ = new QRadioButton(lt(" Berlaku Semua (AND)", " Apply All (AND)"), andOrGroup_);
    or_ = new QRadioButton(lt(" Berlaku Salah Satu (OR)", " One Apply (OR)"), andOrGroup_);
    andOrLayout->addWidget(and_);
    andOrLayout->addWidget(or_);
    grid->addWidget(andOrGroup_, 2, 2, 2, 2);
    priority_ = new QSpinBox(page);
    priority_->setRange(0, 9);
    grid->addWidget(buddyLabel(lt("&Prioritas : ", "&Priority :"), priority_, page), 4, 0);
    auto* prioRow = new QHBoxLayout;
    prioRow->addWidget(priority_);
    prioRow->addWidget(new QLabel(lt(" ( 0-9 ), 9 prioritas utama", "( 0-9 ), 9 main priority"), page));
    prioRow->addStretch();
    grid->addLayout(prioRow, 4, 1, 1, 3);

    reply_ = new QPlainTextEdit(page);
    setReplyFont(reply_);
    if (glo::isEnglish()) reply_->setToolTip(QStringLiteral("SMS message"));
    grid->addWidget(buddyLabel(lt("&Balasan : ", "&Message :"), reply_, page), 5, 0, Qt::AlignTop);
    grid->addWidget(reply_, 5, 1, 1, 3);
    auto* tools = new QHBoxLayout;
    auto* smaller = iconButton(QStringLiteral("A-"), QStringLiteral("Kecilkan ukuran font"), page);
    auto* bigger = iconButton(QStringLiteral("A+"), QStringLiteral("Besarkan ukuran font"), page);
    menu_ = new PlaceholderMenu(reply_, this);
    auto* variabel = menu_->makeButton(page);
    variabel->setToolTip(QStringLiteral("Variabel SMS"));
    counter_ = new QLabel(page);
    nameControl(counter_, QStringLiteral("Jumlah karakter"));
    tools->addWidget(smaller);
    tools->addWidget(bigger);
    tools->addWidget(variabel);
    tools->addStretch();
    tools->addWidget(counter_);
    grid->addLayout(tools, 6, 1, 1, 3);
    autoReply_ = new QCheckBox(lt(" Jalankan Auto-Reply", " Execute Auto-Reply"), page);
    autoReply_->setToolTip(lt("Auto-Reply akan dieksekusi setelah Auto-Respond",
                              "Auto-Reply will be executed after the Auto-Respond"));
    autoForward_ = new QCheckBox(lt(" Jalankan Auto-Forward", " Execute Auto-Forward"), page);
    autoForward_->setToolTip(lt("Auto-Forward akan dieksekusi setelah Auto-Respond",
                                "Auto-Forward will be executed after the Auto-Respond"));
    signature_ = new QCheckBox(lt(" Sertakan Tanda Tangan diakhir SMS balasan", " Include a signature at the end of the SMS"),
                               page);
    grid->addWidget(autoReply_, 7, 1, 1, 3);
    grid->addWidget(autoForward_, 8, 1, 1, 3);
    grid->addWidget(signature_, 9, 1, 1, 3);

    // Tab " Filter Pengirim".
    auto* page2 = new QWidget(tabs);
    tabs->addTab(page2, lt(" Filter Pengirim", " Sender Filter "));
    auto* l2 = new QVBoxLayout(page2);
    // The order is tied to the string "BAGK", which the load below, filterRadio() and flagBalas()
    // index in the same way: 0 is B for anyone, 1 is A for listed contacts, 2 is G for groups, 3
    // is K for chosen contacts. Moving an entry here without changing those strings would store
    // the wrong filter.
    const struct {
        const char* id;
        const char* en;
        const char* tipId;
        const char* tipEn;
    } filters[4] = {
        {" Pengirim bebas, siapa saja boleh", " Any Sender", "Auto-Respond berlaku untuk semua pengirim",
         "Auto-Respond applies to all senders"},
        {" Pengirim bebas, asalkan terdaftar dalam data Kontak", " Any sender as long as registered in Contact list",
         "Auto-Respond berlaku untuk semua pengirim\nyang terdaftar di data Kontak",
         "Auto-Respond applies to all senders listed in the data Contacts"},
        {" Pengirim hanya boleh dari Grup tertentu", " The sender should only be of a certain group registered",
         "Auto-Respond hanya berlaku untuk Grup tertentu", "Auto-Respond only apply to certain groups"},
        {" Pengirim hanya boleh dari Kontak tertentu", " The sender should be registered in contact list",
         "Auto-Respond berlaku untuk Kontak tertentu", "Auto-Respond apply to a specific contact"}};
    auto* balas = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        balas_[i] = new QRadioButton(lt(filters[i].id, filters[i].en), page2);
        balas_[i]->setToolTip(lt(filters[i].tipId, filters[i].tipEn));
        balas->addButton(balas_[i]);
        l2->addWidget(balas_[i]);
    }
    auto* listsRow = new QHBoxLayout;
    // Builds one captioned list with its add and remove buttons. The list is passed as a pointer
    // to the member pointer because the widget is created in here and groups_ or contacts_ must be
    // set to it.
    auto makeList = [&](const QString& caption, QListWidget** list, const QString& addTip, const QString& delTip,
                        void (RuleForm::*add)(), void (RuleForm::*remove)()) {
        auto* box = new QVBoxLayout;
        *list = new QListWidget(page2);
        box->addWidget(buddyLabel(caption, *list, page2));
        box->addWidget(*list);
        auto* buttons = new QHBoxLayout;
        auto* a = iconButton(QStringLiteral("+"), addTip, page2);
        auto* d = iconButton(QStringLiteral("-"), delTip, page2);
        buttons->addWidget(a);
        buttons->addWidget(d);
        buttons->addStretch();
        box->addLayout(buttons);
        listsRow->addLayout(box);
        connect(a, &QPushButton::clicked, this, add);
        connect(d, &QPushButton::clicked, this, remove);
    };
    makeList(lt("Grup", "Group"), &groups_, lt("Menambahkan Grup", "Add Group"), lt("Menghapus Grup", "Delete Group"),
             &RuleForm::addGroup, &RuleForm::removeGroup);
    makeList(lt("Kontak", "Contact"), &contacts_, lt("Menambahkan Kontak", "Add Contact"),
             lt("Menghapus Kontak", "Delete Contact"), &RuleForm::addContact, &RuleForm::removeContact);
    l2->addLayout(listsRow);
    // WidgetShortcut limits the Insert key to the moment when the group list itself has the focus.
    new QShortcut(QKeySequence(Qt::Key_Insert), groups_, [this] { addGroup(); }, Qt::WidgetShortcut);

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(lt(" &Simpan", " &Save"), this);
    auto* cancel = new QPushButton(lt(" &Batal", " &Cancel"), this);
    nameControl(save, save->text());
    nameControl(cancel, cancel->text());
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    // Defaults, then the stored rule.
    or_->setChecked(true);
    priority_->setValue(5);
    exact_->setChecked(true);
    balas_[0]->setChecked(true);
    // AND or OR has no meaning for an exact keyword. The state is set by hand here and again after
    // loading, because the toggled handler that keeps it up to date is connected later.
    andOrGroup_->setEnabled(false);
    if (mode_ == 1) {
        std::vector<RuleListRow> list;
        // If the rule cannot be loaded, the defaults above stay in the form.
        if (const std::optional<RespondRule> r = loadRule(id_, &list)) {
            keyword_->setText(r->kataKunci);
            reply_->setPlainText(r->balasan);
            autoReply_->setChecked(r->flagAutoReply == QLatin1String("Y"));
            autoForward_->setChecked(r->flagAutoForward == QLatin1String("Y"));
            signature_->setChecked(r->flagSignature == QLatin1String("Y"));
            // Flag "G" matches at i = 2 and checks the third button. A flag outside the four
            // letters matches nothing and leaves the first button checked.
            for (int i = 0; i < 4; ++i)
                if (r->flagBalas == QStringLiteral("BAGK").mid(i, 1)) balas_[i]->setChecked(true);
            exact_->setChecked(r->flagPersis == QLatin1String("Y"));
            // This call does the switch to "contained": Qt ignores an attempt to uncheck the
            // checked button of an exclusive group, so the line before cannot do it alone. A value
            // other than "Y" counts as contained.
            contained_->setChecked(r->flagPersis != QLatin1String("Y"));
            // save() stores an empty AND/OR flag for an exact rule. Then neither button is set to
            // checked here, and the OR default stays.
            and_->setChecked(r->flagAndOr == QLatin1String("N"));
            or_->setChecked(r->flagAndOr == QLatin1String("R"));
            priority_->setValue(r->prioritas);
            andOrGroup_->setEnabled(r->flagPersis != QLatin1String("Y"));
            // A rule has one stored list, and its filter flag tells what the ids mean: groups for
            // "G", otherwise contacts. save() makes the same choice when it collects them.
            QListWidget* target = r->flagBalas == QLatin1String("G") ? groups_ : contacts_;
            for (const RuleListRow& row : list) {
                auto* item = new QListWidgetItem(row.name, target);
                // The id travels with the item under UserRole; the duplicate check and save() read
                // it from there, since names need not be unique.
                item->setData(Qt::UserRole, row.id);
            }
        }
    }
    updateCounter(true);

    connect(exact_, &QRadioButton::toggled, this, [this](bool on) { andOrGroup_->setEnabled(!on); });
    // Keeps the reply within 1600 characters: after pasting up to 1650, the first 1600 remain.
    // Signals are blocked while the text is replaced, or setPlainText() would call this handler
    // again. It also puts the cursor at the start, hence the move to the end.
    connect(reply_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = reply_->toPlainText();
        if (text.size() > 1600) {
            const QSignalBlocker block(reply_);
            reply_->setPlainText(text.left(1600));
            reply_->moveCursor(QTextCursor::End);
        }
        updateCounter(false);
    });
    connect(smaller, &QPushButton::clicked, this, [this] { replyFontSmaller(reply_); });
    connect(bigger, &QPushButton::clicked, this, [this] { replyFontBigger(reply_); });
    connect(save, &QPushButton::clicked, this, [this] {
        // The local button named save hides the method, so this-> is required. When a check or the
        // write fails, the dialog stays open with the input in place.
        if (this->save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence::SelectAll, reply_, [this] { reply_->selectAll(); }, Qt::WidgetShortcut);
    ADD_THREAD_RECORD(KIND_FORM_AUTO_RESPOND, this);
    new FocusBox(this);
    closeOnExit(this);
}

// Returns null for a letter outside "BAGK", so the caller has to test the result.
QRadioButton* RuleForm::filterRadio(QChar flag) const {
    const int i = QStringLiteral("BAGK").indexOf(flag);
    return i >= 0 ? balas_[i] : nullptr;
}

// Gives the letter at the position of the checked button; "B" is the fallback if none is checked.
QString RuleForm::flagBalas() const {
    for (int i = 0; i < 4; ++i)
        if (balas_[i]->isChecked()) return QStringLiteral("BAGK").mid(i, 1);
    return QStringLiteral("B");
}

// Counts the reply text and, if asked to and the box is checked, the signature too: 120 characters
// with a signature of 20 show as "140 karakter". A signature of nothing but blanks adds nothing,
// while another one counts with its outer blanks.
void RuleForm::updateCounter(bool withSignature) {
    long n = reply_->toPlainText().size();
    if (withSignature && signature_->isChecked() && !glo::SIGNATURE.get().trimmed().isEmpty())
        n += glo::SIGNATURE.get().size();
    counter_->setText(QString::number(n) + QStringLiteral(" karakter"));
}

// Adds the picked id to a list unless it is already there. The group argument selects both the
// message and the table for the name, so it must fit the list passed in.
void RuleForm::addToList(QListWidget* list, long id, bool group) {
    if (id == 0) {
        // Nothing was picked: the entries stay, but the current row is cleared, so the remove
        // button has no target.
        list->setCurrentRow(-1);
    } else {
        bool present = false;
        for (int i = 0; i < list->count(); ++i) present = present || list->item(i)->data(Qt::UserRole).toLongLong() == id;
        if (present) {
            if (group)
                say(QStringLiteral("Grup sudah ada dalam daftar."), QStringLiteral("Groups already exist in the list."));
            else
                say(QStringLiteral("Kontak sudah ada dalam daftar."),
                    QStringLiteral("Contacts already exist in the list."));
        } else {
            bool ok = false;
            QString error;
            const Rows rows = dbSelect(group ? QStringLiteral("select nama_grup from grup where id_grup = ?")
                                             : QStringLiteral("select nama_kontak from kontak where id_kontak = ?"),
                                       {qint64(id)}, &ok, &error);
            if (!ok) {
                WRITE_LOG(error);
                sayOnly(error, MSG_EXCLAMATION);
            } else if (!rows.empty()) {
                auto* item = new QListWidgetItem(rows.front()[0].toString(), list);
                item->setData(Qt::UserRole, qint64(id));
                list->setCurrentItem(item);
            }
        }
    }
    list->setFocus();
}

void RuleForm::addGroup() { addToList(groups_, pickGroup(), true); }

void RuleForm::addContact() { addToList(contacts_, pickContact(), false); }

void RuleForm::removeGroup() {
    // Deleting a QListWidgetItem also takes it out of its list. With no current item there is
    // nothing to delete. The stored rule changes only when the form is saved.
    if (QListWidgetItem* item = groups_->currentItem()) delete item;
    groups_->setFocus();
}

void RuleForm::removeContact() {
    if (QListWidgetItem* item = contacts_->currentItem()) delete item;
    contacts_->setFocus();
}

// Returns true when the dialog may close. Each failure returns false before id_ is touched, so the
// user can correct the input and save again.
bool RuleForm::save() {
    const QString exact = exact_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T");
    QString keywords = keyword_->text();
    const QString reply = reply_->toPlainText().left(1600);
    // The checks, each message in turn; the save goes on only when all pass.
    if (keywords.trimmed().isEmpty()) {
        // An empty keyword ends the checks at once. The later ones only set refused, so a keyword
        // with a symbol and an empty reply are both reported in one attempt.
        say(QStringLiteral("Isi pesan harap diisi."), QStringLiteral("Please fill message first."));
        return false;
    }
    bool refused = false;
    // Exact keywords may contain symbols; the test applies to the contained kind alone.
    if (exact == QLatin1String("T") && std::any_of(kSymbols.begin(), kSymbols.end(), [&](QChar c) { return keywords.contains(c); })) {
        say(QStringLiteral("Kata Kunci mengandung Simbol.\r\nUntuk Kata Kunci jamak, pisahkan dengan tanda koma."),
            QStringLiteral("Keywords containing symbol(s).\r\nFor multiple keywords, separated by commas."));
        refused = true;
    }
    if (reply.trimmed().isEmpty()) {
        say(QStringLiteral("Isi pesan harap diisi."), QStringLiteral("Please fill message first."));
        refused = true;
    } else if (reply.contains(QLatin1Char('\''))) {
        say(QStringLiteral("Isi balasan tidak diperbolehkan mengandung karakter petik 1 (')\r\nGanti dengan karakter petik "
                           "2 (\")."),
            QStringLiteral("SMS replies are not allowed to contain a quote character\r\nReplace double quote or backtick."));
        refused = true;
    }
    if (refused) return false;

    // The cut comes after VIRGIN_STRING(), so its result is what has to fit into 254 characters.
    // It is put back into the field so that the user sees the keyword as it will be stored, even
    // if a later step fails.
    keywords = VIRGIN_STRING(keywords).left(254);
    keyword_->setText(keywords);
    const QString andOr = and_->isChecked() ? QStringLiteral("N") : QStringLiteral("R");
    const QString pattern = GENERATE_KATA_KUNCI_LIKE(keywords, exact, andOr);
    // "ERROR" in place of a pattern stops the save, and this method adds no message of its own.
    if (pattern == QLatin1String("ERROR")) return false;
    // Modes other than 0 and 1 pass the checks and close the form without writing.
    if (mode_ != 0 && mode_ != 1) return true;

    RespondRule rule;
    rule.id = id_;
    rule.kataKunci = keywords;
    rule.kataKunciLike = pattern;
    rule.balasan = reply;
    rule.flagAutoReply = autoReply_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T");
    rule.flagAutoForward = autoForward_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T");
    rule.flagSignature = signature_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T");
    rule.flagPersis = exact;
    rule.flagBalas = flagBalas();
    rule.flagAndOr = exact == QLatin1String("Y") ? QString() : andOr;
    rule.prioritas = priority_->value();
    std::vector<qint64> ids;
    // Only the list that belongs to the chosen filter is saved. Contacts entered before switching
    // to a group filter are left out.
    QListWidget* list = rule.flagBalas == QLatin1String("G") ? groups_ : contacts_;
    for (int i = 0; i < list->count(); ++i) ids.push_back(list->item(i)->data(Qt::UserRole).toLongLong());

    auto usedMessage = [&] {
        say(QStringLiteral("Kata Kunci : \"") + keywords + QStringLiteral("\" sudah digunakan.\r\nKetik Kata Kunci yang lain."),
            QStringLiteral("Keyword : \"") + keywords + QStringLiteral("\" has been used.\r\nUse another keyword."));
    };
    QString error;
    if (mode_ == 0) {
        // An empty optional means that the lookup itself failed, which is different from a keyword
        // that is free. The check is made for new rules only; a changed rule may well keep its own
        // keyword, so there a clash is reported by updateRule().
        const std::optional<bool> used = keywordUsed(keywords, &error);
        if (!used) {
            logAndShow(QStringLiteral("Update_Seting_Auto_Respond.Cari_kata_kunci_newRecord Error."), error);
            return false;
        }
        if (*used) {
            usedMessage();
            return false;
        }
    }
    const RuleWrite w = mode_ == 0 ? insertRule(rule, ids, &error) : updateRule(rule, ids, &error);
    // A new rule can end up here as well, when its keyword was free in the lookup but insertRule()
    // finds it taken.
    if (w == RuleWrite::KeywordUsed) {
        usedMessage();
        return false;
    }
    if (w == RuleWrite::Failed) {
        // Nothing of the rule was written; the form keeps what was typed.
        logAndShow(QStringLiteral("Update_Seting_Auto_Respond.Add_Kata_Kunci Error"), error);
        return false;
    }
    // rule.id began as id_, so id_ changes only if the write has put another id into the rule.
    id_ = rule.id;
    return true;
}

}  // namespace tavo::lomitar

namespace tavo {

// exec() blocks until the form is closed, which lets callers reload their list right after this
// returns. Whether the user saved or cancelled is not passed on.
void UPDATE_SETING_AUTO_RESPOND(std::uint8_t mode, long id) {
    lomitar::RuleForm form(mode, id, QApplication::activeWindow());
    form.exec();
}

}  // namespace tavo
