#pragma once
// Queueing composed SMS: recipients brought into the stored form, checked and made
// unique, then one outbox staging row each. No widgets here: the windows run this on
// a worker thread and read its progress.
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavo::sent {

// "Simultan" in the channel list: each recipient goes to the next sending modem.
inline constexpr long CHANNEL_SIMULTAN = -1;

struct Recipient {
    QString number;
    QString text;   // empty: the window's text
    QString where;  // how a skip is reported ("baris 5"); empty: the number alone
};

struct Skipped {
    QString where;
    QString number;
    QString reason;  // "nomor tidak valid", "pesan kosong"
};

// Recipients in the stored form, each number once, with the refused ones listed.
struct PreparedRecipients {
    std::vector<Recipient> valid;
    std::vector<Skipped> skipped;
};
PreparedRecipients prepareRecipients(const std::vector<Recipient>& raw, bool needOwnText = false);

// Numbers typed in one field: separated by commas, semicolons, blanks or line breaks.
QStringList splitNumbers(const QString& text);

struct QueueRequest {
    QString text;  // the window's text (placeholders are filled per recipient)
    long channel = 0;  // modem number, 9901, 9903 or CHANNEL_SIMULTAN
    bool flash = false;
    long refId = 0;
    QString refFlag;
    QString ikon = QStringLiteral("S");
};

struct QueueProgress {
    std::atomic<long> done{0};
    std::atomic<long> total{0};
    std::atomic<bool> cancel{false};
};

struct QueueResult {
    long queued = 0;
    long failed = 0;
    bool cancelled = false;
    std::vector<Skipped> skipped;
};

// Next modem of role "2" after glo::POINTER_KIRIM_SMS (which moves on); 0 when none.
long nextSimultanModem();

// Writes one staging row per recipient, in transactions of a few hundred rows; stops
// between rows when progress.cancel is set (rows written stay). Any thread.
QueueResult queueRecipients(const QueueRequest& request, const std::vector<Recipient>& recipients,
                            QueueProgress& progress);

}  // namespace tavo::sent
