#pragma once
// Facadix, the skin library. A host loads Facadix.dll by name and binds these
// exports by their plain names; all are called on the hooked thread:
// InitFacadix, LoadSkin, (create windows), SetButtonIcon / SetButtonCursor /
// SetDialogCursor, then ExitFacadix before unloading the library.
#include <windows.h>

extern "C" {
// Installs the call-window and mouse hooks for one thread (once); returns the
// call-window hook, or null when it could not be installed.
HHOOK WINAPI InitFacadix(DWORD threadId);
// Removes the hooks, puts every window's own procedure back, frees the skin.
BOOLEAN WINAPI ExitFacadix();
// Loads a skin package (GBK path) and makes it the current skin.
BOOLEAN WINAPI LoadSkin(const char* packagePath);
BOOLEAN WINAPI SetButtonIcon(HWND button, HICON icon, int width, int height, int margin,
                             BOOL iconAboveText, HICON normalIcon);
// With no window, the cursor becomes the default of every skinned button (dialog).
BOOLEAN WINAPI SetButtonCursor(HCURSOR cursor, HWND button);
BOOLEAN WINAPI SetDialogCursor(HCURSOR cursor, HWND dialog);
COLORREF WINAPI Skin_GetDialogBkColor();
}

// The same signatures as pointers, for hosts that bind by GetProcAddress.
using InitFacadixFunction = HHOOK(WINAPI*)(DWORD);
using ExitFacadixFunction = BOOLEAN(WINAPI*)();
using LoadSkinFunction = BOOLEAN(WINAPI*)(const char*);
using SetButtonIconFunction = BOOLEAN(WINAPI*)(HWND, HICON, int, int, int, BOOL, HICON);
using SetCursorFunction = BOOLEAN(WINAPI*)(HCURSOR, HWND);
using GetDialogBkColorFunction = COLORREF(WINAPI*)();

// Inside the library (and its tests): the records of skinned windows.
class CSkinButton;
class CSkinFrame;
CSkinButton* FindSkinButton(HWND button);
CSkinFrame* FindSkinFrame(HWND window);
bool AreHooksInstalled();
