// Export and backup figures: 1 000 000 sent rows and 100 000 contacts exported to CSV and
// .xlsx, then the whole database backed up and restored; peak memory. A plain program:
// each step once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_database.h"
#include "bench/peak_memory.h"
#include "common/db.h"
#include "database/kespon.h"
#include "importexport/backup_restore.h"
#include "importexport/export_run.h"
#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;
using bench::peakKb;

namespace {

// Not constants, because main replaces them from the command line: the first argument is the
// number of sent rows, the second the number of contacts.
long sentRows = 1000000;
long contacts = 100000;

// Prints the error and then the statement, so a failed step can be told from the output. The
// result lets seed stop at the first failure.
bool exec(const QString& sql) {
    QString err;
    if (dbExec(sql, {}, &err)) return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(err), qPrintable(sql));
    return false;
}

// Fills kontak, grup, kontak_grup and sent with values derived from the sequence number, so each
// run with the same counts exports and backs up the same data.
bool seed() {
    QElapsedTimer t;
    t.start();
    // Set-based inserts from the sequence engine: a million rows in well under a minute.
    if (!exec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone, id_kota, tgl_lahir, flag_nomor_aktif, "
                             "tanggal_terkirim_sms) select seq, concat('Pelanggan ', seq), concat('+62812', 10000000 + seq), "
                             "1 + seq mod 50, date_add('1970-01-01', interval seq mod 15000 day), if(seq mod 3 = 0, '2', '1'), "
                             "'2026-01-01' from seq_1_to_%1")
                  .arg(contacts)))
        return false;
    // Each contact joins group 1 + seq mod 20, and each even one a second group seven further on:
    // contact 2 is in groups 3 and 10. A shift of 7 can't land on the same group again, so no pair
    // repeats. 100000 contacts make 150000 memberships.
    if (!exec(QStringLiteral("insert into grup(id_grup, nama_grup) select seq, concat('Grup ', seq) from seq_1_to_20")) ||
        !exec(QStringLiteral("insert into kontak_grup select seq, 1 + seq mod 20 from seq_1_to_%1").arg(contacts)) ||
        !exec(QStringLiteral("insert into kontak_grup select seq, 1 + (seq + 7) mod 20 from seq_1_to_%1 where seq mod 2 = 0")
                  .arg(contacts)))
        return false;
    // Where the table's engine supports it, disable keys puts off the upkeep of non-unique indexes
    // until enable keys builds them in one go. At 29 seconds a row, a million rows run from
    // January to early December 2025. The numbers repeat after 200000 rows, so with 100000
    // contacts half the messages go to a known number. The comma and the quotes in the text make
    // the CSV export deal with both.
    if (!exec(QStringLiteral("alter table sent disable keys")) ||
        !exec(QStringLiteral(
                  "insert into sent(tanggal, no_handphone, pesan_sms, id_hardware, provider) select "
                  "date_add('2025-01-01', interval seq * 29 second), concat('+62812', 10000000 + seq mod 200000), "
                  "left(concat('Pesan ', seq, ': terima kasih atas pesanan Anda, barang akan kami kirim hari ini "
                  "melalui kurir. Mohon siapkan pembayaran dan hubungi kami, \"bila\" ada pertanyaan.'), 160), "
                  "1 + seq mod 16, 'M0' from seq_1_to_%1")
                  .arg(sentRows)) ||
        !exec(QStringLiteral("alter table sent enable keys")))
        return false;
    // The result is not used: a failure is printed, but the figures still run.
    exec(QStringLiteral("delete from buffer_table"));
    std::printf("seed %ld sent rows, %ld contacts: %.1f s\n", sentRows, contacts, double(t.elapsed()) / 1000);
    return true;
}

// The rate is worked out from rows as the caller gives it, not from a count of the file. A line
// marked FAILED therefore still shows a rate, which means nothing.
void exportFigure(const QString& folder, const QString& kind, bool xlsx, long rows, double target) {
    EXPORT_REQUEST r;
    r.OPT_PILIH = kind;
    r.OPT_FORMAT_FILE = xlsx ? QStringLiteral("X") : QStringLiteral("V");
    r.MAX_BARIS = xlsx ? EXPORT_MAX_BARIS_XLSX : 0;
    r.FILENAME = folder + (kind == QLatin1String("K") ? QStringLiteral("/kontak") : QStringLiteral("/sent")) +
                 (xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv"));
    QElapsedTimer t;
    t.start();
    const bool ok = runExport(r, 0);
    const double s = double(t.elapsed()) / 1000;
    // The file size is read here, so the removal has to come after this line.
    std::printf("export %-7s %s %ld rows: %.1f s, %.0f rows/s (target at least %.0f rows/s), %.0f MB%s\n",
                kind == QLatin1String("K") ? "contact" : "sent", xlsx ? ".xlsx" : "CSV  ", rows, s, double(rows) / s, target,
                double(QFileInfo(r.FILENAME).size()) / 1e6, ok ? "" : " FAILED");
    // Removed at once, so that four exports don't pile up in the folder that next receives the
    // backup archive.
    QFile::remove(r.FILENAME);
}

void figures(const QString& folder) {
    if (!bench::freshDatabase() || !seed()) return;
    // CSV is held to 20000 rows/s and .xlsx to half of that; a million sent rows in CSV must thus
    // be done within 50 s.
    exportFigure(folder, QStringLiteral("S"), false, sentRows, 20000);
    exportFigure(folder, QStringLiteral("K"), false, contacts, 20000);
    exportFigure(folder, QStringLiteral("S"), true, sentRows, 10000);
    exportFigure(folder, QStringLiteral("K"), true, contacts, 10000);

    QElapsedTimer t;
    t.start();
    QString error;
    // 0 means success here and for runRestore below. The folder and the name "bench" must agree
    // with the archive path built two lines further on, which is also what the restore reads.
    const long b = runBackup(folder, QStringLiteral("bench"), BACKUP_STATE, &error);
    const double backup = double(t.elapsed()) / 1000;
    const QString archive = folder + QStringLiteral("/bench.tbk");
    std::printf("backup: %.1f s, archive %.0f MB%s\n", backup, double(QFileInfo(archive).size()) / 1e6,
                b == 0 ? "" : qPrintable(QStringLiteral(" FAILED ") + error));
    // Restarted after the backup's line is printed, so the restore time leaves out reading the
    // archive size and printing.
    t.restart();
    QString message;
    const long r = runRestore(archive, RESTORE_STATE, &message);
    const double restore = double(t.elapsed()) / 1000;
    std::printf("restore: %.1f s%s\n", restore, r == 0 ? "" : qPrintable(QStringLiteral(" FAILED ") + message));
    std::printf("backup plus restore: %.1f s (target under 600 s)\n", backup + restore);
    // A peak doesn't fall again, so one reading at the end covers the exports, the backup and the
    // restore together.
    std::printf("peak memory %.0f MB (target under 500 MB)\n", double(peakKb()) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1) sentRows = std::atol(argv[1]);
    if (argc > 2) contacts = std::atol(argv[2]);
    // Set before the server starts, so that messages raised during start-up reach stderr too.
    setHeadlessMessageSink([](const QString&, const QString& m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });
    QTemporaryDir home;
    const QString folder = bench::useBenchHome(home);
    if (!bench::startBenchServer()) return 1;
    figures(folder);
    // Called here rather than at the end of figures, so that it also runs when figures returned
    // early because the schema or the seed failed.
    bench::dropDatabase();
    bench::stopBenchServer();
    return 0;
}
