// The AT command console, the USSD window and the modem information window.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "database/mydummy.h"
#include "database/modem_choice.h"
#include "database/windows/focus_box.h"
#include "modem/windows/modem_dialogs.h"
#include "modem/windows/modem_windows.h"
#include "modem/windows/window_common.h"
#include "utility/phone_number.h"
#include "utility/vum.h"
#include "utility/window_registry.h"

namespace tavo::kiz {

// --- AT command ---------------------------------------------------------------------

AtCommandDialog::AtCommandDialog(long modem, QWidget* parent) : QDialog(parent), n_(modem) {
    // The dialog never blocks on the modem: execute() prepares a request in the shared slots of
    // modem n_, and tick() hands it over and collects the answer.
    setWindowTitle(QStringLiteral("Set Command To Modem"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" AT Comamnd : "));
    auto* row = new QHBoxLayout(group);
    command_ = new QLineEdit;
    command_->setMaxLength(40);
    command_->setAccessibleName(QStringLiteral("AT Comamnd"));
    execute_ = new QPushButton(QStringLiteral(" Execute"));
    // As the default button, it also runs on Enter in the command field.
    execute_->setDefault(true);
    row->addWidget(command_, 1);
    row->addWidget(execute_);
    layout->addWidget(group);
    answer_ = new QPlainTextEdit;
    answer_->setReadOnly(true);
    answer_->setAccessibleName(QStringLiteral("Answer"));
    answer_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(answer_, 1);
    resize(460, 300);
    // The timer runs for the whole life of the dialog, not just during a command, because tick()
    // also watches for the end of the program.
    timer_ = new QTimer(this);
    timer_->setInterval(windowTickMs());
    connect(timer_, &QTimer::timeout, this, &AtCommandDialog::tick);
    connect(execute_, &QPushButton::clicked, this, &AtCommandDialog::execute);
    timer_->start();
    new FocusBox(this);
}

void AtCommandDialog::execute() {
    const QString cmd = command_->text().trimmed();
    // busy_ holds from here until finish(), so a second command can't overwrite the slots of one
    // still under way.
    if (cmd.isEmpty() || busy_) return;
    // The command goes to the modem as one line: no line ends, no Ctrl-Z or ESC inside.
    for (QChar c : cmd)
        if (c == QChar(13) || c == QChar(10) || c == QChar(26) || c == QChar(27) || c.unicode() < 32) {
            infoBox(QStringLiteral("Perintah AT tidak boleh berisi karakter kontrol (CR, LF, Ctrl-Z, ESC)."));
            return;
        }
    // The slot number must be checked before it indexes the shared arrays below.
    if (!glo::isModemSlot(n_)) return;
    if (glo::FILTER_MODEM[n_].get() == QLatin1String("0")) {
        answer_->setPlainText(QStringLiteral("Modem OFF."));
        return;
    }
    busy_ = true;
    handedOver_ = false;
    waited_ = 0;
    answer_->clear();
    // The command and the emptied result have to be in place before tick() sets REQUEST, since
    // that is what hands the work over.
    glo::ATCOMMAND_STRING[n_].set(cmd);
    glo::ATCOMMAND_RESULT[n_].set({});
    // A RES_AT_DONE left from an earlier command would make the next tick finish at once with an
    // empty answer.
    glo::REQUESTCOMPLETED[n_] = 0;
    execute_->setEnabled(false);
    // A first tick right away hands the command to an idle modem without waiting for the timer.
    tick();
}

// Common end of a command, with an answer or a timeout. Both slots are emptied so that neither
// text stays behind in the shared state, and the dialog is ready for the next command.
void AtCommandDialog::finish(const QString& answer) {
    answer_->setPlainText(answer);
    glo::ATCOMMAND_RESULT[n_].set({});
    glo::ATCOMMAND_STRING[n_].set({});
    busy_ = false;
    execute_->setEnabled(true);
}

// Each call moves the command on by at most one step: close on program exit, finish when the
// answer is there, or else try to hand the command over.
void AtCommandDialog::tick() {
    if (glo::FLAG_EXIT_PROGRAM) {
        reject();
        return;
    }
    if (!busy_) return;
    if (glo::REQUESTCOMPLETED[n_].load() == glo::RES_AT_DONE) {
        finish(glo::ATCOMMAND_RESULT[n_].get());
        return;
    }
    const auto req = glo::REQUEST[n_].load();
    // REQUEST is one slot per modem, and 0 means it is free. handedOver_ keeps the command from
    // being sent again when the slot returns to 0 before the completion flag is seen.
    if (!handedOver_ && req == 0) {
        glo::REQUEST[n_] = glo::REQ_AT_COMMAND;
        handedOver_ = true;
    } else if (!handedOver_ && req != 0 && req != glo::REQ_AT_COMMAND) {
        // Only ticks that find a different request in the slot count here. Giving up on this path
        // leaves REQUEST untouched, as it belongs to that other request.
        waited_ += 100;
        if (waited_ > 500) finish(QStringLiteral("Timeout after 5 seconds"));
    }
}

// --- USSD ---------------------------------------------------------------------------

UssdDialog::UssdDialog(const QString& modem, QWidget* parent) : QDialog(parent) {
    // The order of the steps below matters: profiles are loaded and sorted, the box is filled from
    // them, and only then is the modem chosen, because that choice looks up its profile.
    setWindowTitle(QStringLiteral("Cek Pulsa, Daftar Promo SMS"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QGroupBox;
    auto* introLayout = new QVBoxLayout(intro);
    auto* l1 = new QLabel(QStringLiteral(
        "Pada dialog ini anda dapat melakukan panggilan untuk mengecek pulsa, mendaftarkan promo SMS dll. Silahkan "
        "pilih Profil atau ketik nomor yang akan dihubungi, lalu tekan tombol OK."));
    auto* l2 = new QLabel(QStringLiteral(
        "Penerimaan dan Pengiriman SMS akan tertunda sejenak. Tidak semua modem mendukung fitur ini."));
    l1->setWordWrap(true);
    l2->setWordWrap(true);
    introLayout->addWidget(l1);
    introLayout->addWidget(l2);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    modemBox_ = new QComboBox;
    // The item data carries the modem number, which starts at 1, while the box index starts at 0.
    for (int i = 1; i <= glo::MAX_MODEM; ++i) modemBox_->addItem(QStringLiteral("Modem ") + QString::number(i), i);
    profile_ = new QComboBox;
    number_ = new QLineEdit;
    number_->setMaxLength(50);
    number_->setToolTip(QStringLiteral("Nomor yang akan dihubungi.\nMisal : *888#"));
    // The driver quotes the code into AT+CUSD: only what a USSD code holds.
    number_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9*#+]*")), number_));
    auto* modemLabel = new QLabel(QStringLiteral("Modem :"));
    auto* profileLabel = new QLabel(QStringLiteral("Profil :"));
    auto* numberLabel = new QLabel(QStringLiteral("Nomor :"));
    modemLabel->setBuddy(modemBox_);
    profileLabel->setBuddy(profile_);
    numberLabel->setBuddy(number_);
    modemBox_->setAccessibleName(QStringLiteral("Modem :"));
    profile_->setAccessibleName(QStringLiteral("Profil :"));
    number_->setAccessibleName(QStringLiteral("Nomor :"));
    form->addRow(modemLabel, modemBox_);
    form->addRow(profileLabel, profile_);
    form->addRow(numberLabel, number_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setToolTip(QStringLiteral("Hubungi (dial nomor)"));
    exit_ = new QPushButton(QStringLiteral("&Keluar"));
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    result_ = new QPlainTextEdit;
    result_->setReadOnly(true);
    result_->setAccessibleName(QStringLiteral("Hasil"));
    result_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(result_, 1);
    status_ = new QLabel;
    layout->addWidget(status_);
    resize(520, 420);

    // Profiles of the operator table, sorted by name.
    MYDUMMY dummy;
    // Columns are read by position from 1, so the constant 0 takes the first place and name and
    // code are texts 2 and 3.
    if (!dummy.exec(QStringLiteral(
            "select 0 as rcol1, nama_operator as rcol2, ussd_cek_pulsa as rcol3 from operator;"))) {
        // A failed query leaves the profile list empty; the dialog still opens and a number can be
        // typed.
        WRITE_LOG(QStringLiteral("USSD.Fill_Profile Error. ") + dummy.error());
    } else {
        while (dummy.next()) {
            // Trailing blanks go because selectModemProfile() compares this name with a trimmed
            // operator name for equality.
            QString name = dummy.text(2).left(40);
            while (name.endsWith(QLatin1Char(' '))) name.chop(1);
            profiles_.push_back({name, dummy.text(3).left(30).trimmed()});
        }
    }
    // Sorting must come before the box is filled: profileChosen() uses the box index directly as
    // an index into profiles_. Equal names keep the order of the query.
    std::stable_sort(profiles_.begin(), profiles_.end(), [](const Profile& a, const Profile& b) { return a.name < b.name; });
    for (const Profile& p : profiles_) profile_->addItem(p.name + QStringLiteral("  ") + p.code, p.name);

    // A blank argument means the default modem. Text that is not a number converts to 0.
    modem_ = modem.trimmed().isEmpty() ? GET_DEFAULT_MODEM(1) : modem.trimmed().toLong();
    // From here on modem_ is either a usable modem number or 0 for none, and the other methods
    // test for 0 before they index by it.
    if (!glo::isModem(modem_)) modem_ = 0;
    modemBox_->setPlaceholderText(QStringLiteral("Modem 0"));
    // Modem 3 sits at index 2; with no modem, index -1 makes the box show its placeholder.
    modemBox_->setCurrentIndex(modem_ ? static_cast<int>(modem_) - 1 : -1);
    selectModemProfile();

    // activated fires on a choice by the user only, so the setCurrentIndex calls in the code do
    // not come back through these handlers.
    connect(modemBox_, &QComboBox::activated, this, [this](int) {
        modem_ = modemBox_->currentData().toLongLong();
        selectModemProfile();
    });
    connect(profile_, &QComboBox::activated, this, &UssdDialog::profileChosen);
    connect(ok_, &QPushButton::clicked, this, &UssdDialog::send);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    timer_ = new QTimer(this);
    timer_->setInterval(windowTickMs());
    connect(timer_, &QTimer::timeout, this, &UssdDialog::tick);
    timer_->start();
    new FocusBox(this);

    // The request starts by itself only when the caller named a modem and its operator has a code
    // in the table; with the default modem the user still has to press OK.
    if (!modem.trimmed().isEmpty() && modem_ && !number_->text().isEmpty()) startRequest();
}

QString UssdDialog::statusText() const { return status_->text(); }

void UssdDialog::selectModemProfile() {
    // Cleared first, so that a modem without a matching profile does not keep the code of the one
    // chosen before.
    number_->clear();
    profile_->setCurrentIndex(-1);
    if (!modem_) return;
    // The operator name is derived from the network value the modem reported. An empty name
    // matches nothing, and among equal names the first profile wins.
    const QString name = GET_NAMA_OPERATOR_BY_MCC(glo::MODEM_NETWORK[modem_].get()).trimmed();
    for (size_t i = 0; i < profiles_.size(); ++i)
        if (!name.isEmpty() && profiles_[i].name == name) {
            profile_->setCurrentIndex(static_cast<int>(i));
            number_->setText(profiles_[i].code);
            return;
        }
}

void UssdDialog::profileChosen(int index) {
    // An index outside the list, such as -1 for no selection, empties the number.
    number_->setText(index >= 0 && index < static_cast<int>(profiles_.size()) ? profiles_[index].code : QString());
    number_->setFocus();
}

void UssdDialog::send() {
    // State 0 is idle, 1 waits for the modem to be free and 2 waits for its answer; a new request
    // may start only from 0.
    if (state_ != 0) return;
    // modem_ is tested first because 0 stands for no modem; that case gets its own message further
    // down.
    if (modem_ && glo::FILTER_MODEM[modem_].get() == QLatin1String("0")) {
        infoBox(QStringLiteral("Modem OFF.\r\nSilahkan pilih modem yang lain."));
        return;
    }
    if (number_->text().trimmed().isEmpty()) {
        infoBox(QStringLiteral("Anda belum memberikan Nomor untuk dihubungi.\r\nSilahkan pilih dari daftar Profil atau isi Nomor."));
        return;
    }
    if (!modem_) {
        infoBox(QStringLiteral("Tidak ada modem yang bisa digunakan.\r\nPastikan setidaknya ada 1 modem yang aktif(ON)."));
        return;
    }
    startRequest();
}

void UssdDialog::startRequest() {
    // A code from the operator table is checked as a typed one is.
    static const QRegularExpression allowed(QStringLiteral("^[0-9*#+]+$"));
    // The request keeps its own copy of the code, which tick() sends later, once the modem is
    // free.
    code_ = number_->text().trimmed();
    // The validator on the field acts on typing but not on setText, so a code from a profile is
    // first checked here. The pattern also refuses an empty code.
    if (!allowed.match(code_).hasMatch()) {
        infoBox(QStringLiteral("Nomor hanya boleh berisi angka, \"*\", \"#\" dan \"+\"."));
        return;
    }
    showResult({});
    status_->clear();
    setControlsEnabled(false);
    // Nothing is sent yet: state 1 lets the next tick look for a free modem.
    state_ = 1;
    ticks_ = 0;
}

void UssdDialog::setControlsEnabled(bool on) {
    modemBox_->setEnabled(on);
    profile_->setEnabled(on);
    number_->setEnabled(on);
    ok_->setEnabled(on);
    exit_->setEnabled(true);  // "Keluar" closes at once, also while a request runs
}

void UssdDialog::showResult(const QString& text) {
    // resultText_ keeps the text with its CRLF line ends, while the widget gets plain LF.
    resultText_ = text;
    result_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void UssdDialog::tick() {
    if (glo::FLAG_EXIT_PROGRAM) {
        reject();
        return;
    }
    // The modem can't change during a request, because its box is disabled until the state is back
    // to 0.
    const long n = modem_;
    if (state_ == 1) {
        // Another request holds the slot. The state stays 1 and the next tick tries again, until
        // the tick limit is reached.
        if (glo::REQUEST[n].load() != 0) {
            status_->setText(QStringLiteral("Modem sedang sibuk. Menunggu..."));
        } else {
            status_->clear();
            // Code, empty result and cleared completion flag are written before REQUEST. Setting
            // REQUEST earlier could start the work with an old code, or let a late reset wipe out
            // a completion.
            glo::USSD_STRING[n].set(code_);
            glo::USSD_RESULT[n].set({});
            glo::REQUESTCOMPLETED[n] = 0;
            glo::FLAG_BUSY_MCORE[n] = 0;
            glo::REQUEST[n] = glo::REQ_USSD;
            state_ = 2;
        }
    } else if (state_ == 2 && glo::REQUESTCOMPLETED[n].load() == glo::RES_USSD_DONE) {
        // An empty error code converts to 0 and so counts as success.
        if (glo::ERRORCODE[n].get().trimmed().toLong() != 0) {
            showResult(QStringLiteral("Error dalam berkomunikasi dengan modem."));
        } else {
            QString answer = glo::USSD_RESULT[n].get();
            // Going to LF first gives every line one CRLF: "a\r\nb\nc" becomes "a\r\nb\r\nc".
            // Replacing LF directly would turn the first line end into "\r\r\n".
            answer.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            answer.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            showResult(answer);
        }
        setControlsEnabled(true);
        state_ = 0;
        // Leaves before the tick count below, so an answer that arrives on the last allowed tick
        // is still shown.
        return;
    }
    // ticks_ is reset only in startRequest(), so one limit covers both the wait for a free modem
    // and the wait for the answer.
    if (state_ != 0 && ++ticks_ >= limit_) {
        status_->clear();
        showResult(QStringLiteral("Maaf, tidak ada hasil, coba ulangi sekali lagi."));
        setControlsEnabled(true);
        state_ = 0;
    }
}

// --- Modem information --------------------------------------------------------------

QString modemInformationText() {
    // Builds the whole text from the shared modem slots as they are at this moment, with CRLF line
    // ends.
    QString out;
    // Names are padded to 16 characters so that the colons line up: "IMEI" gets 12 blanks before
    // its colon.
    auto label = [](const char* l) { return QString::fromLatin1(l).leftJustified(16, QLatin1Char(' ')) + QStringLiteral(": "); };
    auto cut = [](QString s) {
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return s;
    };
    const QString crlf = QStringLiteral("\r\n");
    for (int i = 1; i <= glo::MAX_MODEM; ++i) {
        // The separator brings its own line breaks on both sides, which is why the OFF line and
        // the signal line end without one.
        if (i > 1) out += crlf + QString(47, QLatin1Char('-')) + crlf;
        const QString head = QStringLiteral("Modem ke-") + QString::number(i);
        if (glo::FILTER_MODEM[i].get() == QLatin1String("0")) {
            out += head + QStringLiteral(" OFF");
            continue;
        }
        out += head + crlf;
        out += label("Deskripsi") + cut(glo::OPERATOR_MODEM[i].get()) + QLatin1Char(' ') + cut(glo::MODEM_OWNNUMBER[i].get()) + crlf;
        out += label("Manufacturer") + glo::MODEM_MANUFACTURER[i].get() + crlf;
        out += label("Model") + glo::MODEM_MODEL[i].get() + crlf;
        out += label("Revision") + glo::MODEM_REVISION[i].get() + crlf;
        out += label("IMEI") + glo::MODEM_IMEI[i].get() + crlf;
        out += label("IMSI") + glo::MODEM_IMSI[i].get() + crlf;
        const QString network = glo::MODEM_NETWORK[i].get();
        out += label("GSM Network") + cut(GET_NAMA_OPERATOR_BY_MCC(network)) + QLatin1Char('(') + network + QLatin1Char(')') + crlf;
        out += label("SMSC") + glo::MODEM_SMSC_SIM[i].get() + crlf;
        const long battery = glo::MODEM_BATTERY[i].load();
        // -1 marks a missing reading, here and for the signal below, and is shown as words instead
        // of a percentage.
        out += label("Battery Level") + (battery == -1 ? QStringLiteral("None") : QString::number(battery) + QLatin1Char('%')) + crlf;
        const long signal = glo::MODEM_SIGNAL[i].load();
        out += label("Signal Strength") +
               (signal == -1 ? QStringLiteral("Not Detectable")
                             : QString::number(signal) + QStringLiteral("% / ") + QString::number(glo::MODEM_SIGNALDB[i].load()) +
                                   QStringLiteral("dBm"));
    }
    return out;
}

ModemInfoDialog::ModemInfoDialog(QWidget* parent) : QDialog(parent) {
    const bool en = glo::isEnglish();
    setWindowTitle(en ? QStringLiteral("Modem Information") : QStringLiteral("Informasi Modem"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Dibawah ini merupakan informasi modem GSM yang digunakan dengan Program.")));
    // Read once when the dialog opens; later changes in the modem slots do not appear. This CRLF
    // copy is also what the Copy button puts on the clipboard.
    textValue_ = modemInformationText();
    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    text_->setAccessibleName(en ? QStringLiteral("Modem Information") : QStringLiteral("Informasi Modem"));
    QFont mono(QStringLiteral("Courier New"));
    // The hint asks for another fixed-width font where Courier New is not installed; the padded
    // labels line up only in such a font.
    mono.setStyleHint(QFont::Monospace);
    text_->setFont(mono);
    text_->setPlainText(QString(textValue_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(text_, 1);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral(" Copy"));
    auto* exit = new QPushButton(en ? QStringLiteral(" E&xit") : QStringLiteral(" Keluar"));
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(textValue_); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // This timer only closes the dialog when the program ends; it does not refresh the text.
    auto* timer = new QTimer(this);
    timer->setInterval(windowTickMs());
    connect(timer, &QTimer::timeout, this, [this] {
        if (glo::FLAG_EXIT_PROGRAM) reject();
    });
    timer->start();
    resize(560, 600);
    new FocusBox(this);
}

}  // namespace tavo::kiz

namespace tavo {

void SET_ATCOMMAND_TO_MODEM(long modem) {
    // Modal: the call returns when the dialog is closed, so it can live on the stack.
    kiz::AtCommandDialog dlg(modem);
    dlg.exec();
}

void USSD(const QString& modem) {
    // Modeless: the call returns at once, so the dialog lives on the heap and deletes itself when
    // closed.
    auto* dlg = new kiz::UssdDialog(modem);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

void INFORMASI_MODEM(const QString& registerFlag) {
    kiz::ModemInfoDialog dlg;
    // Only the flag "1" registers the dialog. The id 0 stands for no record, and a record made
    // here is removed after exec() returns, while dlg still exists.
    const long id = registerFlag == QLatin1String("1") ? ADD_THREAD_RECORD(7, &dlg) : 0;
    dlg.exec();
    if (id) HAPUS_THREAD_RECORD(id);
}

}  // namespace tavo
