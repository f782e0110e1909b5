#pragma once
// Fills the sent list cache with generated rows for the benchmarks that read it.
#include <QDateTime>
#include <cstdio>

#include "common/glo_cache.h"
#include "database/cache_store.h"

namespace tavo::bench {

inline const char* const NAMES[] = {"Siti", "Budi", "Rani", "Agus", "Dewi", "Eko", "Fitri", "Hadi", "Indah", "Joko"};

// Row i: "Pesan nomor i: terima kasih ...", numbers and names spread, ids 1..rows.
inline void fillSent(long rows) {
    CacheFile c(CacheKind::Sent);
    if (!c.open()) std::fprintf(stderr, "sent cache: %s\n", qPrintable(c.error()));
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    c.begin();
    for (long i = 1; i <= rows; ++i) {
        SENT_LIST_TPS r;
        r.ID_SENT = i;
        r.TANGGAL = start.addSecs(i * 90);
        r.NO_HANDPHONE = QStringLiteral("+628%1").arg(100000000 + (i * 7919) % 900000000);
        r.NAMA_KONTAK = QStringLiteral("%1 %2").arg(QLatin1String(NAMES[i % 10])).arg(i % 1000);
        r.PESAN_SMS = QStringLiteral("Pesan nomor %1: terima kasih atas pesanan Anda, barang dikirim hari ini.").arg(i);
        r.IKON = i % 3 == 0 ? QStringLiteral("1") : QString();
        r.ID_HARDWARE = i % 16 + 1;
        c.add(r);
        if (i % 50000 == 0) {
            c.end();
            c.begin();
        }
    }
    c.end();
}

}  // namespace tavo::bench
