#include "database/sync_kontak_sms.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "common/db.h"
#include "database/cache_store.h"
#include "database/lookup_kontak.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct Target {
    CacheKind kind;
    int nameField;  // index of NAMA_KONTAK in the stored row
    const char* updateError;
    const char* deleteAllError;
};

const Target TARGETS[] = {
    {CacheKind::Sent, 4, "Background_Sinkronisasi_Kontak_SMS.Update_List_SENT Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_SENT Error. "},
    {CacheKind::Inbox, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_INBOX Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_INBOX Error. "},
    {CacheKind::Outbox, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_OUTBOX Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_OUTBOX Error. "},
    {CacheKind::Draft, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_DRAFT Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_DRAFT Error. "},
    {CacheKind::Spam, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_SPAM Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_SPAM Error. "},
};

}  // namespace

void BACKGROUND_SINKRONISASI_KONTAK_SMS(const QString& numberIn, const QString& modeIn) {
    const QString number = numberIn.trimmed().left(20);
    const QString mode = modeIn.trimmed().left(10).toLower();
    const bool update = mode == QLatin1String("update");
    if (!update && mode != QLatin1String("deleteall")) return;
    for (const Target& t : TARGETS) {
        if (glo::FLAG_EXIT_PROGRAM) return;
        const QString name = update ? GET_NAMA_KONTAK(number) : QString();
        CacheFile cache(t.kind);
        if (!cache.open()) {
            MESSAGEEX_NOWAIT(cache.error() + QStringLiteral("\r\nBackground sinkronisasi Kontak-SMS Gagal.\r\nTekan OK."),
                             QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            WRITE_LOG(QString::fromLatin1(update ? t.updateError : t.deleteAllError) + cache.error());
            return;
        }
        cache.begin();
        bool changed = false;
        const std::vector<QVariantList> rows =
            update ? cache.rowsByKey(QStringLiteral("INO_HANDPHONE"), {number}) : cache.allRows();
        for (QVariantList row : rows) {
            if (glo::FLAG_EXIT_PROGRAM) break;
            row[t.nameField] = name;
            if (!cache.replaceRow(row)) WRITE_LOG(cache.error());
            changed = true;
        }
        cache.end();
        cache.close();
        if (changed && !glo::FLAG_EXIT_PROGRAM) *cacheInfo(t.kind).refresh = 1;
    }
}

namespace {
std::atomic<int> running{0};
}

void START_BACKGROUND_SINKRONISASI_KONTAK_SMS(const QString& number, const QString& mode) {
    ++running;
    std::thread([number, mode] {
        BACKGROUND_SINKRONISASI_KONTAK_SMS(number, mode);
        closeThreadDb();
        --running;
    }).detach();
}

bool waitBackgroundSinkronisasiKontakSms(int msecs) {
    QElapsedTimer t;
    t.start();
    while (running.load() > 0) {
        if (t.elapsed() >= msecs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace tavo
