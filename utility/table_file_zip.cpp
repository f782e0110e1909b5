// .xlsx and .ods: the zip is opened with libzip and its XML parts are read with Qt's
// stream reader, one cell at a time; only the chosen sheet's cells are kept.
#include <zip.h>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <vector>

#include "utility/table_file_cells.h"
#include "utility/vum.h"

namespace tavo::tablefile {

namespace {

// A part larger than this is taken for a damaged or hostile file.
constexpr zip_uint64_t kMaxPartBytes = 512u * 1024 * 1024;

// Owns the archive from constructor to destructor. Call isOpen() before read(), which hands the
// pointer straight to libzip; has() checks the pointer itself. error() keeps the text of the
// latest failure and is not cleared by a later success.
class Zip {
public:
    explicit Zip(const QString& path) {
        int err = 0;
        // When opening fails there is no archive object to ask for the reason, so libzip puts a
        // code in err, which is turned into text below.
        zip_ = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
        if (!zip_) {
            zip_error_t e;
            zip_error_init_with_code(&e, err);
            error_ = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
        }
    }
    ~Zip() {
        // Discarding closes the archive without writing anything back, which fits an archive that
        // was opened only for reading.
        if (zip_) zip_discard(zip_);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    bool isOpen() const { return zip_ != nullptr; }
    bool has(const QString& name) const { return zip_ && zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0; }
    // The part's bytes; false with error() when it is missing or damaged.
    bool read(const QString& name, QByteArray* out) {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        // The buffer is sized from st.size, so an entry whose size libzip does not know is refused
        // along with a missing one.
        if (zip_stat(zip_, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error_ = QStringLiteral("%1 is missing").arg(name);
            return false;
        }
        // Checked before the buffer is resized, so an oversized part costs no memory.
        if (st.size > kMaxPartBytes) {
            error_ = QStringLiteral("%1 is too large").arg(name);
            return false;
        }
        zip_file_t* f = zip_fopen(zip_, n.constData(), 0);
        if (!f) {
            error_ = QString::fromUtf8(zip_strerror(zip_));
            return false;
        }
        // This replaces what the caller's buffer held. After a failed read its content is
        // incomplete and must not be used.
        out->resize(qsizetype(st.size));
        zip_int64_t got = 0;
        // One zip_fread call may return fewer bytes than asked for, so it is repeated until the
        // size is reached. A result of 0 or less ends the loop early and makes the read fail.
        while (got < zip_int64_t(st.size)) {
            const zip_int64_t r = zip_fread(f, out->data() + got, st.size - zip_uint64_t(got));
            if (r <= 0) break;
            got += r;
        }
        const bool ok = got == zip_int64_t(st.size);
        // The error text belongs to the open part, so it is copied before zip_fclose releases f.
        if (!ok) error_ = QString::fromUtf8(zip_file_strerror(f));
        zip_fclose(f);
        return ok;
    }
    const QString& error() const { return error_; }

private:
    zip_t* zip_ = nullptr;
    QString error_;
};

// Thrown by checkCancel to leave the nested cell loops in one step. readWorkbookXml catches it and
// turns it into the cancelled error.
struct Cancelled {};

// Called once per cell. The flag is loaded only on calls 4096, 8192 and so on; the counter belongs
// to the caller and must live for the whole sheet. Without a cancel flag nothing is counted.
void checkCancel(const TableReadOptions& options, quint64* counter) {
    if (options.cancel && (++*counter & 4095) == 0 && options.cancel->load()) throw Cancelled{};
}

// The "_xHHHH_" escapes a workbook uses for characters XML cannot hold.
QString unescapeXlsx(const QString& s) {
    if (!s.contains(QLatin1String("_x"))) return s;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(s);
    // In "a_x000A_b" the match spans positions 1 to 7, so "a", a line feed and "b" are joined. An
    // escaped underscore works too: "_x005F_x000A_" gives the literal text "_x000A_", since
    // matching goes on after the first escape and the rest has no leading underscore.
    while (it.hasNext()) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + s.mid(last);
}

// An attribute by its local name, whatever its prefix.
QString attr(const QXmlStreamReader& x, QLatin1String name) {
    for (const auto& a : x.attributes())
        if (a.name() == name) return a.value().toString();
    // A missing attribute gives a null string, which toInt and toLong turn into 0 with ok false.
    // Callers build their defaults on that.
    return {};
}

// A cell reference "BC12" as 0-based row and column; false when it is not one.
bool cellRef(const QString& ref, long* row, long* column) {
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    bool ok = false;
    const long r = ref.mid(i).toLong(&ok);
    const int c = columnIndex(ref.left(i));
    // The outputs are written only after this check, so a caller can preset them with a fallback
    // position and ignore the result. For "BC12" the letters end at 2, the number is 12 and the
    // row becomes 11.
    if (!ok || r < 1 || c < 0) return false;
    *row = r - 1;
    *column = c;
    return true;
}

// The text of a string item: its <t> elements, also those of its runs (phonetic runs left
// out); the reader is left at the item's end.
QString elementText(QXmlStreamReader& x) {
    // depth counts the open elements, starting with the item itself. For <si><r><t>A</t></r></si>
    // it goes to 2 at <r>, back to 1 at </r> and to 0 at </si>. The calls for "rPh" and "t"
    // consume their own end tags, so those two must not change depth.
    QString out;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh")) {
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("t")) {
                out += x.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depth;
            }
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    return unescapeXlsx(out);
}

// Cells hold only indexes into the shared strings and the cell formats, so both lists are loaded
// before the sheet itself. The steps run in the order workbook, relationships, shared strings,
// styles, sheet. Rows reach data only at the very end.
void readXlsx(Zip& zip, const QString& path, const TableReadOptions& options, bool namesOnly, TableData* data) {
    QByteArray bytes;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), &bytes)) {
        data->error = readError(path, zip.error());
        return;
    }
    // Runs parallel to data->sheets: each sheet element adds one entry to both, even when its id
    // is missing, so that one index serves the two lists.
    QStringList relIds;
    // Day 0 lies two days before 1900-01-01 because the workbook's day count includes a 29
    // February 1900 that never existed. Serial 61 thus falls on 1900-03-01, as it should; serials
    // below 60 come out a day early.
    QDate origin(1899, 12, 30);
    int activeTab = -1;
    {
        QXmlStreamReader x(bytes);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("sheet")) {
                data->sheets << attr(x, QLatin1String("name"));
                QString id;
                // The relationship id usually carries a prefix, as in r:id, so it is matched by
                // local name. The sheetId attribute has a different local name and is not picked
                // up.
                for (const auto& a : x.attributes())
                    if (a.name() == QLatin1String("id")) id = a.value().toString();
                relIds << id;
            } else if (x.name() == QLatin1String("workbookView") && activeTab < 0) {
                bool ok = false;
                const int tab = attr(x, QLatin1String("activeTab")).toInt(&ok);
                // A view without a usable activeTab means the first sheet. Since the value is now
                // 0 or more, later workbookView elements are ignored.
                activeTab = ok && tab >= 0 ? tab : 0;
            } else if (x.name() == QLatin1String("workbookPr")) {
                const QString d = attr(x, QLatin1String("date1904"));
                if (d == QLatin1String("1") || d.toLower() == QLatin1String("true")) origin = QDate(1904, 1, 1);
            }
        }
        // The names gathered before the damaged place are dropped, so a broken workbook does not
        // offer a partial list.
        if (x.hasError()) {
            data->error = readError(path, x.errorString());
            data->sheets.clear();
            return;
        }
    }
    if (namesOnly) return;
    if (data->sheets.isEmpty()) {
        data->error = readError(path, tr2(QStringLiteral("File tidak berisi lembar kerja."),
                                          QStringLiteral("The file holds no worksheet.")));
        return;
    }
    // The file's own choice is forced into range: tab 9 of 3 sheets becomes 2, and -1 (no view
    // found) becomes 0. An index given by the caller is not adjusted; out of range it leads to
    // chosen = -1 and the error below.
    const int index = options.sheetIndex < 0 ? std::clamp(activeTab, 0, int(data->sheets.size()) - 1) : options.sheetIndex;
    const int chosen = options.sheetName.isEmpty() ? (index >= 0 && index < data->sheets.size() ? index : -1)
                                                   : int(data->sheets.indexOf(options.sheetName));
    if (chosen < 0) {
        const QString wanted = options.sheetName.isEmpty() ? QString::number(options.sheetIndex + 1) : options.sheetName;
        data->error = readError(path, tr2(QStringLiteral("Lembar kerja %1 tidak ada."),
                                          QStringLiteral("There is no worksheet %1.")).arg(wanted));
        return;
    }
    data->sheet = data->sheets[chosen];

    // Where the chosen sheet's part is.
    QString sheetPart = QStringLiteral("xl/worksheets/sheet%1.xml").arg(chosen + 1);
    if (zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &bytes)) {
        QXmlStreamReader x(bytes);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship") &&
                attr(x, QLatin1String("Id")) == relIds[chosen]) {
                const QString target = attr(x, QLatin1String("Target"));
                // A target with a leading slash counts from the root of the zip, where entry names
                // have no slash. Otherwise it is relative to xl/, so "worksheets/sheet2.xml"
                // becomes "xl/worksheets/sheet2.xml".
                sheetPart = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            }
        }
    }

    std::vector<QString> shared;
    // A workbook without shared strings has no such part, which is no error. A part that is there
    // but cannot be read is one, because its text cells would be lost.
    if (zip.has(QStringLiteral("xl/sharedStrings.xml"))) {
        if (!zip.read(QStringLiteral("xl/sharedStrings.xml"), &bytes)) {
            data->error = readError(path, zip.error());
            return;
        }
        QXmlStreamReader x(bytes);
        while (!x.atEnd()) {
            x.readNext();
            // Cells refer to items by position, so empty items are stored as well; leaving one out
            // would shift the text of the cells after it.
            if (x.isStartElement() && x.name() == QLatin1String("si")) shared.push_back(elementText(x));
        }
    }

    // Number formats: custom codes by id, and the id each cell format uses.
    QHash<long, QString> codes;
    std::vector<long> cellXfs;
    // Unlike the shared strings, unreadable styles do not stop the read. Both lists then stay
    // empty and styleOf gives the default style for every cell.
    if (zip.has(QStringLiteral("xl/styles.xml")) && zip.read(QStringLiteral("xl/styles.xml"), &bytes)) {
        QXmlStreamReader x(bytes);
        // xf elements also occur in cellStyleXfs. A cell's "s" attribute counts only those inside
        // cellXfs, so the others must not be added.
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt"))
                    codes.insert(attr(x, QLatin1String("numFmtId")).toLong(), attr(x, QLatin1String("formatCode")));
                else if (x.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && x.name() == QLatin1String("xf"))
                    cellXfs.push_back(attr(x, QLatin1String("numFmtId")).toLong());
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
    }
    // Goes from a cell's format index to a number format id and from there to a style. With
    // cellXfs[3] = 164, a cell with s="3" gets the custom code stored under 164; an id without a
    // custom code is looked up among the built-in formats. An index outside the list gives the
    // default style.
    auto styleOf = [&](long xf) {
        if (xf < 0 || size_t(xf) >= cellXfs.size()) return NumberStyle{};
        const long id = cellXfs[size_t(xf)];
        const auto it = codes.constFind(id);
        return it != codes.constEnd() ? styleOfFormatCode(*it) : styleOfBuiltinFormat(int(id));
    };

    if (!zip.read(sheetPart, &bytes)) {
        data->error = readError(path, zip.error());
        return;
    }
    Grid grid(options);
    quint64 counter = 0;
    QXmlStreamReader x(bytes);
    // Starts before the first row, so that a first row without a number becomes row 0.
    long row = -1;
    long nextColumn = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const long r = attr(x, QLatin1String("r")).toLong(&ok);
            // Row numbers are optional in the file. A row with r="5" becomes 4, and a following
            // row without a number becomes 5.
            row = ok && r > 0 ? r - 1 : row + 1;
            nextColumn = 0;
            // The rest of the sheet is left unparsed, so damage after the row limit is not
            // reported.
            if (row >= options.maxRows) break;
            continue;
        }
        if (x.name() != QLatin1String("c")) continue;
        checkCancel(options, &counter);
        // The counted position is the fallback. cellRef overwrites it when the cell names its own
        // place, and counting goes on from there: after "C3" a cell without a reference lands in
        // column 3.
        long r = row, c = nextColumn;
        cellRef(attr(x, QLatin1String("r")), &r, &c);
        nextColumn = c + 1;
        const QString type = attr(x, QLatin1String("t"));
        bool okXf = false;
        long xf = attr(x, QLatin1String("s")).toLong(&okXf);
        if (!okXf) xf = 0;
        QString value, inlineText;
        bool hasInline = false;
        // Runs to the end tag of this cell. Each child element is consumed whole, so the outer
        // loop next sees the following cell or row.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("c")) break;
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("v")) {
                value = x.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (x.name() == QLatin1String("is")) {
                inlineText = elementText(x);
                hasInline = true;
            } else {
                x.skipCurrentElement();  // the formula itself and extensions
            }
        }
        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            // The value is a position in the shared strings. One that is not a number or lies past
            // the end leaves the cell empty.
            const qulonglong i = value.trimmed().toULongLong(&ok);
            if (ok && i < shared.size()) text = shared[size_t(i)];
        } else if (type == QLatin1String("inlineStr")) {
            text = hasInline ? inlineText : value;
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            text = unescapeXlsx(value);
        } else if (type == QLatin1String("b")) {
            // An empty value stays empty rather than becoming FALSE; anything other than "0"
            // counts as TRUE.
            text = value.trimmed().isEmpty() ? QString()
                   : value.trimmed() == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        } else if (type == QLatin1String("d")) {
            // The value is an ISO date, and the cell's style decides which parts are shown: a time
            // style drops the date, and a style that is neither time nor date-time drops the time.
            // A value that does not parse is kept as written.
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            const NumberStyle st = styleOf(xf);
            text = dt.isValid() ? dateTimeText(dt.date(), dt.time(), st.kind != NumberStyle::Time,
                                               st.kind == NumberStyle::Time || st.kind == NumberStyle::DateTime,
                                               st.seconds, st.ampm, options)
                                : value;
        } else if (!value.trimmed().isEmpty()) {
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            // Dates without their own type arrive here as day counts, which is why the origin is
            // passed along: 45000 days from 1899-12-30 is 2023-03-15. Text that is not a number is
            // kept as written.
            text = ok ? styledNumberText(v, styleOf(xf), origin, options) : value;
        }
        grid.set(r, c, text);
    }
    if (x.hasError()) {
        data->error = readError(path, x.errorString());
        return;
    }
    data->rows = grid.rows();
}

// ODS cell text: paragraphs joined by line breaks, with spaces, tabs and line breaks.
QString odsCellText(QXmlStreamReader& x) {
    // The reader stands on the cell's start tag when this is called and on its end tag afterwards.
    // depth works as in elementText, but characters are collected at any depth, so text inside
    // spans and links is included.
    QString out;
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("p") || n == QLatin1String("h")) {
                // The break goes before the second and each later paragraph, so three paragraphs
                // give two breaks, even when one of them is empty.
                if (paragraphs++ > 0) out += u'\n';
                ++depth;
            } else if (n == QLatin1String("s")) {
                const int count = attr(x, QLatin1String("c")).toInt();
                // A missing count reads as 0 and is raised to 1. The upper limit keeps a huge
                // count in the file from producing a huge string.
                out += QString(std::clamp(count, 1, 1000), u' ');
                x.skipCurrentElement();
            } else if (n == QLatin1String("tab")) {
                out += u'\t';
                x.skipCurrentElement();
            } else if (n == QLatin1String("line-break")) {
                out += u'\n';
                x.skipCurrentElement();
            } else if (n == QLatin1String("annotation")) {
                // A note has paragraphs of its own, which would otherwise be mixed into the cell's
                // text.
                x.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (x.isEndElement()) {
            --depth;
        } else if (x.isCharacters()) {
            out += x.text();
        }
    }
    return out;
}

// "PT08H30M05S" (hours may pass 24).
QTime odsDuration(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^-?P(?:\\d+D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:[.,]\\d+)?)S)?$"));
    const auto m = re.match(s.trimmed());
    if (!m.hasMatch()) return {};
    // Parts that are absent capture nothing and count as 0, so "PT5M" gives 00:05:00. Hours wrap
    // at a full day and fractions of a second are cut: "PT26H05M09.7S" gives 02:05:09.
    const int h = m.captured(1).toInt() % 24;
    const int mi = m.captured(2).toInt();
    const double sec = m.captured(3).replace(u',', u'.').toDouble();
    return QTime(h, std::min(mi, 59), std::min(int(sec), 59));
}

// One pass over content.xml collects the sheet names and also fills the grid, so whether a table
// is wanted is decided at its start tag. That no table matched is known only after the loop.
void readOds(Zip& zip, const QString& path, const TableReadOptions& options, bool namesOnly, TableData* data) {
    QByteArray bytes;
    if (!zip.read(QStringLiteral("content.xml"), &bytes)) {
        data->error = readError(path, zip.error());
        return;
    }
    // The sheet the file opens on: the "ActiveTable" item of settings.xml, else the first.
    QString activeName;
    // settings.xml is consulted only when the caller named neither a sheet nor an index. If it
    // cannot be read, activeName stays empty and the first table is taken.
    if (options.sheetName.isEmpty() && options.sheetIndex < 0) {
        QByteArray settings;
        if (zip.read(QStringLiteral("settings.xml"), &settings)) {
            QXmlStreamReader s(settings);
            while (!s.atEnd()) {
                s.readNext();
                if (s.isStartElement() && s.name() == QLatin1String("config-item") &&
                    attr(s, QLatin1String("name")) == QLatin1String("ActiveTable")) {
                    activeName = s.readElementText();
                    break;
                }
            }
        }
    }
    Grid grid(options);
    quint64 counter = 0;
    QXmlStreamReader x(bytes);
    int sheet = -1;
    bool keep = false;
    long row = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto name = x.name();
        // The namespace is checked as well, so an element called "table" from another vocabulary
        // does not count as a sheet.
        if (name == QLatin1String("table") && x.namespaceUri().contains(QLatin1String(":table:"))) {
            ++sheet;
            const QString n = attr(x, QLatin1String("name"));
            data->sheets << n;
            // A name goes before an index, an index before the file's active table, and that
            // before the first table.
            const bool wanted = !options.sheetName.isEmpty() ? n == options.sheetName
                                : options.sheetIndex >= 0        ? sheet == options.sheetIndex
                                : activeName.isEmpty()           ? sheet == 0
                                                                 : n == activeName;
            // Once data->sheet is set no later table is kept, so of several tables with the same
            // name the first is read.
            keep = !namesOnly && data->sheet.isNull() && wanted;
            if (keep) data->sheet = n;
            row = 0;
            // An unwanted table is passed over whole. The kept one is entered, so that its rows
            // come up in this same loop.
            if (!keep) x.skipCurrentElement();
            continue;
        }
        if (!keep || name != QLatin1String("table-row")) continue;
        const long rowRepeat = std::max(1L, attr(x, QLatin1String("number-rows-repeated")).toLong());
        long column = 0;
        // The row is gathered first, because it may have to be written several times when
        // rowRepeat is above 1.
        std::vector<std::pair<long, QString>> cells;  // column and text of this row
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("table-row")) break;
            if (!x.isStartElement()) continue;
            // Cells hidden under a merged one still take up columns and must be counted, or the
            // cells to their right would shift left.
            if (x.name() != QLatin1String("table-cell") && x.name() != QLatin1String("covered-table-cell")) {
                x.skipCurrentElement();
                continue;
            }
            checkCancel(options, &counter);
            const long repeat = std::max(1L, attr(x, QLatin1String("number-columns-repeated")).toLong());
            const QString type = attr(x, QLatin1String("value-type"));
            bool hasStringValue = false;
            // attr cannot tell an empty attribute from a missing one. An empty string-value has to
            // win over the shown text, so its presence is looked up separately.
            for (const auto& a : x.attributes()) hasStringValue = hasStringValue || a.name() == QLatin1String("string-value");
            const QString stringValue = attr(x, QLatin1String("string-value"));
            QString text;
            if (type == QLatin1String("float") || type == QLatin1String("currency")) {
                text = numberText(attr(x, QLatin1String("value")).toDouble());
            } else if (type == QLatin1String("percentage")) {
                // The file stores the fraction, so 0.25 is multiplied to 25 before the sign is
                // added.
                text = numberText(attr(x, QLatin1String("value")).toDouble() * 100) + u'%';
            } else if (type == QLatin1String("date")) {
                const QString v = attr(x, QLatin1String("date-value"));
                QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
                // When the full value does not parse, its first 10 characters are tried as a date
                // alone, at midnight, and the time is then not shown.
                if (!dt.isValid()) dt = QDateTime(QDate::fromString(v.left(10), Qt::ISODate), QTime(0, 0));
                text = dateTimeText(dt.date(), dt.time(), true, dt.time().msecsSinceStartOfDay() != 0, true, false,
                                    options);
            } else if (type == QLatin1String("time")) {
                text = dateTimeText({}, odsDuration(attr(x, QLatin1String("time-value"))), false, true, true, false,
                                    options);
            } else if (type == QLatin1String("boolean")) {
                text = attr(x, QLatin1String("boolean-value")) == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                        : QStringLiteral("FALSE");
            }
            // Read for every type, which also moves the reader to the end of the cell. The result
            // is used only for text cells and cells without a type.
            const QString shown = odsCellText(x);
            if (type.isEmpty() || type == QLatin1String("string")) text = hasStringValue ? stringValue : shown;
            if (!text.isEmpty()) {
                // An empty cell stores nothing however often it repeats, and a filled one stops at
                // the column limit.
                for (long i = 0; i < repeat && column + i < options.maxColumns; ++i) cells.emplace_back(column + i, text);
            }
            // Moves on by the full repeat even when nothing was stored: after one cell and 3 empty
            // ones the next stands in column 4.
            column += repeat;
        }
        // A run of blank rows only advances row below, so a sheet that ends in a million of them
        // needs no million steps.
        if (!cells.empty()) {
            for (long i = 0; i < rowRepeat && row + i < options.maxRows; ++i)
                for (const auto& [c, t] : cells) grid.set(row + i, c, t);
        }
        row += rowRepeat;
    }
    // Tested before the namesOnly return, so a caller that wants only names also learns of a
    // damaged file.
    if (x.hasError()) {
        data->error = readError(path, x.errorString());
        data->sheets.clear();
        return;
    }
    if (namesOnly) return;
    if (data->sheets.isEmpty()) {
        data->error = readError(path, tr2(QStringLiteral("File tidak berisi lembar kerja."),
                                          QStringLiteral("The file holds no worksheet.")));
        return;
    }
    if (data->sheet.isNull()) {
        const QString wanted = options.sheetName.isEmpty() ? QString::number(options.sheetIndex + 1) : options.sheetName;
        data->error = readError(path, tr2(QStringLiteral("Lembar kerja %1 tidak ada."),
                                          QStringLiteral("There is no worksheet %1.")).arg(wanted));
        return;
    }
    data->rows = grid.rows();
}

}  // namespace

// Any kind other than Ods is read as .xlsx. The Cancelled exception ends here and does not reach
// the caller, who sees it as an error in data.
void readWorkbookXml(const QString& path, TableFileKind kind, const TableReadOptions& options, bool namesOnly,
                     TableData* data) {
    Zip zip(path);
    if (!zip.isOpen()) {
        data->error = readError(path, zip.error());
        return;
    }
    try {
        if (kind == TableFileKind::Ods)
            readOds(zip, path, options, namesOnly, data);
        else
            readXlsx(zip, path, options, namesOnly, data);
    } catch (const Cancelled&) {
        data->rows.clear();
        data->error = cancelledError();
    }
    // Whatever step failed, a result that is not ok() is returned without rows.
    if (!data->ok()) data->rows.clear();
}

}  // namespace tavo::tablefile
