/*
 * Wraps combo box messages in typed calls and folds the control's negative error codes into -1 or
 * a count of 0.
 */
#include "win/ComboBox.h"

int ComboAdd(HWND combo, const std::wstring& text) {
  LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // CB_ERR and CB_ERRSPACE are both negative and both become -1.
  return at >= 0 ? static_cast<int>(at) : -1;
}

int ComboAdd(HWND combo, const std::wstring& text, LPARAM data) {
  int at = ComboAdd(combo, text);
  // Uses the returned position, since a sorted box may not put the text last.
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
  return at;
}

void ComboClear(HWND combo) { SendMessageW(combo, CB_RESETCONTENT, 0, 0); }

int ComboCount(HWND combo) {
  LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

int ComboSelection(HWND combo) {
  LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return at >= 0 ? static_cast<int>(at) : -1;
}

void ComboSelect(HWND combo, int index) {
  // An index of -1 clears the selection.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

LPARAM ComboData(HWND combo, int index) {
  return SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

LPARAM ComboSelectedData(HWND combo, LPARAM none) {
  int at = ComboSelection(combo);
  // The caller picks a value for none that no entry carries, or the two cases look alike.
  return at < 0 ? none : ComboData(combo, at);
}

int ComboFindData(HWND combo, LPARAM data) {
  int count = ComboCount(combo);
  // With duplicate data the lowest index wins.
  for (int at = 0; at < count; ++at)
    if (ComboData(combo, at) == data) return at;
  return -1;
}
