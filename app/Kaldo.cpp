#include <windows.h>

#include "res/resource.h"
#include "win/MessageBox.h"

// Start-up line of Motavo. The login dialog and the main window join it as
// they are built; until then the program says so and ends.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ShowMessage(nullptr, L"Motavo 的登录窗口尚未完成。", MB_OK | MB_ICONINFORMATION);
  return 0;
}
