#include "update/VersionCheck.h"

#include "update/ToJudge.h"
#include "win/MessageBox.h"

void CheckVersionAndLaunchUpdater(HWND mainWindow, const ProgramStarter& start) {
  // Motavo warns where the updater reports an error: a wrong address is a
  // setting to look at, not a failure of the program the user is in.
  CToJudge judge(MB_ICONWARNING);
  if (judge.CheckUpdate() == 0) {
    // The updater asks the user and stops Motavo itself before replacing files.
    start(kUpdaterProgram);
    return;
  }
  ShowMessage(mainWindow, L"已经是最新版本了，不需要升级", MB_OK);
}
