#include "modem/dispatcher.h"

#include <QThread>

#include "common/db.h"
#include "common/glo_engine.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "common/guarded.h"
#include "modem/engine_threads.h"
#include "modem/error_class.h"
#include "modem/kiz.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {

Guarded<DispatcherTiming>& timing() {
    static Guarded<DispatcherTiming> t;
    return t;
}

constexpr long kAuto = 9901;
const QString kBase = QStringLiteral(
    "where (outbox.counter_kirim is null or outbox.counter_kirim <= 3) "
    "and outbox.id_outbox not in (select id_outbox from outbox_2delete) ");

QString placeholders(size_t count) {
    QString s;
    for (size_t i = 0; i < count; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

void addExclusion(const ReadyScan& scan, QString& sql, QVariantList& values) {
    if (scan.slotIds.empty()) return;
    sql += QStringLiteral("and outbox.id_outbox not in (") + placeholders(scan.slotIds.size()) + QStringLiteral(") ");
    for (long id : scan.slotIds) values << qlonglong(id);
}

bool yes(const glo::Text& t) { return t.get().trimmed() == QLatin1String("Y"); }

bool role2(long n) { return glo::FILTER_MODEM[n].get().trimmed() == QLatin1String("2"); }

bool mayTake(long n) {
    return role2(n) && glo::ERROR_KONEKSI[n].load() == 0 && glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() == 1;
}

bool closing() { return glo::FLAG_EXIT_PROGRAM.load() != 0; }

// Hands the rows out upward from modem 1, at most once per modem, to modems that match.
template <class Match>
void assignInTurn(const Rows& rows, Match match) {
    long last = 0;
    for (const Row& row : rows) {
        if (last + 1 > glo::MAX_MODEM) last = 0;
        for (long n = last + 1; n <= glo::MAX_MODEM; ++n) {
            if (!match(n)) continue;
            if (!mayTake(n)) continue;
            SET_ID_OUTBOX_TO_MODEM(n, row.value(0).toLongLong(), 0, QString());
            last = n;
            break;
        }
    }
}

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

struct CycleState {
    bool ready = false;
    bool error = false;
};

void stepByOperator(CycleState& st) {
    if (!autoProbe()) {
        st.ready = true;
        return;
    }
    const ReadyScan scan = Cek_Modem_Siap(true);
    st.ready = scan.ready;
    if (!scan.ready) return;
    for (const auto& net : scan.networks) {
        if (closing()) return;
        bool failed = false;
        const Rows rows = run(operatorStatement(scan, net.code, net.modems),
                              "Proses_Cek_Outbox.Proses_Modem_Otomatis Error. ", failed);
        if (failed) {
            st.error = true;
            return;
        }
        const QString code = net.code.trimmed();
        assignInTurn(rows, [&](long n) { return role2(n) && glo::MODEM_NETWORK[n].get().trimmed() == code; });
    }
}

void stepByModem(CycleState& st) {
    const ReadyScan scan = Cek_Modem_Siap(yes(glo::AKTIFKAN_FILTER_PREFIX));
    st.ready = scan.ready;
    if (!scan.ready) return;
    bool failed = false;
    const Rows rows = run(byModemStatement(scan), "Proses_Cek_Outbox.Proses_By_ID_Modem Error. ", failed);
    if (failed) {
        st.error = true;
        return;
    }
    for (const Row& row : rows) {
        const long n = row.value(2).toLongLong();
        if (!glo::isModem(n)) continue;
        if (glo::ERROR_KONEKSI[n].load() == 0 && !glo::MODEM_NETWORK[n].get().trimmed().isEmpty() &&
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() == 1)
            SET_ID_OUTBOX_TO_MODEM(n, row.value(0).toLongLong(), 0, QString());
    }
}

void stepAcrossOperators(CycleState& st) {
    if (!autoProbe()) return;
    ReadyScan scan = Cek_Modem_Siap(true);
    if (!scan.ready) return;
    bool failed = false;
    Rows rows = run(unknownPrefixStatement(scan, glo::MAX_MODEM),
                    "Proses_Cek_Outbox.Proses_Modem_Otomatis_Lintas_Operator Error. ", failed);
    if (failed) {
        st.error = true;
        return;
    }
    assignInTurn(rows, [](long n) { return role2(n); });
    scan = Cek_Modem_Siap(true);
    rows = run(otherOperatorStatement(scan, glo::MAX_MODEM),
               "Proses_Cek_Outbox.Proses_Modem_Otomatis_Lintas_Operator Error. ", failed);
    if (failed) {
        st.error = true;
        return;
    }
    assignInTurn(rows, [](long n) { return role2(n); });
}

void pause(long ms) { sleepInterruptible(ms); }

}  // namespace

void setDispatcherTiming(const DispatcherTiming& t) { timing().set(t); }
DispatcherTiming dispatcherTiming() { return timing().get(); }

ReadyScan Cek_Modem_Siap(bool prefixFilter) {
    ReadyScan scan;
    for (long n = 1; n <= glo::MAX_MODEM; ++n) {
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
                if (it != scan.networks.end()) ++it->modems;
                else if (scan.networks.size() < 10) scan.networks.push_back({code, 1});
            }
        }
    }
    for (long id : pendingOutboxIds()) scan.slotIds.push_back(id);
    return scan;
}

// The prefixes in the form numbers are stored in, worked out once per statement.
QString prefixArea() {
    return QStringLiteral("(select distinct ") + prefixNomorSql(QStringLiteral("prefix_nomor")) +
           QStringLiteral(" as prefix_nomor, mobile_country_code from prefix_area) pa ");
}
QString prefixMatch() { return QStringLiteral("pa.prefix_nomor = left(outbox.no_handphone, length(pa.prefix_nomor)) "); }

Statement operatorStatement(const ReadyScan& scan, const QString& network, int limit) {
    Statement s;
    s.sql = QStringLiteral("select outbox.id_outbox, outbox.no_handphone from outbox, ") + prefixArea() + kBase;
    addExclusion(scan, s.sql, s.values);
    s.sql += QStringLiteral("and pa.mobile_country_code = ? and ") + prefixMatch() +
             QStringLiteral("and outbox.id_hardware = ? order by outbox.prioritas desc, outbox.id_outbox limit ?");
    s.values << network.trimmed() << qlonglong(kAuto) << limit;
    return s;
}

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

Statement unknownPrefixStatement(const ReadyScan& scan, int limit) {
    Statement s;
    s.sql = QStringLiteral("select outbox.id_outbox, outbox.no_handphone from outbox ") + kBase;
    addExclusion(scan, s.sql, s.values);
    s.sql += QStringLiteral("and outbox.id_hardware = ? and left(outbox.no_handphone, 6) not in (select left(") +
             prefixNomorSql(QStringLiteral("prefix_nomor")) +
             QStringLiteral(", 6) from prefix_area) order by outbox.prioritas desc, outbox.id_outbox limit ?");
    s.values << qlonglong(kAuto) << limit;
    return s;
}

Statement otherOperatorStatement(const ReadyScan& scan, int limit) {
    Statement s;
    s.sql = QStringLiteral("select outbox.id_outbox, outbox.no_handphone from outbox, ") + prefixArea() + kBase;
    addExclusion(scan, s.sql, s.values);
    s.sql += QStringLiteral("and outbox.id_hardware = ? and ") + prefixMatch();
    s.values << qlonglong(kAuto);
    if (!scan.networks.empty()) {
        s.sql += QStringLiteral("and pa.mobile_country_code not in (") + placeholders(scan.networks.size()) +
                 QStringLiteral(") ");
        for (const auto& net : scan.networks) s.values << net.code.trimmed();
    }
    s.sql += QStringLiteral("order by outbox.prioritas desc, outbox.id_outbox limit ?");
    s.values << limit;
    return s;
}

void Proses_Cek_Outbox() {
    struct Running {
        Running() { glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN = 1; }
        ~Running() { glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN = 0; }
    } running;
    const DispatcherTiming t = dispatcherTiming();
    bool ok = false;
    QString err;
    const Rows probe = dbSelect(QStringLiteral("select 1 from outbox limit 1"), {}, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QStringLiteral("Proses_Cek_Outbox Error #1. "), err, QStringLiteral("select 1 from outbox limit 1"), 1);
        return;
    }
    if (probe.empty() || probe[0].value(0).toInt() != 1) return;
    CycleState st;
    const bool prefix = yes(glo::AKTIFKAN_FILTER_PREFIX);
    auto mustEnd = [&] { return !st.ready || st.error || closing(); };
    if (prefix) {
        stepByOperator(st);
        pause(t.stepPauseMs);
        if (mustEnd()) return;
    }
    stepByModem(st);
    pause(t.stepPauseMs);
    if (mustEnd()) return;
    if (prefix && yes(glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR)) stepAcrossOperators(st);
    pause(t.stepPauseMs);
    pause(t.endPauseMs);
}

}  // namespace tavo::kiz

namespace tavo {
using namespace kiz;

void THREAD_PROSES_CEK_OUTBOX() {
    QThread::currentThread()->setObjectName(QStringLiteral("Thread_Proses_Cek_Outbox"));
    glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN = 0;
    while (!glo::FLAG_EXIT_PROGRAM.load() && !dispatcherStopRequested()) {
        const DispatcherTiming t = dispatcherTiming();
        sleepInterruptible(t.tickMs, [] { return dispatcherStopRequested() || glo::FLAG_FORCE_THREAD_CEK_OUTBOX.load(); });
        if (glo::FLAG_EXIT_PROGRAM.load() || dispatcherStopRequested()) break;
        glo::TIMER_PROSES_CEK_OUTBOX += 100;
        if (glo::TIMER_PROSES_CEK_OUTBOX.load() >= 1000 || glo::FLAG_FORCE_THREAD_CEK_OUTBOX.load()) {
            glo::TIMER_PROSES_CEK_OUTBOX = 0;
            glo::FLAG_FORCE_THREAD_CEK_OUTBOX = 0;
            if (glo::FLAG_TOMBOL_OUTBOX_ENGINE.load() == 1 && glo::FLAG_PAUSED_THREAD_PROSES_CEK_OUTBOX.load() == 0 &&
                glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN.load() == 0)
                Proses_Cek_Outbox();
        }
    }
    closeThreadDb();
}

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
