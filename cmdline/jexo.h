#pragma once
// Command-line sender: queues SMS in the outbox (SEND), watches hosts by ICMP ping
// and queues an SMS by the result (PING), forces a rebuild of the main program's list
// caches (FORCE) and shows its help. Every outcome is printed; the exit status is 0
// on success and one of the codes below on failure.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <functional>
#include <optional>

#include "services/icmp_ping.h"

namespace tavo::jexo {

enum ExitCode : int {
    EXIT_OK = 0,
    EXIT_CANCELLED = 1,       // the user closed the FORCE window with "Keluar"
    EXIT_BAD_ARGUMENTS = 2,   // unknown command, wrong option, invalid address
    EXIT_DATABASE = 3,        // the database cannot be reached
    EXIT_NOT_QUEUED = 4,      // an SMS could not be queued
    EXIT_FORCE_REFUSED = 5,   // main program running, missing or not startable
    EXIT_NO_PING = 6,         // this process may not send ICMP echoes
};

// The words after the program name: the command, then options "-name=value".
class CommandLine {
public:
    explicit CommandLine(QStringList words);
    // The first word in upper case ("" when there is none).
    QString command() const;
    // Value of "-name=value" (name without the dash, any case); "" when missing.
    QString option(const QString& name) const;

private:
    QStringList words_;
};

// What the commands use of the world; defaultEnvironment() gives the real things.
struct Environment {
    QTextStream* out = nullptr;
    QTextStream* err = nullptr;
    // A display is there: FORCE asks in its window, -dialog=show opens the others.
    bool display = false;
    // Connects this thread to the program's database (false with the reason).
    std::function<bool(QString* error)> openDatabase;
    // One ICMP echo; empty: a real ICMP socket.
    std::function<EchoReply(std::uint32_t address, int timeoutMs)> echo;
    int echoTimeoutMs = 3000;
    // The main program: its absolute path, whether it runs, how to start it.
    QString mainProgram;
    std::function<bool()> mainProgramRunning;
    std::function<bool(const QString& program)> startProgram;
    // Deletes the seven list caches the main program rebuilds.
    std::function<void()> removeCaches;
    // Tests: answers the FORCE window instead of a user (true = "Okay, Lanjutkan").
    std::function<bool()> confirmForce;
    // FORCE's question on the terminal when there is no display: the answer, or nothing
    // when no terminal can answer.
    std::function<std::optional<bool>(const QString& text)> askTerminal;
};

// Connection, lock, caches and the tavo-sms next to this executable, for the real program.
// Folders must be set up (INISIALISASI_FILENAME_AND_PATH, SETPATH_TO_APPDATA) before use.
Environment defaultEnvironment(QTextStream* out, QTextStream* err, bool display);

// Runs the command of words (without the program name) and returns the exit status.
int run(const QStringList& words, Environment& env);

// --- Pieces of the commands (shared by SEND and PING) ------------------------------
// Up to ten entries of up to 15 characters, split at blanks; empty entries are skipped.
QStringList splitList(const QString& text);
// "" when every character of the trimmed value is "+", a digit or a blank, else the message.
QString checkNumberCharacters(const QString& numbers);
struct SendOptions {
    QStringList numbers;     // to be queued: the first ten, less the refused ones
    QStringList beyondTen;   // given after the tenth: not queued
    QStringList tooLong;     // of 16 characters or more: refused, not queued
    int given = 0;           // numbers given in all
    QString text;
    int textLength = 0;      // of the text as given (trimmed)
    int modem = 1;
    int prioritas = 1;
};
// The number list of SEND and PING: up to ten numbers queued in the order given; the
// others, and numbers too long to be stored whole, are named in beyondTen and tooLong.
void splitNumbers(const QString& text, SendOptions* options);
// The text as queued: cut to 1600 characters, then trimmed.
void setSendText(const QString& text, SendOptions* options);
// The SEND checks in order: "" and the options when all pass, else the error text.
QString checkSendOptions(const CommandLine& line, SendOptions* options);
// Inserts one outbox row per number (bound values); returns the number of rows queued
// and puts each failure's driver message into errors.
int queueOutbox(const SendOptions& options, const QDate& today, QStringList* errors);

extern const QString SEND_SYNTAX;
extern const QString PING_SYNTAX;
extern const QString FORCE_TEXT;
QString helpText();

}  // namespace tavo::jexo
