/*
 * Asks before deleting the list caches of Tavo-SMS and restarts that program to rebuild them; also
 * builds and shows the help. runForce() passes a fixed row of gates: the main program must not
 * run, the user must agree, and the executable must exist. Only then does it touch the caches, so
 * a refusal or a "no" leaves the disk as it was. All contact with the system goes through the
 * function members of Environment, and the outcome goes to the Reporter and into the exit status.
 */
#include <QFileInfo>

#include "cmdline/commands.h"
#include "cmdline/windows/force_window.h"
#include "cmdline/windows/help_window.h"
#include "utility/vum.h"

namespace tavo::jexo {

// The lines end in "\r\n"; confirmForceWindow() turns these into "\n" for its label, and the
// terminal question passes the text through consoleText().
const QString FORCE_TEXT = QStringLiteral(
    "Shortcut ini hanya dijalankan jika Tavo-SMS di komputer ini MENGALAMI KENDALA(Error) dan tidak bisa berjalan.\r\n"
    "Umumnya hal tersebut terjadi karena file buffer yang korup(corrupted).\r\n\r\n"
    "Aplikasi akan menghapus file buffer dan membuatnya kembali. Data SMS, Grup dan Kontak tidak akan hilang.\r\n"
    "Lama tidaknya proses tergantung dari banyaknya data dan konfigurasi dibagian Filter SMS.\r\n\r\n"
    "Jika anda tidak yakin atau Tavo-SMS tidak mengalami kendala, tekan tombol \"Keluar\"");

int runForce(const CommandLine&, Environment& env, Reporter& report) {
    // An empty mainProgramRunning counts as "not running", so an Environment built by hand must
    // set it for this gate to work.
    if (env.mainProgramRunning && env.mainProgramRunning()) {
        report.messageBox(QStringLiteral("Tavo-SMS sedang berjalan. Tutup Tavo-SMS lebih dulu.|"
                                         "Tavo-SMS is running: close it first, then run FORCE again. Nothing was deleted."),
                          QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return EXIT_FORCE_REFUSED;
    }
    // The caches go only after the user said so: in the window, else on the terminal.
    bool confirmed = false;
    // The order matters: a set confirmForce answers in place of both window and terminal, so
    // neither is opened.
    if (env.confirmForce) {
        confirmed = env.confirmForce();
    } else if (env.display) {
        confirmed = confirmForceWindow(FORCE_TEXT);
    } else {
        // Three outcomes are kept apart: no value means nobody could be asked (status 5), false
        // means the user declined (status 1), true goes on.
        const std::optional<bool> answer = env.askTerminal ? env.askTerminal(FORCE_TEXT) : std::nullopt;
        if (!answer) {
            report.error(QStringLiteral("Jexo: FORCE asks before it deletes anything, and neither a display nor a "
                                        "terminal can answer. Nothing was deleted."));
            return EXIT_FORCE_REFUSED;
        }
        confirmed = *answer;
    }
    if (!confirmed) {
        report.info(QStringLiteral("FORCE cancelled: nothing was deleted."));
        return EXIT_CANCELLED;
    }
    // Checked before the deletion, because caches removed without a program to start would stay
    // missing. isFile() follows symbolic links but refuses a folder of that name.
    const QFileInfo program(env.mainProgram);
    if (env.mainProgram.isEmpty() || !program.isFile() || !program.isExecutable()) {
        report.messageBox(QStringLiteral("File aplikasi Tavo-SMS tidak ditemukan.\r\nPastikan anda menempatkannya dalam 1 folder."),
                          QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return EXIT_FORCE_REFUSED;
    }
    // The caches must be gone before the program starts, since it is the start that rebuilds them.
    // A failed start does not bring them back, which is why the error below says they were
    // deleted.
    if (env.removeCaches) env.removeCaches();
    if (!env.startProgram || !env.startProgram(program.absoluteFilePath())) {
        report.error(QStringLiteral("Jexo: the list caches were deleted but %1 could not be started.")
                         .arg(program.absoluteFilePath()));
        return EXIT_FORCE_REFUSED;
    }
    report.info(QStringLiteral("List caches deleted; %1 started to rebuild them.").arg(program.absoluteFilePath()));
    return EXIT_OK;
}

QString helpText() {
    // Both syntax texts go into one arg() call, which fills %1 and %2 in a single pass; with two
    // chained calls a "%2" inside the first text would be replaced too.
    return QStringLiteral(
               "Jexo - Tavo-SMS Command Line Utility\n\n"
               "Kirim SMS (SEND): queues one SMS per number in the outbox.\n%1\n"
               "  -number     one to ten phone numbers separated by blanks\n"
               "  -text       the SMS text (up to 1600 characters)\n"
               "  -modem      sending modem 1-8 (default 1)\n"
               "  -prioritas  outbox priority 0-9 (default 1)\n\n"
               "Ping IP Address (PING): pings one to ten IPv4 addresses; RTO queues the SMS when a host does not "
               "answer, REPLY when every host answers.\n%2\n"
               "  -ip, -number, -text, -result=RTO|REPLY, -modem, -prioritas as above\n\n"
               "FORCE (or /FORCE): deletes the list caches of Tavo-SMS and starts it so that it rebuilds them "
               "(refused while Tavo-SMS runs).\n\n"
               "-dialog=show opens the windows of a command when a display is there.\n"
               "Exit status: 0 success, 1 cancelled, 2 bad arguments, 3 database not reachable, "
               "4 SMS not queued, 5 FORCE refused, 6 ping not possible.")
        .arg(consoleText(SEND_SYNTAX), consoleText(PING_SYNTAX));
}

int runHelp(const CommandLine&, Environment&, Reporter& report) {
    // Printed in either mode, so a script gets the text even when the window opens as well; the
    // window blocks until it is closed.
    report.info(helpText());
    if (report.windows()) showHelpWindow(helpText());
    return EXIT_OK;
}

}  // namespace tavo::jexo
