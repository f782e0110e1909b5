/*
 * Picks the command by the first word and supplies the real Environment behind the commands. run()
 * builds the CommandLine and the Reporter, hands both to one command and returns its exit status.
 * defaultEnvironment() only stores functions for the database, the program lock, the start and the
 * cache removal; their work happens when a command calls them.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "cmdline/commands.h"
#include "common/db.h"
#include "services/instance_lock.h"
#include "services/ulk.h"

namespace tavo::jexo {

int run(const QStringList& words, Environment& env) {
    const CommandLine line(words);
    const QString command = line.command();
    // Both conditions are needed: -dialog=show without a display falls back to printed output.
    const bool windows =
        env.display && line.option(QStringLiteral("dialog")).trimmed().compare(QLatin1String("show"), Qt::CaseInsensitive) == 0;
    Reporter report(env, windows);
    if (command == QLatin1String("SEND")) return runSend(line, env, report);
    if (command == QLatin1String("PING")) return runPing(line, env, report);
    if (command == QLatin1String("FORCE") || command == QLatin1String("/FORCE")) return runForce(line, env, report);
    if (command == QLatin1String("/?") || command == QLatin1String("-HELP") || command == QLatin1String("--HELP"))
        return runHelp(line, env, report);
    // words.first() is reached only for a non-empty command, so an empty word list never gets
    // there. It shows the word as typed, not in upper case.
    report.error(command.isEmpty() ? QStringLiteral("Jexo: no command given. Commands: SEND, PING, FORCE, --HELP.")
                                   : QStringLiteral("Jexo: unknown command \"%1\". Commands: SEND, PING, FORCE, --HELP.")
                                         .arg(words.first()));
    return EXIT_BAD_ARGUMENTS;
}

Environment defaultEnvironment(QTextStream* out, QTextStream* err, bool display) {
    Environment env;
    env.out = out;
    env.err = err;
    env.display = display;
    // The keys and connection parameters are set before threadDb() is asked for the connection.
    // error must not be null, because a failure writes to it.
    env.openDatabase = [](QString* error) {
        setCipherKeys(loadCipherKeys(configFolder()));
        setDbParams(connectionSettings());
        if (threadDb().isOpen()) return true;
        *error = lastDbError();
        return false;
    };
    // applicationDirPath() needs the application object, so main() creates that before it calls
    // this function.
    env.mainProgram = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("tavo-sms"));
    env.mainProgramRunning = [] { return programLockHeld(); };
    // Detached, so the started program lives on after jexo exits.
    env.startProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
    env.removeCaches = [] { REMOVE_FILE_BUFFER(); };
    // Keeps the out pointer, so the stream must outlive the Environment.
    env.askTerminal = [out](const QString& text) -> std::optional<bool> {
        // Both ends must be a terminal: with input from a pipe nobody could answer, and with
        // redirected output nobody would see the question.
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return std::nullopt;
        *out << consoleText(text) << QStringLiteral("\n\nOkay, Lanjutkan? (y/T) ") << Qt::flush;
        QTextStream in(stdin);
        // Enter alone or end of input gives an empty answer, which counts as no.
        const QString answer = in.readLine().trimmed().toLower();
        return answer == QLatin1String("y") || answer == QLatin1String("ya") || answer == QLatin1String("yes") ||
               answer == QLatin1String("okay") || answer == QLatin1String("ok");
    };
    return env;
}

}  // namespace tavo::jexo
