// Runs the modem engine for one modem until it is killed: the child of the kill test.
// Arguments: database name, modem port, send journal file.
#include <QCoreApplication>
#include <thread>

#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/send_journal.h"
#include "database/settings_store.h"
#include "modem/dispatcher.h"
#include "modem/kiz.h"
#include "services/ulk.h"
#include "tests/support/db_test.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    using namespace tavo;
    test::initTestEnvironment();
    DbParams p = connectionSettings();
    p.database = QString::fromLocal8Bit(argv[1]);
    setDbParams(p);
    resetModemState();
    setSendJournalPath(QString::fromLocal8Bit(argv[3]));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("PORT"), QString::fromLocal8Bit(argv[2]));
    glo::TIMER_ROUND_ROBIN = 10;
    glo::TIMEOUT = 5;
    glo::FLAG_TOMBOL_OUTBOX_ENGINE = 1;
    glo::FILTER_MODEM[1].set(QStringLiteral("2"));
    glo::MODEM_AUTO_SINKRON[1].set(QStringLiteral("T"));
    kiz::setDispatcherTiming({10, 5, 5});
    START_THREAD_MODEM(1);
    kiz::startDispatcher();
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
