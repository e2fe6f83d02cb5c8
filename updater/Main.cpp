#include <windows.h>

#include "updater/Novaleap.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CUpdaterApp app;
  return app.Run();
}
