/*
 * Keeps, for each modem, three slots of outbox ids with their network codes, plus a pointer for
 * the next search. Each modem has its own mutex, so work on one does not hold up another. Senders
 * fill slots through SET_ID_OUTBOX_TO_MODEM and free them through HAPUS_ARRAY_MODEM, while the
 * readers return copies taken under the lock. Id 0 means a free slot, and
 * FLAG_BUFFER_ID_OUTBOX_KOSONG is set to 0 when an id is placed and to 1 when the slots are
 * cleared.
 */
#include "common/glo_modem.h"

#include <QFile>
#include <mutex>

#include "common/clock.h"
#include "common/glo_paths.h"

namespace tavo {
namespace {

struct Slots {
    // Index 0 stays unused so that slot numbers match the callers' 1..3.
    std::array<long, 4> id{};      // 1..3 used
    std::array<QString, 4> mcc{};  // network code kept with each slot
    std::uint8_t pointer = 1;      // slot where the next search starts
};

struct SlotTable {
    std::array<std::mutex, glo::MODEM_SLOTS> lock;
    std::array<Slots, glo::MODEM_SLOTS> entries;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

// Same line layout as the program log; this library sits below the log writer.
void logLine(const QString& message) {
    const QString path = glo::LOG.get();
    // Without a log path the message is dropped silently, as it is when the file cannot be opened.
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    const QDateTime t = clock::now();
    f.write((t.date().toString(QStringLiteral("dd-MM-yyyy")) + ' ' + t.time().toString(QStringLiteral("hh:mm:ss")) +
             QStringLiteral("  ") + message + '\n')
                .toUtf8());
}

// The caller must hold the modem's lock; std::mutex is not recursive, so locking again here would
// hang. The pointer keeps its place.
void clearLocked(long modem) {
    Slots& s = table().entries[modem];
    for (int i = 1; i <= 3; ++i) {
        s.id[i] = 0;
        s.mcc[i].clear();
    }
    glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[modem] = 1;
}

}  // namespace

std::uint8_t SET_ID_OUTBOX_TO_MODEM(long modem, long idOutbox, std::uint8_t force, const QString& networkCode) {
    if (!glo::isModem(modem)) return 0;
    std::lock_guard lock(table().lock[modem]);
    Slots& s = table().entries[modem];
    const QString code = networkCode.left(6);
    if (force) {
        // Force overwrites the slot after the pointer without looking for duplicates or free
        // slots. With the pointer at 3, 3 + 1 = 4 wraps to slot 1.
        int slot = s.pointer + 1;
        if (slot > 3) slot = 1;
        s.id[slot] = idOutbox;
        s.mcc[slot] = code;
        glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[modem] = 0;
        return 1;
    }
    // All slots are checked for the id before any is filled. With slots 0, 57, 0 and id 57,
    // filling the first gap straight away would hold 57 twice. The code stored earlier is kept.
    for (int i = 1; i <= 3; ++i) {
        if (s.id[i] == idOutbox) {
            glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[modem] = 0;
            return 0;
        }
    }
    for (int i = 1; i <= 3; ++i) {
        if (s.id[i] == 0) {
            s.id[i] = idOutbox;
            s.mcc[i] = code;
            glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[modem] = 0;
            return 1;
        }
    }
    // All three slots hold other ids; nothing changes and the caller gets 0, the same answer as
    // for a duplicate.
    return 0;
}

void KOSONGKAN_ARRAY_MODEM(long modem) {
    if (!glo::isModem(modem)) {
        logLine(QStringLiteral("Kosongkan_Array_Modem, pointer array invalid ") + QString::number(modem));
        return;
    }
    std::lock_guard lock(table().lock[modem]);
    clearLocked(modem);
}

void HAPUS_ARRAY_MODEM(long modem, long idOutbox) {
    if (!glo::isModem(modem)) {
        logLine(QStringLiteral("Hapus_Arrary_Modem, pointer array invalid ") + QString::number(modem));
        return;
    }
    std::lock_guard lock(table().lock[modem]);
    Slots& s = table().entries[modem];
    for (int i = 1; i <= 3; ++i) {
        if (s.id[i] == idOutbox) {
            s.id[i] = 0;
            s.mcc[i].clear();
            break;
        }
    }
    // The pointer moves on even when no slot held the id, going 1, 2, 3 and back to 1.
    s.pointer = static_cast<std::uint8_t>(s.pointer >= 3 ? 1 : s.pointer + 1);
}

void KOSONGKAN_ARRAY_MODEM_ALL() {
    for (long m = 1; m <= glo::MAX_MODEM; ++m) {
        // Locks one modem at a time, so other threads may refill an earlier modem while later ones
        // are still being cleared.
        std::lock_guard lock(table().lock[m]);
        clearLocked(m);
    }
}

long ARR_MODEM_OUTBOX(long modem, int slot) {
    // An invalid modem or slot reads as 0, just like a free slot.
    if (!glo::isModem(modem) || slot < 1 || slot > 3) return 0;
    std::lock_guard lock(table().lock[modem]);
    return table().entries[modem].id[slot];
}

QString ARR_MODEM_OUTBOX_MCC(long modem, int slot) {
    if (!glo::isModem(modem) || slot < 1 || slot > 3) return {};
    // Id and code are read under separate locks, so the slot may change between the two calls.
    std::lock_guard lock(table().lock[modem]);
    return table().entries[modem].mcc[slot];
}

std::uint8_t POINTER_ARR_MODEM_OUTBOX(long modem) {
    if (!glo::isModem(modem)) return 1;
    std::lock_guard lock(table().lock[modem]);
    return table().entries[modem].pointer;
}

void SET_POINTER_ARR_MODEM_OUTBOX(long modem, std::uint8_t slot) {
    if (!glo::isModem(modem)) return;
    std::lock_guard lock(table().lock[modem]);
    // Values outside 1..3 fall back to 1, which keeps the pointer a valid slot number.
    table().entries[modem].pointer = static_cast<std::uint8_t>(slot < 1 || slot > 3 ? 1 : slot);
}

void resetModemState() {
    // Runs over entries 0 to 17, so the connection wizard's slot is reset as well. Serial settings
    // such as MODEM_PORT keep their values.
    for (int n = 0; n < glo::MODEM_SLOTS; ++n) {
        glo::REQUEST[n] = 0;
        glo::NEXT_REQUEST[n] = 0;
        glo::REQUESTCOMPLETED[n] = 0;
        glo::FLAG_BUSY_MCORE[n] = 0;
        glo::ARR_MODEM_THREAD[n] = 0;
        glo::FLAG_SMS_DIALOG[n] = 0;
        glo::FLAG_MODEM_REQUEST_DISCONNECT[n] = 0;
        glo::MODEM_CONNECTED[n] = 0;
        glo::ERROR_KONEKSI[n] = 0;
        glo::ERRORCODE[n].set({});
        glo::ERRORDESCRIPTION[n].set({});
        glo::FLAG_STATUSBAR_MODEM[n].set({});
        glo::MODEM_SIGNAL[n] = 0;
        glo::MODEM_SIGNALDB[n] = 0;
        glo::ID_OUTBOX_MODEM[n] = 0;
        glo::MODEM_SMS_COUNTER[n] = 0;
        glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n] = 0;
        glo::MODEM_KIRIM_TUNDA_COUNTER[n] = 0;
        glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[n] = 0;
        glo::COUNTER_QUOTA_MODEM[n] = 0;
        glo::STATUS_QUOTA_MODEM[n] = 0;
        glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[n] = 0;
        glo::COUNTER_QUOTA_PILIHAN_DITUNDA_DETIK[n] = 0;
        glo::COUNTER_SINKRON_SMS_MODEM[n] = 0;
        // Guards only the slot table; the atomics and texts above are reset one by one, so a
        // running thread could see a half-reset modem.
        std::lock_guard lock(table().lock[n]);
        // A fresh Slots also puts the pointer back to 1, which clearLocked() does not do.
        table().entries[n] = Slots{};
        glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[n] = 1;
    }
}

}  // namespace tavo
