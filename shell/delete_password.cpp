/*
 * A typed password is stretched with PBKDF2-HMAC-SHA256 and packed with its scheme, iteration
 * count and salt into one string, which parse takes apart again. Matching derives the hash anew
 * with the stored salt and count, so values made with another iteration count still match. Text
 * that parse rejects is compared directly.
 */
#include "shell/delete_password.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

namespace tavo {
namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& typed, const QByteArray& salt, int iterations) {
    // Trimming here covers both hashing and matching; changing it on one side only would make
    // stored hashes fail.
    const QByteArray key = typed.trimmed().toUtf8();
    QByteArray out(SHA256_DIGEST_SIZE, '\0');
    pbkdf2_hmac_sha256(std::size_t(key.size()), reinterpret_cast<const std::uint8_t*>(key.constData()),
                       unsigned(iterations), std::size_t(salt.size()),
                       reinterpret_cast<const std::uint8_t*>(salt.constData()), std::size_t(out.size()),
                       reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt, hash;
};

bool parse(const QString& stored, Parsed* p) {
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    p->iterations = parts[1].toInt(&ok);
    // PBKDF2 needs at least one round, so a count of 0 or less is not accepted as a hash.
    if (!ok || p->iterations < 1) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != SHA256_DIGEST_SIZE) return false;
    p->salt = salt.decoded;
    p->hash = hash.decoded;
    return true;
}

// The differences of all bytes are gathered before the answer, so the time taken does not show
// where the first mismatch lies.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

QString hashDeletePassword(const QString& typed, int iterations) {
    QByteArray salt(16, '\0');
    // fillRange counts 32-bit words: 4 words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(derive(typed, salt, iterations).toBase64());
}

bool isDeletePasswordHash(const QString& stored) {
    Parsed p;
    return parse(stored, &p);
}

bool deletePasswordMatches(const QString& typed, const QString& stored) {
    Parsed p;
    if (parse(stored, &p)) return sameBytes(derive(typed, p.salt, p.iterations), p.hash);
    return typed.trimmed() == stored.trimmed();
}

}  // namespace tavo
