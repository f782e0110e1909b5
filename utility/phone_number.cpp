/*
 * Brings phone numbers to the international form, checks them, finds them in free text and looks
 * up their operator. The country prefix comes from the settings: addPrefixNegara applies it to
 * whole numbers, while prefixNomorSql and prefixNomorForm apply it to stored operator prefixes,
 * once as SQL and once in C++. The operator functions differ only in their query and share
 * operatorLookup.
 */
#include "utility/phone_number.h"

#include "common/db.h"
#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Leading run of "+" and digits of up to 20 characters from position p, when it has 11 to 14.
QString candidateAt(const QString& text, qsizetype p) {
    // The window is longer than the 14 characters allowed, so a run of 15 or more is seen as too
    // long and refused instead of being cut to a wrong number.
    const QString window = text.mid(p, 20);
    qsizetype n = 0;
    while (n < window.size() && (window[n] == u'+' || isDigit(window[n]))) ++n;
    return n > 10 && n <= 14 ? window.left(n) : QString();
}

QString searchAfterNonDigit(const QString& text, const QString& start) {
    for (qsizetype p = text.indexOf(start); p >= 0; p = text.indexOf(start, p + 1)) {
        // A match right after a digit lies inside a longer number: the "08" in "1208123456789"
        // starts no number.
        if (p > 0 && isDigit(text[p - 1])) continue;
        const QString c = candidateAt(text, p);
        if (!c.isEmpty()) return c;
    }
    return {};
}

// The query must return the name as its second column. A failed query is logged, no match is not,
// and both give "".
QString operatorLookup(const QString& sql, const QString& value, const char* errorText, int width) {
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(sql, {value}, &ok, &error);
    if (!ok) {
        WRITE_LOG(QString::fromLatin1(errorText) + error);
        return {};
    }
    if (rows.empty() || rows.front().size() < 2) return {};
    return rows.front().at(1).toString().left(width);
}

}  // namespace

QString addPrefixNegara(const QString& number, const QString& prefix) {
    const QString s = number.left(20).trimmed();
    const QString p = prefix.trimmed();
    // Up to 6 characters is a short code and a leading letter a sender name; neither gets a
    // prefix.
    if (s.isEmpty() || s.size() <= 6 || isAsciiLetter(s[0])) return s;
    QString result;
    if (s[0] == u'0') result = p + s.mid(1);
    else if (s.left(2) == QLatin1String("62") || (p.size() >= 3 && s.left(2) == p.mid(1, 2))) result = p + s.mid(2);
    else if (s[0] == u'+') result = s;
    else result = p + s;
    return result.left(20);
}

namespace {
// The country prefix as it may stand in SQL text: "+" and digits only.
QString countryPrefix() {
    // The result is pasted between quotes in prefixNomorSql, so all but "+" and digits is dropped.
    // A setting without a leading "+", or with nothing after it, falls back to "+62".
    QString p;
    for (QChar c : glo::PREFIX_NEGARA.get().trimmed())
        if (c == u'+' || isDigit(c)) p += c;
    if (!p.startsWith(u'+') || p.size() < 2) p = QStringLiteral("+62");
    return p;
}
}  // namespace

QString prefixNomorSql(const QString& column) {
    const QString cc = countryPrefix();
    const QString digits = cc.mid(1);
    // With "+62" the markers %3, %4 and %5 become 2, 62 and 3, so "62852" loses two characters and
    // reads "+62852". The column goes in as it stands and must be a column name, not user input.
    return QStringLiteral("(case when left(%1, 1) = '0' then concat('%2', substr(%1, 2)) "
                          "when left(%1, %3) = '%4' then concat('%2', substr(%1, %5)) else %1 end)")
        .arg(column, cc)
        .arg(digits.size())
        .arg(digits)
        .arg(digits.size() + 1);
}

QString prefixNomorForm(const QString& prefix) {
    const QString cc = countryPrefix();
    const QString digits = cc.mid(1);
    if (prefix.startsWith(u'0')) return cc + prefix.mid(1);
    if (prefix.startsWith(digits)) return cc + prefix.mid(digits.size());
    return prefix;
}

QString ADD_PREFIX_NEGARA(const QString& number) { return addPrefixNegara(number, glo::PREFIX_NEGARA.get()); }

std::uint8_t VALID_NOMOR_HANDPHONE(const QString& number) {
    const QString s = number.trimmed().left(20);
    if (s.isEmpty()) return 0;
    if (s.size() <= 6) return allDigits(s) ? 1 : 0;
    // More than 6 characters are certain here, so s[3] exists.
    return (s[0] == u'+' || s[0] == u'0') && s[3] != u'0' && allDigits(s.mid(1)) ? 1 : 0;
}

QString PADTONUMBER(const QString& text) {
    const QString t = text.trimmed();
    QString result = t.startsWith(u'+') ? QStringLiteral("+") : QString();
    for (QChar c : t)
        if (isDigit(c)) result += c;
    return result.left(20);
}

QString getNomorHpFromString(const QString& text, const QString& prefix) {
    const QString start = prefix.left(3);
    // An empty prefix would match at position 0 of any text. Only the first place where the prefix
    // occurs is tried; after that come "08" and then "62".
    if (!start.isEmpty()) {
        const qsizetype p = text.indexOf(start);
        if (p >= 0) {
            const QString c = candidateAt(text, p);
            if (!c.isEmpty()) return c;
        }
    }
    QString c = searchAfterNonDigit(text, QStringLiteral("08"));
    if (c.isEmpty()) c = searchAfterNonDigit(text, QStringLiteral("62"));
    return c;
}

QString GET_NOMOR_HP_FROM_STRING(const QString& text) { return getNomorHpFromString(text, glo::PREFIX_NEGARA.get()); }

QString COUNT_KARAKTER_SMS(long n) {
    if (n <= 160) return QStringLiteral("1 SMS");
    // Exact multiples go first, as the division below would count one part too many: 306 is 2
    // parts, not 3. For 161 it gives 2 parts and 306 - 161 = 145 characters left.
    if (n % 153 == 0) return QStringLiteral("(%1 SMS)").arg(n / 153);
    const long parts = n / 153 + 1;
    return QStringLiteral("-%1 kar (%2 SMS)").arg(parts * 153 - n).arg(parts);
}

QString GET_NAMA_OPERATOR_BY_HP(const QString& number) {
    // Six characters are the length of a prefix in stored form, such as "+62852".
    return operatorLookup(QStringLiteral("select 1 as rcol1, opr.nama_operator as rcol2 from prefix_area pa, operator opr "
                                         "where pa.mobile_country_code = opr.mobile_country_code and ") +
                              prefixNomorSql(QStringLiteral("pa.prefix_nomor")) + QStringLiteral(" = ?"),
                          number.left(6), "Get_Nama_Operator Error. ", 30);
}

QString GET_NAMA_OPERATOR_BY_MCC(const QString& networkCode) {
    return operatorLookup(
        QStringLiteral("select 1 as rcol1, nama_operator as rcol2 from operator where mobile_country_code = ?"),
        networkCode, "Get_Nama_Operator Error. ", 30);
}

QString GET_NAMA_OPERATOR_SINGKAT_BY_MCC(const QString& networkCode, std::uint8_t) {
    return operatorLookup(
               QStringLiteral("select 1 as rcol1, nama_operator_singkat as rcol2 from operator where mobile_country_code = ?"),
               networkCode, "Get_Nama_Operator_Singkat_By_MCC Error. ", 10)
        .trimmed();
}

}  // namespace tavo
