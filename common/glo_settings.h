#pragma once
// Settings of konfigurasi_tavo held as globals. The main program fills them from the
// settings table at start; the settings windows write back the ones they change.
// Defaults are the values used when a setting is missing.
#include "common/glo.h"

namespace tavo::glo {

inline Text PREFIX_NEGARA{QStringLiteral("+62")};  // "PREFXNGR": country prefix of stored numbers
inline Text CAPTION_FIELD1{QStringLiteral("Field 1")};  // "CAPFIELD1".."CAPFIELD10": captions of the
inline Text CAPTION_FIELD2{QStringLiteral("Field 2")};  // ten free contact fields
inline Text CAPTION_FIELD3{QStringLiteral("Field 3")};
inline Text CAPTION_FIELD4{QStringLiteral("Field 4")};
inline Text CAPTION_FIELD5{QStringLiteral("Field 5")};
inline Text CAPTION_FIELD6{QStringLiteral("Field 6")};
inline Text CAPTION_FIELD7{QStringLiteral("Field 7")};
inline Text CAPTION_FIELD8{QStringLiteral("Field 8")};
inline Text CAPTION_FIELD9{QStringLiteral("Field 9")};
inline Text CAPTION_FIELD10{QStringLiteral("Field 10")};
inline std::atomic<long> FILTER_BROWSE_SENT_HARI{0};   // "RECFILTSENT": days shown in the sent list, 0 all
inline std::atomic<long> FILTER_BROWSE_INBOX_HARI{0};  // "RECFILTINBOX": days shown in the inbox list, 0 all

}  // namespace tavo::glo
