/*
 * Lists the rows of auto_respond and passes the user's actions on them to dialogs and to the rule
 * store. RulesModel counts the matches in reload() and fetches the rows page by page when line()
 * is asked for them; the table cells, the reply pane and the id lookup read through that cache.
 * After a rule is added, changed, deleted or imported, the window calls refresh(), which reloads
 * the model and tries to select the same rule again. A one-second timer polls two globals, through
 * which other code can ask for a refresh or for the window to close.
 */
#include "autoreply/windows/respond_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/rule_store.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/db.h"
#include "common/glo_autoreply.h"
#include "common/glo_settings.h"
#include "database/settings_table.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo::lomitar {
namespace {

// "%" and "_" of a search word are taken literally.
QString likeContains(const QString& word) {
    // The backslash has to be doubled first; done later, it would also double the backslashes put
    // before "%" and "_". The word 5%_a becomes %5\%\_a%. An empty word gives %%, which matches
    // every keyword that is not null. The queries name no ESCAPE character, so this counts on
    // backslash being the database's default one.
    QString w = word;
    w.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    w.replace(QLatin1String("%"), QLatin1String("\\%"));
    w.replace(QLatin1String("_"), QLatin1String("\\_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

// Maps the stored sender filter to its column text. The four letters are the ones
// RuleForm::flagBalas() returns; another value leaves the cell empty.
QString balasText(const QString& flag) {
    if (flag == QLatin1String("K"))
        return lt("Jika pengirim terdaftar ke Kontak tertentu", "Sender is registered to a specific contact");
    if (flag == QLatin1String("B")) return lt("Pengirim Bebas", "Any Sender");
    if (flag == QLatin1String("G"))
        return lt("Jika pengirim terdaftar ke Grup tertentu", "Sender is registered to a particular group");
    if (flag == QLatin1String("A")) return lt("Jika pengirim terdaftar di Kontak", "If the sender is listed in Contacts");
    return {};
}

QString persisText(const QString& flag) {
    if (flag == QLatin1String("Y")) return lt("Persis", "Whole Word");
    if (flag == QLatin1String("T")) return lt("Terkandung", "Contained");
    return {};
}

}  // namespace

RulesModel::RulesModel(bool older, QObject* parent) : QAbstractTableModel(parent), older_(older) { reload(); }

void RulesModel::setWord(const QString& word) {
    word_ = word;
    reload();
}

// Only the count is read here; the rows follow when line() needs them. The reset makes attached
// views drop their indexes and their current row, so a caller that wants a row selected must
// select it again afterwards.
void RulesModel::reload() {
    beginResetModel();
    pages_.clear();
    bool ok = false;
    count_ = dbScalar(QStringLiteral("select count(*) from auto_respond where kata_kunci like ?"), {likeContains(word_)}, &ok)
                 .toLongLong();
    // After a failed count the list is empty, and line() then turns down each row before it
    // queries anything.
    if (!ok) count_ = 0;
    endResetModel();
}

int RulesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(count_); }

// The older layout puts its two extra columns before the reply text. This count, headerData() and
// data() have to agree on that order.
int RulesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : older_ ? 6 : 4; }

// Returns the rule at a row, loading its page of 100 if it is not cached. Row 250 lies on page 2,
// which is read from offset 200, at place 50 within it. The result is a copy because a later call
// may clear the cache. A row out of range, or missing from its page, gives a blank line with id 0,
// which editRule() and deleteRule() take as no selection.
RuleLine RulesModel::line(int row) const {
    if (row < 0 || row >= count_) return {};
    const int page = row / PAGE;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        // A miss with 21 pages held empties the cache, so it never exceeds 21 pages or 2100 rows.
        // Clearing comes before the new page is inserted, so the iterator used below stays valid.
        if (pages_.size() > 20) pages_.clear();
        std::vector<RuleLine> lines;
        // The id settles the order of equal keywords; without it such rows could change places
        // between two page queries, and a rule could appear twice or not at all. The where clause
        // must stay the same as in reload(), or the count and the pages would disagree.
        const Rows rows = dbSelect(QStringLiteral("select id_auto_respond, kata_kunci, flag_auto_reply, flag_auto_forward, "
                                                  "balasan, flag_balas, flag_kata_kunci_persis from auto_respond "
                                                  "where kata_kunci like ? order by kata_kunci, id_auto_respond "
                                                  "limit ? offset ?"),
                                   {likeContains(word_), PAGE, qint64(page) * PAGE});
        for (const Row& r : rows)
            lines.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                             r[5].toString(), r[6].toString()});
        it = pages_.emplace(page, std::move(lines)).first;
    }
    const size_t i = size_t(row % PAGE);
    return i < it->second.size() ? it->second[i] : RuleLine{};
}

QVariant RulesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Answered before line() is called, so a background colour never costs a query.
    if (role == Qt::BackgroundRole) return index.row() % 2 == 1 ? QVariant(QColor(240, 240, 255)) : QVariant();
    const RuleLine l = line(index.row());
    const int c = index.column();
    const bool mark = (c == 1 && l.flagAutoReply == QLatin1String("Y")) || (c == 2 && l.flagAutoForward == QLatin1String("Y"));
    if (role == Qt::DecorationRole && mark) return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    // The two flag columns show an icon and no text, so their state is given as text here.
    if (role == Qt::AccessibleTextRole && (c == 1 || c == 2)) return mark ? QStringLiteral("Y") : QString();
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (c == 0) return l.kataKunci;
    if (c == 1 || c == 2) return {};
    if (older_ && c == 3) return balasText(l.flagBalas);
    if (older_ && c == 4) return persisText(l.flagPersis);
    // Reached by column 3 in the short layout and by column 5 in the older one. simplified() turns
    // line breaks and runs of spaces into single spaces to fit one table row; the pane below the
    // table shows the reply unchanged.
    return l.balasan.simplified();
}

QVariant RulesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    QStringList heads{lt("Kata Kunci", "Message"), QStringLiteral("Auto-Reply"), QStringLiteral("Auto-Fwd")};
    if (older_) heads << lt("Filter Pengirim", "Sender Filter") << lt("Jenis Kata Kunci", "Keyword");
    heads << lt("Pesan Balasan", "Reply Message");
    return heads.value(section);
}

RespondWindow::RespondWindow(bool older, QWidget* parent) : QWidget(parent) {
    setObjectName(older ? QStringLiteral("SETING_AUTO_RESPOND_OLD") : QStringLiteral("SETING_AUTO_RESPOND"));
    setWindowTitle(lt("Seting Auto-Respond", "Auto-Respond Setting"));
    auto* layout = new QVBoxLayout(this);
    for (const QString& text :
         {lt("Fitur Auto-Respond akan membalas(reply) SMS masuk sesuai dengan isi pesan yang diterima. Auto-Respond "
             "dijalankan terlebih dahulu sebelum Auto-Reply dan Auto-Forward.",
             "Auto-Respond will reply to every incoming SMS in accordance with the contents of the message received. "
             "Auto-Respond executed before Auto-Reply and Auto-Forward."),
          lt("Auto-Respond dicek berdasarkan isi pesan(content) bukan nomor pengirim.",
             "Auto-Respond checked against the contents of the message received, not the sender.")}) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, lt(" Isi Pesan ", " Message"));
    layout->addWidget(tabs, 1);
    auto* pl = new QVBoxLayout(page);
    model_ = new RulesModel(older, this);
    table_ = new QTableView(page);
    // Setting the model gives the table a new selection model, so the currentRowChanged connection
    // further down must come after this.
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 160);
    nameControl(table_, lt("Daftar Auto-Respond", "Auto-Respond list"));
    pl->addWidget(table_, 1);
    reply_ = new QPlainTextEdit(page);
    reply_->setReadOnly(true);
    reply_->setMaximumHeight(90);
    nameControl(reply_, lt("Pesan Balasan", "Reply Message"));
    pl->addWidget(reply_);

    auto* bottom = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setMaxLength(50);
    bottom->addWidget(buddyLabel(lt("&Cari :", "&Search :"), search_, this));
    bottom->addWidget(search_);
    // A null action marks the button that calls the free function SETING_AUTO_RESPOND_GLOBAL()
    // instead of a member.
    struct ButtonSpec {
        const char* id;
        const char* en;
        QStyle::StandardPixmap icon;
        void (RespondWindow::*action)();
    };
    const ButtonSpec specs[] = {
        {"Membuat Auto-Respond Baru", "Creating a New Auto-Respond", QStyle::SP_FileIcon, &RespondWindow::newRule},
        {"Mengubah Seting Auto-Respond", "Changing Settings Auto-Respond", QStyle::SP_FileDialogDetailedView,
         &RespondWindow::editRule},
        {"Menghapus Auto-Respond", "Deleting Auto-Respond", QStyle::SP_TrashIcon, &RespondWindow::deleteRule},
        {"Menghapus semua seting Auto-Respond", "Remove all settings Auto-Respond", QStyle::SP_DialogDiscardButton,
         &RespondWindow::deleteAll},
        {"Seting Auto-Respond Global", "Global Settings Auto-Respond", QStyle::SP_ComputerIcon, nullptr},
        {"Import dari Excel", "Import from Excel", QStyle::SP_DialogOpenButton, &RespondWindow::importRules}};
    for (const ButtonSpec& s : specs) {
        auto* b = new QPushButton(style()->standardIcon(s.icon), QString(), this);
        b->setToolTip(lt(s.id, s.en));
        nameControl(b, b->toolTip());
        bottom->addWidget(b);
        if (s.action)
            connect(b, &QPushButton::clicked, this, s.action);
        else
            connect(b, &QPushButton::clicked, this, [] { SETING_AUTO_RESPOND_GLOBAL(); });
    }
    layout->addLayout(bottom);
    switch_ = new QCheckBox(lt(" Aktifkan Auto-Respond", " Enable Auto-Respond"), this);
    nameControl(switch_, switch_->text());
    // Done before toggled is connected, so opening the window does not save the setting again.
    switch_->setChecked(glo::AKTIFKAN_AUTO_RESPOND_FIXED.get() == QLatin1String("Y"));
    layout->addWidget(switch_);
    resize(760, 520);
    new FocusBox(this);

    // Runs on each change of the search text. The model reset drops the current row without a
    // currentRowChanged signal, and with no match nothing is selected afterwards, so showReply()
    // is called directly to empty the pane.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setWord(text);
        if (model_->rowCount() > 0) table_->selectRow(0);
        showReply();
    });
    connect(table_, &QTableView::doubleClicked, this, &RespondWindow::editRule);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showReply(); });
    connect(switch_, &QCheckBox::toggled, this, [](bool on) {
        const QString value = on ? QStringLiteral("Y") : QStringLiteral("T");
        // The engine takes the new value at once, saved or not.
        glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(value);
        saveSetting(QStringLiteral("AKTARESPFX"), value);
        glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(value);
    });
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this] {
        // exchange(0) reads and clears the flag in one step, so a flag raised once does not cause
        // a refresh on every tick.
        if (glo::FLAG_AUTO_RESPOND_REFRESH.exchange(0)) refresh();
        if (glo::FLAG_EXIT_PROGRAM) close();
    });
    timer->start();
    if (model_->rowCount() > 0) table_->selectRow(0);
    showReply();
}

// Searches all nested child buttons and returns the first with exactly this name, or null if there
// is none.
QPushButton* RespondWindow::button(const QString& accessibleName) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->accessibleName() == accessibleName) return b;
    return nullptr;
}

// Returns 0 when no row is current and leaves keyword untouched in that case.
long RespondWindow::selectedId(QString* keyword) const {
    const QModelIndex i = table_->currentIndex();
    if (!i.isValid()) return 0;
    const RuleLine l = model_->line(i.row());
    if (keyword) *keyword = l.kataKunci;
    return long(l.id);
}

void RespondWindow::showReply() {
    const QModelIndex i = table_->currentIndex();
    reply_->setPlainText(i.isValid() ? model_->line(i.row()).balasan : QString());
}

void RespondWindow::refresh() {
    // The id must be taken before reload(), because the reset loses the current row.
    const long id = selectedId();
    model_->reload();
    glo::FLAG_AUTO_RESPOND_REFRESH = 0;
    int row = 0;
    // The search for the former rule stops after 1000 rows, so at most ten pages are loaded for
    // it. If the rule is gone, filtered out or further down, row 0 is selected.
    for (int r = 0; r < model_->rowCount() && r < 1000; ++r)
        if (model_->line(r).id == id) {
            row = r;
            break;
        }
    if (model_->rowCount() > 0) table_->selectRow(row);
    showReply();
}

// UPDATE_SETING_AUTO_RESPOND() returns when its form is closed, so the refresh already sees a
// saved rule. It also runs after a cancel.
void RespondWindow::newRule() {
    UPDATE_SETING_AUTO_RESPOND(0, 0);
    refresh();
    table_->setFocus();
}

void RespondWindow::editRule() {
    const long id = selectedId();
    if (id == 0) return;
    UPDATE_SETING_AUTO_RESPOND(1, id);
    refresh();
    table_->setFocus();
}

void RespondWindow::deleteRule() {
    QString keyword;
    const long id = selectedId(&keyword);
    if (id == 0) return;
    const std::uint8_t answer =
        say(QStringLiteral("Auto-Respond dengan Kata Kunci :\r\n") + keyword.trimmed() +
                QStringLiteral("\r\n\r\nAkan dihapus. Jika anda yakin tekan tombol YA."),
            QStringLiteral("Auto-Respond by Keyword :\r\n") + keyword.trimmed() +
                QStringLiteral("\r\n\r\nwill be deleted. If you sure press Yes button."),
            MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), QStringLiteral("&Yes|&No"), 2);
    // Only answer 1, the Yes choice, goes on to delete.
    if (answer != 1) return;
    QString error;
    // The namespace is needed: inside the class the plain name would find the member deleteRule().
    // After a failure the list is still reloaded, so it shows what the table really holds.
    if (!lomitar::deleteRule(id, &error)) {
        WRITE_LOG(QStringLiteral("Seting_Auto_Respond Error"));
        WRITE_LOG(error);
        sayOnly(error, MSG_EXCLAMATION);
    }
    refresh();
    table_->setFocus();
}

// Unlike the other actions this one does not call refresh(); the list changes at the next reload,
// such as one requested through the refresh flag.
void RespondWindow::deleteAll() {
    // An open delete-all dialog of any table is raised instead.
    openWindow(QStringLiteral("MSG_DELETE_ALL"),
               {QStringLiteral("auto-respond"), QStringLiteral("Konfirmasi Hapus Auto-Respond"), QStringLiteral("1")});
}

void RespondWindow::importRules() {
    IMPORT_AUTO_RESPOND_EXCEL();
    refresh();
}

}  // namespace tavo::lomitar

namespace tavo {

// Flag "1" hands the request to openWindow() under the window's name; another value builds the
// window here. It has no parent, so WA_DeleteOnClose is what frees it, and show() returns at once.
void SETING_AUTO_RESPOND(const QString& flag) {
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("SETING_AUTO_RESPOND"), {flag});
        return;
    }
    auto* w = new lomitar::RespondWindow(false);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void SETING_AUTO_RESPOND_OLD(const QString& flag) {
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("SETING_AUTO_RESPOND_OLD"), {flag});
        return;
    }
    auto* w = new lomitar::RespondWindow(true);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

}  // namespace tavo
