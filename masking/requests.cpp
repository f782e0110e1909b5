// Request URLs of the three requesters; keys stand in the providers' order.
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

#include "masking/labels.h"
#include "masking/mask.h"

namespace tavo::mask {
namespace {

// Percent-encoding also covers "&", "=" and "+", so a password such as "a&b" becomes "a%26b" and
// cannot split the query.
QString enc(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed())); }

}  // namespace

// Hex MD5 of user, password and number joined without separators. It takes the trimmed raw values,
// not the URL-encoded ones; hashing encoded text would change the digest for any value with
// special characters.
QString accountDigest(const QString& user, const QString& password, const QString& number) {
    QString value = user.trimmed() + password.trimmed() + number.trimmed();
    while (value.endsWith(' ')) value.chop(1);
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString providerNumber(const QString& number) {
    const QString n = number.trimmed();
    return n.startsWith('+') ? n.mid(1).left(20) : n;
}

// Balance requests go to the gateway table's addresses, not to the account's own address. The
// Web2SMS form sends a digest in place of the password; the other forms send the password itself,
// encoded.
QString balanceUrl(const QString& label, const QString& user, const QString& password) {
    const QString l = label.trimmed();
    const QString u = enc(user);
    const QString p = enc(password);
    if (l == LABEL_WEB2SMS || l == LABEL_QUORVANE || l == LABEL_WEB2SMS2)
        return gatewayAddress(l == LABEL_WEB2SMS2 ? Gateway::Web2Sms2 : Gateway::Web2Sms) +
               QStringLiteral("/web2sms/api/ceksaldo.aspx?username=") + u + QStringLiteral("&auth=") +
               accountDigest(user, password);
    if (l == LABEL_RUXALIND || l == LABEL_TERVOLIN || l == LABEL_SKOMIRA)
        return gatewayAddress(Gateway::Masking) + QStringLiteral("/masking/balance.php?username=") + u +
               QStringLiteral("&password=") + p;
    if (l == LABEL_BELITROX)
        return gatewayAddress(Gateway::Belitrox) + QStringLiteral("/bulkcredit.aspx?apiusername=") + u +
               QStringLiteral("&apipassword=") + p;
    if (l == LABEL_FANDUREL)
        return gatewayAddress(Gateway::Fandurel) + QStringLiteral("/velko_balance.php?un=") + u + QStringLiteral("&pwd=") + p;
    if (l == LABEL_HASPENDO)
        return gatewayAddress(Gateway::Haspendo) + QStringLiteral("/api/command?username=") + u +
               QStringLiteral("&password=") + p + QStringLiteral("&cmd=credits");
    return {};
}

// Sends through the account's own address, which is only trimmed here, so it should not end in a
// slash.
QString sendUrl(const QString& label, const QString& baseAddress, const QString& user, const QString& password,
                const QString& number, const QString& text) {
    const QString l = label.trimmed();
    const QString base = baseAddress.trimmed();
    const QString num = providerNumber(number);
    // Not passed through enc, whose trimming would remove blanks or line breaks at the ends of the
    // message, such as those of a footer.
    const QString message = QString::fromLatin1(QUrl::toPercentEncoding(text));
    if (l == LABEL_WEB2SMS || l == LABEL_WEB2SMS2)
        return base + QStringLiteral("/web2sms/api/sendSMS.aspx?username=") + enc(user) + QStringLiteral("&mobile=") +
               enc(num) + QStringLiteral("&message=") + message + QStringLiteral("&auth=") +
               accountDigest(user, password, num);
    if (l == LABEL_RUXALIND || l == LABEL_SKOMIRA)
        return base + QStringLiteral("/masking/send.php?username=") + enc(user) + QStringLiteral("&password=") +
               enc(password) + QStringLiteral("&hp=") + enc(num) + QStringLiteral("&message=") + message;
    return {};
}

// M5 reports go to the Web2SMS gateway whatever baseAddress holds; M1 and M4 reports use the
// address passed in.
QString reportUrl(const QString& code, const QString& baseAddress, const QString& reference) {
    const QString c = code.trimmed();
    if (c == QLatin1String("M5"))
        return gatewayAddress(Gateway::Web2Sms) + QStringLiteral("/web2sms/api/report.aspx?msgid=") + enc(reference);
    if (c == QLatin1String("M1") || c == QLatin1String("M4"))
        return baseAddress.trimmed() + QStringLiteral("/masking/report.php?rpt=") + enc(reference);
    return {};
}

// Replaces each listed value up to the next "&": "&pwd=abc&x=1" becomes "&pwd=*****&x=1". This
// relies on the values being encoded, and a new request form with another secret parameter must
// add its name here. User names and phone numbers stay readable.
QString redactUrl(const QString& url) {
    static const QRegularExpression secret(QStringLiteral("([?&](?:password|apipassword|pwd|auth|message)=)[^&]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = url;
    out.replace(secret, QStringLiteral("\\1*****"));
    return out;
}

}  // namespace tavo::mask
