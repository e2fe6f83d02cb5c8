#pragma once
// The one way a user message is shown. Tests install an answerer that records
// each message and answers it instead of the user.
#include <windows.h>

#include <functional>
#include <string>

struct MessageRecord {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
};

using MessageAnswerer = std::function<int(const MessageRecord&)>;

// The program's caption: string resource kAppTitleString, else the file name
// of the program without extension.
std::wstring AppCaption();
constexpr UINT kAppTitleString = 0xE000;

// A message box with the program's caption.
int ShowMessage(HWND owner, const std::wstring& text, UINT type);
// A message box with a caption of the caller's choice; empty means none.
int ShowMessageCaption(HWND owner, const std::wstring& text, const std::wstring& caption,
                       UINT type);

// Replaces the user; an empty answerer restores the real message box.
// Returns the answerer it replaced.
MessageAnswerer SetMessageAnswerer(MessageAnswerer answerer);
