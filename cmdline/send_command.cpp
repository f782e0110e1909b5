/*
 * Checks the SEND options and writes the SMS to the outbox, one row per number. checkSendOptions()
 * fills a SendOptions, and queueAndReport() names what was left out, opens the database, calls
 * queueOutbox() and turns the count into an exit status. PING enters at queueAndReport() with
 * options it has filled itself, so both commands report in the same way.
 */
#include "cmdline/commands.h"
#include "common/clock.h"
#include "common/db.h"
#include "utility/text_blanks.h"

namespace tavo::jexo {
namespace {

bool isDigitIn(const QString& s, char low, char high) {
    // Exactly one character is required, so an empty or longer value fails before any range test.
    return s.size() == 1 && s[0] >= QChar::fromLatin1(low) && s[0] <= QChar::fromLatin1(high);
}

}  // namespace

// The first failing check supplies the message, and options stays untouched until all of them have
// passed.
QString checkSendOptions(const CommandLine& line, SendOptions* options) {
    const QString number = line.option(QStringLiteral("number"));
    const QString text = line.option(QStringLiteral("text"));
    QString modem = line.option(QStringLiteral("modem")).trimmed();
    QString prioritas = line.option(QStringLiteral("prioritas")).trimmed();
    if (modem.isEmpty()) modem = QStringLiteral("1");
    if (prioritas.isEmpty()) prioritas = QStringLiteral("1");
    // Only the first character counts, so "75" becomes 7. modem is not shortened this way: "12"
    // has two characters and is refused below.
    prioritas = prioritas.left(1);

    if (number.trimmed().isEmpty()) return QStringLiteral("NOMOR TUJUAN TIDAK DISEBUTKAN.\r\n");
    if (text.trimmed().isEmpty()) return QStringLiteral("PESAN SMS TIDAK DISEBUTKAN.\r\n");
    if (!isDigitIn(modem.left(5), '1', '8')) return QStringLiteral("Nilai parameter MODEM antara 1-8.\r\n");
    if (!isDigitIn(prioritas, '0', '9')) return QStringLiteral("Nilai parameter PRIORITAS antara 0-9.\r\n");
    const QString symbols = checkNumberCharacters(number);
    if (!symbols.isEmpty()) return symbols;

    // Must follow checkNumberCharacters(): splitNumbers() returns no error, it only sorts the
    // numbers into the lists of options.
    splitNumbers(number, options);
    setSendText(text, options);
    options->modem = modem.toInt();
    options->prioritas = prioritas.toInt();
    return {};
}

// Needs an open connection for this thread, which queueAndReport() sees to. Each number is
// inserted by itself, so one failed row does not stop the others. errors may be null.
int queueOutbox(const SendOptions& options, const QDate& today, QStringList* errors) {
    // Rows are stamped with midnight, not the current time; the time limit is midnight two days
    // later, so Monday 00:00 gives Wednesday 00:00.
    const QDateTime day(today, QTime(0, 0));
    int queued = 0;
    for (const QString& number : options.numbers) {
        DbQuery q;
        // The six bound values follow the order of the question marks; modem lands in id_hardware.
        // Binding lets a quote in the SMS text pass as plain text.
        const bool ok = q.exec(
            QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, time_limit, "
                           "id_hardware, id_referensi, flag_referensi, flag_flash, ikon) "
                           "values (?, ?, ?, ?, 0, ?, ?, 0, 'J', 'T', '')"),
            {day, number.trimmed(), options.text, options.prioritas, day.addDays(2), options.modem});
        if (ok) ++queued;
        else if (errors) *errors << q.error();
    }
    return queued;
}

int queueAndReport(const SendOptions& options, Environment& env, Reporter& report) {
    // What will not be queued is reported before the database is opened, so the user learns it
    // even if the connection fails.
    for (const QString& n : options.tooLong)
        report.error(QStringLiteral("Jexo: the number %1 has more than 15 characters and was refused: not queued.").arg(n));
    if (!options.beyondTen.isEmpty())
        report.error(QStringLiteral("Jexo: at most ten numbers are queued at a time; not queued: %1")
                         .arg(options.beyondTen.join(u' ')));
    // textLength is the length before the cut: a text of 1700 characters leaves at most 1600 in
    // text, and the difference triggers this message.
    if (options.textLength > options.text.size())
        report.error(QStringLiteral("Jexo: the text has %1 characters; only the first 1600 are queued.")
                         .arg(options.textLength));
    // Reached when each given number was refused; the database is then not opened at all.
    if (options.numbers.isEmpty()) {
        report.info(QStringLiteral("0 of %1 SMS queued in the outbox.").arg(options.given));
        return EXIT_NOT_QUEUED;
    }
    QString error;
    if (!env.openDatabase || !env.openDatabase(&error)) {
        report.error(QStringLiteral("Jexo: the database of Tavo-SMS cannot be reached: %1\n"
                                    "Jexo does not start a database server; start Tavo-SMS (or its database server) "
                                    "first. Nothing was queued.")
                         .arg(error));
        return EXIT_DATABASE;
    }
    QStringList errors;
    const int queued = queueOutbox(options, clock::now().date(), &errors);
    for (const QString& e : errors) report.messageBox(e, QStringLiteral("Jexo"), 3);
    report.info(QStringLiteral("%1 of %2 SMS queued in the outbox.").arg(queued).arg(options.given));
    // Measured against all numbers given, not those accepted: 12 numbers with ten rows written end
    // in EXIT_NOT_QUEUED, although ten SMS are in the outbox. A caller that simply repeats the
    // command would queue these ten again.
    return queued == options.given ? EXIT_OK : EXIT_NOT_QUEUED;
}

int runSend(const CommandLine& line, Environment& env, Reporter& report) {
    SendOptions options;
    const QString error = checkSendOptions(line, &options);
    if (!error.isEmpty()) {
        report.messageBoard(error + SEND_SYNTAX);
        return EXIT_BAD_ARGUMENTS;
    }
    return queueAndReport(options, env, report);
}

}  // namespace tavo::jexo
