#pragma once
// FocusBox lives with the utility windows, so the lowest libraries' dialogs can have one too.
#include "utility/windows/focus_box.h"
