// tavo-examplebook PATH: writes the example workbook of the keyword rule import.
#include <QCoreApplication>
#include <cstdio>

#include "utility/table_file.h"

// Exit code 2 means a missing path, 1 a workbook that could not be opened or finished, 0 success.
// Errors go to stderr.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavo-examplebook PATH.xlsx\n");
        return 2;
    }
    using tavo::TableColumn;
    tavo::TableWriteOptions options;
    options.sheetName = QStringLiteral("Auto-Respond");
    options.headerFont = QStringLiteral("Arial");
    tavo::TableWriter w(options);
    // The order fixes the meaning of the values below: each row supplies nine values for these
    // nine columns. Text format keeps phone numbers with their leading zero and lists such as
    // "HARGA,PROMO" as written.
    const QList<TableColumn> columns = {
        {QStringLiteral("KATA KUNCI"), tavo::CellFormat::Text, 22},
        {QStringLiteral("JENIS KATA KUNCI"), tavo::CellFormat::Text, 18},
        {QStringLiteral("KATA KUNCI BERLAKU (AND/OR)"), tavo::CellFormat::Text, 14},
        {QStringLiteral("SMS BALASAN"), tavo::CellFormat::Text, 50, true},
        {QStringLiteral("JALANKAN AUTO-REPLY (YA/TIDAK)"), tavo::CellFormat::Text, 14},
        {QStringLiteral("JALANKAN AUTO-FORWARD (YA/TIDAK)"), tavo::CellFormat::Text, 14},
        {QStringLiteral("FILTER PENGIRIM (BEBAS/TERDAFTAR/GRUP/KONTAK)"), tavo::CellFormat::Text, 18},
        {QStringLiteral("SYARAT FILTER PENGIRIM (pisahkan dengan ;)"), tavo::CellFormat::Text, 30},
        {QStringLiteral("PRIORITAS PENGIRIMAN SMS (0-9)"), tavo::CellFormat::Text, 12}};
    // Each of the four sender filters appears once. GRUP and KONTAK carry a list separated by
    // semicolons, the other two leave the condition empty. AND/OR is filled only where several
    // keywords are given.
    const QList<QVariantList> rows = {
        {"INFO", "Persis", "", "Terima kasih <NAMA>, info lengkap kami kirim segera.", "TIDAK", "TIDAK", "BEBAS", "", "5"},
        {"HARGA,PROMO", "Terkandung", "OR", "Daftar harga dan promo terbaru ada di toko kami.", "YA", "TIDAK",
         "TERDAFTAR", "", "7"},
        {"JADWAL", "Persis", "", "Jadwal pertemuan: Senin pukul 09.00.", "TIDAK", "YA", "GRUP", "Marketing;Dealer",
         "9"},
        {"STOK,BARANG", "Terkandung", "AND", "Stok barang akan kami cek.", "TIDAK", "TIDAK", "KONTAK",
         "08123456789;08987654321", "3"}};
    // argv arrives in the system's local encoding, so a path with other than ASCII letters needs
    // this conversion.
    if (!w.open(QString::fromLocal8Bit(argv[1]), tavo::TableFileKind::Xlsx, columns)) {
        std::fprintf(stderr, "%s\n", qPrintable(w.error()));
        return 1;
    }
    for (const QVariantList& r : rows) w.addRow(r);
    // Checked like open(), so that a workbook that could not be finished does not end in exit code
    // 0.
    if (!w.close()) {
        std::fprintf(stderr, "%s\n", qPrintable(w.error()));
        return 1;
    }
    return 0;
}
