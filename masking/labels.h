#pragma once
// Provider labels and the request forms they share.
#include <QString>

namespace tavo::mask {

enum class Family { None, Web2Sms, Masking };

inline const QString LABEL_WEB2SMS = QStringLiteral("Web2SMS");
inline const QString LABEL_WEB2SMS2 = QStringLiteral("Web2SMS-2");
inline const QString LABEL_QUORVANE = QStringLiteral("Quorvane");
inline const QString LABEL_RUXALIND = QStringLiteral("Ruxalind");
inline const QString LABEL_SKOMIRA = QStringLiteral("Skomira");
inline const QString LABEL_TERVOLIN = QStringLiteral("Tervolin");
inline const QString LABEL_BELITROX = QStringLiteral("Belitrox");
inline const QString LABEL_FANDUREL = QStringLiteral("Fandurel (Malaysia)");
inline const QString LABEL_HASPENDO = QStringLiteral("Haspendo");

// Family whose status/comma/number replies the label's balance and send answers use.
Family replyFamily(const QString& label);

}  // namespace tavo::mask
