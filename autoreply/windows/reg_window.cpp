/*
 * Edits the settings for automatic registration by SMS (REG) and its cancellation (UNREG). The
 * constructor builds four tabs, fills them from the glo:: globals and connects the signals last,
 * so that loading does not set off the handlers meant for the user. The reply boxes live in
 * replies_, indexed by Reply, and loading, focus tracking, the placeholder menu and save all reach
 * them through it. channel_ holds the reply modem beside the combo box, and lastReply_ the box
 * that placeholders go into. save checks the whole form first and then writes the settings key by
 * key.
 */
#include "autoreply/windows/reg_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/glo_settings.h"
#include "common/clock.h"
#include "database/modem_choice.h"
#include "database/settings_table.h"
#include "database/windows/group_page_model.h"
#include "utility/date_numbers.h"
#include "utility/window_open.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::lomitar {
namespace {

// Tied by index to kExamples: a format added or moved here needs the same change there. The text
// itself is what save stores and what the constructor looks up, so a reworded entry no longer
// matches a value stored earlier.
const char* const kFormats[] = {"REG#<NAMA>#<KOTA>",           "REG#<GRUP>#<NAMA>#<KOTA>",
                                "REG#<NAMA>#<ALAMAT>#<KOTA>",  "REG#<NAMA>#<TGLLAHIR>",
                                "REG#<GRUP>#<NAMA>#<TGLLAHIR>", "REG#<NAMA>#<ALAMAT>",
                                "REG#<NAMA>",                  "REG#<NAMA>#<GRUP>#<ALAMAT>"};
const char* const kExamples[] = {
    "Contoh : REG#Arief Setya Nugraha#Karangsari",
    "Contoh : REG#Marketing#Arief Setya Nugraha#Karangsari",
    "Contoh : REG#Arief Setya Nugraha#Jl.Kenanga 12#Karangsari",
    "Contoh : REG#Arief Setya Nugraha#12-05-1984",
    "Contoh : REG#Marketing#Arief Setya Nugraha#12-05-1984",
    "Contoh : REG#Arief Setya Nugraha#Jl.Kenanga 12",
    "Contoh : REG#Arief Setya Nugraha",
    "Contoh : REG#Arief Setya Nugraha#Marketing#Cempaka Raya 5/7b Ksr"};

// Off is stored as "T", not "N". Loading compares with "Y" only, so an empty or unknown value
// reads as off.
QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("T"); }

// The tip doubles as the control's name, because a caption such as "A-" says little by itself.
QPushButton* tipButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    nameControl(b, tip);
    return b;
}

// The tips are written with "\r\n" line ends; a tooltip needs only the "\n".
QString tipText(const char* text) { return QString::fromUtf8(text).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

}  // namespace

// The order matters: makeReply has to create the boxes before the globals are loaded into them,
// and the states that a signal would normally keep in step are set by hand once at the end of
// loading.
RegWindow::RegWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SETING_REG"));
    setWindowTitle(QStringLiteral("Seting Pendaftaran Otomatis (REG)"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    // Creates a reply box and registers it in replies_. Each Reply value must pass through here
    // once, because later code uses the pointers without a null test.
    auto makeReply = [this](Reply r, QWidget* parent) {
        auto* box = new QPlainTextEdit(parent);
        setReplyFont(box);
        connect(box, &QPlainTextEdit::textChanged, box, [box] {
            // Keeps a reply within 1600 characters by cutting the end, so text typed in the middle
            // of a full box pushes out the last characters. Signals are blocked during the change,
            // or setPlainText would call this handler again. It also sends the cursor to the
            // start, so the cursor is moved to the end afterwards.
            const QString text = box->toPlainText();
            if (text.size() > 1600) {
                const QSignalBlocker block(box);
                box->setPlainText(text.left(1600));
                box->moveCursor(QTextCursor::End);
            }
        });
        replies_[r] = box;
        return box;
    };

    // Tab "Seting REG ".
    auto* p1 = new QWidget(tabs);
    tabs->addTab(p1, QStringLiteral("Seting REG "));
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(wrapped(QStringLiteral("Anda bisa menggunakan fitur pendaftaran otomatis (REG) untuk mendaftarkan Kontak "
                                         "melalui SMS."),
                          p1));
    active_ = new QCheckBox(QStringLiteral(" &Aktifkan"), p1);
    nameControl(active_, active_->text());
    l1->addWidget(active_);
    auto* formatRow = new QHBoxLayout;
    format_ = new QComboBox(p1);
    // Added in array order, so the combo index is also the index into kExamples.
    for (const char* f : kFormats) format_->addItem(QString::fromLatin1(f));
    formatRow->addWidget(buddyLabel(QStringLiteral("&Format Pendaftaran : "), format_, p1));
    formatRow->addWidget(format_);
    formatRow->addStretch();
    l1->addLayout(formatRow);
    example_ = new QLabel(QStringLiteral("Contoh : REG#..."), p1);
    l1->addWidget(example_);
    auto* period = new QGroupBox(QStringLiteral(" REG berlaku pada interval tanggal (batasan waktu) : "), p1);
    auto* pg = new QGridLayout(period);
    date1_ = new QDateEdit(period);
    date2_ = new QDateEdit(period);
    time1_ = new QTimeEdit(period);
    time2_ = new QTimeEdit(period);
    for (QDateEdit* d : {date1_, date2_}) {
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        d->setToolTip(QStringLiteral("Format : DD-MM-YYYY"));
    }
    for (QTimeEdit* t : {time1_, time2_}) {
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        t->setToolTip(QStringLiteral("Format : HH:MM:SS"));
    }
    pg->addWidget(buddyLabel(QStringLiteral("&Dari : "), date1_, period), 0, 0);
    pg->addWidget(date1_, 0, 1);
    pg->addWidget(time1_, 0, 2);
    pg->addWidget(buddyLabel(QStringLiteral("s/&d "), date2_, period), 0, 3);
    pg->addWidget(date2_, 0, 4);
    pg->addWidget(time2_, 0, 5);
    nameControl(time1_, QStringLiteral("Jam dari"));
    nameControl(time2_, QStringLiteral("Jam s/d"));
    l1->addWidget(period);
    // This reply sits on the first tab, which has no placeholder tools; its length is shown in
    // length_ by the timer below.
    auto* interval = makeReply(Interval, p1);
    l1->addWidget(buddyLabel(
        QStringLiteral("Balasan SMS jika REG sudah tidak berada pada interval tanggal diatas (tidak berlaku)"), interval, p1));
    l1->addWidget(interval);
    length_ = new QLabel(p1);
    l1->addWidget(length_);
    regReply_ = new QCheckBox(QStringLiteral(" Jalankan Auto Reply"), p1);
    regReply_->setToolTip(QStringLiteral("Jalankan Auto Reply setelah REG diproses"));
    regForward_ = new QCheckBox(QStringLiteral(" Jalankan Auto Forward"), p1);
    regForward_->setToolTip(QStringLiteral("Jalankan Auto Forward setelah REG diproses"));
    nameControl(regReply_, QStringLiteral("Jalankan Auto Reply setelah REG"));
    nameControl(regForward_, QStringLiteral("Jalankan Auto Forward setelah REG"));
    l1->addWidget(regReply_);
    l1->addWidget(regForward_);

    // The placeholder buttons act on the reply of their tab that last had the focus.
    auto makeTools = [this](int tab, QWidget* page, std::initializer_list<Reply> sized) {
        auto* row = new QHBoxLayout;
        auto* smaller = tipButton(QStringLiteral("A-"), QStringLiteral("Kecilkan ukuran font"), page);
        auto* bigger = tipButton(QStringLiteral("A+"), QStringLiteral("Besarkan ukuran font"), page);
        auto* variabel = tipButton(QStringLiteral("Variabel"), QStringLiteral("Variabel SMS"), page);
        auto* menu = new QMenu(variabel);
        for (const PlaceholderItem& item : placeholderItems()) {
            // Copied because the action runs long after this loop's item is gone. The tab number
            // goes with it, so that insertPlaceholder can tell which page the menu belongs to.
            const QString name = item.name;
            menu->addAction(item.text, this, [this, tab, name] { insertPlaceholder(tab, name); });
        }
        variabel->setMenu(menu);
        // The array behind an initializer_list ends with the call to makeTools, but the font
        // buttons are clicked much later. The vector gives each lambda its own copy.
        const std::vector<Reply> boxes(sized);
        connect(smaller, &QPushButton::clicked, this, [this, boxes] {
            for (Reply r : boxes) replyFontSmaller(replies_[r]);
        });
        connect(bigger, &QPushButton::clicked, this, [this, boxes] {
            for (Reply r : boxes) replyFontBigger(replies_[r]);
        });
        row->addWidget(smaller);
        row->addWidget(bigger);
        row->addWidget(variabel);
        row->addStretch();
        return row;
    };

    // Tab " Balasan REG ".
    auto* p2 = new QWidget(tabs);
    tabs->addTab(p2, QStringLiteral(" Balasan REG "));
    auto* l2 = new QGridLayout(p2);
    // One entry per grid row, in display order. The Reply value decides which setting the box is
    // loaded from and saved to, so entries can be moved without mixing up texts.
    const struct {
        Reply r;
        const char* caption;
        const char* tip;
    } regReplies[] = {
        {FormatWrong, "Format REG tidak valid atau tidak komplit",
         "SMS balasan jika format REG tidak sesuai\r\ndengan Format Pendaftaran yang sudah\r\nditentukan"},
        {FormatRight, "Format REG valid dan sukses terdaftar",
         "SMS balasan jika format REG sudah sesuai\r\ndan Kontak sudah terdaftar."},
        {GroupWrong, "Jika nama GRUP tidak terdaftar",
         "SMS balasan jika nama Grup yang disertakan\r\ntidak terdaftar di data Grup"},
        {CityWrong, "Jika nama KOTA tidak terdaftar",
         "SMS balasan jika nama Kota yang disertakan\r\ntidak terdaftar di data Kota"}};
    int row = 0;
    for (const auto& r : regReplies) {
        auto* box = makeReply(r.r, p2);
        box->setToolTip(tipText(r.tip));
        l2->addWidget(buddyLabel(QString::fromUtf8(r.caption), box, p2), row, 0, Qt::AlignTop);
        l2->addWidget(box, row++, 1);
    }
    // After four replies in rows 0 to 3, row is 4, which puts the buttons directly below the last
    // box.
    l2->addLayout(makeTools(1, p2, {FormatWrong, FormatRight, GroupWrong, CityWrong}), row, 1);

    // Tab " Seting UNREG ".
    auto* p3 = new QWidget(tabs);
    tabs->addTab(p3, QStringLiteral(" Seting UNREG "));
    auto* l3 = new QGridLayout(p3);
    l3->addWidget(wrapped(QStringLiteral("Untuk membatalkan pendaftaran, cukup kirim SMS dengan isi pesan :\nUNREG\nUNREG "
                                         "tidak ada batasan waktu."),
                          p3),
                  0, 0, 1, 2);
    const struct {
        Reply r;
        const char* caption;
        const char* tip;
    } unregReplies[] = {
        {UnregFail, "Balasan jika gagal", "SMS balasan jika UNREG gagal dilakukan"},
        {UnregOk, "Balasan jika sukses", "SMS balasan jika UNREG berhasil dilakukan\r\ndan Kontak sudah dihapus"},
        {UnregUnknown, "Balasan jika Kontak tidak terdaftar", "SMS balasan jika Kontak tidak terdaftar"}};
    // Row 0 holds the explanation across both columns. The three replies take rows 1 to 3, the
    // group choice row 4, the check boxes rows 5 and 6, and the buttons row 7.
    row = 1;
    for (const auto& r : unregReplies) {
        auto* box = makeReply(r.r, p3);
        box->setToolTip(tipText(r.tip));
        l3->addWidget(buddyLabel(QString::fromUtf8(r.caption), box, p3), row, 0, Qt::AlignTop);
        l3->addWidget(box, row++, 1);
    }
    move_ = new QCheckBox(QStringLiteral(" &Pindahkan UNREG ke Grup : "), p3);
    move_->setToolTip(QStringLiteral("Kontak akan dipindahkan ke Grup\njika UNREG sukses"));
    nameControl(move_, move_->text());
    // The combo box shows this model directly, so its current index is also the row to pass to
    // groups_->group(). Loading and save both depend on that.
    groups_ = new GroupPageModel(this);
    group_ = new QComboBox(p3);
    group_->setModel(groups_);
    group_->setModelColumn(0);
    // Sizes the box for about 30 characters instead of the longest group name, so one long name
    // cannot widen the window.
    group_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    group_->setMinimumContentsLength(30);
    nameControl(group_, QStringLiteral("Grup UNREG"));
    l3->addWidget(move_, row, 0);
    l3->addWidget(group_, row++, 1);
    unregReply_ = new QCheckBox(QStringLiteral(" Jalankan Auto Reply"), p3);
    unregReply_->setToolTip(QStringLiteral("Jalankan Auto Reply setelah UNREG diproses"));
    unregForward_ = new QCheckBox(QStringLiteral(" Jalankan Auto Forward"), p3);
    unregForward_->setToolTip(QStringLiteral("Jalankan Auto Forward setelah UNREG diproses"));
    nameControl(unregReply_, QStringLiteral("Jalankan Auto Reply setelah UNREG"));
    nameControl(unregForward_, QStringLiteral("Jalankan Auto Forward setelah UNREG"));
    l3->addWidget(unregReply_, row++, 1);
    l3->addWidget(unregForward_, row++, 1);
    l3->addLayout(makeTools(2, p3, {UnregFail, UnregOk}), row, 1);

    // Tab " Lain-lain ".
    auto* p4 = new QWidget(tabs);
    tabs->addTab(p4, QStringLiteral(" Lain-lain "));
    auto* l4 = new QVBoxLayout(p4);
    auto* filter = new QGroupBox(QStringLiteral(" Filter Modem : "), p4);
    auto* lf = new QVBoxLayout(filter);
    same_ = new QRadioButton(QStringLiteral(" Gunakan modem sesuai dengan pesan diterima"), filter);
    fixed_ = new QRadioButton(QStringLiteral(" Tertentu. Pilihan modem :"), filter);
    auto* radios = new QButtonGroup(this);
    radios->addButton(same_);
    radios->addButton(fixed_);
    lf->addWidget(same_);
    lf->addWidget(fixed_);
    auto* modemRow = new QHBoxLayout;
    channelBox_ = new QComboBox(filter);
    // The list arrives as one string with "|" between the entries. Later code finds entries by
    // their text, not by position.
    channelBox_->addItems(SET_LIST_MODEM(1).split(QLatin1Char('|')));
    modemRow->addWidget(buddyLabel(QStringLiteral("Pilihan &modem untuk membalas SMS : "), channelBox_, filter));
    modemRow->addWidget(channelBox_);
    modemRow->addStretch();
    lf->addLayout(modemRow);
    lf->addWidget(wrapped(QStringLiteral("Misal : SMS diterima oleh modem ke-1, akan diteruskan melalui modem ke-1."), filter));
    // The text is a filler: the label is cleared after loading, and channelChosen writes the real
    // note.
    note_ = wrapped(QStringLiteral("Keterangan : xxx"), filter);
    lf->addWidget(note_);
    l4->addWidget(filter);
    auto* repeat = new QGroupBox(QStringLiteral(" Untuk menghindari pengulangan : "), p4);
    auto* lr = new QVBoxLayout(repeat);
    auto* skipRow = new QHBoxLayout;
    skip_ = new QCheckBox(QStringLiteral(" SMS tidak dikirimkan jika nomor penerima dan isi pesan sudah terkirim sejak "),
                          repeat);
    nameControl(skip_, skip_->text());
    hours_ = new QSpinBox(repeat);
    // The spin box holds a loaded value to this range, so a stored 0 appears as 1 and a stored 30
    // as 24.
    hours_->setRange(1, 24);
    nameControl(hours_, QStringLiteral("jam yang lalu"));
    skipRow->addWidget(skip_);
    skipRow->addWidget(hours_);
    skipRow->addWidget(new QLabel(QStringLiteral(" jam yang lalu."), repeat));
    skipRow->addStretch();
    lr->addLayout(skipRow);
    lr->addWidget(wrapped(QStringLiteral("Centang opsi diatas jika selalu mengirim SMS ke penerima dengan nomor dan konten "
                                         "yang sama secara berulang. Hal ini untuk menghindari terjadinya "
                                         "pengulangan(looping)."),
                          repeat));
    l4->addWidget(repeat);
    l4->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral(" &Simpan"), this);
    auto* close = new QPushButton(QStringLiteral(" &Keluar"), this);
    nameControl(save, save->text());
    nameControl(close, close->text());
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // The globals.
    format_->setCurrentIndex(format_->findText(glo::REG_FORMAT_PENDAFTARAN.get()));
    // Stored dates and times are numbers, and one that does not convert gets a default. The period
    // then runs from today to the end of next year, so opening the window in 2024 offers
    // 31-12-2025, from 00:00:00 to 23:59:59.
    const QDate today = clock::now().date();
    const QDate d1 = numberToDate(glo::REG_TANGGAL_BERLAKU_AWAL.load());
    const QDate d2 = numberToDate(glo::REG_TANGGAL_BERLAKU_AKHIR.load());
    const QTime t1 = numberToTime(glo::REG_JAM_BERLAKU_AWAL.load());
    const QTime t2 = numberToTime(glo::REG_JAM_BERLAKU_AKHIR.load());
    date1_->setDate(d1.isValid() ? d1 : today);
    date2_->setDate(d2.isValid() ? d2 : QDate(today.year() + 1, 12, 31));
    time1_->setTime(t1.isValid() ? t1 : QTime(0, 0, 0));
    time2_->setTime(t2.isValid() ? t2 : QTime(23, 59, 59));
    active_->setChecked(glo::REG_AKTIFKAN.get() == QLatin1String("Y"));
    replies_[Interval]->setPlainText(glo::REG_BALASAN_REG_DILUAR_INTERVAL_TANGGAL.get());
    replies_[FormatWrong]->setPlainText(glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.get());
    replies_[FormatRight]->setPlainText(glo::REG_BALASAN_REG_FORMAT_VALID.get());
    replies_[GroupWrong]->setPlainText(glo::REG_BALASAN_REG_GRUP_SALAH.get());
    replies_[CityWrong]->setPlainText(glo::REG_BALASAN_REG_KOTA_SALAH.get());
    replies_[UnregFail]->setPlainText(glo::UNREG_BALASAN_FORMAT_TIDAK_VALID.get());
    replies_[UnregOk]->setPlainText(glo::UNREG_BALASAN_FORMAT_VALID.get());
    replies_[UnregUnknown]->setPlainText(glo::UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR.get());
    regReply_->setChecked(glo::REG_AUTO_REPLY_DIJALANKAN.get() == QLatin1String("Y"));
    regForward_->setChecked(glo::REG_AUTO_FORWARD_DIJALANKAN.get() == QLatin1String("Y"));
    unregReply_->setChecked(glo::UNREG_AUTO_REPLY_DIJALANKAN.get() == QLatin1String("Y"));
    unregForward_->setChecked(glo::UNREG_AUTO_FORWARD_DIJALANKAN.get() == QLatin1String("Y"));
    move_->setChecked(glo::UNREG_PINDAHKAN_KE_GRUP.get() == QLatin1String("Y"));
    skip_->setChecked(glo::REG_FLAG_SKIP_IF_SENT.get() == QLatin1String("Y"));
    hours_->setValue(glo::REG_BATASAN_JAM_SKIP_IF_SENT.load());
    // Starts with no group selected, so a stored id that is no longer in the model leaves the
    // choice open instead of showing some other group.
    group_->setCurrentIndex(-1);
    // 0 is what save writes when no group is chosen, so the search is skipped for it.
    if (const long id = glo::UNREG_ID_GRUP.load(); id > 0)
        for (int r = 0; r < groups_->rowCount(); ++r)
            if (groups_->group(r).ID_GRUP == id) {
                group_->setCurrentIndex(r);
                break;
            }
    const QString choice = glo::REG_MODEM_KIRIM.get();
    // Any value other than "1" or "2" leaves both buttons off; save then writes an empty choice.
    same_->setChecked(choice == QLatin1String("1"));
    fixed_->setChecked(choice == QLatin1String("2"));
    // Cleared first, so that the combo box does not show its first entry as if it had been chosen.
    channelBox_->setCurrentIndex(-1);
    if (choice == QLatin1String("1")) {
        channel_ = 1;
        channelBox_->setCurrentIndex(channelBox_->findText(QStringLiteral("Modem 1")));
    } else if (choice == QLatin1String("2")) {
        // channel_ takes the stored number even if it matches no entry. The combo box is then
        // blank, and save writes the number back unless the user picks another channel.
        channel_ = glo::REG_MODEM_TERTENTU.load();
        if (glo::isModem(channel_) || channel_ == MODEM_OTOMATIS)
            channelBox_->setCurrentIndex(channelBox_->findText(channelListText(channel_)));
    }
    note_->clear();
    // setCurrentIndex does not emit textActivated, so the note for an automatic channel has to be
    // brought up by a direct call.
    if (channelBox_->currentText() == QLatin1String("Otomatis")) channelChosen(channelBox_->currentText());
    // The toggled signal is connected only further down, so the first state is set by hand. The
    // example text on the next line is started in the same way.
    group_->setEnabled(move_->isChecked());
    showExample();

    new FocusBox(this);
    // Counts through the enum from FormatWrong to UnregUnknown, so the values between them must be
    // consecutive and their boxes already created. eventFilter uses the same range; change both
    // together.
    for (int r = FormatWrong; r <= UnregUnknown; ++r) replies_[r]->installEventFilter(this);
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { showExample(); });
    connect(move_, &QCheckBox::toggled, group_, &QWidget::setEnabled);
    // textActivated comes only from a choice by the user. With a signal that also reports changes
    // made by code, loading could overwrite channel_.
    connect(channelBox_, &QComboBox::textActivated, this, &RegWindow::channelChosen);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    // Runs once a second, so the character count can lag behind the typing by up to that long. The
    // same tick closes the window when the program is shutting down.
    auto tick = [this] {
        length_->setText(QString::number(replies_[Interval]->toPlainText().size()) + QStringLiteral(" karakter"));
        if (glo::FLAG_EXIT_PROGRAM) this->close();
    };
    connect(timer, &QTimer::timeout, this, tick);
    // Run once by hand, or the length label would stay blank for the first second.
    tick();
    timer->start();
}

// Clicking a tool button can take the focus away from the reply, so the box that last had it is
// remembered here. The event itself is only watched and goes on as usual.
bool RegWindow::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        for (int r = FormatWrong; r <= UnregUnknown; ++r)
            if (o == replies_[r]) lastReply_ = replies_[r];
    return QWidget::eventFilter(o, e);
}

// With no format selected the label keeps its current text, at first the general "Contoh :
// REG#...". The upper bound guards the array if the two lists ever differ in length.
void RegWindow::showExample() {
    const int i = format_->currentIndex();
    if (i >= 0 && i < int(std::size(kExamples))) example_->setText(QString::fromLatin1(kExamples[i]));
}

// Turns the chosen list text into channel_ and brings the note up to date. Called for a choice by
// the user and once by the constructor.
void RegWindow::channelChosen(const QString& text) {
    QString hint;
    // Masking is not a channel of registration replies: the channel stays.
    if (text != QLatin1String("Masking")) channel_ = channelOfListText(text, channel_, &hint);
    // Only whether the hint is empty matters here; its wording is replaced by one that speaks of
    // replies. With no hint the note is emptied, so an old one does not stay behind.
    if (!hint.isEmpty())
        hint = QStringLiteral("SMS akan dibalas menggunakan jalur sesama operator untuk menghemat tarif. Modem yang "
                              "digunakan sesuai dengan Seting Filter Prefix.");
    note_->setText(hint);
}

void RegWindow::insertPlaceholder(int tab, const QString& name) {
    // No tracked reply has had the focus yet, so there is no place to insert into.
    if (!lastReply_) return;
    const bool onRegTab = lastReply_ == replies_[FormatWrong] || lastReply_ == replies_[FormatRight] ||
                          lastReply_ == replies_[GroupWrong] || lastReply_ == replies_[CityWrong];
    // Keeps a menu from writing into a box on the other tab. With tab 2 and FormatRight last
    // focused, false differs from true and nothing happens; with tab 2 and UnregOk both sides are
    // false and the insertion goes ahead.
    if ((tab == 1) != onRegTab) return;
    // The tavo:: prefix is needed because this method hides the free function of the same name.
    // The limit equals the one the box enforces itself.
    tavo::insertPlaceholder(lastReply_, placeholderForName(name), 1600);
}

// Returns true only when all the keys have been written. A refused form writes nothing, but the
// writes themselves are separate: after one fails, the keys before it have already been handed to
// the store.
bool RegWindow::save() {
    // Blanks and line breaks alone count as empty, so they do not satisfy a required reply.
    auto blank = [](QPlainTextEdit* b) { return b->toPlainText().trimmed().isEmpty(); };
    const QString format = format_->currentText();
    QString refusal;
    // A chain, so the user sees one message at a time, the first that applies. The group and city
    // replies are required only if the chosen format contains that field: "REG#<NAMA>#<KOTA>"
    // needs the city reply but not the group one. The Interval and UnregUnknown replies are not
    // checked and may be stored empty.
    if (format_->currentIndex() < 0)
        refusal = QStringLiteral("Pilih format pendaftaran terlebih dahulu.");
    else if (format.contains(QLatin1String("GRUP")) && blank(replies_[GroupWrong]))
        refusal = QStringLiteral("SMS balasan jika Grup tidak terdaftar harap diisi.");
    else if (format.contains(QLatin1String("KOTA")) && blank(replies_[CityWrong]))
        refusal = QStringLiteral("SMS balasan jika Kota tidak terdaftar harap diisi.");
    else if (blank(replies_[FormatWrong]))
        refusal = QStringLiteral("SMS balasan jika format pendaftaran tidak valid harap diisi.");
    else if (blank(replies_[FormatRight]))
        refusal = QStringLiteral("SMS balasan jika format pendaftaran valid harap diisi.");
    else if (!date1_->date().isValid() || !date2_->date().isValid() || !time1_->time().isValid() ||
             !time2_->time().isValid())
        refusal = QStringLiteral("Tanggal dan jam interval berlaku REG harap diisi.");
    else if (blank(replies_[UnregFail]))
        refusal = QStringLiteral("SMS balasan untuk UNREG jika tidak valid harap diisi.");
    else if (blank(replies_[UnregOk]))
        refusal = QStringLiteral("SMS balasan untuk UNREG jika valid harap diisi.");
    else if (move_->isChecked() && group_->currentIndex() < 0)
        refusal = QStringLiteral("Opsi \"Pindahkan UNREG ke Grup\" dicentang namun Grup belum ditentukan.\r\nPilih Grup "
                                 "terlebih dahulu, lihat pada Tab Seting UNREG.");
    if (!refusal.isEmpty()) {
        sayOnly(refusal);
        return false;
    }
    // The group is stored even while the move option is off, so the choice is still there when the
    // option is switched on again. 0 stands for no group.
    const qint64 groupId = group_->currentIndex() >= 0 ? groups_->group(group_->currentIndex()).ID_GRUP : 0;
    const QString choice = same_->isChecked() ? QStringLiteral("1") : fixed_->isChecked() ? QStringLiteral("2") : QString();
    // Applies the 1600 limit once more at the point of storing, whatever the text boxes contain.
    auto text = [this](Reply r) { return replies_[r]->toPlainText().left(1600); };
    // Values are paired with the keys they are stored under. Dates and times go through
    // dateToNumber and timeToNumber, the counterparts of the conversions used for loading, so the
    // two sides must change together.
    std::vector<std::pair<const char*, QString>> keys = {
        {"REGAKTIF", yn(active_->isChecked())},
        {"REGTGLAWL", QString::number(dateToNumber(date1_->date()))},
        {"REGTGLAKH", QString::number(dateToNumber(date2_->date()))},
        {"REGJAMAWL", QString::number(timeToNumber(time1_->time()))},
        {"REGJAMAKH", QString::number(timeToNumber(time2_->time()))},
        {"REGFORDAF", format},
        {"REGSMSINTV", text(Interval)},
        {"REGSMSFORT", text(FormatWrong)},
        {"REGSMSFOR", text(FormatRight)},
        {"REGSMSNOGRUP", text(GroupWrong)},
        {"REGSMSNOCITY", text(CityWrong)},
        {"REGARJLN", yn(regReply_->isChecked())},
        {"REGAFJLN", yn(regForward_->isChecked())},
        {"REGMDMKRM", choice},
        {"REGSKIPJAM", yn(skip_->isChecked())},
        {"REGBATASJAM", QString::number(hours_->value())},
        {"UREGFORMTV", text(UnregFail)},
        {"UREGFORMV", text(UnregOk)},
        {"UREGKONTDAF", text(UnregUnknown)},
        {"UREGMOVGRUP", yn(move_->isChecked())},
        {"UREGIDGRUP", QString::number(groupId)},
        {"UREGARJLN", yn(unregReply_->isChecked())},
        {"UREGAFJLN", yn(unregForward_->isChecked())}};
    // The value under REGMDMKRMTER depends on the choice: the same-modem option writes a fixed
    // number and ignores channel_, and only the specific option writes channel_. With neither
    // button on, the key is not written and keeps what it had.
    if (choice == QLatin1String("1"))
        keys.push_back({"REGMDMKRMTER", QStringLiteral("9902")});
    else if (choice == QLatin1String("2"))
        keys.push_back({"REGMDMKRMTER", QString::number(channel_)});
    // A failed write was shown by the store: no notice of success then.
    for (const auto& [key, value] : keys)
        if (!saveSetting(QLatin1String(key), value)) return false;
    sayOnly(QStringLiteral("Seting telah disimpan."));
    return true;
}

}  // namespace tavo::lomitar

namespace tavo {

// Flag "1" only passes the window's name and the flag to openWindow. With any other flag the
// window is built here, and the call returns while it is still open.
void SETING_REG(const QString& flag) {
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("SETING_REG"), {flag});
        return;
    }
    auto* w = new lomitar::RegWindow;
    // No pointer to the window is kept and it has no parent, so it must delete itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

}  // namespace tavo
