/*
 * Turns a keyword list into the match pattern for an auto-respond rule and shows the user the
 * offending list when it is malformed.
 */
#include "autoreply/lomitar.h"
#include "autoreply/responder_rules.h"
#include "utility/vum.h"

namespace tavo {

QString GENERATE_KATA_KUNCI_LIKE(const QString& keywords, const QString& exactFlag, const QString& andOrFlag) {
    QString badList;
    const QString pattern = lomitar::buildKeywordPattern(keywords, exactFlag, andOrFlag, &badList);
    if (pattern == QLatin1String("ERROR")) {
        MESSAGEEX(QStringLiteral("Kata Kunci tidak valid.\r\nTanda pemisah Kata Kunci jamak adalah Koma dan tidak "
                                 "boleh dobel.\r\n\r\nKata kunci : \r\n") +
                      badList,
                  QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
    }
    // "ERROR" is returned too, so callers must test for it before storing the pattern.
    return pattern;
}

}  // namespace tavo
