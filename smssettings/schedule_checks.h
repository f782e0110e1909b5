#pragma once
// The scheduled-SMS editor's save checks, in their order.
#include <QString>

#include "database/sched_row_builder.h"

namespace tavo::harlok {

// The message of the first check the state fails; empty when it passes them all. A date
// that is empty is an invalid QDate.
QString firstScheduleRefusal(const SentJadwalEditorState& s);

}  // namespace tavo::harlok
