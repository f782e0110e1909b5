#pragma once
// The printed reports' page layouts: the rows of a report laid out on A4 pages (title on
// the first page, column heads on every page, footer with the page number and the print
// date), drawn on a printer, a preview or a PDF file.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "utility/report_data.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace tavo {

// Page coordinates are in tenths of a point (720 to the inch).
inline constexpr double REPORT_UNITS_PER_INCH = 720.0;

struct ReportItem {
    enum Kind : quint8 { Text, Line };
    float x = 0;     // text: left end of the baseline; line: start
    float y = 0;
    float width = 0;  // line: length (horizontal)
    quint8 kind = Text;
    quint8 font = 0;
    QString text;
};

struct ReportPage {
    std::vector<ReportItem> items;
};

struct ReportDocument {
    bool landscape = false;
    std::vector<ReportPage> pages;
};

// The fields the layouts read. Messages ("lap\inbox", "lap\sent", "lap\spam" and their
// "1sms" forms): TANGGAL (QDate), JAM, NO_HP, NAMA, CADANGAN, PANJANG, KET2.
QStringList messageReportFields();
// Contacts ("lap\kontak", "lap\kontak_grup", "lap\kontak_kota", "lap\kontak_agama"):
// CADANGAN1, NAMA, ALAMAT, KODEPOS, TGL_LAHIR (QDate), NO_HP, AGAMA, SAPAAN, JK,
// FIELD1..FIELD10, PROPINSI, KOTA, CADANGAN2, GRUP, CAPTION1..CAPTION10.
QStringList contactReportFields();
// Scheduled SMS ("lap\sent_jadwal"): TGL_MULAI (QDate, the start date), FLAG_KIRIM (target
// kind), KETERANGAN (target description), PERINTAH (command), ID_HARDWARE (channel id as
// text), PANJANG (length of the trimmed text as text), KET2 (the text).
QStringList scheduleReportFields();

// "lap\inbox" or "lap/inbox" (blanks at both ends and letter case ignored) to "inbox";
// empty when no layout of that name exists.
QString reportLayoutName(const QString& report);
bool isKnownReport(const QString& report);

// Lays out the rows of the report. formulas: the named values set for the print ("judul"
// is the title). progress gets the percentage of rows laid out. False when the report is
// unknown or cancel was set (out is then incomplete).
bool layoutReport(const QString& report, const ReportData& data, const QHash<QString, QString>& formulas,
                  const QDateTime& printedAt, ReportDocument& out, const std::atomic<bool>* cancel = nullptr,
                  const std::function<void(int)>& progress = {});

// A4 in the document's orientation, the whole paper addressable (the layout keeps its own margins).
void preparePrinter(QPrinter& printer, const ReportDocument& doc);
// Draws every page on a painter that is active on a paged device prepared as above;
// scale: device units per layout unit; progress is called after every page. False when
// cancelled or a new page failed.
bool paintReport(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, double scale,
                 const std::atomic<bool>* cancel = nullptr, const std::function<void(int)>& progress = {});
// Writes the document as a PDF file; an empty text on success, else the failure in words.
QString writeReportPdf(const ReportDocument& doc, const QString& path, const std::atomic<bool>* cancel = nullptr,
                       const std::function<void(int)>& progress = {});

}  // namespace tavo
