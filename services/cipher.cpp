/*
 * Enciphers short texts to upper-case hex with Blowfish and reads them back. The keys come from
 * keys.ini in the user's configuration folder, are made at random where missing, and stay in
 * keyStore after the first use until setCipherKeys replaces them. ENCRYPTHEX and DECRYPTHEX share
 * one key, while DECRYPTHEXTAVOSMS uses another. Both directions go through BlowfishHexClass, and
 * the deciphered text ends at the first zero byte.
 */
#include <nettle/blowfish.h>

#include <QDir>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <cstring>
#include <optional>
#include <vector>

#include "common/glo_paths.h"
#include "common/guarded.h"
#include "common/ini_file.h"
#include "services/ulk.h"

namespace tavo {
namespace {

constexpr int kBufferSize = 10000;
constexpr int kResultMax = 254;

Guarded<std::optional<CipherKeys>> keyStore;

// bounded(len) yields 0 to len - 1, so the index never reaches the closing zero of the alphabet.
QString randomText(int n, const char* alphabet) {
    const int len = static_cast<int>(std::strlen(alphabet));
    QString s;
    for (int i = 0; i < n; ++i) s += QChar(alphabet[QRandomGenerator::system()->bounded(len)]);
    return s;
}

CipherKeys makeKeys() {
    const char* letters = "abcdefghijklmnopqrstuvwxyz";
    const char* alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    CipherKeys k;
    k.defaultKey = randomText(32, alnum);
    k.hexKey = randomText(5, letters) + ' ' + randomText(5, letters) + ' ' + randomText(5, letters);
    k.tavoKey = randomText(8, alnum);
    return k;
}

CipherKeys currentKeys() {
    if (auto k = keyStore.get()) return *k;
    const QString cfg = glo::ROOT_USER_CONFIG.get();
    // Without a configuration folder the keys live in memory alone, so a later run cannot read
    // text enciphered with them.
    CipherKeys k = cfg.isEmpty() ? makeKeys() : loadCipherKeys(cfg);
    keyStore.set(k);
    return k;
}

// Blowfish with the byte order of stored values: each 4-byte half of a block is a
// little-endian word, while the library reads big-endian words; swap around it.
class BlowfishHexClass {
public:
    // The key always has 31 bytes: a longer text is cut and a shorter one filled with spaces, so
    // the 17 characters makeKeys gives hexKey get 14 spaces. Another length or filler would make
    // stored values unreadable.
    explicit BlowfishHexClass(const QString& keyText) {
        QByteArray field = keyText.toLatin1().left(31);
        field = field.leftJustified(31, ' ');
        blowfish_set_key(&ctx_, static_cast<size_t>(field.size()), reinterpret_cast<const uint8_t*>(field.constData()));
    }
    void encipher(std::vector<uint8_t>& data) const { run(data, true); }
    void decipher(std::vector<uint8_t>& data) const { run(data, false); }

private:
    static void swapWords(uint8_t* b) {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
        std::swap(b[4], b[7]);
        std::swap(b[5], b[6]);
    }
    void run(std::vector<uint8_t>& data, bool enc) const {
        // Blowfish works on whole 8-byte blocks; data of another length is left as it is, without
        // an error.
        if (data.size() % 8 != 0) return;
        for (size_t i = 0; i < data.size(); i += 8) {
            uint8_t* b = data.data() + i;
            swapWords(b);
            if (enc)
                blowfish_encrypt(&ctx_, 8, b, b);
            else
                blowfish_decrypt(&ctx_, 8, b, b);
            swapWords(b);
        }
    }
    blowfish_ctx ctx_{};
};

// 119 bytes are padded to 120 and give 240 digits; 120 bytes would be padded to 128 and give 256,
// more than the 254 that are kept.
constexpr int kPlainMax = 119;  // bytes that fit in kResultMax hex digits with their padding

// Shared by encryptWith and cipherCanHold so that both measure the same bytes: UTF-8, where one
// character may take up to four.
QByteArray plainBytes(const QString& text) {
    QByteArray plain = text.toUtf8().left(kBufferSize);
    while (plain.endsWith(' ')) plain.chop(1);
    return plain;
}

QString encryptWith(const QString& key, const QString& text) {
    const QByteArray plain = plainBytes(text);
    const qsizetype len = plain.size();
    // Adds 1 to 8 zero bytes: 5 bytes become 8, and 8 become 16. The zero after the text is where
    // decryptWith stops.
    const qsizetype n = len - (len % 8) + 8;
    std::vector<uint8_t> buf(static_cast<size_t>(n), 0);
    std::memcpy(buf.data(), plain.constData(), static_cast<size_t>(len));
    BlowfishHexClass(key).encipher(buf);
    static const char* digits = "0123456789ABCDEF";
    QString hex;
    hex.reserve(static_cast<qsizetype>(n * 2));
    for (uint8_t b : buf) {
        hex += QChar(digits[b >> 4]);
        hex += QChar(digits[b & 15]);
    }
    return hex.left(kResultMax);
}

int hexValue(QChar c) {
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    const int i = digits.indexOf(c);  // case-sensitive: only upper-case digits are read
    return i < 0 ? 0 : i;
}

QString decryptWith(const QString& key, const QString& hexText) {
    QString hex = hexText.left(kBufferSize);
    while (hex.endsWith(' ')) hex.chop(1);
    std::vector<uint8_t> buf(static_cast<size_t>(hex.size() / 2));
    for (size_t i = 0; i < buf.size(); ++i) {
        const qsizetype p = static_cast<qsizetype>(i * 2);
        buf[i] = static_cast<uint8_t>((hexValue(hex[p]) << 4) | hexValue(hex[p + 1]));
    }
    if (buf.size() % 8 == 0) BlowfishHexClass(key).decipher(buf);
    size_t end = 0;
    while (end < buf.size() && buf[end] != 0) ++end;
    // UTF-8; values enciphered by earlier versions are Latin-1.
    const QByteArray bytes(reinterpret_cast<const char*>(buf.data()), static_cast<qsizetype>(end));
    // Stateless makes a sequence cut off at the end count as an error. hasError is asked after the
    // conversion to QString, because the decoding happens there.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString plain = utf8(bytes);
    if (utf8.hasError()) plain = QString::fromLatin1(bytes);
    return plain.trimmed().left(kResultMax);
}

}  // namespace

CipherKeys loadCipherKeys(const QString& folder) {
    QDir().mkpath(folder);
    IniFile ini(folder + QStringLiteral("/keys.ini"));
    ini.setPrivate(true);
    CipherKeys k{ini.value("cipher", "default_key"), ini.value("cipher", "hex_key"), ini.value("cipher", "hex_key_tavosms")};
    // Fills just the empty entries: a key already on file must stay, since values enciphered with
    // it can be read with no other.
    if (k.defaultKey.isEmpty() || k.hexKey.isEmpty() || k.tavoKey.isEmpty()) {
        const CipherKeys fresh = makeKeys();
        if (k.defaultKey.isEmpty()) ini.setValue("cipher", "default_key", k.defaultKey = fresh.defaultKey);
        if (k.hexKey.isEmpty()) ini.setValue("cipher", "hex_key", k.hexKey = fresh.hexKey);
        if (k.tavoKey.isEmpty()) ini.setValue("cipher", "hex_key_tavosms", k.tavoKey = fresh.tavoKey);
    }
    return k;
}

void setCipherKeys(const CipherKeys& keys) { keyStore.set(keys); }

bool cipherCanHold(const QString& text) { return plainBytes(text).size() <= kPlainMax; }

QString ENCRYPTHEX(const QString& text) { return encryptWith(currentKeys().hexKey, text); }
QString DECRYPTHEX(const QString& hex) { return decryptWith(currentKeys().hexKey, hex); }
QString DECRYPTHEXTAVOSMS(const QString& hex) { return decryptWith(currentKeys().tavoKey, hex); }

}  // namespace tavo
