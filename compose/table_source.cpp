/*
 * Loads a CSV or text file whole, decodes its bytes and splits them into rows of fields. readTable
 * runs the chain, decodeText before parseCsv, and reports an unsupported suffix or a failed open
 * through the error field with no rows filled.
 */
#include "compose/table_source.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tavo::sent {

QString decodeText(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b = b.mid(3);
    // Stateless treats the bytes as complete, so a sequence cut off at the end counts as an error
    // and leads to the fallback instead of waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(b);
    if (!utf8.hasError()) return s;
    // Windows-1252: Latin-1 with the printable characters of 0x80..0x9F.
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QString out;
    out.reserve(b.size());
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes outside 0x80..0x9F keep their value as the code point, so 0xE9 becomes U+00E9.
        out += (u >= 0x80 && u < 0xA0) ? QChar(high[u - 0x80]) : QChar(u);
    }
    return out;
}

// Walks the text once with two flags: quoted means inside quotes, where separators and line breaks
// are plain text, and fieldStarted means the field has begun even if it is still empty.
std::vector<QStringList> parseCsv(const QString& text, QChar separator, QChar quote) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false;
    auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        rows.push_back(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == quote) {
                // A doubled quote stands for one, and the extra step skips its second half; a
                // single one ends the quoted part.
                if (i + 1 < text.size() && text[i + 1] == quote) {
                    field += quote;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == quote && !fieldStarted && field.isEmpty()) {
            quoted = true;
            // Lets a final "" without a line break still count as a field at the end of the text.
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF is one break, otherwise each Windows line would be followed by an empty row. A
            // blank line still gives a row with one empty field.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Adds a last line that has no line break; text ending in a break gets no extra row. A final
    // "a;" gives two fields, the second empty.
    if (!field.isEmpty() || !row.isEmpty() || fieldStarted) endRow();
    return rows;
}

TableData readTable(const QString& path, const TableOptions& options) {
    TableData data;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("txt")) {
        // Spreadsheet files come through the shared table reader once it is in.
        data.error = QStringLiteral("Format file ini belum dapat dibaca: ") + suffix;
        return data;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        data.error = f.errorString();
        return data;
    }
    data.sheets << QFileInfo(path).completeBaseName();
    data.rows = parseCsv(decodeText(f.readAll()), options.separator, options.quote);
    return data;
}

}  // namespace tavo::sent
