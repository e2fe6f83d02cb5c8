/*
 * Sends each message through ShowMessageCaption, which asks the installed answerer first and opens
 * a real box only when there is none.
 */
#include "win/MessageBox.h"

#include <utility>

#include "win/Strings.h"

namespace {
// Built on first use, so it is ready even for a caller that runs during static initialisation.
MessageAnswerer& Answerer() {
  static MessageAnswerer answerer;
  return answerer;
}
}  // namespace

std::wstring AppCaption() {
  std::wstring title = ResourceString(kAppTitleString);
  if (!title.empty()) return title;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path);
  // "C:\App\Tool.exe" becomes "Tool.exe", then "Tool". Without a separator, npos + 1 wraps to 0
  // and the whole name stays.
  name = name.substr(name.find_last_of(L"\\/") + 1);
  return name.substr(0, name.find_last_of(L'.'));
}

int ShowMessage(HWND owner, const std::wstring& text, UINT type) {
  return ShowMessageCaption(owner, text, AppCaption(), type);
}

int ShowMessageCaption(HWND owner, const std::wstring& text, const std::wstring& caption,
                       UINT type) {
  if (Answerer()) return Answerer()(MessageRecord{owner, text, caption, type});
  return MessageBoxW(owner, text.c_str(), caption.empty() ? nullptr : caption.c_str(), type);
}

MessageAnswerer SetMessageAnswerer(MessageAnswerer answerer) {
  return std::exchange(Answerer(), std::move(answerer));
}
