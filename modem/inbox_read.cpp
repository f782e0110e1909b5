// Reading the modem memories and handling each incoming SMS.
#include <QDir>
#include <QFile>
#include <QThread>

#include "common/clock.h"
#include "common/glo_engine.h"
#include "common/glo_paths.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "modem/engine_rows.h"
#include "modem/modem_thread.h"
#include "modem/notifier.h"
#include "modem/part_tracker.h"
#include "modem/responders.h"
#include "modem/status_report.h"
#include "modemwrap/ostrelvanide.h"
#include "utility/date_numbers.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

long effectiveTimeout() {
    // A setting of 0 counts as unset and gives 15.
    const long t = glo::TIMEOUT.load();
    return t == 0 ? 15 : t;
}

int num(const QString& s, int pos) { return s.mid(pos, 2).toInt(); }

QString leftBlanksRemoved(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

}  // namespace

void ModemThread::readInbox() {
    const int n = n_;
    readMemory(QStringLiteral("SM"));
    if (glo::FLAG_READ_SMS_MEMORY_ME.get().trimmed() == QLatin1String("Y") && glo::FLAG_BUSY_MCORE[n].load() == 0 &&
        !stopping()) {
        // The SM pass cleared the request on its way out, so it is raised again to show a read in
        // progress during the ME pass.
        glo::REQUEST[n] = glo::REQ_READ_INBOX;
        readMemory(QStringLiteral("ME"));
    }
}

// Reads one memory from start to end: checks that the modem is free for it, refreshes the
// component's message list, passes each message to handleMessage(), then tidies up and notifies.
// False means that no message was looked at.
bool ModemThread::readMemory(const QString& memory) {
    const int n = n_;
    if (wizardHolds()) return false;
    if (roleOff() || glo::ERROR_KONEKSI[n].load() == 1 || glo::FLAG_BUSY_MCORE[n].load() != 0) {
        glo::REQUEST[n] = 0;
        return false;
    }
    const int r = glo::REQUEST[n].load();
    if (r != 0 && r != glo::REQ_READ_INBOX) {
        glo::REQUEST[n] = 0;
        glo::FLAG_BUSY_MCORE[n] = 0;
        return false;
    }
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_READ_INBOX;
    // The busy mark drops last, after the result is reported, so the modem does not look free
    // while its request is still being closed.
    auto finish = [n] {
        glo::REQUEST[n] = 0;
        kiz::completeRequest(n, glo::RES_INBOX_READ);
        glo::FLAG_BUSY_MCORE[n] = 0;
    };
    if (!obj_->IsModemConnected()) {
        markGone();
        glo::REQUEST[n] = 0;
        glo::FLAG_BUSY_MCORE[n] = 0;
        return false;
    }
    marks_ = {};
    const long sig = glo::MODEM_SIGNAL[n].load();
    // A signal outside 11 to 100 is measured again; the 0 that connectModem() sets is such a
    // value, while 11 is kept.
    if (sig < 11 || sig > 100) {
        glo::MODEM_SIGNAL[n] = obj_->getSignalStrength();
        glo::MODEM_SIGNALDB[n] = obj_->getSignalDbm();
    }
    setStatus(QStringLiteral("Syncronize"));

    const int ok = obj_->InboxRefresh(memory.toStdString(), 4);
    // The error is copied before the next component call, and classify() below works on that copy.
    keepError();
    obj_->Set_Timeout(static_cast<int16_t>(effectiveTimeout()));
    // A failed refresh leaves handled_ untouched, so the record of what was already done for each
    // SMS survives until a read succeeds.
    if (ok == 0) {
        classify();
        finish();
        glo::COUNTER_SINKRON_SMS_MODEM[n] = 0;
        setStatus(QStringLiteral("Error"));
        return false;
    }
    glo::ERROR_KONEKSI[n] = 0;
    // An empty code resets the count of repeated modem errors, so errors before a good read do not
    // add to later ones.
    errors_.classify({});
    setStatus({});
    glo::ERRORCODE[n].set({});
    glo::ERRORDESCRIPTION[n].set({});
    glo::COUNTER_SINKRON_SMS_MODEM[n] = 0;
    currentMemory_ = memory;

    const int count = obj_->Get_CountSMSInbox();
    QSMSPART().beginRead(n, memory);
    // Only the marks of this memory are lowered; entries of the other memory are not part of this
    // read and must not look as if their SMS had gone.
    for (auto& [key, h] : handled_)
        if (h.memory == memory) h.seen = false;
    bool whole = true;
    for (int k = 1; k <= count; ++k) {
        handleMessage(k);
        QThread::yieldCurrentThread();
        if (glo::FLAG_EXIT_PROGRAM.load()) {
            // An exit during the last message still counts as a whole read: with 5 messages,
            // leaving after the fifth is whole, after the third it is not.
            whole = k == count;
            break;
        }
    }
    // Only a whole read proves that an SMS is gone. After a partial one, unvisited messages would
    // lose their entries here, and their finished steps would run again.
    if (whole) {
        QSMSPART().endRead(n, memory);
        std::erase_if(handled_, [&](const auto& e) { return e.second.memory == memory && !e.second.seen; });
        keepUnreadable();
    }

    if (marks_.processed && !marks_.spam && marks_.taken > 0 && !marks_.status) {
        const QString wav = soundFile(glo::WAV_INBOX.get());
        if (!wav.isEmpty())
            if (auto nt = engineNotifier()) nt->playSound(wav);
    }
    if (lastInboxId_ != 0 && !marks_.status && marks_.taken > 0) {
        QString title, text;
        if (marks_.taken == 1) {
            const QString shortName = glo::SHORT_DESKRIPSI_MODEM[n].get().trimmed();
            title = marks_.spam ? QStringLiteral("SMS SPAM, ") : QStringLiteral("SMS MASUK, ");
            title += shortName.isEmpty() ? QStringLiteral("Modem ") + QString::number(n) : shortName;
            const QString number = gloinb::INBOXSMS_NO_HANDPHONE[n].get();
            const QString name = contactName(number).trimmed();
            // A known sender shows as Ani(+62811), an unknown one as (+62811), above the first 40
            // characters of the SMS.
            text = (name.isEmpty() ? QString() : name) + QStringLiteral("(") + number + QStringLiteral(")") +
                   QStringLiteral("\r\n") + gloinb::INBOXSMS_PESAN[n].get().left(40) + QStringLiteral("...");
        } else {
            title = marks_.spam ? QStringLiteral("SMS SPAM") : QStringLiteral("SMS MASUK");
            text = QString::number(marks_.taken) + QStringLiteral(" SMS");
        }
        glo::FLAG_SMS_BARUSAN_MASUK = 1;
        if (glo::NOTIFIKASI_POPUP_SMS_MASUK.get().trimmed() == QLatin1String("Y"))
            if (auto nt = engineNotifier()) nt->popup(title, text);
    }
    finish();
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    kiz::notifyListChanged(kiz::EngineList::StatusBar);
    return true;
}

// Takes message k through its steps. Its fields first go into modem n's current-SMS slot, from
// which the responders and the inbox insert, called with just n, can work. The handled_ entry
// remembers finished steps between reads.
void ModemThread::handleMessage(int k) {
    const int n = n_;
    setStatus(QStringLiteral("Processing"));
    marks_.processed = true;
    QThread::yieldCurrentThread();

    const QString stamp = q(obj_->getSMS_TimeStamp(k)).left(40);
    const QString phone = q(obj_->getSMS_Phone(k));
    gloinb::INBOXSMS_NO_HANDPHONE[n].set(phone.left(20));
    gloinb::INBOXSMS_PESAN[n].set(q(obj_->getSMS_Text(k)).left(1600));
    gloinb::INBOXSMS_SMSC[n].set(q(obj_->getSMS_SMSC(k)).left(20));
    gloinb::INBOXSMS_TANGGAL_RFC[n].set(stamp);
    // The stamp "17/05/24,10:20:30" has 17 characters and gives DATE(5, 17, 2024) and TIME(10, 20,
    // 30); the seconds are its last two characters.
    if (stamp.size() >= 17) {
        gloinb::INBOXSMS_TANGGAL[n] = DATE(num(stamp, 3), num(stamp, 0), 2000 + num(stamp, 6));
        gloinb::INBOXSMS_JAM[n] = TIME(num(stamp, 9), num(stamp, 12), stamp.right(2).toInt());
    } else {
        // Too short a stamp stores 0 for both, so the values of the previous SMS do not remain in
        // the slot.
        gloinb::INBOXSMS_TANGGAL[n] = 0;
        gloinb::INBOXSMS_JAM[n] = 0;
    }

    const QString part = q(obj_->getSMS_PartSMS(k)).trimmed();
    if (!part.isEmpty()) {
        long limit = glo::COUNTER_SINKRON_SMS_TIDAK_UTUH.load();
        // A limit of 0 counts as unset and becomes 5.
        if (limit == 0) limit = 5;
        // The key uses the sender's number as received; the country prefix is added further down.
        const PartKey key = partKeyOf(n, currentMemory_, phone, part, obj_->getSMS_PartReference(k));
        if (!QSMSPART().seePiece(key, static_cast<int>(limit))) return;  // left for a later read
        // Given up: handled below as a message of its own, and deleted once handled.
    }

    // Counted in advance; the paths below that turn out to bring nothing new into the inbox
    // because of an earlier read, an earlier run or a failed insert take the count back.
    ++marks_.taken;
    gloinb::INBOXSMS_NO_HANDPHONE[n].set(ADD_PREFIX_NEGARA(phone).left(20));
    QThread::yieldCurrentThread();
    const QString number = gloinb::INBOXSMS_NO_HANDPHONE[n].get();

    // One received SMS is handled once: status report, spam, registration, customer parser
    // and inbox row, then its delete. A step that is done is not run again when a later one
    // fails and the SMS comes with the next read.
    const std::string key = obj_->getSMS_Key(k);
    // A key met for the first time creates a new entry. h refers into the container, so it must
    // not be used after removeFromModem(), which erases the entry when the delete succeeds.
    Handled& h = handled_[key];
    h.memory = currentMemory_;
    h.seen = true;
    auto removeFromModem = [&] {
        // Any result but 0 is a failure. The entry then stays, and if it is marked consumed, the
        // next read tries just the delete again.
        if (obj_->InboxDelete(k) != 0) {
            WRITE_LOG(QStringLiteral("SMS_Dialog_Modem ") + QString::number(n) + QStringLiteral(". Inbox Delete Error ") +
                      QString::number(obj_->getErrorcode()) + QStringLiteral(", ") +
                      QString::fromStdString(obj_->getErrorDescription()));
            return;
        }
        handled_.erase(key);
    };
    if (h.consumed) {
        --marks_.taken;  // handled at an earlier read whose delete failed
        removeFromModem();
        return;
    }

    marks_.status = false;
    if (isStatusReportText(gloinb::INBOXSMS_PESAN[n].get())) {
        // A text that looks like a report but is not taken as one goes on below as an ordinary
        // SMS.
        if (handleStatusReport(n)) {
            marks_.status = true;
            h.consumed = true;
            removeFromModem();
            return;
        }
    }

    // Stored by a run that ended before its delete: only the delete is left.
    if (inboxAlreadyStored(n, leftBlanksRemoved(gloinb::INBOXSMS_PESAN[n].get()))) {
        WRITE_LOG(QStringLiteral("SMS_Dialog_Modem ") + QString::number(n) + QStringLiteral(". SMS from ") + number +
                  QStringLiteral(" was stored already; deleted from the modem only."));
        --marks_.taken;
        h.consumed = true;
        removeFromModem();
        return;
    }

    if (responders::CEK_SMS_SPAM(n) == 1) {
        marks_.processed = false;
        marks_.spam = true;
        // Marked before the delete, so a delete that fails does not bring the SMS through the spam
        // check again.
        h.consumed = true;
        removeFromModem();  // stored as spam by the check
        return;
    }
    marks_.spam = false;
    QThread::yieldCurrentThread();

    bool registration = false;
    if (glo::REG_AKTIFKAN.get().trimmed() == QLatin1String("Y")) {
        const QString text = leftBlanksRemoved(gloinb::INBOXSMS_PESAN[n].get());
        gloinb::INBOXSMS_PESAN[n].set(text);
        QString command;
        // Upper and lower case are equal here: "Reg#Ani" gives REG#, and "unreg" matches even
        // without a # after it.
        if (text.left(4).toUpper() == QLatin1String("REG#")) command = QStringLiteral("REG#");
        else if (text.left(5).toUpper() == QLatin1String("UNREG")) command = QStringLiteral("UNREG");
        if (!command.isEmpty()) {
            registration = true;
            // The mark is set before the call, so an SMS that returns because its insert failed is
            // not registered twice. The registration flag is still true then and steers the
            // replies below.
            if (!h.registered) {
                h.registered = true;
                responders::PROSES_REG_UNREG(text, number, command, n);
            }
        }
    }

    const QString build = glo::ID_TAILORMADE.get().trimmed();
    const QString text = gloinb::INBOXSMS_PESAN[n].get();
    bool store = true;
    if (build == QLatin1String("pxu") && text.left(10).toLower() == QLatin1String("regsrvpxu#")) {
        // A build without its parser keeps the SMS in the inbox.
        if (responders::customerParserBuilt()) {
            if (!h.customer) responders::TM_KERBOSI_UPDATE_NOMOR_SERVER(n);
            // A command taken by its parser gets no inbox row but is still deleted and answered
            // below.
            store = false;
        }
    } else if (build == QLatin1String("qvx") && text.left(5).toLower() == QLatin1String("stok#")) {
        if (!h.customer) responders::TM_JORB_SANEK_PARSER_SMS_MASUK(text, n);
    }
    // Set for SMS without a customer command too; it only says that this step has been passed.
    h.customer = true;
    if (store) {
        storeInbox();
        // consumed is still false here, so the next read repeats the insert, while the registered
        // and customer marks keep the steps before it from running twice.
        if (lastStoreFailed_) {
            // Stays in the modem and comes again with the next read; no answers before it is stored.
            --marks_.taken;
            return;
        }
    }
    // Set before the answers as well as the delete: if the delete fails, the next read stops at
    // the consumed test and the sender is not answered a second time.
    h.consumed = true;
    removeFromModem();

    QThread::yieldCurrentThread();
    const responders::RespondOutcome respond = responders::AUTO_RESPOND(n);
    const bool regReply = glo::REG_AUTO_REPLY_DIJALANKAN.get().trimmed() == QLatin1String("Y") ||
                          glo::UNREG_AUTO_REPLY_DIJALANKAN.get().trimmed() == QLatin1String("Y");
    const bool regForward = glo::REG_AUTO_FORWARD_DIJALANKAN.get().trimmed() == QLatin1String("Y") ||
                            glo::UNREG_AUTO_FORWARD_DIJALANKAN.get().trimmed() == QLatin1String("Y");
    // A matched auto-respond rule decides first: with replyAfter false no auto reply follows, even
    // for a registration. Without a match, a registration follows its own settings, and another
    // SMS gets both reply and forward.
    const bool reply = respond.matched ? respond.replyAfter : (registration ? regReply : true);
    const bool forward = respond.matched ? respond.forwardAfter : (registration ? regForward : true);
    if (reply) responders::AUTO_REPLY(n);
    if (forward) responders::AUTO_FORWARD(n);
}

// Messages the decoder refuses would stay in the modem for ever and fill it: each is kept
// in a file of the log folder, logged once and deleted.
void ModemThread::keepUnreadable() {
    const int n = n_;
    for (int i = 1; i <= obj_->Get_CountUnreadable(); ++i) {
        const QString pdu = q(obj_->getUnreadable_PDU(i));
        const QString memory = q(obj_->getUnreadable_Memory(i));
        const int index = obj_->getUnreadable_Index(i);
        // The message's raw data is part of the key, so a different message that later lands in
        // the same slot is kept as a new one.
        const std::string key = memory.toStdString() + ":" + std::to_string(index) + ":" + pdu.toStdString();
        // A key still present means that an earlier delete failed; the file and the log line are
        // then skipped and only the delete is tried again.
        if (!unreadableKept_.count(key)) {
            const QDateTime now = clock::now();
            const QString folder = glo::ROOT_USER_PUBLIC.get() + QStringLiteral("/Log/unreadable-sms");
            QDir().mkpath(folder);
            const QString file = folder + QStringLiteral("/modem%1-%2-%3%4.txt")
                                              .arg(n)
                                              .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")), memory)
                                              .arg(index);
            QFile f(file);
            if (f.open(QIODevice::Append | QIODevice::Text)) {
                // Only the owner may read the file, since it holds a received message.
                f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                f.write((QStringLiteral("modem=%1\nmemory=%2\nslot=%3\ntime=%4\npdu=%5\n")
                             .arg(n)
                             .arg(memory)
                             .arg(index)
                             .arg(now.toString(Qt::ISODate), pdu))
                            .toUtf8());
            }
            WRITE_LOG(QStringLiteral("SMS_Dialog_Modem ") + QString::number(n) + QStringLiteral(". Unreadable message in ") +
                      memory + QStringLiteral(" ") + QString::number(index) + QStringLiteral(" kept in ") + file +
                      QStringLiteral(" and deleted from the modem."));
            unreadableKept_.insert(key);
        }
        if (memory.isEmpty()) {
            unreadableKept_.erase(key);  // passed on by the modem, not stored: nothing to delete
            continue;
        }
        // Once the slot is free the key is dropped, so the set does not grow and an identical
        // message arriving there later is kept again.
        if (obj_->UnreadableDelete(i) == 0) unreadableKept_.erase(key);
    }
}

// Inserts the current SMS and leaves the outcome in lastStoreFailed_, which handleMessage() reads
// right after the call. An id of 0 means failure and leaves lastInboxId_ as it was.
void ModemThread::storeInbox() {
    const int n = n_;
    const long id = insertInbox(n);
    lastStoreFailed_ = id == 0;
    if (id == 0) return;
    lastInboxId_ = id;
    // No detail window while the program is locked.
    if (glo::DIALOG_DETIL_SMS_MASUK.get().trimmed() == QLatin1String("Y") && glo::FLAG_PROGRAM_LOCK.load() == 0) {
        // The row is marked read only when the window really opened; without a notifier it stays
        // unread.
        if (auto nt = engineNotifier())
            if (nt->openInboxDetail(id, glo::DETIL_SMS_MASUK_FONT_BESAR.get().trimmed() == QLatin1String("Y")))
                markInboxRead(id);
    }
}

}  // namespace tavo::kiz
