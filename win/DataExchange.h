#pragma once
// Copies form members to controls and back. Reading goes through the fields
// in the order the form lists them and stops at the first refused field: that
// field gets a message and the focus, and later fields are not read.
#include <windows.h>

#include <string>

#include "win/Clock.h"
// FormatDouble, FormatFloat, ParseFormDouble and ParseFormInt.
#include "win/NumberText.h"

class CDataExchange {
 public:
  CDataExchange(HWND dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}

  bool Saving() const { return m_saving; }
  bool Failed() const { return m_failed; }

  // maxBytes > 0 limits the GBK bytes of the text, also while typing.
  void Text(int id, std::wstring& value, int maxBytes = 0);
  void Int(int id, int& value);
  void Int(int id, int& value, int min, int max);
  void Double(int id, double& value);
  void Double(int id, double& value, double min, double max);
  void Float(int id, float& value);
  void Float(int id, float& value, float min, float max);
  void Check(int id, int& value);
  // A date picker: the member is the calendar day it shows.
  void Date(int id, CalendarDate& value);

  // Refuses a field after a check of the form's own: the prompt, the focus
  // on the field, and no later field is read.
  void Refuse(int id, const std::wstring& prompt);

 private:
  bool Skip() const { return m_saving && m_failed; }
  std::wstring Read(int id) const;
  void Write(int id, const std::wstring& text) const;
  template <typename T>
  void Real(int id, T& value, int digits, const T* min, const T* max);
  void Integer(int id, int& value, const int* min, const int* max);

  HWND m_dialog;
  bool m_saving;
  bool m_failed = false;
};

// Keeps an edit control's text within maxBytes of GBK while the user types or
// pastes; a Chinese character takes two bytes. For a combo box with an edit
// field the limit goes on that field.
void LimitGbkBytes(HWND edit, int maxBytes);

// The prompts a refused field gets.
std::wstring PromptTooLong(int maxBytes);
std::wstring PromptNotNumber();
std::wstring PromptNumberRange(const std::wstring& min, const std::wstring& max);
std::wstring PromptNotInteger();
std::wstring PromptIntegerRange(int min, int max);
