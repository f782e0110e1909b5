#pragma once
// Escaping of a text for a single-quoted SQL literal. Statements of this program take
// their values as bound parameters; these are for texts that other programs read as SQL.
#include <QString>

namespace tavo {

// Every backslash doubled, then every single quote preceded by a backslash.
QString PARSER_PETIK1_BACKSLASH(const QString& text);
// Every single quote doubled.
QString PARSER_PETIK1_BACKSLASH_254(const QString& text);
// Every single quote replaced by a backtick.
QString PARSER_PETIK1_GANTI_BACKTICK(const QString& text);

}  // namespace tavo
