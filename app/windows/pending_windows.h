#pragma once
// Stand-ins for the windows not built yet: opening one says that the feature is not
// available. The library that builds a window registers it (registerWindow) and its
// line here goes.
namespace tavo {

void registerPendingWindows();

}  // namespace tavo
