// The incoming-SMS features: the stock SMS parser and the server-number keyword.
#include <QDateTime>

#include "common/clock.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "common/ini_file.h"
#include "custom/bramo.h"
#include "database/rows_message.h"
#include "database/settings_store.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Space and lower-case letters are not in the list, so callers upper-case the text and remove its
// spaces first, or the check refuses it.
const QString ALLOWED = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#,");
const QString STOCK_EXAMPLE = QStringLiteral("STOK#1,B001x3,B34Dx2,B001x2");

// Queues one reply to the sender of the SMS on modem slot, as the three replies share.
void queueReply(std::uint8_t slot, const QString& number, const QString& text, const QString& flagReferensi,
                const QString& ikon) {
    const QDateTime now = clock::now();
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // With the filter setting at "Y" the reply goes out under 9901 in place of the slot that
    // received the SMS.
    const long channel = glo::AKTIFKAN_FILTER_PREFIX.get().trimmed() == QLatin1String("Y") ? 9901 : long(slot);
    INSERT_OUTBOX(now.toString(format), now.addDays(1).toString(format), number, text, 2, channel, 0, flagReferensi,
                  QStringLiteral("T"), ikon, 0, 1);
}

// Must come first in each handler, because the slot then indexes the per-modem inbox values.
bool validSlot(std::uint8_t slot, const char* procedure) {
    if (glo::isModemSlot(slot)) return true;
    WRITE_LOG(QString::fromLatin1(procedure) + QStringLiteral(" Error. Slot modem tidak dikenal: ") +
              QString::number(slot));
    return false;
}

}  // namespace

namespace bramo {

// Takes what stands between the fifth character and the first comma: in "STOK#12,B001X3" the comma
// is at 7, which gives "12". No comma (-1), or one inside the first five characters, gives an
// empty string.
QString stockNumberText(const QString& text) {
    const qsizetype comma = text.indexOf(u',');
    if (comma < 5) return {};
    return text.mid(5, comma - 5).left(10);
}

// Zero stands for both an unreadable number and a real 0; stockTextValid refuses either.
long long stockNumber(const QString& numberText) {
    bool ok = false;
    const long long n = numberText.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Accepts numbers 1 to 99 in at most two characters, so "7" and "07" pass while "0", "100" and
// "007" do not. The first five characters are skipped without being compared, so the caller has to
// pick out the stock SMS beforehand.
bool stockTextValid(const QString& text) {
    const QString numberText = stockNumberText(text);
    return stockNumber(numberText) != 0 && numberText.trimmed().size() <= 2 && TM_JORB_SANEK_CEK_FORMAT_SMS(text) == 1;
}

QString stockAcceptedReply(long long n) {
    return QStringLiteral("Pengiriman Stok ke-") + QString::number(n) + QStringLiteral(" berhasil.");
}

QString stockRefusedReply(long long n) {
    return QStringLiteral("Format Stok Ke-") + QString::number(n) +
           QStringLiteral(" Salah..!! Periksa Kembali SMS Anda dan Kirim Ulang. Contoh Format Yang Benar : ") +
           STOCK_EXAMPLE + QStringLiteral(" dst");
}

// Takes the first source that is not empty: the value in memory, then the stored setting, then the
// ini file. An empty result means that no server number is set, and the caller must handle that.
QString configuredServerNumber(const QString& iniPath) {
    QString number = glo::TM_NOMOR_SERVER_KERBOSI.get().trimmed();
    if (number.isEmpty()) number = GET_KONFIGURASI_TAVO(QStringLiteral("HPPXU1")).trimmed();
    if (number.isEmpty())
        number = IniFile(iniPath).value(QStringLiteral("tailormade"), QStringLiteral("server_number")).trimmed();
    return number.left(20);
}

}  // namespace bramo

// Returns 1 when every character is allowed and each part after the first comma has a code and an
// X. "STOK#1,B001X3,B34DX" passes, because the last quantity may be empty; "STOK#1,B001X,B34DX2"
// does not. A trailing comma leaves an empty last part and is refused.
std::uint8_t TM_JORB_SANEK_CEK_FORMAT_SMS(const QString& text) {
    const QString u = text.toUpper();
    for (const QChar c : u)
        if (!ALLOWED.contains(c)) return 0;
    const qsizetype comma = u.indexOf(u',');
    if (comma < 0) return 0;
    const QStringList items = u.mid(comma + 1).split(u',');
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        const qsizetype x = item.indexOf(u'X');
        if (x <= 0) return 0;  // no "X", or an empty code
        const bool last = i == items.size() - 1;
        if (!last && x == item.size() - 1) return 0;  // an inner quantity may not be empty
    }
    return 1;
}

void TM_JORB_SANEK_PARSER_SMS_MASUK(const QString& text, std::uint8_t slot) {
    if (!validSlot(slot, "Tm_Jorb_Sanek_Parser_Sms_Masuk")) return;
    QString s = text.trimmed().toUpper();
    // Spaces inside the text are dropped before the check, so "stok#1, b001 x3" is judged as
    // "STOK#1,B001X3".
    s.remove(u' ');
    const QString sender = gloinb::INBOXSMS_NO_HANDPHONE[slot].get();
    // Worked out before the check because the refusal names the number too; it reads 0 when none
    // could be read.
    const long long n = bramo::stockNumber(bramo::stockNumberText(s));
    const QString reply = bramo::stockTextValid(s) ? bramo::stockAcceptedReply(n) : bramo::stockRefusedReply(n);
    queueReply(slot, sender, reply, QStringLiteral("I"), QStringLiteral("R"));
}

void TM_KERBOSI_UPDATE_NOMOR_SERVER(std::uint8_t slot) {
    if (!validSlot(slot, "Tm_Kerbosi_Update_Nomor_Server")) return;
    // Skips the first ten characters of the SMS and takes up to 20 after them as the new number.
    const QString number = gloinb::INBOXSMS_PESAN[slot].get().mid(10).left(20).trimmed();
    const QString sender = gloinb::INBOXSMS_NO_HANDPHONE[slot].get().trimmed();
    const QString configured = bramo::configuredServerNumber(programIniPath());
    // Without a configured number there is nothing to compare the sender with, so the SMS is
    // logged and dropped.
    if (configured.isEmpty()) {
        WRITE_LOG(QStringLiteral("Tm_Kerbosi_Update_Nomor_Server: nomor server belum diatur, SMS dari ") + sender +
                  QStringLiteral(" diabaikan."));
        return;
    }
    // Only the current server number may name its successor. Both sides go through the same prefix
    // function, so they are compared in one form.
    if (ADD_PREFIX_NEGARA(sender) != ADD_PREFIX_NEGARA(configured)) {
        WRITE_LOG(QStringLiteral("Tm_Kerbosi_Update_Nomor_Server: SMS dari ") + sender +
                  QStringLiteral(" bukan dari nomor server, diabaikan."));
        return;
    }
    if (VALID_NOMOR_HANDPHONE(number) == 0) return;
    // The number counts only once it is kept for the next start.
    if (!UPDATE_KONFIGURASI_TAVO(QStringLiteral("HPPXU1"), number)) return;
    // From here on configuredServerNumber finds the new number first, so the next change has to
    // come from it. The reply below still goes to the old number, which sent this SMS.
    glo::TM_NOMOR_SERVER_KERBOSI.set(number);
    queueReply(slot, sender, QStringLiteral("Update OK."), QStringLiteral("L"), QStringLiteral("S"));
}

}  // namespace tavo
