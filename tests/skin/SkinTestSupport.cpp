/*
 * Builds skin packages in memory and gives the tests windows, a key state and a pointer they can
 * rely on. Bitmaps and encoded settings become entries, which WritePackage packs, enciphers and
 * writes, and LoadPackage then hands to LoadSkin. Every cell has a computed colour, so a test can
 * tell from one pixel which strip and cell was drawn.
 */
#include "SkinTestSupport.h"

#include <cstring>

#include "TestSupport.h"
#include "win/Dialog.h"

// Adding the character '\0' makes the zero byte count in the string's length, so it takes part in
// the cipher key.
std::string TestPackageKey() { return std::string(SKIN_PACKAGE_KEY) + '\0'; }

namespace {
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
// Lowest byte first, as bitmap headers need: 54 becomes 36 00 00 00 in hexadecimal.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

// One of columns and rows must be 1, and cellColours needs a colour for each cell.
std::string SolidStripBitmap(int cellWidth, int cellHeight, int columns, int rows,
                             const std::vector<COLORREF>& cellColours) {
  const int width = cellWidth * columns;
  const int height = cellHeight * rows;
  // Bitmap rows are padded to a multiple of 4 bytes: 6 pixels take 18 bytes and become 20.
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels;
  for (int y = height - 1; y >= 0; --y) {  // bottom-up rows
    std::string line;
    for (int x = 0; x < width; ++x) {
      // y counts from the top although rows are written from the bottom, so the first colour
      // belongs to the top cell of a column.
      const COLORREF c = cellColours[columns == 1 ? y / cellHeight : x / cellWidth];
      // Pixels of a 24-bit bitmap are stored blue, green, red.
      line.push_back(static_cast<char>(GetBValue(c)));
      line.push_back(static_cast<char>(GetGValue(c)));
      line.push_back(static_cast<char>(GetRValue(c)));
    }
    line.resize(stride, '\0');
    pixels += line;
  }
  std::string file = "BM";
  // 54 is the 14 byte file header plus the 40 byte info header, so it is also the offset of the
  // pixels.
  Put32(file, static_cast<std::uint32_t>(54 + pixels.size()));
  Put32(file, 0);
  Put32(file, 54);
  Put32(file, 40);
  Put32(file, width);
  Put32(file, height);
  Put16(file, 1);
  Put16(file, 24);
  Put32(file, 0);
  Put32(file, static_cast<std::uint32_t>(pixels.size()));
  Put32(file, 2835);
  Put32(file, 2835);
  Put32(file, 0);
  Put32(file, 0);
  return file + pixels;
}

SettingValue ColourSetting(const std::string& key, COLORREF colour) {
  // The fourth byte is always zero but must be there, since a colour of three bytes is refused on
  // reading.
  return {key, {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0}};
}

SettingValue IntSetting(const std::string& key, std::int32_t value) {
  std::vector<std::uint8_t> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return {key, bytes};
}

SettingValue FlagSetting(const std::string& key, bool on) {
  return {key, {static_cast<std::uint8_t>(on ? 1 : 0)}};
}

SkinEntry SettingFile(const std::vector<SettingValue>& values) {
  std::string text = "[setting]\r\n";
  for (const auto& [key, bytes] : values) text += key + "=" + EncodeSettingValue(bytes) + "\r\n";
  return {"setting.dat", text};
}

void WritePackage(const std::wstring& path, const std::vector<SkinEntry>& entries) {
  std::string bytes = BuildSkinPackage(entries);
  Rc4Transform(TestPackageKey(), bytes);
  WriteFileBytes(path, bytes);
}

// Strip 3, cell 3 gives RGB(160, 170, 200), so no channel overflows and each pair is unique.
COLORREF TitleCellColour(int strip, int cell) { return RGB(40 + 40 * strip, 20 + 50 * cell, 200); }
COLORREF ButtonCellColour(int cell) { return RGB(200, 10 + 40 * cell, 90); }

std::vector<SkinEntry> TitleBitmaps(bool withTitleTop) {
  // The order must match the strip numbers of TitleCellColour, and tests also erase entries by
  // these positions.
  static const char* const kNames[] = {"title_min.bmp", "title_max.bmp", "title_res.bmp",
                                       "title_exit.bmp"};
  std::vector<SkinEntry> entries;
  for (int strip = 0; strip < 4; ++strip) {
    std::vector<COLORREF> cells;
    for (int cell = 0; cell < 4; ++cell) cells.push_back(TitleCellColour(strip, cell));
    entries.push_back({kNames[strip], SolidStripBitmap(kTitleButtonSize, kTitleButtonSize, 4, 1, cells)});
  }
  if (withTitleTop)
    entries.push_back({"title_top.bmp", SolidStripBitmap(6, 20, 1, 2, {kActiveTitle, kInactiveTitle})});
  return entries;
}

SkinEntry ButtonBitmap() {
  std::vector<COLORREF> cells;
  for (int cell = 0; cell < 4; ++cell) cells.push_back(ButtonCellColour(cell));
  return {"button.bmp", SolidStripBitmap(30, 20, 4, 1, cells)};
}

ScopedKeys::ScopedKeys(std::vector<int> keysDown) {
  GetKeyboardState(m_saved);
  BYTE keys[256];
  std::memcpy(keys, m_saved, sizeof(keys));
  // The high bit marks a key as down. The change is made in a copy, so m_saved keeps the state to
  // restore.
  for (int key : keysDown) keys[key] = 0x80;
  SetKeyboardState(keys);
}

ScopedKeys::~ScopedKeys() { SetKeyboardState(m_saved); }

bool SkinTest::LoadPackage(const std::vector<SkinEntry>& entries, const char* name) {
  // Widens the name character by character, which is right for ASCII names only. The bare name
  // then works in LoadSkin because the fixture made this folder the working directory.
  WritePackage(m_folder.Path() + std::wstring(name, name + std::strlen(name)), entries);
  return LoadSkin(name) != FALSE;
}

HWND MakeDialog(LONG style, const wchar_t* caption) {
  HWND hwnd = CreateWindowExW(0, L"#32770", caption, style, 200, 150, 360, 240, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ShowWindow(hwnd, SW_SHOW);
  // Brought to the front so that the title bar is painted as active, then painted at once without
  // waiting for a message loop.
  SetForegroundWindow(hwnd);
  UpdateWindow(hwnd);
  return hwnd;
}

HWND MakeButton(HWND parent, LONG style, const wchar_t* text, int x, int y, int width, int height) {
  return CreateWindowExW(0, L"Button", text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                         parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void PlaceCursor(POINT screen) {
  int settled = 0;
  // The pointer must be seen in place three times in a row, and one miss starts the count again.
  // After 100 tries, about a second of sleeping, it returns without reporting a failure.
  for (int attempt = 0; attempt < 100 && settled < 3; ++attempt) {
    SetCursorPos(screen.x, screen.y);
    Sleep(10);
    PumpWaitingMessages();
    POINT now = {};
    GetCursorPos(&now);
    settled = (now.x == screen.x && now.y == screen.y) ? settled + 1 : 0;
  }
}
