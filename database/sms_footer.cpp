/*
 * Appends a two-line footer to a text, cutting the text when their trimmed lengths together pass
 * 160; with both footer lines blank the text returns unchanged.
 */
#include "database/sms_footer.h"

namespace tavo {

QString applyFooter(const QString& text, const QString& line1, const QString& line2) {
    if (line1.trimmed().isEmpty() && line2.trimmed().isEmpty()) return text;
    const QString footer = (QStringLiteral("\r\n") + line1 + QStringLiteral("\r\n") + line2).left(160);
    const int f = static_cast<int>(footer.trimmed().size());
    const int t = static_cast<int>(text.trimmed().size());
    if (t <= 160 - f) return text + footer;
    return text.left(qMax(0, 160 - f)) + footer;
}

}  // namespace tavo
