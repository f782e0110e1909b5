#pragma once
// Moving or deleting every outbox SMS of one sending channel (a modem number, 9901 or
// 9903) in one transaction, and tidying the outbox slots of the modems concerned.
#include <QString>
#include <functional>

namespace tavo {

// 1 when the outbox holds a row of channel, 0 when none, -1 on failure (error set).
int outboxChannelHasRows(long channel, QString* error = nullptr);

struct OutboxChannelOutcome {
    enum Kind { Done, Busy, Failed };
    Kind kind = Failed;
    QString error;  // driver message (Failed)
    long rows = 0;  // rows changed (Done)
};

struct OutboxChannelOptions {
    int tries = 5;             // a try waits at most a second for a row lock
    long automaticPauseMs = 2000;  // after a move to or from 9901
    std::function<void()> beforeTry;  // tests: called before each try
};

// Hands the rows of source to target. While it runs, the modems of either side (not 9901)
// take no new rows; on success the source modem's slots are emptied (every modem's when
// 9901 is a side) and the sides' auto-send values come back. On failure nothing changed:
// rows, slots and auto-send values stay as they were.
OutboxChannelOutcome moveOutboxChannel(long source, long target, const OutboxChannelOptions& options = {});
// Deletes the rows of channel; on success a modem's slots are emptied.
OutboxChannelOutcome deleteOutboxChannel(long channel, const OutboxChannelOptions& options = {});

}  // namespace tavo
