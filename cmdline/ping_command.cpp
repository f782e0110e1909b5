/*
 * Pings a list of hosts and queues an SMS depending on whether they answered. runPing() checks the
 * options, the characters and then each address before the first echo, so bad input costs no
 * network traffic. Each host gets five echoes, and the first host that fails ends the round. The
 * result rule is then held against that outcome, and queueAndReport() does the queuing. PingLog
 * carries progress to the Reporter and, if there is one, to the window.
 */
#include <memory>

#include "cmdline/commands.h"
#include "cmdline/windows/ping_window.h"
#include "utility/text_blanks.h"
#include "utility/vum.h"

namespace tavo::jexo {
namespace {

// The size test comes first, so an empty string is refused without reading s[0], and "10" is no
// digit.
bool digitIn(const QString& s, char low, char high) {
    return s.size() == 1 && s[0] >= QChar::fromLatin1(low) && s[0] <= QChar::fromLatin1(high);
}

// Returns the message of the first check that fails. Text, modem and prioritas are stored only
// when all checks pass; the numbers are left to runPing(), which splits them after checking their
// characters.
QString checkPingOptions(const CommandLine& line, SendOptions* options, QString* result) {
    const QString ip = line.option(QStringLiteral("ip"));
    const QString number = line.option(QStringLiteral("number"));
    const QString text = line.option(QStringLiteral("text"));
    *result = line.option(QStringLiteral("result")).left(10);
    const QString dialog = line.option(QStringLiteral("dialog")).trimmed().toLower();
    QString modem = line.option(QStringLiteral("modem")).trimmed().left(1);
    QString prioritas = line.option(QStringLiteral("prioritas")).trimmed().left(1);
    if (modem.isEmpty()) modem = QStringLiteral("1");
    if (prioritas.isEmpty()) prioritas = QStringLiteral("1");

    if (ip.trimmed().isEmpty()) return QStringLiteral("IP ADDRESS TIDAK DISEBUTKAN.\r\n");
    if (number.trimmed().isEmpty()) return QStringLiteral("NOMOR TUJUAN TIDAK DISEBUTKAN.\r\n");
    if (text.trimmed().isEmpty()) return QStringLiteral("PESAN SMS TIDAK DISEBUTKAN.\r\n");
    // Compared without case or outer blanks, so " Rto" passes; runPing() normalises result in the
    // same way before it uses it.
    const QString rule = result->trimmed().toLower();
    if (rule != QLatin1String("rto") && rule != QLatin1String("reply"))
        return QStringLiteral("RESULT = RTO atau Reply ?.\r\n");
    // Only validates the word. Whether windows open was settled in run(), where "hide" and a
    // missing option come to the same.
    if (!dialog.isEmpty() && dialog != QLatin1String("show") && dialog != QLatin1String("hide"))
        return QStringLiteral("DIALOG = Hide | Show ?.\r\n");
    if (!digitIn(modem, '1', '8')) return QStringLiteral("Nilai parameter MODEM antara 1-8.\r\n");
    if (!digitIn(prioritas, '0', '9')) return QStringLiteral("Nilai parameter PRIORITAS antara 0-9.\r\n");
    setSendText(text, options);
    options->modem = modem.toInt();
    options->prioritas = prioritas.toInt();
    return {};
}

QString checkAddressCharacters(const QString& ip) {
    for (QChar c : ip.trimmed())
        if (c != u'.' && c != u' ' && !(c >= u'0' && c <= u'9'))
            return QStringLiteral("IP ADDRESS MENGANDUNG SIMBOL.\r\nSETIAP IP ADDRESS PISAHKAN DENGAN SPASI.");
    return {};
}

// Four dot-separated numbers of 0 to 255, not 0.0.0.0.
bool isIpv4Address(const QString& address) {
    const QStringList parts = address.split(u'.');
    if (parts.size() != 4) return false;
    bool any = false;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (p.isEmpty() || p.size() > 3 || !ok || v > 255) return false;
        any = any || v != 0;
    }
    return any;
}

// The log of the run: printed line by line, shown in the window when there is one.
class PingLog {
public:
    // Owns neither argument; window may be null. runPing() declares the log after the window, so
    // the log is destroyed first.
    PingLog(Reporter& report, PingWindow* window) : report_(report), window_(window) {}
    void append(const QString& text) {
        log_ += text;
        // Keeps the first 2048 characters: once full, the window text no longer changes, while the
        // printed lines below go on whole.
        if (log_.size() > 2048) log_.truncate(2048);
        // Trimming removes the "\r\n" that the window text needs, so "\r\nPING command failed\r\n"
        // prints as one line.
        const QString line = consoleText(text).trimmed();
        if (!line.isEmpty()) report_.info(line);
        if (window_) window_->setLog(log_);
    }

private:
    Reporter& report_;
    PingWindow* window_;
    QString log_;
};

}  // namespace

int runPing(const CommandLine& line, Environment& env, Reporter& report) {
    SendOptions options;
    QString result;
    QString error = checkPingOptions(line, &options, &result);
    if (!error.isEmpty()) {
        report.messageBoard(error + PING_SYNTAX);
        return EXIT_BAD_ARGUMENTS;
    }
    // Opened before the address checks. A return on an error below destroys it at once, without
    // the wait in finish().
    std::unique_ptr<PingWindow> window;
    if (report.windows()) window = std::make_unique<PingWindow>();
    PingLog log(report, window.get());
    log.append(QStringLiteral("Checking parameters....\r\n"));

    const QString ip = line.option(QStringLiteral("ip"));
    error = checkAddressCharacters(ip);
    if (error.isEmpty()) error = checkNumberCharacters(line.option(QStringLiteral("number")));
    if (!error.isEmpty()) {
        report.messageBoard(error + PING_SYNTAX);
        return EXIT_BAD_ARGUMENTS;
    }
    // The cut leaves ample room: ten addresses of 15 characters with nine blanks between them take
    // 159.
    const QStringList addresses = splitList(ip.left(254));
    // The whole list is checked before any echo, so a wrong third address means that the first two
    // are not pinged either.
    for (const QString& address : addresses)
        if (!isIpv4Address(address)) {
            report.messageBoard(QStringLiteral("Invalid IP Address: %1\r\n").arg(address) + PING_SYNTAX);
            return EXIT_BAD_ARGUMENTS;
        }
    splitNumbers(line.option(QStringLiteral("number")), &options);

    // Without a way to send echoes nothing can be said about the hosts: no SMS.
    std::unique_ptr<IcmpSocket> socket;
    // A supplied echo replaces the socket entirely, and then no ICMP socket is opened.
    auto echo = env.echo;
    if (!echo) {
        socket = std::make_unique<IcmpSocket>();
        if (!socket->isOpen()) {
            report.messageBox(socket->error() + QStringLiteral("|Nothing was pinged and no SMS was queued."),
                              QStringLiteral("Jexo"), MSG_EXCLAMATION);
            return EXIT_NO_PING;
        }
        // The lambda holds a bare pointer; socket lives until runPing() returns, so it outlasts
        // the calls in the loop.
        echo = [s = socket.get()](std::uint32_t address, int timeoutMs) { return s->echo(address, timeoutMs); };
    }

    bool allAnswered = false;
    bool invalidAddress = false;
    for (const QString& address : addresses) {
        // Reset for each host and set again only after success. As a failure leaves the loop, true
        // at the end means that every host answered.
        allAnswered = false;
        int failures = 0;
        bool invalid = false;
        for (int attempt = 1; attempt <= 5; ++attempt) {
            const std::uint32_t value = ADDRESSSTRINGTOLONG(address);
            if (value == 0) {
                report.messageBox(QStringLiteral("Invalid IP Address"), QStringLiteral("Jexo"), MSG_INFORMATION);
                invalid = invalidAddress = true;
                break;
            }
            const bool answered = echo(value, env.echoTimeoutMs).status == IP_SUCCESS;
            // Attempts 1 and 2 are logged but do not count. Three RTOs in attempts 3 to 5 give
            // 1+1+1 = 3 and the host fails; a single reply among them gives 1+1-1 = 1, which
            // passes.
            if (attempt >= 3) failures += answered ? -1 : 1;
            log.append(QStringLiteral("Ping %1 #%2 .......[%3]\r\n")
                           .arg(address)
                           .arg(attempt)
                           .arg(answered ? QStringLiteral("reply") : QStringLiteral("RTO")));
        }
        // The remaining hosts are skipped, since one silent host already settles "not all
        // answered".
        if (failures > 2 || invalid) {
            log.append(QStringLiteral("\r\nPING command failed\r\n"));
            break;
        }
        log.append(QStringLiteral("\r\nPING command success\r\n"));
        allAnswered = true;
    }

    const QString rule = result.trimmed().toLower();
    int status = EXIT_OK;
    // With two hosts of which the second is silent, allAnswered is false: RTO queues the SMS,
    // REPLY does not. Not queuing is a normal outcome and keeps EXIT_OK.
    if ((rule == QLatin1String("rto") && allAnswered) || (rule == QLatin1String("reply") && !allAnswered)) {
        report.info(QStringLiteral("No SMS queued (result %1, %2).")
                        .arg(rule.toUpper(), allAnswered ? QStringLiteral("every host answered")
                                                         : QStringLiteral("a host did not answer")));
    } else {
        status = queueAndReport(options, env, report);
    }
    // Comes after the queuing, so the wait of the window does not delay the SMS.
    if (window) window->finish();
    // An invalid address changes the status only if nothing else went wrong; a database or queue
    // failure keeps its own code.
    return status == EXIT_OK && invalidAddress ? EXIT_BAD_ARGUMENTS : status;
}

}  // namespace tavo::jexo
