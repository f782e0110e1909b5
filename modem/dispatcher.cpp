/*
 * Hands ids of waiting outbox rows to modem slots in cycles of up to three steps: automatic rows
 * matched to a modem's network by prefix, rows addressed to one modem, and, when switched on,
 * automatic rows outside the ready networks. Each step scans the modems afresh and its SQL leaves
 * out ids already held, so a later step does not pick a row an earlier one placed. Between due
 * cycles, a refill request or a look at the newest outbox id can start a cycle without pauses.
 */
#include "modem/dispatcher.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>

#include "common/db.h"
#include "common/glo_engine.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "common/guarded.h"
#include "modem/engine_threads.h"
#include "modem/error_class.h"
#include "modem/kiz.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {

Guarded<DispatcherTiming>& timing() {
    static Guarded<DispatcherTiming> t;
    return t;
}

// The id_hardware value of rows that belong to no particular modem; the prefix steps select on it.
constexpr long kAuto = 9901;
// Keeps out rows whose counter has passed 3 and rows listed for deletion. The trailing blank
// matters because further conditions are appended directly.
const QString kBase = QStringLiteral(
    "where (outbox.counter_kirim is null or outbox.counter_kirim <= 3) "
    "and outbox.id_outbox not in (select id_outbox from outbox_2delete) ");

QString placeholders(size_t count) {
    QString s;
    for (size_t i = 0; i < count; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// Adds nothing for an empty list, since "not in ()" is not valid SQL. The ids go to the end of
// values, so the call must come at the point where its placeholders stand in the statement.
void addExclusion(const ReadyScan& scan, QString& sql, QVariantList& values) {
    if (scan.slotIds.empty()) return;
    sql += QStringLiteral("and outbox.id_outbox not in (") + placeholders(scan.slotIds.size()) + QStringLiteral(") ");
    for (long id : scan.slotIds) values << qlonglong(id);
}

bool yes(const glo::Text& t) { return t.get().trimmed() == QLatin1String("Y"); }

bool role2(long n) { return glo::FILTER_MODEM[n].get().trimmed() == QLatin1String("2"); }

// The flags can change between a scan and the hand-out, so this is asked again for each modem just
// before a row is given to it.
bool mayTake(long n) {
    return role2(n) && glo::ERROR_KONEKSI[n].load() == 0 && glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() == 1;
}

bool closing() { return glo::FLAG_EXIT_PROGRAM.load() != 0; }

// Shared between the threads that ask for a refill and the dispatcher, which takes it with
// exchange(false). Several requests before that merge into one cycle.
std::atomic<bool>& refillDemand() {
    static std::atomic<bool> demand{false};
    return demand;
}

// True while id is held in a slot of any modem.
bool heldAnywhere(long id) {
    for (long n = 1; n <= glo::MAX_MODEM; ++n)
        for (int s = 1; s <= 3; ++s)
            if (ARR_MODEM_OUTBOX(n, s) == id) return true;
    return false;
}

// Hands the rows out upward from modem 1, at most once per modem, to modems that match.
template <class Match>
void assignInTurn(const Rows& rows, Match match) {
    long last = 0;
    for (const Row& row : rows) {
        // A number whose prefixes belong to two networks comes in two statements: one slot only.
        if (heldAnywhere(row.value(0).toLongLong())) continue;
        // After the highest modem has taken a row, the search starts again from modem 1.
        if (last + 1 > glo::MAX_MODEM) last = 0;
        // The search goes upward only. If modems 2 and 5 match and higher ones do not, the first
        // row goes to 2, the second to 5, and a third finds no taker and stays in the outbox for a
        // later cycle.
        for (long n = last + 1; n <= glo::MAX_MODEM; ++n) {
            if (!match(n)) continue;
            if (!mayTake(n)) continue;
            SET_ID_OUTBOX_TO_MODEM(n, row.value(0).toLongLong(), 0, QString());
            last = n;
            break;
        }
    }
}

// Tells whether the automatic channel has a row at all, which spares the prefix work when it has
// none. A failed query is logged and also gives false.
bool autoProbe() {
    bool ok = false;
    QString err;
    const Rows r = dbSelect(QStringLiteral("select 1 from outbox where id_hardware = ? limit 1"), {qlonglong(kAuto)}, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QStringLiteral("Proses_Cek_Outbox Error #2. "), err,
                    QStringLiteral("select 1 from outbox where id_hardware = 9901 limit 1"), 1);
        return false;
    }
    return !r.empty() && r[0].value(0).toInt() == 1;
}

// Sets failed on an error but does not clear it, so the caller must start with false.
Rows run(const Statement& s, const char* errorText, bool& failed) {
    bool ok = false;
    QString err;
    Rows rows = dbSelect(s.sql, s.values, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QString::fromLatin1(errorText), err, s.sql, 1);
        failed = true;
    }
    return rows;
}

// The prefixes as numbers are stored ("0852" and "62852" read as "+62852"), worked out once
// per step; the same form with the same network once.
bool readPrefixes(std::vector<PrefixEntry>& out, const char* errorText) {
    bool ok = false;
    QString err;
    const QString sql = QStringLiteral("select prefix_nomor, mobile_country_code from prefix_area");
    const Rows rows = dbSelect(sql, {}, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QString::fromLatin1(errorText), err, sql, 1);
        return false;
    }
    out.clear();
    for (const Row& r : rows) {
        PrefixEntry e;
        e.form = prefixNomorForm(r.value(0).toString());
        e.hasNetwork = !r.value(1).isNull();
        e.network = r.value(1).toString().trimmed();
        // A form may appear again with another network, because one prefix can belong to two of
        // them; only exact repeats are dropped.
        if (std::none_of(out.begin(), out.end(), [&](const PrefixEntry& o) {
                return o.form == e.form && o.hasNetwork == e.hasNetwork && o.network == e.network;
            }))
            out.push_back(e);
    }
    return true;
}

// The best `limit` rows of the automatic channel whose number is in the set. A set with few
// rows is read along its ranges of the (id_hardware, no_handphone) key and sorted; a larger one
// by walking the priority key until the limit is reached (written without key ranges then).
Rows bestOf(const ReadyScan& scan, const NumberSet& set, int limit, const char* errorText, bool& failed) {
    // An empty set has no usable condition text, so it must not reach the statements below.
    if (set.empty || limit <= 0) return {};
    constexpr int kFew = 200;
    // The count stops at 200, so 200 means "200 or more". With 37 rows the ranged form is used,
    // with 200 the plain one. The count ignores the send counter and held ids, so it can be higher
    // than the number of rows that may be handed out.
    const Statement count = countStatement(set, kFew);
    bool ok = false;
    QString err;
    const QVariant rows = dbScalar(count.sql, count.values, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QString::fromLatin1(errorText), err, count.sql, 1);
        failed = true;
        return {};
    }
    if (rows.toLongLong() == 0) return {};
    return run(setStatement(scan, set, rows.toLongLong() < kFew, limit), errorText, failed);
}

// What a step tells cycleSteps: ready false or error true ends the cycle after that step.
struct CycleState {
    bool ready = false;
    bool error = false;
};

void stepByOperator(CycleState& st) {
    if (!autoProbe()) {
        // Without automatic rows this step has nothing to do, but ready must be true or the cycle
        // would end before the rows addressed to single modems.
        st.ready = true;
        return;
    }
    const ReadyScan scan = Cek_Modem_Siap(true);
    st.ready = scan.ready;
    if (!scan.ready) return;
    const char* errorText = "Proses_Cek_Outbox.Proses_Modem_Otomatis Error. ";
    std::vector<PrefixEntry> prefixes;
    if (!readPrefixes(prefixes, errorText)) {
        st.error = true;
        return;
    }
    for (const auto& net : scan.networks) {
        if (closing()) return;
        const QString code = net.code.trimmed();
        QStringList forms;
        for (const PrefixEntry& p : prefixes)
            if (p.hasNetwork && p.network == code && !forms.contains(p.form)) forms << p.form;
        bool failed = false;
        // The limit is the number of ready modems on this network: with three modems, at most the
        // three best rows are read.
        const Rows rows = bestOf(scan, startingWith(forms), net.modems, errorText, failed);
        if (failed) {
            st.error = true;
            return;
        }
        assignInTurn(rows, [&](long n) { return role2(n) && glo::MODEM_NETWORK[n].get().trimmed() == code; });
    }
}

void stepByModem(CycleState& st) {
    // A second scan is needed because the step by operator may have filled slots since the first;
    // its ids must be left out here.
    const ReadyScan scan = Cek_Modem_Siap(yes(glo::AKTIFKAN_FILTER_PREFIX));
    st.ready = scan.ready;
    if (!scan.ready) return;
    bool failed = false;
    // Column 2 of these rows is id_hardware, the modem the row is meant for. Up to three rows come
    // back for each modem, one for each slot.
    const Rows rows = run(byModemStatement(scan), "Proses_Cek_Outbox.Proses_By_ID_Modem Error. ", failed);
    if (failed) {
        st.error = true;
        return;
    }
    for (const Row& row : rows) {
        const long n = row.value(2).toLongLong();
        if (!glo::isModem(n)) continue;
        // The state is checked again because the connection, network or auto-send flag may have
        // changed while the query ran.
        if (glo::ERROR_KONEKSI[n].load() == 0 && !glo::MODEM_NETWORK[n].get().trimmed().isEmpty() &&
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() == 1)
            SET_ID_OUTBOX_TO_MODEM(n, row.value(0).toLongLong(), 0, QString());
    }
}

void stepAcrossOperators(CycleState& st) {
    if (!autoProbe()) return;
    ReadyScan scan = Cek_Modem_Siap(true);
    if (!scan.ready) return;
    const char* errorText = "Proses_Cek_Outbox.Proses_Modem_Otomatis_Lintas_Operator Error. ";
    std::vector<PrefixEntry> prefixes;
    if (!readPrefixes(prefixes, errorText)) {
        st.error = true;
        return;
    }
    bool failed = false;
    // First come numbers whose beginning fits no known prefix. Any role "2" modem may take them,
    // hence the limit of one row per modem number.
    Rows rows = bestOf(scan, unknownPrefix(prefixes), glo::MAX_MODEM, errorText, failed);
    if (failed) {
        st.error = true;
        return;
    }
    assignInTurn(rows, [](long n) { return role2(n); });
    // Scans again so that the ids just placed are left out and the network list is current for the
    // second half.
    scan = Cek_Modem_Siap(true);
    // Prefixes of the operators without a ready modem (every prefix when no network is listed).
    QStringList forms;
    for (const PrefixEntry& p : prefixes) {
        const bool listed = std::any_of(scan.networks.begin(), scan.networks.end(),
                                        [&](const auto& net) { return net.code.trimmed() == p.network; });
        // A prefix without a network gets in only when no network is listed. Otherwise its network
        // must be missing from the list: with "A" and "B" ready, a prefix of "C" is taken and one
        // of "A" is not.
        if ((scan.networks.empty() || (p.hasNetwork && !listed)) && !forms.contains(p.form)) forms << p.form;
    }
    rows = bestOf(scan, startingWith(forms), glo::MAX_MODEM, errorText, failed);
    if (failed) {
        st.error = true;
        return;
    }
    assignInTurn(rows, [](long n) { return role2(n); });
}

bool mayRun() {
    return glo::FLAG_TOMBOL_OUTBOX_ENGINE.load() == 1 && glo::FLAG_PAUSED_THREAD_PROSES_CEK_OUTBOX.load() == 0;
}

// Declared ahead because pause and cycleSteps call each other. The nesting ends after one level,
// since pause calls cycleSteps with false and that cycle does not pause.
void cycleSteps(bool withPauses);
bool lookBetweenCycles();

// What the dispatcher saw at its last look between cycles.
struct LookState {
    std::chrono::steady_clock::time_point next{};
    // The value -1 differs from every id and from the 0 of an empty outbox, so the first look that
    // finds a modem with empty slots counts as new rows.
    qlonglong newestSeen = -1;
    std::set<long> readyBefore;
};
LookState& look() {
    static LookState state;
    return state;
}

bool lookDue() { return std::chrono::steady_clock::now() >= look().next; }

void scheduleLook() {
    look().next = std::chrono::steady_clock::now() + std::chrono::milliseconds(dispatcherTiming().tickMs);
}

// The pauses of a cycle serve the modems that asked for a refill meanwhile and go on looking
// for rows queued into an idle outbox every second.
void pause(long ms) {
    using namespace std::chrono;
    if (ms <= 0) return;
    const auto end = steady_clock::now() + milliseconds(ms);
    for (;;) {
        const auto now = steady_clock::now();
        if (now >= end || closing() || dispatcherStopRequested()) return;
        // Sleeps to the next look or to the end, whichever is nearer. A pause of 500 ms with a
        // look due in 200 ms sleeps 200, looks, then sleeps the remaining 300. An overdue look
        // gives no sleep at all.
        const auto until = std::min(end, std::max(look().next, now));
        const long left = duration_cast<milliseconds>(until - now).count();
        if (left > 0) sleepInterruptible(left, [] { return dispatcherStopRequested() || refillDemand().load(); });
        // The demand is taken before the cycle runs, so a request that arrives during the cycle
        // stays for the next round. Only mayRun is asked here: the running flag is already 1 for
        // the cycle that is pausing.
        if (refillDemand().exchange(false) && mayRun()) cycleSteps(false);
        if (lookDue()) {
            scheduleLook();
            if (mayRun() && lookBetweenCycles()) cycleSteps(false);
        }
    }
}

void cycleSteps(bool withPauses) {
    // One copy for the whole cycle, so a change of the timing takes effect from the next one.
    const DispatcherTiming t = dispatcherTiming();
    const auto wait = [&](long ms) {
        if (withPauses) pause(ms);
    };
    bool ok = false;
    QString err;
    const Rows probe = dbSelect(QStringLiteral("select 1 from outbox limit 1"), {}, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QStringLiteral("Proses_Cek_Outbox Error #1. "), err, QStringLiteral("select 1 from outbox limit 1"), 1);
        return;
    }
    // An empty outbox ends the cycle before any modem scan or pause.
    if (probe.empty() || probe[0].value(0).toInt() != 1) return;
    CycleState st;
    const bool prefix = yes(glo::AKTIFKAN_FILTER_PREFIX);
    // Asked after the pause, so an exit requested meanwhile also ends the cycle.
    auto mustEnd = [&] { return !st.ready || st.error || closing(); };
    if (prefix) {
        stepByOperator(st);
        wait(t.stepPauseMs);
        if (mustEnd()) return;
    }
    stepByModem(st);
    wait(t.stepPauseMs);
    if (mustEnd()) return;
    if (prefix && yes(glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR)) stepAcrossOperators(st);
    // With the default timing a full cycle pauses 2500 ms with the prefix filter on (three times
    // 500 and once 1000) and 2000 ms with it off.
    wait(t.stepPauseMs);
    wait(t.endPauseMs);
}

void runCycle(bool withPauses) {
    // The destructor puts the flag back to 0 on every return path. Cycles nested in a pause call
    // cycleSteps directly, so they do not clear the flag while the outer cycle still runs.
    struct Running {
        Running() { glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN = 1; }
        ~Running() { glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN = 0; }
    } running;
    cycleSteps(withPauses);
}

// Sending modems that may take rows now.
std::set<long> readyModems() {
    std::set<long> out;
    for (long n = 1; n <= glo::MAX_MODEM; ++n)
        if (mayTake(n) && errorNumber(glo::ERRORCODE[n].get()) == 0 && !glo::MODEM_NETWORK[n].get().trimmed().isEmpty())
            out.insert(n);
    return out;
}

bool slotsEmpty(long n) { return !ARR_MODEM_OUTBOX(n, 1) && !ARR_MODEM_OUTBOX(n, 2) && !ARR_MODEM_OUTBOX(n, 3); }

// The newest outbox id (one read along the primary key); false when it cannot be read.
bool newestOutboxId(qlonglong& id) {
    static bool failedBefore = false;
    bool ok = false;
    QString err;
    const QString sql = QStringLiteral("select max(id_outbox) from outbox");
    const QVariant v = dbScalar(sql, {}, &ok, &err);
    if (!ok) {
        // Only the first of a row of failures is logged; otherwise a lost database would add a
        // line at each look. A success arms the log again.
        if (!failedBefore) WRITE_LOG(QStringLiteral("Proses_Cek_Outbox Error #3. ") + err + QStringLiteral(" ") + sql);
        failedBefore = true;
        return false;
    }
    failedBefore = false;
    // The maximum over an empty table is null and is reported as 0.
    id = v.isNull() ? 0 : v.toLongLong();
    return true;
}

// A modem with empty slots is served at once when rows were queued since the last look or when
// it has just become ready (connected, switched on); true when a cycle should run now.
bool lookBetweenCycles() {
    LookState& st = look();
    const std::set<long> ready = readyModems();
    bool anyEmpty = false, newlyReady = false;
    for (long n : ready) {
        if (!slotsEmpty(n)) continue;
        anyEmpty = true;
        newlyReady = newlyReady || !st.readyBefore.count(n);
    }
    // Stored before the early return, so a modem counts as newly ready only at the first look that
    // sees it ready.
    st.readyBefore = ready;
    qlonglong newest = 0;
    // The id is not read while no ready modem has all slots empty, and newestSeen then keeps its
    // old value. Rows queued while the modems were busy are therefore noticed at the first look
    // that finds an empty one.
    if (!anyEmpty || !newestOutboxId(newest)) return false;
    // With 120 seen before and 123 now, a cycle is due; at the next look 123 is no longer new.
    // Removing the newest row also changes the value and costs one extra cycle.
    const bool queued = newest != st.newestSeen;
    st.newestSeen = newest;
    return queued || newlyReady;
}

}  // namespace

void setDispatcherTiming(const DispatcherTiming& t) { timing().set(t); }
DispatcherTiming dispatcherTiming() { return timing().get(); }

ReadyScan Cek_Modem_Siap(bool prefixFilter) {
    ReadyScan scan;
    for (long n = 1; n <= glo::MAX_MODEM; ++n) {
        // The empty result has ready false, so the prefix and modem steps stop on it.
        if (closing()) return {};
        // Every id held in a slot stays out of the hand-out, whatever the modem's state.
        for (int s = 1; s <= 3; ++s)
            if (const long id = ARR_MODEM_OUTBOX(n, s)) scan.slotIds.push_back(id);
        if (!role2(n) || errorNumber(glo::ERRORCODE[n].get()) != 0) continue;
        const QString code = glo::MODEM_NETWORK[n].get().trimmed();
        if (!code.isEmpty()) {
            scan.ready = true;
            scan.modems.push_back(n);
            if (prefixFilter) {
                auto it = std::find_if(scan.networks.begin(), scan.networks.end(),
                                       [&](const auto& e) { return e.code == code; });
                // Counts the modems of each network; the count later limits the rows read for it.
                // Past ten networks a new one is not listed, but modems of listed ones still
                // count.
                if (it != scan.networks.end()) ++it->modems;
                else if (scan.networks.size() < 10) scan.networks.push_back({code, 1});
            }
        }
    }
    // Pending ids are no longer found by looking at slots alone, so they are added here to keep
    // their rows from being handed out again.
    for (long id : pendingOutboxIds()) scan.slotIds.push_back(id);
    return scan;
}

// LIKE pattern of the numbers that start with prefix.
QString startsWithPattern(const QString& prefix) {
    QString p;
    for (QChar c : prefix) {
        if (c == u'\\' || c == u'%' || c == u'_') p += u'\\';
        p += c;
    }
    return p + u'%';
}

// The ranged form takes one value for each prefix and the plain form two, its length and its text,
// in placeholder order. Without forms the texts are just "()", which is why callers check empty
// first.
NumberSet startingWith(const QStringList& forms) {
    NumberSet set;
    set.empty = forms.isEmpty();
    QStringList ranged, plain;
    for (const QString& form : forms) {
        ranged << QStringLiteral("outbox.no_handphone like ?");
        set.rangedValues << startsWithPattern(form);
        plain << QStringLiteral("left(outbox.no_handphone, ?) = ?");
        set.plainValues << form.size() << form;
    }
    set.ranged = QStringLiteral("(") + ranged.join(QStringLiteral(" or ")) + QStringLiteral(")");
    set.plain = QStringLiteral("(") + plain.join(QStringLiteral(" or ")) + QStringLiteral(")");
    return set;
}

NumberSet unknownPrefix(const std::vector<PrefixEntry>& prefixes) {
    QStringList heads;
    // Longer prefixes shrink to their first six characters, and equal ones are kept once: "+62852"
    // and "+628521" both give "+62852".
    for (const PrefixEntry& p : prefixes)
        if (!heads.contains(p.form.left(6))) heads << p.form.left(6);
    NumberSet set;
    if (heads.isEmpty()) {
        // With no prefix known, every number is unknown, so the condition holds for all rows and
        // empty stays false.
        set.ranged = set.plain = QStringLiteral("1 = 1");
        return set;
    }
    QStringList ranged;
    for (const QString& head : heads) {
        if (head.size() < 6) {
            // A number whose first six characters equal a shorter head is that head itself, so a
            // plain inequality is enough.
            ranged << QStringLiteral("outbox.no_handphone <> ?");
            set.rangedValues << head;
        } else {
            QString after = head;
            // The head's last character is raised by one to get the end of its range: "+62852"
            // gives "+62853", and numbers from the first up to but not including the second are
            // shut out.
            after[5] = QChar(after[5].unicode() + 1);
            ranged << QStringLiteral("(outbox.no_handphone < ? or outbox.no_handphone >= ?)");
            set.rangedValues << head << after;
        }
        set.plainValues << head;
    }
    // Joined with "and" because a number must lie outside every head's range.
    set.ranged = ranged.join(QStringLiteral(" and "));
    set.plain = QStringLiteral("left(outbox.no_handphone, 6) not in (") + placeholders(heads.size()) + QStringLiteral(")");
    return set;
}

// The limit sits in the inner select, so counting stops after upTo rows however large the set is.
Statement countStatement(const NumberSet& set, int upTo) {
    Statement s;
    s.sql = QStringLiteral("select count(*) from (select 1 from outbox where outbox.id_hardware = ? and ") + set.ranged +
            QStringLiteral(" limit ?) as few");
    s.values << qlonglong(kAuto) << set.rangedValues << upTo;
    return s;
}

// Values follow the placeholders: held ids first, then the channel, the set's values and the
// limit. Equal priorities are served oldest id first.
Statement setStatement(const ReadyScan& scan, const NumberSet& set, bool ranged, int limit) {
    Statement s;
    s.sql = QStringLiteral("select outbox.id_outbox, outbox.no_handphone from outbox ") + kBase;
    addExclusion(scan, s.sql, s.values);
    s.sql += QStringLiteral("and outbox.id_hardware = ? and ") + (ranged ? set.ranged : set.plain) +
             QStringLiteral(" order by outbox.prioritas desc, outbox.id_outbox limit ?");
    s.values << qlonglong(kAuto) << (ranged ? set.rangedValues : set.plainValues) << limit;
    return s;
}

// The scan must hold at least one modem, or the inner select would be empty. With modems 2 and 5
// and held ids 70 and 71 the values run 2, 70, 71, 5, 70, 71.
Statement byModemStatement(const ReadyScan& scan) {
    // The three best rows of each modem, each part read along the outbox key
    // (id_hardware, prioritas desc, id_outbox) and stopped after three rows.
    Statement s;
    QStringList parts;
    for (long n : scan.modems) {
        QString part = QStringLiteral("(select outbox.id_outbox, outbox.no_handphone, outbox.id_hardware, "
                                      "outbox.prioritas from outbox ") +
                       kBase + QStringLiteral("and outbox.id_hardware = ? ");
        s.values << qlonglong(n);
        addExclusion(scan, part, s.values);
        part += QStringLiteral("order by outbox.prioritas desc, outbox.id_outbox limit 3)");
        parts << part;
    }
    s.sql = QStringLiteral("select id_outbox, no_handphone, id_hardware from (") + parts.join(QStringLiteral(" union all ")) +
            QStringLiteral(") as tmp_outbox order by id_hardware, prioritas desc, id_outbox");
    return s;
}

// The full cycle with pauses; it does not check the engine button or the pause flag, which is left
// to the caller.
void Proses_Cek_Outbox() { runCycle(true); }

void requestRefill(long) { refillDemand() = true; }

}  // namespace tavo::kiz

namespace tavo {
using namespace kiz;

void THREAD_PROSES_CEK_OUTBOX() {
    using namespace std::chrono;
    QThread::currentThread()->setObjectName(QStringLiteral("Thread_Proses_Cek_Outbox"));
    glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN = 0;
    refillDemand() = false;
    look() = {};  // the first look comes at once: rows waiting at the start do not wait for a tick
    auto nextTick = steady_clock::now() + milliseconds(dispatcherTiming().tickMs);
    while (!glo::FLAG_EXIT_PROGRAM.load() && !dispatcherStopRequested()) {
        const auto now = steady_clock::now();
        // Sleeps until the tick or the next look, whichever comes first; a stop, a forced cycle or
        // a refill request wakes it early.
        const long left = duration_cast<milliseconds>(std::min(nextTick, std::max(look().next, now)) - now).count();
        if (left > 0)
            sleepInterruptible(left, [] {
                return dispatcherStopRequested() || glo::FLAG_FORCE_THREAD_CEK_OUTBOX.load() || refillDemand().load();
            });
        if (glo::FLAG_EXIT_PROGRAM.load() || dispatcherStopRequested()) break;
        const auto mayStart = [] { return mayRun() && glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN.load() == 0; };
        // A modem sends its last id: serve it now, not at the next tick.
        if (refillDemand().exchange(false) && mayStart()) runCycle(false);
        if (lookDue()) {
            scheduleLook();
            if (mayStart() && lookBetweenCycles()) runCycle(false);
        }
        // A wake-up for a look or a refill is no tick, so it must not add to the counter below.
        if (!glo::FLAG_FORCE_THREAD_CEK_OUTBOX.load() && steady_clock::now() < nextTick) continue;
        glo::TIMER_PROSES_CEK_OUTBOX += 100;
        // Each tick adds 100, so the tenth reaches 1000 and a cycle is due. The counter is cleared
        // even when mayStart refuses, and the wait then begins anew.
        if (glo::TIMER_PROSES_CEK_OUTBOX.load() >= 1000 || glo::FLAG_FORCE_THREAD_CEK_OUTBOX.load()) {
            glo::TIMER_PROSES_CEK_OUTBOX = 0;
            glo::FLAG_FORCE_THREAD_CEK_OUTBOX = 0;
            if (mayStart()) Proses_Cek_Outbox();
        }
        // Counted from the end of the cycle, so ticks missed during a long cycle are not made up.
        nextTick = steady_clock::now() + milliseconds(dispatcherTiming().tickMs);
    }
    closeThreadDb();
}

// Code 9903 switches masking, 0, 9900 and 9901 switch every role "2" modem, and a modem number
// switches that one whatever its role. Other codes change nothing. Only the flag is set: ids
// already in slots stay there.
static void setAutoSend(long code, std::uint8_t value) {
    if (code == 9903) {
        glom::FLAG_AUTO_SEND_OUTBOX_MASKING = value;
    } else if (code == 0 || code == 9900 || code == 9901) {
        for (long n = 1; n <= glo::MAX_MODEM; ++n)
            if (role2(n)) glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = value;
    } else if (glo::isModem(code)) {
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[code] = value;
    }
}

void PAUSE_OUTBOX(long modem) { setAutoSend(modem, 0); }
void RESTORE_PAUSED_OUTBOX(long modem) { setAutoSend(modem, 1); }

}  // namespace tavo
