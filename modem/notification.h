#pragma once
// The notification thread: the sent-SMS notice every 3 s, the check every 30 s that the
// channel chosen for auto-reply, auto-respond and auto-forward can work, and (customer
// build "pxu") the daily report SMS every 600 s. Periods are adjustable for tests.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

#include "utility/number_text.h"

namespace tavo {

// Queues the daily report when due: 0 none of the modems 1..8 is on or queueing failed,
// 1 queued, 2 the report for yesterday was already sent.
std::uint8_t TM_CEK_KIRIM_LOG_SMS_KERBOSI();
// The thread's body: ticks until glo::FLAG_EXIT_PROGRAM or a stop request.
void THREAD_SINKRON_LAIN2();

namespace kiz {

struct NotificationPeriods {
    int tickMs = 1000;
    long noticeHundredths = 300;
    long channelCheckHundredths = 3000;
    long reportHundredths = 60000;  // runs when the counter passes this value
    long answerTimeoutSeconds = 300;  // how long a question waits for the user's answer
};
// Also starts the report and check counters afresh.
void setNotificationPeriods(const NotificationPeriods& periods);
NotificationPeriods notificationPeriods();

// Opens the masking account window (KONFIGURASI_AKUN_MASKING of the masking client, with
// "1"); the main program installs it. Called on the GUI thread.
void setMaskingAccountWindow(std::function<void(const QString&)> open);

// One tick of the thread's timer.
void notificationTick();

// Starts the thread once (false when it already runs), asks it to end, waits for it.
bool startNotificationThread();
void stopNotificationThread();
void joinNotificationThread();
// The sent notice: sound and pop-up when SMS were sent since the last one; clears the count.
void notifySentSms();
// The channel checks of Auto-Reply, Auto-Respond and Auto-Forward.
void checkAnswerChannels();

// Texts.
QString sentNoticeText(long count);  // "<count> SMS telah terkirim."
QString dailyReportText(const QString& idInstalasi, const QDate& day, qint64 inboxCount, qint64 sentCount);

enum class ChannelProblem { None, PrefixFilterOff, MaskingAccountMissing, ModemCannotSend };
struct ChannelCheckInput {
    QString feature;        // "Auto-Reply", "Auto-Respond", "Auto-Forward"
    bool switchedOn = false;
    QString channelChoice;  // "1" receiving modem, "2" the chosen channel
    long channel = 0;       // modem number, 9901 automatic, 9903 masking
    bool prefixFilterOn = false;
    bool maskingAccountSet = false;
    bool channelModemCanSend = false;  // role "2" of the chosen modem
    bool anyModemCanSend = false;
};
// What the check finds, and the text of its box ("" for None).
ChannelProblem channelProblem(const ChannelCheckInput& in);
QString channelProblemText(ChannelProblem problem, const QString& feature, long channel);

}  // namespace kiz
}  // namespace tavo
