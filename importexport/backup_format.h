#pragma once
// The backup archive's table files: which tables in which order, the header names and
// value forms, and the line encoding (RFC 4180: comma, CRLF, UTF-8, every value between
// double quotes, NULL as an empty unquoted field).
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <vector>

#include "common/glo.h"

namespace tavo {

// Value forms: integer digits, day number, time number, text trimmed of blanks, text as stored.
enum class ExpForm { Integer, Day, Time, Text, Stored };

struct BackupTableDef {
    QString table;      // table of the database
    QString file;       // "inbox.exp"
    QString progress;   // progress text while it is written
    QString columns;    // "ID_INBOX n, TANGGAL_DATE d, ..." in header order
};

// The backup order (27 tables), then spam_seting.
const std::vector<BackupTableDef>& backupTables();
const BackupTableDef* backupTableByFile(const QString& file);

// One column of a table file: its header and where its value comes from.
struct ExpColumn {
    QString header;
    QString column;   // column of the table
    ExpForm form = ExpForm::Text;
    enum Part { Whole, DatePart, TimePart } part = Whole;
};

// A live column of the table: name and information_schema data type.
struct LiveColumn {
    QString name;
    QString type;
};
// The table's columns from the database, in order; empty on failure (error set).
std::vector<LiveColumn> liveColumns(const QString& table, QString* error);

// The columns of a table file: the listed ones first, then the table's further columns
// (a datetime as _DATE and _TIME) so a restore loses nothing.
QList<ExpColumn> backupColumns(const BackupTableDef& def, const std::vector<LiveColumn>& live);
// The columns that a header names, for reading; unknown headers give an empty column.
ExpColumn columnForHeader(const QString& header, const std::vector<LiveColumn>& live);

// Field text of a value by its form; a null value gives a null text (written unquoted).
QString expFieldText(const QVariant& value, const ExpColumn& column);

// Writes records: every field quoted, a null QString unquoted and empty.
class ExpWriter {
public:
    bool open(const QString& path);
    bool writeRecord(const QStringList& fields);
    bool close();
    QString error() const { return error_; }

private:
    bool flush();
    QFile file_;
    QByteArray buffer_;
    QString error_;
};

struct ExpField {
    QString text;
    bool quoted = false;
    bool isNull() const { return !quoted && text.isEmpty(); }
};

// Reads records of that encoding, one at a time.
class ExpReader {
public:
    bool open(const QString& path);
    // False at the end or on a malformed record (error set then).
    bool next(QList<ExpField>& fields);
    QString error() const { return error_; }
    qint64 position() const { return consumed_; }
    qint64 size() const { return file_.size(); }

private:
    int get();
    QFile file_;
    QByteArray buffer_;
    int pos_ = 0;
    qint64 consumed_ = 0;
    QString error_;
};

// Progress shared by a backup or restore job and its dialog.
struct BackupProgress {
    std::atomic<long> STATUS{-1};  // -1 idle, 1 running, 2 finished
    std::atomic<long> HASIL{0};    // 0 success
    glo::Flag BATAL{0};            // cancel request
    std::atomic<long> LANGKAH{0};
    std::atomic<long> TOTAL_LANGKAH{40};
    std::atomic<long> RECORD{0};
    std::atomic<long> TOTAL_RECORD{0};
    glo::Text PROGRESSBAR1_TEXT;
    glo::Text PROGRESSBAR2_TEXT;
    bool stopRequested() const { return BATAL.load() || glo::FLAG_EXIT_PROGRAM.load(); }
};

// Comment of an archive: six lines joined by CR LF.
QString backupComment();
// The validation value of the comment's "#validasi " line.
QString backupValidation();
// True when the comment carries this program's validation line.
bool backupCommentValid(const QString& comment);
// The installation's backup password: [installation] backup_password of tavo-sms.INI
// (cipher hex of ENCRYPTHEX), else the program's default. Never shown or logged.
QString backupPassword();
// Tests: read the password from this INI file instead (empty: the program's).
void setBackupPasswordIniForTests(const QString& iniPath);

}  // namespace tavo
