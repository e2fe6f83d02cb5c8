/*
 * Works on a running Motavo.exe from outside, through window messages. Start launches the program
 * and keeps its process handle and id; window searches filter the desktop's top-level windows by
 * that id, and the control methods then send messages to the handles found. Text messages are
 * carried across by the system, while common-control messages with a structure need memory
 * allocated in the program itself. WaitForExit, WaitForWindow and WaitFor call NoMessageBox as
 * they poll, so an unexpected box ends the wait with a failure. Stop and WaitForExit close the
 * handle and clear the id.
 */
#include "MotavoDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>

#include "DesktopShot.h"
#include "win/Text.h"

namespace {
// Controls of the system's message box: its text, and the icon beside it
// (present in every message box, shown or not, and in none of Motavo's dialogs).
constexpr int kMessageTextId = 0xFFFF;
constexpr int kMessageIconId = 0x0440;
// Limit for a single sent message, so a program that stops answering delays the test by five
// seconds per message instead of blocking it for good.
constexpr DWORD kAnswerMs = 5000;
constexpr DWORD kPollMs = 30;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Tells whether the message was answered in time; the control's own answer goes to *result.
// Several callers ignore the return value and rely on the zero they put into their result first.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result = nullptr) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerMs,
                             result ? result : &ignored) != 0;
}

struct TopWindows {
  DWORD processId;
  std::vector<HWND> windows;
};

// Returns TRUE in either case to keep the enumeration going, because a process can own several
// top-level windows.
BOOL CALLBACK CollectTop(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<TopWindows*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == found->processId && IsWindowVisible(window)) found->windows.push_back(window);
  return TRUE;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
  TopWindows found{processId, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

// Deadlines use the steady clock, so a change of the system time neither shortens nor lengthens a
// wait.
bool Elapsed(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::steady_clock::now() >= deadline;
}

std::chrono::steady_clock::time_point After(DWORD ms) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Memory in the other process, for the controls' messages that carry a
// structure: the control reads and writes it in its own address space.
class RemoteMemory {
 public:
  // Either step can fail. Without a process handle the allocation is not tried and the address
  // stays null, so Valid covers both cases.
  RemoteMemory(DWORD processId, std::size_t size) : m_size(size) {
    m_process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (m_process)
      m_address =
          VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteMemory() {
    // MEM_RELEASE requires a size of 0 and frees the whole block. It needs the process handle, so
    // that is closed afterwards.
    if (m_address) VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    if (m_process) CloseHandle(m_process);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool Valid() const { return m_address != nullptr; }
  char* At(std::size_t offset) const { return static_cast<char*>(m_address) + offset; }
  LPARAM Param() const { return reinterpret_cast<LPARAM>(m_address); }
  // Offsets are checked against the size asked for at construction; a range past it fails without
  // touching the other process.
  bool Write(std::size_t offset, const void* data, std::size_t size) const {
    return offset + size <= m_size &&
           WriteProcessMemory(m_process, At(offset), data, size, nullptr) != 0;
  }
  bool Read(std::size_t offset, void* data, std::size_t size) const {
    return offset + size <= m_size &&
           ReadProcessMemory(m_process, At(offset), data, size, nullptr) != 0;
  }
  // Copies the whole fixed-size area and then cuts it at the first null: 512 characters starting
  // with "AB" and a null become a string of length 2. A failed read gives an empty string.
  std::wstring ReadText(std::size_t offset, std::size_t characters) const {
    std::wstring text(characters, L'\0');
    if (!Read(offset, text.data(), characters * sizeof(wchar_t))) return L"";
    text.resize(std::wcslen(text.c_str()));
    return text;
  }

 private:
  HANDLE m_process = nullptr;
  void* m_address = nullptr;
  std::size_t m_size;
};

// Room for one caption or cell, terminating null included, so longer text arrives cut to 511
// characters.
constexpr std::size_t kCellCharacters = 512;
}  // namespace

MotavoDriver::MotavoDriver(std::wstring shotFolder) : m_shotFolder(std::move(shotFolder)) {
  // A folder that already exists makes this call fail, which does no harm. File names are appended
  // to the folder directly, so it has to end with a separator.
  CreateDirectoryW(m_shotFolder.c_str(), nullptr);
  // Only this walk's pictures stay in the folder.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((m_shotFolder + L"*.png").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    DeleteFileW((m_shotFolder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

MotavoDriver::~MotavoDriver() { Stop(); }

// Does nothing without a process. TerminateProcess returns before the process is really gone,
// hence the second wait of up to ten seconds before the handle is closed.
void MotavoDriver::Stop() {
  if (!m_process) return;
  if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) TerminateProcess(m_process, 99);
  WaitForSingleObject(m_process, 10000);
  CloseHandle(m_process);
  m_process = nullptr;
  m_processId = 0;
}

bool MotavoDriver::Start(const std::wstring& programFolder, const std::wstring& proxy) {
  Stop();
  // This process's environment, with the proxy in place of any other.
  std::wstring environment;
  // The block is a run of null-terminated strings closed by an empty one. Each step skips an
  // entry's text and its null, and the loop ends at the empty entry.
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
    std::wstring line = entry;
    std::wstring lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), towlower);
    // Windows treats variable names without regard to case, so "HTTP_PROXY=x" must be caught too.
    // Searching backwards from position 0 matches only a prefix. An inherited no_proxy is dropped
    // as well, since it could exempt addresses from the proxy.
    if (lower.rfind(L"http_proxy=", 0) == 0 || lower.rfind(L"no_proxy=", 0) == 0) continue;
    environment += line + L'\0';
  }
  FreeEnvironmentStringsW(block);
  environment += L"http_proxy=" + proxy + L'\0';
  // Adds the empty string that ends the block; without it CreateProcessW would read past the last
  // entry.
  environment += L'\0';

  // The quotes keep a path with spaces together as one argument. The command lives in a string of
  // its own because CreateProcessW may write into that buffer.
  std::wstring command = L"\"" + programFolder + L"Motavo.exe\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  // The flag declares the environment block to be wide characters; without it the block would be
  // read as ANSI text.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), programFolder.c_str(), &startup, &process))
    return false;
  CloseHandle(process.hThread);
  m_process = process.hProcess;
  m_processId = process.dwProcessId;
  return true;
}

// On success the process is forgotten, so Stop has nothing left to end. On false the handle is
// kept and *code is untouched.
bool MotavoDriver::WaitForExit(DWORD timeoutMs, DWORD* code) {
  if (!m_process) return false;
  auto deadline = After(timeoutMs);
  // The wait on the process doubles as the polling pause, so an exit is noticed at once rather
  // than after a full sleep.
  while (WaitForSingleObject(m_process, kPollMs) == WAIT_TIMEOUT) {
    if (Elapsed(deadline)) return false;
    if (!NoMessageBox()) return false;
  }
  GetExitCodeProcess(m_process, code);
  CloseHandle(m_process);
  m_process = nullptr;
  m_processId = 0;
  return true;
}

// ---- Windows and message boxes ----------------------------------------------

HWND MotavoDriver::FindMessageBox() const {
  for (HWND window : VisibleWindowsOf(m_processId)) {
    // The class alone does not settle it: #32770 is the system's class for ordinary dialogs too,
    // so the text and icon controls decide.
    if (ClassOf(window) != L"#32770") continue;
    HWND text = GetDlgItem(window, kMessageTextId);
    HWND icon = GetDlgItem(window, kMessageIconId);
    if (text && icon && ClassOf(icon) == L"Static") return window;
  }
  return nullptr;
}

std::wstring MotavoDriver::MessageText(HWND box) const {
  return Text(GetDlgItem(box, kMessageTextId));
}

// Turns the visible buttons into the matching MB_ value. A set makes their order irrelevant, and
// the comparison is exact: Yes and No give MB_YESNO, while any combination not listed gives
// 0xFFFF, which equals none of the values listed.
UINT MotavoDriver::MessageButtons(HWND box) const {
  std::set<int> shown;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child) && ClassOf(child) == L"Button") shown.insert(GetDlgCtrlID(child));
  if (shown == std::set<int>{IDOK}) return MB_OK;
  if (shown == std::set<int>{IDYES, IDNO}) return MB_YESNO;
  if (shown == std::set<int>{IDOK, IDCANCEL}) return MB_OKCANCEL;
  if (shown == std::set<int>{IDYES, IDNO, IDCANCEL}) return MB_YESNOCANCEL;
  return 0xFFFF;
}

bool MotavoDriver::NoMessageBox() {
  HWND box = FindMessageBox();
  if (!box) return true;
  std::wstring text = MessageText(box);
  ADD_FAILURE() << "unexpected message box: \"" << ToUtf8(text) << "\"";
  Shot(box, L"unexpected-message");
  // Out of the way, so the walk's end can close the program.
  UINT buttons = MessageButtons(box);
  // No is used for Yes/No, which has no Cancel, and OK where it is the only button.
  Press(box, buttons == MB_YESNO ? IDNO : buttons == MB_OK ? IDOK : IDCANCEL);
  return false;
}

bool MotavoDriver::AnswerMessage(const std::wstring& caption, const std::wstring& text,
                                 UINT buttons, int answer, const std::wstring& shot) {
  HWND box = nullptr;
  std::wstring shown;
  auto deadline = After(kStepMs);
  // The box may show before its text is filled in.
  while (!Elapsed(deadline)) {
    box = FindMessageBox();
    if (box) shown = MessageText(box);
    if (box && !shown.empty()) break;
    // Also ends the wait early when the program has exited, since no box can appear any more.
    if (WaitForSingleObject(m_process, kPollMs) != WAIT_TIMEOUT) break;
  }
  if (!box || shown.empty()) {
    ADD_FAILURE() << "no message box \"" << ToUtf8(text) << "\" appeared";
    return false;
  }
  Shot(box, shot);
  UINT shownButtons = MessageButtons(box);
  // Only a box with the right text and buttons gets `answer`, so a different question is not
  // confirmed by mistake. A wrong caption fails the test below but does not change the answer or
  // the return value.
  bool expected = shown == text && shownButtons == buttons;
  EXPECT_EQ(ToUtf8(shown), ToUtf8(text)) << "the message box's text";
  EXPECT_EQ(ToUtf8(Text(box)), ToUtf8(caption)) << "the caption of \"" << ToUtf8(shown) << "\"";
  EXPECT_EQ(shownButtons, buttons) << "the buttons of \"" << ToUtf8(shown) << "\"";
  Press(box, expected ? answer : (shownButtons == MB_OK ? IDOK : IDCANCEL));
  // The answered box itself is no surprise while it goes.
  auto gone = After(kStepMs);
  while (IsWindow(box) && IsWindowVisible(box) && !Elapsed(gone)) Sleep(kPollMs);
  // A destroyed window counts as not visible. A box still showing after the wait makes the result
  // false even if its content matched.
  return expected && !IsWindowVisible(box);
}

HWND MotavoDriver::WaitForWindow(const std::wstring& caption, DWORD timeoutMs, HWND except) {
  auto deadline = After(timeoutMs);
  do {
    // Checked before the search, so an unexpected box is reported even when the wanted window is
    // already there.
    if (!NoMessageBox()) return nullptr;
    for (HWND window : VisibleWindowsOf(m_processId))
      if (window != except && Text(window) == caption) return window;
    if (!m_process) return nullptr;
    // Serves as the pause between searches and reports an exit of the program at once instead of
    // running into the timeout.
    if (WaitForSingleObject(m_process, kPollMs) != WAIT_TIMEOUT) {
      DWORD code = 0;
      GetExitCodeProcess(m_process, &code);
      ADD_FAILURE() << "Motavo ended (exit code " << code << ") while the walk waited for \""
                    << ToUtf8(caption) << "\"";
      return nullptr;
    }
  } while (!Elapsed(deadline));
  return nullptr;
}

bool MotavoDriver::WaitGone(HWND window, DWORD timeoutMs) {
  return WaitFor([window] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

// The condition is tested before the message box check, so a condition already met wins. The last
// test after the deadline catches a change during the final sleep; with a timeout of 0 the
// condition is still tried.
bool MotavoDriver::WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  auto deadline = After(timeoutMs);
  do {
    if (condition()) return true;
    if (!NoMessageBox()) return false;
    Sleep(kPollMs);
  } while (!Elapsed(deadline));
  return condition();
}

// ---- Controls ----------------------------------------------------------------

std::wstring MotavoDriver::Text(HWND window) const {
  // A local buffer works here because the system copies WM_GETTEXT text between processes. At most
  // 2047 characters fit beside the null.
  wchar_t buffer[2048] = {};
  if (!window || !Send(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer))) return L"";
  return buffer;
}

void MotavoDriver::SetText(HWND dialog, int id, const std::wstring& text) const {
  Send(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The dialog gets the command without the button taking part, so the focus stays where it is and a
// disabled button does not prevent it.
void MotavoDriver::Press(HWND dialog, int id) const {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void MotavoDriver::Click(HWND dialog, int id) const {
  PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

namespace {
struct ItemSearch {
  int id;
  HWND found;
};

// FALSE stops the enumeration at the first match.
BOOL CALLBACK FindItem(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ItemSearch*>(data);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}
}  // namespace

// EnumChildWindows also descends into children of children, which GetDlgItem does not; that is how
// a control on a nested page is found from the outer window.
HWND MotavoDriver::PageWith(HWND root, int id) const {
  ItemSearch search{id, nullptr};
  EnumChildWindows(root, FindItem, reinterpret_cast<LPARAM>(&search));
  return search.found ? GetParent(search.found) : nullptr;
}

bool MotavoDriver::Checked(HWND dialog, int id) const {
  DWORD_PTR state = 0;
  Send(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0, &state);
  return state == BST_CHECKED;
}

bool MotavoDriver::HasSelection(HWND dialog, int id) const {
  DWORD_PTR range = 0;
  Send(GetDlgItem(dialog, id), EM_GETSEL, 0, 0, &range);
  // The low word holds the start and the high word the end. A bare caret at 3 gives 3 and 3, so no
  // selection; 0 and 5 mean that five characters are selected.
  return LOWORD(range) != HIWORD(range);
}

void MotavoDriver::SetChecked(HWND dialog, int id, bool checked) const {
  // BM_SETCHECK changes only the mark and sends the dialog no BN_CLICKED; use Click where the
  // dialog has to react.
  Send(GetDlgItem(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MotavoDriver::SetDate(HWND dialog, int id, const SYSTEMTIME& date) const {
  RemoteMemory memory(m_processId, sizeof(SYSTEMTIME));
  if (!memory.Valid() || !memory.Write(0, &date, sizeof(date))) return;
  Send(GetDlgItem(dialog, id), DTM_SETSYSTEMTIME, GDT_VALID, memory.Param());
}

SYSTEMTIME MotavoDriver::Date(HWND dialog, int id) const {
  // Stays all zero when the memory, the message or the read fails.
  SYSTEMTIME date = {};
  RemoteMemory memory(m_processId, sizeof(SYSTEMTIME));
  if (memory.Valid() && Send(GetDlgItem(dialog, id), DTM_GETSYSTEMTIME, 0, memory.Param()))
    memory.Read(0, &date, sizeof(date));
  return date;
}

void MotavoDriver::SelectTab(HWND tabs, int tab) const {
  // Moving the focus to a tab selects it and notifies the parent, as a click does.
  Send(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>(tab), 0);
}

int MotavoDriver::SelectedTab(HWND tabs) const {
  DWORD_PTR tab = 0;
  Send(tabs, TCM_GETCURSEL, 0, 0, &tab);
  // The signed step keeps the control's -1 for "no tab selected" as -1.
  return static_cast<int>(static_cast<LONG_PTR>(tab));
}

ListContent MotavoDriver::ReadList(HWND list) const {
  ListContent content;
  // One structure followed by the text it points at.
  constexpr std::size_t kTextOffset = 256;
  // The first 256 bytes hold the header or list structure, the remaining 1024 the text. Structures
  // are copied byte for byte, so this test and the program must be built with the same pointer
  // size.
  RemoteMemory memory(m_processId, kTextOffset + kCellCharacters * sizeof(wchar_t));
  if (!memory.Valid()) return content;

  DWORD_PTR header = 0, columns = 0, rows = 0;
  Send(list, LVM_GETHEADER, 0, 0, &header);
  Send(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, &columns);
  for (DWORD_PTR column = 0; column < columns; ++column) {
    HDITEMW item = {};
    item.mask = HDI_TEXT;
    // An address in the other process: At only calculates it, and it must not be dereferenced
    // here.
    item.pszText = reinterpret_cast<wchar_t*>(memory.At(kTextOffset));
    item.cchTextMax = kCellCharacters;
    wchar_t none = 0;
    // Empties the text area first, so a message that fails yields an empty caption instead of the
    // previous one.
    memory.Write(kTextOffset, &none, sizeof(none));
    memory.Write(0, &item, sizeof(item));
    Send(reinterpret_cast<HWND>(header), HDM_GETITEMW, column, memory.Param());
    content.captions.push_back(memory.ReadText(kTextOffset, kCellCharacters));
  }
  Send(list, LVM_GETITEMCOUNT, 0, 0, &rows);
  for (DWORD_PTR row = 0; row < rows; ++row) {
    std::vector<std::wstring> cells;
    for (DWORD_PTR column = 0; column < columns; ++column) {
      LVITEMW item = {};
      item.iSubItem = static_cast<int>(column);
      item.pszText = reinterpret_cast<wchar_t*>(memory.At(kTextOffset));
      item.cchTextMax = kCellCharacters;
      wchar_t none = 0;
      memory.Write(kTextOffset, &none, sizeof(none));
      // Written anew for each cell, because the control may change the structure, including its
      // text pointer.
      memory.Write(0, &item, sizeof(item));
      Send(list, LVM_GETITEMTEXTW, row, memory.Param());
      cells.push_back(memory.ReadText(kTextOffset, kCellCharacters));
    }
    content.rows.push_back(cells);
  }
  return content;
}

void MotavoDriver::SelectRow(HWND list, int row) const {
  RemoteMemory memory(m_processId, sizeof(LVITEMW));
  LVITEMW item = {};
  // The mask names the bits to change and state gives their values, so other state bits of the row
  // are kept.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  if (memory.Valid() && memory.Write(0, &item, sizeof(item)))
    Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), memory.Param());
}

void MotavoDriver::ClickColumn(HWND list, int column) const {
  DWORD_PTR header = 0;
  Send(list, LVM_GETHEADER, 0, 0, &header);
  RemoteMemory memory(m_processId, sizeof(RECT));
  RECT caption = {};
  if (!memory.Valid() ||
      !Send(reinterpret_cast<HWND>(header), HDM_GETITEMRECT, static_cast<WPARAM>(column),
            memory.Param()) ||
      !memory.Read(0, &caption, sizeof(caption)))
    return;
  // Aims at the middle of the caption, in the header's own client coordinates as mouse messages
  // expect: left 100, right 180, top 0 and bottom 24 give (140, 12).
  LPARAM at = MAKELPARAM((caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2);
  PostMessageW(reinterpret_cast<HWND>(header), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(reinterpret_cast<HWND>(header), WM_LBUTTONUP, 0, at);
}

std::vector<std::wstring> MotavoDriver::ComboItems(HWND combo) const {
  std::vector<std::wstring> items;
  DWORD_PTR count = 0;
  if (!Send(combo, CB_GETCOUNT, 0, 0, &count)) return items;
  for (DWORD_PTR index = 0; index < count; ++index) {
    DWORD_PTR length = 0;
    Send(combo, CB_GETLBTEXTLEN, index, 0, &length);
    // The reported length leaves out the terminating null, so the buffer is one longer and is
    // trimmed afterwards: three characters need four.
    std::wstring text(length + 1, L'\0');
    Send(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    items.push_back(text);
  }
  return items;
}

// ---- Pictures ------------------------------------------------------------------

void MotavoDriver::Settle(HWND window) const {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // WM_NULL has no effect, but it is answered only when the window's thread handles messages
  // again. The pause and the second round leave time for work still queued after the first.
  Send(window, WM_NULL, 0, 0);
  Sleep(150);
  Send(window, WM_NULL, 0, 0);
}

void MotavoDriver::Shot(HWND window, const std::wstring& name) {
  if (window) Settle(window);
  wchar_t number[8];
  // The number comes from the pictures recorded so far: "01-" for the first, "10-" for the tenth.
  std::swprintf(number, 8, L"%02zu-", m_shots.size() + 1);
  std::wstring path = m_shotFolder + number + name + L".png";
  EXPECT_TRUE(SaveDesktopPng(path)) << "no picture " << ToUtf8(path);
  // Recorded even when saving failed, so later pictures keep their own numbers.
  m_shots.push_back(path);
}
