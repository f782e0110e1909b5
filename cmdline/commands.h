#pragma once
// The commands of jexo and how they report.
#include "cmdline/jexo.h"

namespace tavo::jexo {

// Prints every outcome; with windows on, also shows the message windows.
class Reporter {
public:
    Reporter(Environment& env, bool windows) : env_(env), windows_(windows) {}
    bool windows() const { return windows_; }
    void info(const QString& text);
    void error(const QString& text);
    // The error window of the commands (a modal text board) or standard error.
    void messageBoard(const QString& text);
    // A message box (caption, icon) or standard error; "|" is a line break.
    void messageBox(const QString& text, const QString& caption, long icon);

private:
    Environment& env_;
    bool windows_;
};

// Console form of a text: CR LF becomes LF, no line break at the end.
QString consoleText(const QString& text);

int runSend(const CommandLine& line, Environment& env, Reporter& report);
int runPing(const CommandLine& line, Environment& env, Reporter& report);
int runForce(const CommandLine& line, Environment& env, Reporter& report);
int runHelp(const CommandLine& line, Environment& env, Reporter& report);
// Opens the database, queues the SMS and reports; an exit status.
int queueAndReport(const SendOptions& options, Environment& env, Reporter& report);

}  // namespace tavo::jexo
