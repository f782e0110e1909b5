#pragma once
// One modem's thread: its component object, the request loop and the handlers.
#include <QString>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "modem/error_class.h"

namespace tavo {
class ostrelvanide;

namespace kiz {

class ModemThread {
public:
    explicit ModemThread(int n);
    ~ModemThread();
    ModemThread(const ModemThread&) = delete;
    ModemThread& operator=(const ModemThread&) = delete;

    // The whole life of the thread: start, loop until the role is "0" or the program exits, end.
    void run();

private:
    bool wizardHolds() const;
    bool roleOff() const;
    bool stopping() const;
    void loadSerialSettings();
    void applyComponentSettings();
    void cycle();
    void idleChecks(int& r, bool& endEarly);
    void runHandler(int r);
    void timeAccounting();
    void sleepBetweenCycles();
    bool announcedRead();
    void drawGapLength();
    void setStatus(const QString& word);
    void keepError();
    void classify();
    void markGone();

    // Handlers.
    void connectModem();
    void readInformation();
    void signalCheck();
    void ussd();
    void atCommand();
    void disconnectModem();
    void detectPorts();
    void sendStep();
    void readInbox();
    bool readMemory(const QString& memory);
    void handleMessage(int k);
    void storeInbox();
    void keepUnreadable();

    struct ReadMarks {
        bool processed = false;
        bool spam = false;
        bool status = false;
        int taken = 0;
    };

    const int n_;
    std::unique_ptr<ostrelvanide> obj_;
    ErrorClassifier errors_;
    std::mt19937 rng_;

    long clockMark_ = 0;   // hundredths since midnight
    int hourMark_ = -1;
    long gapTimer_ = 0;    // hundredths since the last SMS
    long gapLength_ = 0;   // seconds
    long signalTimer_ = 0;
    bool closing_ = false;
    bool sendTried_ = false;  // the last cycle handed an SMS to the modem

    long lastInboxId_ = 0;
    bool lastStoreFailed_ = false;
    ReadMarks marks_;
    QString lastSender_, lastText_;
    QString currentMemory_;

    // Received SMS being handled, by their stored slots and PDUs: what is done stays done
    // when a later step fails and the SMS is read again.
    struct Handled {
        QString memory;
        bool seen = false;
        bool registered = false;  // registration run
        bool customer = false;    // customer parser run
        bool consumed = false;    // stored (or taken as a report or spam): only its delete is left
    };
    std::map<std::string, Handled> handled_;
    std::set<std::string> unreadableKept_;  // unreadable PDUs kept in a file whose delete failed
};

}  // namespace kiz
}  // namespace tavo
