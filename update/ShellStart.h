#pragma once
// Starts a program through the shell's "open" verb, in a normal window, with
// no parameters; a bare name is found in the working directory or the search
// path. The result is not examined: a missing program is not reported.
#include <functional>
#include <string>

void StartProgramThroughShell(const std::wstring& program);

// How a caller starts a program; tests replace it.
using ProgramStarter = std::function<void(const std::wstring& program)>;
