#pragma once
// The application object of Motavo: runs the program from start to end in
// one straight line on the user-interface thread.
#include <windows.h>

#include <string>

#include "app/MessageBoxReporter.h"
#include "win/Paths.h"

// The working directory, with a trailing backslash.
std::wstring GetWorkingFolder();
// Whether a new file can be made in the folder (given with a trailing
// backslash). The probe file is gone again when this returns.
bool CanWriteInFolder(const std::wstring& folder);

// Who logged in: the account's ID (-1: nobody) and the key the online login
// gave ("?key=..." or empty), which the main window's news page carries.
struct LoginOutcome {
  int userId = -1;
  std::wstring loginKey;
};

class CMotavoApp {
 public:
  // The data layer reports through this object's message boxes while it lives.
  CMotavoApp();
  virtual ~CMotavoApp();
  CMotavoApp(const CMotavoApp&) = delete;
  CMotavoApp& operator=(const CMotavoApp&) = delete;

  // The whole run: start-up, login, main window, exit step. Returns the exit code.
  int Run();

  // The steps of the run, in their order.
  bool InitSockets();  // false after telling the user
  void EnableControlHosting();
  void LoadSkinLibrary();
  // Before anything is written: the folder of database.db and the working
  // directory (config.ini, the settings) must take new files. If one does
  // not, the user is told where and what to do; false then ends the run.
  bool CheckWritableFolders(const std::wstring& programFolder = GetAppDirectory(),
                            const std::wstring& workingFolder = GetWorkingFolder());
  void StartUpdater();
  // Before the login: a damaged database.db is offered its newest good copy.
  void RecoverDatabase(const std::wstring& programFolder = GetAppDirectory());
  virtual LoginOutcome RunLogin();
  virtual void RunMainWindow(const LoginOutcome& login);
  // After the main window, the run's last write: today's copy of the
  // database while the backup setting is on.
  void BackUpDatabase(const std::wstring& programFolder = GetAppDirectory());
  void ExitInstance();

  HMODULE SkinLibrary() const { return m_skinLibrary; }

 private:
  MessageBoxReporter m_reporter;
  DataReporter* m_previousReporter = nullptr;
  HMODULE m_skinLibrary = nullptr;
  bool m_socketsStarted = false;
  bool m_oleStarted = false;
};

// Plain names: the library search order and the working directory find them.
constexpr const wchar_t* kSkinLibraryFile = L"Facadix.dll";
constexpr const char* kSkinPackageFile = "xp.skin";
constexpr const wchar_t* kUpdaterFile = L"Novaleap.exe";
