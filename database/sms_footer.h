#pragma once
// The fixed footer appended to every SMS a modem sends.
#include <QString>

namespace tavo {

// Both lines empty: the text goes out whole (no footer, no cut). Otherwise the footer is
// CRLF line1 CRLF line2 (at most 160 characters) and the text is cut to leave it room in 160.
QString applyFooter(const QString& text, const QString& line1, const QString& line2);

}  // namespace tavo
