// Readers of the providers' replies.
#include <QRegularExpression>

#include "common/glo_masking.h"
#include "masking/labels.h"
#include "masking/mask.h"

namespace tavo::mask {
namespace {

constexpr int kReplyMax = 1024;

// Keeps the start of a reply that no reader recognised, so that its wording can still be looked up
// behind the generic unknown code.
void rememberUnknown(const QString& reply) { glom::UNKNOWN_ERRORSTRING_MASKING.set(reply.trimmed().left(200)); }

// Web2SMS status: 900000 + the first four characters read as a number (0 when they are not one).
long statusCode(const QString& reply) {
    // "1701..." gives 901701, the success code; "ERR" is no number and gives 900000, which the
    // readers treat as a refusal.
    bool ok = false;
    const int n = reply.left(4).trimmed().toInt(&ok);
    return 900000 + (ok ? n : 0);
}

bool isWholeNumber(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re.match(s).hasMatch();
}

}  // namespace

// The order of the steps matters: tags go before entities are decoded, so a decoded "<" is not
// taken for the start of a tag. The length is cut last, so markup does not use up the limit.
QString pageText(const QByteArray& page) {
    QString text = QString::fromUtf8(page);
    // Script and style blocks go with their contents; removing the tags alone would leave their
    // code in the text.
    static const QRegularExpression hidden(QStringLiteral("<(script|style)[^>]*>.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.remove(hidden);
    text.remove(tag);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Decoded last: "&amp;lt;" must end as the literal "&lt;", and an earlier replacement would
    // turn it into "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.left(kReplyMax);
}

// Collects the first run of digits and separators, then decides from the last separator whether a
// decimal part follows. Letters ahead of the number are skipped, so "Rp 12.500" gives 12500.
long long balanceNumber(const QString& text) {
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith('-')) {
        negative = true;
        s = s.mid(1);
    }
    QString kept;
    for (QChar c : s) {
        if (c.isDigit() || c == '.' || c == ',') kept += c;
        else if (!kept.isEmpty()) break;  // the number ends at the first other character
    }
    const int last = std::max(kept.lastIndexOf('.'), kept.lastIndexOf(','));
    if (last >= 0) {
        const int after = static_cast<int>(kept.size()) - last - 1;
        // "1,500.25" has two digits after its last separator and is cut to "1,500", giving 1500;
        // "1.234.567" has three there and stays whole, giving 1234567.
        if (after != 3) kept.truncate(last);  // a decimal part, not a thousands group
    }
    kept.remove('.');
    kept.remove(',');
    bool ok = false;
    const long long n = kept.toLongLong(&ok);
    // No digits, or a number too large for long long, both end here.
    if (!ok) return 0;
    return negative ? -n : n;
}

// read tells whether the label's family has a reader at all; code and balance mean something only
// when it is true.
BalanceReply readBalanceReply(const QString& label, const QString& reply) {
    BalanceReply r;
    switch (replyFamily(label)) {
        case Family::Web2Sms: {
            r.read = true;
            r.code = statusCode(reply);
            if (r.code != CODE_W2S_SUCCESS) return r;
            // The balance stands in the ten characters after the four-character status. "1701
            // 12,500" gives "12,500": anything but digits and separators is dropped, and the
            // separators stay for balanceNumber to interpret.
            QString b = reply.mid(4, 10).trimmed();
            bool allDigits = !b.isEmpty();
            for (QChar c : b) allDigits = allDigits && c.isDigit();
            if (!allDigits) {
                QString kept;
                for (QChar c : b)
                    if (QStringLiteral("0123456789.,").contains(c)) kept += c;
                b = kept;
            }
            r.code = 0;
            r.balance = b.left(10);
            return r;
        }
        case Family::Masking: {
            r.read = true;
            // The refusals are matched as whole texts in lower case; any other wording has to pass
            // the number check below or it becomes the unknown code.
            const QString t = reply.trimmed().toLower();
            if (t == QLatin1String("sorry anda tidak punya akses")) {
                r.code = -900001;
                return r;
            }
            if (t == QLatin1String("user anda di block...") || t == QLatin1String("user anda di block.") ||
                t == QLatin1String("user anda di block")) {
                r.code = -900002;
                return r;
            }
            if (t == QLatin1String("ip anda di block...") || t == QLatin1String("ip anda di block.") ||
                t == QLatin1String("ip anda di block")) {
                r.code = -900007;
                return r;
            }
            // The number stands before the first comma: "12500,active" gives the balance "12500".
            // Without a comma the reply is unknown, even if it is a bare number.
            const int comma = t.indexOf(',');
            const QString head = comma < 0 ? QString() : t.left(comma).trimmed();
            static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9.,]*$"));
            if (comma < 0 || !number.match(head).hasMatch()) {
                rememberUnknown(reply);
                r.code = CODE_MASKING_UNKNOWN;
                return r;
            }
            const long long v = balanceNumber(head);
            if (v < 0) {
                // A negative number is a refusal and is passed on unchanged, so "-1,x" gives code
                // -1; readSendReply instead shifts its refusals below -900000.
                r.code = static_cast<long>(v);
                return r;
            }
            r.code = 0;
            r.balance = QString::number(v).left(10);
            return r;
        }
        case Family::None: break;
    }
    return r;
}

// Callers can go by code alone here: sendJob takes 0 as accepted, so each refusal or unreadable
// answer within a family must set another value.
SendReply readSendReply(const QString& label, const QString& reply) {
    SendReply r;
    switch (replyFamily(label)) {
        case Family::Web2Sms:
            r.read = true;
            r.code = statusCode(reply);
            if (r.code == CODE_W2S_SUCCESS) {
                r.code = 0;
                // Two characters after the status are skipped: "1701, 12345" gives the reference
                // "12345".
                r.reference = reply.mid(6, 20).trimmed();
            }
            return r;
        case Family::Masking: {
            r.read = true;
            const QString t = reply.trimmed();
            if (!isWholeNumber(t)) {  // not a number: not an acceptance
                rememberUnknown(reply);
                r.code = CODE_MASKING_UNKNOWN;
                return r;
            }
            const long long v = t.toLongLong();
            if (v < 0) {
                // "-4" becomes -900004, the same number as CODE_MASKING_SALDO_HABIS. The clamp at
                // -99999 keeps the result at -999999 or above.
                r.code = static_cast<long>(-900000 + std::max<long long>(v, -99999));
                return r;
            }
            // Written back from the number, so a plus sign or leading zeros are gone: "+0045" is
            // stored as "45".
            r.reference = QString::number(v);
            return r;
        }
        case Family::None: break;
    }
    return r;
}

// Chooses the reader by the provider code stored with the sent row, not by label, so a later
// change of account does not affect it. Other codes leave read false.
ReportReply readReportReply(const QString& code, const QString& reply) {
    ReportReply r;
    const QString c = code.trimmed();
    if (c == QLatin1String("M5")) {
        r.read = true;
        // Only the first four characters count, in either case. The two numeric statuses follow
        // the same 900000 offset as statusCode.
        const QString head = reply.left(4).toUpper();
        if (head == QLatin1String("SENT")) r.code = CODE_W2S_SUCCESS;
        else if (head == QLatin1String("1703")) r.code = 901703;
        else if (head == QLatin1String("1713")) r.code = 901713;
        else {
            r.code = CODE_W2S_REPORT_UNKNOWN;
            rememberUnknown(reply);
        }
        return r;
    }
    if (c == QLatin1String("M1") || c == QLatin1String("M4")) {
        r.read = true;
        // Compared as a whole, so the known variants with a trailing comma or a space after the
        // comma are each listed.
        const QString t = reply.trimmed().toLower();
        if (t == QLatin1String("success send") || t == QLatin1String("22") || t == QLatin1String("22,"))
            r.code = CODE_W2S_SUCCESS;
        else if (t == QLatin1String("report tdk ketemu"))
            r.code = -900003;
        else if (t == QLatin1String("50,saldo habis") || t == QLatin1String("50, saldo habis")) {
            r.code = CODE_MASKING_SALDO_HABIS;
            // Set for this reply alone; an expired period ("periode habis") gets its own code and
            // leaves the flag false.
            r.balanceUsedUp = true;
        } else if (t == QLatin1String("50,periode habis") || t == QLatin1String("50, periode habis"))
            r.code = -900006;
        else if (t == QLatin1String("20,pending") || t == QLatin1String("20") || t == QLatin1String("20,"))
            r.code = -900005;
        else {
            r.code = CODE_MASKING_UNKNOWN;
            rememberUnknown(reply);
        }
        return r;
    }
    return r;
}

}  // namespace tavo::mask
