// Requests 4, 7/8, 11, 13, 14 and 15 of a modem thread.
#include <QThread>
#include <algorithm>

#include "common/glo_modem.h"
#include "modem/engine_rows.h"
#include "modem/engine_threads.h"
#include "modem/modem_thread.h"
#include "modemwrap/ostrelvanide.h"
#include "utility/phone_number.h"
#include "utility/vum.h"
#include "modem/notifier.h"

namespace tavo::kiz {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Frees the modem slot. sendStep starts an SMS only when both values are 0, so a path that clears
// just one of them keeps the outbox of this modem waiting.
void done(int n) {
    glo::REQUEST[n] = 0;
    glo::FLAG_BUSY_MCORE[n] = 0;
}

// A stored timeout of 0 stands for 15. signalCheck uses this to put the normal timeout back after
// its short probe.
long effectiveTimeout() {
    const long t = glo::TIMEOUT.load();
    return t == 0 ? 15 : t;
}

// Reads the digits at the end of the port name by walking back from its last character: for
// "COM12" b stops at 3 and the result is 12. A name without trailing digits gives 0, and the cut
// to six digits keeps toLong within range.
long portNumberOf(const QString& port) {
    int e = static_cast<int>(port.size());
    int b = e;
    while (b > 0 && port[b - 1].isDigit()) --b;
    return b < e ? port.mid(b, e - b).left(6).toLong() : 0;
}

}  // namespace

// Copies the identity of the modem and its SIM into the shared arrays, each text cut to a fixed
// length. The operator names are derived from the IMSI, so they are filled only when the SIM gave
// one.
void ModemThread::readInformation() {
    const int n = n_;
    glo::MODEM_MANUFACTURER[n].set(q(obj_->getManufacturer()).left(40));
    glo::MODEM_MODEL[n].set(q(obj_->getModel()).left(40));
    glo::MODEM_REVISION[n].set(q(obj_->getRevision()).left(40));
    glo::MODEM_IMEI[n].set(q(obj_->getIMEI()).left(40));
    const QString imsi = q(obj_->getIMSI()).left(40);
    glo::MODEM_IMSI[n].set(imsi);
    glo::MODEM_SIGNAL[n] = obj_->getSignalStrength();
    glo::MODEM_SIGNALDB[n] = obj_->getSignalDbm();
    glo::MODEM_SMSC_SIM[n].set(q(obj_->get_SMSC()).left(20));
    if (!imsi.trimmed().isEmpty()) {
        // The first five characters of the IMSI name the network: "510101234567890" gives "51010".
        // sendStep refuses to send while MODEM_NETWORK is blank, so this value also opens the way
        // for the outbox.
        const QString network = imsi.trimmed().left(5).trimmed();
        glo::MODEM_NETWORK[n].set(network);
        glo::OPERATOR_MODEM[n].set(GET_NAMA_OPERATOR_BY_MCC(network).left(30));
        glo::SHORT_DESKRIPSI_MODEM[n].set(GET_NAMA_OPERATOR_SINGKAT_BY_MCC(network, static_cast<std::uint8_t>(n)).left(10));
    } else {
        glo::OPERATOR_MODEM[n].set({});
        glo::SHORT_DESKRIPSI_MODEM[n].set({});
    }
    done(n);
    kiz::completeRequest(n, glo::RES_INFO_READ);
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    kiz::notifyListChanged(kiz::EngineList::StatusBar);
    refreshModemListRow(n);
}

// Probes the modem and refreshes its signal values. Each path out leaves FLAG_BUSY_MCORE at 0,
// whether the role is off, a reconnect is requested, or the probe succeeds or fails.
void ModemThread::signalCheck() {
    const int n = n_;
    if (roleOff()) {
        done(n);  // the thread ends after this cycle; no pause before it
        timeAccounting();
        return;
    }
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_SIGNAL;
    // After a connection error a probe is pointless, so a connect request is posted instead.
    // REQUEST must stay set here, which is why done() is not used: it would wipe the request just
    // made.
    if (glo::ERROR_KONEKSI[n].load() == 1) {
        glo::ERRORCODE[n].set({});
        glo::ERRORDESCRIPTION[n].set({});
        glo::REQUEST[n] = glo::REQ_CONNECT;
        glo::FLAG_BUSY_MCORE[n] = 0;
        return;
    }
    // The probe runs with a short timeout so that a silent modem does not hold up the thread for
    // the full one. The normal timeout returns before the signal reads, which need it again.
    obj_->Set_Timeout(2);
    const bool connected = obj_->IsModemConnected();
    obj_->Set_Timeout(static_cast<int16_t>(effectiveTimeout()));
    if (connected) {
        glo::ERRORCODE[n].set({});
        glo::ERRORDESCRIPTION[n].set({});
        glo::MODEM_SIGNAL[n] = obj_->getSignalStrength();
        glo::MODEM_SIGNALDB[n] = obj_->getSignalDbm();
        done(n);
        return;
    }
    // The probe answers only true or false, so the code and text of the error are written by hand
    // before classify() runs.
    glo::ERRORCODE[n].set(QStringLiteral("2"));
    glo::ERRORDESCRIPTION[n].set(QStringLiteral("The specified serial port is not available"));
    classify();
    // Only a return of 1 from Disconnect counts as disconnected. With another result the modem
    // stays marked as connected and keeps its last signal value.
    glo::MODEM_CONNECTED[n] = obj_->Disconnect() == 1 ? 0 : 1;
    if (glo::MODEM_CONNECTED[n].load() == 0) glo::MODEM_SIGNAL[n] = 0;
    done(n);
}

void ModemThread::ussd() {
    const int n = n_;
    if (roleOff()) {
        done(n);
        return;
    }
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_USSD;
    const QString answer = q(obj_->GetUSSD(glo::USSD_STRING[n].get().trimmed().toStdString())).left(256);
    glo::USSD_RESULT[n].set(answer);
    keepError();
    // The error number decides first, because an empty answer means something else when the
    // command itself went through.
    if (errorNumber(glo::ERRORCODE[n].get()) != 0) {
        classify();
        setStatus(QStringLiteral("Error"));
    } else {
        glo::ERROR_KONEKSI[n] = 0;
        // No error and no text is taken as a modem that does not support USSD: the user gets a
        // fixed message in place of the answer, and the balance is marked as not compatible.
        // Otherwise the answer is handed on to find the balance in it.
        if (answer.trimmed().isEmpty()) {
            glo::USSD_RESULT[n].set(QStringLiteral(
                "Maaf, sepertinya modem tidak cocok untuk fasilitas ini.\r\ntidak ada hasil yang dikembalikan."));
            balanceNotCompatible(n);
        } else {
            balanceFromUssd(n, answer);
        }
        glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
        kiz::notifyListChanged(kiz::EngineList::StatusBar);
    }
    done(n);
    glo::USSD_STRING[n].set({});
    kiz::completeRequest(n, glo::RES_USSD_DONE);
}

// Sends the stored command as it is, apart from trimming. The reply is kept whatever it says, cut
// to 254 characters, with no error check on this path.
void ModemThread::atCommand() {
    const int n = n_;
    if (roleOff()) {
        done(n);
        return;
    }
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_AT_COMMAND;
    glo::ATCOMMAND_RESULT[n].set(q(obj_->setCommand(glo::ATCOMMAND_STRING[n].get().trimmed().toStdString())).left(254));
    done(n);
    glo::ATCOMMAND_STRING[n].set({});
    kiz::completeRequest(n, glo::RES_AT_DONE);
}

void ModemThread::disconnectModem() {
    const int n = n_;
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_DISCONNECT;
    // A modem that is already disconnected counts as a success, so the cleanup below runs for it
    // too.
    const int r = obj_->IsModemConnected() ? obj_->Disconnect() : 1;
    if (r != 0) {
        glo::MODEM_CONNECTED[n] = 0;
        glo::MODEM_NETWORK[n].set({});
        glo::OPERATOR_MODEM[n].set({});
        glo::SHORT_DESKRIPSI_MODEM[n].set({});
        glo::MODEM_SIGNAL[n] = 0;
        glo::MODEM_SIGNALDB[n] = 0;
        glo::MODEM_MANUFACTURER[n].set({});
        glo::MODEM_REVISION[n].set({});
        glo::MODEM_IMEI[n].set({});
        glo::MODEM_IMSI[n].set({});
        glo::MODEM_SMSC_SIM[n].set({});
        glo::MODEM_MODEL[n].set({});
        done(n);
        kiz::completeRequest(n, glo::RES_DISCONNECTED);
        glo::ERRORCODE[n].set({});
        glo::ERRORDESCRIPTION[n].set({});
        glo::ERROR_KONEKSI[n] = 0;
        // Role "0" also takes the modem out of the choice in birthdayChannel, which accepts only
        // role "2".
        glo::FILTER_MODEM[n].set(QStringLiteral("0"));
        KOSONGKAN_ARRAY_MODEM(n);
        refreshModemListRow(n);
        return;
    }
    keepError();
    MESSAGEEX_NOWAIT(QStringLiteral("Modem ke ") + QString::number(n) + QStringLiteral("\r\n") +
                         QStringLiteral("sedang dalam proses pemutusan (disconnect)...."),
                     QStringLiteral("Info"), MSG_INFORMATION, QStringLiteral("Okay"), 1, 10);
    // The failed request is posted again and the busy flag dropped so that it can be taken up,
    // which repeats the disconnect until it succeeds or the role is switched off.
    if (!roleOff()) {
        glo::REQUEST[n] = glo::REQ_DISCONNECT;
        glo::FLAG_BUSY_MCORE[n] = 0;
    }
}

// Rebuilds the list of ports in local vectors and publishes it in one step, so readers do not meet
// a half-filled list. The refresh flag is lowered at the start and raised once the new list is in
// place.
void ModemThread::detectPorts() {
    const int n = n_;
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_DETECT_PORTS;
    glo::FLAG_GLOBAL_QUEUE_AVAILABLE_PORTS_REFRESH = 0;
    const int c = obj_->GetPORTS();
    if (c > 0) {
        std::vector<glo::AVAILABLE_PORT> rows;
        // The driver numbers its ports from 1. An exit request ends the loop early, and the rows
        // read so far are still published.
        for (int i = 1; i <= c && !glo::FLAG_EXIT_PROGRAM.load(); ++i) {
            glo::AVAILABLE_PORT p;
            p.PORT = q(obj_->GetPORTS_number(i));
            p.MODEM_NAME = q(obj_->GetPORTS_modem_name(i)).left(127);
            p.IMSI = q(obj_->GetPORTS_modem_IMSI(i)).left(127);
            p.OPERATOR = GET_NAMA_OPERATOR_BY_MCC(p.IMSI.left(5)).left(30);
            p.MODEL = q(obj_->GetPORTS_modem_model(i)).left(127);
            p.IMEI = q(obj_->GetPORTS_modem_IMEI(i)).left(127);
            p.PORT_NUMBER = portNumberOf(p.PORT);
            rows.push_back(p);
        }
        // Sorting by IMSI brings the ports of one SIM together, so comparing with the last row
        // kept is enough to find duplicates. The stable sort keeps the driver's order within a
        // SIM: COM7 and COM3 with the same IMSI, found in that order, leave COM7.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.IMSI < b.IMSI; });
        std::vector<glo::AVAILABLE_PORT> unique;
        for (const auto& r : rows) {
            // Rows without an IMSI are all kept, since a blank does not show that two ports belong
            // to one modem.
            if (!unique.empty() && !r.IMSI.isEmpty() && unique.back().IMSI == r.IMSI) continue;
            unique.push_back(r);
        }
        // Sorting by number rather than by name puts COM9 before COM10.
        std::stable_sort(unique.begin(), unique.end(),
                         [](const auto& a, const auto& b) { return a.PORT_NUMBER < b.PORT_NUMBER; });
        glo::QAVAILABLEPORTS.set(std::move(unique));
    }
    done(n);
    kiz::completeRequest(n, glo::RES_PORTS_DETECTED);
    glo::FLAG_GLOBAL_QUEUE_AVAILABLE_PORTS_REFRESH = 1;
    kiz::notifyListChanged(kiz::EngineList::AvailablePorts);
    const long wizard = glo::ID_MODEM_PANDUAN_KONEKSI.load();
    // The wizard's id may name no modem, so it is checked before it is used as an index.
    if (glo::isModemSlot(wizard)) glo::FILTER_MODEM[wizard].set(QStringLiteral("0"));
}

}  // namespace tavo::kiz
