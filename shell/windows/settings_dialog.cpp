#include "shell/windows/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "database/settings_store.h"
#include "database/settings_table.h"
#include "database/windows/focus_box.h"
#include "shell/settings_checks.h"
#include "utility/list_filter.h"
#include "utility/window_open.h"

namespace tavo {
namespace {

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

QSpinBox* spin(int low, int high, const QString& name, QWidget* parent, int step = 1) {
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setSingleStep(step);
    s->setAccessibleName(name);
    return s;
}

QLineEdit* numberEntry(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setValidator(new QIntValidator(0, 999999, e));
    e->setMaxLength(6);
    e->setAccessibleName(name);
    return e;
}

QString flagOf(const QCheckBox* c) { return c->isChecked() ? QStringLiteral("Y") : QStringLiteral("T"); }
bool ticked(const QString& v) { return v.trimmed() == QLatin1String("Y"); }

// A row of label, control and trailing text; the label is the control's buddy.
QHBoxLayout* row(const QString& label, QWidget* control, const QString& after, QWidget* parent) {
    auto* h = new QHBoxLayout;
    auto* l = new QLabel(label, parent);
    l->setBuddy(control);
    h->addWidget(l);
    h->addWidget(control);
    if (!after.isEmpty()) h->addWidget(new QLabel(after, parent));
    h->addStretch();
    return h;
}

}  // namespace

QString validityCode(const QString& listText) {
    const QString t = listText.trimmed();
    for (const auto& [text, code] : kValidity)
        if (t == QLatin1String(text)) return QString::fromLatin1(code);
    return {};
}

QString validityText(const QString& code) {
    for (const auto& [text, c] : kValidity)
        if (code == QLatin1String(c)) return QString::fromLatin1(text);
    return {};
}

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KONFIGURASI"));
    setWindowTitle(QStringLiteral("Konfigurasi"));
    setAccessibleName(QStringLiteral("Konfigurasi"));
    auto* outer = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("&Simpan"), this);
    save_->setAccessibleName(QStringLiteral("Simpan"));
    close_ = new QPushButton(QStringLiteral("&Keluar"), this);
    close_->setAccessibleName(QStringLiteral("Keluar"));
    for (QPushButton* b : {save_, close_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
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
    for (int i = 0; i < 10; ++i) {
        auto* e = new QLineEdit(fields);
        e->setMaxLength(15);
        const QString label = i < 9 ? QStringLiteral("Nama Field %1 : ").arg(i + 1) : QStringLiteral("Nama Field 10 :");
        e->setAccessibleName(QStringLiteral("Nama Field %1").arg(i + 1));
        auto* l = new QLabel(label, fields);
        l->setBuddy(e);
        form->addRow(l, e);
        captions_[std::size_t(i)] = e;
    }
    fieldsLayout->addLayout(form);
    fieldsLayout->addWidget(
        note(QStringLiteral("Program perlu dijalankan ulang(restart), agar nama field dapat diterapkan."), fields));
    fieldsLayout->addStretch();
    tabs_->addTab(fields, QStringLiteral(" Field Tambahan"));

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
    outboxRow->insertWidget(outboxRow->count() - 1, outboxTo_);
    outboxRow->insertWidget(outboxRow->count() - 1, new QLabel(QStringLiteral("detik"), modem));
    modemLayout->addLayout(outboxRow);
    roundRobin_ = spin(500, 5000, QStringLiteral("Jeda pengulangan app dan modem di setiap port"), modem, 500);
    modemLayout->addLayout(row(QStringLiteral("Jeda pengulangan app dan modem di setiap port :"), roundRobin_,
                               QStringLiteral(" milidetik"), modem));
    modemLayout->addStretch();
    tabs_->addTab(modem, QStringLiteral("SMS dan Modem"));

    // " Lain-lain"
    auto* other = new QWidget(tabs_);
    auto* otherLayout = new QVBoxLayout(other);
    readPhoneMemory_ = check(QStringLiteral(" Proses pesan masuk di memory Handphone"), other);
    otherLayout->addWidget(readPhoneMemory_);
    otherLayout->addWidget(note(
        QStringLiteral("Hati-hati! Pesan di memory Handphone akan dihapus dan dimasukkan ke database. Centang opsi ini "
                       "hanya jika anda sudah yakin menggunakan Handphone dengan Program ini."),
        other));
    otherLayout->addStretch();
    tabs_->addTab(other, QStringLiteral(" Lain-lain"));

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(signature_, &QPlainTextEdit::textChanged, this, &SettingsDialog::showSignatureLength);

    load();

    auto* box = new FocusBox(this);
    box->addExcludedType<QCheckBox>();
    box->addExcludedType<QRadioButton>();

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &SettingsDialog::tick);
    timer_->start(1000);
}

void SettingsDialog::load() {
    QString dialog = GET_KONFIGURASI_TAVO(QStringLiteral("DLGSMSMSK"));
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
    signature_->setPlainText(glo::SIGNATURE.get());
    showSignatureLength();

    tmpInterval_ = glo::SMS_INTERVAL.load();
    tmpRetry_ = glo::SMS_RETRY.load();
    tmpTimeout_ = glo::TIMEOUT.load();
    tmpValidity_ = glo::VALIDITYPERIOD.get();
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
}

void SettingsDialog::showSignatureLength() {
    signatureCount_->setText(QString::number(signature_->toPlainText().size()) + QStringLiteral(" karakter"));
}

void SettingsDialog::tick() {
    showSignatureLength();
    if (glo::FLAG_EXIT_PROGRAM.load() != 0) {
        timer_->stop();
        QTimer::singleShot(500, this, &QDialog::reject);
    }
}

bool SettingsDialog::save() {
    // Settings of tabs not in this dialog take their running values.
    SettingsCheckInput in;
    in.lockPassword = in.lockConfirm = glo::PASSWORD_UNLOCK.get();
    in.birthdayTimes = {glo::JAM_SMS_ULTAH1.load(), glo::JAM_SMS_ULTAH2.load(), glo::JAM_SMS_ULTAH3.load()};
    in.birthdayMessage = glo::PESAN_SMS_ULTAH.get();
    in.birthdayModem = glo::ID_MODEM_ULTAH.load();
    in.deleteProtection = glo::FLAG_PASSWORD_HAPUS_SMS.get();
    in.storedDeletePassword = !glo::PASSWORD_HAPUS_SMS.get().isEmpty();
    for (int i = 0; i < 8; ++i) in.quotas[std::size_t(i)] = glo::QUOTA_MODEM[i + 1].load();
    in.buildId = glo::ID_TAILORMADE.get();
    in.serverNumber = glo::TM_NOMOR_SERVER_KERBOSI.get();
    if (refuseSettings(in)) return false;

    QString validity = validityCode(validity_->currentText());
    if (validity.isEmpty()) validity = loadedValidity_;
    const std::vector<std::pair<QString, QString>> keys = {
        {QStringLiteral("DLGSMSMSK"), flagOf(detailPopup_)},
        {QStringLiteral("CSMSNOTLONG"), QString::number(incomplete_->value())},
        {QStringLiteral("SMSCONV"), flagOf(conversation_)},
        {QStringLiteral("DETILSMSFONTBIG"), flagOf(bigFont_)},
        // Other windows may have changed these while the dialog was open.
        {QStringLiteral("HEADER"), GET_KONFIGURASI_TAVO(QStringLiteral("HEADER"))},
        {QStringLiteral("FOOTER"), GET_KONFIGURASI_TAVO(QStringLiteral("FOOTER"))},
        {QStringLiteral("SIGNATURE"), signature_->toPlainText()},
        {QStringLiteral("VALPERIODE"), validity},
        {QStringLiteral("SMSINTV"), QString::number(interval_->value())},
        {QStringLiteral("TIMEOUT"), QString::number(timeout_->value())},
        {QStringLiteral("JWSENDOUTBOXAWL"), QString::number(outboxFrom_->value())},
        {QStringLiteral("JWSENDOUTBOXAKH"), QString::number(outboxTo_->value())},
        {QStringLiteral("ROUNDROBIN"), QString::number(roundRobin_->value())},
    };
    std::vector<std::pair<QString, QString>> all = keys;
    for (int i = 0; i < 10; ++i)
        all.emplace_back(QStringLiteral("CAPFIELD%1").arg(i + 1), captions_[std::size_t(i)]->text());
    all.emplace_back(QStringLiteral("RECFILTINBOX"), QString::number(inboxDays_->text().toLong()));
    all.emplace_back(QStringLiteral("RECFILTSENT"), QString::number(sentDays_->text().toLong()));
    all.emplace_back(QStringLiteral("READSMSME"), flagOf(readPhoneMemory_));
    for (const auto& [key, value] : all)
        if (!saveSetting(key, value)) return false;  // the store showed its box; the dialog stays

    // The modem threads apply a timing whose global differs from its comparison copy.
    glo::TMP_SMS_INTERVAL = tmpInterval_;
    glo::TMP_SMS_RETRY = tmpRetry_;
    glo::TMP_TIMEOUT = tmpTimeout_;
    glo::TMP_VALIDITYPERIOD.set(tmpValidity_);
    SET_GLOBAL_QUEUE_MODEM(0);
    SET_FILTER_BROWSE_SENT_INBOX(1);
    accept();
    return true;
}

void registerSettingsWindows() {
    registerWindow(11, QStringLiteral("KONFIGURASI"), [](const QStringList&) -> QWidget* { return new SettingsDialog; });
}

}  // namespace tavo
