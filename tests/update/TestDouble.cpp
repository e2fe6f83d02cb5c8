// Stands in for Motavo or Novaleap in the update tests. Copied into a program
// folder under the name it plays, it leaves "<name>.started" beside itself
// holding its working directory, and keeps running for a minute while
// "<name>.stay" is there, so the updater has a running program to find.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring self(path);
  std::wstring base = self.substr(0, self.find_last_of(L'.'));
  wchar_t cwd[MAX_PATH] = {};
  DWORD length = GetCurrentDirectoryW(MAX_PATH, cwd);
  HANDLE marker = CreateFileW((base + L".started").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(marker, cwd, length * sizeof(wchar_t), &written, nullptr);
    CloseHandle(marker);
  }
  if (GetFileAttributesW((base + L".stay").c_str()) != INVALID_FILE_ATTRIBUTES) Sleep(60000);
  return 0;
}
