/*
 * Gives engine tests a running clock, simulated modems and a wait helper. SetUp brings the
 * process-wide modem settings to known values and starts a thread that advances the fake clock. A
 * test then adds modems, starts their threads and, where rows must go out, the dispatcher. Because
 * those parts run on their own threads, tests poll for results with waitFor. TearDown ends the
 * engine before it takes away the clock, the simulators and the files the engine uses.
 */
#pragma once
// A modem engine against simulated modems over pseudo-terminals and a fresh database.
// The engine's clock runs fast (one second per 20 ms) so its periods pass quickly.
#include <QDateTime>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_engine.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/send_journal.h"
#include "database/settings_store.h"
#include "modem/dispatcher.h"
#include "modem/kiz.h"
#include "tests/support/schema_db_test.h"
#include "tools/modemsim/modem_sim.h"

namespace tavo::test {

// Polls cond every 20 ms up to timeout.
inline bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    // The deadline uses the steady clock, so the fake engine clock does not shorten it.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A last check catches a condition that became true during the final sleep.
    return cond();
}

class EngineTest : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal assertion leaves just the base SetUp, so without this check the set-up would go
        // on without a database.
        if (HasFatalFailure()) return;
        resetModemState();
        setSendJournalPath(journalPath());
        glo::FLAG_EXIT_PROGRAM = 0;
        glo::TIMER_ROUND_ROBIN = 20;
        glo::TIMEOUT = 3;
        glo::TMP_TIMEOUT = 0;
        glo::FLAG_TOMBOL_OUTBOX_ENGINE = 1;
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
        glo::FLAG_READ_SMS_MEMORY_ME.set(QStringLiteral("T"));
        glo::COUNTER_SINKRON_SMS_TIDAK_UTUH = 0;
        glo::ID_MODEM_PANDUAN_KONEKSI = 0;
        glo::FOOTER_SMS_LINE1.set({});
        glo::FOOTER_SMS_LINE2.set({});
        glo::JAM = static_cast<std::uint8_t>(10);
        // Slots count from 1. Role "0" is what a disconnect leaves behind; addModem then gives its
        // slot a real role.
        for (int n = 1; n <= glo::MAX_MODEM; ++n) {
            glo::FILTER_MODEM[n].set(QStringLiteral("0"));
            glo::MODEM_AUTO_SINKRON[n].set(QStringLiteral("Y"));
            glo::MODEM_AUTO_SINKRON_X_DETIK[n] = 2;
            glo::QUOTA_MODEM[n] = 0;
            glo::MODEM_KIRIM_TUNDA_SMS[n] = 0;
            glo::MODEM_LIMIT_SEND_AKTIFKAN[n].set({});
            glo::MODEM_NETWORK[n].set({});
        }
        kiz::setDispatcherTiming({10, 5, 5});
        clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
        // Set before the thread starts, or its loop could end at once. A period of 2 engine
        // seconds then passes in about 40 ms.
        pumping_ = true;
        pump_ = std::thread([this] {
            while (pumping_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                clock::advance(1000);
            }
        });
    }

    void TearDown() override {
        // The clock keeps running until the engine has been joined, so waits on engine time can
        // still end. The simulators go after that, when the modem threads no longer use their
        // ports.
        kiz::stopEngine();
        EXPECT_TRUE(kiz::joinEngine(15000));
        pumping_ = false;
        if (pump_.joinable()) pump_.join();
        clock::reset();
        sims_.clear();
        glo::FLAG_EXIT_PROGRAM = 0;
        std::filesystem::remove_all(std::filesystem::path(journalPath().toStdString()).parent_path());
        SchemaDbTest::TearDown();
    }

    // A simulated modem n whose port is in the settings, and its role.
    modemsim::ModemSimulator& addModem(int n, const QString& role = QStringLiteral("2"), modemsim::SimConfig cfg = {}) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("kiz_" + std::to_string(::getpid()) + "_" + databaseName().toStdString());
        std::filesystem::create_directories(dir);
        cfg.linkPath = (dir / ("modem" + std::to_string(n))).string();
        auto sim = std::make_unique<modemsim::ModemSimulator>(cfg);
        std::string err;
        EXPECT_TRUE(sim->start(&err)) << err;
        // Modem 1 uses the key PORT, modem 2 uses PORT2.
        const QString suffix = n == 1 ? QString() : QString::number(n);
        UPDATE_KONFIGURASI_TAVO(QStringLiteral("PORT") + suffix, QString::fromStdString(sim->portPath()));
        glo::FILTER_MODEM[n].set(role);
        sims_.push_back(std::move(sim));
        // The vector holds pointers, so this reference stays valid when more modems are added,
        // until TearDown clears them.
        return *sims_.back();
    }

    void startModem(int n) { START_THREAD_MODEM(n); }

    // This test's own send journal.
    QString journalPath() const {
        // The same folder as in addModem; TearDown deletes it through this path's parent.
        const auto dir = std::filesystem::temp_directory_path() /
                         ("kiz_" + std::to_string(::getpid()) + "_" + databaseName().toStdString());
        std::filesystem::create_directories(dir);
        return QString::fromStdString((dir / "send_journal.dat").string());
    }

    bool connected(int n) {
        // Waits for the network too, because it may be filled in after the connection flag.
        return waitFor([n] { return glo::MODEM_CONNECTED[n].load() == 1 && !glo::MODEM_NETWORK[n].get().isEmpty(); });
    }

public:
    // Public and static so that a test whose fixture does not derive from EngineTest can queue
    // rows too.
    static long outboxRow(const QString& number, const QString& text, long modem, int prioritas = 0) {
        DbQuery q;
        EXPECT_TRUE(q.exec(QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                                          "id_hardware, id_referensi, flag_referensi, flag_flash, ikon) "
                                          "values (now(), ?, ?, ?, 0, ?, 0, '', '', '')"),
                           {number, text, prioritas, qlonglong(modem)}))
            << q.error().toStdString();
        return q.lastInsertId().toLongLong();
    }

protected:
    static long count(const QString& sql, const QVariantList& values = {}) { return dbScalar(sql, values).toLongLong(); }

    std::vector<std::unique_ptr<modemsim::ModemSimulator>> sims_;
    // Atomic because the test thread clears it while the pump thread reads it.
    std::atomic<bool> pumping_{false};
    std::thread pump_;
};

}  // namespace tavo::test
