#pragma once
// The picture control of Motavo's windows: shows a GIF (animated on a thread
// of its own), JPEG or bitmap file through GDI+, scaled to a drawn size inside
// a paint rectangle of the window it is attached to.
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/controls/PictureFit.h"

namespace Gdiplus {
class Image;
}

class CPictureEx {
 public:
  CPictureEx();
  ~CPictureEx();  // stops the animation and frees the picture
  CPictureEx(const CPictureEx&) = delete;
  CPictureEx& operator=(const CPictureEx&) = delete;

  // The window the picture paints into, usually a static control of a dialog.
  void Attach(HWND window);
  HWND Window() const { return m_window; }

  // Reads the whole file; false (and nothing shown) for a missing file or one
  // that is not a readable picture.
  bool Load(const std::wstring& path);
  void UnLoad();
  bool IsLoaded() const { return m_image != nullptr; }

  PixelSize GetSize() const { return m_natural; }  // natural size in pixels
  void SetDrawSize(PixelSize size) { m_drawSize = size; }
  PixelSize GetDrawSize() const { return m_drawSize; }
  void SetPaintRect(const RECT& rect) { m_paintRect = rect; }
  void SetBkColor(COLORREF color);
  bool IsAnimated() const { return m_frameDelays.size() > 1; }
  int CurrentFrame() const { return m_frame.load(); }

  // Shows the picture; an animated GIF starts its animation thread.
  bool Draw();

  // Where a fitted picture is painted: over the whole box (the rest of the
  // box in the background colour), or over the picture's fitted size alone.
  enum class FitArea { Box, Picture };
  // Loads a picture file and shows it scaled into box (FitPicture), on the
  // background colour unless that is CLR_INVALID. Returns the size it is
  // drawn at; nothing, and nothing shown, for a file that is no readable
  // picture. The caller sizes and places the window it paints into.
  std::optional<PixelSize> ShowFitted(const std::wstring& path, PixelSize box, FitArea area,
                                      COLORREF background = CLR_INVALID);
  // Paints the current frame; the attached window calls it on WM_PAINT.
  void Paint(HDC dc);

 private:
  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam,
                                          LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  void StopAnimation();
  void Animate();

  HWND m_window = nullptr;
  std::unique_ptr<Gdiplus::Image> m_image;
  PixelSize m_natural;
  PixelSize m_drawSize;
  RECT m_paintRect = {0, 0, 0, 0};
  COLORREF m_background = CLR_INVALID;
  std::vector<unsigned> m_frameDelays;  // milliseconds per frame
  std::atomic<int> m_frame{0};
  std::atomic<bool> m_stop{false};
  std::thread m_animation;  // only repaints; joined before the picture is freed
  HANDLE m_wake = nullptr;  // ends the animation's waits at once
  bool m_drawing = false;
};
