/*
 * Shows a reading on the wheels by swapping bitmaps: Attach stores the window and loads the ten
 * digits, then Show sends STM_SETIMAGE to the wheels whose digit changed. Attach has to come
 * first, because Show takes its window, IDs and bitmaps from it.
 */
#include "ui/main/OdometerWheels.h"

#include <algorithm>

#include "res/resource.h"
#include "ui/main/MainFigures.h"

COdometerWheels::~COdometerWheels() {
  for (HBITMAP bitmap : m_digits)
    if (bitmap) DeleteObject(bitmap);
}

void COdometerWheels::Attach(HWND window, int firstWheelId) {
  m_window = window;
  m_firstWheelId = firstWheelId;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (int digit = 0; digit < 10; ++digit)
    m_digits[static_cast<std::size_t>(digit)] =
        LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_DIGIT_0 + digit));
}

void COdometerWheels::Show(const std::wstring& reading) {
  std::array<int, 6> digits = OdometerDigits(reading);
  for (std::size_t position = 0; position < digits.size(); ++position) {
    if (m_shown[position] == digits[position]) continue;
    // The -1 set by the constructor makes the first call fill all six wheels; going from 12399 to
    // 12400 then changes three.
    m_shown[position] = digits[position];
    HBITMAP previous = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(
        m_window, m_firstWheelId + static_cast<int>(position), STM_SETIMAGE, IMAGE_BITMAP,
        reinterpret_cast<LPARAM>(m_digits[static_cast<std::size_t>(digits[position])])));
    // The template's own bitmap belongs to nobody once replaced; ours stay.
    if (previous && std::find(m_digits.begin(), m_digits.end(), previous) == m_digits.end())
      DeleteObject(previous);
  }
}
