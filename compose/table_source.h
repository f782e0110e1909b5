#pragma once
// Reading the rows of a spreadsheet or CSV file for the spreadsheet compose window.
// One call site, so the shared reader takes its place once it exists.
#include <QString>
#include <QStringList>
#include <vector>

namespace tavo::sent {

struct TableOptions {
    QChar separator = u';';
    QChar quote = u'"';
    int sheet = 0;
};

struct TableData {
    QStringList sheets;
    std::vector<QStringList> rows;
    QString error;  // empty when read
};

TableData readTable(const QString& path, const TableOptions& options);

// CSV text (RFC 4180: quoted fields with doubled quotes and line breaks, CRLF or LF).
std::vector<QStringList> parseCsv(const QString& text, QChar separator, QChar quote);
// UTF-8 (with or without BOM) when valid, else Windows-1252.
QString decodeText(const QByteArray& bytes);

}  // namespace tavo::sent
