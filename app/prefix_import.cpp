/*
 * Adds number prefixes from a text file in the program folder to prefix_area. The header line
 * decides whether the file is accepted; after that each line is split by columns, looked up and
 * inserted on its own. A database error is reported for that line and the import goes on with the
 * next.
 */
#include "app/prefix_import.h"

#include <QFile>
#include <QTextStream>

#include "common/db.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Two columns of one comma-separated record; a column may be quoted.
QStringList columns(const QString& line) {
    // A doubled quote inside quotes stands for one quote, and a comma inside quotes does not
    // split: "a,b",c gives a,b and c, and "a""b" gives a"b. The quote state ends with the line.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // No comma follows the last column, so it is added here; an empty line gives one empty column.
    out << cur;
    return out;
}

void reportError(const QString& driverMessage, const QString& sql) {
    WRITE_LOG(QStringLiteral("Import prefix nomor error."));
    WRITE_LOG(driverMessage);
    WRITE_LOG(sql);
    MESSAGEEX(QStringLiteral("Sorry, an error occurred in importing the prefix number.\r\n") + driverMessage,
              QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
}

}  // namespace

QString prefixImportPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/import_prefix_area.txt");
}

void IMPORT_PREFIX_AREA(const QString& programFolder) {
    const QString path = prefixImportPath(programFolder);
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&f);
    if (in.atEnd()) return;
    const QStringList header = columns(in.readLine());
    // Any other header leaves the file in place and unread. value() gives an empty text for a
    // column that is not there, so a short header is refused as well.
    if (header.value(0).trimmed().compare(QLatin1String("prefix_nomor"), Qt::CaseInsensitive) != 0 ||
        header.value(1).trimmed().compare(QLatin1String("mobile_country_code"), Qt::CaseInsensitive) != 0)
        return;
    const QString lookup = QStringLiteral("select 1 as rcol1 from prefix_area where prefix_nomor = ?");
    const QString insert =
        QStringLiteral("insert ignore into prefix_area (prefix_nomor, mobile_country_code) values (?, ?)");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty()) continue;
        const QStringList cols = columns(line);
        const QString prefix = cols.value(0).trimmed().left(254);
        const QString mcc = cols.value(1).trimmed();
        bool ok = false;
        QString error;
        const Rows found = dbSelect(lookup, {prefix}, &ok, &error);
        if (!ok) {
            reportError(error, lookup);
            continue;
        }
        // Known prefixes are skipped, which keeps their stored country code.
        if (!found.empty() && found.front().value(0).toInt() == 1) continue;
        if (!dbExec(insert, {prefix, mcc}, &error)) reportError(error, insert);
    }
    f.close();
    // Reached after the whole file was read, even when some lines were reported, so the next start
    // does not import it again.
    QFile::remove(path);
}

}  // namespace tavo
