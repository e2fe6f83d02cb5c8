/*
 * Copies the screen into a memory bitmap and has GDI+ encode it as PNG, with small owner structs
 * releasing the GDI objects on every return path.
 */
#include "DesktopShot.h"

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <mutex>

namespace {
// GDI+'s PNG encoder.
const CLSID kPngEncoder = {
    0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// GDI+ must be started before its first object is made; call_once keeps repeated or simultaneous
// calls to a single start.
void EnsureGdiplus() {
  static std::once_flag once;
  std::call_once(once, [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  });
}

struct ScreenDc {
  HDC dc = GetDC(nullptr);
  ~ScreenDc() { ReleaseDC(nullptr, dc); }
};
struct MemoryDc {
  HDC dc;
  explicit MemoryDc(HDC like) : dc(CreateCompatibleDC(like)) {}
  ~MemoryDc() { DeleteDC(dc); }
};
struct Bitmap {
  HBITMAP handle;
  ~Bitmap() { DeleteObject(handle); }
};
}  // namespace

bool SaveDesktopPng(const std::wstring& path) {
  EnsureGdiplus();
  ScreenDc screen;
  if (!screen.dc) return false;
  int width = GetDeviceCaps(screen.dc, HORZRES);
  int height = GetDeviceCaps(screen.dc, VERTRES);
  MemoryDc memory(screen.dc);
  Bitmap picture{CreateCompatibleBitmap(screen.dc, width, height)};
  if (!memory.dc || !picture.handle) return false;
  HGDIOBJ previous = SelectObject(memory.dc, picture.handle);
  // CAPTUREBLT includes layered windows in the copy.
  bool copied = BitBlt(memory.dc, 0, 0, width, height, screen.dc, 0, 0, SRCCOPY | CAPTUREBLT);
  // The bitmap has to leave the memory surface first: GDI+ must not be given one that is still
  // selected, and DeleteObject could not free it.
  SelectObject(memory.dc, previous);
  if (!copied) return false;
  auto image = std::make_unique<Gdiplus::Bitmap>(picture.handle, nullptr);
  return image->Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}
