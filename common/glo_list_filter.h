#pragma once
// Day filters of the sent and inbox lists: "" for none, else
// "(SENLISTTPS:id_sent >= N)" / "(INBLISTTPS:id_inbox >= N)" (rows with id N and above).
#include "common/glo.h"

namespace tavo::glo {

inline Text FILTER_BROWSE_SENT;
inline Text FILTER_BROWSE_INBOX;

}  // namespace tavo::glo
