/*
 * Reads a picture file into memory and paints it, scaled, when the attached window gets WM_PAINT.
 * Load decodes the file and its frame delays, Draw marks it as shown and starts a thread when
 * there are several frames, and WindowProcedure hands painting to Paint. The thread and the window
 * share the atomic frame number: the thread advances it and invalidates the window, and Paint
 * selects that frame. UnLoad joins the thread before the picture and its delays are released.
 */
#include "ui/controls/PictureEx.h"

#include <commctrl.h>
#include <objidl.h>
#include <shlwapi.h>

#include <gdiplus.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// GDI+ runs for the rest of the process once a picture was first needed.
void EnsureGdiplus() {
  static std::once_flag once;
  std::call_once(once, [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  });
}

// GDI+'s frame dimension for animation frames.
const GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a,
                                  {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr PROPID kFrameDelayTag = 0x5100;
// Browsers show frames with no or a tiny delay at 100 ms; so do we.
constexpr unsigned kShortestDelayMs = 20;
constexpr unsigned kDefaultDelayMs = 100;
constexpr UINT_PTR kSubclassId = 0x5049;  // "PI"

// One delay per frame, in milliseconds. A single-frame picture yields one 0, so IsAnimated, which
// looks for more than one entry, stays false; frames without a stored delay keep 100.
std::vector<unsigned> ReadFrameDelays(Gdiplus::Image& image) {
  GUID dimension = kFrameDimensionTime;
  UINT frames = image.GetFrameCount(&dimension);
  if (frames <= 1) return std::vector<unsigned>(1, 0);
  std::vector<unsigned> delays(frames, kDefaultDelayMs);
  UINT size = image.GetPropertyItemSize(kFrameDelayTag);
  if (size < sizeof(Gdiplus::PropertyItem)) return delays;
  // GetPropertyItem writes the item and the data its value pointer refers to into this one block,
  // so the buffer has to live until the loop is done.
  std::vector<char> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (image.GetPropertyItem(kFrameDelayTag, size, item) != Gdiplus::Ok) return delays;
  auto* hundredths = static_cast<const UINT*>(item->value);
  std::size_t count = std::min<std::size_t>(frames, item->length / sizeof(UINT));
  for (std::size_t i = 0; i < count; ++i) {
    // Stored in hundredths of a second: 5 becomes 50 ms and 2 becomes 20 ms, both kept, while 1
    // becomes 10 ms and is raised to 100.
    unsigned ms = hundredths[i] * 10;
    delays[i] = ms < kShortestDelayMs ? kDefaultDelayMs : ms;
  }
  return delays;
}

}  // namespace

CPictureEx::CPictureEx() {
  EnsureGdiplus();
  // A manual-reset event: once set it stays set until Draw resets it, so a stop request made while
  // the thread is not waiting is still seen.
  m_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CPictureEx::~CPictureEx() {
  // UnLoad joins the thread, which waits on m_wake, so it must come before the handle is closed.
  UnLoad();
  if (m_window) RemoveWindowSubclass(m_window, WindowProcedure, kSubclassId);
  CloseHandle(m_wake);
}

void CPictureEx::Attach(HWND window) {
  if (m_window) RemoveWindowSubclass(m_window, WindowProcedure, kSubclassId);
  m_window = window;
  if (m_window)
    SetWindowSubclass(m_window, WindowProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

bool CPictureEx::Load(const std::wstring& path) {
  UnLoad();
  std::ifstream file(path.c_str(), std::ios::binary);
  if (!file) return false;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return false;
  // The stream copies the bytes, so the file is not kept open or locked.
  IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<UINT>(bytes.size()));
  if (!stream) return false;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
  stream->Release();  // the image holds its own reference
  if (!image || image->GetLastStatus() != Gdiplus::Ok ||
      image->GetType() == Gdiplus::ImageTypeUnknown || image->GetWidth() == 0 ||
      image->GetHeight() == 0)
    return false;
  m_natural = {static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight())};
  m_frameDelays = ReadFrameDelays(*image);
  m_image = std::move(image);
  m_frame = 0;
  return true;
}

void CPictureEx::UnLoad() {
  StopAnimation();
  m_image.reset();
  m_natural = {};
  m_frameDelays.clear();
  m_frame = 0;
  m_drawing = false;
  if (m_window) InvalidateRect(m_window, nullptr, TRUE);
}

void CPictureEx::SetBkColor(COLORREF color) {
  if (m_image) m_background = color;
}

bool CPictureEx::Draw() {
  if (!m_image) return false;
  if (m_drawSize.width <= 0 || m_drawSize.height <= 0) m_drawSize = m_natural;
  if (IsRectEmpty(&m_paintRect)) m_paintRect = {0, 0, m_drawSize.width, m_drawSize.height};
  m_drawing = true;
  if (m_window) InvalidateRect(m_window, &m_paintRect, FALSE);
  // Assigning to a joinable std::thread would end the program, so a repeated Draw leaves the
  // running thread alone.
  if (IsAnimated() && !m_animation.joinable()) {
    m_stop = false;
    ResetEvent(m_wake);
    m_animation = std::thread(&CPictureEx::Animate, this);
  }
  return true;
}

std::optional<PixelSize> CPictureEx::ShowFitted(const std::wstring& path, PixelSize box,
                                                FitArea area, COLORREF background) {
  if (!Load(path)) return std::nullopt;
  // SetBkColor ignores a colour while no picture is loaded, so this has to follow Load.
  if (background != CLR_INVALID) SetBkColor(background);
  PixelSize size = FitPicture(GetSize(), box);
  SetDrawSize(size);
  PixelSize painted = area == FitArea::Box ? box : size;
  SetPaintRect({0, 0, painted.width, painted.height});
  Draw();
  return size;
}

void CPictureEx::Animate() {
  // Only advances the frame number and asks the window to repaint; the
  // picture itself is touched by the window's own thread alone.
  while (!m_stop) {
    int frame = m_frame.load();
    // The wait doubles as the frame's delay: a timeout means the delay has passed, anything else
    // ends the loop. With three frames the number runs 0, 1, 2 and back to 0.
    if (WaitForSingleObject(m_wake, m_frameDelays[static_cast<std::size_t>(frame)]) !=
        WAIT_TIMEOUT)
      break;
    m_frame = (frame + 1) % static_cast<int>(m_frameDelays.size());
    if (m_window) InvalidateRect(m_window, &m_paintRect, FALSE);
  }
}

void CPictureEx::StopAnimation() {
  if (!m_animation.joinable()) return;
  m_stop = true;
  SetEvent(m_wake);
  m_animation.join();
}

void CPictureEx::Paint(HDC dc) {
  if (!m_image || !m_drawing) return;
  int width = m_paintRect.right - m_paintRect.left;
  int height = m_paintRect.bottom - m_paintRect.top;
  if (width <= 0 || height <= 0) return;
  // Drawn off screen and copied once, so an animation does not flicker.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  {
    // The inner block destroys the Graphics object before the bitmap is taken out of the memory DC
    // and both are deleted.
    COLORREF background = m_background == CLR_INVALID ? GetSysColor(COLOR_BTNFACE) : m_background;
    HBRUSH brush = CreateSolidBrush(background);
    RECT all = {0, 0, width, height};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    GUID dimension = kFrameDimensionTime;
    if (IsAnimated()) m_image->SelectActiveFrame(&dimension, static_cast<UINT>(m_frame.load()));
    Gdiplus::Graphics graphics(memory);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Mirrored edges keep the scaled picture's border from fading into the background.
    Gdiplus::ImageAttributes edges;
    edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    // Placed at the top left, not centred: a 240 x 120 picture in a 240 x 160 rectangle leaves the
    // lower 40 rows in the background colour.
    Gdiplus::Rect target(0, 0, m_drawSize.width, m_drawSize.height);
    graphics.DrawImage(m_image.get(), target, 0, 0, m_natural.width, m_natural.height,
                       Gdiplus::UnitPixel, &edges);
  }
  BitBlt(dc, m_paintRect.left, m_paintRect.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

LRESULT CALLBACK CPictureEx::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  auto* self = reinterpret_cast<CPictureEx*>(data);
  switch (message) {
    case WM_PAINT:
      if (self->m_image && self->m_drawing) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        self->Paint(dc);
        EndPaint(hwnd, &paint);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // The thread uses m_window, so it is joined before the handle is cleared. The message still
      // goes on to the default handling below.
      self->StopAnimation();
      RemoveWindowSubclass(hwnd, WindowProcedure, id);
      self->m_window = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}
