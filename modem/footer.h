#pragma once
// The fixed footer appended to every SMS a modem sends.
#include "database/sms_footer.h"

namespace tavo::kiz {
using tavo::applyFooter;
}  // namespace tavo::kiz
