/*
 * Turns report data into pages of positioned texts and lines, and draws those pages on a printer
 * or into a PDF. layoutReport picks a layout by the report's name; the layout function wraps each
 * cell to its column and hands rows to a Pager, which tracks the position and starts pages. The
 * footers come last, because they show the page count. paintReport then draws the finished items
 * and decides nothing about positions. Both stages can be cancelled and report their progress.
 */
#include "utility/report_layout.h"

#include <QCollator>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

namespace tavo {
namespace {

// Fonts by index in ReportItem::font.
enum FontIndex : quint8 { F_BODY, F_BOLD, F_TITLE, F_FOOT, F_COUNT };

// Pixel sizes are layout units, as the painter's scale applies to fonts too. Hinting is off so
// that text keeps the measured widths at any scale; otherwise lines wrapped here could come out
// wider on the device.
QFont makeFont(FontIndex f) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    switch (f) {
        case F_BODY: font.setPixelSize(80); break;
        case F_BOLD: font.setPixelSize(80); font.setBold(true); break;
        case F_TITLE: font.setPixelSize(130); font.setBold(true); break;
        case F_FOOT: font.setPixelSize(70); break;
        default: break;
    }
    return font;
}

// The fonts are built once, at the first call. An index out of range gets the body font.
const QFont& reportFont(quint8 f) {
    static const QFont fonts[F_COUNT] = {makeFont(F_BODY), makeFont(F_BOLD), makeFont(F_TITLE), makeFont(F_FOOT)};
    return fonts[f < F_COUNT ? f : 0];
}

// A4 in layout units.
constexpr double A4_SHORT = 210.0 / 25.4 * REPORT_UNITS_PER_INCH;
constexpr double A4_LONG = 297.0 / 25.4 * REPORT_UNITS_PER_INCH;
// The margin is 15 mm on each side and is part of the layout, so the device must add none.
constexpr double MARGIN = 15.0 / 25.4 * REPORT_UNITS_PER_INCH;
// Space between two columns. It is not part of Column::width, so whoever adds up widths must count
// the gaps too.
constexpr double CELL_GAP = 50.0;

// Splits a text into the lines that fit width: at line breaks, then at word boundaries
// (or anywhere in a word longer than the width).
QStringList wrapText(const QString& text, quint8 font, double width) {
    QString t = text;
    // "\r\n" goes first, or it would turn into two line breaks. Blank lines are kept, and an empty
    // text gives one empty line, so the result is never empty.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const QFontMetricsF fm(reportFont(font));
    QStringList lines;
    for (const QString& para : t.split(u'\n')) {
        // A paragraph that fits skips the costly text layout and keeps its spaces; wrapped lines
        // are trimmed, since a break leaves the space at the end of the line.
        if (fm.horizontalAdvance(para) <= width) {
            lines << para;
            continue;
        }
        // The font must be the one the text is drawn with later, or the breaks fall in the wrong
        // places.
        QTextLayout layout(para, reportFont(font));
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

struct Column {
    QString head;
    QString field;
    double width = 0;  // filled by fitColumns for the one with width 0
};

// The last column without a width gets what the others leave of total, but at least 400. The
// message columns use 560 + 420 + 850 + 850 + 400 = 3080, and the text column gets the rest. The
// caller takes the gaps off total beforehand.
void fitColumns(std::vector<Column>& cols, double total) {
    double used = 0;
    Column* rest = nullptr;
    for (Column& c : cols) {
        if (c.width <= 0) rest = &c;
        used += c.width;
    }
    if (rest) rest->width = std::max(400.0, total - used);
}

// Places lines on pages: the title on the first page, the heads at the top of every page
// and the footer at the bottom after the page count is known.
class Pager {
public:
    // Keeps a reference to doc, which must outlive the pager. No page exists yet; the first one
    // starts with ensurePage, needLines or row.
    Pager(ReportDocument& doc, bool landscape, QStringList titleLines, const QDateTime& printedAt)
        : doc_(doc), title_(std::move(titleLines)), printedAt_(printedAt) {
        doc_.landscape = landscape;
        pageWidth_ = landscape ? A4_LONG : A4_SHORT;
        pageHeight_ = landscape ? A4_SHORT : A4_LONG;
        const QFontMetricsF body(reportFont(F_BODY));
        lineHeight_ = body.lineSpacing();
        ascent_ = body.ascent();
        // The body ends here. The 60 units below it hold the footer's rule and some space, and the
        // footer's line then ends exactly at the bottom margin.
        footTop_ = pageHeight_ - MARGIN - QFontMetricsF(reportFont(F_FOOT)).lineSpacing() - 60;
    }

    double left() const { return MARGIN; }
    double width() const { return pageWidth_ - 2 * MARGIN; }
    double lineHeight() const { return lineHeight_; }
    // Lines of body text that still fit on the current page (0 before the first page).
    int linesLeft() const {
        if (doc_.pages.empty()) return 0;
        return int((footTop_ - y_) / lineHeight_);
    }
    // Measured on the first page, which loses room to the title, so later pages hold at least as
    // many lines when the heads are the same. At least 1, even if the title fills the page.
    int linesPerPage() const { return std::max(1, int((footTop_ - bodyTop_) / lineHeight_)); }

    // newPage calls heads on each new page. Whatever the function refers to must live until it is
    // replaced or cleared.
    void setHeads(std::function<void()> heads) { heads_ = std::move(heads); }

    // The order matters: the title moves y_ down first, then the heads are drawn below it, and
    // only then is the top of the body known.
    void newPage() {
        doc_.pages.emplace_back();
        y_ = MARGIN;
        if (doc_.pages.size() == 1) {
            const QFontMetricsF fm(reportFont(F_TITLE));
            for (const QString& line : title_) {
                const double w = fm.horizontalAdvance(line);
                text(MARGIN + (width() - w) / 2, y_ + fm.ascent(), line, F_TITLE);
                y_ += fm.lineSpacing();
            }
            y_ += lineHeight_;
        }
        if (heads_) heads_();
        bodyTop_ = doc_.pages.size() == 1 ? y_ : bodyTop_;
    }
    void beginPage() {
        newPage();
        // Remembers where the body of this page starts, so that needLines can tell a fresh page
        // from a used one.
        pageTop_ = y_;
    }
    void ensurePage() {
        if (doc_.pages.empty()) beginPage();
    }
    void needLines(int lines) {
        if (doc_.pages.empty()) {
            beginPage();
            return;
        }
        // On a fresh page nothing is gained by moving on: another page would leave this one with
        // heads only.
        if (linesLeft() < lines && y_ > pageTop_) beginPage();
    }

    double y() const { return y_; }
    void advance(double dy) { y_ += dy; }
    double baseline() const { return y_ + ascent_; }

    // baseline is the line the letters stand on, not the top of the text. A page must exist, since
    // the item goes to the last one. Empty texts add no item.
    void text(double x, double baseline, const QString& s, quint8 font) {
        if (s.isEmpty()) return;
        ReportItem item;
        item.x = float(x);
        item.y = float(baseline);
        item.font = font;
        item.text = s;
        doc_.pages.back().items.push_back(std::move(item));
    }
    void line(double x, double y, double w) {
        ReportItem item;
        item.kind = ReportItem::Line;
        item.x = float(x);
        item.y = float(y);
        item.width = float(w);
        doc_.pages.back().items.push_back(std::move(item));
    }

    // A row of cells: each cell's lines below each other; rows taller than the page
    // continue on the next page.
    void row(const std::vector<Column>& cols, const std::vector<QStringList>& cells, quint8 font = F_BODY) {
        // cells needs one entry for each column. The tallest cell sets the height of the row, and
        // a row of empty cells still takes one line.
        int height = 1;
        for (const QStringList& c : cells) height = std::max<int>(height, int(c.size()));
        // Moves a row that does not fit to a new page in one piece. Say the first page holds 25
        // lines and later ones 28: a row of 30 lines with 10 left asks for 25, starts a new page,
        // puts 28 lines there and the last 2 on the next.
        needLines(std::min(height, linesPerPage()));
        for (int done = 0; done < height;) {
            // At least one line is written each time round; with 0 lines left the loop would
            // otherwise never end.
            int chunk = std::min(height - done, std::max(1, linesLeft()));
            double x = left();
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const QStringList& c = cells[i];
                for (int l = 0; l < chunk && done + l < c.size(); ++l)
                    text(x, baseline() + l * lineHeight_, c[done + l], font);
                x += cols[i].width + CELL_GAP;
            }
            // Lines advance by the height of body text in whatever font, which keeps the count in
            // linesLeft right.
            y_ += chunk * lineHeight_;
            done += chunk;
            if (done < height) beginPage();
        }
    }

    // Writes the footer of every page once all pages exist.
    void finish() {
        // A report without rows still gets a page with title, heads if set, and footer.
        ensurePage();
        // The total is fixed here, so no page may be added afterwards. Call finish once: a second
        // call would write the footers again over the first ones.
        const int n = int(doc_.pages.size());
        const QFontMetricsF fm(reportFont(F_FOOT));
        const QString printed = QStringLiteral("Dicetak : ") + printedAt_.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
        const double base = footTop_ + 60 + fm.ascent();
        for (int p = 0; p < n; ++p) {
            ReportPage& page = doc_.pages[std::size_t(p)];
            ReportItem rule;
            rule.kind = ReportItem::Line;
            rule.x = float(MARGIN);
            rule.y = float(footTop_ + 20);
            rule.width = float(width());
            page.items.push_back(rule);
            ReportItem date;
            date.x = float(MARGIN);
            date.y = float(base);
            date.font = F_FOOT;
            date.text = printed;
            page.items.push_back(date);
            ReportItem number;
            number.text = QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(n);
            // Right-aligned, so the text must be set before its width is measured.
            number.x = float(MARGIN + width() - fm.horizontalAdvance(number.text));
            number.y = float(base);
            number.font = F_FOOT;
            page.items.push_back(number);
        }
    }

private:
    ReportDocument& doc_;
    QStringList title_;
    QDateTime printedAt_;
    std::function<void()> heads_;
    double pageWidth_ = 0, pageHeight_ = 0, lineHeight_ = 0, ascent_ = 0, footTop_ = 0;
    // y_ is the top of the next line, not its baseline. pageTop_ is where the body of the current
    // page starts, bodyTop_ where that of the first page does.
    double y_ = 0, pageTop_ = 0, bodyTop_ = 0;
};

// The lines are not wrapped: each one is centred as it is, so a long title needs its own line
// breaks.
QStringList titleLines(const QString& title) {
    QString t = title;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

// Runs inside newPage and therefore writes with text and line only. Pager::row may start a page,
// which would call the heads again. The tallest head sets the distance to the lower rule.
void drawHeads(Pager& pager, const std::vector<Column>& cols) {
    std::vector<QStringList> cells;
    for (const Column& c : cols) cells.push_back(wrapText(c.head, F_BOLD, c.width));
    int height = 1;
    for (const QStringList& c : cells) height = std::max<int>(height, int(c.size()));
    pager.line(pager.left(), pager.y(), pager.width());
    pager.advance(20);
    double x = pager.left();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        for (int l = 0; l < cells[i].size(); ++l)
            pager.text(x, pager.baseline() + l * pager.lineHeight(), cells[i][l], F_BOLD);
        x += cols[i].width + CELL_GAP;
    }
    pager.advance(height * pager.lineHeight() + 20);
    pager.line(pager.left(), pager.y(), pager.width());
    pager.advance(30);
}

// Holds references to the caller's data and progress function and must not outlive them. cancel
// may be null and progress may be empty.
struct Reporter {
    const ReportData& data;
    const std::atomic<bool>* cancel;
    const std::function<void(int)>& progress;
    int lastPercent = -1;

    // Call it for each row and stop when it returns false. Progress is passed on only when the
    // whole percent changes: with 1000 rows the function is called at rows 0, 10, 20 and so on,
    // not 1000 times.
    bool step(std::size_t done, std::size_t total) {
        if (cancel && cancel->load()) return false;
        if (progress && total > 0) {
            const int percent = int(done * 100 / total);
            if (percent != lastPercent) {
                lastPercent = percent;
                progress(percent);
            }
        }
        return true;
    }
};

// A "judul" entry replaces the default title even when it is empty. The key must be in lower case.
QString formulaOr(const QHash<QString, QString>& formulas, const QString& defaultTitle) {
    const auto it = formulas.constFind(QStringLiteral("judul"));
    return it != formulas.constEnd() ? it.value() : defaultTitle;
}

// A plain list: one row per data row, columns as given.
bool layoutList(Reporter& r, Pager& pager, std::vector<Column> cols, const std::vector<std::size_t>* order = nullptr) {
    // With 6 columns there are 5 gaps, so 250 units come off the page width before the columns
    // share it.
    fitColumns(cols, pager.width() - CELL_GAP * double(cols.size() - 1));
    std::vector<int> index;
    // Looked up once for all rows. A field the data lacks gives -1, and its cells stay blank.
    for (const Column& c : cols) index.push_back(r.data.column(c.field));
    pager.setHeads([&pager, &cols] { drawHeads(pager, cols); });
    pager.ensurePage();
    const std::size_t n = r.data.rowCount();
    std::vector<QStringList> cells(cols.size());
    for (std::size_t i = 0; i < n; ++i) {
        // After a cancel the document holds only part of the pages and no footers.
        if (!r.step(i, n)) return false;
        const std::size_t row = order ? (*order)[i] : i;
        for (std::size_t c = 0; c < cols.size(); ++c) cells[c] = wrapText(r.data.text(row, index[c]), F_BODY, cols[c].width);
        pager.row(cols, cells);
    }
    // The heads refer to the local cols, so they are removed before cols goes out of scope.
    pager.setHeads({});
    return true;
}

std::vector<Column> messageColumns() {
    return {{QStringLiteral("Tanggal"), QStringLiteral("TANGGAL"), 560},
            {QStringLiteral("Jam"), QStringLiteral("JAM"), 420},
            {QStringLiteral("No. HP"), QStringLiteral("NO_HP"), 850},
            {QStringLiteral("Nama"), QStringLiteral("NAMA"), 850},
            {QStringLiteral("Panjang"), QStringLiteral("PANJANG"), 400},
            {QStringLiteral("Pesan"), QStringLiteral("KET2"), 0}};
}

// One message with its labelled fields and the whole text.
bool layoutOneMessage(Reporter& r, Pager& pager) {
    pager.ensurePage();
    const std::pair<const char*, const char*> fields[] = {{"Tanggal", "TANGGAL"}, {"Jam", "JAM"}, {"No. HP", "NO_HP"},
                                                          {"Nama", "NAMA"},       {"Panjang", "PANJANG"}};
    // Only the first row is printed. Without any row the labels appear with empty values.
    const bool has = r.data.rowCount() > 0;
    const double labelWidth = 1000;
    const double valueWidth = pager.width() - labelWidth;
    for (const auto& [label, field] : fields) {
        const QString value = has ? r.data.text(0, QString::fromLatin1(field)) : QString();
        const QStringList lines = wrapText(value, F_BODY, valueWidth);
        // The label column and its gap make up labelWidth, so the value starts 1000 units from the
        // margin and ends at the right one.
        std::vector<Column> cols{{QString(), QString(), labelWidth - CELL_GAP}, {QString(), QString(), valueWidth}};
        pager.row(cols, {QStringList{QString::fromLatin1(label) + QStringLiteral(" :")}, lines});
    }
    pager.advance(pager.lineHeight() / 2);
    pager.row({{QString(), QString(), pager.width()}}, {QStringList{QStringLiteral("Pesan :")}}, F_BOLD);
    const QString text = has ? r.data.text(0, QStringLiteral("KET2")) : QString();
    const QStringList lines = wrapText(text, F_BODY, pager.width());
    // Each line is a row of its own, so a long message starts right below its heading and breaks
    // wherever the page ends. As a single row it would be moved to a new page when it did not fit.
    for (const QString& line : lines) pager.row({{QString(), QString(), pager.width()}}, {QStringList{line}});
    return r.step(1, 1);
}

// The fixed columns take 5730 units and the 9 gaps 450; the address gets the rest, which is why
// contacts print in landscape.
std::vector<Column> contactColumns() {
    return {{QStringLiteral("Nama"), QStringLiteral("NAMA"), 1150},
            {QStringLiteral("No. HP"), QStringLiteral("NO_HP"), 850},
            {QStringLiteral("Alamat"), QStringLiteral("ALAMAT"), 0},
            {QStringLiteral("Kodepos"), QStringLiteral("KODEPOS"), 450},
            {QStringLiteral("Kota"), QStringLiteral("KOTA"), 750},
            {QStringLiteral("Propinsi"), QStringLiteral("PROPINSI"), 750},
            {QStringLiteral("Tgl. Lahir"), QStringLiteral("TGL_LAHIR"), 560},
            {QStringLiteral("Agama"), QStringLiteral("AGAMA"), 520},
            {QStringLiteral("Sapaan"), QStringLiteral("SAPAAN"), 500},
            {QStringLiteral("JK"), QStringLiteral("JK"), 200}};
}

// Contacts, optionally in groups by a field: group heading with its count, names sorted
// within a group, the contact's filled user fields under its row.
bool layoutContacts(Reporter& r, Pager& pager, const QString& groupField, const QString& groupLabel,
                    const QString& noGroupText) {
    std::vector<Column> cols = contactColumns();
    fitColumns(cols, pager.width() - CELL_GAP * double(cols.size() - 1));
    std::vector<int> index;
    for (const Column& c : cols) index.push_back(r.data.column(c.field));
    int fieldCols[10], captionCols[10];
    for (int i = 0; i < 10; ++i) {
        fieldCols[i] = r.data.column(QStringLiteral("FIELD%1").arg(i + 1));
        captionCols[i] = r.data.column(QStringLiteral("CAPTION%1").arg(i + 1));
    }
    const int nameCol = r.data.column(QStringLiteral("NAMA"));
    // -1 means no grouping. A group field that the data lacks gives the same plain list.
    const int groupCol = groupField.isEmpty() ? -1 : r.data.column(groupField);

    const std::size_t n = r.data.rowCount();
    // The data is read-only, so a list of row numbers is sorted in its place; order[k] is the data
    // row printed at position k.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    QCollator collator(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Group and name texts are taken out once, as the sort compares them many times.
    std::vector<QString> groups(n), names(n);
    for (std::size_t i = 0; i < n; ++i) {
        groups[i] = groupCol >= 0 ? r.data.text(i, groupCol).trimmed() : QString();
        names[i] = r.data.text(i, nameCol).trimmed();
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Contacts without a group come first, then the groups by name, and the names within each.
        // Rows equal in both keep their order from the data. Without grouping all group texts are
        // empty and only the names count.
        if (groups[a].isEmpty() != groups[b].isEmpty()) return groups[a].isEmpty();
        if (int c = collator.compare(groups[a], groups[b])) return c < 0;
        return collator.compare(names[a], names[b]) < 0;
    });
    // Sorting many contacts takes a while and does not check for a cancel itself.
    if (r.cancel && r.cancel->load()) return false;

    pager.setHeads([&pager, &cols] { drawHeads(pager, cols); });
    pager.ensurePage();
    std::vector<QStringList> cells(cols.size());
    const double fieldIndent = 200;
    for (std::size_t i = 0; i < n;) {
        // One group: rows i..end with the same group text.
        std::size_t end = i + 1;
        // Uses the same collator as the sort, so groups that differ only in case, such as
        // "Jakarta" and "JAKARTA", stay together. The heading takes the spelling of the first row.
        if (groupCol >= 0)
            while (end < n && collator.compare(groups[order[end]], groups[order[i]]) == 0) ++end;
        else
            end = n;
        if (groupCol >= 0) {
            const QString name = groups[order[i]].isEmpty() ? noGroupText : groups[order[i]];
            // Half a line of space, the heading and one contact line need two and a half lines;
            // asking for three keeps a heading from standing alone at the foot of a page.
            pager.needLines(3);
            if (pager.y() > MARGIN) pager.advance(pager.lineHeight() / 2);
            pager.row({{QString(), QString(), pager.width()}},
                      {QStringList{groupLabel + QStringLiteral(" : ") + name +
                                   QStringLiteral(" (%1 kontak)").arg(end - i)}},
                      F_BOLD);
        }
        for (std::size_t k = i; k < end; ++k) {
            // k counts positions over all groups, so the percentage keeps rising from one group to
            // the next.
            if (!r.step(k, n)) return false;
            const std::size_t row = order[k];
            for (std::size_t c = 0; c < cols.size(); ++c) cells[c] = wrapText(r.data.text(row, index[c]), F_BODY, cols[c].width);
            pager.row(cols, cells);
            QStringList parts;
            for (int f = 0; f < 10; ++f) {
                const QString value = r.data.text(row, fieldCols[f]).trimmed();
                // Empty fields are left out along with their captions. A filled third field
                // without a caption prints as "Field 3 : value".
                if (value.isEmpty()) continue;
                QString caption = r.data.text(row, captionCols[f]).trimmed();
                if (caption.isEmpty()) caption = QStringLiteral("Field %1").arg(f + 1);
                parts << caption + QStringLiteral(" : ") + value;
            }
            if (!parts.isEmpty()) {
                const QStringList lines = wrapText(parts.join(QStringLiteral(";   ")), F_FOOT, pager.width() - fieldIndent);
                // The empty first column only indents: its width plus the gap gives the 200 units
                // of fieldIndent.
                pager.row({{QString(), QString(), fieldIndent - CELL_GAP}, {QString(), QString(), pager.width() - fieldIndent}},
                          {QStringList{}, lines}, F_FOOT);
            }
        }
        i = end;
    }
    pager.setHeads({});
    return true;
}

std::vector<Column> scheduleColumns() {
    return {{QStringLiteral("Tgl. Mulai"), QStringLiteral("TGL_MULAI"), 600},
            {QStringLiteral("Kirim ke"), QStringLiteral("FLAG_KIRIM"), 550},
            {QStringLiteral("Keterangan"), QStringLiteral("KETERANGAN"), 1500},
            {QStringLiteral("Perintah"), QStringLiteral("PERINTAH"), 1300},
            {QStringLiteral("Modem"), QStringLiteral("ID_HARDWARE"), 450},
            {QStringLiteral("Panjang"), QStringLiteral("PANJANG"), 400},
            {QStringLiteral("Pesan"), QStringLiteral("KET2"), 0}};
}

// The keys are also the list of known reports, as reportLayoutName accepts no others. A new report
// needs an entry here and a branch in layoutReport; without the branch it comes out as a single
// page with title and footer.
const QHash<QString, QString>& defaultTitles() {
    static const QHash<QString, QString> t{
        {QStringLiteral("inbox"), QStringLiteral("DAFTAR SMS MASUK")},
        {QStringLiteral("sent"), QStringLiteral("DAFTAR SMS TERKIRIM")},
        {QStringLiteral("spam"), QStringLiteral("DAFTAR SMS SPAM")},
        {QStringLiteral("inbox1sms"), QStringLiteral("SMS MASUK")},
        {QStringLiteral("sent1sms"), QStringLiteral("SMS TERKIRIM")},
        {QStringLiteral("spam1sms"), QStringLiteral("SMS SPAM")},
        {QStringLiteral("kontak"), QStringLiteral("DAFTAR KONTAK")},
        {QStringLiteral("kontak_grup"), QStringLiteral("DAFTAR KONTAK BERDASARKAN GRUP")},
        {QStringLiteral("kontak_kota"), QStringLiteral("DAFTAR KONTAK BERDASARKAN KOTA")},
        {QStringLiteral("kontak_agama"), QStringLiteral("DAFTAR KONTAK BERDASARKAN AGAMA")},
        {QStringLiteral("sent_jadwal"), QStringLiteral("DAFTAR SMS TERJADWAL")},
    };
    return t;
}

}  // namespace

// The names must match those in messageColumns and layoutOneMessage; a name that differs is not
// found and prints as blank.
QStringList messageReportFields() {
    return {QStringLiteral("TANGGAL"), QStringLiteral("JAM"),     QStringLiteral("NO_HP"), QStringLiteral("NAMA"),
            QStringLiteral("CADANGAN"), QStringLiteral("PANJANG"), QStringLiteral("KET2")};
}

// CAPTION1 to CAPTION10 travel in each row beside FIELD1 to FIELD10. KOTA, GRUP and AGAMA also
// serve as group fields.
QStringList contactReportFields() {
    QStringList f{QStringLiteral("CADANGAN1"), QStringLiteral("NAMA"), QStringLiteral("ALAMAT"),
                  QStringLiteral("KODEPOS"),   QStringLiteral("TGL_LAHIR"), QStringLiteral("NO_HP"),
                  QStringLiteral("AGAMA"),     QStringLiteral("SAPAAN"), QStringLiteral("JK")};
    for (int i = 1; i <= 10; ++i) f << QStringLiteral("FIELD%1").arg(i);
    f << QStringLiteral("PROPINSI") << QStringLiteral("KOTA") << QStringLiteral("CADANGAN2") << QStringLiteral("GRUP");
    for (int i = 1; i <= 10; ++i) f << QStringLiteral("CAPTION%1").arg(i);
    return f;
}

QStringList scheduleReportFields() {
    return {QStringLiteral("TGL_MULAI"),   QStringLiteral("FLAG_KIRIM"), QStringLiteral("KETERANGAN"),
            QStringLiteral("PERINTAH"),    QStringLiteral("ID_HARDWARE"), QStringLiteral("PANJANG"),
            QStringLiteral("KET2")};
}

// Accepts either slash and any case: " LAP\Inbox " becomes "lap/inbox" and then "inbox". Names
// without "lap/" in front or without a default title give "".
QString reportLayoutName(const QString& report) {
    QString name = report.trimmed().toLower();
    name.replace(u'\\', u'/');
    if (!name.startsWith(QStringLiteral("lap/"))) return {};
    name = name.mid(4);
    return defaultTitles().contains(name) ? name : QString();
}

bool isKnownReport(const QString& report) { return !reportLayoutName(report).isEmpty(); }

bool layoutReport(const QString& report, const ReportData& data, const QHash<QString, QString>& formulas,
                  const QDateTime& printedAt, ReportDocument& out, const std::atomic<bool>* cancel,
                  const std::function<void(int)>& progress) {
    // Clears what an earlier run left in out. After a return of false out is empty or incomplete
    // and should not be painted.
    out = ReportDocument{};
    const QString name = reportLayoutName(report);
    if (name.isEmpty()) return false;
    const QString title = formulaOr(formulas, defaultTitles().value(name));
    // These layouts have more columns than fit across a portrait page; the first test also covers
    // the three grouped contact reports.
    const bool landscape = name.startsWith(QStringLiteral("kontak")) || name == QStringLiteral("sent_jadwal");
    Pager pager(out, landscape, titleLines(title), printedAt);
    Reporter r{data, cancel, progress};
    bool ok = true;
    if (name == QStringLiteral("inbox") || name == QStringLiteral("sent") || name == QStringLiteral("spam"))
        ok = layoutList(r, pager, messageColumns());
    else if (name.endsWith(QStringLiteral("1sms")))
        ok = layoutOneMessage(r, pager);
    else if (name == QStringLiteral("sent_jadwal"))
        ok = layoutList(r, pager, scheduleColumns());
    else if (name == QStringLiteral("kontak"))
        ok = layoutContacts(r, pager, {}, {}, {});
    else if (name == QStringLiteral("kontak_grup"))
        ok = layoutContacts(r, pager, QStringLiteral("GRUP"), QStringLiteral("GRUP"), QStringLiteral("Tanpa Grup"));
    else if (name == QStringLiteral("kontak_kota"))
        ok = layoutContacts(r, pager, QStringLiteral("KOTA"), QStringLiteral("KOTA"), QStringLiteral("Tanpa Kota"));
    else if (name == QStringLiteral("kontak_agama"))
        ok = layoutContacts(r, pager, QStringLiteral("AGAMA"), QStringLiteral("AGAMA"), QStringLiteral("Tanpa Agama"));
    if (!ok) return false;
    // Only a complete layout gets footers, since they state the final page count.
    pager.finish();
    if (progress) progress(100);
    return true;
}

void preparePrinter(QPrinter& printer, const ReportDocument& doc) {
    // Puts the origin at the corner of the paper. The items already include the margin, and the
    // printer's own would shift everything. Call this before painting begins, as the first page
    // takes its layout then.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

// The painter must already be active on device. scale is the number of device pixels for one
// layout unit. The result is false both after a cancel and when a page cannot be started; the
// caller tells them apart by the cancel flag.
bool paintReport(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, double scale,
                 const std::atomic<bool>* cancel, const std::function<void(int)>& progress) {
    painter.save();
    painter.scale(scale, scale);
    QPen pen(Qt::black);
    pen.setWidthF(5);
    painter.setPen(pen);
    const std::size_t n = doc.pages.size();
    // 255 is no font index, so the first text sets its font. After that the font is set only when
    // it changes.
    quint8 current = 255;
    bool ok = true;
    for (std::size_t p = 0; p < n; ++p) {
        if (cancel && cancel->load()) {
            ok = false;
            break;
        }
        // The device already has its first page when painting begins; calling newPage for it too
        // would leave a blank sheet in front.
        if (p > 0 && !device.newPage()) {
            ok = false;
            break;
        }
        for (const ReportItem& item : doc.pages[p].items) {
            if (item.kind == ReportItem::Line) {
                painter.drawLine(QPointF(item.x, item.y), QPointF(item.x + item.width, item.y));
                continue;
            }
            if (item.font != current) {
                current = item.font;
                painter.setFont(reportFont(current));
            }
            painter.drawText(QPointF(item.x, item.y), item.text);
        }
        if (progress) progress(int((p + 1) * 100 / n));
    }
    painter.restore();
    return ok;
}

// Returns "" on success, else a message for the user.
QString writeReportPdf(const ReportDocument& doc, const QString& path, const std::atomic<bool>* cancel,
                       const std::function<void(int)>& progress) {
    {
        // Opening the file first gives the system's reason when the path cannot be written;
        // QPainter::begin only reports failure. This empties an existing file. The block closes it
        // before the writer opens the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) return probe.errorString();
    }
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Tavo-SMS"));
    // One pixel of the PDF is one layout unit, hence the scale of 1.0 below.
    writer.setResolution(int(REPORT_UNITS_PER_INCH));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return QStringLiteral("PDF tidak dapat dibuat.");
    const bool ok = paintReport(doc, painter, writer, 1.0, cancel, progress);
    // end writes out the rest of the PDF, so its result counts even when all pages were drawn. It
    // also has to come before the removal of a half-written file.
    if (!painter.end()) return QStringLiteral("PDF tidak dapat ditulis.");
    if (!ok) {
        QFile::remove(path);
        return cancel && cancel->load() ? QStringLiteral("Dibatalkan.") : QStringLiteral("PDF tidak dapat ditulis.");
    }
    return {};
}

}  // namespace tavo
