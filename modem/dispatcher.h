#pragma once
// The outbox dispatcher: every ten seconds it hands outbox ids to the sending modems' slots.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace tavo::kiz {

struct DispatcherTiming {
    long tickMs = 1000;        // one tick adds 100 hundredths; a cycle is due at 1000
    long stepPauseMs = 500;    // pause after each step
    long endPauseMs = 1000;    // pause at the end of a cycle
};
void setDispatcherTiming(const DispatcherTiming& t);
DispatcherTiming dispatcherTiming();

// One dispatcher cycle on this thread (also used by the tests and the benchmark).
void Proses_Cek_Outbox();

// Modem n sends the last id it holds: the dispatcher runs a cycle at once (without its
// pauses) instead of waiting for its next tick.
void requestRefill(long n);

// What the ready-modem scan found.
struct ReadyScan {
    bool ready = false;
    std::vector<long> modems;     // ready modems (role "2", error code 0, network known)
    std::vector<long> slotIds;    // ids held in a slot of a ready modem, and ids whose record is pending
    struct Network {
        QString code;
        int modems = 0;
    };
    std::vector<Network> networks;  // at most 10, in modem order
};
ReadyScan Cek_Modem_Siap(bool prefixFilter);

// A row of prefix_area with its prefix in the form numbers are stored in ("+62852").
struct PrefixEntry {
    QString form;
    QString network;  // mobile_country_code, trailing blanks cut
    bool hasNetwork = false;
};

// The statements of the three steps, with their values.
struct Statement {
    QString sql;
    QVariantList values;
};
Statement byModemStatement(const ReadyScan& scan);

// A set of numbers of the automatic channel, written twice: as ranges of the outbox key
// (id_hardware, no_handphone), and without any key range.
struct NumberSet {
    bool empty = false;
    QString ranged, plain;
    QVariantList rangedValues, plainValues;
};
// Numbers that start with one of the forms.
NumberSet startingWith(const QStringList& forms);
// Numbers whose first six characters are no prefix's first six.
NumberSet unknownPrefix(const std::vector<PrefixEntry>& prefixes);
// Counts the set's rows up to upTo.
Statement countStatement(const NumberSet& set, int upTo);
// The set's best rows not held in a slot.
Statement setStatement(const ReadyScan& scan, const NumberSet& set, bool ranged, int limit);

}  // namespace tavo::kiz
