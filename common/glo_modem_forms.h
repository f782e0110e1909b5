#pragma once
// Flags the modem windows raise for the engine and for each other.
#include "common/glo_modem.h"

namespace tavo::glo {

// Raised by the bulk modem configuration; the modem list rebuilds its rows at its next 15 s mark.
inline Flag FLAG_GLOBAL_QUEUE_REFRESH_EDIT_SERENTAK{0};

}  // namespace tavo::glo
