#pragma once
// The main program from entry to exit: library start, start-up, main window, orderly
// shut-down, library end and the stop of the private database server.
#include <QtGlobal>

namespace tavo {

int runProgram(int argc, char** argv);

// Registers every library of the build (generated from the tavo_library() calls).
void registerProgramLibraries();
// Library starts and ends, in the fixed library order for both.
void initLibraries();
void killLibraries();

// Opens the detail window of an incoming SMS (the engine's request, on the GUI thread).
void openInboxDetailWindow(qlonglong idInbox, bool bigFont);

}  // namespace tavo
