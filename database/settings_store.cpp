/*
 * Reads and writes single settings in the konfigurasi_tavo table, encrypting the values of a few
 * password keys on the way. Both directions cut the key to the same length and ask
 * isProtectedSettingKey, so a value written encrypted is also decrypted when read. Failures are
 * logged and shown to the user as well as returned.
 */
#include "database/settings_store.h"

#include <QRegularExpression>

#include "common/db.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

void reportFailure(const QString& title, const QString& driverMessage) {
    WRITE_LOG(title);
    WRITE_LOG(driverMessage);
    MESSAGEEX(driverMessage, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
}

}  // namespace

QString cipherTooLongMessage() {
    return QStringLiteral("Kata sandi terlalu panjang untuk disimpan tersandi (paling banyak 119 byte).");
}

bool isProtectedSettingKey(const QString& key) {
    // Cut, trimmed and raised to upper case, so "pwdunlock " is recognised as well.
    const QString k = key.left(KONFIGURASI_KEY_LENGTH).trimmed().toUpper();
    return k == QLatin1String("PWDUNLOCK") || k == QLatin1String("PWDHPSSMS") || k == QLatin1String("MASKPWD");
}

QString protectSettingValue(const QString& value) {
    const QString v = value.trimmed();
    return v.isEmpty() ? QString() : ENCRYPTHEX(v);
}

QString unprotectSettingValue(const QString& stored) {
    static const QRegularExpression cipherText(QStringLiteral("^(?:[0-9A-F]{16})+$"));
    const QString s = stored.trimmed();
    // Only whole groups of 16 upper-case hex digits are decrypted; other text is returned trimmed,
    // so a password stored in plain form can still be read.
    return cipherText.match(s).hasMatch() ? DECRYPTHEX(s) : s;
}

QString cutToCharacters(const QString& text, int n) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (count == n) return text.left(i);
        // A surrogate pair counts as one character and is never split: with n = 2, "a", an emoji
        // and "b" give "a" plus the emoji, three UTF-16 units.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++count;
    }
    return text;
}

QString GET_KONFIGURASI_TAVO(const QString& key, bool* ok) {
    const QString k = key.left(KONFIGURASI_KEY_LENGTH);
    DbQuery q;
    if (!q.exec(QStringLiteral("select id_value from konfigurasi_tavo where id_config = ?"), {k})) {
        if (ok) *ok = false;
        reportFailure(QStringLiteral("Get_Konfigurasi_Tavo Error"), q.error());
        return {};
    }
    if (ok) *ok = true;
    // A missing row gives a null string with ok true, so only ok tells it from a failed query.
    const QString value = q.next() ? q.value(0).toString() : QString();
    return isProtectedSettingKey(k) ? unprotectSettingValue(value) : value;
}

bool UPDATE_KONFIGURASI_TAVO(const QString& key, const QString& value) {
    QString k = key.left(KONFIGURASI_KEY_LENGTH);
    if (k.isNull()) k = QStringLiteral("");
    // Checked before encrypting, on the trimmed value that protectSettingValue will encrypt. A
    // cipher text cut to the column length could not be decrypted in full.
    if (isProtectedSettingKey(k) && !cipherCanHold(value.trimmed())) {
        reportFailure(QStringLiteral("Update_Konfigurasi_Tavo Error"), cipherTooLongMessage());
        return false;
    }
    QString v = cutToCharacters(isProtectedSettingKey(k) ? protectSettingValue(value) : value, KONFIGURASI_VALUE_LENGTH);
    if (v.isNull()) v = QStringLiteral("");  // a null text would be bound as SQL NULL
    DbQuery q;
    if (!q.exec(QStringLiteral("insert into konfigurasi_tavo (id_config, id_value) values (?, ?) "
                               "on duplicate key update id_value = values(id_value)"),
                {k, v})) {
        reportFailure(QStringLiteral("Update_Konfigurasi_Tavo Error"), q.error());
        return false;
    }
    return true;
}

}  // namespace tavo
