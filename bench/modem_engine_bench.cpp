// Modem engine figures: the dispatcher's cycle time over 100 000 queued rows; with 16 simulated
// modems that answer each AT+CMGS after 3 seconds, the send rate at two pauses between cycles,
// the modems left without an id, the latency of received SMS and of a row queued into an idle outbox.
// Usage: modem_engine_bench [seconds of each send run, default 120; 0 skips the modem runs]
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <memory>
#include <thread>
#include <vector>

#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "database/schema.h"
#include "database/settings_store.h"
#include "modem/dispatcher.h"
#include "modem/kiz.h"
#include "services/ulk.h"
#include "tools/modemsim/modem_sim.h"
#include "utility/vum.h"

using namespace tavo;
using namespace std::chrono;

namespace {

// Fills an outbox in a database of its own and measures the engine on it in two ways. First the
// dispatcher's cycle is called directly, with no modem threads started, and the ids it places in
// the modems' slots are counted. Then modem threads and the dispatcher run against simulators, and
// the figures come from the tables, the slots and the simulators' command lists. The runs share
// the outbox and the global modem settings, so their order counts: the prefix run hands the rows
// back to fixed modems for the sending runs, and the idle run, which empties the outbox, comes
// last.
constexpr int kModems = 16;
constexpr int kRows = 100000;

bool prepareDatabase() {
    setUpFolders();
    QString error;
    if (!START_OWN_DATABASE_SERVICE(&error)) {
        std::fprintf(stderr, "database server: %s\n", qPrintable(error));
        return false;
    }
    DbParams p = connectionSettings();
    // The name is cleared for the drop and create, because tavo_bench need not exist yet; it
    // becomes the connection's database only after it has been created.
    p.database.clear();
    setDbParams(p);
    dbExec(QStringLiteral("drop database if exists tavo_bench"));
    if (!dbExec(QStringLiteral("create database tavo_bench character set utf8mb4"), {}, &error)) {
        std::fprintf(stderr, "create database: %s\n", qPrintable(error));
        return false;
    }
    p.database = QStringLiteral("tavo_bench");
    setDbParams(p);
    // The comma expression prints the error and yields false, and it is evaluated only when
    // creating the schema fails.
    return createCurrentSchema(&error) || (std::fprintf(stderr, "schema: %s\n", qPrintable(error)), false);
}

// Inserts in batches of 1000 rows per statement, so 100,000 rows take 100 statements with 3000
// bound values each. The last batch is cut to the rows that remain, and zero rows send nothing.
void fillOutbox(int rows) {
    for (int start = 0; start < rows; start += 1000) {
        QString sql = QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                                     "id_hardware, id_referensi, flag_referensi, flag_flash, ikon) values ");
        QVariantList v;
        for (int i = start; i < std::min(rows, start + 1000); ++i) {
            sql += (i == start ? QStringLiteral("") : QStringLiteral(",")) +
                   QStringLiteral("(now(), ?, 'Pesan percobaan', ?, 0, ?, 0, '', '', '')");
            // Row i = 17 gets number +628110000017, priority 7 and modem 17 % 16 + 1 = 2. As 10
            // and 16 are both even, one modem's rows have either only even or only odd priorities.
            v << QStringLiteral("+62811%1").arg(i, 7, 10, QChar(u'0')) << (i % 10) << (i % kModems + 1);
        }
        dbExec(sql, v);
    }
}

// Gives every modem a network and the sending flag by hand, since no modem thread is there to do
// it, then times 20 cycles over the full outbox.
void dispatcherCycleTime() {
    for (int n = 1; n <= kModems; ++n) {
        glo::FILTER_MODEM[n].set(QStringLiteral("2"));
        glo::MODEM_NETWORK[n].set(QStringLiteral("51010"));
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
    }
    kiz::setDispatcherTiming({1000, 0, 0});
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        // Emptied before the clock starts, so each cycle meets free slots; ids left from the cycle
        // before would leave it less to place.
        KOSONGKAN_ARRAY_MODEM_ALL();
        const auto t0 = steady_clock::now();
        kiz::Proses_Cek_Outbox();
        ms.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
    }
    // The slots were emptied before the last cycle, so this counts the ids of that one cycle, at
    // most 3 * 16 = 48.
    long placed = 0;
    for (int n = 1; n <= kModems; ++n)
        for (int s = 1; s <= 3; ++s) placed += ARR_MODEM_OUTBOX(n, s) != 0;
    // The median and the maximum below are read by position and need the sorted order; with 20
    // samples the median is element 10, the upper of the middle two.
    std::sort(ms.begin(), ms.end());
    std::printf("dispatcher cycle over %d rows, %d modems (pauses left out): median %.1f ms, max %.1f ms"
                "   | target < 100 ms\n", kRows, kModems, ms[ms.size() / 2], ms.back());
    std::printf("ids placed per cycle: %ld   | limit 3 per modem = %d\n", placed, 3 * kModems);
    KOSONGKAN_ARRAY_MODEM_ALL();
    resetModemState();
}

// Replaces the table with 40 prefixes, dealt out to the given number of networks in turn. With 5
// networks, i = 12 gives "08112" on 51012 and i = 13 gives "+628113" on 51013.
void prefixTable(int networks) {
    dbExec(QStringLiteral("delete from prefix_area"));
    for (int i = 0; i < 40; ++i) {
        const QString digits = QStringLiteral("81%1").arg(i, 2, 10, QChar(u'0'));
        const QString prefix = i % 2 ? QStringLiteral("+62") + digits : QStringLiteral("0") + digits;
        dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values (?, ?)"),
               {prefix, QStringLiteral("5101%1").arg(i % networks)});
    }
}

// Times 20 cycles with the prefixes, channel and networks the caller has set up; the text only
// labels the printed line.
void prefixCycle(const char* what) {
    std::vector<double> ms;
    long placed = 0;
    for (int i = 0; i < 20; ++i) {
        KOSONGKAN_ARRAY_MODEM_ALL();
        const auto t0 = steady_clock::now();
        kiz::Proses_Cek_Outbox();
        ms.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
        // Reset in each pass, so the printed count belongs to the last cycle and is not a sum over
        // all 20.
        placed = 0;
        for (int n = 1; n <= kModems; ++n)
            for (int s = 1; s <= 3; ++s) placed += ARR_MODEM_OUTBOX(n, s) != 0;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("dispatcher cycle, automatic channel by prefix, %s, %d rows: median %.1f ms, max %.1f ms, %ld ids "
                "placed   | target < 100 ms\n",
                what, kRows, ms[ms.size() / 2], ms.back(), placed);
    std::fflush(stdout);
}

// The automatic channel with the prefix choice and cross-operator sending on: the outbox rows
// go to channel 9901 and prefix_area holds 40 prefixes, half as typed ("08110") and half in the
// stored form ("+628111").
void dispatcherPrefixCycleTime() {
    // No row names a modem any more, so the network found through the number's prefix has to
    // decide where it goes.
    dbExec(QStringLiteral("update outbox set id_hardware = 9901"));
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("Y"));
    for (int n = 1; n <= kModems; ++n) {
        glo::FILTER_MODEM[n].set(QStringLiteral("2"));
        // Modems 1, 2, 3 and 4 get 51011, 51012, 51013 and 51010, and so on in turn: the same four
        // codes that prefixTable(4) writes.
        glo::MODEM_NETWORK[n].set(QStringLiteral("5101%1").arg(n % 4));
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
    }
    kiz::setDispatcherTiming({1000, 0, 0});
    // Every number under one prefix ("+628110..."), 4 operators with 4 modems each.
    prefixTable(4);
    prefixCycle("every number under one prefix");
    // Numbers spread over the 40 prefixes and 4 unknown ones (9 %); a fifth operator without a modem.
    dbExec(QStringLiteral("update outbox set no_handphone = concat('+6281', lpad(id_outbox % 44, 2, '0'), "
                          "lpad(id_outbox, 7, '0'))"));
    // Prefixes with i % 5 = 4, 8 of the 40, now belong to 51014, which no modem has. Row 85 shows
    // the unknown case: 85 % 44 = 41 gives +6281410000085, and the table stops at 39.
    prefixTable(5);
    prefixCycle("numbers spread over 44 prefixes, 4 unknown, one operator without a modem");
    KOSONGKAN_ARRAY_MODEM_ALL();
    resetModemState();
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
    glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("T"));
    // Ties the rows to modems 1 to 16 again, id 16 to modem 1, because the sending runs need
    // waiting rows for each modem. The numbers keep their spread form.
    dbExec(QStringLiteral("update outbox set id_hardware = (id_outbox % %1) + 1").arg(kModems));
}

// Sixteen simulated modems that answer every AT+CMGS after 3 s, set up once for all runs.
struct Modems {
    // Modem n is at index n - 1. The simulators live as long as this object, across all start and
    // stop pairs.
    std::vector<std::unique_ptr<modemsim::ModemSimulator>> sims;

    Modems() {
        const QString dir = QDir(glo::ROOT_USER_PUBLIC.get()).filePath(QStringLiteral("bench-modems"));
        QDir().mkpath(dir);
        for (int n = 1; n <= kModems; ++n) {
            modemsim::SimConfig cfg;
            cfg.linkPath = QDir(dir).filePath(QStringLiteral("modem%1").arg(n)).toStdString();
            auto sim = std::make_unique<modemsim::ModemSimulator>(cfg);
            sim->start();
            sim->setSendDelay(3000ms);
            // The first modem's key is plain PORT, the others are PORT2 to PORT16. The ports are
            // stored here, before start() launches the modem threads.
            UPDATE_KONFIGURASI_TAVO(n == 1 ? QStringLiteral("PORT") : QStringLiteral("PORT%1").arg(n),
                                    QString::fromStdString(sim->portPath()));
            sims.push_back(std::move(sim));
        }
    }

    // Modem threads connected (default settings but the pause between cycles), then the dispatcher.
    void start(long roundRobin) {
        resetModemState();
        // Must be down before any thread is started, since stop() raises this same flag to end
        // them.
        glo::FLAG_EXIT_PROGRAM = 0;
        for (int n = 1; n <= kModems; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("2"));
        glo::TIMER_ROUND_ROBIN = roundRobin;
        glo::TIMEOUT = 15;
        glo::FLAG_TOMBOL_OUTBOX_ENGINE = 1;
        // Replaces the timing that the cycle measurements set with the default one.
        kiz::setDispatcherTiming({});
        for (int n = 1; n <= kModems; ++n) START_THREAD_MODEM(n);
        const auto connectedAll = [] {
            for (int n = 1; n <= kModems; ++n)
                if (glo::MODEM_CONNECTED[n].load() != 1 || glo::MODEM_NETWORK[n].get().isEmpty()) return false;
            return true;
        };
        // Waits until every modem is connected and knows its network, but at most 300 * 100 ms =
        // 30 s; after that the run goes on with the modems it has.
        for (int i = 0; i < 300 && !connectedAll(); ++i) std::this_thread::sleep_for(100ms);
        kiz::startDispatcher();
    }

    // The flag stays up until the join returns, as lowering it earlier could let a thread miss it
    // and run on. The slots are emptied last, so that the next run doesn't inherit ids.
    void stop() {
        glo::FLAG_EXIT_PROGRAM = 1;
        kiz::joinEngine(30000);
        glo::FLAG_EXIT_PROGRAM = 0;
        KOSONGKAN_ARRAY_MODEM_ALL();
    }

    // Counts the AT+CMGS commands in the list of modem n, numbered from 1; rfind with position 0
    // tests only the start of the command. Callers compare two counts to notice a new send.
    long cmgs(int n) const {
        const auto cmds = sims[n - 1]->commands();
        return std::count_if(cmds.begin(), cmds.end(), [](const std::string& c) { return c.rfind("AT+CMGS", 0) == 0; });
    }
};

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value, {1,
// 2, 3, 4} gives 3, and an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Steady sending with rows always waiting, counted from the dispatcher's start to the end.
void throughput(Modems& modems, int seconds, long roundRobin) {
    // The rate is taken from the row count of this table, so rows of an earlier run must not be in
    // it.
    dbExec(QStringLiteral("delete from sent"));
    modems.start(roundRobin);
    const auto t0 = steady_clock::now();
    long idleSamples = 0, samples = 0;
    while (steady_clock::now() - t0 < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(100ms);
        for (int n = 1; n <= kModems; ++n) {
            ++samples;
            bool any = false;
            for (int s = 1; s <= 3; ++s) any = any || ARR_MODEM_OUTBOX(n, s) != 0;
            // A modem busy sending may have empty slots; it counts as idle only when it has no id
            // and is not sending either.
            if (!any && glo::REQUEST[n].load() != glo::REQ_SENDING) ++idleSamples;
        }
    }
    // Time and count are both taken before stop(), so the shutdown neither lengthens the run nor
    // adds messages to it.
    const double elapsed = duration<double>(steady_clock::now() - t0).count();
    const long sent = dbScalar(QStringLiteral("select count(*) from sent")).toLongLong();
    modems.stop();
    const double perModemMinute = sent / double(kModems) / (elapsed / 60.0);
    // One send costs the 3 s answer plus the pause: 500 ms gives 60 / 3.5 = 17.14 per minute, 2000
    // ms gives 60 / 5 = 12. At 12, sixteen modems send 384 SMS in 120 s.
    const double limit = 60.0 / (3.0 + roundRobin / 1000.0);
    std::printf("ROUNDROBIN %ld ms, %.0f s from the dispatcher's start: %ld SMS, %.2f per modem per minute   | limit "
                "60 / (3 s + %.1f s) = %.2f: %.1f %% (target >= 95 %%)\n",
                roundRobin, elapsed, sent, perModemMinute, roundRobin / 1000.0, limit, 100.0 * perModemMinute / limit);
    std::printf("ROUNDROBIN %ld ms: a sending modem without an id while rows wait: %.2f %% of %ld samples   | target 0 "
                "%%\n",
                roundRobin, samples ? 100.0 * idleSamples / samples : 0.0, samples);
    std::fflush(stdout);
}

// SMS arriving at random moments on random modems while every modem sends (default settings).
void receiveLatency(Modems& modems, int spreadSeconds) {
    constexpr int kSms = 100;
    dbExec(QStringLiteral("delete from inbox"));
    modems.start(2000);
    // The fixed seed repeats the same moments and modems in each run of the program.
    std::mt19937 rng(16);
    std::uniform_real_distribution<double> at(0.0, spreadSeconds);
    std::uniform_int_distribution<int> which(1, kModems);
    std::vector<double> moments;
    for (int i = 0; i < kSms; ++i) moments.push_back(at(rng));
    // In time order a single index is enough to walk through the moments below.
    std::sort(moments.begin(), moments.end());
    std::map<QString, steady_clock::time_point> injected;
    std::map<QString, double> latency;
    const auto t0 = steady_clock::now();
    qlonglong lastInbox = 0;
    // Reads only rows above the last id seen and matches them to the injected SMS by sender. The
    // latency ends when the row is seen here, so it includes the polling interval of about 50 ms.
    const auto collect = [&] {
        for (const Row& r : dbSelect(QStringLiteral("select id_inbox, no_handphone from inbox where id_inbox > ? order by "
                                                    "id_inbox"),
                                     {lastInbox})) {
            lastInbox = r[0].toLongLong();
            const auto it = injected.find(r[1].toString());
            if (it != injected.end() && !latency.count(it->first))
                latency[it->first] = duration<double>(steady_clock::now() - it->second).count();
        }
    };
    size_t next = 0;
    // Ends when all SMS have arrived or 60 s after the spread. An SMS that never arrives lowers
    // the printed count but is not in the median or maximum.
    while (latency.size() < kSms && steady_clock::now() - t0 < std::chrono::seconds(spreadSeconds + 60)) {
        const double now = duration<double>(steady_clock::now() - t0).count();
        while (next < moments.size() && moments[next] <= now) {
            // The sender is the key between injection and inbox row, so each SMS has its own:
            // number 7 comes from +62899000007.
            const QString from = QStringLiteral("+62899%1").arg(int(next), 6, 10, QChar(u'0'));
            injected[from] = steady_clock::now();
            modems.sims[which(rng) - 1]->receiveSms(from.toStdString(), "Pesan masuk " + std::to_string(next));
            ++next;
        }
        collect();
        std::this_thread::sleep_for(50ms);
    }
    modems.stop();
    std::vector<double> v;
    for (const auto& [from, s] : latency) v.push_back(s);
    const double mx = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    std::printf("receive latency (injected into the modem -> inbox row), %zu of %d SMS over %d s while sending, read "
                "period 60 s: median %.2f s, max %.2f s   | target median <= 5 s, max <= 15 s\n",
                v.size(), kSms, spreadSeconds, median(v), mx);
    std::fflush(stdout);
}

// A row queued into an idle outbox until its modem's first AT+CMGS.
void queueLatency(Modems& modems) {
    // Hides the file's kRows inside this function: 20 rows here, not 100,000.
    constexpr int kRows = 20;
    dbExec(QStringLiteral("delete from outbox"));
    modems.start(2000);
    std::this_thread::sleep_for(3s);
    std::mt19937 rng(20);
    // After each send the modem's pause of 2 s runs out first: the next row meets an idle system.
    std::uniform_int_distribution<int> pauseMs(2200, 3700);
    std::vector<double> v;
    for (int i = 0; i < kRows; ++i) {
        const int n = i % kModems + 1;
        // Taken before the insert, so that a send that follows at once is still seen as new.
        const long before = modems.cmgs(n);
        const auto t0 = steady_clock::now();
        dbExec(QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, id_hardware, "
                              "id_referensi, flag_referensi, flag_flash, ikon) values (now(), ?, 'Segera', 0, 0, ?, 0, '', "
                              "'', '')"),
               {QStringLiteral("+62812%1").arg(i, 6, 10, QChar(u'0')), n});
        while (modems.cmgs(n) == before && steady_clock::now() - t0 < 30s) std::this_thread::sleep_for(5ms);
        // The wait above gives up after 30 s, so a row that is not sent enters the figures as
        // about 30 s.
        v.push_back(duration<double>(steady_clock::now() - t0).count());
        // The row must have left the outbox before the next one is queued, or the next would not
        // meet an idle system; the wait ends 40 s after queueing at the latest.
        while (dbScalar(QStringLiteral("select count(*) from outbox")).toLongLong() > 0 && steady_clock::now() - t0 < 40s)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(milliseconds(pauseMs(rng)));
    }
    modems.stop();
    std::printf("idle outbox: queued row -> first AT+CMGS, %d rows: median %.2f s, max %.2f s   | target median <= 2 s\n",
                kRows, median(v), *std::max_element(v.begin(), v.end()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("TAVO_SMS_HOME", QByteArray(TAVO_BENCH_HOME));
    setMessageMode(MessageMode::Headless);
    // Text that is not a number becomes 0 and skips the modem runs, just as 0 does.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    if (!prepareDatabase()) return 1;
    fillOutbox(kRows);
    dispatcherCycleTime();
    dispatcherPrefixCycleTime();
    if (seconds > 0) {
        Modems modems;
        throughput(modems, seconds, 500);
        throughput(modems, seconds, 2000);
        receiveLatency(modems, std::max(60, seconds));
        queueLatency(modems);
    }
    // This thread's connection is closed while the server still runs.
    closeThreadDb();
    STOP_DATABASE_SERVICE();
    return 0;
}
