#pragma once
// Start of the background threads after the settings load, in a fixed order, and the
// threads the main program runs itself (workers) with their join at shut-down.
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace tavo {

// The threads of the system as the start sees them; the program's own set starts the
// real ones, tests a recording one.
class BackgroundThreads {
public:
    virtual ~BackgroundThreads() = default;
    virtual void startMaskingEngine() = 0;     // SMS_DIALOG_MASKING
    virtual void startMaskingDelivered() = 0;  // MASKING_GET_DELIVERED
    virtual void startMaskingSend() = 0;       // MASKING_SEND_SMS_THREAD1
    virtual void startModem(int n) = 0;        // START_THREAD_MODEM(n)
    virtual void startSynchroniser() = 0;      // THREAD_SINKRON_MYSQL_TPS_ALL
    virtual void startScheduler() = 0;         // THREAD_SINKRON_SMS_TERJADWAL_DAN_QUOTA
    virtual void startNotification() = 0;      // THREAD_SINKRON_LAIN2
    virtual void startOutboxDispatcher() = 0;  // THREAD_PROSES_CEK_OUTBOX
    // The wait between two modem thread starts.
    virtual void pause(std::chrono::milliseconds ms) = 0;
    // Waits until every modem thread has ended; false when the time-out passed first.
    virtual bool joinModemThreads(std::chrono::milliseconds timeout) = 0;
    // Waits until every other thread has ended (after FLAG_EXIT_PROGRAM is set).
    virtual bool joinWorkers(std::chrono::milliseconds timeout) = 0;
};

// Writes the version log line and starts the threads in order: masking engine, delivery
// poll, masking send thread (when the masking thread count is at least 1), one modem
// thread per slot whose role is not "0" (100 ms apart), the list-cache synchroniser, the
// scheduler, the notification thread and the outbox dispatcher. Nothing more starts
// once FLAG_EXIT_PROGRAM is set. Returns the number of threads it recorded (modem
// threads not counted).
int START_THREAD_ALL(BackgroundThreads& threads);

// Threads that run a procedure until FLAG_EXIT_PROGRAM: started, counted and joined here.
class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs fn on a new thread (its database connection is closed when fn returns).
    void spawn(const QString& name, std::function<void()> fn);
    // Waits for every spawned thread; a thread still running at the time-out is left
    // behind (logged) and false is returned.
    bool joinAll(std::chrono::milliseconds timeout);
    int running() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<State> state();
};

// The program's own set (threads of the modem engine, database layer, scheduler and
// masking client, as far as they are built in).
std::unique_ptr<BackgroundThreads> makeSystemThreads();


}  // namespace tavo
