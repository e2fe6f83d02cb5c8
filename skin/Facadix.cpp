/*
 * Gives the buttons and dialogs of a thread a skin without their own code taking part. A
 * call-window hook sees a window being created, swaps in a procedure from here and files a record
 * that remembers the old one. Later messages find the record by window handle and go to its
 * WindowProc, or to the old procedure while no skin is loaded. Hooks, records, default cursors and
 * press flags share one HookState without a lock, so everything relies on running on the hooked
 * thread.
 */
#include "skin/Facadix.h"

#include <map>
#include <memory>

#include "skin/SkinButton.h"
#include "skin/SkinFrame.h"
#include "skin/SkinSettings.h"

namespace {
constexpr int kClassNameChars = 128;

// Everything the hooks keep. The maps hold shared records so that a record
// stays alive until the window procedure call that uses it returns, even when
// the window is destroyed inside that call.
struct HookState {
  HHOOK callWindowHook = nullptr;
  HHOOK mouseHook = nullptr;
  std::map<HWND, std::shared_ptr<CSkinButton>> buttons;
  std::map<HWND, std::shared_ptr<CSkinFrame>> frames;
  // The defaults apply to windows whose record has no cursor of its own.
  HCURSOR defaultButtonCursor = nullptr;
  HCURSOR defaultDialogCursor = nullptr;
  // Set by a non-client press and cleared by the next release of the same button, client or
  // non-client, so one press leads to at most one posted release.
  bool leftPressPending = false;
  bool rightPressPending = false;
};

HookState& Hooks() {
  static HookState state;
  return state;
}

// Check boxes, radio buttons and group boxes keep their own look unless push-like.
bool KeepsOwnLook(LONG style) {
  if (style & BS_PUSHLIKE) return false;
  switch (style & 0xFF) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_GROUPBOX:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FrameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Returns the procedure it replaced. The caller has to keep it, as it is needed both to pass
// messages on and to undo the swap.
WNDPROC Subclass(HWND hwnd, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Takes over dialogs (system class #32770) and push-type buttons. A window already in a map must
// not be swapped again: the "previous" procedure would then be the one from here, and passing a
// message on would call itself without end.
void Recognise(HWND hwnd) {
  HookState& hooks = Hooks();
  wchar_t className[kClassNameChars] = {};
  GetClassNameW(hwnd, className, kClassNameChars);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  if (lstrcmpiW(className, L"#32770") == 0) {
    if (hooks.frames.count(hwnd)) return;
    WNDPROC previous = Subclass(hwnd, FrameProcedure);
    hooks.frames[hwnd] = std::make_shared<CSkinFrame>(hwnd, previous, kFrameDialog, style);
  } else if (lstrcmpiW(className, L"Button") == 0 && !hooks.buttons.count(hwnd)) {
    if (KeepsOwnLook(style)) return;
    WNDPROC previous = Subclass(hwnd, ButtonProcedure);
    hooks.buttons[hwnd] =
        std::make_shared<CSkinButton>(hwnd, previous, (style & BS_PUSHLIKE) != 0);
  }
}

LRESULT CALLBACK CallWindowHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The hook runs ahead of the window procedure, so the swap is in place before later creation
    // messages such as WM_CREATE arrive.
    if (message->message == WM_NCCREATE) Recognise(message->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A skinned frame handles non-client presses itself; when the system's move
// loop swallows the release, this hands the frame its non-client release.
LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    HookState& hooks = Hooks();
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const LPARAM point = MAKELPARAM(mouse->pt.x, mouse->pt.y);
    switch (wParam) {
      case WM_NCLBUTTONDOWN:
        hooks.leftPressPending = true;
        break;
      case WM_NCLBUTTONUP:
      case WM_LBUTTONUP:
        // A skinned frame gets a non-client release itself; a copy would act twice.
        if (hooks.leftPressPending && !(wParam == WM_NCLBUTTONUP && hooks.frames.count(mouse->hwnd)))
          PostMessageW(mouse->hwnd, WM_NCLBUTTONUP, mouse->wHitTestCode, point);
        hooks.leftPressPending = false;
        break;
      case WM_NCRBUTTONDOWN:
        hooks.rightPressPending = true;
        break;
      case WM_NCRBUTTONUP:
      case WM_RBUTTONUP:
        if (hooks.rightPressPending) {
          // A right release counts as non-client only outside the client area. With a client area
          // of 300 by 200, (299, 199) is still inside and posts nothing, while (300, 50) is
          // outside, since PtInRect leaves out the right and bottom edges.
          RECT client;
          GetClientRect(mouse->hwnd, &client);
          POINT inside = mouse->pt;
          ScreenToClient(mouse->hwnd, &inside);
          if (!PtInRect(&client, inside))
            PostMessageW(mouse->hwnd, WM_NCRBUTTONUP, mouse->wHitTestCode, point);
        }
        hooks.rightPressPending = false;
        break;
      default:
        break;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Ends the skinning of a window that is being destroyed. The old procedure is copied out first
// because the erase may free the record, and it still gets WM_NCDESTROY for its own cleanup. The
// handle must be in the map, as the callers have just checked: map[hwnd] would otherwise add a
// null record. With the entry gone, a new window that is given the same handle can be recognised
// again.
template <typename Record>
LRESULT ForgetWindow(std::map<HWND, std::shared_ptr<Record>>& map, HWND hwnd, UINT message,
                     WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous = map[hwnd]->PreviousProcedure();
  Subclass(hwnd, previous);
  map.erase(hwnd);
  return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HookState& hooks = Hooks();
  auto found = hooks.buttons.find(hwnd);
  // Without a record the old procedure is unknown, so there is nothing to pass the message to.
  if (found == hooks.buttons.end()) return 0;
  // The record goes with the window whether or not a skin is loaded.
  if (message == WM_NCDESTROY) return ForgetWindow(hooks.buttons, hwnd, message, wParam, lParam);
  const std::shared_ptr<CSkinButton> button = found->second;
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  // The style is read for each message because a program may change it after creation.
  // BS_OWNERDRAW is 11, several bits, so the whole value is compared: a default push button has
  // type 1, and 1 & 11 gives 1, not 11.
  if (!TheSkinSettings().IsLoaded() || (style & BS_OWNERDRAW) == BS_OWNERDRAW)
    return CallWindowProcW(button->PreviousProcedure(), hwnd, message, wParam, lParam);
  return button->WindowProc(message, wParam, lParam, hooks.defaultButtonCursor);
}

LRESULT CALLBACK FrameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HookState& hooks = Hooks();
  auto found = hooks.frames.find(hwnd);
  if (found == hooks.frames.end()) return 0;
  if (message == WM_NCDESTROY) return ForgetWindow(hooks.frames, hwnd, message, wParam, lParam);
  const std::shared_ptr<CSkinFrame> frame = found->second;
  if (!TheSkinSettings().IsLoaded())
    return CallWindowProcW(frame->PreviousProcedure(), hwnd, message, wParam, lParam);
  if (message == WM_SETCURSOR) {
    // The dialog's own cursor comes before the default. With neither, the message goes on to the
    // frame like the others.
    HCURSOR cursor = frame->Cursor() ? frame->Cursor() : hooks.defaultDialogCursor;
    if (cursor) {
      SetCursor(cursor);
      return TRUE;
    }
  }
  return frame->WindowProc(message, wParam, lParam);
}

// Looks the module up by the address of a function in it, so the hooks get the right instance
// whether this code sits in a DLL or is linked into a program. The reference count is left alone,
// so no FreeLibrary is owed.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&CallWindowHook), &module);
  return module;
}

// Windows that no longer exist are skipped. The old procedures go back before the map is cleared,
// since the records are what holds them.
template <typename Record>
void RestoreAll(std::map<HWND, std::shared_ptr<Record>>& map) {
  for (auto& [hwnd, record] : map)
    if (IsWindow(hwnd)) Subclass(hwnd, record->PreviousProcedure());
  map.clear();
}
}  // namespace

// The pointer is borrowed: the record can go when the window is destroyed or ExitFacadix clears
// the map, so callers should not keep it.
CSkinButton* FindSkinButton(HWND button) {
  auto found = Hooks().buttons.find(button);
  return found == Hooks().buttons.end() ? nullptr : found->second.get();
}

CSkinFrame* FindSkinFrame(HWND window) {
  auto found = Hooks().frames.find(window);
  return found == Hooks().frames.end() ? nullptr : found->second.get();
}

bool AreHooksInstalled() { return Hooks().callWindowHook != nullptr; }

extern "C" {

HHOOK WINAPI InitFacadix(DWORD threadId) {
  HookState& hooks = Hooks();
  // A further call returns the hook already in place and ignores its threadId.
  if (!hooks.callWindowHook) {
    hooks.callWindowHook = SetWindowsHookExW(WH_CALLWNDPROC, CallWindowHook, ThisModule(), threadId);
    hooks.mouseHook = SetWindowsHookExW(WH_MOUSE, MouseHook, ThisModule(), threadId);
  }
  return hooks.callWindowHook;
}

BOOLEAN WINAPI ExitFacadix() {
  HookState& hooks = Hooks();
  SkinSettings& skin = TheSkinSettings();
  // For each kind of window the procedures go back before the bitmaps are freed, so no skinned
  // procedure is left that could paint with a deleted bitmap.
  RestoreAll(hooks.frames);
  skin.FreeFrameBitmaps();
  RestoreAll(hooks.buttons);
  skin.FreeButtonBitmaps();
  // The bitmaps are gone, so nothing may paint as skinned until the next LoadSkin.
  skin.SetLoaded(false);
  if (hooks.mouseHook) UnhookWindowsHookEx(hooks.mouseHook);
  hooks.mouseHook = nullptr;
  // The result speaks for the call-window hook alone, and is false when that hook was not
  // installed.
  bool removed = false;
  if (hooks.callWindowHook) removed = UnhookWindowsHookEx(hooks.callWindowHook) != FALSE;
  hooks.callWindowHook = nullptr;
  return removed;
}

BOOLEAN WINAPI LoadSkin(const char* packagePath) {
  SkinSettings& skin = TheSkinSettings();
  // The current skin is switched off first, so a call without hooks or without a path leaves the
  // windows with their own look.
  skin.SetLoaded(false);
  if (!AreHooksInstalled() || !packagePath) return FALSE;
  return skin.Load(packagePath);
}

BOOLEAN WINAPI SetButtonIcon(HWND button, HICON icon, int width, int height, int margin,
                             BOOL iconAboveText, HICON normalIcon) {
  // A null icon is refused just like a button without a record, so this call cannot take an icon
  // away.
  CSkinButton* record = button && icon ? FindSkinButton(button) : nullptr;
  if (!record) return FALSE;
  record->SetIcon(icon, width, height, margin, iconAboveText != FALSE, normalIcon);
  InvalidateRect(button, nullptr, TRUE);
  return TRUE;
}

BOOLEAN WINAPI SetButtonCursor(HCURSOR cursor, HWND button) {
  if (!button) {
    Hooks().defaultButtonCursor = cursor;
    return TRUE;
  }
  CSkinButton* record = FindSkinButton(button);
  if (!record) return FALSE;
  record->SetCursor(cursor);
  return TRUE;
}

BOOLEAN WINAPI SetDialogCursor(HCURSOR cursor, HWND dialog) {
  if (!dialog) {
    Hooks().defaultDialogCursor = cursor;
    return TRUE;
  }
  CSkinFrame* record = FindSkinFrame(dialog);
  if (!record) return FALSE;
  record->SetCursor(cursor);
  return TRUE;
}

COLORREF WINAPI Skin_GetDialogBkColor() { return TheSkinSettings().Frame().dialogBack; }

}  // extern "C"
