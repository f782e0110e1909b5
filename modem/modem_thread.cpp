/*
 * Runs one modem for the life of its thread: set-up, a loop of cycles with pauses, then an orderly
 * close. Other threads steer it through per-modem globals, where REQUEST names the next job and
 * FLAG_BUSY_MCORE shows one in progress. Each cycle first retries unfinished send records, then
 * takes up a request or, when there is none, looks for work itself: changed port settings, missing
 * network data, an inbox read or a send. Elapsed time is measured from one clock mark, and the
 * timers that trigger this work are fed from it.
 */
#include "modem/modem_thread.h"

#include <QThread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "modem/engine_rows.h"
#include "modem/engine_threads.h"
#include "modemwrap/ostrelvanide.h"
#include "utility/phone_number.h"
#include "utility/vum.h"
#include "modem/notifier.h"

namespace tavo::kiz {
namespace {

// A day in hundredths of a second: 24 x 3600 x 100.
constexpr long kDay = 8640000;

// Runs from 1 at midnight to 8640000, so it is never 0; 10:00:00 gives 3600001.
long hundredthsNow() { return clock::now().time().msecsSinceStartOfDay() / 10 + 1; }

std::string str(const QString& s) { return s.toStdString(); }

long effectiveTimeout() {
    const long t = glo::TIMEOUT.load();
    return t == 0 ? 15 : t;
}

QString effectiveValidity() {
    const QString v = glo::VALIDITYPERIOD.get().trimmed();
    return v.isEmpty() ? QStringLiteral("1D") : v;
}

QString serialKey(const char* key, int n) {
    // Modem 1 has the plain key and the others add their number: PORT, PORT2, PORT3.
    return n == 1 ? QString::fromLatin1(key) : QString::fromLatin1(key) + QString::number(n);
}

}  // namespace

ModemThread::ModemThread(int n) : n_(n), rng_(std::random_device{}()) {}

ModemThread::~ModemThread() = default;

bool ModemThread::wizardHolds() const { return glo::ID_MODEM_PANDUAN_KONEKSI.load() == n_; }

// An empty role counts as off, the same as "0".
bool ModemThread::roleOff() const { return glo::FILTER_MODEM[n_].get().trimmed() == QLatin1String("0") ||
                                           glo::FILTER_MODEM[n_].get().trimmed().isEmpty(); }

bool ModemThread::stopping() const { return closing_ || glo::FLAG_EXIT_PROGRAM.load() != 0 || engineStopRequested(); }

void ModemThread::setStatus(const QString& word) {
    glo::FLAG_STATUSBAR_MODEM[n_].set(word);
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    kiz::notifyListChanged(kiz::EngineList::StatusBar);
}

// Picks the gap between sends. If either limit is 0 there is no gap; otherwise the limits may come
// in either order, so 500 and 300 draw from 300 to 500, both included.
void ModemThread::drawGapLength() {
    const long a = glo::TIMER_SMS_SEND_OUTBOX_AWAL.load();
    const long b = glo::TIMER_SMS_SEND_OUTBOX_AKHIR.load();
    if (a == 0 || b == 0) {
        gapLength_ = 0;
    } else if (a == b) {
        gapLength_ = a;
    } else {
        std::uniform_int_distribution<long> d(std::min(a, b), std::max(a, b));
        gapLength_ = d(rng_);
    }
}

void ModemThread::loadSerialSettings() {
    const int n = n_;
    glo::MODEM_PORT[n].set(setting(serialKey("PORT", n)));
    long baud = setting(serialKey("BRATE", n)).trimmed().toLong();
    // A missing or non-numeric setting converts to 0 and so takes the default.
    glo::MODEM_BAUDRATE[n] = baud == 0 ? 115200 : baud;
    long bits = setting(serialKey("DBITS", n)).trimmed().toLong();
    glo::MODEM_DATABITS[n] = static_cast<std::uint8_t>(bits == 0 ? 8 : bits);
    QString parity = setting(serialKey("PARITY", n)).trimmed();
    glo::MODEM_PARITY[n].set(parity.isEmpty() ? QStringLiteral("N") : parity);
    glo::MODEM_FLOWCONTROL[n] = static_cast<std::uint8_t>(setting(serialKey("FLWCTRL", n)).trimmed().toLong());
    QString stop = setting(serialKey("SBITS", n)).trimmed();
    glo::MODEM_STOPBITS[n].set(stop.isEmpty() ? QStringLiteral("1") : stop);
    // The TMP_ copies hold the settings last acted on. Without these lines idleChecks() would find
    // a difference and ask for a reconnect.
    glo::TMP_MODEM_PORT[n].set(glo::MODEM_PORT[n].get());
    glo::TMP_MODEM_BAUDRATE[n] = glo::MODEM_BAUDRATE[n].load();
    glo::TMP_MODEM_DATABITS[n] = glo::MODEM_DATABITS[n].load();
    glo::TMP_MODEM_PARITY[n].set(glo::MODEM_PARITY[n].get());
    glo::TMP_MODEM_FLOWCONTROL[n] = glo::MODEM_FLOWCONTROL[n].load();
    glo::TMP_MODEM_STOPBITS[n].set(glo::MODEM_STOPBITS[n].get());
}

// The thread's whole life. The component is created, used and released here, on the calling
// thread, and the closing steps run whichever way the loop ends.
void ModemThread::run() {
    const int n = n_;
    if (!wizardHolds()) {
        gapTimer_ = 0;
        drawGapLength();
    }
    glo::FLAG_SMS_DIALOG[n] = 2;
    SET_POINTER_ARR_MODEM_OUTBOX(n, 1);
    obj_ = createComponent("SMS_Wrapper.ostrelvanide");
    obj_->initSMS();
    // The component gets the same stop test as the loop, so both follow one rule for ending.
    obj_->Set_StopCheck([this] { return stopping(); });
    if (!wizardHolds()) {
        loadSerialSettings();
        glo::MODEM_SMS_COUNTER[n] = 0;
        glo::MODEM_KIRIM_TUNDA_COUNTER[n] = 0;
        glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n] = 0;
    }
    QThread::currentThread()->setObjectName(QStringLiteral("Node Modem ") + QString::number(n));

    if (glo::LOG_COMPLETE.get().trimmed() == QLatin1String("Y")) {
        obj_->setLog(1);
        obj_->setLogPath(str(glo::ROOT_USER_PUBLIC.get()));
    }
    if (!wizardHolds() && !roleOff()) {
        // The connection is not opened here; the first cycle finds this request and runs
        // connectModem().
        glo::REQUEST[n] = glo::REQ_CONNECT;
        glo::FLAG_BUSY_MCORE[n] = 0;
    }
    glo::FLAG_SMS_DIALOG[n] = 3;
    // The time mark must be set before the first timeAccounting(), which measures from it.
    clockMark_ = hundredthsNow();
    hourMark_ = glo::JAM.load();
    if (!wizardHolds()) {
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
        glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[n] = 1;
    }

    for (;;) {
        cycle();
        if (roleOff() || stopping()) break;
        sleepBetweenCycles();
        // Tested on both sides of the pause, so a stop that comes during the sleep does not cost
        // another cycle.
        if (roleOff() || stopping()) break;
        timeAccounting();
    }
    // From here stopping() is true whatever ended the loop, including when the role was switched
    // off and the program itself goes on.
    closing_ = true;
    // The last try to record accepted sends has to come before closeThreadDb(), as it writes on
    // this thread's connection.
    retryPendingRecords(true);
    ++glo::COUNTER_SHUTDOWN_DIALOG_MODEM;
    glo::ARR_MODEM_THREAD[n] = 0;
    // The port is closed while the component still exists; killSMS() and the release follow.
    if (glo::MODEM_CONNECTED[n].load()) obj_->Disconnect();
    glo::MODEM_CONNECTED[n] = 0;
    obj_->killSMS();
    obj_.reset();
    closeThreadDb();
    glo::FLAG_SMS_DIALOG[n] = 0;
}

void ModemThread::sleepBetweenCycles() {
    const long ms = glo::TIMER_ROUND_ROBIN.load();
    // A modem that sent nothing in this cycle and holds no id starts its next cycle as soon
    // as an id or an announced SMS arrives; after a send the whole pause is kept.
    const int n = n_;
    const auto holdsId = [n] { return ARR_MODEM_OUTBOX(n, 1) || ARR_MODEM_OUTBOX(n, 2) || ARR_MODEM_OUTBOX(n, 3); };
    // sendTried_ is reset by each cycle, so a send holds back only the pause that directly follows
    // it.
    const bool waiting = !sendTried_ && !holdsId();
    sleepInterruptible(ms <= 0 ? 0 : ms, [this, waiting, holdsId] {
        return roleOff() || stopping() || (waiting && (holdsId() || announcedRead()));
    });
}

// Tells whether an announced SMS can be read now. The component is asked last, after the checks
// for a connected, error-free and idle modem; an empty sync setting counts as "Y".
bool ModemThread::announcedRead() {
    const int n = n_;
    QString sync = glo::MODEM_AUTO_SINKRON[n].get().trimmed();
    return (sync.isEmpty() || sync == QLatin1String("Y")) && glo::MODEM_CONNECTED[n].load() == 1 &&
           glo::ERROR_KONEKSI[n].load() != 1 && glo::FLAG_BUSY_MCORE[n].load() == 0 && glo::REQUEST[n].load() == 0 &&
           obj_->InboxAnnounced() > 0;
}

void ModemThread::applyComponentSettings() {
    const long t = effectiveTimeout();
    if (t != glo::TMP_TIMEOUT.load()) {
        obj_->Set_Timeout(static_cast<int16_t>(t));
        glo::TMP_TIMEOUT = t;
    }
    const QString v = effectiveValidity();
    if (v != glo::TMP_VALIDITYPERIOD.get().trimmed()) {
        obj_->Set_Validity("\"" + str(v) + "\"");
        glo::TMP_VALIDITYPERIOD.set(v);
    }
    if (glo::SMS_RETRY.load() != glo::TMP_SMS_RETRY.load()) {
        obj_->Set_SendRetry(static_cast<int16_t>(glo::SMS_RETRY.load()));
        glo::TMP_SMS_RETRY = glo::SMS_RETRY.load();
    }
    if (glo::SMS_INTERVAL.load() != glo::TMP_SMS_INTERVAL.load()) {
        obj_->Set_SendDelay(static_cast<int16_t>(glo::SMS_INTERVAL.load()));
        glo::TMP_SMS_INTERVAL = glo::SMS_INTERVAL.load();
    }
}

void ModemThread::cycle() {
    const int n = n_;
    retryPendingRecords(false);
    sendTried_ = false;
    int r = glo::REQUEST[n].load();
    // While the connection wizard holds this slot, only port detection and disconnecting run;
    // settings, sending and reading are left alone.
    if (wizardHolds()) {
        if (r == glo::REQ_DETECT_PORTS && glo::FLAG_BUSY_MCORE[n].load() == 0) detectPorts();
        else if (r == glo::REQ_DISCONNECT) disconnectModem();
        timeAccounting();
        return;
    }
    applyComponentSettings();
    const int next = glo::NEXT_REQUEST[n].load();
    // A queued request replaces the current one and clears the busy mark, so it runs in this very
    // cycle.
    if (next != 0) {
        r = next;
        glo::REQUEST[n] = static_cast<std::uint8_t>(next);
        glo::FLAG_BUSY_MCORE[n] = 0;
        glo::NEXT_REQUEST[n] = 0;
    }
    if (glo::FLAG_BUSY_MCORE[n].load() == 0) {
        if (r == 0) {
            bool endEarly = false;
            // r is passed by reference: a reconnect or inbox read chosen there runs just below,
            // without waiting for the next cycle.
            idleChecks(r, endEarly);
            if (endEarly) return;
        }
        if (r != 0) runHandler(r);
    }
    // run() counts time after the sleep as well. Nothing is counted twice, because each call moves
    // the mark forward.
    if (!roleOff()) timeAccounting();
}

// Looks for work when no request is waiting. The order is the priority: changed port settings,
// missing network data, inbox read, then a send. Work is handed over either in r, for this cycle,
// or only in REQUEST, for the next one.
void ModemThread::idleChecks(int& r, bool& endEarly) {
    const int n = n_;
    bool reconnect = false;
    if (glo::FLAG_BUSY_MCORE[n].load() == 0) {
        bool changed = false;
        auto text = [&](glo::TextArray& cur, glo::TextArray& tmp) {
            const QString c = cur[n].get().trimmed();
            // Both sides are trimmed, so added blanks alone do not cause a reconnect.
            if (c != tmp[n].get().trimmed()) {
                tmp[n].set(c);
                changed = true;
            }
        };
        // Each setting is compared even after a difference was found, so one pass brings the
        // copies up to date and several changes lead to a single reconnect.
        text(glo::MODEM_PORT, glo::TMP_MODEM_PORT);
        if (glo::MODEM_BAUDRATE[n].load() != glo::TMP_MODEM_BAUDRATE[n].load()) {
            glo::TMP_MODEM_BAUDRATE[n] = glo::MODEM_BAUDRATE[n].load();
            changed = true;
        }
        text(glo::MODEM_PARITY, glo::TMP_MODEM_PARITY);
        if (glo::MODEM_DATABITS[n].load() != glo::TMP_MODEM_DATABITS[n].load()) {
            glo::TMP_MODEM_DATABITS[n] = glo::MODEM_DATABITS[n].load();
            changed = true;
        }
        text(glo::MODEM_STOPBITS, glo::TMP_MODEM_STOPBITS);
        if (glo::MODEM_FLOWCONTROL[n].load() != glo::TMP_MODEM_FLOWCONTROL[n].load()) {
            glo::TMP_MODEM_FLOWCONTROL[n] = glo::MODEM_FLOWCONTROL[n].load();
            changed = true;
        }
        if (changed) {
            glo::FLAG_BUSY_MCORE[n] = 0;
            glo::REQUEST[n] = glo::REQ_CONNECT;
            r = glo::REQ_CONNECT;
            reconnect = true;
        }
    }
    // A modem in connection error neither reads nor sends here, but the signal timer further down
    // still runs for it.
    if (r != glo::REQ_CONNECT && glo::ERROR_KONEKSI[n].load() != 1) {
        if (glo::MODEM_CONNECTED[n].load() == 1 &&
            (glo::MODEM_NETWORK[n].get().trimmed().isEmpty() || glo::MODEM_SIGNAL[n].load() == 0)) {
            // r stays 0 and the cycle ends early, so the information is read in the next cycle,
            // before any reading or sending.
            glo::REQUEST[n] = glo::REQ_INFO;
            glo::FLAG_BUSY_MCORE[n] = 0;
            endEarly = true;
            return;
        }
        QString sync = glo::MODEM_AUTO_SINKRON[n].get().trimmed();
        if (sync.isEmpty()) sync = QStringLiteral("Y");
        long period = glo::MODEM_AUTO_SINKRON_X_DETIK[n].load();
        // The period is in seconds and the counter in hundredths: the default of 60 is reached at
        // 6000.
        if (period == 0) period = 60;
        // The inbox is read when its period has passed or the modem announced new SMS or
        // status reports (one read serves every announcement that came before it), in this
        // cycle: the sleep between cycles stays the only pause.
        if (sync == QLatin1String("Y") &&
            (glo::COUNTER_SINKRON_SMS_MODEM[n].load() >= period * 100 || announcedRead())) {
            glo::COUNTER_SINKRON_SMS_MODEM[n] = 0;
            glo::REQUEST[n] = glo::REQ_READ_INBOX;
            glo::FLAG_BUSY_MCORE[n] = 0;
            r = glo::REQ_READ_INBOX;
            return;
        }
        // Sending needs role "2", the outbox engine switched on and a buffer not marked empty;
        // since the inbox read returns above, a due read goes before a send.
        if (glo::FILTER_MODEM[n].get().trimmed() == QLatin1String("2") && r == 0 &&
            glo::FLAG_TOMBOL_OUTBOX_ENGINE.load() != 0 && glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[n].load() == 0)
            sendStep();
    }
    // 400 hundredths are 4 seconds. Only REQUEST is set, so the check itself runs in the next
    // cycle, and a timer that expires while a request is waiting just starts over.
    if (signalTimer_ >= 400) {
        signalTimer_ = 0;
        if (!reconnect && glo::FLAG_BUSY_MCORE[n].load() == 0 && !roleOff() && glo::REQUEST[n].load() == 0) {
            glo::REQUEST[n] = glo::REQ_SIGNAL;
            glo::FLAG_BUSY_MCORE[n] = 0;
        }
    }
}

void ModemThread::runHandler(int r) {
    switch (r) {
    case glo::REQ_READ_INBOX: readInbox(); break;
    case glo::REQ_CONNECT: connectModem(); break;
    case glo::REQ_INFO: readInformation(); break;
    case glo::REQ_DISCONNECT:
    case glo::REQ_DISCONNECT2: disconnectModem(); break;
    case glo::REQ_DETECT_PORTS: detectPorts(); break;
    case glo::REQ_USSD: ussd(); break;
    case glo::REQ_AT_COMMAND: atCommand(); break;
    case glo::REQ_SIGNAL: signalCheck(); break;
    default: break;  // 1, 2, 3, 9, 10 and unknown codes run nothing
    }
}

// Adds the time since the last call to this modem's counters, in hundredths of a second.
void ModemThread::timeAccounting() {
    const int n = n_;
    const long now = hundredthsNow();
    long elapsed = now - clockMark_;
    // The clock restarts at midnight: from mark 8639901 (23:59:59) to now 101 (00:00:01), 101 +
    // 8640000 - 8639901 gives 200, which is 2 seconds.
    if (now < clockMark_) {
        elapsed = now + kDay - clockMark_;
        WRITE_LOG(QStringLiteral("jeda") + QString::number(elapsed / 100.0) + QStringLiteral(" detik, melewati jam 12 malam."));
    }
    clockMark_ = hundredthsNow();
    // The 1 added by hundredthsNow() is taken off first: 09:59:59.99 is 3600000, which would
    // otherwise already count as hour 10.
    const int hour = static_cast<int>((clockMark_ - 1) / 360000);
    // Quota counts belong to the clock hour, not to 60 minutes of running: a count begun at 9:50
    // is cleared at 10:00.
    if (hour != hourMark_) {
        glo::COUNTER_QUOTA_MODEM[n] = 0;
        glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[n] = -1;
        glo::STATUS_QUOTA_MODEM[n] = 0;
        hourMark_ = hour;
    }
    glo::COUNTER_QUOTA_PILIHAN_DITUNDA_DETIK[n] += elapsed;
    glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[n] += elapsed;
    gapTimer_ += elapsed;
    // After more than an hour, 360000 hundredths, the gap timer starts over.
    if (gapTimer_ > 360000) gapTimer_ = 0;
    if (glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n].load() == 1) glo::MODEM_KIRIM_TUNDA_COUNTER[n] += elapsed;
    glo::COUNTER_SINKRON_SMS_MODEM[n] += elapsed;
    signalTimer_ += elapsed;
}

void ModemThread::keepError() {
    // Code 0 is kept as an empty text, which classify() takes as no error.
    glo::ERRORCODE[n_].set(obj_->getErrorcode() == 0 ? QString() : QString::number(obj_->getErrorcode()));
    glo::ERRORDESCRIPTION[n_].set(QString::fromStdString(obj_->getErrorDescription()));
}

// Works on the stored error text, so keepError() has to run first.
void ModemThread::classify() {
    glo::ERROR_KONEKSI[n_] = errors_.classify(glo::ERRORCODE[n_].get()) ? 1 : 0;
}

// Used when the port has vanished. The error is written by hand and the connection state set
// directly, so the classifier's repeat count is not touched.
void ModemThread::markGone() {
    glo::ERRORCODE[n_].set(QStringLiteral("2"));
    glo::ERRORDESCRIPTION[n_].set(QStringLiteral("The specified serial port is not available"));
    glo::MODEM_CONNECTED[n_] = 0;
    glo::ERROR_KONEKSI[n_] = 1;
}

// Closes an open connection, then opens the port with the present settings. Success and failure
// both clear the request and the busy mark and report completion, so a waiting caller is released
// either way.
void ModemThread::connectModem() {
    const int n = n_;
    if (roleOff()) return;
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_CONNECT;
    setStatus(QStringLiteral("Initialize"));
    // Emptied first, so that if the new connection yields no network or signal, idleChecks() asks
    // for the information again.
    glo::MODEM_NETWORK[n].set({});
    glo::OPERATOR_MODEM[n].set({});
    glo::SHORT_DESKRIPSI_MODEM[n].set({});
    glo::MODEM_SIGNAL[n] = 0;
    // Recording the settings now, before the outcome is known, keeps idleChecks() from asking for
    // the same reconnect again after a failure.
    glo::TMP_MODEM_PORT[n].set(glo::MODEM_PORT[n].get().trimmed());
    glo::TMP_MODEM_BAUDRATE[n] = glo::MODEM_BAUDRATE[n].load();
    glo::TMP_MODEM_PARITY[n].set(glo::MODEM_PARITY[n].get().trimmed());
    glo::TMP_MODEM_DATABITS[n] = glo::MODEM_DATABITS[n].load();
    glo::TMP_MODEM_STOPBITS[n].set(glo::MODEM_STOPBITS[n].get().trimmed());
    glo::TMP_MODEM_FLOWCONTROL[n] = glo::MODEM_FLOWCONTROL[n].load();
    glo::REQUESTCOMPLETED[n] = 0;
    // A timeout of 4 applies just while connecting; the configured one returns after Connect().
    obj_->Set_Timeout(4);
    if (glo::MODEM_CONNECTED[n].load() == 1) glo::MODEM_CONNECTED[n] = obj_->Disconnect() ? 0 : 1;
    obj_->Modem_Connection(str(glo::MODEM_PORT[n].get().trimmed()), static_cast<int32_t>(glo::MODEM_BAUDRATE[n].load()),
                           str(glo::MODEM_PARITY[n].get().trimmed()), glo::MODEM_DATABITS[n].load(),
                           str(glo::MODEM_STOPBITS[n].get().trimmed()), glo::MODEM_FLOWCONTROL[n].load());
    glo::MODEM_CONNECTED[n] = obj_->Connect() == 1 ? 1 : 0;
    // Taken directly after Connect(), before the timeout call, so the log line and classify()
    // below see the error of the connection attempt.
    keepError();
    obj_->Set_Timeout(static_cast<int16_t>(effectiveTimeout()));
    glo::TMP_TIMEOUT = effectiveTimeout();
    if (glo::MODEM_CONNECTED[n].load() == 1) {
        glo::ERROR_KONEKSI[n] = 0;
        errors_.classify({});
        // These are set without the comparison applyComponentSettings() makes, so each successful
        // connect applies them again.
        obj_->Set_Validity("\"" + str(effectiveValidity()) + "\"");
        obj_->Set_SendRetry(static_cast<int16_t>(glo::SMS_RETRY.load()));
        obj_->Set_SendDelay(static_cast<int16_t>(glo::SMS_INTERVAL.load()));
        readInformation();
        setStatus({});
        glo::ERRORCODE[n].set({});
        glo::ERRORDESCRIPTION[n].set({});
        kiz::completeRequest(n, glo::RES_CONNECT_DONE);
        glo::REQUEST[n] = 0;
        glo::FLAG_BUSY_MCORE[n] = 0;
    } else {
        WRITE_LOG(QStringLiteral("SMS_Dialog_Modem ") + QString::number(n) + QStringLiteral(". Connect Error ") +
                  glo::ERRORCODE[n].get() + QStringLiteral(", ") + glo::ERRORDESCRIPTION[n].get());
        // A failed connect is not by itself a connection error: only codes that the classifier
        // accepts set ERROR_KONEKSI to 1.
        classify();
        glo::REQUEST[n] = 0;
        glo::FLAG_BUSY_MCORE[n] = 0;
        setStatus(QStringLiteral("Error"));
        kiz::completeRequest(n, glo::RES_CONNECT_DONE);
        refreshModemListRow(n);
    }
    KOSONGKAN_ARRAY_MODEM(n);
}

}  // namespace tavo::kiz
