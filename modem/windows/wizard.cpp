/*
 * Leads the user through four pages that find GSM modems and give them a modem slot. Detection
 * runs in a modem thread on an extra slot; the wizard posts a request in the shared globals and
 * tick() polls them for the answer and fills the port table. From there either one chosen port
 * goes through the summary page to apply(), or all found ports go to autoConfigure(). Both store
 * the settings with writeSlot() and start a thread for the slot. A slot counts as free while its
 * FILTER_MODEM is "0", and leaving the wizard puts that value on the detection slot so its thread
 * can end.
 */
#include "modem/windows/wizard.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "database/settings_store.h"
#include "database/windows/focus_box.h"
#include "modem/kiz.h"
#include "modem/windows/modem_windows.h"
#include "modem/windows/window_common.h"
#include "modemwrap/serial_port.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo::kiz {
namespace {

QLabel* wrapped() {
    auto* l = new QLabel;
    l->setWordWrap(true);
    return l;
}

bool indonesian() { return !glo::isEnglish(); }

// Writes the standard configuration of slot s with port and own number, in the key order.
void writeSlot(long s, const QString& port, const QString& ownNumber) {
    // Each value is set twice, here in the globals and below through put() in the settings. The
    // two lists must be changed together, or the slot's values in memory and in the settings
    // differ.
    glo::MODEM_OWNNUMBER[s].set(ownNumber);
    glo::MODEM_PORT[s].set(port);
    glo::MODEM_BAUDRATE[s] = 115200;
    glo::MODEM_DATABITS[s] = 8;
    glo::MODEM_PARITY[s].set(QStringLiteral("N"));
    glo::MODEM_STOPBITS[s].set(QStringLiteral("1"));
    glo::MODEM_FLOWCONTROL[s] = 0;
    glo::MODEM_AUTO_SINKRON[s].set(QStringLiteral("Y"));
    glo::MODEM_AUTO_SINKRON_X_DETIK[s] = 60;
    glo::MODEM_KIRIM_TUNDA_SMS[s] = 20;
    glo::MODEM_KIRIM_TUNDA_DETIK[s] = 60;
    auto put = [s](const char* key, const QString& v) { UPDATE_KONFIGURASI_TAVO(modemKey(QString::fromLatin1(key), s), v); };
    put("PORT", port);
    put("BRATE", QStringLiteral("115200"));
    put("DBITS", QStringLiteral("8"));
    put("PARITY", QStringLiteral("N"));
    put("SBITS", QStringLiteral("1"));
    put("FLWCTRL", QStringLiteral("0"));
    // Only the stored role is written here. The role in memory, FILTER_MODEM, is left to the
    // callers: apply() sets it after this call, autoConfigure() before it.
    put("FILMODEM", QStringLiteral("2"));
    put("OWNNUM", ownNumber);
    put("AUTOSINKRON", QStringLiteral("Y"));
    put("AUTOSINKRONDTK", QStringLiteral("60"));
    put("TUNDASMS", QStringLiteral("20"));
    put("TUNDADTK", QStringLiteral("60"));
}

// Serial ports of the system that exist but cannot be opened, with the reason.
QStringList unopenablePorts() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::vector<std::string> candidates = gsm::serialPortCandidates();
    QStringList out;
    std::set<std::string> seen;
    for (const std::string& p : candidates) {
        // Resolves links, so a by-id link and the device it points to are tried once. When
        // resolving fails the result is empty, and the name itself serves as the key instead.
        const std::string real = fs::weakly_canonical(p, ec).string();
        if (!seen.insert(ec ? p : real).second) continue;
        // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port
        // from becoming the program's controlling terminal. A port that opens is closed at once,
        // as only the failures are wanted.
        const int fd = ::open(p.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        // Only missing permission and a busy port are reported. Other errors, such as a candidate
        // with no device behind it, are left out, so the list can be empty although some ports
        // failed.
        const QString name = QString::fromStdString(p);
        if (errno == EACCES || errno == EPERM)
            out << name + QStringLiteral(" (tidak ada izin: tambahkan pengguna ke grup dialout)");
        else if (errno == EBUSY)
            out << name + QStringLiteral(" (sedang dipakai program lain)");
    }
    return out;
}

}  // namespace

ConnectionWizard::ConnectionWizard(bool registered, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget;
    // Page 1 and 2: advice.
    for (QLabel** texts : {p1_, p2_}) {
        // Both advice pages have the same build, four empty labels and a stretch. The labels are
        // kept in p1_ and p2_ so that setTexts() can fill them in either language.
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        for (int i = 0; i < 4; ++i) {
            texts[i] = wrapped();
            v->addWidget(texts[i]);
        }
        v->addStretch();
        pages_->addWidget(page);
    }
    // Page 3: detection.
    auto* p3 = new QWidget;
    auto* v3 = new QVBoxLayout(p3);
    p3Top_ = wrapped();
    ports_ = new QTableWidget(0, 3);
    ports_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ports_->setSelectionMode(QAbstractItemView::SingleSelection);
    ports_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ports_->verticalHeader()->hide();
    ports_->horizontalHeader()->setStretchLastSection(true);
    ports_->setWordWrap(false);
    auto_ = new QCheckBox(QStringLiteral(" Lakukan konfigurasi otomatis "));
    detect_ = new QPushButton;
    detect_->setToolTip(QStringLiteral("Mendeteksi modem dan menampilkan ke dalam daftar"));
    p3Bottom_ = wrapped();
    v3->addWidget(p3Top_);
    v3->addWidget(ports_, 1);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(auto_);
    row3->addStretch();
    row3->addWidget(detect_);
    v3->addLayout(row3);
    v3->addWidget(p3Bottom_);
    pages_->addWidget(p3);
    // Page 4: summary.
    auto* p4 = new QWidget;
    auto* v4 = new QVBoxLayout(p4);
    p4Top_ = wrapped();
    modemName_ = new QLabel;
    portLine_ = new QLabel;
    slotText_ = wrapped();
    slots_ = new QComboBox;
    slotText_->setBuddy(slots_);
    auto* optional = new QGroupBox(QStringLiteral(" Opsional : "));
    auto* og = new QHBoxLayout(optional);
    operatorCaption_ = new QLabel;
    operator_ = new QLabel;
    numberCaption_ = new QLabel;
    number_ = new QLineEdit;
    number_->setMaxLength(20);
    number_->setToolTip(QStringLiteral("Contoh : 081231123456"));
    numberCaption_->setBuddy(number_);
    og->addWidget(operatorCaption_);
    og->addWidget(operator_);
    og->addStretch();
    og->addWidget(numberCaption_);
    og->addWidget(number_);
    for (QWidget* w : {static_cast<QWidget*>(p4Top_), static_cast<QWidget*>(modemName_), static_cast<QWidget*>(portLine_),
                       static_cast<QWidget*>(slotText_), static_cast<QWidget*>(slots_), static_cast<QWidget*>(optional)})
        v4->addWidget(w);
    v4->addStretch();
    pages_->addWidget(p4);
    layout->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton;
    next_ = new QPushButton;
    next_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    layout->addLayout(buttons);
    resize(640, 460);

    if (registered) ADD_THREAD_RECORD(27, this);  // the row goes with the window
    // Drops the ports found by an earlier wizard, which would otherwise show up in this one's
    // table before its own detection has run.
    glo::QAVAILABLEPORTS.set({});
    // Must come after all pages and buttons are built, since it writes to widgets of every page.
    setTexts();
    back_->setEnabled(false);
    connect(next_, &QPushButton::clicked, this, &ConnectionWizard::goNext);
    connect(back_, &QPushButton::clicked, this, &ConnectionWizard::goBack);
    connect(detect_, &QPushButton::clicked, this, &ConnectionWizard::startDetection);
    // A double click takes the same path as the Next button. With auto_ ticked it therefore
    // configures all listed ports, not just the clicked row.
    connect(ports_, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (!selectedPort().isEmpty()) goNext();
    });
    // The caption tells what the next press does: with the box ticked, goNext() on page 3 applies
    // the settings at once instead of showing the summary.
    connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
        next_->setText(on ? QStringLiteral("&Terapkan") : (indonesian() ? QStringLiteral("&Lanjut") : QStringLiteral("&Next")));
    });
    timer_ = new QTimer(this);
    timer_->setInterval(windowTickMs());
    connect(timer_, &QTimer::timeout, this, &ConnectionWizard::tick);
    timer_->start();
    auto* box = new FocusBox(this);
    box->addExcludedType<QCheckBox>();
}

// The object can be destroyed without a close event, and the detection thread must be told to end
// in that case too.
ConnectionWizard::~ConnectionWizard() {
    if (slot_) glo::FILTER_MODEM[slot_].set(QStringLiteral("0"));
}

// Pages count from 1 here but from 0 in the stack: setCurrentIndex(2) shows what goNext() and
// goBack() handle as case 3.
int ConnectionWizard::page() const { return pages_->currentIndex() + 1; }

void ConnectionWizard::setTexts() {
    const QString lang = glo::BAHASA.get();
    // Returns early while the language is unchanged, so calling this on each activation costs
    // little and leaves a title such as the detection notice alone.
    if (lang == textsFor_) return;
    textsFor_ = lang;
    const bool id = indonesian();
    setWindowTitle(id ? QStringLiteral("Panduan Koneksi Modem") : QStringLiteral("Modem Connection Wizard"));
    back_->setText(id ? QStringLiteral("&Kembali") : QStringLiteral("&Previous"));
    // With auto_ ticked or a configuration applied, the button carries another caption, which a
    // language change must not replace.
    if (!applied_ && !auto_->isChecked())
        next_->setText(id ? QStringLiteral("&Lanjut") : QStringLiteral("&Next"));
    const QStringList t1 = id ? QStringList{"Selamat Datang.", "Dialog ini akan membantu anda dalam melakukan koneksi dengan modem.",
                                            "Pastikan terlebih dahulu bahwa modem sudah dihubungkan ke komputer.",
                                            "Catatan : \nPastikan kartu(SIM) yang tertanam di modem tidak mengandung PIN, sudah "
                                            "terdaftar ke 4444, memiliki saldo pulsa dan tidak sedang dalam masa tenggang."}
                              : QStringList{"Welcome.", "This dialogue will help you in connecting modem with Tavo-SMS",
                                            "Make sure that the modem is connected to the computer.",
                                            "Note :\nMake sure that the SIM card does not contain any PIN, has been registered "
                                            "to carrier, it has credits and was able to send SMS."};
    const QStringList t2 =
        id ? QStringList{"Modem Wavecom USB dan Serial",
                         "Jika anda menggunakan modem wavecom, pastikan lampu di modem dalam keadaan berkedip, jika menyala terus "
                         "berarti modem belum terhubung dengan operator, coba lepas dan pasang ulang kartu SIM atau gunakan kartu "
                         "SIM dari operator lain.",
                         "Modem GSM seperti Huawei, ZTE, Prolink, vodafone, Sierra, D-link",
                         "Jika anda menggunakan modem GSM internet, pastikan software bawaan modem sudah dimatikan agar modem "
                         "tidak diakses."}
           : QStringList{"Modem Wavecom USB and Serial",
                         "If you use a Wavecom modem, make sure the modem light is flashing. If the light continues(not "
                         "flashing) it's mean that the SIM card is not connected to the carrier, you can change the SIM card "
                         "from another carrier or try to remove and reinstall the SIM card into the modem.",
                         "GSM Modem like Huawei, ZTE, Prolink, vodafone, Sierra, D-link",
                         "If you are using a GSM modem, make sure the modem software(app) is turned off so that the modem can "
                         "be accessed by Tavo-SMS"};
    // All four lists, two per language, must hold exactly the four entries this loop reads; a
    // shorter one would be indexed past its end.
    for (int i = 0; i < 4; ++i) {
        p1_[i]->setText(t1[i]);
        p2_[i]->setText(t2[i]);
    }
    p3Top_->setText(id ? QStringLiteral("Daftar dibawah ini berisikan modem yang telah terdeteksi. Pilihlah modem yang sesuai "
                                        "dengan yang anda gunakan.")
                       : QStringLiteral("Below is a list of modems that are detected by Tavo-SMS. Select which modem that you "
                                        "want to use."));
    detect_->setText(id ? QStringLiteral("&Deteksi") : QStringLiteral("&Detect"));
    p3Bottom_->setText(id ? QStringLiteral("Jika anda tidak mendapati modem yang terdeteksi, pastikan driver modem sudah "
                                           "di-install dan tekan tombol \"Deteksi\" untuk mendeteksi ulang.")
                          : QStringLiteral("If you see no modem in the list, make sure the modem driver is installed. Press the "
                                           "\"Detect\" button to detect the modem again."));
    ports_->setHorizontalHeaderLabels(
        {QStringLiteral("Port"), id ? QStringLiteral("Nama Modem") : QStringLiteral("Modem Description"), QStringLiteral("Operator")});
    ports_->setAccessibleName(p3Top_->text());
    p4Top_->setText(id ? QStringLiteral("Modem berikut telah anda pilih untuk dihubungkan dengan Program :")
                       : QStringLiteral("You choose the following modem :"));
    const QString max = QString::number(glo::MAX_MODEM);
    slotText_->setText(id ? QStringLiteral("Tavo-SMS dapat terhubung dengan ") + max +
                                QStringLiteral(" modem dalam 1 komputer. Untuk modem diatas akan digunakan pada urutan modem ke :")
                          : QStringLiteral("Tavo-SMS can be connected to ") + max +
                                QStringLiteral(" modems in a computer. The selected modem will be used as :"));
    slots_->setToolTip(id ? QStringLiteral("Daftar urutan modem yang belum digunakan") : QStringLiteral("List of available modems"));
    slots_->setAccessibleName(id ? QStringLiteral("Urutan modem") : QStringLiteral("Modem order"));
    operatorCaption_->setText(id ? QStringLiteral("Operator : ") : QStringLiteral("SIM card type :"));
    numberCaption_->setText(id ? QStringLiteral("Nomor Kartu :") : QStringLiteral("Phone Number :"));
    number_->setAccessibleName(numberCaption_->text().trimmed());
}

void ConnectionWizard::changeEvent(QEvent* e) {
    // The language may have been switched while another window was active, so the texts catch up
    // when this one becomes active again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) setTexts();
    QDialog::changeEvent(e);
}

void ConnectionWizard::message(const QString& text) {
    lastMessage_ = text;
    infoBox(text);
}

QString ConnectionWizard::selectedPort() const {
    const int r = ports_->currentRow();
    // A table can have a current row that is not selected, so both are checked. The empty string
    // returned here is what the callers take as "nothing chosen".
    if (r < 0 || ports_->selectedItems().isEmpty() || !ports_->item(r, 0)) return {};
    return ports_->item(r, 0)->text().trimmed();
}

// Acts on the page being left. Pages 1 and 2 just move on, while page 3 leaves the page change to
// prepareSummary(), which stays there when no port is chosen.
void ConnectionWizard::goNext() {
    switch (page()) {
    case 1:
        pages_->setCurrentIndex(1);
        back_->setEnabled(true);
        break;
    case 2:
        pages_->setCurrentIndex(2);
        // Only the first visit detects by itself. Going back and forth later keeps the list, and
        // the Detect button starts a new search.
        if (!detectionStarted_) startDetection();
        break;
    case 3:
        if (auto_->isChecked())
            autoConfigure();
        else
            prepareSummary();
        break;
    case 4:
        // The same button has two jobs on page 4: the first successful press applies, the next one
        // closes.
        if (applied_)
            close();
        else
            apply();
        break;
    }
}

void ConnectionWizard::goBack() {
    switch (page()) {
    case 1:
        back_->setEnabled(false);
        next_->setEnabled(true);
        break;
    case 2:
        pages_->setCurrentIndex(0);
        back_->setEnabled(false);
        break;
    case 3:
        pages_->setCurrentIndex(1);
        break;
    case 4:
        pages_->setCurrentIndex(2);
        if (applied_) number_->clear();  // the applied modem's number is not the next one's
        // Makes the button apply again instead of closing, so another modem can be configured in
        // the same run.
        applied_ = false;
        next_->setText(indonesian() ? QStringLiteral("&Lanjut") : QStringLiteral("&Next"));
        break;
    }
}

void ConnectionWizard::startDetection() {
    // One detection at a time: a second request would clear the list and the completion code while
    // the first is still being waited for.
    if (detecting_) return;
    next_->setEnabled(false);
    back_->setEnabled(false);
    detect_->setEnabled(false);
    auto_->setEnabled(false);
    // Lies just past the user's slots, so detection never takes one of them: if MAX_MODEM were 8,
    // it would run on slot 9. The searches for a free slot stop at MAX_MODEM and do not offer it.
    slot_ = glo::MAX_MODEM + 1;
    glo::ID_MODEM_PANDUAN_KONEKSI = slot_;
    glo::QAVAILABLEPORTS.set({});
    redrawPorts();
    // Clears the result of the previous detection. Otherwise the next tick() would still find
    // RES_PORTS_DETECTED and end the new detection at once with an empty list.
    glo::REQUESTCOMPLETED[slot_] = 0;
    // The detection thread runs while its slot's role is not "0"; a thread still running
    // from the last detection takes the new request (never two threads on a slot).
    glo::FILTER_MODEM[slot_].set(QStringLiteral("2"));
    glo::FLAG_BUSY_MCORE[slot_] = 0;
    // Posted before the thread is started, so that a new thread finds its request already waiting.
    glo::REQUEST[slot_] = glo::REQ_DETECT_PORTS;
    START_THREAD_MODEM(slot_);
    detecting_ = true;
    // Lets tick() change the title once per detection, when it sees the request, rather than on
    // every tick.
    titlePending_ = true;
    detectionStarted_ = true;
}

void ConnectionWizard::redrawPorts() {
    const auto rows = glo::QAVAILABLEPORTS.get();
    ports_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        ports_->setItem(r, 0, new QTableWidgetItem(rows[r].PORT));
        ports_->setItem(r, 1, new QTableWidgetItem(rows[r].MODEM_NAME));
        ports_->setItem(r, 2, new QTableWidgetItem(rows[r].OPERATOR));
    }
    ports_->resizeColumnsToContents();
    // Preselects the first port so that Next works without a click. A row that is already current
    // is left alone, so a refresh during detection does not move the user's choice.
    if (!rows.empty() && ports_->currentRow() < 0) ports_->selectRow(0);
}

void ConnectionWizard::tick() {
    if (glo::FLAG_EXIT_PROGRAM) {
        close();
        return;
    }
    // No detection slot has been set yet, so there is no request or result to poll.
    if (!slot_) return;
    const bool id = indonesian();
    if (detecting_ && glo::REQUEST[slot_].load() == glo::REQ_DETECT_PORTS && titlePending_) {
        setWindowTitle(id ? QStringLiteral("Panduan Koneksi Modem | Sedang Mendeteksi Modem.......")
                          : QStringLiteral("Modem Connection Wizard | Detecting......."));
        titlePending_ = false;
    }
    // A detection thread that was ending when the request came ends without taking it: start another.
    if (detecting_ && glo::REQUEST[slot_].load() == glo::REQ_DETECT_PORTS && glo::ARR_MODEM_THREAD[slot_].load() == 0)
        START_THREAD_MODEM(slot_);
    // The completion code stays set after the detection. Clearing detecting_ is what makes this
    // block run once for each detection.
    if (detecting_ && glo::REQUESTCOMPLETED[slot_].load() == glo::RES_PORTS_DETECTED) {
        detecting_ = false;
        titlePending_ = false;
        setWindowTitle(id ? QStringLiteral("Panduan Koneksi Modem") : QStringLiteral("Modem Connection Wizard"));
        next_->setEnabled(true);
        back_->setEnabled(true);
        detect_->setEnabled(true);
        redrawPorts();
        if (glo::QAVAILABLEPORTS.get().empty()) {
            // With no port there is nothing to configure. Unticking the box before disabling it
            // also fires its toggled handler, which takes "&Terapkan" off the Next button.
            auto_->setChecked(false);
            auto_->setEnabled(false);
            // The ports are probed only after the detection has reported and found nothing.
            // detecting_ is already false, so a tick that arrives while the message is open does
            // not report a second time.
            const QStringList closed = unopenablePorts();
            if (!closed.isEmpty())
                message(QStringLiteral("Port berikut ada tetapi tidak dapat dibuka:\r\n") + closed.join(QStringLiteral("\r\n")));
        } else {
            auto_->setEnabled(true);
        }
    }
    // Tests and clears the flag in one atomic step, and before the list is read, so a refresh
    // raised during the redraw is kept for the next tick. A failed exchange overwrites this
    // variable with the value found, so it has to be set to 1 anew on each tick.
    std::uint8_t raised = 1;
    if (glo::FLAG_GLOBAL_QUEUE_AVAILABLE_PORTS_REFRESH.compare_exchange_strong(raised, 0)) redrawPorts();
}

void ConnectionWizard::prepareSummary() {
    const bool id = indonesian();
    next_->setText(id ? QStringLiteral("&Lanjut") : QStringLiteral("&Next"));
    const QString port = selectedPort();
    // Nothing is chosen, for instance because the list is empty: the user stays on, or returns to,
    // page 3.
    if (port.isEmpty()) {
        message(id ? QStringLiteral("Pilih modem terlebih dahulu.") : QStringLiteral("Please select modem first."));
        pages_->setCurrentIndex(2);
        return;
    }
    // Name and operator come from the shared list, matched by trimmed port. If a port were listed
    // twice, the later row's details would be shown.
    for (const auto& r : glo::QAVAILABLEPORTS.get())
        if (r.PORT.trimmed() == port) {
            modemName_->setText(r.MODEM_NAME);
            portLine_->setText((id ? QStringLiteral("Terhubung pada port : ") : QStringLiteral("Connected to port : ")) + port);
            operator_->setText(r.OPERATOR);
        }
    slots_->clear();
    // Offers the free slots only, with the slot number as item data. With four slots of which 1
    // and 3 are in use, the box holds "Modem 2" and "Modem 4" with the data 2 and 4.
    for (int s = 1; s <= glo::MAX_MODEM; ++s)
        if (glo::FILTER_MODEM[s].get() == QLatin1String("0")) slots_->addItem(QStringLiteral("Modem ") + QString::number(s), s);
    // Without a free slot the index is -1 and the current text is empty, which makes apply() show
    // its message and write nothing.
    slots_->setCurrentIndex(slots_->count() ? 0 : -1);
    pages_->setCurrentIndex(3);
    next_->setText(QStringLiteral("&Terapkan"));
}

void ConnectionWizard::apply() {
    const bool id = indonesian();
    const QString chosen = slots_->currentText().trimmed();
    if (chosen.isEmpty()) {
        message(id ? QStringLiteral("Pilih urutan modem terlebih dahulu.\r\nAnda bisa memilih dari daftar diatas.")
                   : QStringLiteral("Please select modem order first.\r\nSee the above list."));
        return;
    }
    // The number comes from the item data, not from the shown text. It was free when the page was
    // filled, but time has passed since, so the role is checked again below.
    const long s = slots_->currentData().toLongLong();
    const QString port = selectedPort();
    if (!glo::isModem(s) || glo::FILTER_MODEM[s].get() != QLatin1String("0")) {
        // Taken meanwhile: nothing is written for it.
        SET_GLOBAL_QUEUE_MODEM(0);
        message(QStringLiteral("Konfigurasi pada ") + chosen +
                QStringLiteral(" tidak diterapkan: modem ini sudah digunakan.\r\nPilih urutan modem yang lain."));
        // Fills the slot box anew, so the slot that was taken is no longer offered.
        prepareSummary();
        return;
    }
    // The settings are complete before the role becomes "2" and the thread starts, so the thread
    // does not begin with the slot's former port or speed.
    writeSlot(s, port, number_->text().trimmed());
    glo::REQUEST[s] = glo::REQ_CONNECT;
    glo::FLAG_BUSY_MCORE[s] = 0;
    glo::FILTER_MODEM[s].set(QStringLiteral("2"));
    glo::TMP_FILTER_MODEM[s].set(QStringLiteral("2"));
    START_THREAD_MODEM(s);
    SET_GLOBAL_QUEUE_MODEM(0);
    message(QStringLiteral("Konfigurasi pada ") + chosen +
            QStringLiteral(" telah diterapkan.\r\n\r\nJika anda menggunakan multi modem,\r\ndan ingin melakukan konfigurasi "
                           "untuk modem yang lain,\r\ntekan tombol Kembali."));
    // From now on Next closes the wizard, unless goBack() resets this for another modem.
    applied_ = true;
    next_->setText(QStringLiteral("Kelua&r"));
}

// Gives each found port the next free slot, in list order. With four slots of which 1 and 3 are in
// use and three ports, the first port gets slot 2, the second gets slot 4, and the third finds
// none and is named in the closing message.
void ConnectionWizard::autoConfigure() {
    const QString title = windowTitle();
    long start = 1;
    QStringList left;
    // A copy taken once, so events handled inside the loop cannot change the rows while they are
    // walked through.
    const auto rows = glo::QAVAILABLEPORTS.get();
    for (size_t r = 0; r < rows.size(); ++r) {
        setWindowTitle(QStringLiteral("Melakukan konfigurasi modem ke ") + QString::number(r + 1));
        // Lets the new title be painted while the loop holds the GUI thread. Clicks and keys are
        // held back, so the user cannot start another action halfway through; timers still run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        long s = 0;
        for (long i = start; i <= glo::MAX_MODEM; ++i)
            if (glo::FILTER_MODEM[i].get() == QLatin1String("0")) {
                s = i;
                break;
            }
        const QString port = rows[r].PORT.trimmed();
        if (!s) {
            // Goes on with the remaining ports instead of stopping, so that the message can name
            // each port left without a slot.
            left << port;
            continue;
        }
        glo::FILTER_MODEM[s].set(QStringLiteral("2"));
        glo::TMP_FILTER_MODEM[s].set(QStringLiteral("2"));
        // Passes the slot's present own number back in, so it survives while the port and the
        // other settings are replaced by the standard ones.
        writeSlot(s, port, glo::MODEM_OWNNUMBER[s].get());
        // Slots up to s are taken or were just assigned, so the next search begins after it. After
        // the last slot, start lies past MAX_MODEM and the search loop does not run.
        start = s + 1;
        START_THREAD_MODEM(s);
        glo::REQUEST[s] = glo::REQ_CONNECT;
        glo::FLAG_BUSY_MCORE[s] = 0;
    }
    setWindowTitle(title);
    SET_GLOBAL_QUEUE_MODEM(0);
    // Reports only the leftovers; the ports that did get a slot are already configured and stay
    // so.
    if (!left.isEmpty())
        message(QStringLiteral("Tidak ada urutan modem yang kosong untuk port berikut:\r\n") + left.join(QStringLiteral("\r\n")));
    close();
}

void ConnectionWizard::closeEvent(QCloseEvent* e) {
    // Closing need not destroy the window, so the detection thread is told to end here instead of
    // running on until the destructor.
    if (slot_) glo::FILTER_MODEM[slot_].set(QStringLiteral("0"));
    QDialog::closeEvent(e);
}

}  // namespace tavo::kiz
