/*
 * Turns settings strings and SMS text into decisions: which channel answers, which pattern a rule
 * matches by, which registration fields an SMS holds, whether a period is open. Each function
 * works only on its arguments, so results can be tested without any setup. A registration passes
 * through several of them: regFormatFromText picks the format, regPieces cuts the text, regFields
 * assigns the pieces by position, and regBirthDate reads the date text. Input that breaks a rule
 * comes back as an empty value, nullopt or a fallback channel, so callers must check the result.
 */
#include "autoreply/responder_rules.h"

namespace tavo::lomitar {

namespace {

// Strips trailing blanks only: "Y  " gives "Y", while " Y" gives a blank and so matches no flag.
// An all-blank flag gives an empty string.
QString firstChar(const QString& flag) {
    QString f = flag;
    while (f.endsWith(QLatin1Char(' '))) f.chop(1);
    return f.left(1);
}

// Accepts ASCII digits only, so signs, blanks and other scripts' digits fail. Empty text fails
// too, which lets datePart turn a missing part into 0.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Puts a backslash before each regexp operator: "a.b" becomes "a\.b". The backslash is in the set
// itself, so one typed in a keyword stays literal.
QString quoteRegexp(const QString& word) {
    static const QString special = QStringLiteral("\\.^$|?*+()[]{}");
    QString out;
    for (QChar c : word) {
        if (special.contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Same idea for LIKE wildcards: "50%" becomes "50\%". This relies on the backslash being the
// escape character of the LIKE that receives the pattern.
QString quoteLike(const QString& word) {
    QString out;
    for (QChar c : word) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// A number part of the date rule: digits only, else 0.
int datePart(const QString& s) { return allDigits(s) ? s.toInt() : 0; }

}  // namespace

long answerChannel(long modem, const QString& choice, long fixed, int maxModem) {
    QString c = choice.trimmed();
    // The default replaces the fixed channel as well: an empty choice with fixed 3 gives 9901, not
    // 3.
    if (c.isEmpty() || c == QLatin1String("Y")) {
        c = QStringLiteral("2");
        fixed = 9901;
    }
    if (c != QLatin1String("2")) return modem;
    if (fixed >= 1 && fixed <= maxModem) return fixed;
    if (fixed == 9901 || fixed == 9903) return fixed;
    return modem;
}

// An empty choice is not rewritten here, so it fails the test for "2" and returns modem. A fixed
// channel of 9903 falls through to modem too.
long regReplyChannel(long modem, const QString& choice, long fixed, int maxModem) {
    if (choice.trimmed() != QLatin1String("2")) return modem;
    if (fixed >= 1 && fixed <= maxModem) return fixed;
    if (fixed == 9901) return fixed;
    return modem;
}

// The result is empty, "ERROR" or a pattern. A real pattern starts with "(" or "%", so even a
// keyword spelled ERROR can't be mistaken for the refusal.
QString buildKeywordPattern(const QString& keywords, const QString& exactFlag, const QString& andOrFlag,
                            QString* badList) {
    if (firstChar(exactFlag) == QLatin1String("Y")) return {};
    const bool orMode = firstChar(andOrFlag) == QLatin1String("R");
    // The cut comes before the split, so a keyword crossing character 254 is kept in shortened
    // form.
    const QString list = keywords.left(254);
    const QStringList items = list.split(QLatin1Char(','));
    QStringList words;
    for (int i = 0; i < items.size(); ++i) {
        const bool last = i == items.size() - 1;
        // Tested before trimming: "a,,b" is refused, "a, ,b" just loses the blank item, and the
        // trailing comma in "a,b," is tolerated because the last item may be empty.
        if (!last && items[i].isEmpty()) {
            if (badList) *badList = list.trimmed();
            return QStringLiteral("ERROR");
        }
        // A keyword of blanks only adds nothing: it would match every text.
        const QString word = items[i].trimmed();
        if (!word.isEmpty()) words << word;
    }
    if (words.isEmpty()) return {};
    // Every keyword is quoted: it stands for its own characters, and none can break the statement.
    if (orMode) {
        // Keywords "promo,a.b" give "(promo|a\.b)", which matches when either one does.
        QStringList quoted;
        for (const QString& w : words) quoted << quoteRegexp(w);
        return QLatin1Char('(') + quoted.join(QLatin1Char('|')) + QLatin1Char(')');
    }
    QString pattern;
    // Keywords "promo,50%" give "%promo%%50\%%": the outer percent signs are wildcards, the
    // escaped one is text.
    for (const QString& w : words) pattern += QLatin1Char('%') + quoteLike(w) + QLatin1Char('%');
    return pattern;
}

QStringList spamKeywordList(const QString& setting) {
    QStringList out;
    if (setting.trimmed().isEmpty()) return out;
    QString work = setting.left(2048);
    // Each round removes one item with its comma, so the loop ends with the text after the last
    // comma in work. Empty items are dropped here, not refused as in buildKeywordPattern.
    for (;;) {
        const int comma = work.indexOf(QLatin1Char(','));
        if (comma < 0) break;
        const QString item = work.left(comma).left(50).trimmed();
        if (!item.isEmpty()) out << item.toLower();
        work = work.mid(comma + 1);
    }
    // Trimmed before the cut, so a 50-character cut can leave a blank at the end;
    // containsSpamKeyword strips it before matching.
    const QString last = work.trimmed().left(50);
    if (!last.isEmpty()) out << last.toLower();
    return out;
}

bool containsSpamKeyword(const QString& text, const QStringList& keywords) {
    for (const QString& k : keywords) {
        QString key = k;
        while (key.endsWith(QLatin1Char(' '))) key.chop(1);
        // The empty test is needed because every text contains the empty string. Matching is by
        // substring, so "win" also hits "window".
        if (!key.isEmpty() && text.contains(key, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// Skipped empty segments close the gap: "REG##ANI#SOLO" gives ANI and SOLO, and regFields sees
// them as pieces 0 and 1. Empty segments still count towards the 20. Text without "#" gives an
// empty list.
QStringList regPieces(const QString& text) {
    QStringList out;
    const QStringList parts = text.split(QLatin1Char('#'));
    // parts[0] is the text before the first "#"; each round takes one segment.
    for (int i = 1; i < parts.size() && i <= 20; ++i) {
        const QString p = parts[i].trimmed();
        if (!p.isEmpty()) out << p.left(50);
    }
    return out;
}

// Apart from outer blanks the setting must equal a table entry exactly, letter case included. A
// new format needs an entry here, a case in regFields and its place in the regHas functions.
std::optional<RegFormat> regFormatFromText(const QString& setting) {
    static const struct {
        const char* text;
        RegFormat format;
    } formats[] = {
        {"REG#<NAMA>#<KOTA>", RegFormat::NamaKota},
        {"REG#<GRUP>#<NAMA>#<KOTA>", RegFormat::GrupNamaKota},
        {"REG#<NAMA>#<ALAMAT>#<KOTA>", RegFormat::NamaAlamatKota},
        {"REG#<NAMA>#<TGLLAHIR>", RegFormat::NamaTglLahir},
        {"REG#<GRUP>#<NAMA>#<TGLLAHIR>", RegFormat::GrupNamaTglLahir},
        {"REG#<NAMA>#<ALAMAT>", RegFormat::NamaAlamat},
        {"REG#<NAMA>", RegFormat::Nama},
        {"REG#<NAMA>#<GRUP>#<ALAMAT>", RegFormat::NamaGrupAlamat},
    };
    const QString s = setting.trimmed();
    for (const auto& f : formats)
        if (s == QLatin1String(f.text)) return f.format;
    return std::nullopt;
}

// The regHas functions tell regFields which fields are required; they must agree with its switch,
// or a missing field would pass unnoticed.
bool regHasGroup(RegFormat f) {
    return f == RegFormat::GrupNamaKota || f == RegFormat::GrupNamaTglLahir || f == RegFormat::NamaGrupAlamat;
}
bool regHasCity(RegFormat f) {
    return f == RegFormat::NamaKota || f == RegFormat::GrupNamaKota || f == RegFormat::NamaAlamatKota;
}
bool regHasAddress(RegFormat f) {
    return f == RegFormat::NamaAlamatKota || f == RegFormat::NamaAlamat || f == RegFormat::NamaGrupAlamat;
}
bool regHasBirthDate(RegFormat f) { return f == RegFormat::NamaTglLahir || f == RegFormat::GrupNamaTglLahir; }

std::optional<RegFields> regFields(RegFormat f, const QStringList& pieces) {
    // A piece beyond the end reads as empty, so a short SMS is refused by the checks below instead
    // of indexing out of range. Surplus pieces are ignored.
    auto piece = [&](int i) { return i < pieces.size() ? pieces[i] : QString(); };
    RegFields r;
    switch (f) {
    case RegFormat::NamaKota: r.name = piece(0); r.city = piece(1); break;
    case RegFormat::GrupNamaKota: r.group = piece(0); r.name = piece(1); r.city = piece(2); break;
    case RegFormat::NamaAlamatKota: r.name = piece(0); r.address = piece(1); r.city = piece(2); break;
    case RegFormat::NamaTglLahir: r.name = piece(0); r.birthText = piece(1); break;
    case RegFormat::GrupNamaTglLahir: r.group = piece(0); r.name = piece(1); r.birthText = piece(2); break;
    case RegFormat::NamaAlamat: r.name = piece(0); r.address = piece(1); break;
    case RegFormat::Nama: r.name = piece(0); break;
    case RegFormat::NamaGrupAlamat: r.name = piece(0); r.group = piece(1); r.address = piece(2); break;
    }
    r.name = r.name.left(40).trimmed();
    r.group = r.group.left(40).trimmed();
    r.address = r.address.left(60).trimmed();
    r.city = r.city.left(50).trimmed();
    r.birthText = r.birthText.left(20);
    // Every format has a name, so this check needs no regHas test.
    if (r.name.isEmpty()) return std::nullopt;
    if (regHasGroup(f) && r.group.isEmpty()) return std::nullopt;
    if (regHasCity(f) && r.city.isEmpty()) return std::nullopt;
    if (regHasAddress(f) && r.address.isEmpty()) return std::nullopt;
    if (regHasBirthDate(f) && r.birthText.isEmpty()) return std::nullopt;
    return r;
}

// Splits at the first two separators, which may differ: "5-3/1990" gives day 5, month 3, year
// 1990. A part that isn't all digits becomes 0 and fails the range checks.
std::optional<QDate> regBirthDate(const QString& text) {
    auto isSep = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('/'); };
    int first = -1;
    for (int i = 0; i < text.size(); ++i)
        if (isSep(text[i])) { first = i; break; }
    if (first < 0) return std::nullopt;
    int second = -1;
    for (int i = first + 1; i < text.size(); ++i)
        if (isSep(text[i])) { second = i; break; }
    if (second < 0) return std::nullopt;
    const QString dayText = text.left(first);
    const QString monthText = text.mid(first + 1, second - first - 1);
    if (dayText.size() > 2 || monthText.size() > 2) return std::nullopt;
    const int day = datePart(dayText);
    const int month = datePart(monthText);
    const int year = datePart(text.mid(second + 1, 4));
    if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
    if (year < 1) return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid()) return std::nullopt;  // 31-02-1990
    return d;
}

// Both times matter only on their own day; days in between are open around the clock. With one day
// as first and last, 08:00 to 17:00, the period is open at 08:00 and closed at 17:00.
bool regPeriodOpen(const QDateTime& now, const QDate& firstDay, const QTime& openTime, const QDate& lastDay,
                   const QTime& closeTime) {
    const QDate today = now.date();
    const QTime t = now.time();
    if (!lastDay.isValid()) return false;
    if (firstDay.isValid() && today < firstDay) return false;
    if (today > lastDay) return false;
    if (firstDay.isValid() && today == firstDay && openTime.isValid() && t < openTime) return false;
    // An unset closing time is midnight: the last day is closed.
    if (today == lastDay && (!closeTime.isValid() || t >= closeTime)) return false;
    return true;
}

// Only the first "#" after the prefix divides: "fwd#Sales#Hi #1" gives group "Sales" and message
// "Hi #1". Either part may come back empty, so the caller has to check.
std::optional<FwdForm> parseFwdForm(const QString& received) {
    if (received.left(4).toUpper() != QLatin1String("FWD#")) return std::nullopt;
    const QString rest = received.mid(4);
    const int hash = rest.indexOf(QLatin1Char('#'));
    if (hash < 0) return std::nullopt;
    return FwdForm{rest.left(hash).left(40), rest.mid(hash + 1).left(1600)};
}

// Each part ends in a line break, so prefixWithHeader can join the text directly. A blank name
// drops the second line.
QString forwardHeader(const QString& sender, const QString& contactName) {
    const QString name = contactName.trimmed();
    QString h = QStringLiteral("AutoFWD dari ") + sender.trimmed() + QStringLiteral("\r\n");
    if (!name.isEmpty()) h += QLatin1Char('(') + name + QStringLiteral(")\r\n");
    return h.left(300);
}

QString prefixWithHeader(const QString& header, const QString& text) {
    if (header.isEmpty()) return text;
    // The header counts towards the 1600: a 300-character header leaves 1300 for the text, whose
    // end is cut.
    return (header + text.trimmed()).left(1600);
}

// Without an AM/PM marker in the format, hh is the 24-hour clock. An invalid date-time gives an
// empty string.
QString outboxDateTime(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

}  // namespace tavo::lomitar
