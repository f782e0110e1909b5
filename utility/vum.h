#pragma once
// Utility library: log, language texts and the message box used by every library.
#include <QString>
#include <cstdint>
#include <functional>

#include "utility/date_numbers.h"
#include "utility/json_value.h"
#include "utility/list_filter.h"
#include "utility/phone_number.h"
#include "utility/placeholders.h"
#include "utility/progress_queue.h"
#include "utility/sql_escape.h"
#include "utility/table_file.h"
#include "utility/ussd_balance.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo {

// --- Log -------------------------------------------------------------------
// Appends "dd-mm-yyyy hh:mm:ss  message" to this run's log file (message cut to 10000).
void WRITE_LOG(const QString& message);
// Up to three lines (blank ones skipped, each trimmed); show = 1 also shows the error box.
// The same failure (the same three messages) is written once a minute at most, and while the
// database connection is lost only the outage's first failure shows a box.
void WRITE_LOGEX(const QString& message1, const QString& message2, const QString& message3, std::uint8_t show);
// WRITE_LOG for a failure that can repeat: the same message once a minute at most.
void WRITE_LOG_THROTTLED(const QString& message);
// Queues an entry for the table log_program (text trimmed, cut to 1024).
void WRITE_LOG_PROGRAM(const QString& text, long modem);
// The log line WRITE_LOG writes for message at time t (without the line break); control
// characters of the message are written as escapes ("\n", "\x1b").
QString formatLogLine(const QString& message, const class QDateTime& t);
// With backslashes true a backslash is doubled too, so the escaped text reads back unambiguously.
QString escapeLogControls(const QString& text, bool backslashes = false);

// --- Language texts ----------------------------------------------------------
// Text of key in section of the current language file; the default when missing. At most 254 characters.
QString GL(const QString& section, const QString& key, const QString& defaultText);
// Indonesian or English text by the current language.
QString tr2(const QString& indonesian, const QString& english);

// --- Message box -------------------------------------------------------------
enum MessageKind : long { MSG_INFORMATION = 1, MSG_QUESTION = 2, MSG_EXCLAMATION = 3 };

// Shows the message box and returns 1 or 2 for the button pressed, 0 when it closed
// otherwise (time-out, close box, shut-down). buttons "A|B"; empty means one "Okay".
// On the GUI thread it waits for the answer; on another thread it is shown on the GUI
// thread and the caller waits no longer than the time-out (not at all when there is none).
// Without a display it answers the default button at once.
std::uint8_t MESSAGEEX(const QString& message, const QString& caption, long kind,
                       const QString& buttons = {}, std::uint8_t defaultButton = 0, long timeout = 0);
// Shows the box without waiting for it, from any thread.
void MESSAGEEX_NOWAIT(const QString& message, const QString& caption, long kind,
                      const QString& buttons = {}, std::uint8_t defaultButton = 0, long timeout = 0);

enum class MessageMode { Auto, Headless, Dialog };
// Auto: headless without a QApplication or on the offscreen/minimal platforms.
void setMessageMode(MessageMode mode);
bool messageHeadless();
// Called with (caption, message) for every box answered headless (e.g. to print it).
void setHeadlessMessageSink(std::function<void(const QString&, const QString&)> sink);
// Answers the boxes shown headless (tests script a person's answers): called with
// (caption, message, buttons); 0, 1 or 2 is the answer, anything else keeps the default
// button. An empty function restores the default answers.
using HeadlessAnswerer = std::function<int(const QString& caption, const QString& message, const QString& buttons)>;
void setHeadlessMessageAnswerer(HeadlessAnswerer answerer);

// --- Library lifetime ----------------------------------------------------------
void VUM_INIT();
void VUM_KILL();

}  // namespace tavo
