/*
 * Words the sent notice, the daily report and the channel warnings, and decides whether an
 * auto-answer feature can send through its chosen channel. The functions keep no state and read no
 * settings, so a caller gathers the values first. A channel check takes two steps: channelProblem
 * gives a verdict, and channelProblemText turns that verdict into the text of the box.
 */
#include "common/glo.h"
#include "modem/notification.h"

namespace tavo::kiz {

QString sentNoticeText(long count) { return QString::number(count) + QStringLiteral(" SMS telah terkirim."); }

QString dailyReportText(const QString& idInstalasi, const QDate& day, qint64 inboxCount, qint64 sentCount) {
    // The loop cuts trailing whitespace alone, so an id "AB7  " gives "LOG#AB7#..." with no blanks
    // before the separator. An id of blanks leaves an empty field.
    QString id = idInstalasi;
    while (!id.isEmpty() && id.back().isSpace()) id.chop(1);
    return QStringLiteral("LOG#") + id + QLatin1Char('#') + day.toString(QStringLiteral("dd-MM-yyyy")) +
           QLatin1Char('#') + groupThousands(inboxCount) + QLatin1Char('#') + groupThousands(sentCount);
}

ChannelProblem channelProblem(const ChannelCheckInput& in) {
    if (!in.switchedOn || in.channelChoice.trimmed() != QLatin1String("2")) return ChannelProblem::None;
    // The special numbers are settled before the range test, since neither stands for a modem
    // whose role could be looked up.
    if (in.channel == 9901) return in.prefixFilterOn ? ChannelProblem::None : ChannelProblem::PrefixFilterOff;
    if (in.channel == 9903)
        return in.maskingAccountSet ? ChannelProblem::None : ChannelProblem::MaskingAccountMissing;
    // A modem unable to send is reported only while some modem can. With none able to send the
    // result is None, as it is for a channel outside 1..MAX_MODEM, such as 0.
    if (in.channel >= 1 && in.channel <= glo::MAX_MODEM && !in.channelModemCanSend && in.anyModemCanSend)
        return ChannelProblem::ModemCannotSend;
    return ChannelProblem::None;
}

QString channelProblemText(ChannelProblem problem, const QString& f, long channel) {
    const QString nl = QStringLiteral("\r\n");
    switch (problem) {
        case ChannelProblem::PrefixFilterOff:
            return QStringLiteral("Seting Modem pada fitur ") + f + QStringLiteral(" menggunakan MODEM OTOMATIS.") + nl +
                   QStringLiteral("Saat ini fitur PREFIX NOMOR tidak diaktifkan. ") + f +
                   QStringLiteral(" tidak akan berjalan.") + nl + nl + QStringLiteral("Aktifkan fitur PREFIX NOMOR ?");
        case ChannelProblem::MaskingAccountMissing:
            return QStringLiteral("Seting Modem pada fitur ") + f + QStringLiteral(" menggunakan MODEM MASKING.") + nl +
                   QStringLiteral("Saat ini konfigurasi Akun Masking belum di-set. ") + f +
                   QStringLiteral(" tidak akan berjalan.") + nl + nl +
                   QStringLiteral("Lakukan seting Akun Masking sekarang ?");
        case ChannelProblem::ModemCannotSend:
            return QStringLiteral("Seting Modem pada fitur ") + f + QStringLiteral(" menggunakan MODEM ke-") +
                   QString::number(channel) + QStringLiteral(".") + nl +
                   QStringLiteral("Saat ini modem tersebut tidak dapat digunakan untuk mengirim SMS. ") + f +
                   QStringLiteral(" tidak akan berjalan.") + nl + nl +
                   QStringLiteral("Segera ubah seting modem pada menu File / Seting ") + f;
        case ChannelProblem::None:
            break;
    }
    return {};
}

}  // namespace tavo::kiz
