#include "services/ulk.h"

namespace tavo {

QString VIRGIN_STRING(const QString& text) {
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), 1600));
    for (QChar c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') continue;
        if (c == u' ' && !out.isEmpty() && out.back() == u' ') continue;
        if (out.size() >= 1600) break;
        out += c;
    }
    // A surrogate pair cut at the limit loses its first half too.
    if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
    qsizetype b = 0, e = out.size();
    while (b < e && out[b] == u' ') ++b;
    while (e > b && out[e - 1] == u' ') --e;
    return out.mid(b, e - b);
}

}  // namespace tavo
