/*
 * Moves values between a form's members and its controls, in the direction fixed when the exchange
 * object is built. When saving, a field reads, converts and checks its text; a failure goes
 * through Refuse, which sets the flag that makes later field calls return at once. Edits with a
 * byte limit are also subclassed, so typing and pasting are held to it before the save check
 * counts again.
 */
#include "win/DataExchange.h"

#include <commctrl.h>

#include <cfloat>
#include <type_traits>

#include "win/MessageBox.h"
#include "win/NumberText.h"
#include "win/Strings.h"
#include "win/Text.h"

namespace {

// Fills the first %1 and the first %2; a mark the text lacks is passed over, so prompts with one
// argument use this too.
std::wstring ReplaceArgs(std::wstring text, const std::wstring& first,
                         const std::wstring& second = L"") {
  for (auto [mark, value] : {std::pair{L"%1", first}, std::pair{L"%2", second}}) {
    std::size_t at = text.find(mark);
    if (at != std::wstring::npos) text.replace(at, 2, value);
  }
  return text;
}

// Text the edit would hold after its selection is replaced by insert.
std::wstring AfterReplace(HWND edit, const std::wstring& insert, std::size_t& selectedBytes) {
  std::wstring text = WindowText(edit);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Positions past the text just read would make substr throw, so both are cut to its length, and
  // end is never below start.
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::min<DWORD>(std::max(start, end), static_cast<DWORD>(text.size()));
  selectedBytes = GbkByteLength(text.substr(start, end - start));
  return text.substr(0, start) + insert + text.substr(end);
}

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Sees the edit's messages first: returning 0 swallows one, while a break hands it on to the edit.
LRESULT CALLBACK LimitProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR id, DWORD_PTR maxBytes) {
  switch (message) {
    case WM_CHAR: {
      wchar_t c = static_cast<wchar_t>(wParam);
      if (c < L' ' || c == 0x7f) break;  // control keys: backspace, Ctrl+C, ...
      std::size_t selected = 0;
      // The text is measured as it would become, selection already replaced. With a limit of 10
      // and 9 bytes held, a two-byte character would make 11 and is refused; with two of those
      // bytes selected it makes 9 and passes.
      if (GbkByteLength(AfterReplace(edit, std::wstring(1, c), selected)) > maxBytes) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_PASTE: {
      std::size_t selected = 0;
      std::wstring current = AfterReplace(edit, L"", selected);
      std::size_t used = GbkByteLength(current);
      // Text set by code can already exceed the limit, and an unsigned 10 - 12 would wrap to a
      // huge room; it counts as 0 instead.
      std::size_t room = used < maxBytes ? maxBytes - used : 0;
      std::wstring clip = ClipboardText(edit);
      std::wstring fitting = TruncateToGbkBytes(clip, room);
      if (fitting.size() < clip.size()) MessageBeep(MB_OK);
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(fitting.c_str()));
      return 0;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, LimitProcedure, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

constexpr UINT_PTR kLimitSubclassId = 0x4742;  // "GB"

}  // namespace

std::wstring PromptTooLong(int maxBytes) {
  return ReplaceArgs(L"“请填入不多于%1个的字符。”", std::to_wstring(maxBytes));
}
std::wstring PromptNotNumber() { return L"请键入一个数。"; }
std::wstring PromptNumberRange(const std::wstring& min, const std::wstring& max) {
  return ReplaceArgs(L"“请填入一个在%1和%2之间的数字。”", min, max);
}
std::wstring PromptNotInteger() { return L"请键入一个整数。"; }
std::wstring PromptIntegerRange(int min, int max) {
  return ReplaceArgs(L"“请填入一个在%1和%2之间的整数。”", std::to_wstring(min),
                     std::to_wstring(max));
}

void LimitGbkBytes(HWND edit, int maxBytes) {
  if (!edit || maxBytes <= 0) return;
  COMBOBOXINFO combo = {sizeof(combo)};
  if (GetComboBoxInfo(edit, &combo)) {
    if (!combo.hwndItem || combo.hwndItem == combo.hwndList) return;  // a plain drop-down list
    edit = combo.hwndItem;
  }
  // Procedure and id together name the subclass, so a second call on the same edit changes its
  // limit rather than adding a layer. Text comes through here on every fill.
  SetWindowSubclass(edit, LimitProcedure, kLimitSubclassId, static_cast<DWORD_PTR>(maxBytes));
}

std::wstring CDataExchange::Read(int id) const {
  return WindowText(GetDlgItem(m_dialog, id));
}

void CDataExchange::Write(int id, const std::wstring& text) const {
  SetDlgItemTextW(m_dialog, id, text.c_str());
}

// The failed flag is set even when the control does not exist. Selecting the whole text lets the
// next keystroke replace the refused entry.
void CDataExchange::Refuse(int id, const std::wstring& prompt) {
  m_failed = true;
  ShowMessage(m_dialog, prompt, MB_OK | MB_ICONEXCLAMATION);
  if (HWND item = GetDlgItem(m_dialog, id)) {
    SetFocus(item);
    SendMessageW(item, EM_SETSEL, 0, -1);
  }
}

void CDataExchange::Text(int id, std::wstring& value, int maxBytes) {
  if (Skip()) return;
  if (!m_saving) {
    Write(id, value);
    if (maxBytes > 0) LimitGbkBytes(GetDlgItem(m_dialog, id), maxBytes);
    return;
  }
  std::wstring text = Read(id);
  // Checked again since text written by code does not pass through the typing limit; a refused
  // text leaves the member as it was.
  if (maxBytes > 0 && GbkByteLength(text) > static_cast<std::size_t>(maxBytes)) {
    Refuse(id, PromptTooLong(maxBytes));
    return;
  }
  value = text;
}

// digits picks the formatter and the precision of the bounds in the prompt: DBL_DIG for double,
// FLT_DIG for float. Text that is no number leaves the member untouched.
template <typename T>
void CDataExchange::Real(int id, T& value, int digits, const T* min, const T* max) {
  if (Skip()) return;
  if (!m_saving) {
    Write(id, digits == DBL_DIG ? FormatDouble(value) : FormatFloat(static_cast<float>(value)));
    return;
  }
  double parsed = 0;
  if (!ParseFormDouble(Read(id), parsed)) {
    Refuse(id, PromptNotNumber());
    return;
  }
  // An out-of-range number is kept in the member, as typed, and still refused.
  if constexpr (std::is_same_v<T, float>)
    value = ClampedFloat(parsed);  // 1e39 in a float box: refused, never converted unbounded
  else
    value = parsed;
  if (min && max && (value < *min || value > *max)) {
    Refuse(id, PromptNumberRange(FormatSignificant(*min, digits), FormatSignificant(*max, digits)));
  }
}

void CDataExchange::Integer(int id, int& value, const int* min, const int* max) {
  if (Skip()) return;
  if (!m_saving) {
    Write(id, std::to_wstring(value));
    return;
  }
  int parsed = 0;
  if (!ParseFormInt(Read(id), parsed)) {
    Refuse(id, PromptNotInteger());
    return;
  }
  // Stored before the range check: with bounds 1 and 100, a typed 150 is refused yet stays in the
  // member.
  value = parsed;
  if (min && max && (value < *min || value > *max)) Refuse(id, PromptIntegerRange(*min, *max));
}

void CDataExchange::Int(int id, int& value) { Integer(id, value, nullptr, nullptr); }
void CDataExchange::Int(int id, int& value, int min, int max) { Integer(id, value, &min, &max); }
void CDataExchange::Double(int id, double& value) { Real<double>(id, value, DBL_DIG, nullptr, nullptr); }
void CDataExchange::Double(int id, double& value, double min, double max) {
  Real<double>(id, value, DBL_DIG, &min, &max);
}
void CDataExchange::Float(int id, float& value) { Real<float>(id, value, FLT_DIG, nullptr, nullptr); }
void CDataExchange::Float(int id, float& value, float min, float max) {
  Real<float>(id, value, FLT_DIG, &min, &max);
}

// A nonzero member shows as ticked and comes back as exactly 1; a third, indeterminate state reads
// as 0.
void CDataExchange::Check(int id, int& value) {
  if (Skip()) return;
  if (!m_saving) {
    CheckDlgButton(m_dialog, id, value ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  value = IsDlgButtonChecked(m_dialog, id) == BST_CHECKED ? 1 : 0;
}

void CDataExchange::Date(int id, CalendarDate& value) {
  if (Skip()) return;
  HWND picker = GetDlgItem(m_dialog, id);
  SYSTEMTIME time = {};
  if (!m_saving) {
    time.wYear = static_cast<WORD>(value.year);
    time.wMonth = static_cast<WORD>(value.month);
    time.wDay = static_cast<WORD>(value.day);
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    return;
  }
  // A picker whose own tick box is cleared answers GDT_NONE, and the member then keeps its day.
  if (SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID)
    value = {time.wYear, time.wMonth, time.wDay};
}
