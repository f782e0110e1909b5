/*
 * Runs the periodic background jobs: the sent notice, the daily report and the channel checks.
 * Each tick adds 100 to the job counters, and a job whose counter has reached its period resets it
 * and runs within that same tick. The jobs therefore run one after another, and a question waiting
 * for its answer holds up the rest. Settings come from the shared globals, while the periods and
 * the masking window callback sit in guarded holders because other threads may set them. The
 * thread is started, asked to stop and then joined through one runner.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "modem/notification.h"
#include "modem/notifier.h"
#include "modem/scheduler_thread_runner.h"
#include "utility/vum.h"
#include "utility/window_registry.h"

namespace tavo {
namespace kiz {
namespace {

Guarded<NotificationPeriods> periods;
Guarded<std::function<void(const QString&)>> maskingWindow;
ThreadRunner runner;
std::atomic<long> reportCounter{0};
std::atomic<long> checkCounter{0};

constexpr std::uint8_t kMaskingWindowKind = 122;

// isModem is tested first, so a channel such as 9901 or 9903 is answered with false and never used
// as an index into FILTER_MODEM.
bool roleCanSend(long n) { return glo::isModem(n) && glo::FILTER_MODEM[n].get().trimmed() == QLatin1String("2"); }

// The lowest number with role "2" wins; 0 means that no modem up to the limit has it.
long firstSendingModem(int upTo) {
    for (int n = 1; n <= upTo; ++n)
        if (roleCanSend(n)) return n;
    return 0;
}

std::uint8_t ask(const QString& text, long kind, const QString& buttons, std::uint8_t defaultButton) {
    return MESSAGEEX(text, QStringLiteral("Tavo-SMS"), kind, buttons, defaultButton,
                     periods.get().answerTimeoutSeconds);
}

void openMaskingAccountWindow() {
    // A window that is already open gets the focus instead of a second one being opened.
    if (const long id = IS_RUNNING_WINDOW(kMaskingWindowKind)) {
        FOKUS_WINDOW(id);
        return;
    }
    const auto open = maskingWindow.get();
    if (!open) return;
    // This runs on the notification thread, so the call is queued to the thread of the application
    // object and returns at once. The lambda holds its own copy of the callback, because the local
    // one is gone by the time it runs.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [open] { open(QStringLiteral("1")); }, Qt::QueuedConnection);
}

void checkOne(const QString& feature, bool switchedOn, const QString& choice, long channel) {
    ChannelCheckInput in;
    in.feature = feature;
    in.switchedOn = switchedOn;
    in.channelChoice = choice;
    in.channel = channel;
    in.prefixFilterOn = glo::AKTIFKAN_FILTER_PREFIX.get().trimmed() == QLatin1String("Y");
    in.maskingAccountSet =
        !glom::MASKING_USER.get().trimmed().isEmpty() && !glom::MASKING_PASSWORD.get().trimmed().isEmpty();
    in.channelModemCanSend = roleCanSend(channel);
    // Any nonzero answer counts as a modem able to send; channelProblem uses it to stay silent
    // when there is none.
    in.anyModemCanSend = GET_MODEM_BISA_KIRIM_SMS() != 0;
    const ChannelProblem problem = channelProblem(in);
    const QString text = channelProblemText(problem, feature, channel);
    switch (problem) {
        case ChannelProblem::PrefixFilterOff:
            if (ask(text, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 1) == 1) {
                // Both places are set: the stored configuration keeps the choice, and the global
                // makes the next check see "Y" and not ask again.
                UPDATE_KONFIGURASI_TAVO(QStringLiteral("AKTFPREFIX"), QStringLiteral("Y"));
                glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
            }
            break;
        case ChannelProblem::MaskingAccountMissing:
            // The default button here is the second, unlike the prefix question, where it is the
            // first. In both, just answer 1 acts.
            if (ask(text, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 2) == 1) openMaskingAccountWindow();
            break;
        case ChannelProblem::ModemCannotSend:
            ask(text, MSG_INFORMATION, {}, 0);
            break;
        case ChannelProblem::None:
            break;
    }
}

bool isOn(const glo::Text& flag) { return flag.get().trimmed() == QLatin1String("Y"); }

}  // namespace

void setNotificationPeriods(const NotificationPeriods& p) {
    periods.set(p);
    reportCounter = 0;
    checkCounter = 0;
}
NotificationPeriods notificationPeriods() { return periods.get(); }
void setMaskingAccountWindow(std::function<void(const QString&)> open) { maskingWindow.set(std::move(open)); }

void notifySentSms() {
    // Reading and clearing happen in one step, so an SMS counted after this point is kept for the
    // next notice instead of being lost. The count is used up even when both sound and pop-up are
    // off.
    const long count = glo::COUNTER_NOTIFIKASI_SMS_OUT.exchange(0);
    if (count <= 0) return;
    const auto notifier = engineNotifier();
    const QString wav = soundFile(glo::WAV_SENT.get());
    if (notifier && !wav.isEmpty()) notifier->playSound(wav);
    if (notifier && glo::NOTIFIKASI_POPUP_SMS_KELUAR.get().trimmed() == QLatin1String("Y"))
        notifier->popup(QStringLiteral("SMS Terkirim"), sentNoticeText(count));
}

void checkAnswerChannels() {
    checkOne(QStringLiteral("Auto-Reply"), isOn(glo::AKTIFKAN_AUTO_REPLY_GLOBAL) || isOn(glo::AKTIFKAN_AUTO_REPLY_KONTAK),
             glo::AUTO_REPLY_MODEM_KIRIM.get(), glo::AUTO_REPLY_MODEM_TERTENTU);
    checkOne(QStringLiteral("Auto-Respond"), isOn(glo::AKTIFKAN_AUTO_RESPOND_FIXED), glo::AUTO_RESPOND_MODEM_KIRIM.get(),
             glo::AUTO_RESPOND_MODEM_TERTENTU);
    checkOne(QStringLiteral("Auto-Forward"),
             isOn(glo::AKTIFKAN_AUTO_FORWARD_GLOBAL) || isOn(glo::AKTIFKAN_AUTO_FORWARD_GRUP) ||
                 isOn(glo::AKTIFKAN_AUTO_FORWARD_KONTAK),
             glo::AUTO_FORWARD_MODEM_KIRIM.get(), glo::AUTO_FORWARD_MODEM_TERTENTU);
}

void notificationTick() {
    const NotificationPeriods p = periods.get();
    // The step is a fixed 100 whatever tickMs is, so the periods really count ticks. With 300 the
    // notice comes on every third tick, and a shorter tickMs speeds up all the jobs together.
    if ((glo::TIMER_NOTIFIKASI_SMS_OUT += 100) >= p.noticeHundredths) {
        glo::TIMER_NOTIFIKASI_SMS_OUT = 0;
        notifySentSms();
    }
    if (glo::ID_TAILORMADE.get().trimmed() == QLatin1String("pxu")) {
        // In whole numbers this means reaching the period: with 60000 the report check runs on the
        // 600th tick.
        if ((reportCounter += 100) > p.reportHundredths - 1) {
            reportCounter = 0;
            TM_CEK_KIRIM_LOG_SMS_KERBOSI();
        }
    }
    if ((checkCounter += 100) >= p.channelCheckHundredths) {
        checkCounter = 0;
        checkAnswerChannels();
    }
}

}  // namespace kiz

std::uint8_t TM_CEK_KIRIM_LOG_SMS_KERBOSI() {
    bool anyOn = false;
    // Any role except empty or "0" counts as on here, which is wider than the role "2" that
    // firstSendingModem looks for below.
    for (int n = 1; n <= 8; ++n) {
        const QString role = glo::FILTER_MODEM[n].get().trimmed();
        if (!role.isEmpty() && role != QLatin1String("0")) anyOn = true;
    }
    if (!anyOn) return 0;

    // The path is worked out on first use and kept in the global; a path already set there is
    // respected.
    if (glo::LOGPXU.get().isEmpty())
        glo::LOGPXU.set(QDir(glo::ROOT_USER_PUBLIC.get()).filePath(QStringLiteral("logpxu.dat")));
    const QString markerPath = glo::LOGPXU.get();
    const QDateTime now = clock::now();
    const QDate yesterday = now.date().addDays(-1);
    const QString mark = yesterday.toString(QStringLiteral("yyyy-MM-dd"));
    {
        QFile marker(markerPath);
        // The marker file holds one reported day per line. A file that cannot be opened, as before
        // the first report, counts as nothing sent yet.
        if (marker.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!marker.atEnd())
                if (QString::fromUtf8(marker.readLine()).trimmed() == mark) return 2;
        }
    }

    // The table name is joined into the query because a placeholder can bind a value but not a
    // name; the callers pass two fixed names. A failed query gives 0, and the report goes on with
    // that number.
    const auto count = [&](const QString& table) -> qint64 {
        bool ok = false;
        const QVariant v = dbScalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where date(tanggal) = ?"),
                                    {mark}, &ok);
        return ok ? v.toLongLong() : 0;
    };
    const qint64 inboxCount = count(QStringLiteral("inbox"));
    const qint64 sentCount = count(QStringLiteral("sent"));
    QString idInstalasi = glo::ID_INSTALASI.get();
    const QString text = kiz::dailyReportText(idInstalasi, yesterday, inboxCount, sentCount);
    const long modem = kiz::firstSendingModem(8);

    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const std::uint8_t queued =
        INSERT_OUTBOX(now.toString(format), now.addDays(1).toString(format), glo::TM_NOMOR_SERVER_KERBOSI.get(), text, 9,
                      modem, 0, QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("S"), 0, 1);
    // The day is marked after the queueing has succeeded. Marking it earlier would make a failed
    // insert look sent, while now the next report period tries again.
    if (queued) {
        QFile marker(markerPath);
        if (marker.open(QIODevice::Append | QIODevice::Text)) marker.write((mark + QLatin1Char('\n')).toUtf8());
    }
    return queued ? 1 : 0;
}

void THREAD_SINKRON_LAIN2() {
    // The flag is 2 while the counters are being reset, 1 while the loop runs and 0 once the
    // thread is done.
    glo::FLAG_SINKRON_LAIN2_DIALOG = 2;
    glo::TIMER_NOTIFIKASI_SMS_OUT = 0;
    kiz::reportCounter = 0;
    kiz::checkCounter = 0;
    glo::FLAG_SINKRON_LAIN2_DIALOG = 1;
    // Both end conditions are tested between ticks, so a tick that has begun finishes its jobs
    // first.
    while (glo::FLAG_EXIT_PROGRAM == 0 && !kiz::runner.stopRequested()) {
        kiz::notificationTick();
        kiz::runner.waitFor(kiz::periods.get().tickMs);
    }
    // The database is closed on the thread that used it, and before the flag says the thread has
    // ended.
    closeThreadDb();
    glo::FLAG_SINKRON_LAIN2_DIALOG = 0;
}

namespace kiz {
bool startNotificationThread() {
    return runner.start([] { THREAD_SINKRON_LAIN2(); });
}
// This merely asks. Call it before joinNotificationThread, which otherwise waits until the
// program's exit flag ends the loop.
void stopNotificationThread() { runner.requestStop(); }
void joinNotificationThread() { runner.join(); }
}  // namespace kiz

}  // namespace tavo
