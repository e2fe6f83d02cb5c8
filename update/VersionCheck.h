#pragma once
// Motavo's version check, run by the main window's command "升级": starts the
// updater when a newer version is published, else says there is none.
#include <windows.h>

#include "update/ShellStart.h"

constexpr const wchar_t* kUpdaterProgram = L"Novaleap.exe";

// mainWindow owns the "no newer version" message.
void CheckVersionAndLaunchUpdater(HWND mainWindow,
                                  const ProgramStarter& start = StartProgramThroughShell);
