/*
 * Loads a skin package and keeps its bitmaps, colours and sizes in memory for the painters. Load
 * unpacks the package into a folder under the temporary one, reads the frame and button skins from
 * there, removes the folder and has a window redrawn. All values come from setting.dat through
 * ReadSkinSetting, so they can be read only while that folder exists. Missing frame values get
 * defaults, while missing button values stay as they were. TheSkinSettings gives the whole program
 * one shared instance.
 */
#include "skin/SkinSettings.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

#include "skin/SkinPackage.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {
// Seven lower-case letters from the build, then the zero byte that belongs to the key.
const std::string& SkinPackageKey() {
  static const std::string key = std::string(SKIN_PACKAGE_KEY) + '\0';
  return key;
}

// A package larger than any skin is refused instead of read into memory whole.
constexpr LONGLONG kMaxPackageBytes = 64LL * 1024 * 1024;
// Structure-in-INI values here are at most 4 bytes: 10 digits.
constexpr DWORD kSettingTextChars = 64;

// True for folders as well as files.
bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void EndWithBackslash(std::wstring& path) {
  if (path.empty() || path.back() != L'\\') path += L'\\';
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  // The limit also keeps the size within a DWORD, so the casts below lose nothing.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxPackageBytes;
  if (ok) {
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file counts as read. Fewer bytes than the size promised is a failure.
    ok = bytes.empty() ||
         (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
          got == bytes.size());
  }
  CloseHandle(file);
  return ok;
}

// Replaces an existing file. A failed write can leave a partial file, which Load removes together
// with the folder.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                              &written, nullptr) &&
                                    written == bytes.size());
  CloseHandle(file);
  return ok;
}

// The fallback and the field must have exactly the same type, as T is deduced from both. T also
// sets the width: an int field accepts only a stored value of four bytes.
template <typename T>
void ReadOrDefault(const SkinSettings& skin, const wchar_t* key, T& value, T fallback) {
  if (!skin.ReadSkinSetting(key, &value, sizeof(T))) value = fallback;
}

// Unlike ReadOrDefault, a missing or damaged value leaves the flag as it was.
void ReadFlag(const SkinSettings& skin, const wchar_t* key, bool& value) {
  unsigned char flag = 0;
  if (skin.ReadSkinSetting(key, &flag, 1)) value = flag != 0;
}
}  // namespace

SkinSettings& TheSkinSettings() {
  static SkinSettings skin;
  return skin;
}

// Returns true only if the path exists, its name is plain, the package unpacks and the frame skin
// loads. Failure of the button skin is not counted.
bool SkinSettings::Load(const std::string& gbkPath) {
  const std::wstring path = FromGbk(gbkPath);
  const bool exists = !path.empty() && PathExists(path);
  m_loaded = exists;
  m_settingsPath.clear();
  if (exists) {
    // Without a separator the search gives npos, and adding 1 makes it 0, so the whole path is the
    // name. The package's file name becomes the folder's name.
    const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    // The folder is removed whole afterwards: it must be a plain name inside the
    // temporary folder, never the temporary folder itself or a folder above it.
    if (!IsPlainFileName(ToGbk(name))) {
      m_loaded = false;
    } else {
      std::wstring folder = GetTempFolder() + name;
      CreateDirectoryW(folder.c_str(), nullptr);
      EndWithBackslash(folder);
      if (ExtractSkinPackage(path, folder)) {
        // Must be set before the two loaders run, since ReadSkinSetting reads from this path.
        m_settingsPath = folder + L"setting.dat";
        const bool frameLoaded = LoadFrameSkin(folder);
        LoadButtonSkin(folder);
        if (!frameLoaded) m_loaded = false;
      } else {
        m_loaded = false;
      }
      // Runs after a failed extraction too, to clear files already written. After a good one,
      // everything needed is already in memory.
      RemoveFolder(folder);
    }
  }
  // Also called after a failure, so that the window is redrawn for the new state.
  Refresh();
  return m_loaded;
}

// Works on the remembered window, or on the calling thread's active window if there is none or it
// no longer exists. With neither, nothing is redrawn.
void SkinSettings::Refresh() {
  if (m_remembered && !IsWindow(m_remembered)) m_remembered = nullptr;
  if (!m_remembered) m_remembered = GetActiveWindow();
  if (!m_remembered) return;
  // Moves and resizes nothing; SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, in which a
  // skinned frame adapts its client area to the new title height. The redraw after it then covers
  // frame and children.
  SetWindowPos(m_remembered, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(m_remembered, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Reads, deciphers and checks the package in memory, then writes its entries as files. If a write
// fails, the earlier files stay for the caller to remove.
bool SkinSettings::ExtractSkinPackage(const std::wstring& package, std::wstring folder) const {
  if (!PathExists(package)) return false;
  if (!EnsureFolder(folder)) return false;
  EndWithBackslash(folder);
  std::string bytes;
  if (!ReadWholeFile(package, bytes)) return false;
  Rc4Transform(SkinPackageKey(), bytes);
  // Every entry is checked before the first file is written.
  std::vector<SkinEntry> entries;
  // A file that is no package, or was enciphered with another key, normally fails here on the
  // format mark.
  if (!ParseSkinPackage(bytes, entries)) return false;
  for (const SkinEntry& entry : entries)
    if (!WriteWholeFile(folder + FromGbk(entry.name), entry.data)) return false;
  return true;
}

// Copies exactly width bytes, or leaves the destination untouched and returns false. The bytes are
// in memory order, low byte first: "1900000019" read as an int gives 25, its last pair being the
// checksum.
bool SkinSettings::ReadSkinSetting(const wchar_t* key, void* destination, size_t width) const {
  if (!key || !*key || !destination || width == 0) return false;
  wchar_t text[kSettingTextChars] = {};
  // A missing key or file gives an empty text, which fails the length check in decoding. So does a
  // text cut short by the buffer.
  GetPrivateProfileStringW(L"setting", key, L"", text, kSettingTextChars, m_settingsPath.c_str());
  std::vector<std::uint8_t> value;
  if (!DecodeSettingText(text, width, value)) return false;
  std::memcpy(destination, value.data(), width);
  return true;
}

// Cuts a row or a column of equal cells into separate bitmaps. One of columns and rows must be 1,
// and destination must have room for as many bitmaps as the other says. On failure the destination
// keeps what it held.
bool SkinSettings::LoadBitmapStrip(const std::wstring& file, int columns, int rows,
                                   GdiBitmap* destination) {
  if (!destination || columns < 1 || rows < 1 || (columns != 1 && rows != 1)) return false;
  GdiBitmap image(static_cast<HBITMAP>(
      LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
  if (!image) return false;
  BITMAP info = {};
  GetObjectW(image.Get(), sizeof(info), &info);
  // Whole-number division: an image 103 pixels wide with 4 columns gives cells of 25, and the last
  // 3 pixels are not used.
  const int cellWidth = info.bmWidth / columns;
  const int cellHeight = info.bmHeight / rows;
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  m_lastCell = {cellWidth, cellHeight};

  WindowDc screen(nullptr, false);
  HDC source = CreateCompatibleDC(screen.Get());
  HDC target = CreateCompatibleDC(screen.Get());
  HGDIOBJ oldSource = SelectObject(source, image.Get());
  const int count = columns == 1 ? rows : columns;
  for (int k = 0; k < count; ++k) {
    GdiBitmap cell(CreateCompatibleBitmap(screen.Get(), cellWidth, cellHeight));
    HGDIOBJ oldTarget = SelectObject(target, cell.Get());
    const int x = columns == 1 ? 0 : k * cellWidth;
    const int y = columns == 1 ? k * cellHeight : 0;
    BitBlt(target, 0, 0, cellWidth, cellHeight, source, x, y, SRCCOPY);
    // The cell has to leave the DC before it is handed over, because a bitmap can be selected into
    // only one DC at a time and the painters select it into theirs.
    SelectObject(target, oldTarget);
    destination[k] = std::move(cell);
  }
  SelectObject(source, oldSource);
  DeleteDC(source);
  DeleteDC(target);
  return true;
}

bool SkinSettings::LoadFrameSkin(const std::wstring& folder) {
  // Empties the old cells first, so a file missing from this skin does not leave the previous
  // skin's picture in place.
  FreeFrameBitmaps();
  static const wchar_t* const kTitleFiles[] = {L"title_min.bmp", L"title_max.bmp",
                                               L"title_res.bmp", L"title_exit.bmp"};
  bool allButtons = true;
  // The load stands to the left of &&, so the remaining strips are still loaded after one has
  // failed.
  for (int k = 0; k < 4; ++k)
    allButtons = LoadBitmapStrip(folder + kTitleFiles[k], 4, 1, m_titleButtons[k].data()) &&
                 allButtons;
  // Optional, so its result is ignored: without these cells PaintTitleBar fills the title with
  // title_back.
  LoadBitmapStrip(folder + L"title_top.bmp", 1, 2, m_titleBar.data());

  ReadOrDefault(*this, L"dialog_back", m_frame.dialogBack, GetSysColor(COLOR_BTNFACE));
  ReadOrDefault(*this, L"title_back", m_frame.titleBack, RGB(0, 100, 255));
  ReadOrDefault(*this, L"dialog_border_clr", m_frame.borderColour, RGB(0, 100, 255));
  ReadOrDefault(*this, L"dialog_border_line", m_frame.borderLine, RGB(0, 100, 255));
  ReadOrDefault(*this, L"title_text", m_frame.titleText, RGB(255, 255, 255));
  ReadOrDefault(*this, L"title_btn_wid", m_frame.buttonWidth, 25);
  ReadOrDefault(*this, L"title_btn_hei", m_frame.buttonHeight, 25);
  ReadOrDefault(*this, L"title_btn_space", m_frame.buttonSpace, 0);
  ReadOrDefault(*this, L"dialog_border_wid", m_frame.borderWidth, 4);
  ReadOrDefault(*this, L"dialog_use_border_line", m_frame.useBorderLine, 1);
  return allButtons;
}

// The strip is loaded only if the skin asks for bitmaps. The result is true whatever was found.
bool SkinSettings::LoadButtonSkin(const std::wstring& folder) {
  FreeButtonBitmaps();
  unsigned char useBitmap = 0;
  if (ReadSkinSetting(L"button_use_bmp", &useBitmap, 1)) {
    m_button.useBitmap = useBitmap != 0;
    if (m_button.useBitmap) LoadBitmapStrip(folder + L"button.bmp", 4, 1, m_buttonCells.data());
  }
  ReadFlag(*this, L"button_use_shade", m_button.useShade);
  ReadFlag(*this, L"button_xp_style", m_button.xpStyle);
  static const wchar_t* const kBackKeys[] = {L"button_back_norm", L"button_back_focus",
                                             L"button_back_press", L"button_back_disab"};
  static const wchar_t* const kTextKeys[] = {L"button_text_norm", L"button_text_focus",
                                             L"button_text_press", L"button_text_disab"};
  // Index 0 is normal, 1 focused, 2 pressed and 3 disabled, the same for back and text. A colour
  // the skin lacks keeps its earlier value.
  for (int k = 0; k < 4; ++k) ReadSkinSetting(kBackKeys[k], &m_button.back[k], sizeof(COLORREF));
  for (int k = 0; k < 4; ++k) ReadSkinSetting(kTextKeys[k], &m_button.text[k], sizeof(COLORREF));
  return true;
}

void SkinSettings::FreeFrameBitmaps() {
  for (BitmapStrip4& strip : m_titleButtons)
    for (GdiBitmap& cell : strip) cell.Reset();
  for (GdiBitmap& cell : m_titleBar) cell.Reset();
}

void SkinSettings::FreeButtonBitmaps() {
  for (GdiBitmap& cell : m_buttonCells) cell.Reset();
}

// Keeps one brush and makes a new one only when the dialog colour has changed. Callers borrow it
// and must not delete it; a later call after a colour change replaces it.
HBRUSH SkinSettings::DialogBrush() {
  if (!m_dialogBrush || m_dialogBrushColour != m_frame.dialogBack) {
    m_dialogBrush.Reset(CreateSolidBrush(m_frame.dialogBack));
    m_dialogBrushColour = m_frame.dialogBack;
  }
  return m_dialogBrush.Get();
}

bool EnsureFolder(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  if (path.empty()) return false;
  if (PathExists(path)) return true;
  // A bare drive such as "C:" cannot be created, so only its root is tested.
  if (path.size() == 2) return PathExists(path + L"\\");
  // Creates each parent in turn: for "C:\a\b" it tries "C:", then "C:\a", then the whole path.
  // Errors are ignored, since parents often exist already; the final test decides.
  for (size_t at = path.find(L'\\'); at != std::wstring::npos; at = path.find(L'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
  return PathExists(path);
}

// Deletes the folder with all its contents and without asking. No undo flag is set, so nothing
// goes to the recycle bin.
void RemoveFolder(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  if (path.empty()) return;
  path.push_back(L'\0');  // the shell takes a list ended by two zeros
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  // c_str adds the second of the two zeros. The string must stay alive until the shell call
  // returns, as only its address is stored.
  operation.pFrom = path.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&operation);
}
