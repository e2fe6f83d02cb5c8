/*
 * Carries out an update run from the dialog's button. The run reads the manifest, refuses
 * unsuitable names, offers to stop the running program, fetches and checks the files under
 * temporary names, and then moves them over the old ones. Downloads happen on a worker thread
 * while the dialog's thread waits and pumps messages, so progress arrives as posted messages in
 * the middle of the run. The busy flag keeps the buttons from starting or closing anything
 * meanwhile, and the button's caption tells which step a click takes next.
 */
#include "updater/UpdaterDlg.h"

#include <commctrl.h>
#include <tlhelp32.h>
#include <wininet.h>
#include <wincrypt.h>

#include <cwchar>

#include "update/ToJudge.h"
#include "updater/BindStatusCallback.h"
#include "updater/FileDownload.h"
#include "updater/FileHash.h"
#include "updater/resource.h"
#include "update/ShellStart.h"
#include "win/Format.h"
#include "win/Handle.h"
#include "win/Ini.h"
#include "win/MessageBox.h"
#include "win/Paths.h"

namespace {
constexpr const wchar_t* kCaptionUpdate = L"更新(&U)";
constexpr const wchar_t* kCaptionFinish = L"完成(&O)";
constexpr const wchar_t* kCaptionClose = L"关闭(&C)";
constexpr std::size_t kProgramNameBytes = 255;
constexpr std::size_t kFileAddressBytes = 260;
// The terminated program must have let go of its files before they are
// checked; termination itself does not wait.
constexpr DWORD kProgramExitWaitMs = 5000;

std::wstring MessageText(DWORD flags, HMODULE module, DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
  // argument, hence the cast of &text and the LocalFree below. IGNORE_INSERTS is needed because no
  // arguments are passed for placeholders in the text.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                    flags,
                                module, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result = length && text ? std::wstring(text, length) : std::wstring();
  if (text) LocalFree(text);
  return result;
}

// The system's text for the code; the network errors' texts live in WinINet.
std::wstring SystemMessageText(HRESULT code) {
  std::wstring text = MessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(code));
  // The low 16 bits hold the Win32 code: 0x80072EE7 has facility 7 and code 0x2EE7 = 12007, which
  // falls in the WinINet range.
  DWORD win32 = HRESULT_CODE(code);
  if (text.empty() && HRESULT_FACILITY(code) == FACILITY_WIN32 && win32 >= INTERNET_ERROR_BASE &&
      win32 <= INTERNET_ERROR_LAST)
    text = MessageText(FORMAT_MESSAGE_FROM_HMODULE, GetModuleHandleW(L"wininet.dll"), win32);
  return text;
}
}  // namespace

CUpdaterDlg::CUpdaterDlg(HWND parent)
    : CDialog(IDD_NOVALEAP_DIALOG, parent), m_programFolder(GetAppDirectory()) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Loaded without LR_SHARED, so both icons belong to this object and the destructor must destroy
  // them.
  m_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXICON),
                                         GetSystemMetrics(SM_CYICON), 0));
  m_smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
}

CUpdaterDlg::~CUpdaterDlg() {
  if (m_icon) DestroyIcon(m_icon);
  if (m_smallIcon) DestroyIcon(m_smallIcon);
}

// Call before DoModal: the temp folder locates the manifest, and the version is shown and saved
// when a run succeeds.
void CUpdaterDlg::SetUpdateInfo(const std::wstring& tempFolder, const std::wstring& newVersion) {
  m_tempFolder = tempFolder;
  m_newVersion = newVersion;
}

bool CUpdaterDlg::OnInit() {
  m_updateButton = Item(IDOK);
  m_progress = Item(IDC_UPDATE_PROGRESS);
  m_list = Item(IDC_UPDATE_LIST);
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
  SetWindowTextW(m_updateButton, kCaptionUpdate);
  SetItemText(IDC_UPDATE_STATUS, m_status);
  // This one name serves as the manifest section, as the process name once ".exe" is added, and as
  // the program started after finishing.
  m_programName = ReadProfileText(L"update", L"EXE", L"Motavo", kProgramNameBytes);
  return true;
}

void CUpdaterDlg::OnOK() {
  if (m_busy) return;  // a run is going on
  // The caption is the button's state: OnInit sets Update, and FinishRun sets Finish or Close.
  // Changing a caption elsewhere without its constant would leave the button without effect.
  std::wstring caption = ItemText(IDOK);
  if (caption == kCaptionUpdate) {
    RunUpdate();
  } else if (caption == kCaptionFinish) {
    EndDialog(IDOK);
    StartProgramThroughShell(m_programName);
  } else if (caption == kCaptionClose) {
    EndDialog(IDCANCEL);
  }
}

void CUpdaterDlg::RunUpdate() {
  // Must be set before the first download, because messages are pumped there and a second click
  // would otherwise start a nested run.
  SetBusy(true);
  std::vector<ManifestFile> files = ReadManifestFiles();
  // A name that is no plain file name could write outside the program folder:
  // the whole run is refused before anything is stopped or replaced.
  for (const ManifestFile& file : files) {
    if (!IsPlainFileName(FileNameFromAddress(file.address))) {
      FinishRun(false);
      return;
    }
  }
  StopRunningProgram();
  // Everything is downloaded and checked first, so a failure replaces nothing.
  bool ok = true;
  // Stops at the first failure; UpdateFile has already told the user why.
  for (const ManifestFile& file : files) {
    if (!UpdateFile(file)) {
      ok = false;
      break;
    }
  }
  // Reached with ok still true only if each file was downloaded and passed its checks. On failure
  // the loop below removes the temporary files; for entries never fetched, DeleteFileW simply
  // fails.
  if (ok) ok = InstallDownloads(files);
  if (!ok)
    for (const ManifestFile& file : files) DeleteFileW(file.download.c_str());
  FinishRun(ok);
}

std::vector<ManifestFile> CUpdaterDlg::ReadManifestFiles() const {
  const std::wstring manifest = m_tempFolder + kManifestFile;
  // The reader looks in the section named after the program, in the manifest file rather than the
  // program's own settings. An absent key comes back as the empty default, which ends the list.
  return ManifestFileList(
      [&](const std::wstring& key) {
        return ReadProfileText(m_programName, key, L"", kFileAddressBytes, manifest);
      },
      m_programFolder);
}

void CUpdaterDlg::StopRunningProgram() {
  DWORD id = FindProgramProcess();
  if (id == kNoProcess) return;
  int answer = ShowMessage(Handle(),
                           m_programName +
                               L"已在运行！\n请先关闭程序才能进行更新！\n如果选择确定将强行关闭程序！",
                           MB_OKCANCEL);
  // A refusal does not end the run: UpdateFile later finds out whether the target can be opened
  // for writing.
  if (answer != IDOK) return;
  KernelHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, id));
  if (!process) return;
  // The process handle becomes signalled when the process has ended, so the wait returns early in
  // the usual case and gives up after five seconds.
  if (TerminateProcess(process.Get(), 0))
    WaitForSingleObject(process.Get(), kProgramExitWaitMs);
}

DWORD CUpdaterDlg::FindProgramProcess() const {
  KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return kNoProcess;
  std::wstring wanted = m_programName + L".exe";
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is filled in first.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    // The comparison ignores case, and the first matching process is the one returned.
    if (lstrcmpiW(entry.szExeFile, wanted.c_str()) == 0) return entry.th32ProcessID;
  }
  return kNoProcess;
}

bool CUpdaterDlg::UpdateFile(const ManifestFile& file) {
  SetStatus(L"正在下载文件：" + file.address);
  DeleteFileW(file.download.c_str());
  // DownloadFile returns 0 for success and has already shown the message for a failure.
  if (DownloadFile(file.address, file.download) != 0) return false;

  if (file.hasHash) {
    Sha256Digest actual{};
    // The order matters: an unreadable hash fails at once without reading the file, and actual is
    // compared only after it has been filled. All three cases are reported as a bad hash.
    if (!file.hashReadable || !Sha256OfFile(file.download, actual) || actual != file.hash) {
      ShowDownloadFailure(CRYPT_E_HASH_VALUE);
      return false;
    }
  }

  // Only asks whether the old file could be replaced: it stays as it is until
  // every download is good.
  KernelHandle target(CreateFileW(file.target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A target that does not exist yet is fine, since the manifest may bring a new file. Other
  // errors mean that the old one cannot be replaced now. The handle closes on return, before
  // InstallDownloads moves the new file into place.
  if (!target && GetLastError() != ERROR_FILE_NOT_FOUND) {
    ShowMessage(Handle(),
                L"写文件" + file.target +
                    L"错误！\n\n文件正在使用中,导致升级失败 \n\n请先关闭程序,然后重新升级",
                MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

namespace {
// One download, run on a worker thread so that the dialog keeps painting and
// moving its bar while the file arrives.
struct DownloadJob {
  std::wstring address;
  std::wstring path;
  HWND dialog;
  // Starts as a failure, so the job counts as successful only after the thread has stored a good
  // result.
  HRESULT result = E_FAIL;
};

// The job lives on DownloadFile's stack, so that function must not return before this thread has
// ended.
DWORD WINAPI DownloadThread(void* parameter) {
  DownloadJob& job = *static_cast<DownloadJob*>(parameter);
  CBindStatusCallback callback(job.dialog);
  job.result = DownloadToFile(job.address, job.path, callback);
  return 0;
}
}  // namespace

int CUpdaterDlg::DownloadFile(const std::wstring& address, const std::wstring& path) {
  DownloadJob job{address, path, Handle()};
  KernelHandle thread(CreateThread(nullptr, 0, DownloadThread, &job, 0, nullptr));
  if (!thread) {
    job.result = HRESULT_FROM_WIN32(GetLastError());
  } else {
    // The run goes on only when the file is here; meanwhile the dialog's
    // messages flow (its buttons are ignored while the run is busy).
    HANDLE handle = thread.Get();
    // The wait returns WAIT_OBJECT_0 when the thread has ended and WAIT_OBJECT_0 + 1 when messages
    // are waiting. Pumping them lets the posted progress reports reach OnMessage; without it the
    // bar would stand still until the download is over.
    while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
      PumpWaitingMessages();
  }
  // No lock is needed for the result: the thread has ended, or was never started.
  if (FAILED(job.result)) {
    ShowDownloadFailure(job.result);
    return 1;
  }
  return 0;
}

bool CUpdaterDlg::InstallDownloads(const std::vector<ManifestFile>& files) {
  for (const ManifestFile& file : files) {
    // The temporary file lies beside its target, so the move is a rename within one folder rather
    // than a copy. REPLACE_EXISTING is needed because the old file is usually still there.
    if (!MoveFileExW(file.download.c_str(), file.target.c_str(), MOVEFILE_REPLACE_EXISTING))
      return false;
  }
  return true;
}

void CUpdaterDlg::ShowDownloadFailure(HRESULT code) {
  std::wstring text = SystemMessageText(code);
  // HRESULT is signed; the cast gives the unsigned long that %08lX expects.
  unsigned long value = static_cast<unsigned long>(code);
  ShowMessage(Handle(),
              text.empty()
                  ? FormatText(L"Download failed.  Error = 0x%08lX\n\nNo message available.", value)
                  : FormatText(L"Download failed.  Error = 0x%08lX\n\n%ls", value, text.c_str()),
              MB_OK);
}

void CUpdaterDlg::ProgressUpdate(const wchar_t* statusText, const wchar_t* customText,
                                 int percent) {
  (void)statusText;
  (void)customText;
  // No range is set in this class; a progress bar's default of 0 to 100 fits the percentages from
  // ProgressPercent.
  SendMessageW(m_progress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void CUpdaterDlg::SetStatus(const std::wstring& text) {
  m_status = text;
  SetItemText(IDC_UPDATE_STATUS, m_status);
  // Paints the label at once, because the run may go on with work that handles no messages, such
  // as hashing.
  UpdateWindow(Item(IDC_UPDATE_STATUS));
}

void CUpdaterDlg::FinishRun(bool succeeded) {
  if (succeeded) {
    // Takes out the top line before adding the new one, so the result replaces an entry instead of
    // lengthening the list.
    if (SendMessageW(m_list, LB_GETCOUNT, 0, 0) > 0) SendMessageW(m_list, LB_DELETESTRING, 0, 0);
    std::wstring line = m_programName + L" " + m_newVersion;
    SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SetWindowTextW(m_updateButton, kCaptionFinish);
    SetStatus(L"完成更新！");
    // Saved only after all files are in place, so a failed run leaves the recorded version as it
    // was.
    WriteProfileText(L"sys", L"Version", m_newVersion);
    DeleteFileW((m_tempFolder + kManifestFile).c_str());
  } else {
    SetStatus(L"更新失败！");
    // After this the button only closes the dialog; another attempt needs a new start of the
    // updater.
    SetWindowTextW(m_updateButton, kCaptionClose);
  }
  SetBusy(false);
}

void CUpdaterDlg::SetBusy(bool busy) {
  m_busy = busy;
  // Changes the pointer immediately; while busy, OnMessage keeps it when the mouse moves.
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

bool CUpdaterDlg::OnPaint() {
  // Draws only the icon of a minimised window and returns false otherwise, leaving the paint
  // request untouched.
  if (!IsIconic(Handle())) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(Handle(), &client);
  // Centres the icon, rounding an odd remainder up: a width of 37 with a 32 pixel icon gives (37 -
  // 32 + 1) / 2 = 3.
  int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, m_icon);
  EndPaint(Handle(), &paint);
  return true;
}

void CUpdaterDlg::OnCancel() {
  // Closing during a run is ignored, because the worker still posts to this window and RunUpdate
  // is still using it.
  if (!m_busy) EndDialog(IDCANCEL);
}

bool CUpdaterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  (void)lParam;
  // Posted by the worker's sink but handled here on the dialog's own thread, so the bar is not
  // touched from the worker.
  if (message == kProgressMessage) {
    ProgressUpdate(nullptr, nullptr, static_cast<int>(wParam));
    return true;
  }
  if (message == WM_QUERYDRAGICON) {
    result = reinterpret_cast<LRESULT>(m_icon);
    return true;
  }
  // Without this, the next mouse move would bring back the normal pointer. TRUE tells Windows that
  // the cursor is settled.
  if (message == WM_SETCURSOR && m_busy) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    result = TRUE;
    return true;
  }
  return false;
}
