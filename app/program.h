#pragma once
// The main program from entry to exit: library start, start-up, main window, orderly
// shut-down, library end and the stop of the private database server.
namespace tavo {

int runProgram(int argc, char** argv);

// Library starts and ends, in this order for both.
void initLibraries();
void killLibraries();

}  // namespace tavo
