#include "app/MotavoApp.h"

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>
#include <winsock2.h>

#include <string>
#include <vector>

#include "account/LoginDlg.h"
#include "account/LoginReply.h"
#include "account/Password.h"
#include "account/UserServiceClient.h"
#include "data/DatabaseBackup.h"
#include "data/FuelHistory.h"
#include "res/resource.h"
#include "skin/Facadix.h"
#include "ui/main/MainDlg.h"
#include "win/Clock.h"
#include "win/Handle.h"
#include "win/Ini.h"
#include "win/MessageBox.h"
#include "win/Strings.h"
#include "win/Text.h"

namespace {

// OpenUpdate's reader takes up to 259 bytes.
constexpr std::size_t kOpenUpdateBufferBytes = 260;
// The backup flag is read as the settings dialog reads it: its first character.
constexpr std::size_t kBackupFlagBufferBytes = 2;

// The main window's five-second check: the stored account against the online
// service. Its answer counts as accepted when the reply's code is "1", the
// same reading the login gives the "1|key" reply.
std::wstring AskOnlineService(const std::wstring& userName, const std::wstring& storedPassword) {
  CUserServiceClient client(UserServiceAddress, ServiceNamespaceUri, "userLogin");
  std::string reply = client.Invoke(ToGbk(userName), ToGbk(UnprotectPassword(storedPassword)));
  return SplitLoginReply(FromGbk(reply)).code;
}

}  // namespace

CMotavoApp::CMotavoApp() : m_previousReporter(SetDataReporter(&m_reporter)) {}

CMotavoApp::~CMotavoApp() { SetDataReporter(m_previousReporter); }

int CMotavoApp::Run() {
  int exitCode = 0;
  if (InitSockets()) {
    EnableControlHosting();
    LoadSkinLibrary();  // writes nothing here: the skin unpacks into the temporary folder
    if (CheckWritableFolders()) {
      StartUpdater();
      RecoverDatabase();
      EnsureFuelFullColumn(AppDatabase());
      LoginOutcome login = RunLogin();
      if (login.userId != -1) {
        RunMainWindow(login);
        BackUpDatabase();
      }
    } else {
      exitCode = 1;
    }
  }
  ExitInstance();
  return exitCode;
}

bool CMotavoApp::InitSockets() {
  WSADATA data;
  m_socketsStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  if (!m_socketsStarted)
    ShowMessage(nullptr, ResourceString(IDS_SOCKETS_FAILED), MB_OK | MB_ICONEXCLAMATION);
  return m_socketsStarted;
}

void CMotavoApp::EnableControlHosting() {
  // ActiveX controls (the web browser, the chart) need OLE on this thread.
  m_oleStarted = SUCCEEDED(OleInitialize(nullptr));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                                         ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
}

void CMotavoApp::LoadSkinLibrary() {
  m_skinLibrary = LoadLibraryW(kSkinLibraryFile);
  if (!m_skinLibrary) return;  // no skin, no message
  auto init = reinterpret_cast<InitFacadixFunction>(
      reinterpret_cast<void*>(GetProcAddress(m_skinLibrary, "InitFacadix")));
  auto load = reinterpret_cast<LoadSkinFunction>(
      reinterpret_cast<void*>(GetProcAddress(m_skinLibrary, "LoadSkin")));
  if (!init || !load) return;
  // The hooks belong to this thread, the one that creates every window.
  init(GetCurrentThreadId());
  load(kSkinPackageFile);
}

std::wstring GetWorkingFolder() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool CanWriteInFolder(const std::wstring& folder) {
  // A new, hidden file that the system deletes when it is closed: the folder
  // is left as it was. Another instance may be probing at the same moment,
  // hence the process id and the next number when the name is taken.
  std::wstring stem = folder + L"~motavo-write-check-" + std::to_wstring(GetCurrentProcessId());
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::wstring probe = stem + L"-" + std::to_wstring(attempt) + L".tmp";
    KernelHandle file(CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file) return true;
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return true;  // only taken names: a folder full of our probes was written
}

bool CMotavoApp::CheckWritableFolders(const std::wstring& programFolder,
                                      const std::wstring& workingFolder) {
  // SQLite writes its journal beside database.db, and the backups and
  // pictures go under the program folder; the settings go into config.ini
  // in the working directory.
  std::vector<std::wstring> refused;
  if (!CanWriteInFolder(programFolder)) refused.push_back(programFolder);
  if (CompareStringOrdinal(programFolder.c_str(), -1, workingFolder.c_str(), -1, TRUE) !=
          CSTR_EQUAL &&
      !CanWriteInFolder(workingFolder))
    refused.push_back(workingFolder);
  if (refused.empty()) return true;
  std::wstring folders;
  for (const std::wstring& folder : refused) folders += L"    " + folder + L"\n";
  ShowMessage(nullptr,
              L"Motavo 不能在以下文件夹里保存文件：\n\n" + folders +
                  L"\n数据库、设置、备份和图片都要写在这里，所以 Motavo 现在退出，什么都没有改动。"
                  L"\n\n请用安装程序 " MOTAVO_INSTALLER_FILE L" 安装 Motavo（装在您自己的用户文件夹里，"
                  L"不需要管理员权限），或者把整个 Motavo 文件夹复制到一个您可以写入的位置"
                  L"（例如“文档”），再从那里启动。",
              MB_OK | MB_ICONWARNING);
  return false;
}

void CMotavoApp::StartUpdater() {
  std::wstring openUpdate = ReadProfileText(L"sys", L"OpenUpdate", L"1", kOpenUpdateBufferBytes);
  if (ProfileInt(openUpdate) == 0) return;
  // The updater runs beside us; a missing one is not reported.
  SHELLEXECUTEINFOW run = {};
  run.cbSize = sizeof(run);
  run.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  run.lpVerb = L"open";
  run.lpFile = kUpdaterFile;
  run.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&run);
}

void CMotavoApp::RecoverDatabase(const std::wstring& programFolder) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CDatabaseBackup(programFolder).RecoverIfDamaged(Today(), {now.wHour, now.wMinute, now.wSecond});
}

LoginOutcome CMotavoApp::RunLogin() {
  CLoginDlg login;
  login.DoModal();
  return {login.GetUserID(), login.GetLoginKey()};
}

void CMotavoApp::RunMainWindow(const LoginOutcome& login) {
  CMainDlg main(nullptr);
  main.SetUserID(login.userId);
  main.SetLoginKey(login.loginKey);
  main.SetOnlineAccountCheck(AskOnlineService);
  main.DoModal();
}

void CMotavoApp::BackUpDatabase(const std::wstring& programFolder) {
  if (ProfileInt(ReadProfileText(L"sys", L"backup", L"1", kBackupFlagBufferBytes)) == 0) return;
  CDatabaseBackup(programFolder).TakeDailyCopy(Today());
}

void CMotavoApp::ExitInstance() {
  if (m_skinLibrary) {
    auto exit = reinterpret_cast<ExitFacadixFunction>(
        reinterpret_cast<void*>(GetProcAddress(m_skinLibrary, "ExitFacadix")));
    // The hooks go before the code they point into.
    if (exit) exit();
    FreeLibrary(m_skinLibrary);
    m_skinLibrary = nullptr;
  }
  if (m_oleStarted) OleUninitialize();
  m_oleStarted = false;
  if (m_socketsStarted) WSACleanup();
  m_socketsStarted = false;
}
