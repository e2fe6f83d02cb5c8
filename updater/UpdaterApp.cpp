/*
 * Runs the updater from start to end: sockets, version check, question to the user, dialog. Each
 * step can end the run early, and only a failed socket start gives exit code 1; finding no newer
 * version or a refusal gives 0.
 */
#include "updater/UpdaterApp.h"

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include "update/ToJudge.h"
#include "updater/UpdaterDlg.h"
#include "updater/resource.h"
#include "win/MessageBox.h"
#include "win/Strings.h"

namespace {
// Pairs WSACleanup with a successful WSAStartup on each way out of Run.
class CSockets {
 public:
  CSockets() {
    WSADATA data;
    m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~CSockets() {
    if (m_started) WSACleanup();
  }
  bool Started() const { return m_started; }

 private:
  bool m_started = false;
};

}  // namespace

int CUpdaterApp::Run() {
  CSockets sockets;
  if (!sockets.Started()) {
    ShowMessage(nullptr, ResourceString(IDS_SOCKETS_FAILED), MB_OK);
    return 1;
  }
  // The progress bar's window class must be registered before the dialog that uses it is created.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  CToJudge judge;
  if (judge.CheckUpdate() != 0) return 0;
  std::wstring question = std::wstring(L"检测到Motavo的最新版本\n\n了解最新版本特性请登录:") +
                          PRODUCT_SITE_ADDRESS + L"\n\n是否现在升级成最新版本";
  if (ShowMessage(nullptr, question, MB_YESNO) != IDYES) return 0;

  CUpdaterDlg dialog;
  // Must come before DoModal, because the dialog reads the manifest from this folder during its
  // run.
  dialog.SetUpdateInfo(judge.GetTempFolder(), judge.GetRemoteVersion());
  dialog.DoModal();
  return 0;
}
