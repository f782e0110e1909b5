#pragma once
// SMS import: the matching table of the SMS fields, the column titles of a file, the
// check that turns a CSV file or a workbook into staging rows, and the writer into the
// inbox, sent or outbox table. Nothing here shows a window.
#include <QDate>
#include <QString>
#include <QTime>
#include <QStringList>
#include <vector>

#include "importexport/import_contact.h"

namespace tavo::vadrel {

struct SmsImportRow {
    long NO = 0;
    QDate TANGGAL_DATE;
    long TANGGAL_TIME = 0;  // hours * 360000 + minutes * 6000 + seconds * 100 + 100; 0 = none
    QString NO_HANDPHONE;   // 20
    QString PESAN_SMS;      // 1600
    long ID_HARDWARE = 0;
    int PRIORITAS = 0;
    int COUNTER_KIRIM = 0;
    QString FLAG_FLASH;      // 1
    QString FLAG_REFERENSI;  // 1
    qint64 ID_REFERENSI = 0;
};
using SmsImportRows = std::vector<SmsImportRow>;

struct SmsImportOptions {
    QString FILENAME;
    QString CHAR_DELIMITER;  // "T" semicolon, "K" comma, "B" tab; else comma
    QString CHAR_QUOTE;      // "2" double quote, "1" apostrophe; else double quote
    QString BARIS;           // "2": line 1 holds the titles
    QString FORMAT_TANGGAL_SMS = QStringLiteral("1");
    QString FORMAT_JAM_SMS = QStringLiteral("1");
};

// Target "I" inbox, "S" sent, "O" outbox: 5 rows, or 10 for the outbox.
MatchTable smsMatchTable(const QString& target);
// "Tanggal" takes the first of its titles, "Jam" the last, the others the first.
void autoMatchSms(MatchTable* table, const HeaderList& headers);
// Titles of line 1 of a CSV file: columns 1 to 8, upper case, blank ones left out.
HeaderList smsCsvHeaders(const SmsImportOptions& options, QString* error = nullptr);
// Titles by the file's extension: a workbook's row 1 (A..AN) or a CSV file's line 1.
// unknownExtension is set for anything else.
HeaderList smsHeaders(const SmsImportOptions& options, bool* unknownExtension, QString* error = nullptr);

// The time rules: format "1" hours:minutes:seconds, "2" hours:minutes AM/PM.
long parseSmsTime(const QString& text, const QString& format);
QTime smsTimeOfDay(long value);

struct SmsVerifyResult {
    SmsImportRows rows;
    bool ok = true;
    QString stopMessage;
    QStringList notices;
    QString error;
};
// The check by the file's extension (.csv read as CSV, else as a workbook).
SmsVerifyResult verifySms(const MatchTable& matching, const SmsImportOptions& options, JobProgress* progress = nullptr);
SmsVerifyResult verifySmsCsv(const MatchTable& matching, const SmsImportOptions& options, JobProgress* progress = nullptr);
// Cells of a sheet (index 0 = sheet row 1) from row 2 on.
SmsVerifyResult verifySmsSheet(const QList<QStringList>& sheetRows, const MatchTable& matching,
                               const SmsImportOptions& options, JobProgress* progress = nullptr);

// One insert per staged row into the target's table.
WriteResult writeSms(const SmsImportRows& rows, const QString& target, JobProgress* progress = nullptr);

}  // namespace tavo::vadrel
