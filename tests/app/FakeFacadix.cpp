// A stand-in of the skin library for the start-up tests: records each call,
// with the calling thread, in facadix-calls.txt beside the library.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
HMODULE g_module = nullptr;

void Record(const std::string& line) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(g_module, path, MAX_PATH);
  std::wstring file(path);
  file = file.substr(0, file.find_last_of(L'\\') + 1) + L"facadix-calls.txt";
  std::ofstream out(std::filesystem::path(file), std::ios::app | std::ios::binary);
  out << line << "\n";
}
}  // namespace

extern "C" __declspec(dllexport) HHOOK WINAPI InitFacadix(DWORD threadId) {
  Record("InitFacadix " + std::to_string(threadId) + " on " +
         std::to_string(GetCurrentThreadId()));
  return nullptr;
}

#ifndef FAKE_WITHOUT_LOADSKIN
extern "C" __declspec(dllexport) BOOLEAN WINAPI LoadSkin(const char* package) {
  Record(std::string("LoadSkin ") + (package ? package : "(null)"));
  return TRUE;
}
#endif

extern "C" __declspec(dllexport) BOOLEAN WINAPI ExitFacadix() {
  Record("ExitFacadix");
  return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  // Unloaded by the host, not torn down with the process.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) Record("Unloaded");
  return TRUE;
}
