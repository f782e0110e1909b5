#pragma once
// Export of contacts with their groups, or of inbox, sent or outbox SMS, into a CSV file
// or an .xlsx workbook. The wizard fills the request and starts a worker; the worker
// writes into a temporary name beside the target and renames it when complete.
#include <QDate>
#include <QString>
#include <atomic>

#include "common/glo.h"

namespace tavo {

struct EXPORT_REQUEST {
    QString OPT_PILIH = QStringLiteral("K");          // K contacts, O outbox, I inbox, S sent, 2 inbox and sent
    QString OPT_FILTER_SMS = QStringLiteral("S");     // S none, T dates, K one contact
    QString OPT_FILTER_KONTAK = QStringLiteral("S");  // S all, G one group
    QString OPT_FORMAT_FILE = QStringLiteral("X");    // X .xlsx, V CSV
    QString FILENAME;
    QDate TANGGAL1;
    QDate TANGGAL2;
    long ID_KONTAK = 0;
    long ID_GRUP = 0;
    long MAX_BARIS = 0;   // .xlsx: most data rows a sheet takes
    long LIMIT = 0;       // rows accepted by the limit question, 0 none
};

// The export state shared by the wizard and its worker (one export at a time).
struct ExportState {
    std::atomic<long> TOTAL{0};
    glo::Text KETERANGAN;
    glo::Flag SELESAI{0};       // 1 once the target file is complete
    glo::Flag BUTUH_BATAS{0};   // 1: more rows than a sheet takes, the limit question is due
    glo::Flag BERJALAN{0};      // 1 while a worker runs
    glo::Flag BATAL{0};         // the wizard's Cancel
};
inline ExportState EXPORT_STATE;
inline EXPORT_REQUEST EXPORT_STATE_REQUEST;  // written by the wizard before it starts a worker

// Data rows an .xlsx sheet takes below its header row.
inline constexpr long EXPORT_MAX_BARIS_XLSX = 1048575;

// The workers; key: the progress row (decimal text). They read EXPORT_STATE_REQUEST.
void PROSES_EXPORT_SMS_CSV(const QString& key);
void PROSES_EXPORT_SMS_EXCEL(const QString& key);

// The work itself on the calling thread; true when the file is complete.
bool runExport(const EXPORT_REQUEST& request, long key);

// "65.536": thousands separated by ".".
QString thousandsDot(long n);

}  // namespace tavo
