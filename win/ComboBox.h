#pragma once
// Thin calls on a combo box's list, each one message: entries with a number
// kept beside them (a row's ID), the selection, and finding an entry by its
// number. Indices are the list's own; -1 is "none".
#include <windows.h>

#include <string>

// Adds an entry (sorted in where the box sorts); its index, or -1 when the
// box has no room left.
int ComboAdd(HWND combo, const std::wstring& text);
// Adds an entry with its number; the index, or -1 (then no number is kept).
int ComboAdd(HWND combo, const std::wstring& text, LPARAM data);
void ComboClear(HWND combo);
int ComboCount(HWND combo);
// The selected entry, or -1.
int ComboSelection(HWND combo);
void ComboSelect(HWND combo, int index);
// The number kept beside an entry.
LPARAM ComboData(HWND combo, int index);
// The number of the selected entry; nothing selected gives none.
LPARAM ComboSelectedData(HWND combo, LPARAM none);
// The first entry whose number is data, or -1.
int ComboFindData(HWND combo, LPARAM data);
