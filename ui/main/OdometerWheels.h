#pragma once
// The six odometer wheels of the main window: six static controls with
// consecutive IDs, each showing one digit bitmap. Owns the ten digit bitmaps
// and frees them when it goes, after the window (and its controls) is gone.
#include <windows.h>

#include <array>
#include <string>

class COdometerWheels {
 public:
  COdometerWheels() { m_shown.fill(-1); }
  ~COdometerWheels();
  COdometerWheels(const COdometerWheels&) = delete;
  COdometerWheels& operator=(const COdometerWheels&) = delete;

  // Loads the digit bitmaps; the wheels are the window's controls
  // firstWheelId .. firstWheelId + 5, left to right.
  void Attach(HWND window, int firstWheelId);
  // Shows the reading's last six digits; wheels already right stay untouched.
  void Show(const std::wstring& reading);

 private:
  HWND m_window = nullptr;
  int m_firstWheelId = 0;
  std::array<HBITMAP, 10> m_digits{};  // owned
  std::array<int, 6> m_shown{};
};
