#pragma once
// What the answering engines share: the current SMS of a modem, queueing an answer
// into the outbox staging, the skip-if-sent test and the error lines of the log.
#include <QString>
#include <QVariantList>
#include <cstdint>

#include "common/db.h"

namespace tavo::lomitar {

struct CurrentSms {
    QString sender;  // at most 20 characters
    QString text;    // at most 1600 characters
};
CurrentSms currentSms(long modem);

// Outbox priorities of the answers.
inline constexpr std::uint8_t PRIORITY_FORWARD = 3;
inline constexpr std::uint8_t PRIORITY_REPLY = 4;
inline constexpr std::uint8_t PRIORITY_RESPOND = 5;
inline constexpr std::uint8_t PRIORITY_REG = 9;

// Stages an answer (text as written, not escaped) for number; true when stored.
bool queueAnswer(const QString& number, const QString& text, std::uint8_t priority, long channel,
                 const QString& flash = {}, const QString& ikon = QStringLiteral("S"));

// True when skipFlag is "Y" and the same answer went to number within hours (0 taken
// as 1); then writes "<label>. Nomor pengirim ... jam terakhir." to the log.
bool skipIfSent(const QString& label, const QString& skipFlag, std::uint8_t hours, const QString& number,
                const QString& text);

// A select with bound values; on failure ok is false and error holds the driver's message.
struct Select {
    bool ok = false;
    QString error;
    Rows rows;
};
Select select(const QString& sql, const QVariantList& values = {});

// The failure lines: head + driver message, the optional context line, then label + statement.
void logSqlError(const QString& head, const QString& error, const QString& sqlLabel, const QString& sql,
                 const QString& context = {});

}  // namespace tavo::lomitar
