/*
 * The checks run in a fixed order and stop at the first failure, whose number then selects the
 * message. Check n uses entry n - 1 of both language tables, so the checks and the two tables must
 * keep the same order and length. refuseSettings joins the steps and decides by the number alone,
 * whatever text there is to show.
 */
#include "shell/settings_checks.h"

#include "common/glo.h"
#include "utility/vum.h"

namespace tavo {

int failedSettingsCheck(const SettingsCheckInput& in) {
    if (in.lockPassword.trimmed() != in.lockConfirm.trimmed()) return 1;
    // The birthday rules count only with a time set: times {0, 5, 0} and a blank message give 2,
    // while {0, 0, 0} skips both.
    const bool anyTime = in.birthdayTimes[0] != 0 || in.birthdayTimes[1] != 0 || in.birthdayTimes[2] != 0;
    if (anyTime && in.birthdayMessage.trimmed().isEmpty()) return 2;
    if (anyTime && in.birthdayModem == 0) return 3;
    if (in.deleteProtection.trimmed() == QLatin1String("Y")) {
        const QString typed = in.deletePassword.trimmed();
        if (typed != in.deleteConfirm.trimmed()) return 4;
        // Two empty fields pass only when a password is already stored, so protection cannot be
        // switched on without one.
        if (typed.isEmpty() && !in.storedDeletePassword) return 4;
    }
    // The limit itself is allowed: 500 passes, 501 gives 5.
    for (long q : in.quotas)
        if (q > 500) return 5;
    if (in.buildId.trimmed() == QLatin1String("pxu") && in.serverNumber.trimmed().isEmpty()) return 6;
    return 0;
}

QString settingsCheckMessage(int check) {
    static const char* const id[] = {
        "Password dan konfirmasi password kunci program harus sama.\r\nLihat pada Tab Proteksi.",
        "Setidaknya pesan SMS Ulang tahun diisi.\r\nLihat pada Tab SMS Ulang Tahun.",
        "Pilih modem terlebih dahulu untuk SMS Ulang Tahun.\r\nLihat pada Tab SMS Ulang Tahun.",
        "Password dan konfirmasi password hapus SMS harus sama.\r\nLihat pada Tab Proteksi.",
        "Kuota SMS per jam tidak boleh melebihi 500.\r\nLihat pada Tab Quota SMS.",
        "Nomor server Bank Kerbosi harap diisi.\r\nTidak boleh kosong.",
    };
    static const char* const en[] = {
        "Both password and confirmation must be the same.\r\nSee Protection Tab.",
        "You must fill birthday SMS message.\r\nSee Birthday SMS Tab.",
        "Please select modem to send SMS Birthday.\r\nSee Birthday SMS Tab.",
        "Both password and confirmation to delete SMS must be the same.\r\nSee Protection Tab.",
        "Maximum quota allowed = 500.\r\nSee Quota SMS Tab.",
        "Server Phone number must be filled.",
    };
    // Keeps check - 1 within the six entries; 0, the result for success, gives an empty text.
    if (check < 1 || check > 6) return {};
    const QString lang = glo::BAHASA.get().trimmed();
    // An unset language falls back to Indonesian.
    if (lang.isEmpty() || lang == glo::BAHASA_INDONESIA) return QString::fromUtf8(id[check - 1]);
    if (lang == glo::BAHASA_INGGRIS) return QString::fromUtf8(en[check - 1]);
    return {};
}

bool refuseSettings(const SettingsCheckInput& in) {
    const int failed = failedSettingsCheck(in);
    if (failed == 0) return false;
    const QString message = settingsCheckMessage(failed);
    // With an unknown language there is no text and no box, yet the settings are still refused.
    if (!message.isEmpty()) MESSAGEEX(message, QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
    return true;
}

}  // namespace tavo
