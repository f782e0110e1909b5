/*
 * Each function edits a copy.
 */
#include "utility/sql_escape.h"

namespace tavo {

QString PARSER_PETIK1_BACKSLASH(const QString& text) {
    QString s = text;
    // Backslashes go first; in the other order the backslash just put before a quote would itself
    // be doubled.
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\'', QStringLiteral("\\'"));
    return s;
}

QString PARSER_PETIK1_BACKSLASH_254(const QString& text) {
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return s;
}

QString PARSER_PETIK1_GANTI_BACKTICK(const QString& text) {
    QString s = text;
    s.replace(u'\'', u'`');
    return s;
}

}  // namespace tavo
