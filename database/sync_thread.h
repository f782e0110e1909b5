#pragma once
// The change-feed synchroniser: a background thread that, every period (5 seconds),
// looks which tables have feed rows and starts one drain thread per table; when the
// feed holds no outbox rows it starts the outbox staging step instead.
#include <chrono>

namespace tavo {

// Starts the synchroniser thread once; a second call while it runs does nothing.
void START_THREAD_SINKRON_MYSQL_TPS_ALL();
// Asks it to stop and waits for it and for the drains it started.
void STOP_THREAD_SINKRON_MYSQL_TPS_ALL();
bool isSinkronRunning();
// The synchroniser body (runs until glo::FLAG_EXIT_PROGRAM is set or stop is requested).
void THREAD_SINKRON_MYSQL_TPS_ALL();

// One dispatch: starts the drains the feed asks for. With wait, returns when they ended.
void SINKRON_DISPATCH(bool wait = false);
// Waits until every drain started by a dispatch has ended.
void waitSinkronDrains();

// Period between two dispatches (default 5 s); tests and benchmarks shorten it.
void setSinkronPeriod(std::chrono::milliseconds period);

}  // namespace tavo
