/*
 * Tests the state of a scheduled SMS against a fixed series of rules and returns the message of
 * the first one broken. Dates come first, then text, modem, recipient and masking account, so with
 * several fields missing the user is told of one at a time. Nothing in the state or the globals is
 * changed.
 */
#include "smssettings/schedule_checks.h"

#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "database/modem_choice.h"

namespace tavo::harlok {

QString firstScheduleRefusal(const SentJadwalEditorState& s) {
    const QString& kind = s.flagInterval;
    if (kind == QLatin1String("T") && !s.onceDate.isValid()) return QStringLiteral("Tanggal harap diisi terlebih dahulu.");
    // Each repeating kind looks at its own start date only: with kind "M", an empty daily date is
    // ignored.
    if ((kind == QLatin1String("H") && !s.tglMulaiHarian.isValid()) ||
        (kind == QLatin1String("M") && !s.tglMulaiMingguan.isValid()) ||
        (kind == QLatin1String("B") && !s.tglMulaiBulanan.isValid()))
        return QStringLiteral("Tanggal dimulai penjadwalan SMS harap diisi terlebih dahulu.");
    // Text of blanks alone counts as empty. This rule, the modem choice and the recipient rules
    // apply only when the schedule sends an SMS.
    if (s.kirimSms && s.pesan.trimmed().isEmpty()) return QStringLiteral("Pesan harap diisi terlebih dahulu.");
    if (s.kirimSms && s.idHardware == 0) return QStringLiteral("Pilih modem terlebih dahulu.");
    // isModem comes first because the number is then used as an index into FILTER_MODEM. This
    // check does not depend on kirimSms.
    if (glo::isModem(s.idHardware) && glo::FILTER_MODEM[s.idHardware].get() != QLatin1String("2"))
        return QStringLiteral("Modem ke-") + QString::number(s.idHardware) +
               QStringLiteral(" tidak bisa digunakan untuk mengirim SMS.\r\n") +
               QStringLiteral("Cek status Filter Modem di menu File / Konfigurasi Modem.");
    if (s.kirimSms && s.optKirim == QLatin1String("K") && s.kontakNama.trimmed().isEmpty())
        return QStringLiteral("Kontak harap dipilih.");
    if (s.kirimSms && s.optKirim == QLatin1String("G") && s.grupNama.trimmed().isEmpty())
        return QStringLiteral("Grup harap dipilih.");
    if (s.kirimSms && s.optKirim == QLatin1String("M") &&
        (s.noHandphoneAwal.trimmed().isEmpty() || s.noHandphoneAkhir.trimmed().isEmpty()))
        return QStringLiteral("Nomor Handphone harap diisi terlebih dahulu.");
    // Compared by number, apart from the modem filter above. One blank value among the three is
    // enough to refuse.
    if (s.idHardware == MODEM_MASKING &&
        (glom::MASKING_PROVIDER.get().trimmed().isEmpty() || glom::MASKING_USER.get().trimmed().isEmpty() ||
         glom::MASKING_PASSWORD.get().trimmed().isEmpty()))
        return QStringLiteral("Anda memilih untuk mengirim penjadwalan dengan SMS Masking.\r\nPastikan Provider, User dan "
                              "Password akun SMS Masking sudah dikonfigurasikan.\r\n\r\nLihat pada menu File / Seting SMS "
                              "Masking");
    return {};
}

}  // namespace tavo::harlok
