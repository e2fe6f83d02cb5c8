/*
 * Starts the updater and passes its result on as exit code.
 */
#include <windows.h>

#include "updater/UpdaterApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CUpdaterApp app;
  return app.Run();
}
