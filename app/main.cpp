/*
 * Hands the process to runProgram and returns its exit code.
 */
#include "app/program.h"

int main(int argc, char** argv) { return tavo::runProgram(argc, argv); }
