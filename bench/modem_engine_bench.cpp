// Modem engine figures: the dispatcher's cycle time over 100 000 queued rows, and the
// send throughput of 16 simulated modems that answer each AT+CMGS after 3 seconds.
// Usage: modem_engine_bench [seconds of the throughput run, default 60; 0 skips it]
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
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
    p.database.clear();
    setDbParams(p);
    dbExec(QStringLiteral("drop database if exists tavo_bench"));
    if (!dbExec(QStringLiteral("create database tavo_bench character set utf8mb4"), {}, &error)) {
        std::fprintf(stderr, "create database: %s\n", qPrintable(error));
        return false;
    }
    p.database = QStringLiteral("tavo_bench");
    setDbParams(p);
    return createCurrentSchema(&error) || (std::fprintf(stderr, "schema: %s\n", qPrintable(error)), false);
}

void fillOutbox(int rows) {
    for (int start = 0; start < rows; start += 1000) {
        QString sql = QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                                     "id_hardware, id_referensi, flag_referensi, flag_flash, ikon) values ");
        QVariantList v;
        for (int i = start; i < std::min(rows, start + 1000); ++i) {
            sql += (i == start ? QStringLiteral("") : QStringLiteral(",")) +
                   QStringLiteral("(now(), ?, 'Pesan percobaan', ?, 0, ?, 0, '', '', '')");
            v << QStringLiteral("+62811%1").arg(i, 7, 10, QChar(u'0')) << (i % 10) << (i % kModems + 1);
        }
        dbExec(sql, v);
    }
}

void dispatcherCycleTime() {
    for (int n = 1; n <= kModems; ++n) {
        glo::FILTER_MODEM[n].set(QStringLiteral("2"));
        glo::MODEM_NETWORK[n].set(QStringLiteral("51010"));
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
    }
    kiz::setDispatcherTiming({1000, 0, 0});
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        KOSONGKAN_ARRAY_MODEM_ALL();
        const auto t0 = steady_clock::now();
        kiz::Proses_Cek_Outbox();
        ms.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
    }
    long placed = 0;
    for (int n = 1; n <= kModems; ++n)
        for (int s = 1; s <= 3; ++s) placed += ARR_MODEM_OUTBOX(n, s) != 0;
    std::sort(ms.begin(), ms.end());
    std::printf("dispatcher cycle over %d rows, %d modems (pauses left out): median %.1f ms, max %.1f ms"
                "   | target < 100 ms\n", kRows, kModems, ms[ms.size() / 2], ms.back());
    std::printf("ids placed per cycle: %ld   | limit 3 per modem = %d\n", placed, 3 * kModems);
    KOSONGKAN_ARRAY_MODEM_ALL();
    resetModemState();
}

// The automatic channel with the prefix choice on: the outbox rows go to channel 9901 and
// prefix_area holds prefixes both as typed ("0811...") and in the stored form ("+62812...").
void dispatcherPrefixCycleTime() {
    dbExec(QStringLiteral("update outbox set id_hardware = 9901"));
    dbExec(QStringLiteral("delete from prefix_area"));
    for (int i = 0; i < 40; ++i) {
        const QString digits = QStringLiteral("81%1").arg(i, 2, 10, QChar(u'0'));
        const QString prefix = i % 2 ? QStringLiteral("+62") + digits : QStringLiteral("0") + digits;
        dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values (?, ?)"),
               {prefix, QStringLiteral("5101%1").arg(i % 4)});
    }
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("1"));
    for (int n = 1; n <= kModems; ++n) {
        glo::FILTER_MODEM[n].set(QStringLiteral("2"));
        glo::MODEM_NETWORK[n].set(QStringLiteral("5101%1").arg(n % 4));
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
    }
    kiz::setDispatcherTiming({1000, 0, 0});
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        KOSONGKAN_ARRAY_MODEM_ALL();
        const auto t0 = steady_clock::now();
        kiz::Proses_Cek_Outbox();
        ms.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
    }
    long placed = 0;
    for (int n = 1; n <= kModems; ++n)
        for (int s = 1; s <= 3; ++s) placed += ARR_MODEM_OUTBOX(n, s) != 0;
    std::sort(ms.begin(), ms.end());
    std::printf("dispatcher cycle, automatic channel by prefix (both prefix forms), %d rows: median %.1f ms, "
                "max %.1f ms   | target < 100 ms\n", kRows, ms[ms.size() / 2], ms.back());
    std::printf("ids placed per cycle: %ld\n", placed);
    KOSONGKAN_ARRAY_MODEM_ALL();
    resetModemState();
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
    dbExec(QStringLiteral("update outbox set id_hardware = (id_outbox % %1) + 1").arg(kModems));
}

void throughput(int seconds) {
    std::vector<std::unique_ptr<modemsim::ModemSimulator>> sims;
    const QString dir = QDir(glo::ROOT_USER_PUBLIC.get()).filePath(QStringLiteral("bench-modems"));
    QDir().mkpath(dir);
    for (int n = 1; n <= kModems; ++n) {
        modemsim::SimConfig cfg;
        cfg.linkPath = QDir(dir).filePath(QStringLiteral("modem%1").arg(n)).toStdString();
        auto sim = std::make_unique<modemsim::ModemSimulator>(cfg);
        sim->start();
        sim->setSendDelay(3000ms);
        UPDATE_KONFIGURASI_TAVO(n == 1 ? QStringLiteral("PORT") : QStringLiteral("PORT%1").arg(n),
                                QString::fromStdString(sim->portPath()));
        glo::FILTER_MODEM[n].set(QStringLiteral("2"));
        sims.push_back(std::move(sim));
    }
    glo::TIMER_ROUND_ROBIN = 2000;
    glo::TIMEOUT = 15;
    glo::FLAG_TOMBOL_OUTBOX_ENGINE = 1;
    kiz::setDispatcherTiming({});
    for (int n = 1; n <= kModems; ++n) START_THREAD_MODEM(n);
    const auto connectedAll = [] {
        for (int n = 1; n <= kModems; ++n)
            if (glo::MODEM_CONNECTED[n].load() != 1 || glo::MODEM_NETWORK[n].get().isEmpty()) return false;
        return true;
    };
    for (int i = 0; i < 300 && !connectedAll(); ++i) std::this_thread::sleep_for(100ms);
    kiz::startDispatcher();
    long idleSamples = 0, samples = 0;
    // Steady state: counted from the end of the first dispatch (about 11 s in).
    std::this_thread::sleep_for(12s);
    const long sentAtFirst = dbScalar(QStringLiteral("select count(*) from sent")).toLongLong();
    const auto t1 = steady_clock::now();
    while (steady_clock::now() - t1 < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(100ms);
        for (int n = 1; n <= kModems; ++n) {
            ++samples;
            bool any = false;
            for (int s = 1; s <= 3; ++s) any = any || ARR_MODEM_OUTBOX(n, s) != 0;
            if (!any && glo::REQUEST[n].load() != glo::REQ_SENDING) ++idleSamples;
        }
    }
    const double elapsed = duration<double>(steady_clock::now() - t1).count();
    const long steady = dbScalar(QStringLiteral("select count(*) from sent")).toLongLong() - sentAtFirst;
    glo::FLAG_EXIT_PROGRAM = 1;
    kiz::joinEngine(30000);
    const long sent = steady;
    // Pacing: a dispatch about every 10 s plus its own pauses (2.5 s), 3 ids per modem each;
    // a modem sends one SMS per thread cycle: the 3 s answer plus the 2 s sleep. Every 60 s
    // (the modem's inbox sync period) one cycle reads the inbox instead: 2 s sleep + the read.
    const double dispatchPeriod = 12.5;
    const double cycle = 3.0 + 2.0;
    const double syncPeriod = 60.0, syncCycle = 2.0 + 0.1;
    const double byDispatch = kModems * 3 / dispatchPeriod;
    const double byModem = kModems / cycle;
    const double byModemWithSync = byModem * (syncPeriod - syncCycle) / syncPeriod;
    const double bare = std::min(byDispatch, byModem);
    const double limit = std::min(byDispatch, byModemWithSync);
    const double rate = sent / elapsed;
    std::printf("throughput over %.0f s: %ld SMS, %.2f SMS/s   | pacing limit %.2f SMS/s (3 ids per modem per "
                "%.1f s dispatch: %.2f; one SMS per 3 s + 2 s cycle less one inbox read cycle a minute: %.2f) "
                "= %.0f %% (target >= 95 %%); without the inbox reads the limit is %.2f SMS/s = %.0f %%\n",
                elapsed, sent, rate, limit, dispatchPeriod, byDispatch, byModemWithSync, 100.0 * rate / limit, bare,
                100.0 * rate / bare);
    std::printf("modem idle with rows waiting (no id in a slot, not sending): %.1f %% of samples   | target 0 %%\n",
                samples ? 100.0 * idleSamples / samples : 0.0);
}



}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("TAVO_SMS_HOME", QByteArray(TAVO_BENCH_HOME));
    setMessageMode(MessageMode::Headless);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (!prepareDatabase()) return 1;
    fillOutbox(kRows);
    dispatcherCycleTime();
    dispatcherPrefixCycleTime();
    if (seconds > 0) throughput(seconds);
    closeThreadDb();
    STOP_DATABASE_SERVICE();
    return 0;
}
