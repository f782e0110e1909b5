// Report figures: 100 000 inbox rows with 160-character texts collected from the database,
// laid out and written as a PDF; peak memory. A plain program: each step once, offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_database.h"
#include "bench/peak_memory.h"
#include "common/db.h"
#include "database/kespon.h"
#include "reports/report_rows.h"
#include "services/ulk.h"
#include "utility/report_layout.h"
#include "utility/vum.h"

using namespace tavo;
using bench::peakKb;

namespace {

// Times the steps of a large inbox report one after another on generated rows: collecting from the
// database, laying out, writing the PDF, and painting once more as the preview does. Each step
// works on the result of the one before, so a failed collection ends the run. The peak memory is
// printed last and covers the whole process up to then.
constexpr long ROWS = 100000;

void figures(const QString& folder) {
    if (!bench::freshDatabase()) return;
    // Contacts have the numbers +6281210000001 to +6281210001000, while the inbox below uses 2000
    // senders. So half of the messages find a contact name and half do not: seq 500 does, seq 1500
    // does not.
    dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) "
                          "select seq, concat('Pelanggan ', seq), concat('+62812', 10000000 + seq) from seq_1_to_1000"));
    // 160 characters: words, so the text wraps as a real message does.
    dbExec(QStringLiteral(
               "insert into inbox(tanggal, no_handphone, pesan_sms) select "
               "date_add('2026-01-01', interval seq minute), concat('+62812', 10000000 + seq mod 2000), "
               "left(concat('Pesan ', seq, ': terima kasih atas pesanan Anda, barang akan kami kirim hari ini "
               "melalui kurir. Mohon siapkan pembayaran dan hubungi kami bila ada pertanyaan lain. Salam hangat.'), 160) "
               "from seq_1_to_%1")
               .arg(ROWS));
    zeb::MessageFilter all;
    QElapsedTimer t;
    t.start();
    // The count is needed as the total for collecting, and its time is part of the collect figure.
    const qint64 total = zeb::countMessages(zeb::MessageTable::Inbox, all);
    const zeb::CollectResult rows = zeb::collectMessages(zeb::MessageTable::Inbox, all, total);
    const double collect = double(t.elapsed()) / 1000;
    if (rows.status != zeb::CollectResult::Done) {
        std::fprintf(stderr, "collect failed: %s\n", qPrintable(rows.error));
        return;
    }
    std::printf("collect %lld inbox rows: %.1f s (target under 10 s)\n", qlonglong(rows.rows->rowCount()), collect);

    t.restart();
    ReportDocument doc;
    layoutReport(QStringLiteral("lap\\inbox"), *rows.rows, {}, QDateTime::currentDateTime(), doc);
    const double layout = double(t.elapsed()) / 1000;
    t.restart();
    const QString pdf = folder + QStringLiteral("/inbox.pdf");
    const QString error = writeReportPdf(doc, pdf);
    const double write = double(t.elapsed()) / 1000;
    // A write error is added to the end of the line, so the times are printed even when the PDF
    // failed.
    std::printf("lay out %zu pages: %.1f s; write the PDF (%.0f MB): %.1f s; together %.1f s (target under 60 s)%s\n",
                doc.pages.size(), layout, double(QFileInfo(pdf).size()) / 1e6, write, layout + write,
                error.isEmpty() ? "" : qPrintable(QStringLiteral(" error: ") + error));
    // The preview records every page as a picture on the GUI thread; this is its cost.
    t.restart();
    {
        // The inner block ends the painter, then the printer, before the time is read, so
        // finishing the file is part of the figure. Format and file name are set before the
        // painter opens the printer, as Qt requires.
        QPrinter printer(QPrinter::HighResolution);
        preparePrinter(printer, doc);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + QStringLiteral("/preview.pdf"));
        QPainter painter(&printer);
        paintReport(doc, painter, printer, printer.resolution() / REPORT_UNITS_PER_INCH);
    }
    std::printf("paint every page for the preview: %.1f s\n", double(t.elapsed()) / 1000);
    std::printf("peak memory %.0f MB (target under 400 MB)\n", double(peakKb()) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so this has to come first; a value
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    const QString folder = bench::useBenchHome(home);
    if (!bench::startBenchServer()) return 1;
    // An early return from a failed step still leads to the cleanup below, which needs the server
    // running to drop the database.
    figures(folder);
    bench::dropDatabase();
    bench::stopBenchServer();
    return 0;
}
