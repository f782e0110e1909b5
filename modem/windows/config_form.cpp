// The configuration form of one modem slot (and its extended variant).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_modem_forms.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "database/settings_store.h"
#include "database/windows/focus_box.h"
#include "modem/kiz.h"
#include "modem/windows/modem_dialogs.h"
#include "modem/windows/modem_windows.h"
#include "modem/windows/window_common.h"
#include "modemwrap/serial_port.h"
#include "utility/date_numbers.h"
#include "utility/phone_number.h"
#include "utility/window_registry.h"

namespace tavo::kiz {
namespace {

// Texts as they are stored. load() looks a rate up by its text and save() turns the text into a
// number, so entries have to be plain digits.
const QStringList kBaudRates = {"110",   "300",   "1200",  "2400",   "4800",   "9600",   "14400",
                                "19200", "38400", "57600", "115200", "230400", "460800", "921600"};
const std::vector<std::pair<QString, QString>> kParity = {
    {"None", "N"}, {"Odd", "O"}, {"Even", "E"}, {"Mark", "M"}, {"Space", "S"}};
// None is 0, which is also what a missing setting reads as, so an unset flow control selects None
// in load() without counting as a replaced default.
const std::vector<std::pair<QString, int>> kFlow = {{"Hardware", 1}, {"Software", 2}, {"None", 0}};

}  // namespace

// Builds the store key of a slot. The six serial settings of slot 1 use the bare name, all other
// keys carry the number: PORT for 1 is PORT, PORT for 2 is PORT2, FILMODEM for 1 is FILMODEM1.
// Readers and writers have to share this rule, or a setting of slot 1 is looked up under a key
// that was not written.
QString modemKey(const QString& name, long n) {
    static const QStringList serial = {"PORT", "BRATE", "DBITS", "PARITY", "FLWCTRL", "SBITS"};
    if (n == 1 && serial.contains(name)) return name;
    return name + QString::number(n);
}

// Builds the form for one slot, fills it with load() and setTexts() and starts the tick timer. The
// number is used as an array index without a check here, so the caller has to pass a valid slot,
// as runForm does. The extended variant adds the sync period and the two pause fields, which the
// plain form does not create.
ModemConfigForm::ModemConfigForm(long modem, bool extended, QWidget* parent)
    : QDialog(parent), n_(modem), extended_(extended) {
    auto* layout = new QVBoxLayout(this);
    auto* head = new QLabel(QString::number(n_));
    QFont big = head->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    head->setFont(big);
    head->setObjectName(QStringLiteral("PROMPT_ID_MODEM"));
    help1_ = new QLabel;
    help2_ = new QLabel;
    help1_->setWordWrap(true);
    help2_->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(head);
    auto* helps = new QVBoxLayout;
    helps->addWidget(help1_);
    helps->addWidget(help2_);
    top->addLayout(helps, 1);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    role_ = new QComboBox;
    for (const auto& [text, code] : roleList()) role_->addItem(text, code);
    operator_ = new QLabel;
    operator_->setAccessibleName(QStringLiteral("Operator"));
    port_ = new QComboBox;
    // Editable, so that a port can be entered that is not in the list, such as one whose device is
    // unplugged. The empty first item allows a slot without a port.
    port_->setEditable(true);
    port_->lineEdit()->setMaxLength(glo::MODEM_PORT_MAX);
    port_->addItem(QString());
    for (const std::string& p : gsm::listSerialPorts({})) port_->addItem(QString::fromStdString(p));
    baud_ = new QComboBox;
    baud_->addItems(kBaudRates);
    dataBits_ = new QComboBox;
    dataBits_->addItems({"4", "5", "6", "7", "8"});
    parity_ = new QComboBox;
    for (const auto& p : kParity) parity_->addItem(p.first, p.second);
    stopBits_ = new QComboBox;
    stopBits_->addItems({"1", "1.5", "2"});
    flow_ = new QComboBox;
    for (const auto& f : kFlow) flow_->addItem(f.first, f.second);
    imsi_ = new QLineEdit;
    imsi_->setMaxLength(30);
    ownNumber_ = new QLineEdit;
    ownNumber_->setMaxLength(20);
    ownNumber_->setToolTip(QStringLiteral("Nomor kartu. Contoh : 081231123456"));

    roleLabel_ = buddy(QStringLiteral("Filter Modem : "), role_);
    operatorLabelCaption_ = new QLabel(QStringLiteral("Operator : "));
    ownNumberLabel_ = buddy(QStringLiteral("Nomor : "), ownNumber_);
    int r = 0;
    grid->addWidget(roleLabel_, r, 0);
    grid->addWidget(role_, r, 1);
    grid->addWidget(operatorLabelCaption_, r, 2);
    grid->addWidget(operator_, r++, 3);
    grid->addWidget(buddy(QStringLiteral("Port : "), port_), r, 0);
    grid->addWidget(port_, r++, 1, 1, 3);
    grid->addWidget(buddy(QStringLiteral("Baudrate : "), baud_), r, 0);
    grid->addWidget(baud_, r, 1);
    grid->addWidget(buddy(QStringLiteral("Databits :"), dataBits_), r, 2);
    grid->addWidget(dataBits_, r++, 3);
    grid->addWidget(buddy(QStringLiteral("Parity : "), parity_), r, 0);
    grid->addWidget(parity_, r, 1);
    grid->addWidget(buddy(QStringLiteral("IMSI : "), imsi_), r, 2);
    grid->addWidget(imsi_, r++, 3);
    grid->addWidget(buddy(QStringLiteral("Stopbits :"), stopBits_), r, 0);
    grid->addWidget(stopBits_, r, 1);
    grid->addWidget(buddy(QStringLiteral("Flow control :"), flow_), r, 2);
    grid->addWidget(flow_, r++, 3);
    grid->addWidget(ownNumberLabel_, r, 0);
    grid->addWidget(ownNumber_, r++, 1, 1, 3);
    layout->addLayout(grid);

    auto* inboxRow = new QHBoxLayout;
    // period_, pauseSeconds_ and pauseCount_ are created in this branch only, so each use
    // elsewhere has to depend on extended_ or a test of the pointer.
    if (extended_) {
        inbox_ = new QCheckBox(QStringLiteral(" Sinkron SMS setiap"));
        period_ = numberEdit();
        period_->setAccessibleName(QStringLiteral("Sinkron SMS setiap (detik)"));
        period_->setToolTip(QStringLiteral("Program akan mengecek SMS masuk\nsetiap x detik"));
        inboxRow->addWidget(inbox_);
        inboxRow->addWidget(period_);
        inboxRow->addWidget(new QLabel(QStringLiteral(" detik")));
        inboxRow->addStretch();
        layout->addLayout(inboxRow);
        auto* pause = new QHBoxLayout;
        pauseSeconds_ = numberEdit();
        pauseCount_ = numberEdit();
        pauseCount_->setToolTip(QStringLiteral("0 berarti tidak ada penundaan"));
        pause->addWidget(buddy(QStringLiteral("Tunda selama "), pauseSeconds_));
        pause->addWidget(pauseSeconds_);
        pause->addWidget(new QLabel(QStringLiteral(" detik")));
        pause->addWidget(buddy(QStringLiteral("setelah mengirim"), pauseCount_));
        pause->addWidget(pauseCount_);
        pause->addWidget(new QLabel(QStringLiteral(" SMS")));
        pause->addStretch();
        layout->addLayout(pause);
        connect(inbox_, &QCheckBox::toggled, this, &ModemConfigForm::updatePeriodEnabled);
    } else {
        inbox_ = new QCheckBox(QStringLiteral("Auto-Sinkron SMS"));
        inboxRow->addWidget(inbox_);
        inboxRow->addStretch();
        layout->addLayout(inboxRow);
    }

    notice_ = new QLabel(extended_ ? QStringLiteral("Konfigurasi standar telah diterapkan. Anda dapat menyesuaikan opsi "
                                                    "lainnya. Data belum disimpan.")
                                   : QStringLiteral("Konfigurasi standar telah diterapkan. Anda masih dapat menyesuaikan "
                                                    "opsi lainnya. Data belum disimpan."));
    notice_->setObjectName(QStringLiteral("PROMPT_DEFAULT_VALUE"));
    notice_->setWordWrap(true);
    notice_->setVisible(false);
    layout->addWidget(notice_);

    auto* limit = new QGroupBox(extended_ ? QStringLiteral(" Batas maksimal SMS yang dikirimkan (untuk setiap modem) : ")
                                          : QStringLiteral(" Batas maksimal SMS yang dikirimkan : "));
    auto* lg = new QGridLayout(limit);
    limitOn_ = new QCheckBox(QStringLiteral(" Aktifkan"));
    limitCount_ = numberEdit();
    limitCount_->setToolTip(QStringLiteral("Jumlah maksimal SMS yang dapat dikirim."));
    date1_ = new QLineEdit;
    time1_ = new QLineEdit;
    date2_ = new QLineEdit;
    time2_ = new QLineEdit;
    for (QLineEdit* d : {date1_, date2_}) {
        // The digits are optional in this mask and the dashes are fixed, so an empty field still
        // reads as two dashes and not as an empty string. save() has to allow for that.
        d->setInputMask(QStringLiteral("00-00-0000;_"));
        d->setToolTip(QStringLiteral("Format DD-MM-YYYY\ncontoh 31-12-2019"));
    }
    for (QLineEdit* t : {time1_, time2_}) {
        t->setInputMask(QStringLiteral("00:00:00;_"));
        t->setToolTip(QStringLiteral("Format HH:MM:SS\ncontoh 11:30:59"));
    }
    counter_ = numberEdit();
    // Locked, the field shows the live count that tick() refreshes; unlocked through reset_, it is
    // an input that save() writes back.
    counter_->setEnabled(false);
    counter_->setToolTip(QStringLiteral("SMS yang sudah terkirim\nsesuai batasan tanggal dan jam"));
    reset_ = new QPushButton(QStringLiteral("reset"));
    reset_->setToolTip(QStringLiteral("Reset counter.\nUbah manual, jumlah sms yang sudah terkirim."));
    lg->addWidget(new QLabel(QStringLiteral("Jika diaktifkan, pengiriman sms di outbox mengikuti aturan ini.")), 0, 0, 1, 4);
    lg->addWidget(limitOn_, 1, 0);
    lg->addWidget(buddy(QStringLiteral("Batas SMS :"), limitCount_), 1, 1);
    lg->addWidget(limitCount_, 1, 2);
    lg->addWidget(buddy(extended_ ? QStringLiteral("Berlaku dari tanggal :") : QStringLiteral("Berlaku dari : "), date1_), 2, 0);
    lg->addWidget(date1_, 2, 1);
    lg->addWidget(buddy(QStringLiteral("jam :"), time1_), 2, 2);
    lg->addWidget(time1_, 2, 3);
    lg->addWidget(buddy(extended_ ? QStringLiteral("S/d tanggal :") : QStringLiteral("s/d tanggal :"), date2_), 3, 0);
    lg->addWidget(date2_, 3, 1);
    auto* jam2 = buddy(QStringLiteral("jam :"), time2_);
    time2_->setAccessibleName(QStringLiteral("jam (s/d)"));
    time1_->setAccessibleName(QStringLiteral("jam (dari)"));
    lg->addWidget(jam2, 3, 2);
    lg->addWidget(time2_, 3, 3);
    lg->addWidget(buddy(QStringLiteral("SMS yang sudah terkirim"), counter_), 4, 0);
    lg->addWidget(counter_, 4, 1);
    lg->addWidget(reset_, 4, 2);
    layout->addWidget(limit);

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton;
    cancel_ = new QPushButton;
    save_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // The click changes no number, it switches the counter between locked and editable. Locking it
    // again drops the typed number at the next tick if the limit is active for the slot.
    connect(reset_, &QPushButton::clicked, this, [this] { counter_->setEnabled(!counter_->isEnabled()); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The form closes only if save() took the input; after a refusal it stays open with the
    // entries kept.
    connect(save_, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    auto* at = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+M")), this);
    connect(at, &QShortcut::activated, this, [this] { SET_ATCOMMAND_TO_MODEM(n_); });

    ADD_THREAD_RECORD(40, this);  // the row goes with the window
    load();
    setTexts();
    new FocusBox(this);
    timer_ = new QTimer(this);
    timer_->setInterval(windowTickMs());
    connect(timer_, &QTimer::timeout, this, &ModemConfigForm::tick);
    timer_->start();
}

// Sets the texts for the current language and does nothing if they already match it, so it can be
// called on each activation. English is used in the plain form only; en stays false for the
// extended one.
void ModemConfigForm::setTexts() {
    const QString lang = glo::BAHASA.get();
    if (lang == textsFor_) return;
    textsFor_ = lang;
    const bool en = !extended_ && glo::isEnglish();
    if (extended_) {
        setWindowTitle(QStringLiteral("Konfigurasi Modem"));
        help1_->setText(QStringLiteral("Pada dialog ini, anda dapat merubah konfigurasi modem secara manual. Anda juga dapat "
                                       "melakukan konfigurasi modem melalui dialog \"Panduan Koneksi\"."));
        help2_->setText(QStringLiteral("Konfigurasi ini akan diterapkan untuk modem yang dipilih."));
        ownNumberLabel_->setText(QStringLiteral("Nomor Kartu :"));
    } else {
        setWindowTitle(en ? QStringLiteral("Modem Configuration #") + QString::number(n_) : QStringLiteral("Konfigurasi Modem"));
        help1_->setText(en ? QStringLiteral("In this dialog, you can change the modem configuration manually.")
                           : QStringLiteral("Pada dialog ini, anda dapat merubah konfigurasi modem secara manual."));
        help2_->setText(en ? QStringLiteral("You can also configure the modem through \"Connection Wizard\" dialogue.")
                           : QStringLiteral("Anda juga dapat melakukan konfigurasi modem melalui dialog \"Panduan Koneksi\"."));
        ownNumberLabel_->setText(en ? QStringLiteral("Number : ") : QStringLiteral("Nomor : "));
    }
    roleLabel_->setText(en ? QStringLiteral("Modem Filter : ") : QStringLiteral("Filter Modem : "));
    operatorLabelCaption_->setText(en ? QStringLiteral("Carrier : ") : QStringLiteral("Operator : "));
    save_->setText(en ? QStringLiteral(" &Save") : QStringLiteral(" &Simpan"));
    cancel_->setText(en ? QStringLiteral(" &Cancel") : QStringLiteral(" &Batal"));
    // The button text has a leading space and the & of the shortcut key. Both are removed, so that
    // " &Save" is announced as "Save".
    save_->setAccessibleName(save_->text().remove(QLatin1Char('&')).trimmed());
    cancel_->setAccessibleName(cancel_->text().remove(QLatin1Char('&')).trimmed());
}

void ModemConfigForm::changeEvent(QEvent* e) {
    // The event comes on losing focus too, hence the second test. A language changed in another
    // window is thus picked up when the user returns to this one.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) setTexts();
    QDialog::changeEvent(e);
}

// Fills the form from two sources: the serial settings come from the store, the others from the
// live arrays of the slot. A branch that puts in a default also sets defaults_, which at the end
// shows the notice that the data is not saved yet.
void ModemConfigForm::load() {
    const long n = n_;
    const QString port = GET_KONFIGURASI_TAVO(modemKey("PORT", n));
    const long baud = GET_KONFIGURASI_TAVO(modemKey("BRATE", n)).trimmed().toLong();
    const long dataBits = GET_KONFIGURASI_TAVO(modemKey("DBITS", n)).trimmed().toLong();
    const QString flowText = GET_KONFIGURASI_TAVO(modemKey("FLWCTRL", n)).trimmed();
    const long flow = flowText.toLong();
    const QString stopBits = GET_KONFIGURASI_TAVO(modemKey("SBITS", n)).trimmed();
    const QString parity = GET_KONFIGURASI_TAVO(modemKey("PARITY", n)).trimmed();

    // The selection is cleared first and the stored port set as text, so it is shown even if that
    // port is not present at the moment.
    port_->setCurrentIndex(-1);
    port_->setEditText(port.trimmed());
    if (baud == 0) {
        baud_->setCurrentText(QStringLiteral("115200"));
        defaults_ = true;
    } else {
        baud_->setCurrentIndex(baud_->findText(QString::number(baud)));
    }
    if (dataBits == 0) {
        dataBits_->setCurrentText(QStringLiteral("8"));
        defaults_ = true;
    } else {
        dataBits_->setCurrentIndex(dataBits_->findText(QString::number(dataBits)));
    }
    if (stopBits.isEmpty()) {
        stopBits_->setCurrentText(QStringLiteral("1"));
        defaults_ = true;
    } else {
        stopBits_->setCurrentIndex(stopBits_->findText(stopBits));
    }
    const int pi = parity_->findData(parity);
    if (parity.isEmpty() || pi < 0) {
        parity_->setCurrentIndex(parity_->findText(QStringLiteral("None")));
        defaults_ = true;
    } else {
        parity_->setCurrentIndex(pi);
    }
    const int fi = flow_->findData(static_cast<int>(flow));
    if (fi < 0) {
        flow_->setCurrentIndex(flow_->findText(QStringLiteral("None")));
        defaults_ = true;
    } else {
        flow_->setCurrentIndex(fi);
    }
    ownNumber_->setText(glo::MODEM_OWNNUMBER[n].get());
    imsi_->setText(glo::MODEM_IMSI[n].get().left(30));
    operator_->setText(GET_NAMA_OPERATOR_BY_MCC(glo::MODEM_NETWORK[n].get()));
    // The box follows FILTER_MODEM, while save() compares with TMP_FILTER_MODEM. After a bulk
    // switch-off the two can differ until the modem thread has turned the role off.
    role_->setCurrentIndex(role_->findData(glo::FILTER_MODEM[n].get()));
    const QString inbox = glo::MODEM_AUTO_SINKRON[n].get();
    inbox_->setChecked(inbox.isEmpty() || inbox == QLatin1String("Y"));
    if (extended_) {
        long period = glo::MODEM_AUTO_SINKRON_X_DETIK[n].load();
        pauseSeconds_->setText(QString::number(glo::MODEM_KIRIM_TUNDA_DETIK[n].load()));
        pauseCount_->setText(QString::number(glo::MODEM_KIRIM_TUNDA_SMS[n].load()));
        // Only a ticked sync needs a usable period: with the box on, 0 becomes 60 and counts as a
        // default; with the box off, 0 stays 0.
        if (inbox_->isChecked() && period == 0) {
            period = 60;
            defaults_ = true;
        }
        period_->setText(QString::number(period));
        updatePeriodEnabled();
    }
    limitOn_->setChecked(glo::MODEM_LIMIT_SEND_AKTIFKAN[n].get() == QLatin1String("Y"));
    limitCount_->setText(numberText(glo::MODEM_LIMIT_SEND_JUMLAH_SMS[n].load()));
    date1_->setText(dateText(glo::MODEM_LIMIT_SEND_TANGGAL1[n].load()));
    time1_->setText(timeText(glo::MODEM_LIMIT_SEND_JAM1[n].load()));
    date2_->setText(dateText(glo::MODEM_LIMIT_SEND_TANGGAL2[n].load()));
    time2_->setText(timeText(glo::MODEM_LIMIT_SEND_JAM2[n].load()));
    loadedCounter_ = glo::MODEM_LIMIT_COUNTER_SMS[n].load();
    counter_->setText(QString::number(loadedCounter_));
    notice_->setVisible(defaults_);
}

// Only locks or unlocks the field; its number stays and is saved even when the sync is off.
void ModemConfigForm::updatePeriodEnabled() {
    if (period_) period_->setEnabled(inbox_->isChecked());
}

void ModemConfigForm::tick() {
    if (glo::FLAG_EXIT_PROGRAM) {
        reject();
        return;
    }
    // Looks at the saved limit setting, not at the box on the form. An unlocked counter is left
    // alone so that typing is not overwritten, and loadedCounter_ then stays at the value editing
    // began with.
    if (glo::MODEM_LIMIT_SEND_AKTIFKAN[n_].get() == QLatin1String("Y") && !counter_->isEnabled()) {
        loadedCounter_ = glo::MODEM_LIMIT_COUNTER_SMS[n_].load();
        counter_->setText(QString::number(loadedCounter_));
    }
}

// Checks the input, writes the store, updates the live arrays and then asks the modem to connect
// or disconnect if needed. All checks come before the first write, so a refusal leaves the
// settings as they were. On true the timer stays stopped, since the caller closes the form.
bool ModemConfigForm::save() {
    const long n = n_;
    // Without this, tick() could close the form or change the counter while a message box is open;
    // stay() starts it again on each refusal.
    timer_->stop();
    auto stay = [this] {
        timer_->start();
        return false;
    };
    const QString role = role_->currentData().toString();
    const QString port = port_->currentText().trimmed();
    if (role != QLatin1String("0") && port.isEmpty()) {
        infoBox(QStringLiteral("Untuk filter modem ON (Terima atau Terima - Kirim)\r\nNomor Port tidak boleh kosong.\r\n"
                               "Hal ini akan menyebabkan error saat koneksi.\r\n\r\n"
                               "Pastikan nomor port telah dipilih manual atau jalankan menu panduan koneksi."));
        return stay();
    }
    if (!port.isEmpty()) {
        // Both names go through resolvedPort, so two spellings that resolve to the same port count
        // as a clash. The role of the other slot does not matter: a port held by a slot that is
        // off is refused as well.
        const QString mine = resolvedPort(port);
        for (int i = 1; i <= glo::MAX_MODEM; ++i) {
            if (i == n) continue;
            const QString other = glo::MODEM_PORT[i].get().trimmed();
            if (other.isEmpty() || resolvedPort(other) != mine) continue;
            infoBox((extended_ ? QStringLiteral("Nomor Port sudah digunakan pada modem ke ")
                               : QStringLiteral("Port yang diterapkan sudah digunakan pada modem ke ")) +
                    QString::number(i) +
                    QStringLiteral(".\r\nNomor Port di setiap modem tidak boleh sama.\r\n\r\n"
                                   "Gunakan dialog Panduan Koneksi Modem untuk mendeteksi port yang tersedia."));
            return stay();
        }
    }
    const long d1 = dateNumber(date1_->text().remove(QLatin1Char('_'))), d2 = dateNumber(date2_->text().remove(QLatin1Char('_')));
    const long t1 = timeNumber(time1_->text().remove(QLatin1Char('_'))), t2 = timeNumber(time2_->text().remove(QLatin1Char('_')));
    // Tells an empty field from a wrong entry. An empty date reads as "--", nothing is left once
    // the separators are gone, and the field passes even if its number is negative; it is then
    // stored as 0 through std::max. "31--" leaves 31, so a negative number for it is refused.
    auto blankMask = [](QLineEdit* e) {
        QString t = e->text();
        t.remove(QLatin1Char('_')).remove(QLatin1Char('-')).remove(QLatin1Char(':'));
        return t.trimmed().isEmpty();
    };
    // The test applies even if the limit box is off, unlike in BulkConfigForm::save, which looks
    // at the dates only when its limit group is ticked.
    if ((d1 < 0 && !blankMask(date1_)) || (d2 < 0 && !blankMask(date2_)) || (t1 < 0 && !blankMask(time1_)) ||
        (t2 < 0 && !blankMask(time2_))) {
        infoBox(QStringLiteral("Tanggal atau jam tidak valid.\r\nFormat DD-MM-YYYY dan HH:MM:SS."));
        return stay();
    }
    const QString parity = parity_->currentData().toString();
    const int flow = flow_->currentData().toInt();
    const QString baud = baud_->currentText(), dataBits = dataBits_->currentText(), stopBits = stopBits_->currentText();
    const QString ownNumber = ownNumber_->text(), imsi = imsi_->text();
    const QString inbox = inbox_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T");
    const QString limitOn = limitOn_->isChecked() ? QStringLiteral("Y") : QString();
    const long limitCount = limitCount_->text().toLong();

    auto put = [n](const char* key, const QString& value) { UPDATE_KONFIGURASI_TAVO(modemKey(QString::fromLatin1(key), n), value); };
    put("FILMODEM", role);
    put("OWNNUM", ownNumber);
    if (!extended_) put("AUTOSINKRON", inbox);
    put("IMSIMDM", imsi);
    put("PORT", port);
    put("BRATE", baud);
    put("SBITS", stopBits);
    put("PARITY", parity);
    put("DBITS", dataBits);
    put("FLWCTRL", QString::number(flow));
    if (extended_) {
        put("AUTOSINKRON", inbox);
        put("AUTOSINKRONDTK", QString::number(period_->text().toLong()));
        put("TUNDADTK", QString::number(pauseSeconds_->text().toLong()));
        put("TUNDASMS", QString::number(pauseCount_->text().toLong()));
    }
    // operator_ has to be cleared here because its text goes into OPERATOR_MODEM further down;
    // otherwise a slot that is off would keep the operator name shown before. CLEAR_MODEM_INFO
    // runs before the arrays are set, so it cannot wipe the new values.
    if (role == QLatin1String("0")) {
        operator_->clear();
        CLEAR_MODEM_INFO(n);
    }
    put("MDMLMTAKTIF", limitOn);
    put("MDMLMTSEND", QString::number(limitCount));
    put("MDMLMTSENDTGL1", QString::number(std::max(0L, d1)));
    put("MDMLMTSENDTGL2", QString::number(std::max(0L, d2)));
    put("MDMLMTSENDJAM1", QString::number(std::max(0L, t1)));
    put("MDMLMTSENDJAM2", QString::number(std::max(0L, t2)));
    // Writes the counter only if it is unlocked and changed. Say 40 was loaded, the field was
    // unlocked and the array has since gone to 43: the text is still 40, equal to loadedCounter_,
    // so 43 is kept. Without the comparison the count would fall back to 40.
    if (counter_->isEnabled() && counter_->text().toLong() != loadedCounter_) {
        put("MDMLMTCOUNT", QString::number(counter_->text().toLong()));
        glo::MODEM_LIMIT_COUNTER_SMS[n] = counter_->text().toLong();
    }

    // The store alone is not enough: load() takes the role, the own number and the limits from
    // these arrays, so they have to be updated along with it.
    glo::FILTER_MODEM[n].set(role);
    // The field allows 20 characters and the store gets them all, while the array keeps the first
    // 15.
    glo::MODEM_OWNNUMBER[n].set(ownNumber.left(15));
    glo::OPERATOR_MODEM[n].set(operator_->text());
    glo::MODEM_AUTO_SINKRON[n].set(inbox);
    glo::MODEM_IMSI[n].set(imsi);
    glo::SHORT_DESKRIPSI_MODEM[n].set(GET_NAMA_OPERATOR_SINGKAT_BY_MCC(glo::MODEM_NETWORK[n].get()));
    glo::MODEM_PORT[n].set(port);
    glo::MODEM_BAUDRATE[n] = baud.toLong();
    glo::MODEM_DATABITS[n] = static_cast<std::uint8_t>(dataBits.toInt());
    glo::MODEM_PARITY[n].set(parity);
    glo::MODEM_FLOWCONTROL[n] = static_cast<std::uint8_t>(flow);
    glo::MODEM_STOPBITS[n].set(stopBits);
    glo::MODEM_LIMIT_SEND_AKTIFKAN[n].set(limitOn);
    glo::MODEM_LIMIT_SEND_JUMLAH_SMS[n] = limitCount;
    glo::MODEM_LIMIT_SEND_TANGGAL1[n] = std::max(0L, d1);
    glo::MODEM_LIMIT_SEND_TANGGAL2[n] = std::max(0L, d2);
    glo::MODEM_LIMIT_SEND_JAM1[n] = std::max(0L, t1);
    glo::MODEM_LIMIT_SEND_JAM2[n] = std::max(0L, t2);
    if (extended_) {
        glo::MODEM_AUTO_SINKRON_X_DETIK[n] = period_->text().toLong();
        glo::MODEM_KIRIM_TUNDA_DETIK[n] = pauseSeconds_->text().toLong();
        glo::MODEM_KIRIM_TUNDA_SMS[n] = pauseCount_->text().toLong();
    }
    KOSONGKAN_ARRAY_MODEM(n);
    SET_GLOBAL_QUEUE_MODEM(n);

    // The role set last, which the bulk form updates too. Only a change between 0 and another role
    // touches the connection: 0 to 0, or one active role to another, sends no request.
    const QString previous = glo::TMP_FILTER_MODEM[n].get();
    if (role == QLatin1String("0") && previous != QLatin1String("0")) {
        glo::REQUEST[n] = extended_ ? glo::REQ_DISCONNECT : glo::REQ_DISCONNECT2;
        glo::FLAG_BUSY_MCORE[n] = 0;
        glo::FLAG_MODEM_REQUEST_DISCONNECT[n] = 1;
    }
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    // Switching on. FILTER_MODEM already holds the new role at this point, so the thread does not
    // start on a slot that still reads as off.
    if (previous == QLatin1String("0") && role != QLatin1String("0")) {
        if (extended_) START_THREAD_MODEM(n);
        glo::REQUEST[n] = glo::REQ_CONNECT;
        glo::FLAG_BUSY_MCORE[n] = 0;
        if (!extended_) START_THREAD_MODEM(n);
    }
    // Becomes previous for the next save of this slot, so saving again without a role change does
    // not ask for a second connect.
    glo::TMP_FILTER_MODEM[n].set(role);
    return true;
}

}  // namespace tavo::kiz

namespace tavo {

namespace {
// Runs the form for a slot given as text and returns when it is closed. Text that is no number
// becomes 0, and a value that isModem refuses opens nothing and shows no message. The test is
// needed because the form uses the number as an array index.
void runForm(const QString& modem, bool extended) {
    const long n = modem.trimmed().toLong();
    if (!glo::isModem(n)) return;
    kiz::ModemConfigForm form(n, extended);
    form.exec();
}
}  // namespace

void UPDATE_KONFIGURASI_MODEM(const QString& modem) { runForm(modem, false); }
void UPDATE_KONFIGURASI_MODEM_KARSEL(const QString& modem) { runForm(modem, true); }

}  // namespace tavo
