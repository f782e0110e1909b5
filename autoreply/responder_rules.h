#pragma once
// Pure rules of the automatic responders: no database, no globals. The engines
// feed them the settings and the SMS; the tests call them directly.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavo::lomitar {

// Sending channel of an answer: the receiving modem, unless the choice is "2" and the
// fixed channel is a modem 1..maxModem, 9901 (by prefix) or 9903 (masking). An empty
// choice or "Y" (never saved) means "2" with 9901.
long answerChannel(long modem, const QString& choice, long fixed, int maxModem);
// Channel of registration replies: like answerChannel but never the masking gateway,
// and an empty choice keeps the receiving modem.
long regReplyChannel(long modem, const QString& choice, long fixed, int maxModem);

// Keyword pattern of a rule (empty for an exact rule); "ERROR" when the list holds an
// empty keyword, with badList set to the refused list for the caller's message.
QString buildKeywordPattern(const QString& keywords, const QString& exactFlag, const QString& andOrFlag,
                            QString* badList = nullptr);

// Spam keyword list from the setting: one lower-cased keyword per comma-separated item.
QStringList spamKeywordList(const QString& setting);
// True when text holds one of the keywords, whatever the letter case.
bool containsSpamKeyword(const QString& text, const QStringList& keywords);

// "#"-separated pieces of a REG/UNREG text (the part before the first "#" excluded),
// trimmed, empty ones skipped, each cut to 50 characters; at most 20.
QStringList regPieces(const QString& text);

enum class RegFormat {
    NamaKota,         // REG#<NAMA>#<KOTA>
    GrupNamaKota,     // REG#<GRUP>#<NAMA>#<KOTA>
    NamaAlamatKota,   // REG#<NAMA>#<ALAMAT>#<KOTA>
    NamaTglLahir,     // REG#<NAMA>#<TGLLAHIR>
    GrupNamaTglLahir, // REG#<GRUP>#<NAMA>#<TGLLAHIR>
    NamaAlamat,       // REG#<NAMA>#<ALAMAT>
    Nama,             // REG#<NAMA>
    NamaGrupAlamat,   // REG#<NAMA>#<GRUP>#<ALAMAT>
};
std::optional<RegFormat> regFormatFromText(const QString& setting);
bool regHasGroup(RegFormat f);
bool regHasCity(RegFormat f);
bool regHasAddress(RegFormat f);
bool regHasBirthDate(RegFormat f);

struct RegFields {
    QString name;       // at most 40
    QString group;      // at most 40
    QString address;    // at most 60
    QString city;       // at most 50
    QString birthText;  // at most 20, as written
};
// Fields of the format from the pieces; nullopt when a field the format uses is missing.
std::optional<RegFields> regFields(RegFormat f, const QStringList& pieces);

// Birth date written d-m-yyyy or d/m/yyyy (day and month of one or two digits, the four
// characters after the second separator the year, any year above 0); nullopt for no real
// calendar date.
std::optional<QDate> regBirthDate(const QString& text);

// Registration period: open from the first day at the opening time up to (not including)
// the closing time on the last day. No first day: no lower bound; no last day: closed
// (an unset date is the runtime's day 0, long past); no closing time: the last day is closed.
bool regPeriodOpen(const QDateTime& now, const QDate& firstDay, const QTime& openTime, const QDate& lastDay,
                   const QTime& closeTime);

// The keyword form of a contact forward rule: "FWD#group#message" (FWD# in any case).
struct FwdForm {
    QString group;    // as written, at most 40
    QString message;  // at most 1600
};
std::optional<FwdForm> parseFwdForm(const QString& received);

// The sender header of a forwarded SMS ("AutoFWD dari ..."); name may be empty.
QString forwardHeader(const QString& sender, const QString& contactName);
// The text with the header in front (text trimmed, cut to 1600); unchanged without a header.
QString prefixWithHeader(const QString& header, const QString& text);

// Date-time text of outbox rows: 2014-03-05 14:07:09.
QString outboxDateTime(const QDateTime& t);

}  // namespace tavo::lomitar
