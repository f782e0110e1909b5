#pragma once
// Pieces of multipart SMS whose other parts have not arrived yet (the queue QSMSPART):
// one row per modem, memory and message, counting the inbox reads that saw it.
#include <QString>
#include <map>
#include <set>

#include "common/guarded.h"

namespace tavo::kiz {

struct SMSPART_ROW {
    int COUNT = 0;       // reads that saw the message unfinished
    bool seen = false;   // seen in the read under way
    bool givenUp = false;
};

struct PartKey {
    int modem = 0;
    QString memory;
    QString sender;
    int reference = -1;
    int total = 0;
    bool operator<(const PartKey& o) const;
};

// Makes the key of a piece from its sender, "part/total" text and concatenation reference.
PartKey partKeyOf(int modem, const QString& memory, const QString& sender, const QString& partInfo, int reference);

class PartTracker {
public:
    // A read of one memory starts: nothing is seen yet.
    void beginRead(int modem, const QString& memory);
    // A piece of key is in the read; true when its message is given up now (counted once per read).
    bool seePiece(const PartKey& key, int limit);
    // The read ended whole: rows of this modem and memory not seen (joined or deleted) go away.
    void endRead(int modem, const QString& memory);
    void forget(const PartKey& key);
    int count(const PartKey& key) const;
    size_t size() const;
    void clear();

private:
    Guarded<std::map<PartKey, SMSPART_ROW>> rows_;
};

PartTracker& QSMSPART();

}  // namespace tavo::kiz
