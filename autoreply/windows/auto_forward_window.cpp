/*
 * Lets the user set up SMS auto-forwarding: one global target, rules per sender group, rules per
 * sender contact, the sending channel and a repeat guard. A rule form moves between Browsing, New,
 * Change and Delete; a start method loads the form and sets the mode, a state method enables
 * controls to match, and a save method writes in one transaction and returns to Browsing.
 * ForwardRuleList supplies the sender id of an existing rule, with 0 meaning nothing was chosen.
 * Options go to the settings store and rules to two database tables; messages themselves are not
 * forwarded here.
 */
#include "autoreply/windows/auto_forward_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/rule_form.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "database/lookup_kontak.h"
#include "database/settings_table.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo::lomitar {
namespace {

// Each list registers itself under its own kind, so the contact list and the group list stay
// distinguishable to ADD_THREAD_RECORD.
inline constexpr std::uint8_t KIND_LIST_KONTAK = 81;  // "Q"
inline constexpr std::uint8_t KIND_LIST_GRUP = 80;    // "P"

// Holds the replaceable picker in a function-local static, created on first use. It returns a
// reference so that setForwardRuleListPicker can assign to the same object pickRule tests; until
// something is assigned the picker is empty and the dialog is used.
RuleListPicker& listPicker() {
    static RuleListPicker p;
    return p;
}

// Returns the sender id of the rule the user picked, or 0 when the dialog is dismissed. An
// installed picker replaces the dialog completely. The dialog is modal and lives on the stack, so
// chosen() has to be read before this function returns.
long pickRule(bool contacts) {
    if (listPicker()) return listPicker()(contacts);
    ForwardRuleList list(contacts, QApplication::activeWindow());
    return list.exec() == QDialog::Accepted ? list.chosen() : 0;
}

// Settings store a switch as Y or T. The constructor compares with Y alone, so T and any other
// stored value load as off.
QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("T"); }

// The place name goes to the log only; the user sees just the error text.
void logAndShow(const QString& where, const QString& error) {
    WRITE_LOG(where);
    WRITE_LOG(error);
    sayOnly(error, MSG_EXCLAMATION);
}

// A picked field: a read-only name and a button that opens the picker.
QHBoxLayout* pickedRow(PickedField& f, bool group, const QString& caption, QWidget* parent) {
    // Fills in a PickedField owned by the window. The line edit and button belong to the Qt
    // parent, so the field holds plain pointers and must not delete them. The click is not
    // connected here, because the sender group needs a different handler from the other fields;
    // the constructor wires both kinds.
    auto* row = new QHBoxLayout;
    f.group = group;
    f.name = new QLineEdit(parent);
    f.name->setReadOnly(true);
    f.button = new QPushButton(QStringLiteral("..."), parent);
    f.button->setToolTip(group ? lt("Pilih Grup", "Choose group") : lt("Pilih Kontak", "Choose contact"));
    nameControl(f.button, caption + QStringLiteral(" - ") + f.button->toolTip());
    row->addWidget(buddyLabel(caption, f.name, parent));
    row->addWidget(f.name, 1);
    row->addWidget(f.button);
    return row;
}

}  // namespace

// Affects every later call of pickRule, including those made by the Edit and Delete buttons.
// Passing an empty picker brings the dialog back.
void setForwardRuleListPicker(RuleListPicker picker) { listPicker() = std::move(picker); }

// Keeps id and the shown name in step. The name is looked up from the id, as a group or a contact
// depending on the flag set in pickedRow. If no name comes back, the id falls back to 0: set(57)
// for an entry without a name leaves id 0, and the save methods then treat the field as not
// picked.
void PickedField::set(qint64 newId) {
    id = newId;
    name->setText(newId == 0 ? QString() : group ? GET_NAMA_GRUP_ID(long(newId)).left(40) : GET_NAMA_KONTAK_ID(long(newId)).left(40));
    if (name->text().isEmpty()) id = 0;
}

void PickedField::clear() {
    id = 0;
    name->clear();
}

// --- Rule lists ------------------------------------------------------------------------------

ForwardRuleList::ForwardRuleList(bool contacts, QWidget* parent) : QDialog(parent), contacts_(contacts) {
    // The two modes get different object names, while title, layout and behaviour are shared. What
    // contacts changes further down is the queries, the column count and the caption.
    setObjectName(contacts ? QStringLiteral("DAFTAR_SETING_AUTO_FORWARD_KONTAK") : QStringLiteral("DAFTAR_SETING_AUTO_FORWARD_GRUP"));
    setWindowTitle(lt("Daftar Seting Auto-Forward", "Auto-Forward Setting List"));
    auto* layout = new QVBoxLayout(this);
    name_ = new QLineEdit(this);
    name_->setMaxLength(40);
    layout->addWidget(buddyLabel(contacts ? lt(" &Nama Kontak", " &Contact Name") : lt(" &Nama Grup", " &Group Name"), name_, this));
    layout->addWidget(name_);
    table_ = new QTableWidget(this);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    nameControl(table_, windowTitle());
    layout->addWidget(table_);
    auto* pick = new QPushButton(lt(" &Pilih", " &Select"), this);
    nameControl(pick, pick->text());
    layout->addWidget(pick, 0, Qt::AlignRight);
    resize(620, 400);

    // The rules with their sender and target, sender name order.
    struct Line {
        // The id is that of the sender, which is also what identifies a rule. The first cell must
        // be the sender name, since both the sort and the filter work on it.
        qint64 id;
        QStringList cells;
    };
    std::vector<Line> lines;
    // Runs one query and appends its rows. Column 0 must be the sender id and column 1 the sender
    // name; for contacts column 2 is the phone number. The target text comes from targetColumn
    // unless fixedTarget is given. For example the row (12, A, 0800, B) with kind Kontak becomes
    // the cells A, 0800, Kontak, B. A failed query is reported and adds nothing, but the remaining
    // queries still run.
    auto read = [&](const QString& sql, const QString& kind, int targetColumn, const QString& fixedTarget) {
        bool ok = false;
        QString error;
        const Rows rows = dbSelect(sql, {}, &ok, &error);
        if (!ok) {
            logAndShow(contacts ? QStringLiteral("Seting_Auto_Forward.Get_Seting_Auto_Forward_Kontak Error.")
                                : QStringLiteral("Seting_Auto_Forward.Get_Seting_Auto_Forward_Grup Error."),
                       error);
            return;
        }
        for (const Row& r : rows) {
            // A contact row ends up with four cells and a group row with three, which has to agree
            // with the headings chosen below.
            QStringList cells{r[1].toString().left(40)};
            if (contacts) cells << r[2].toString().left(20);
            cells << kind << (fixedTarget.isEmpty() ? r[targetColumn].toString().left(40) : fixedTarget);
            lines.push_back({r[0].toLongLong(), cells});
        }
    };
    // The three contact queries exclude one another: contact target without group, group target
    // without contact, or neither but with the keyword flag set. The inner joins also leave out a
    // rule whose sender or target no longer has a row of its own.
    if (contacts) {
        read(QStringLiteral("select kaf.id_kontak, kontak.nama_kontak, kontak.no_handphone, kontak2.nama_kontak "
                            "from kontak_auto_forward kaf, kontak, kontak kontak2 where kaf.id_kontak_forward <> 0 "
                            "and kaf.id_grup_forward = 0 and kaf.id_kontak = kontak.id_kontak "
                            "and kaf.id_kontak_forward = kontak2.id_kontak"),
             QStringLiteral("Kontak"), 3, {});
        read(QStringLiteral("select kaf.id_kontak, kontak.nama_kontak, kontak.no_handphone, grup.nama_grup "
                            "from kontak_auto_forward kaf, kontak, grup where kaf.id_grup_forward <> 0 "
                            "and kaf.id_kontak_forward = 0 and kaf.id_kontak = kontak.id_kontak "
                            "and kaf.id_grup_forward = grup.id_grup"),
             QStringLiteral("Grup"), 3, {});
        // Keyword rules have no stored target, because the group is named in the message itself.
        // The fixed text fills the last column, so the 0 passed as target column is not used.
        read(QStringLiteral("select kaf.id_kontak, kontak.nama_kontak, kontak.no_handphone from kontak_auto_forward kaf, "
                            "kontak where kaf.id_grup_forward = 0 and kaf.id_kontak_forward = 0 "
                            "and kaf.fwd_nama_grup = 'Y' and kaf.id_kontak = kontak.id_kontak"),
             QStringLiteral("Grup"), 0, QStringLiteral("FWD#NAMAGRUP#ISIPESAN"));
    } else {
        read(QStringLiteral("select kafg.id_grup, grup.nama_grup, kontak.nama_kontak from kontak_auto_forward_grup kafg, "
                            "kontak, grup where kafg.id_kontak_forward <> 0 and kafg.id_kontak_forward = kontak.id_kontak "
                            "and kafg.id_grup = grup.id_grup"),
             QStringLiteral("Kontak"), 2, {});
        read(QStringLiteral("select kafg.id_grup, grup.nama_grup, grup2.nama_grup from kontak_auto_forward_grup kafg, "
                            "grup, grup as grup2 where kafg.id_grup_forward <> 0 and kafg.id_grup = grup.id_grup "
                            "and kafg.id_grup_forward = grup2.id_grup"),
             QStringLiteral("Grup"), 2, {});
    }
    // The rows come from several queries, so they are merged into one order here, ignoring case.
    // The sort is stable: senders with equal names keep the order of the queries, contact targets
    // ahead of group targets.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.cells[0].compare(b.cells[0], Qt::CaseInsensitive) < 0; });
    // The number of headings sets the column count, and the fill loop reads that many cells per
    // row. Adding a column means changing this list and the cells built in read together.
    const QStringList heads = contacts ? QStringList{lt("Nama Kontak", "Contact Name"), lt("No. Handphone", "Phone Number"),
                                                     lt("Kontak / Grup", "Contact / Group"), lt("Keterangan", "Description")}
                                       : QStringList{lt("SMS dari Grup", "SMS From Group"), lt("Teruskan SMS Ke", "Forward To"),
                                                     lt("Keterangan", "Description")};
    table_->setColumnCount(int(heads.size()));
    table_->setHorizontalHeaderLabels(heads);
    table_->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r)
        for (int c = 0; c < int(heads.size()); ++c) {
            auto* item = new QTableWidgetItem(lines[size_t(r)].cells.value(c));
            // The sender id travels with the item rather than with the row number, so choose can
            // read it back without keeping the lines vector, which is gone once the constructor
            // ends.
            item->setData(Qt::UserRole, lines[size_t(r)].id);
            table_->setItem(r, c, item);
        }
    // With a row selected from the start, the Select button works before the user has touched the
    // table.
    if (table_->rowCount() > 0) table_->selectRow(0);

    connect(name_, &QLineEdit::textChanged, this, &ForwardRuleList::filter);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &ForwardRuleList::choose);
    connect(pick, &QPushButton::clicked, this, &ForwardRuleList::choose);
    ADD_THREAD_RECORD(contacts ? KIND_LIST_KONTAK : KIND_LIST_GRUP, this);
    new FocusBox(this);
    closeOnExit(this);
}

// Hides the rows whose sender name does not contain the trimmed word, ignoring case; an empty word
// matches each row and so shows the whole list again. The first visible row becomes current. When
// nothing matches, the current row stays where it was although it is now hidden, which is why
// choose checks for that.
void ForwardRuleList::filter(const QString& word) {
    int first = -1;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const bool shown = table_->item(r, 0)->text().contains(word.trimmed(), Qt::CaseInsensitive);
        table_->setRowHidden(r, !shown);
        if (shown && first < 0) first = r;
    }
    if (first >= 0) table_->selectRow(first);
}

// Does nothing when the table is empty, where currentRow is -1, or when the current row was
// filtered out. Otherwise chosen_ is set before accept, because pickRule reads it as soon as the
// dialog returns Accepted.
void ForwardRuleList::choose() {
    const int r = table_->currentRow();
    if (r < 0 || table_->isRowHidden(r)) return;
    chosen_ = long(table_->item(r, 0)->data(Qt::UserRole).toLongLong());
    accept();
}

// --- Settings window ----------------------------------------------------------------------------

AutoForwardWindow::AutoForwardWindow(QWidget* parent) : QWidget(parent) {
    // The order inside this constructor matters: widgets are built, then filled from the globals,
    // and only then connected. Filling them after the connections would fire the toggled and
    // valueChanged handlers and write the loaded values straight back to the settings.
    setObjectName(QStringLiteral("SETING_AUTO_FORWARD"));
    setWindowTitle(lt("Seting Auto-Forward", "Setting Auto-Forward"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    // Global.
    auto* p1 = new QWidget(tabs);
    tabs->addTab(p1, lt(" Global ", " Global"));
    auto* l1 = new QVBoxLayout(p1);
    globalSwitch_ = new QCheckBox(lt(" &Aktifkan", " &Enable"), p1);
    nameControl(globalSwitch_, lt("Aktifkan Auto-Forward Global", "Enable global Auto-Forward"));
    l1->addWidget(globalSwitch_);
    auto* g1 = new QGroupBox(lt(" Untuk setiap SMS yang masuk dari nomor / kontak manapun : ", " For every incoming SMS from any number :"), p1);
    auto* gl1 = new QVBoxLayout(g1);
    gl1->addWidget(new QLabel(lt(" Teruskan (Forward) SMS ke : ", " Forward to :"), g1));
    globalK_ = new QRadioButton(lt(" Kontak Lain", " Other contact"), g1);
    globalG_ = new QRadioButton(lt(" Grup", " Group"), g1);
    auto* globalKind = new QButtonGroup(this);
    globalKind->addButton(globalK_);
    globalKind->addButton(globalG_);
    gl1->addWidget(globalK_);
    gl1->addLayout(pickedRow(globalContact_, false, lt("Kontak global", "Global contact"), g1));
    gl1->addWidget(globalG_);
    gl1->addLayout(pickedRow(globalGroup_, true, lt("Grup global", "Global group"), g1));
    l1->addWidget(g1);
    auto* saveGlobal = new QPushButton(lt(" Simpan", " Save"), p1);
    nameControl(saveGlobal, lt("Simpan Global", "Save Global"));
    l1->addWidget(saveGlobal, 0, Qt::AlignRight);
    l1->addWidget(wrapped(lt("Auto-Forward Global hanya berfungsi jika diaktifkan dan jika Auto-Forward Grup atau "
                             "Auto-Forward Kontak tidak memenuhi kondisi",
                             "Auto-Forward Global only work if it is enabled and if the Auto-Forward by Group or "
                             "Auto-Forward by Contact does not meet any conditions"),
                          p1));
    l1->addWidget(new QLabel(lt("Prioritas Ke-3", "Priority #3"), p1));
    l1->addStretch();

    // Group and contact rules share the layout of their form.
    auto ruleButtons = [this](QWidget* page, QPushButton** buttons, const QString& suffix) {
        auto* row = new QHBoxLayout;
        // The position in this array is a contract with the rest of the class. Slots 0 to 2 start
        // an action and are enabled while browsing; slots 3 and 4 finish or cancel it and are
        // enabled otherwise. The state methods and the connections address the buttons by these
        // indexes.
        const QString texts[5] = {lt(" Seting Baru", " New Setting"), lt(" Ubah", " Edit"), lt(" Hapus", " Delete"),
                                  lt("&Simpan", "&Save"), lt(" Batal", " Cancel")};
        for (int i = 0; i < 5; ++i) {
            buttons[i] = new QPushButton(texts[i], page);
            nameControl(buttons[i], texts[i] + suffix);
            row->addWidget(buttons[i]);
        }
        row->addStretch();
        return row;
    };
    auto* p2 = new QWidget(tabs);
    tabs->addTab(p2, lt(" Grup ", " Group"));
    auto* l2 = new QVBoxLayout(p2);
    l2->addLayout(ruleButtons(p2, groupButtons_, lt(" Grup", " Group")));
    groupSwitch_ = new QCheckBox(lt(" Ak&tifkan", " Ena&ble"), p2);
    nameControl(groupSwitch_, lt("Aktifkan Auto-Forward Grup", "Enable group Auto-Forward"));
    l2->addWidget(groupSwitch_);
    auto* g2 = new QGroupBox(lt(" Untuk setiap SMS yang masuk dari Grup : ", " For every incoming SMS from the Group :"), p2);
    auto* gl2 = new QVBoxLayout(g2);
    gl2->addLayout(pickedRow(inGroup_, true, lt("Grup pengirim", "Sender group"), g2));
    gl2->addWidget(new QLabel(lt(" Teruskan (Forward) SMS ke : ", " Forward to :"), g2));
    groupK_ = new QRadioButton(lt(" Kontak lain", " Other Contact"), g2);
    groupG_ = new QRadioButton(lt(" Grup", " Group"), g2);
    auto* groupKind = new QButtonGroup(this);
    groupKind->addButton(groupK_);
    groupKind->addButton(groupG_);
    gl2->addWidget(groupK_);
    gl2->addLayout(pickedRow(groupTargetContact_, false, lt("Kontak tujuan grup", "Group target contact"), g2));
    gl2->addWidget(groupG_);
    gl2->addLayout(pickedRow(groupTargetGroup_, true, lt("Grup tujuan grup", "Group target group"), g2));
    l2->addWidget(g2);
    l2->addWidget(new QLabel(lt("Prioritas Ke-2", "Priority #2"), p2));
    l2->addStretch();

    auto* p3 = new QWidget(tabs);
    tabs->addTab(p3, lt(" Kontak ", " Contact"));
    auto* l3 = new QVBoxLayout(p3);
    l3->addLayout(ruleButtons(p3, contactButtons_, lt(" Kontak", " Contact")));
    contactSwitch_ = new QCheckBox(lt(" Akti&fkan", " Enab&le"), p3);
    nameControl(contactSwitch_, lt("Aktifkan Auto-Forward Kontak", "Enable contact Auto-Forward"));
    l3->addWidget(contactSwitch_);
    auto* g3 = new QGroupBox(lt(" Untuk setiap SMS yang masuk dari kontak : ", " For every incoming SMS from contact :"), p3);
    auto* gl3 = new QVBoxLayout(g3);
    gl3->addLayout(pickedRow(inContact_, false, lt("Kontak pengirim", "Sender contact"), g3));
    gl3->addWidget(new QLabel(lt(" Teruskan (Forward) SMS ke : ", " Forward to :"), g3));
    contactK_ = new QRadioButton(lt(" Kontak lain", " Other Contact"), g3);
    contactG_ = new QRadioButton(lt(" Grup", " Group"), g3);
    contactF_ = new QRadioButton(lt(" Grup dengan kata kunci FWD#NAMAGRUP#ISIPESAN", " Groups with the keyword FWD#Group-Name#Message"), g3);
    auto* contactKind = new QButtonGroup(this);
    // The third choice, forwarding by keyword, has no picker of its own because the message
    // supplies the group name. saveContactRule treats it as the case left when neither of the
    // other two is checked.
    for (QRadioButton* b : {contactK_, contactG_, contactF_}) contactKind->addButton(b);
    gl3->addWidget(contactK_);
    gl3->addLayout(pickedRow(contactTargetContact_, false, lt("Kontak tujuan kontak", "Contact target contact"), g3));
    gl3->addWidget(contactG_);
    gl3->addLayout(pickedRow(contactTargetGroup_, true, lt("Grup tujuan kontak", "Contact target group"), g3));
    gl3->addWidget(contactF_);
    l3->addWidget(g3);
    l3->addWidget(new QLabel(lt("Prioritas Ke-1", "Priority #1"), p3));
    l3->addWidget(new QLabel(lt("Contoh SMS : FWD#DEALER#dapatkan diskon 20% sd tgl 31-12-2011",
                                "Example : FWD#DEALER#Get discount 20% OFF at Christmas sale"),
                             p3));
    l3->addStretch();

    // Header and channel.
    auto* p4 = new QWidget(tabs);
    tabs->addTab(p4, QStringLiteral(" Header dan Modem "));
    auto* l4 = new QVBoxLayout(p4);
    l4->addWidget(wrapped(lt("Pesan yang diteruskan akan ditambahkan teks AutoFWD, NO_HANDPHONE dan NAMA KONTAK",
                             "Add text \"AutoFWD, Phone Number and Contact Name\" to message that will be forwarded"),
                          p4));
    header_ = new QCheckBox(lt(" Tambahkan nomor pengirim ke &Header (di awal SMS)", " Add the sender number to &Header"), p4);
    nameControl(header_, header_->text());
    l4->addWidget(header_);
    // The helper builds the whole box; the pointers kept from it are the ones used later to load,
    // show and store the channel.
    const ModemFilterBox mf = modemFilterBox(QStringLiteral("Untuk SMS yang diterima, teruskan(forward) menggunakan modem : "), QStringLiteral(" Tertentu. Pilihan modem : "), p4);
    same_ = mf.same;
    fixed_ = mf.fixed;
    channelBox_ = mf.channel;
    hint_ = mf.hint;
    l4->addWidget(mf.box);
    l4->addStretch();

    auto* p5 = new QWidget(tabs);
    tabs->addTab(p5, lt(" Lain-lain ", " Other"));
    auto* l5 = new QVBoxLayout(p5);
    const RepeatGuardBox repeat = repeatGuardBox(
        QStringLiteral(" Untuk menghindari pengulangan pengiriman : "),
        QStringLiteral(" Auto-Forward tidak dijalankan (SMS tidak dikirim) jika nomor penerima dan isi pesan sudah"), 1, 24,
        QStringLiteral("Centang opsi diatas jika Auto Forward mengirim SMS ke penerima dengan nomor dan konten yang sama "
                       "secara berulang. Hal ini untuk menghindari terjadinya pengulangan(looping)."),
        p5);
    skip_ = repeat.skip;
    hours_ = repeat.hours;
    l5->addWidget(repeat.box);
    l5->addStretch();

    auto* close = new QPushButton(lt(" &Keluar", " E&xit"), this);
    nameControl(close, close->text());
    outer->addWidget(close, 0, Qt::AlignRight);

    // The globals.
    skip_->setChecked(glo::AUTO_FORWARD_FLAG_SKIP_IF_SENT.get() == QLatin1String("Y"));
    // A stored limit below one hour is raised to 1, so 0 loads as 1 while 6 stays 6.
    hours_->setValue(std::max<int>(1, glo::AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT.load()));
    globalSwitch_->setChecked(glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.get() == QLatin1String("Y"));
    groupSwitch_->setChecked(glo::AKTIFKAN_AUTO_FORWARD_GRUP.get() == QLatin1String("Y"));
    contactSwitch_->setChecked(glo::AKTIFKAN_AUTO_FORWARD_KONTAK.get() == QLatin1String("Y"));
    header_->setChecked(glo::AUTO_FORWARD_HEADER.get() == QLatin1String("Y"));
    // Only the target that is in use gets loaded. Any value other than K takes the group branch,
    // which agrees with saveGlobal, where an unchecked contact radio also means group.
    const bool toContact = glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.get() == QLatin1String("K");
    globalK_->setChecked(toContact);
    globalG_->setChecked(glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.get() == QLatin1String("G"));
    if (toContact)
        globalContact_.set(glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK.load());
    else
        globalGroup_.set(glo::AUTO_FORWARD_GLOBAL_KODE_GRUP.load());
    // Choice 1 keeps the same channel and choice 2 uses a fixed one. The box and channel_ first
    // take Modem 1 as a default, so a user who switches to the fixed option later starts from a
    // real entry; only choice 2 replaces this default with the stored channel.
    const QString choice = glo::AUTO_FORWARD_MODEM_KIRIM.get();
    same_->setChecked(choice == QLatin1String("1"));
    fixed_->setChecked(choice == QLatin1String("2"));
    channelBox_->setCurrentIndex(channelBox_->findText(QStringLiteral("Modem 1")));
    channel_ = 1;
    if (choice == QLatin1String("2")) {
        channel_ = glo::AUTO_FORWARD_MODEM_TERTENTU.load();
        channelBox_->setCurrentIndex(channelBox_->findText(channelListText(channel_)));
    }
    // The automatic entry has its own channel number and an explanatory hint. Setting the index
    // from code does not emit textActivated, so both are set by hand here as well.
    if (channelBox_->currentText() == QLatin1String("Otomatis")) {
        channel_ = 9901;
        hint_->setText(otomatisHint());
    }
    contactK_->setChecked(true);
    groupK_->setChecked(true);

    // Rules that forward nowhere go.
    for (const char* sql :
         {"delete from kontak_auto_forward_grup where (id_kontak_forward = 0 or id_kontak_forward is null) and "
          "(id_grup_forward = 0 or id_grup_forward is null)",
          "delete from kontak_auto_forward where (id_kontak_forward = 0 or id_kontak_forward is null) and "
          "(id_grup_forward = 0 or id_grup_forward is null) and (fwd_nama_grup = 'T' or fwd_nama_grup is null or "
          "fwd_nama_grup = '')"}) {
        // Runs each time the window opens, before any rule can be listed. A contact rule with both
        // target ids 0 is kept when its keyword flag is Y, since it still forwards by group name;
        // with T it is removed. A failure is shown but stops neither the second delete nor the
        // window.
        QString error;
        if (!dbExec(QLatin1String(sql), {}, &error)) {
            WRITE_LOG(error);
            sayOnly(error, MSG_EXCLAMATION);
        }
    }
    groupState();
    contactState();

    new FocusBox(this);
    // Pickers.
    for (PickedField* f : {&globalContact_, &globalGroup_, &groupTargetContact_, &groupTargetGroup_,
                           &contactTargetContact_, &contactTargetGroup_, &inContact_}) {
        // The lambda keeps the pointer to the member field, not the loop variable, and the window
        // is the connection's context, so the pointer is not used after the window is gone. A pick
        // of 0 leaves the earlier choice in place.
        connect(f->button, &QPushButton::clicked, this, [f] {
            const long id = f->group ? pickGroup() : pickContact();
            if (id != 0) f->set(id);
        });
    }
    // The sender group is kept out of the loop above because a new rule warns at once when that
    // group already has one. This is only an early notice: the pick stays in the field, and
    // saveGroupRule makes the check that refuses it. The sender contact has no such notice and is
    // checked on saving.
    connect(inGroup_.button, &QPushButton::clicked, this, [this] {
        const long id = pickGroup();
        if (id == 0) return;
        inGroup_.set(id);
        if (groupMode_ == New && groupTaken(inGroup_.id, inGroup_.name->text())) return;
    });
    connect(saveGlobal, &QPushButton::clicked, this, [this] { this->saveGlobal(); });
    connect(groupButtons_[0], &QPushButton::clicked, this, [this] { startGroup(New); });
    // The picker runs before startGroup is entered. If it is dismissed, startGroup receives 0 and
    // returns without touching the form or the mode.
    connect(groupButtons_[1], &QPushButton::clicked, this, [this] { startGroup(Change, pickRule(false)); });
    connect(groupButtons_[2], &QPushButton::clicked, this, [this] { startGroup(Delete, pickRule(false)); });
    connect(groupButtons_[3], &QPushButton::clicked, this, [this] { saveGroupRule(); });
    connect(groupButtons_[4], &QPushButton::clicked, this, &AutoForwardWindow::cancelGroup);
    connect(contactButtons_[0], &QPushButton::clicked, this, [this] { startContact(New); });
    connect(contactButtons_[1], &QPushButton::clicked, this, [this] { startContact(Change, pickRule(true)); });
    connect(contactButtons_[2], &QPushButton::clicked, this, [this] { startContact(Delete, pickRule(true)); });
    connect(contactButtons_[3], &QPushButton::clicked, this, [this] { saveContactRule(); });
    connect(contactButtons_[4], &QPushButton::clicked, this, &AutoForwardWindow::cancelContact);
    // Switches and options are stored as they change.
    connect(groupSwitch_, &QCheckBox::toggled, this, [](bool on) { saveSetting(QStringLiteral("AKTAFGRUP"), yn(on)); });
    connect(contactSwitch_, &QCheckBox::toggled, this, [](bool on) { saveSetting(QStringLiteral("AKTAFKONTAK"), yn(on)); });
    connect(header_, &QCheckBox::toggled, this, [](bool on) { saveSetting(QStringLiteral("AFHEADER"), yn(on)); });
    connect(skip_, &QCheckBox::toggled, this, [](bool on) { saveSetting(QStringLiteral("AFSKIPJAM"), yn(on)); });
    connect(hours_, &QSpinBox::valueChanged, this, [](int h) { saveSetting(QStringLiteral("AFBATASJAM"), QString::number(h)); });
    // Changing the choice emits this signal twice, for the radio going off and for the one going
    // on. Acting only on the second stores the new choice once.
    connect(mf.radios, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on) storeChannel();
    });
    // This signal comes from a user's choice only, not from setCurrentIndex. channel_ follows the
    // box even while the same-channel option is active, but is stored only under the fixed option;
    // switching to that option later stores the remembered channel through storeChannel.
    connect(channelBox_, &QComboBox::textActivated, this, [this](const QString& text) {
        QString hint;
        channel_ = channelOfListText(text, channel_, &hint);
        hint_->setText(hint);
        if (fixed_->isChecked()) storeChannel();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    closeOnExit(this);
    // From here on storeChannel is allowed to write.
    loading_ = false;
}

// Makes storeChannel return at once if a signal still reaches it while the window is being taken
// down.
AutoForwardWindow::~AutoForwardWindow() { loading_ = true; }

// Writes two settings that belong together, the choice first and the channel only if that
// succeeded. With the fixed option and channel_ 3, AFMDMKRMOTO becomes 2 and AFMDMKE becomes 3.
// When neither radio is checked nothing is written.
void AutoForwardWindow::storeChannel() {
    if (loading_) return;
    if (same_->isChecked()) {
        if (saveSetting(QStringLiteral("AFMDMKRMOTO"), QStringLiteral("1")))
            saveSetting(QStringLiteral("AFMDMKE"), QStringLiteral("9902"));
    } else if (fixed_->isChecked()) {
        if (saveSetting(QStringLiteral("AFMDMKRMOTO"), QStringLiteral("2")))
            saveSetting(QStringLiteral("AFMDMKE"), QString::number(channel_));
    }
}

// A target is demanded only while the switch is on, so forwarding can be turned off without one.
// If the target is missing, the switch is unchecked in the form and the method returns before
// storing; pressing Save again then passes these checks with the switch off.
bool AutoForwardWindow::saveGlobal() {
    const bool toContact = globalK_->isChecked();
    if (globalSwitch_->isChecked()) {
        if (toContact && globalContact_.id == 0) {
            sayOnly(QStringLiteral("Pilih nama kontak terlebih dahulu.\r\nSeting di-non-aktifkan."));
            globalSwitch_->setChecked(false);
            return false;
        }
        if (!toContact && globalGroup_.id == 0) {
            sayOnly(QStringLiteral("Pilih nama grup terlebih dahulu.\r\nSeting di-non-aktifkan."));
            globalSwitch_->setChecked(false);
            return false;
        }
    }
    // The target not in use is written as 0, so at most one id is set. Contact 12 with the switch
    // on gives Y, K, 12 and 0 in this order.
    const std::pair<const char*, QString> keys[] = {
        {"AKTAFGBL", yn(globalSwitch_->isChecked())},
        {"AFGKNTGRP", toContact ? QStringLiteral("K") : QStringLiteral("G")},
        {"AFKDKONTAK", toContact ? QString::number(globalContact_.id) : QStringLiteral("0")},
        {"AFKDGRUP", toContact ? QStringLiteral("0") : QString::number(globalGroup_.id)}};
    // Stops at the first key that cannot be stored, so the success message below appears only
    // after all of them were written.
    for (const auto& [key, value] : keys)
        if (!saveSetting(QLatin1String(key), value)) return false;  // the store showed its error
    say(QStringLiteral("Seting Global telah disimpan."), QStringLiteral("Global settings have been saved."));
    return true;
}

// --- Group rules ----------------------------------------------------------------------------

void AutoForwardWindow::groupState() {
    // Derives the enabled controls from groupMode_ alone, so it has to be called after each change
    // of mode. The sender picker is open for New only, because the sender group identifies the
    // rule and an existing rule keeps its own.
    const bool browsing = groupMode_ == Browsing;
    for (int i = 0; i < 3; ++i) groupButtons_[i]->setEnabled(browsing);
    for (int i = 3; i < 5; ++i) groupButtons_[i]->setEnabled(!browsing);
    inGroup_.button->setEnabled(groupMode_ == New);
    for (QWidget* w : {static_cast<QWidget*>(groupTargetContact_.button), static_cast<QWidget*>(groupTargetGroup_.button),
                       static_cast<QWidget*>(groupK_), static_cast<QWidget*>(groupG_)})
        w->setEnabled(!browsing);
    if (groupMode_ == Delete)
        groupButtons_[3]->setText(lt("&Hapus", "&Delete"));
    else if (!browsing)
        groupButtons_[3]->setText(lt("&Simpan", "&Save"));
}

// Shows the message itself, so a caller that gets true only has to stop. It counts outside any
// transaction, and the answer can be out of date by the time of the insert; saveGroupRule
// therefore counts again inside its transaction.
bool AutoForwardWindow::groupTaken(qint64 id, const QString& name) {
    if (dbScalar(QStringLiteral("select count(*) from kontak_auto_forward_grup where id_grup = ?"), {id}).toLongLong() == 0)
        return false;
    say(QStringLiteral("Grup : ") + name + QStringLiteral("\r\nSudah masuk ke dalam seting.\r\n\r\nPilih Grup yang lain atau Edit seting untuk Grup ini."),
        QStringLiteral("Group : ") + name + QStringLiteral("\r\nAlready exists in setting.\r\n\r\nSelect other group or change setting for this group."));
    return true;
}

// Prepares the form for one action. For Change and Delete an id of 0 means no rule was picked, and
// the form is left as it was. Otherwise old picks are cleared first, so nothing from the previous
// rule can be saved with this one, and the id is kept in groupRuleId_ for saveGroupRule.
void AutoForwardWindow::startGroup(int mode, long id) {
    if (mode != New && id == 0) return;
    inGroup_.clear();
    groupTargetContact_.clear();
    groupTargetGroup_.clear();
    groupK_->setChecked(true);
    groupRuleId_ = id;
    if (mode != New) {
        bool ok = false;
        QString error;
        const Rows rows = dbSelect(QStringLiteral("select id_kontak_forward, id_grup_forward from kontak_auto_forward_grup "
                                                  "where id_grup = ?"),
                                   {qint64(id)}, &ok, &error);
        // Returning here leaves groupMode_ unchanged, so a rule that could not be read does not
        // open for editing or deletion.
        if (!ok) {
            logAndShow(QStringLiteral("Seting_Auto_Forward.Edit Error"), error);
            return;
        }
        inGroup_.set(id);
        // No row means the rule disappeared after the list was read. The form still opens without
        // a target, and saveGroupRule reports the missing rule.
        if (!rows.empty()) {
            // A stored row normally has one target set: (0, 7) fills the group field and checks
            // the group radio. The contact is tested second, so if both ids are set the contact
            // radio ends up checked.
            if (rows[0][1].toLongLong() != 0) {
                groupTargetGroup_.set(rows[0][1].toLongLong());
                groupG_->setChecked(true);
            }
            if (rows[0][0].toLongLong() != 0) {
                groupTargetContact_.set(rows[0][0].toLongLong());
                groupK_->setChecked(true);
            }
        }
    }
    groupMode_ = mode;
    groupState();
    if (mode == New) inGroup_.button->setFocus();
}

// Serves the Cancel button and also ends a successful save. The state is refreshed before setting
// the focus because Qt does not give focus to a disabled button, and the New button is disabled
// outside Browsing. The picked names stay visible until startGroup clears them.
void AutoForwardWindow::cancelGroup() {
    groupMode_ = Browsing;
    groupState();
    groupButtons_[0]->setFocus();
}

// Carries out whatever groupMode_ says: insert, update or delete. Input is checked first, then the
// rule's presence is checked again under a transaction, and only then is it written. Each failure
// returns false with the form and mode unchanged, so the user can correct the input and try again.
bool AutoForwardWindow::saveGroupRule() {
    if (inGroup_.id == 0) {
        say(QStringLiteral("Pilih Grup terlebih dahulu."), QStringLiteral("Choose group first."));
        return false;
    }
    if (groupMode_ == New && groupTaken(inGroup_.id, inGroup_.name->text())) return false;
    const bool toContact = groupK_->isChecked();
    // Target checks are skipped for Delete, which needs the sender id alone.
    if (groupMode_ != Delete && toContact && groupTargetContact_.id == 0) {
        say(QStringLiteral("Pilih Kontak yang akan di-Forward terlebih dahulu."), QStringLiteral("Choose contact that will be forwarded."));
        return false;
    }
    if (groupMode_ != Delete && !toContact && groupTargetGroup_.id == 0) {
        say(QStringLiteral("Pilih Grup Kontak yang akan di-Forward terlebih dahulu."), QStringLiteral("Choose group that will be forwarded."));
        return false;
    }
    // The input checks come earlier so that a message box waiting for an answer about missing
    // input does not hold a transaction open.
    DbTransaction tx;
    if (!tx.started()) {
        logAndShow(QStringLiteral("Seting_Auto_Forward.Logout_Grup Error."), tx.error());
        return false;
    }
    // For an existing rule the id remembered by startGroup is used, since that is the row that was
    // loaded; only a new rule takes the id from the picker.
    const qint64 id = groupMode_ == New ? inGroup_.id : groupRuleId_;
    // The radio decides which id counts and the other is stored as 0, even if its field still
    // shows a name. With group 7 picked and the group radio checked, contact is 0 and group is 7.
    const qint64 contact = toContact ? groupTargetContact_.id : 0;
    const qint64 group = toContact ? 0 : groupTargetGroup_.id;
    bool ok = false;
    QString error;
    // The locking read belongs to the same transaction as the write below, so the answer about
    // whether the rule exists is meant to hold until the commit.
    const QVariant present = dbScalar(QStringLiteral("select count(*) from kontak_auto_forward_grup where id_grup = ? for update"),
                                      {id}, &ok, &error);
    if (!ok) {
        logAndShow(QStringLiteral("Seting_Auto_Forward.Cari_Seting_Grup_Add Error"), error);
        return false;
    }
    // Catches a rule for the same group that was added after groupTaken looked.
    if (groupMode_ == New && present.toLongLong() > 0) {
        say(QStringLiteral("Seting untuk ") + inGroup_.name->text() + QStringLiteral(" sudah ada.\r\nData tidak ditambahkan."),
            QStringLiteral("Setting for ") + inGroup_.name->text() + QStringLiteral(" already exists.\r\nAdding failed."));
        return false;
    }
    // The rule was removed after it was opened, so there is nothing to update or delete.
    if (groupMode_ != New && present.toLongLong() == 0) {
        WRITE_LOG(QStringLiteral("Referensi id_grup tidak ditemukan. Seting_Auto_Forward.Cari_Seting_Grup_Edit."));
        say(QStringLiteral("Referensi id_grup tidak ditemukan.\r\nData tidak disimpan."),
            groupMode_ == Delete ? QStringLiteral("ID Group not found.\r\nData not saved.")
                                 : QStringLiteral("Id_Grup reference not found.\r\nSave failed."));
        return false;
    }
    // The bound values follow the order of the placeholders, which differs between the statements:
    // the insert takes the id first, the update takes it last for its where clause.
    if (groupMode_ == New)
        ok = dbExec(QStringLiteral("insert into kontak_auto_forward_grup(id_grup, id_kontak_forward, id_grup_forward) values(?, ?, ?)"),
                    {id, contact, group}, &error);
    else if (groupMode_ == Change)
        ok = dbExec(QStringLiteral("update kontak_auto_forward_grup set id_kontak_forward = ?, id_grup_forward = ? where id_grup = ?"),
                    {contact, group, id}, &error);
    else
        ok = dbExec(QStringLiteral("delete from kontak_auto_forward_grup where id_grup = ?"), {id}, &error);
    // A failed commit is turned into the same error path as a failed statement. The form therefore
    // leaves its mode only once the change has been committed.
    if (ok && !tx.commit()) {
        ok = false;
        error = tx.error();
    }
    if (!ok) {
        logAndShow(QStringLiteral("Seting_Auto_Forward.Add_Seting_Grup Error"), error);
        return false;
    }
    cancelGroup();
    return true;
}

// --- Contact rules --------------------------------------------------------------------------

void AutoForwardWindow::contactState() {
    const bool browsing = contactMode_ == Browsing;
    for (int i = 0; i < 3; ++i) contactButtons_[i]->setEnabled(browsing);
    for (int i = 3; i < 5; ++i) contactButtons_[i]->setEnabled(!browsing);
    inContact_.button->setEnabled(contactMode_ == New);
    // Delete shows the rule's targets but keeps them locked, so the user confirms exactly what was
    // loaded.
    const bool targets = contactMode_ == New || contactMode_ == Change;
    for (QWidget* w : {static_cast<QWidget*>(contactTargetContact_.button), static_cast<QWidget*>(contactTargetGroup_.button),
                       static_cast<QWidget*>(contactK_), static_cast<QWidget*>(contactG_), static_cast<QWidget*>(contactF_)})
        w->setEnabled(targets);
    if (contactMode_ == Delete)
        contactButtons_[3]->setText(lt("&Hapus", "&Delete"));
    else if (contactMode_ == New)
        contactButtons_[3]->setText(lt("&Simpan", "&Save"));
}

// Works like startGroup, with a third kind of target for keyword rules. The mode is changed last,
// so a failed read returns while the form is still in its earlier mode.
void AutoForwardWindow::startContact(int mode, long id) {
    if (mode != New && id == 0) return;
    inContact_.clear();
    contactTargetContact_.clear();
    contactTargetGroup_.clear();
    contactK_->setChecked(true);
    contactRuleId_ = id;
    if (mode != New) {
        bool ok = false;
        QString error;
        const Rows rows = dbSelect(QStringLiteral("select id_kontak_forward, id_grup_forward, fwd_nama_grup from "
                                                  "kontak_auto_forward where id_kontak = ?"),
                                   {qint64(id)}, &ok, &error);
        if (!ok) {
            logAndShow(QStringLiteral("Seting_Auto_Forward.Edit Error"), error);
            return;
        }
        inContact_.set(id);
        if (!rows.empty()) {
            const qint64 toContact = rows[0][0].toLongLong(), toGroup = rows[0][1].toLongLong();
            // The keyword flag counts only when both ids are 0; otherwise the ids decide, the
            // contact ahead of the group. So (0, 0, Y) checks the keyword radio, (12, 0) the
            // contact radio and (0, 7) the group radio.
            if (toContact == 0 && toGroup == 0 && rows[0][2].toString() == QLatin1String("Y")) {
                contactF_->setChecked(true);
            } else if (toContact != 0) {
                contactTargetContact_.set(toContact);
                contactK_->setChecked(true);
            } else {
                contactTargetGroup_.set(toGroup);
                contactG_->setChecked(true);
            }
        }
    }
    contactMode_ = mode;
    contactState();
    if (mode == New) inContact_.button->setFocus();
}

// Also runs after a successful save. Unlike cancelGroup it empties the sender and target fields at
// once. The New button gets the focus last, after contactState has enabled it again.
void AutoForwardWindow::cancelContact() {
    inContact_.clear();
    contactTargetContact_.clear();
    contactTargetGroup_.clear();
    contactMode_ = Browsing;
    contactState();
    contactButtons_[0]->setFocus();
}

// Follows the same sequence as saveGroupRule: input checks, transaction, locking count, write,
// commit. The difference is the keyword kind, which needs no picked target.
bool AutoForwardWindow::saveContactRule() {
    if (inContact_.id == 0) {
        say(QStringLiteral("Pilih Kontak terlebih dahulu."), QStringLiteral("Select contact first."));
        return false;
    }
    // Reduces the three radios to one letter that the checks and the stored values below all use;
    // F is what remains when neither K nor G is checked.
    const QString kind = contactK_->isChecked() ? QStringLiteral("K") : contactG_->isChecked() ? QStringLiteral("G") : QStringLiteral("F");
    if (contactMode_ != Delete && kind == QLatin1String("K") && contactTargetContact_.id == 0) {
        say(QStringLiteral("Pilih Kontak yang akan di-Forward terlebih dahulu."), QStringLiteral("Choose contact that will be forwarded."));
        return false;
    }
    if (contactMode_ != Delete && kind == QLatin1String("G") && contactTargetGroup_.id == 0) {
        say(QStringLiteral("Pilih Grup Kontak yang akan di-Forward terlebih dahulu."), QStringLiteral("Choose group that will be forwarded."));
        return false;
    }
    DbTransaction tx;
    if (!tx.started()) {
        logAndShow(QStringLiteral("Seting_Auto_Forward.Logout_Kontak Error."), tx.error());
        return false;
    }
    const qint64 id = contactMode_ == New ? inContact_.id : contactRuleId_;
    // Each kind fills one of the three values: K the contact id, G the group id, F the keyword
    // flag. A keyword rule is therefore stored with both ids 0 and Y, the combination startContact
    // recognises and the cleanup on opening leaves alone.
    const qint64 contact = kind == QLatin1String("K") ? contactTargetContact_.id : 0;
    const qint64 group = kind == QLatin1String("G") ? contactTargetGroup_.id : 0;
    const QString byKeyword = kind == QLatin1String("F") ? QStringLiteral("Y") : QStringLiteral("");
    bool ok = false;
    QString error;
    const QVariant present = dbScalar(QStringLiteral("select count(*) from kontak_auto_forward where id_kontak = ? for update"),
                                      {id}, &ok, &error);
    if (!ok) {
        logAndShow(QStringLiteral("Seting_Auto_Forward.Cari_Seting_Kontak_Add Error"), error);
        return false;
    }
    // This is the only duplicate check for contacts, so choosing a contact that already has a rule
    // is reported when saving and not when picking.
    if (contactMode_ == New && present.toLongLong() > 0) {
        say(QStringLiteral("Seting untuk ") + inContact_.name->text() + QStringLiteral(" sudah ada.\r\nData tidak ditambahkan."),
            QStringLiteral("Setting for ") + inContact_.name->text() + QStringLiteral(" already exists.\r\nAdding failed."));
        return false;
    }
    // As with groups, a rule that vanished while the form was open is logged and reported instead
    // of being written to no row.
    if (contactMode_ != New && present.toLongLong() == 0) {
        WRITE_LOG(QStringLiteral("Referensi id_kontak tidak ditemukan. Seting_Auto_Forward.Cari_Seting_Kontak_Edit."));
        say(QStringLiteral("Referensi id_kontak tidak ditemukan.\r\nData tidak disimpan."),
            QStringLiteral("Id_kontak reference not found.\r\nSave failed."));
        return false;
    }
    if (contactMode_ == New)
        ok = dbExec(QStringLiteral("insert into kontak_auto_forward(id_kontak, id_kontak_forward, id_grup_forward, fwd_nama_grup) "
                                   "values(?, ?, ?, ?)"),
                    {id, contact, group, byKeyword}, &error);
    else if (contactMode_ == Change)
        ok = dbExec(QStringLiteral("update kontak_auto_forward set id_kontak_forward = ?, id_grup_forward = ?, fwd_nama_grup = ? "
                                   "where id_kontak = ?"),
                    {contact, group, byKeyword, id}, &error);
    else
        ok = dbExec(QStringLiteral("delete from kontak_auto_forward where id_kontak = ?"), {id}, &error);
    // Commit errors join the write errors here, so the form is cleared only after the change has
    // been committed.
    if (ok && !tx.commit()) {
        ok = false;
        error = tx.error();
    }
    if (!ok) {
        logAndShow(QStringLiteral("Seting_Auto_Forward.Add_Seting_Kontak Error"), error);
        return false;
    }
    cancelContact();
    return true;
}

}  // namespace tavo::lomitar

namespace tavo {

// With flag 1 the request is handed to openWindow by window name, passing the flag along, and
// nothing is created here. Any other flag builds and shows the window directly. That window has no
// parent and no pointer to it is kept, so WA_DeleteOnClose is what frees it when the user closes
// it.
void SETING_AUTO_FORWARD(const QString& flag) {
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("SETING_AUTO_FORWARD"), {flag});
        return;
    }
    auto* w = new lomitar::AutoForwardWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// These two give other code the same rule picker the settings window uses. The result is the
// sender's id, a contact here and a group in the next function, or 0 if nothing was chosen.
long DAFTAR_SETING_AUTO_FORWARD_KONTAK() { return lomitar::pickRule(true); }
long DAFTAR_SETING_AUTO_FORWARD_GRUP() { return lomitar::pickRule(false); }

}  // namespace tavo
