#pragma once
// The main window for a user on a test's program folder, shown and painted
// as start-up opens it, with its first timers and paints let through.
#include <gtest/gtest.h>

#include <memory>

#include "main/MainTestSupport.h"
#include "ui/main/MainDlg.h"

inline std::unique_ptr<CMainDlg> OpenMainWindow(ProgramFolder& program, int userId) {
  auto window = std::make_unique<CMainDlg>();
  window->UseProgramFolder(program.Database(), program.Path());
  window->SetUserID(userId);
  EXPECT_TRUE(window->Create());
  ShowWindow(window->Handle(), SW_SHOW);
  UpdateWindow(window->Handle());
  PumpFor(window->Handle(), 100);
  return window;
}
