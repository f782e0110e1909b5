#pragma once
// Automatic responders: spam check, registration by SMS, keyword auto-respond,
// auto-reply and auto-forward. The engines run on the thread of the modem that read
// the SMS, take the modem number and read the SMS from that modem's gloinb:: slot;
// their answers are staged outbox rows. The after-flags of AUTO_RESPOND and the spam
// keyword list are in common/glo_autoreply.h.
#include <QString>
#include <cstdint>

#include "common/glo_autoreply.h"

namespace tavo {

// 1 when modem n's SMS is spam and is stored in the table spam (it goes no further);
// 0 otherwise, also when storing it as spam failed (it then goes on to the inbox).
std::uint8_t CEK_SMS_SPAM(std::uint8_t modem);
// Rebuilds glo::QKATAKUNCISPAM from glo::KATA_KUNCI_SPAM_GLOBAL.
void PROSES_QUEUE_SMS_SPAM();

// Registration by SMS: command "REG#" or "UNREG"; the outcome is the reply SMS
// (priority 9), the contact changes and log lines.
void PROSES_REG_UNREG(const QString& text, const QString& sender, const QString& command, long modem);
// 1 when the number is in blacklist_nomor, 0 when not, 255 when the query failed.
std::uint8_t IS_NOMOR_BLACKLIST(const QString& number);

// Keyword rules: 1 when a rule matched, let the sender through and its answer was not
// lost (queued, held back by skip-if-sent, or no valid number to answer). Sets the
// after-flags of modem n.
std::uint8_t AUTO_RESPOND(std::uint8_t modem);
// Contact or global auto-reply to modem n's sender (priority 4).
void AUTO_REPLY(std::uint8_t modem);
// Contact, group and global forward rules for modem n's SMS (priority 3).
void AUTO_FORWARD(std::uint8_t modem);

// Match pattern stored in auto_respond.kata_kunci_like: empty for an exact rule,
// "%a%%b%" when all keywords must occur, "(a|b)" when one is enough; "ERROR" (after a
// message to the user) when the list holds an empty keyword.
QString GENERATE_KATA_KUNCI_LIKE(const QString& keywords, const QString& exactFlag, const QString& andOrFlag);

// Library lifetime: once per process.
void LOMITAR_INIT();
void LOMITAR_KILL();

}  // namespace tavo
