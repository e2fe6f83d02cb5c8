/*
 * Passes a program name to ShellOpen and returns nothing to the caller.
 */
#include "update/ShellStart.h"

#include "win/Shell.h"

void StartProgramThroughShell(const std::wstring& program) { ShellOpen(nullptr, program); }
