#include "app/MotavoApp.h"

// Motavo's entry point: the application object runs the whole program.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CMotavoApp app;
  return app.Run();
}
