#pragma once

namespace tavo {

// The library's own main window: a title and one line of text, shown until it is closed.
void MAIN_EXTERNAL();

}  // namespace tavo
