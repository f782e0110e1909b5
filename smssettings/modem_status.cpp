/*
 * Works out what the status windows show for a modem and switches modems on and off. Both sides
 * meet in the global per-modem arrays: refreshTile and the quota texts read them, while the
 * switching functions write a role and a request there and store the role in the settings. An
 * empty role or "0" means the modem is off. Switching all off keeps the former roles under a
 * mutex, so beginAllOff must come before the first allOffStep, and endAllOn after the last
 * allOnStep.
 */
#include "smssettings/modem_status.h"

#include <cmath>
#include <mutex>
#include <optional>

#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "modem/kiz.h"
#include "utility/number_text.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {

QString roleOf(int n) { return glo::FILTER_MODEM[n].get().trimmed(); }
bool isOff(int n) { const QString r = roleOf(n); return r.isEmpty() || r == QLatin1String("0"); }

// Seconds left of the postponement chosen for a full quota.
long postponeSecondsLeft(int n) {
    // The counter runs in hundredths of a second, hence the division. With 60 seconds chosen and a
    // counter of 1250 this is 60 - 12.5 = 47.5, rounded to 48. A counter beyond the chosen time
    // gives a negative number.
    const double left = double(glo::QUOTA_PILIHAN_DITUNDA_DETIK.load()) -
                        double(glo::COUNTER_QUOTA_PILIHAN_DITUNDA_DETIK[n].load()) / 100.0;
    return std::lround(left);
}

// Time left to the next hour: (value, in seconds?) as the quota texts count it.
std::pair<long, bool> leftToHour(const QDateTime& now) {
    // At 14:20 this gives 40 minutes, on the full hour 60. In minute 59 the value 1 is turned into
    // 0 so that the last minute counts in seconds: 14:59:45 gives 15 seconds.
    long m = 60 - now.time().minute();
    if (m == 1) m = 0;
    if (m != 0) return {m, false};
    return {60 - now.time().second(), true};
}

// "D" selects the postponement counted in seconds; with another value the quota texts count to the
// next full hour.
bool postponeChosen() { return glo::QUOTA_PILIHAN_DITUNDA.get().trimmed() == QLatin1String("D"); }

// The roles held between all off and all on. The optional tells "nothing held" from a held list
// whose roles are all empty.
struct AllOff {
    std::mutex lock;
    std::optional<std::vector<QString>> roles;  // index = modem number
};
AllOff& allOff() {
    static AllOff a;
    return a;
}

// Takes the place of START_THREAD_MODEM when set. No lock guards it, so it has to be set before
// another thread can switch modems.
std::function<void(int)>& starter() {
    static std::function<void(int)> s;
    return s;
}

void startThread(int n) {
    if (starter())
        starter()(n);
    else
        START_THREAD_MODEM(n);
}

void storeRole(int n, const QString& role) {
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("FILMODEM") + QString::number(n), role);
}

// The first line already makes isOff true, so a tile turns gray at the next refresh even if the
// disconnect is still to come.
void requestOff(int n) {
    glo::FILTER_MODEM[n].set(QStringLiteral("0"));
    glo::REQUEST[n] = glo::REQ_DISCONNECT2;
    glo::FLAG_MODEM_REQUEST_DISCONNECT[n] = 1;
    glo::FLAG_BUSY_MCORE[n] = 0;
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;  // the status bar drops the modem at once
}

// Only sets the globals; the caller must also start the modem's thread.
void requestOn(int n, const QString& role) {
    glo::FILTER_MODEM[n].set(role);
    glo::REQUEST[n] = glo::REQ_CONNECT;
    glo::FLAG_BUSY_MCORE[n] = 0;
    glo::FLAG_MODEM_REQUEST_DISCONNECT[n] = 0;
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
}

}  // namespace

// 0 stands for "no error": for an empty text and for one that does not begin with a number.
long tileErrorCode(int n) {
    const QString code = glo::ERRORCODE[n].get().trimmed();
    if (code.isEmpty()) return 0;
    bool ok = false;
    const long v = code.toLong(&ok);
    if (ok) return v;
    // Leading digits as a number, as the runtime reads such a text.
    QString digits;
    // Stops at the first character that does not fit, so "12: x" gives 12. A minus counts only at
    // the very start.
    for (QChar c : code) {
        if (c.isDigit() || (digits.isEmpty() && c == QLatin1Char('-'))) digits += c;
        else break;
    }
    return digits.toLong();
}

// Starts from the previous view, so what no branch sets keeps its last content. The off state is
// tested first, then the error, then the connection; an old error therefore does not show on a
// modem that is off.
TileView refreshTile(int n, const TileView& prev, bool quotaTexts, const QDateTime& now) {
    TileView v = prev;
    v.port = glo::MODEM_PORT[n].get();
    if (isOff(n)) {
        v.colour = TileColour::Gray;
        v.info.clear();
        v.state.clear();
        v.portWhite = false;
        return v;
    }
    v.portWhite = true;
    if (const long code = tileErrorCode(n)) {
        v.colour = TileColour::Red;
        v.info = QStringLiteral("ERROR\r\n") + QString::number(code);
        v.state = QStringLiteral("klik untuk info");
        return v;
    }
    const int busy = glo::FLAG_BUSY_MCORE[n].load();
    // A modem being connected stays gray even if its connected flag is already set.
    if (busy != glo::BUSY_CONNECT && glo::MODEM_CONNECTED[n].load() != 0) {
        v.colour = TileColour::Green;
        v.info = QString::number(glo::MODEM_SIGNAL[n].load()) + QStringLiteral("% ") +
                 glo::SHORT_DESKRIPSI_MODEM[n].get().trimmed();
    } else {
        v.colour = TileColour::Gray;
        v.info = busy == glo::BUSY_CONNECT ? QStringLiteral("Connecting..") : QString();
    }
    switch (busy) {
    case glo::BUSY_CONNECT: v.state = QStringLiteral("CONN"); break;
    case glo::BUSY_DISCONNECT: v.state = QStringLiteral("DISC"); break;
    case glo::BUSY_READ_INBOX: v.state = QStringLiteral("SYNC"); break;
    case glo::BUSY_SENDING: v.state = QStringLiteral("SEND"); break;
    case glo::BUSY_USSD: v.state = QStringLiteral("USSD"); break;
    case glo::BUSY_AT_COMMAND: v.state = QStringLiteral("AT"); break;
    case glo::BUSY_DETECT_PORTS: v.state = QStringLiteral("QUERY"); break;
    case glo::BUSY_SIGNAL: v.state = QStringLiteral("CHECK"); break;
    case glo::BUSY_NONE:
        // An idle modem shows why it is not sending: STOP when automatic sending is off, WAIT when
        // a pause is pending. A positive MODEM_KIRIM_TUNDA_SMS counts only together with the
        // wait-idle flag.
        if (glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() == 0)
            v.state = QStringLiteral("STOP");
        else if (glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[n].load() != 0 ||
                 (glo::MODEM_KIRIM_TUNDA_SMS[n].load() > 0 && glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n].load() != 0))
            v.state = QStringLiteral("WAIT");
        else
            v.state.clear();
        break;
    default: break;
    }
    // The quota text replaces the state only while sending, or when idle with automatic sending on
    // and quota status 2. STOP is thus never overwritten, but WAIT can be.
    if (quotaTexts && glo::QUOTA_MODEM[n].load() != 0) {
        if (busy == glo::BUSY_SENDING)
            v.state = tileQuotaText(n, now, v.state);
        else if (busy == glo::BUSY_NONE && glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() != 0 &&
                 glo::STATUS_QUOTA_MODEM[n].load() == 2)
            v.state = tileQuotaText(n, now, v.state);
    }
    return v;
}

// Status 0 gives for example "SEND 12/100". Status 2 gives "Q 100/100 (-40 mt)", or "dt" when the
// rest is in seconds. Other values return the text passed in keep.
QString tileQuotaText(int n, const QDateTime& now, const QString& keep) {
    const QString counts =
        QString::number(glo::COUNTER_QUOTA_MODEM[n].load()) + QLatin1Char('/') + QString::number(glo::QUOTA_MODEM[n].load());
    const int status = glo::STATUS_QUOTA_MODEM[n].load();
    if (status == 0) return QStringLiteral("SEND ") + counts;
    if (status != 2) return keep;
    if (postponeChosen())
        return QStringLiteral("Q ") + counts + QStringLiteral(" (-") + QString::number(postponeSecondsLeft(n)) +
               QStringLiteral(" dt)");
    const auto [left, seconds] = leftToHour(now);
    return QStringLiteral("Q ") + counts + QStringLiteral(" (-") + QString::number(left) +
           (seconds ? QStringLiteral(" dt)") : QStringLiteral(" mt)"));
}

// Unlike the tile text, this also shows the time left for status 1, and a quota of 0 is reported
// as no limit.
QString oldQuotaText(int n, const QDateTime& now, const QString& keep) {
    const long quota = glo::QUOTA_MODEM[n].load();
    if (quota == 0) return QStringLiteral("Tidak ada batasan");
    const QString counts = groupThousands(glo::COUNTER_QUOTA_MODEM[n].load()) + QStringLiteral(" dari ") + groupThousands(quota);
    const int status = glo::STATUS_QUOTA_MODEM[n].load();
    if (status == 0) return counts;
    if (status != 1 && status != 2) return keep;
    if (postponeChosen())
        return counts + QStringLiteral(" (-") + QString::number(postponeSecondsLeft(n)) + QStringLiteral(" detik)");
    const auto [left, seconds] = leftToHour(now);
    return counts + QStringLiteral(" (-") + QString::number(left) +
           (seconds ? QStringLiteral(" detik)") : QStringLiteral(" menit)"));
}

// Modem 1 has the bare key "PORT", modem 2 "PORT2" and so on; both must match the stored settings.
QString portKey(int n) { return n == 1 ? QStringLiteral("PORT") : QStringLiteral("PORT") + QString::number(n); }

SwitchResult switchModem(int n) {
    if (!glo::isModem(n)) return SwitchResult::NoModem;
    if (isOff(n)) {
        if (glo::MODEM_PORT[n].get().trimmed().isEmpty()) return SwitchResult::NoPort;
        // The role saved at the last switching off is taken up again; without a usable one the
        // modem gets "2".
        QString role = glo::TMP_FILTER_MODEM[n].get().trimmed();
        if (role.isEmpty() || role == QLatin1String("0")) role = QStringLiteral("2");
        // Role and request are set before the thread starts, so it does not begin with the old
        // "0".
        requestOn(n, role);
        startThread(n);
        storeRole(n, role);
        return SwitchResult::SwitchedOn;
    }
    if (glo::FLAG_BUSY_MCORE[n].load() != 0) return SwitchResult::Busy;
    // Must come before requestOff, which overwrites the role with "0"; the next switching on would
    // then find no role to restore and fall back to "2".
    glo::TMP_FILTER_MODEM[n].set(glo::FILTER_MODEM[n].get());
    requestOff(n);
    // Without clearing these, the tile would turn red with the old error as soon as the modem is
    // on again.
    glo::ERRORCODE[n].set({});
    glo::ERRORDESCRIPTION[n].set({});
    glo::ERROR_KONEKSI[n] = 0;
    storeRole(n, QStringLiteral("0"));
    return SwitchResult::SwitchedOff;
}

// Refused while the modem is on. The running value and the stored key are emptied together, so the
// port does not return from the settings.
bool clearModemPort(int n) {
    if (!glo::isModem(n)) return false;
    if (!isOff(n)) return false;
    glo::MODEM_PORT[n].set({});
    UPDATE_KONFIGURASI_TAVO(portKey(n), QString());
    return true;
}

bool allOffHeld() {
    std::lock_guard lock(allOff().lock);
    return allOff().roles.has_value();
}

void beginAllOff() {
    std::lock_guard lock(allOff().lock);
    // A second call while roles are held must not read them again: they may be "0" by now, and the
    // former roles would be lost.
    if (allOff().roles) return;
    std::vector<QString> roles(glo::MODEM_SLOTS);
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        roles[n] = glo::FILTER_MODEM[n].get();
        glo::TMP_FILTER_MODEM[n].set(roles[n]);
    }
    allOff().roles = std::move(roles);
}

void allOffStep(int n) {
    if (!glo::isModem(n)) return;
    requestOff(n);
    storeRole(n, QStringLiteral("0"));
}

// Switches on only what was on before: a modem held with an empty role or "0" stays off, and so
// does every modem when no list is held.
void allOnStep(int n) {
    if (!glo::isModem(n)) return;
    QString role;
    {
        // The lock covers just the copying of the role; starting the thread and storing run
        // without it.
        std::lock_guard lock(allOff().lock);
        if (allOff().roles) role = (*allOff().roles)[n].trimmed();
    }
    if (role.isEmpty() || role == QLatin1String("0")) return;
    glo::TMP_FILTER_MODEM[n].set(role);
    requestOn(n, role);
    storeRole(n, role);
    startThread(n);
}

// After this allOffHeld is false and the next beginAllOff reads the roles afresh. Called too
// early, it would leave the remaining allOnStep calls without a role.
void endAllOn() {
    std::lock_guard lock(allOff().lock);
    allOff().roles.reset();
}

void switchAllOff() {
    beginAllOff();
    for (int n = 1; n <= glo::MAX_MODEM; ++n) allOffStep(n);
}

void switchAllOn() {
    for (int n = 1; n <= glo::MAX_MODEM; ++n) allOnStep(n);
    endAllOn();
}

// Forgets the held roles without switching a modem on.
void resetAllOffList() { endAllOn(); }

// An empty function brings back START_THREAD_MODEM.
void setModemStarter(std::function<void(int)> start) { starter() = std::move(start); }

QString noPortMessage() {
    return QStringLiteral("Nomor Port modem belum di-set.\r\nLakukan konfigurasi manual atau jalankan menu Panduan Koneksi.");
}
QString portWhileOnMessage() {
    return QStringLiteral("Tidak dapat dilakukan jika modem ON (aktif).\r\nSetingkan filter modem OFF terlebih dahulu.");
}
QString balanceWhileOffMessage() {
    return QStringLiteral("Cek Pulsa tidak dapat dilakukan.\r\nModem dalam kondisi mati.");
}
QString shortcutMessage() {
    return QStringLiteral("Tombol Pintas (shortcut) :\r\n\r\nNyalakan / Matikan modem : Ctrl + Klik\r\nSeting Modem : Shift + Ctrl + Klik");
}
void showInfo(const QString& message) { MESSAGEEX(message, QStringLiteral("Info"), MSG_INFORMATION); }

}  // namespace tavo::harlok
