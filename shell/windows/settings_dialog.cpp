/*
 * Shows the program's settings on tabs and saves them as one unit. The constructor builds the
 * controls, then load fills them from the store and the running globals and keeps copies of what
 * it found. On save, collect checks the entries and builds the list of keys and values, which is
 * written in one transaction; after the commit the globals are reloaded and the modem and list
 * code is told. Values that a control cannot show are carried through from the loaded copies. The
 * play, reset and send-log buttons act at once, independent of saving.
 */
#include "shell/windows/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "database/settings_store.h"
#include "database/settings_table.h"
#include "database/windows/focus_box.h"
#include "shell/key_nav.h"
#include "modem/notification.h"
#include "services/ulk.h"
#include "shell/autostart.h"
#include "shell/country_codes.h"
#include "shell/delete_password.h"
#include "shell/settings_checks.h"
#include "shell/sound_player.h"
#include "shell/zarn.h"
#include "utility/list_filter.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");
const QString kNoSound = QStringLiteral("Tanpa Suara");

// Pairs of list text and stored code, searched in both directions by validityCode and
// validityText. The order here is also the order in the list, and a changed text changes what
// validityCode must match.
const std::pair<const char*, const char*> kValidity[] = {
    {"5 Menit", "5M"},  {"10 Menit", "10M"}, {"15 Menit", "15M"}, {"30 Menit", "30M"}, {"45 Menit", "45M"},
    {"1 Jam", "1H"},    {"6 Jam", "6H"},     {"12 Jam", "12H"},   {"1 Hari", "1D"},    {"2 Hari", "2D"},
    {"4 Hari", "4D"},   {"1 Minggu", "1W"},  {"2 Minggu", "2W"},  {"3 Minggu", "3W"},  {"4 Minggu", "4W"},
};

QLabel* note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QCheckBox* check(const QString& text, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setAccessibleName(text.trimmed());
    return c;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Screen readers get the caption without the '&' that marks the shortcut key and without the
    // padding blanks.
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')).trimmed());
    // Keeps Enter in an entry field from pressing a nearby button, such as the one for saving.
    b->setAutoDefault(false);
    return b;
}

QSpinBox* spin(int low, int high, const QString& name, QWidget* parent, int step = 1) {
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setSingleStep(step);
    s->setAccessibleName(name);
    return s;
}

// Six digits match the validator's upper bound of 999999. The field can still be left empty, which
// collect turns into 0.
QLineEdit* numberEntry(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setValidator(new QIntValidator(0, 999999, e));
    e->setMaxLength(6);
    e->setAccessibleName(name);
    return e;
}

QLineEdit* passwordEntry(int length, const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(length);
    e->setEchoMode(QLineEdit::Password);
    e->setAccessibleName(name);
    return e;
}

// The stored form of a check box is "Y" or "T"; ticked reads it back and takes anything but "Y",
// an empty value included, as off.
QString flagOf(const QCheckBox* c) { return c->isChecked() ? QStringLiteral("Y") : QStringLiteral("T"); }
bool ticked(const QString& v) { return v.trimmed() == QLatin1String("Y"); }

// A form row of label and control; the label is the control's buddy.
void addFormRow(QFormLayout* form, const QString& label, QWidget* control, QWidget* parent) {
    auto* l = new QLabel(label, parent);
    l->setBuddy(control);
    form->addRow(l, control);
}

// A row of label, control and trailing text; the label is the control's buddy.
QHBoxLayout* row(const QString& label, QWidget* control, const QString& after, QWidget* parent) {
    auto* h = new QHBoxLayout;
    auto* l = new QLabel(label, parent);
    l->setBuddy(control);
    h->addWidget(l);
    h->addWidget(control);
    if (!after.isEmpty()) h->addWidget(new QLabel(after, parent));
    // The stretch is the last item, and callers rely on that: with no trailing text, index 2 lies
    // between control and stretch, and count() - 1 is the place just before the stretch.
    h->addStretch();
    return h;
}

// A message in the running language; none for another language value.
void say(const QString& indonesian, const QString& english, long kind = MSG_INFORMATION) {
    const QString lang = glo::BAHASA.get().trimmed();
    // An unset language counts as Indonesian.
    if (lang.isEmpty() || lang == glo::BAHASA_INDONESIA) MESSAGEEX(indonesian, kCaption, kind);
    else if (lang == glo::BAHASA_INGGRIS) MESSAGEEX(english, kCaption, kind);
}

// The folder is looked up at each use; while PROGRAM_PATH is still empty, programFolder() stands
// in for it.
QString soundFolder() {
    const QString program = glo::PROGRAM_PATH.get().isEmpty() ? programFolder() : glo::PROGRAM_PATH.get();
    return program + QStringLiteral("/Suara");
}

// The no-sound entry comes first, followed by the .wav names in reverse order: a.wav and b.wav are
// listed as b.wav, a.wav. A missing or empty folder leaves the no-sound entry alone in the list.
void fillSounds(QComboBox* list) {
    list->addItem(kNoSound);
    QStringList names = QDir(soundFolder()).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    std::reverse(names.begin(), names.end());
    list->addItems(names);
}

// A stored sound (a name of the folder or a whole path) shown as its file name.
void showSound(QComboBox* list, const QString& value) {
    const QString v = value.trimmed();
    // A stored "/data/ding.wav" selects "ding.wav". An empty value, or a file no longer in the
    // folder, gives index -1, and collect then saves the loaded value instead of losing it.
    list->setCurrentIndex(v.isEmpty() ? -1 : list->findText(QFileInfo(v).fileName()));
}

// The results must equal the item texts made in buildBirthdayTab, because load finds the item by
// this text. Both 0 and MODEM_OTOMATIS show as "Otomatis".
QString birthdayModemText(long modem) {
    if (modem == 0 || modem == MODEM_OTOMATIS) return QStringLiteral("Otomatis");
    if (modem == MODEM_MASKING) return QStringLiteral("Masking");
    return QStringLiteral("Modem ") + QString::number(modem);
}

}  // namespace

// An unknown or empty text gives an empty code, which collect takes as a sign to keep the loaded
// one.
QString validityCode(const QString& listText) {
    const QString t = listText.trimmed();
    for (const auto& [text, code] : kValidity)
        if (t == QLatin1String(text)) return QString::fromLatin1(code);
    return {};
}

// The code must match exactly, without trimming. An unknown code gives an empty text, so load
// leaves the list without a selection.
QString validityText(const QString& code) {
    for (const auto& [text, c] : kValidity)
        if (code == QLatin1String(c)) return QString::fromLatin1(text);
    return {};
}

// A time number is hundredths of a second since midnight plus 1, so that 0 can mean no time. For
// 3060001: (3060001 - 1) / 100 = 30600 seconds, shown as "08:30:00". The division drops fractions
// of a second, and hours wrap at 24.
QString timeNumberText(long timeNumber) {
    if (timeNumber <= 0) return {};
    const long seconds = (timeNumber - 1) / 100;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The reverse of timeNumberText. "08:30:00" gives (8 * 3600 + 30 * 60) * 100 + 1 = 3060001, and
// midnight gives 1. On failure ok is false and the result is 0; an empty entry also gives 0 but
// with ok true, so callers must look at ok.
long timeNumberOf(const QString& text, bool* ok) {
    *ok = true;
    QStringList parts = text.split(QLatin1Char(':'));
    // Removes the blanks of the input mask, so a half-filled "8_" reads as 8. Missing parts are
    // then added as empty, which lets "08:30" pass as 08:30:00.
    for (QString& p : parts) p = p.remove(QLatin1Char('_')).trimmed();
    while (parts.size() < 3) parts << QString();
    if (parts.size() > 3) {
        *ok = false;
        return 0;
    }
    if (parts[0].isEmpty() && parts[1].isEmpty() && parts[2].isEmpty()) return 0;
    const long limits[] = {23, 59, 59};
    long v[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // An empty minute or second counts as 0. An empty hour beside other digits falls through
        // to toLong, which fails on it, so "__:30:00" is refused.
        if (parts[i].isEmpty() && i > 0) continue;
        bool digits = false;
        v[i] = parts[i].toLong(&digits);
        // The limits are per part: 23:59:59 is the latest time, and 12:60:00 is refused, not
        // carried over to 13:00:00.
        if (!digits || v[i] < 0 || v[i] > limits[i]) {
            *ok = false;
            return 0;
        }
    }
    // The added 1 keeps midnight apart from the 0 of an unused time.
    return (v[0] * 3600 + v[1] * 60 + v[2]) * 100 + 1;
}

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KONFIGURASI"));
    setWindowTitle(QStringLiteral("Konfigurasi"));
    setAccessibleName(QStringLiteral("Konfigurasi"));
    auto* outer = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    save_ = button(QStringLiteral("&Simpan"), this);
    close_ = button(QStringLiteral("&Keluar"), this);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    buttons->addStretch();
    outer->addLayout(buttons);
    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(QStringLiteral("Konfigurasi"));
    outer->addWidget(tabs_);

    // " SMS Masuk "
    auto* inbox = new QWidget(tabs_);
    auto* inboxLayout = new QVBoxLayout(inbox);
    detailPopup_ = check(QStringLiteral(" Tampilkan detil SMS masuk ke dialog (popup), ketika pesan diterima"), inbox);
    conversation_ = check(QStringLiteral(" Mode percakapan (Conversation)"), inbox);
    bigFont_ = check(QStringLiteral(" Tampilkan detil SMS dengan ukuran font yang lebih besar"), inbox);
    inboxLayout->addWidget(detailPopup_);
    inboxLayout->addWidget(conversation_);
    inboxLayout->addWidget(bigFont_);
    inboxLayout->addWidget(note(QStringLiteral("Resolusi layar desktop minimal 1024x768 pixel"), inbox));
    // A spin box forces a stored value into its range: a stored 3 shows as 5, and the next save
    // writes 5. The same holds for the other spin boxes of this dialog.
    incomplete_ = spin(5, 60, QStringLiteral("Tampilkan SMS masuk yang tidak utuh setelah sinkron sebanyak"), inbox);
    inboxLayout->addLayout(
        row(QStringLiteral("Tampilkan SMS masuk yang tidak utuh setelah sinkron sebanyak : "), incomplete_,
            QStringLiteral("kali"), inbox));
    inboxLayout->addStretch();
    tabs_->addTab(inbox, QStringLiteral(" SMS Masuk "));

    // " Filter SMS"
    auto* filter = new QWidget(tabs_);
    auto* filterLayout = new QVBoxLayout(filter);
    inboxDays_ = numberEntry(QStringLiteral("Tampilkan SMS masuk ke daftar Inbox untuk"), filter);
    sentDays_ = numberEntry(QStringLiteral("Tampilkan SMS keluar ke daftar Sent untuk"), filter);
    filterLayout->addLayout(row(QStringLiteral("Tampilkan SMS masuk ke daftar Inbox untuk"), inboxDays_,
                                QStringLiteral("hari terakhir."), filter));
    filterLayout->addLayout(row(QStringLiteral("Tampilkan SMS keluar ke daftar Sent untuk"), sentDays_,
                                QStringLiteral("hari terakhir."), filter));
    filterLayout->addWidget(note(QStringLiteral("Jika berisi 0, maka semua SMS akan ditampilkan."), filter));
    filterLayout->addWidget(note(
        QStringLiteral("Perubahan seting dibagian ini akan diterapkan jika Program dijalankan ulang (restart)."), filter));
    filterLayout->addWidget(note(
        QStringLiteral("Filter SMS tidak menghapus data SMS, hanya menampilkan sebagian SMS sesuai kriteria."), filter));
    filterLayout->addStretch();
    tabs_->addTab(filter, QStringLiteral(" Filter SMS"));

    // " Field Tambahan"
    auto* fields = new QWidget(tabs_);
    auto* fieldsLayout = new QVBoxLayout(fields);
    auto* form = new QFormLayout;
    // Entry i belongs to the key CAPFIELD(i + 1), in load as in collect, so captions_[0] holds the
    // first field's name.
    for (int i = 0; i < 10; ++i) {
        auto* e = new QLineEdit(fields);
        e->setMaxLength(15);
        const QString label = i < 9 ? QStringLiteral("Nama Field %1 : ").arg(i + 1) : QStringLiteral("Nama Field 10 :");
        e->setAccessibleName(QStringLiteral("Nama Field %1").arg(i + 1));
        addFormRow(form, label, e, fields);
        captions_[std::size_t(i)] = e;
    }
    fieldsLayout->addLayout(form);
    fieldsLayout->addWidget(
        note(QStringLiteral("Program perlu dijalankan ulang(restart), agar nama field dapat diterapkan."), fields));
    fieldsLayout->addStretch();
    tabs_->addTab(fields, QStringLiteral(" Field Tambahan"));

    // This has to stay the fourth tab: collect jumps to index 3 when a birthday time is wrong. A
    // tab added before it would send the user to the wrong page.
    tabs_->addTab(buildBirthdayTab(), QStringLiteral(" SMS Ulang Tahun"));

    // " Tanda Tangan "
    auto* sign = new QWidget(tabs_);
    auto* signLayout = new QVBoxLayout(sign);
    signLayout->addWidget(
        note(QStringLiteral("Anda bisa menambahkan tanda tangan(signature) diakhir pesan yang dikirim."), sign));
    signLayout->addWidget(note(QStringLiteral("Jumlah karakter maksimal 254."), sign));
    signature_ = new QPlainTextEdit(sign);
    signature_->setAccessibleName(QStringLiteral("Tanda Tangan"));
    signature_->setTabChangesFocus(true);
    signLayout->addWidget(signature_);
    signatureCount_ = new QLabel(sign);
    signatureCount_->setAccessibleName(QStringLiteral("Jumlah karakter"));
    signLayout->addWidget(signatureCount_);
    tabs_->addTab(sign, QStringLiteral(" Tanda Tangan "));

    tabs_->addTab(buildProtectionTab(), QStringLiteral(" Proteksi"));
    tabs_->addTab(buildSoundTab(), QStringLiteral(" Suara dan Notifikasi"));
    tabs_->addTab(buildRegionalTab(), QStringLiteral(" Regional"));

    // "SMS dan Modem"
    auto* modem = new QWidget(tabs_);
    auto* modemLayout = new QVBoxLayout(modem);
    validity_ = new QComboBox(modem);
    for (const auto& v : kValidity) validity_->addItem(QString::fromLatin1(v.first));
    validity_->setAccessibleName(QStringLiteral("Batasan kadaluarsa SMS terkirim di operator"));
    modemLayout->addLayout(
        row(QStringLiteral("Batasan kadaluarsa SMS terkirim di operator :"), validity_, {}, modem));
    timeout_ = spin(10, 60, QStringLiteral("Batasan waktu (timeout) Program tidak bisa berkomunikasi dengan modem"), modem);
    modemLayout->addLayout(
        row(QStringLiteral("Batasan waktu (timeout) Program tidak bisa berkomunikasi dengan modem :"), timeout_,
            QStringLiteral("10 - 60 detik"), modem));
    interval_ = spin(0, 60, QStringLiteral("Jeda waktu pengiriman SMS diatas 160 karakter"), modem);
    modemLayout->addLayout(row(QStringLiteral("Jeda waktu pengiriman SMS diatas 160 karakter ( 0 - 60 ) :"),
                               interval_, QStringLiteral("detik"), modem));
    outboxFrom_ = spin(0, 300, QStringLiteral("Jeda waktu pengiriman SMS di Outbox, awal"), modem);
    outboxTo_ = spin(0, 300, QStringLiteral("Jeda waktu pengiriman SMS di Outbox, akhir"), modem);
    auto* outboxRow = row(QStringLiteral("Jeda waktu pengiriman SMS di Outbox (0 - 300) :"), outboxFrom_,
                          QStringLiteral(" s/d "), modem);
    // The row holds label, first spin box, " s/d " and stretch, so count() - 1 is 3 and the second
    // spin box goes before the stretch. The count is then 5, and the unit label goes in at 4,
    // right after it.
    outboxRow->insertWidget(outboxRow->count() - 1, outboxTo_);
    outboxRow->insertWidget(outboxRow->count() - 1, new QLabel(QStringLiteral("detik"), modem));
    modemLayout->addLayout(outboxRow);
    // The step of 500 applies to the arrows; a typed value between the steps, such as 750, is
    // accepted.
    roundRobin_ = spin(500, 5000, QStringLiteral("Jeda pengulangan app dan modem di setiap port"), modem, 500);
    modemLayout->addLayout(row(QStringLiteral("Jeda pengulangan app dan modem di setiap port :"), roundRobin_,
                               QStringLiteral(" milidetik"), modem));
    modemLayout->addStretch();
    tabs_->addTab(modem, QStringLiteral("SMS dan Modem"));

    // " Lain-lain"
    auto* other = new QWidget(tabs_);
    auto* otherLayout = new QVBoxLayout(other);
    readPhoneMemory_ = check(QStringLiteral(" Proses pesan masuk di memory Handphone"), other);
    runAtStartup_ = check(QStringLiteral(" Jalankan Program ketika masuk Windows (startup)"), other);
    otherLayout->addWidget(readPhoneMemory_);
    otherLayout->addWidget(runAtStartup_);
    otherLayout->addWidget(note(
        QStringLiteral("Hati-hati! Pesan di memory Handphone akan dihapus dan dimasukkan ke database. Centang opsi ini "
                       "hanya jika anda sudah yakin menggunakan Handphone dengan Program ini."),
        other));
    otherLayout->addStretch();
    tabs_->addTab(other, QStringLiteral(" Lain-lain"));

    // Without this tab serverNumber_ has no control behind it, which is why load and collect test
    // the pointer before using it.
    if (glo::ID_TAILORMADE.get().trimmed() == QLatin1String("pxu"))
        tabs_->addTab(buildServerLogTab(), QStringLiteral(" Server Log"));

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(signature_, &QPlainTextEdit::textChanged, this, &SettingsDialog::showSignatureLength);

    // Needs the controls of the tabs above, since it writes to them without testing them,
    // serverNumber_ excepted.
    load();

    auto* box = new FocusBox(this);
    box->addExcludedType<QCheckBox>();
    box->addExcludedType<QRadioButton>();
    auto* keyNav = new KeyNavClass(this);
    keyNav->Init(0);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &SettingsDialog::tick);
    timer_->start(1000);
}

// Builds the birthday page: three sending times, the message with its placeholder menu, the modem
// choice, and buttons for the recipients' list and the reset dialog. The controls stay empty until
// load runs.
QWidget* SettingsDialog::buildBirthdayTab() {
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    auto* times = new QGroupBox(QStringLiteral(" SMS akan dikirim pada jam (JJ:MM:DD) : "), tab);
    auto* timesLayout = new QHBoxLayout(times);
    for (int i = 0; i < 3; ++i) {
        auto* e = new QLineEdit(times);
        // The mask keeps the colons in place and lets just digits in, but it does not stop 99
        // hours or a half-filled time. timeNumberOf checks those at saving.
        e->setInputMask(QStringLiteral("99:99:99;_"));
        e->setAccessibleName(QStringLiteral("Jam SMS Ulang Tahun %1").arg(i + 1));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000:00:000")));
        if (i > 0) timesLayout->addWidget(new QLabel(QStringLiteral("dan "), times));
        timesLayout->addWidget(e);
        birthdayTimes_[std::size_t(i)] = e;
    }
    timesLayout->addStretch();
    layout->addWidget(times);

    birthdayMessage_ = new QPlainTextEdit(tab);
    birthdayMessage_->setAccessibleName(QStringLiteral("Pesan"));
    birthdayMessage_->setTabChangesFocus(true);
    connect(birthdayMessage_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = birthdayMessage_->toPlainText();
        // setPlainText raises textChanged again, and the nested call ends the chain because the
        // cut text is within the limit. Replacing the text also moves the cursor to the start and
        // clears the undo history, so this happens just when the text is too long.
        if (t.size() > KONFIGURASI_VALUE_LENGTH) birthdayMessage_->setPlainText(cutToCharacters(t, KONFIGURASI_VALUE_LENGTH));
    });
    auto* messageLabel = new QLabel(QStringLiteral("Pesan : "), tab);
    messageLabel->setBuddy(birthdayMessage_);
    auto* placeholders = new PlaceholderMenu(birthdayMessage_, this);
    auto* variable = placeholders->makeButton(tab);
    variable->setText(QStringLiteral(" &Variabel"));
    variable->setAutoDefault(false);
    auto* messageHead = new QHBoxLayout;
    messageHead->addWidget(messageLabel);
    messageHead->addStretch();
    messageHead->addWidget(variable);
    layout->addLayout(messageHead);
    layout->addWidget(birthdayMessage_);

    recipients_ = button(QStringLiteral(" &Penerima SMS Ultah"), tab);
    recipients_->setToolTip(QStringLiteral("Menampilkan daftar Kontak yang\nsudah menerima SMS Ulang Tahun"));
    connect(recipients_, &QPushButton::clicked, this,
            [] { openWindow(QStringLiteral("BROWSE_ULTAH"), {}, QStringLiteral("Penerima SMS Ultah")); });

    birthdayModemList_ = new QComboBox(tab);
    birthdayModemList_->setAccessibleName(QStringLiteral("SMS dikirim menggunakan modem"));
    // The modem number travels as item data, because a list index says nothing about it: index 0
    // is modem 1, and the two last entries carry special constants.
    for (int n = 1; n <= glo::MAX_MODEM; ++n) birthdayModemList_->addItem(QStringLiteral("Modem %1").arg(n), n);
    birthdayModemList_->addItem(QStringLiteral("Otomatis"), qlonglong(MODEM_OTOMATIS));
    birthdayModemList_->addItem(QStringLiteral("Masking"), qlonglong(MODEM_MASKING));
    // activated fires on a user's choice and not on setCurrentIndex, so filling the list in load
    // leaves birthdayModem_ alone. A stored modem missing from the list shows as no selection and
    // is still saved unchanged.
    connect(birthdayModemList_, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { birthdayModem_ = birthdayModemList_->itemData(i).toLongLong(); });

    reset_ = button(QStringLiteral("Reset"), tab);
    reset_->setToolTip(QStringLiteral("Reset SMS Ulang Tahun"));
    connect(reset_, &QPushButton::clicked, this, [] { RESET_SMS_ULTAH(); });

    auto* bottom = row(QStringLiteral("SMS dikirim menggunakan modem : "), birthdayModemList_, {}, tab);
    bottom->insertWidget(0, recipients_);
    bottom->addWidget(reset_);
    layout->addLayout(bottom);
    return tab;
}

// Builds the page with the lock password and the delete protection. Whether the delete controls
// can be used is decided in load, and unlockProtection opens them after the password was given.
QWidget* SettingsDialog::buildProtectionTab() {
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(note(QStringLiteral("Program dapat dikunci (lock) dengan menekan tombol Ctrl+Alt+L atau "
                                          "menjalankan menu Program / Kunci Program."),
                           tab));
    auto* lock = new QFormLayout;
    lockPassword_ = passwordEntry(30, QStringLiteral("Password untuk membuka kunci"), tab);
    lockConfirm_ = passwordEntry(30, QStringLiteral("Konfirmasi password"), tab);
    addFormRow(lock, QStringLiteral("Password untuk membuka kunci : "), lockPassword_, tab);
    addFormRow(lock, QStringLiteral("Konfirmasi password :"), lockConfirm_, tab);
    layout->addLayout(lock);
    layout->addWidget(note(QStringLiteral("Program tidak bisa dikunci jika password tidak diisi."), tab));

    deleteProtection_ = check(QStringLiteral(" Gunakan password untuk menghapus SMS"), tab);
    changeProtection_ = button(QStringLiteral("Rubah Seting"), tab);
    connect(changeProtection_, &QPushButton::clicked, this, &SettingsDialog::unlockProtection);
    auto* protectRow = new QHBoxLayout;
    protectRow->addWidget(deleteProtection_);
    protectRow->addWidget(changeProtection_);
    protectRow->addStretch();
    layout->addLayout(protectRow);
    auto* del = new QFormLayout;
    deletePassword_ = passwordEntry(20, QStringLiteral("Password hapus"), tab);
    deleteConfirm_ = passwordEntry(20, QStringLiteral("Konfirmasi password hapus"), tab);
    addFormRow(del, QStringLiteral("Password hapus :"), deletePassword_, tab);
    addFormRow(del, QStringLiteral("Konfirmasi password hapus :"), deleteConfirm_, tab);
    layout->addLayout(del);
    layout->addWidget(note(QStringLiteral("Huruf kecil dan besar dibedakan."), tab));
    layout->addStretch();
    return tab;
}

QWidget* SettingsDialog::buildSoundTab() {
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    // Makes one sound row and hands the new list and button back through the pointer arguments, so
    // they end up in the members. The button shows an icon without text, so its meaning is carried
    // by the accessible name and the tooltip.
    const auto soundRow = [&](const QString& label, const QString& name, QComboBox** list, QPushButton** play) {
        *list = new QComboBox(tab);
        (*list)->setAccessibleName(name);
        fillSounds(*list);
        *play = button(QStringLiteral("Putar"), tab);
        (*play)->setAccessibleName(QStringLiteral("Putar ") + name);
        (*play)->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        (*play)->setText(QString());
        (*play)->setToolTip(QStringLiteral("Putar"));
        // The connection outlives this call, so it captures a copy of the list's pointer and not
        // the parameter, which ends with the call.
        QComboBox* target = *list;
        connect(*play, &QPushButton::clicked, this, [this, target] { playChosen(target); });
        auto* h = row(label, *list, {}, tab);
        h->insertWidget(2, *play);
        layout->addLayout(h);
    };
    soundRow(QStringLiteral("SMS Masuk : "), QStringLiteral("SMS Masuk"), &inboxSound_, &playInbox_);
    soundRow(QStringLiteral("SMS Terkirim : "), QStringLiteral("SMS Terkirim"), &sentSound_, &playSent_);
    notifyInbox_ = check(QStringLiteral(" Notifikasi SMS Masuk"), tab);
    notifySent_ = check(QStringLiteral(" Notifikasi SMS Keluar"), tab);
    layout->addWidget(notifyInbox_);
    layout->addWidget(notifySent_);
    layout->addStretch();
    return tab;
}

QWidget* SettingsDialog::buildRegionalTab() {
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    country_ = new QComboBox(tab);
    country_->setAccessibleName(QStringLiteral("Prefix Negara"));
    // The popup shows name and code side by side. The closed box works with column 0, so itemText
    // gives the name that chooseCountry looks up.
    auto* model = new QStandardItemModel(0, 2, country_);
    for (const CountryCode& c : countryCodes())
        model->appendRow({new QStandardItem(c.name), new QStandardItem(c.code)});
    auto* view = new QTreeView(country_);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    country_->setModel(model);
    country_->setView(view);
    // The header calls come after setView, which gives the view the two-column model; before that
    // there are no columns to set a resize mode on.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    view->setMinimumWidth(view->fontMetrics().horizontalAdvance(QStringLiteral("United Arab Emirates  +1684")) + 40);
    // Connected to the user's choice alone, so selecting the entry in load does not overwrite the
    // stored prefix.
    connect(country_, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { chooseCountry(country_->itemText(i)); });
    prefixShown_ = new QLabel(tab);
    prefixShown_->setAccessibleName(QStringLiteral("Kode negara"));
    auto* countryRow = row(QStringLiteral("Prefix Negara :"), country_, {}, tab);
    countryRow->insertWidget(2, prefixShown_);
    layout->addLayout(countryRow);

    language_ = new QComboBox(tab);
    language_->addItems({glo::BAHASA_INDONESIA, glo::BAHASA_INGGRIS});
    language_->setAccessibleName(QStringLiteral("Bahasa"));
    layout->addLayout(row(QStringLiteral("Bahasa"), language_, {}, tab));
    layout->addWidget(note(QStringLiteral("Bahasa yang digunakan sebagai antar muka. Pilih dari daftar."), tab));
    layout->addStretch();
    return tab;
}

QWidget* SettingsDialog::buildServerLogTab() {
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    auto* group = new QGroupBox(QStringLiteral(" Nomor Server untuk pengiriman log : "), tab);
    auto* groupLayout = new QVBoxLayout(group);
    serverNumber_ = new QLineEdit(group);
    serverNumber_->setMaxLength(20);
    serverNumber_->setAccessibleName(QStringLiteral("Nomor Server untuk pengiriman log"));
    groupLayout->addWidget(serverNumber_);
    groupLayout->addWidget(note(QStringLiteral("Ubah nomor ini jika ada pemberitahuan dari Bank Kerbosi."), group));
    layout->addWidget(group);
    sendLog_ = button(QStringLiteral("&Kirim Log SMS"), tab);
    sendLog_->setToolTip(QStringLiteral("Mengirim Log SMS secara manual"));
    connect(sendLog_, &QPushButton::clicked, this, &SettingsDialog::sendLogNow);
    layout->addWidget(sendLog_, 0, Qt::AlignLeft);
    layout->addStretch();
    return tab;
}

// Most values come from the running globals and three from the store. Besides filling controls it
// keeps the loaded values that collect and save later need for comparison or as a fallback.
void SettingsDialog::load() {
    QString dialog = GET_KONFIGURASI_TAVO(QStringLiteral("DLGSMSMSK"));
    // A missing key gets its default here: the popup is on, conversation mode is off.
    if (dialog.isEmpty()) dialog = QStringLiteral("Y");
    QString conversation = GET_KONFIGURASI_TAVO(QStringLiteral("SMSCONV"));
    if (conversation.isEmpty()) conversation = QStringLiteral("T");
    detailPopup_->setChecked(ticked(dialog));
    conversation_->setChecked(ticked(conversation));
    bigFont_->setChecked(ticked(GET_KONFIGURASI_TAVO(QStringLiteral("DETILSMSFONTBIG"))));
    incomplete_->setValue(int(glo::COUNTER_SINKRON_SMS_TIDAK_UTUH.load()));
    inboxDays_->setText(QString::number(glo::FILTER_BROWSE_INBOX_HARI.load()));
    sentDays_->setText(QString::number(glo::FILTER_BROWSE_SENT_HARI.load()));
    for (int i = 0; i < 10; ++i)
        captions_[std::size_t(i)]->setText(settingGlobalText(QStringLiteral("CAPFIELD%1").arg(i + 1)));

    loadedTimes_ = {glo::JAM_SMS_ULTAH1.load(), glo::JAM_SMS_ULTAH2.load(), glo::JAM_SMS_ULTAH3.load()};
    for (std::size_t i = 0; i < 3; ++i) {
        birthdayTimes_[i]->setText(timeNumberText(loadedTimes_[i]));
        // The text is read back from the field because the input mask can alter it: an empty time
        // comes back as the bare colons. collect compares with this form to see whether the user
        // changed the time.
        loadedTimeTexts_[i] = birthdayTimes_[i]->text();
    }
    birthdayMessage_->setPlainText(glo::PESAN_SMS_ULTAH.get());
    birthdayModem_ = glo::ID_MODEM_ULTAH.load();
    birthdayModemList_->setCurrentIndex(birthdayModemList_->findText(birthdayModemText(birthdayModem_)));

    signature_->setPlainText(glo::SIGNATURE.get());
    showSignatureLength();

    lockPassword_->setText(glo::PASSWORD_UNLOCK.get());
    // Both entries get the stored password, so an untouched pair still agrees when the settings
    // are checked.
    lockConfirm_->setText(glo::PASSWORD_UNLOCK.get());
    // With protection on, the check box and both password entries are locked and the button that
    // asks for the password is shown. The delete-password entries are not filled, and leaving them
    // empty keeps the stored password.
    const bool protectedNow = ticked(glo::FLAG_PASSWORD_HAPUS_SMS.get());
    deleteProtection_->setChecked(protectedNow);
    deleteProtection_->setEnabled(!protectedNow);
    deletePassword_->setEnabled(!protectedNow);
    deleteConfirm_->setEnabled(!protectedNow);
    changeProtection_->setVisible(protectedNow);

    // Kept whole, since a stored path outside the sound folder cannot be rebuilt from the file
    // name in the list.
    loadedSounds_ = {glo::WAV_INBOX.get(), glo::WAV_SENT.get()};
    showSound(inboxSound_, loadedSounds_[0]);
    showSound(sentSound_, loadedSounds_[1]);
    notifyInbox_->setChecked(ticked(glo::NOTIFIKASI_POPUP_SMS_MASUK.get()));
    notifySent_->setChecked(ticked(glo::NOTIFIKASI_POPUP_SMS_KELUAR.get()));

    // The prefix is taken from the global and not from the selected entry. A code without a
    // matching country leaves the list unselected and is still saved as it was.
    prefix_ = glo::PREFIX_NEGARA.get();
    country_->setCurrentIndex(findCountryByCode(prefix_));
    prefixShown_->setText(prefix_);
    loadedLanguage_ = glo::BAHASA.get();
    language_->setCurrentIndex(language_->findText(loadedLanguage_));

    tmpInterval_ = glo::SMS_INTERVAL.load();
    tmpRetry_ = glo::SMS_RETRY.load();
    tmpTimeout_ = glo::TIMEOUT.load();
    tmpValidity_ = glo::VALIDITYPERIOD.get();
    // The comparison copies are set equal to the running values while the dialog is open. The
    // values of this moment are also kept in the dialog, because save needs them once the globals
    // have changed.
    glo::TMP_SMS_INTERVAL = tmpInterval_;
    glo::TMP_SMS_RETRY = tmpRetry_;
    glo::TMP_TIMEOUT = tmpTimeout_;
    glo::TMP_VALIDITYPERIOD.set(tmpValidity_);

    loadedValidity_ = glo::VALIDITYPERIOD.get();
    validity_->setCurrentIndex(validity_->findText(validityText(loadedValidity_)));
    timeout_->setValue(int(glo::TIMEOUT.load()));
    interval_->setValue(int(glo::SMS_INTERVAL.load()));
    outboxFrom_->setValue(int(glo::TIMER_SMS_SEND_OUTBOX_AWAL.load()));
    outboxTo_->setValue(int(glo::TIMER_SMS_SEND_OUTBOX_AKHIR.load()));
    roundRobin_->setValue(int(glo::TIMER_ROUND_ROBIN.load()));
    readPhoneMemory_->setChecked(ticked(glo::FLAG_READ_SMS_MEMORY_ME.get()));
    runAtStartup_->setChecked(ticked(glo::RUNAT_STARTUP.get()));
    // Index 0 stays unused, so the index is the modem's number. save compares these with the
    // quotas in force then.
    for (int n = 1; n <= 8; ++n) loadedQuotas_[std::size_t(n)] = glo::QUOTA_MODEM[n].load();
    if (serverNumber_) serverNumber_->setText(glo::TM_NOMOR_SERVER_KERBOSI.get());
}

void SettingsDialog::showSignatureLength() {
    signatureCount_->setText(QString::number(signature_->toPlainText().size()) + QStringLiteral(" karakter"));
}

void SettingsDialog::tick() {
    showSignatureLength();
    if (glo::FLAG_EXIT_PROGRAM.load() != 0) {
        // Stopping first keeps the next tick from queuing a second close; the close itself follows
        // half a second later and discards unsaved changes.
        timer_->stop();
        QTimer::singleShot(500, this, &QDialog::reject);
    }
}

// Opens the delete-protection controls after the password prompt. The prompt is started by name
// through the window table, and registerPasswordPrompts supplies that name.
void SettingsDialog::unlockProtection() {
    const std::optional<long> answer =
        runModalWindow(QStringLiteral("PASSWORD_HAPUS_SMS_RUBAH_SETING"), {}, QStringLiteral("Rubah Seting"));
    // No answer at all and an answer of 0, meaning cancelled, both leave the controls locked. The
    // empty optional has to be tested before it is dereferenced.
    if (!answer || *answer != 1) return;
    deleteProtection_->setEnabled(true);
    deletePassword_->setEnabled(true);
    deleteConfirm_->setEnabled(true);
    changeProtection_->hide();
    deleteProtection_->setFocus();
}

// Takes over the code of the chosen country. The new prefix stays in the dialog until save, so
// closing without saving leaves the running one in force.
void SettingsDialog::chooseCountry(const QString& name) {
    const int i = findCountryByName(name);
    if (i < 0) {
        // The prefix keeps its value: an empty one would break every number's normalisation.
        MESSAGEEX(QStringLiteral("Unknown Mobile Country Code."), kCaption, MSG_INFORMATION);
        return;
    }
    prefix_ = countryCodes()[std::size_t(i)].code;
    prefixShown_->setText(prefix_);
}

// Plays the selected file from the sound folder and returns its path. No selection and the
// no-sound entry both play nothing and return an empty string.
QString SettingsDialog::playChosen(const QComboBox* list) {
    const QString name = list->currentText().trimmed();
    if (name.isEmpty() || name == kNoSound) return {};
    const QString path = soundFolder() + QLatin1Char('/') + name;
    playSoundFile(path);
    return path;
}

void SettingsDialog::sendLogNow() {
    // 0 means the log could not be sent and 1 that it was put in the outbox; other values are
    // reported as already sent today.
    switch (TM_CEK_KIRIM_LOG_SMS_KERBOSI()) {
    case 0:
        MESSAGEEX(QStringLiteral("SMS tidak berhasil dikirim.\r\nPenyebab : \r\n1. Modem sedang melayani proses lain\r\n"
                                 "2. Modem OFF/Mati\r\n3. Modem tidak terhubung dengan Tavo-SMS.\r\n\r\n"
                                 "Coba ulangi sekali lagi."),
                  kCaption, MSG_EXCLAMATION);
        break;
    case 1:
        MESSAGEEX(QStringLiteral("Log SMS telah masuk ke Outbox.\r\nsebentar lagi akan dikirim."), kCaption,
                  MSG_INFORMATION);
        break;
    default:
        MESSAGEEX(QStringLiteral("Log SMS untuk hari ini sudah terkirim ke server."), kCaption, MSG_INFORMATION);
        break;
    }
}

// Checks the entries and, when they pass, fills keys with what save has to write. It changes no
// setting itself. On false the user has been told of a bad time here, or refuseSettings has turned
// the entries down, and keys is not filled.
bool SettingsDialog::collect(std::vector<std::pair<QString, QString>>* keys) {
    std::array<long, 3> times{};
    for (std::size_t i = 0; i < 3; ++i) {
        const QString text = birthdayTimes_[i]->text();
        // An untouched time keeps its exact number. Going through the text would lose the
        // fraction: 3060050 is shown as 08:30:00, which would be read back as 3060001.
        if (text == loadedTimeTexts_[i]) {
            times[i] = loadedTimes_[i];
            continue;
        }
        bool ok = false;
        times[i] = timeNumberOf(text, &ok);
        if (!ok) {
            say(QStringLiteral("Jam SMS Ulang Tahun tidak valid (JJ:MM:DD).\r\nLihat pada Tab SMS Ulang Tahun."),
                QStringLiteral("Invalid birthday SMS time (HH:MM:SS).\r\nSee Birthday SMS Tab."));
            tabs_->setCurrentIndex(3);
            birthdayTimes_[i]->setFocus();
            return false;
        }
    }

    // Settings without a control take the running values of now: other windows change them.
    std::array<long, 9> quotas{};
    // Read at saving and not taken from loadedQuotas_, so a quota changed elsewhere while this
    // dialog was open is not set back.
    for (int n = 1; n <= 8; ++n) quotas[std::size_t(n)] = glo::QUOTA_MODEM[n].load();
    const bool pxu = glo::ID_TAILORMADE.get().trimmed() == QLatin1String("pxu");
    const QString serverNumber = pxu && serverNumber_ ? serverNumber_->text() : QString();

    SettingsCheckInput in;
    in.lockPassword = lockPassword_->text();
    in.lockConfirm = lockConfirm_->text();
    in.birthdayTimes = times;
    in.birthdayMessage = birthdayMessage_->toPlainText();
    in.birthdayModem = birthdayModem_;
    in.deleteProtection = flagOf(deleteProtection_);
    in.deletePassword = deletePassword_->text();
    in.deleteConfirm = deleteConfirm_->text();
    // The entries do not show an existing delete password, so the check learns from the global
    // whether there is one.
    in.storedDeletePassword = !glo::PASSWORD_HAPUS_SMS.get().trimmed().isEmpty();
    // Moves from numbering by modem to numbering from 0: quotas[1], for modem 1, becomes
    // in.quotas[0].
    for (std::size_t i = 0; i < 8; ++i) in.quotas[i] = quotas[i + 1];
    in.buildId = glo::ID_TAILORMADE.get();
    in.serverNumber = serverNumber;
    // Placed before the list is built, so refused entries get no further than this.
    if (refuseSettings(in)) return false;

    QString validity = validityCode(validity_->currentText());
    // A stored code missing from kValidity leaves the list unselected and its text empty; the
    // loaded code is then written back. The language below is kept the same way.
    if (validity.isEmpty()) validity = loadedValidity_;
    const QString language = language_->currentIndex() >= 0 ? language_->currentText() : loadedLanguage_;
    const QString languageId = language == glo::BAHASA_INDONESIA  ? QStringLiteral("ID")
                               : language == glo::BAHASA_INGGRIS ? QStringLiteral("EN")
                                                                 : QString();
    const auto sound = [](const QComboBox* list, const QString& loaded) {
        // With nothing selected, the loaded value is kept, such as the path of a file that is no
        // longer in the folder.
        return list->currentIndex() >= 0 ? list->currentText() : loaded;
    };
    // Both delete-password entries empty keep the stored password (an older clear one as its hash).
    QString deletePassword = deletePassword_->text().trimmed();
    // The password is trimmed before hashing, so blanks typed at its ends do not count. What is
    // saved is the hash and not the typed text.
    if (!deletePassword.isEmpty()) deletePassword = hashDeletePassword(deletePassword);
    else {
        deletePassword = glo::PASSWORD_HAPUS_SMS.get().trimmed();
        if (!deletePassword.isEmpty() && !isDeletePasswordHash(deletePassword))
            deletePassword = hashDeletePassword(deletePassword);
    }
    const auto number = [](long v) { return QString::number(v); };

    // Timings and quotas that have no control here are written with their current values, so the
    // stored set matches the running program after saving.
    auto& k = *keys;
    k = {
        {QStringLiteral("DLGSMSMSK"), flagOf(detailPopup_)},
        {QStringLiteral("CSMSNOTLONG"), number(incomplete_->value())},
        {QStringLiteral("SMSCONV"), flagOf(conversation_)},
        {QStringLiteral("DETILSMSFONTBIG"), flagOf(bigFont_)},
        {QStringLiteral("HEADER"), {}},  // taken from the store inside the transaction
        {QStringLiteral("FOOTER"), {}},
        {QStringLiteral("JAMSMSULTAH1"), number(times[0])},
        {QStringLiteral("JAMSMSULTAH2"), number(times[1])},
        {QStringLiteral("JAMSMSULTAH3"), number(times[2])},
        {QStringLiteral("PESANSMSULTH"), birthdayMessage_->toPlainText()},
        {QStringLiteral("TTDULTAH"), glo::TANDA_TANGAN_ULTAH.get()},
        {QStringLiteral("MDMSMSULTH"), number(birthdayModem_)},
        {QStringLiteral("WAVINBOX"), sound(inboxSound_, loadedSounds_[0])},
        {QStringLiteral("WAVSENT"), sound(sentSound_, loadedSounds_[1])},
        {QStringLiteral("NOTISMSMASUK"), flagOf(notifyInbox_)},
        {QStringLiteral("NOTISMSKELUAR"), flagOf(notifySent_)},
        {QStringLiteral("SIGNATURE"), signature_->toPlainText()},
        {QStringLiteral("OPWDHPSSMS"), flagOf(deleteProtection_)},
        {QStringLiteral("PWDHPSSMS"), deletePassword},
        {QStringLiteral("PWDUNLOCK"), lockPassword_->text()},
        {QStringLiteral("VALPERIODE"), validity},
        {QStringLiteral("SMSINTV"), number(interval_->value())},
        {QStringLiteral("SMSRETRY"), number(glo::SMS_RETRY.load())},
        {QStringLiteral("TIMEOUT"), number(timeout_->value())},
        {QStringLiteral("MASKCONFIRM"), glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.get()},
        {QStringLiteral("JWSENDOUTBOXAWL"), number(outboxFrom_->value())},
        {QStringLiteral("JWSENDOUTBOXAKH"), number(outboxTo_->value())},
        {QStringLiteral("ROUNDROBIN"), number(roundRobin_->value())},
        {QStringLiteral("PREFXNGR"), prefix_},
        {QStringLiteral("BAHASA"), language},
        {QStringLiteral("IDBAHASA"), languageId},
    };
    for (int i = 0; i < 10; ++i) k.emplace_back(QStringLiteral("CAPFIELD%1").arg(i + 1), captions_[std::size_t(i)]->text());
    // An empty day count converts to 0, which the page describes as showing all SMS.
    k.emplace_back(QStringLiteral("RECFILTINBOX"), number(inboxDays_->text().toLong()));
    k.emplace_back(QStringLiteral("RECFILTSENT"), number(sentDays_->text().toLong()));
    k.emplace_back(QStringLiteral("READSMSME"), flagOf(readPhoneMemory_));
    k.emplace_back(QStringLiteral("RUNATSTARTUP"), flagOf(runAtStartup_));
    for (int n = 1; n <= 8; ++n) k.emplace_back(QStringLiteral("QUOTA%1").arg(n), number(quotas[std::size_t(n)]));
    k.emplace_back(QStringLiteral("QSMSTUNDA"), glo::QUOTA_PILIHAN_DITUNDA.get());
    k.emplace_back(QStringLiteral("QSMSTUNDADTK"), number(glo::QUOTA_PILIHAN_DITUNDA_DETIK.load()));
    k.emplace_back(QStringLiteral("HPPXU1"), serverNumber);
    return true;
}

// The steps depend on their order: check, write and commit, reload the globals, then tell the code
// that uses them. A failure up to the commit returns false with the dialog still open and the
// globals not reloaded.
bool SettingsDialog::save() {
    std::vector<std::pair<QString, QString>> keys;
    if (!collect(&keys)) return false;

    // All keys or none: the first failed write (the store shows its box) rolls back.
    {
        DbTransaction tx;
        // Filled in advance for a transaction that did not start: ok is then false, the loop ends
        // at once, the commit is skipped, and the shared block below reports this text.
        QString error = tx.error();
        bool ok = tx.started();
        for (auto& [key, value] : keys) {
            if (!ok) break;
            if (key == QLatin1String("HEADER") || key == QLatin1String("FOOTER")) {
                value = GET_KONFIGURASI_TAVO(key, &ok);  // other windows may have changed them
                if (!ok) return false;
            }
            if (!UPDATE_KONFIGURASI_TAVO(key, value)) return false;
        }
        // A failed commit has its own error text, which replaces the one taken at the start.
        if (ok && !tx.commit()) {
            ok = false;
            error = tx.error();
        }
        if (!ok) {
            WRITE_LOG(QStringLiteral("Konfigurasi Error. ") + error);
            MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
            return false;
        }
    }

    // The running program takes what a restart would load.
    for (const auto& [key, value] : keys) reloadSetting(key);
    // Looks for modems whose quota differs from the one seen at opening, for example 100 then and
    // 200 now, and sets their counter to -1. Modems with an unchanged quota keep their counter.
    for (int n = 1; n <= 8; ++n)
        if (glo::QUOTA_MODEM[n].load() != loadedQuotas_[std::size_t(n)])
            glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[n] = -1;
    // The settings are already committed here, so a failed startup entry is logged and reported
    // but does not undo the save, and the dialog still closes.
    if (!syncRunAtStartup(runAtStartup_->isChecked())) {
        WRITE_LOG(QStringLiteral("Konfigurasi Error. Autostart ") + autostartEntryPath());
        say(QStringLiteral("Entri startup tidak dapat diubah:\r\n") + autostartEntryPath(),
            QStringLiteral("The startup entry could not be changed:\r\n") + autostartEntryPath(), MSG_EXCLAMATION);
    }

    // The modem threads apply a timing whose global differs from its comparison copy.
    glo::TMP_SMS_INTERVAL = tmpInterval_;
    // The copies go back to the values from opening, after the globals were reloaded. With the
    // timeout changed from 30 to 45, TIMEOUT is 45 and TMP_TIMEOUT 30, and the difference shows
    // the change; an unchanged timing leaves the two equal.
    glo::TMP_SMS_RETRY = tmpRetry_;
    glo::TMP_TIMEOUT = tmpTimeout_;
    glo::TMP_VALIDITYPERIOD.set(tmpValidity_);
    // Called after the globals are reloaded and the comparison copies set, so the modem and list
    // code starts from the saved values.
    SET_GLOBAL_QUEUE_MODEM(0);
    SET_FILTER_BROWSE_SENT_INBOX(1);
    accept();
    return true;
}

// Each call of the factory makes a new dialog, so its constructor loads the settings in force at
// that moment.
void registerSettingsWindows() {
    registerWindow(11, QStringLiteral("KONFIGURASI"), [](const QStringList&) -> QWidget* { return new SettingsDialog; });
}

}  // namespace tavo
