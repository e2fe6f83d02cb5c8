/*
 * Checks how pictures are scaled, loaded, painted and animated, using small picture files the
 * tests build themselves in a temporary folder. A test loads a file into a CPictureEx, sets its
 * size and area by hand or through ShowFitted, and reads single pixels back from a memory bitmap,
 * so no pixel has to be read from the screen. The GIF tests attach a real window first and then
 * watch frames advance on another thread. Their order of destruction matters: one destroys the
 * picture before its window, the other the window before the picture.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "ui/controls/PictureEx.h"
#include "ui/controls/PictureFit.h"
#include "win/Dialog.h"

namespace {

// A 24-bit bottom-up BMP of one colour.
std::string SolidBmp(int width, int height, COLORREF color) {
  // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16.
  int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
  // Starts as zeros, so the padding bytes at the end of the row are already right and the loop
  // fills only the pixels.
  std::string row(static_cast<std::size_t>(stride), '\0');
  for (int x = 0; x < width; ++x) {
    // BMP stores a pixel as blue, green, red, the reverse of the order in RGB().
    row[x * 3] = static_cast<char>(GetBValue(color));
    row[x * 3 + 1] = static_cast<char>(GetGValue(color));
    row[x * 3 + 2] = static_cast<char>(GetRValue(color));
  }
  for (int y = 0; y < height; ++y) bytes += row;
  return bytes;
}

// A 1 x 1 GIF of two frames, red then blue, 20 ms each, looping.
std::string TwoFrameGif() {
  const unsigned char bytes[] = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
      0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,  // palette: red, blue
      0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
      0x21, 0xF9, 4, 0x04, 2, 0, 0, 0,     // 20 ms
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,  // pixel index 0
      0x21, 0xF9, 4, 0x04, 2, 0, 0, 0,
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,  // pixel index 1
      0x3B};
  // The length is passed explicitly because the data contains zero bytes, at which a plain C
  // string would end.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// Has the picture paint into a fresh bitmap and returns one pixel of it. The 320 x 200 bitmap
// covers both boxes used here, so the points asked for by the tests lie inside it.
COLORREF PaintedPixel(CPictureEx& picture, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and the colours would be lost.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 200);
  HGDIOBJ old = SelectObject(memory, bitmap);
  picture.Paint(memory);
  COLORREF color = GetPixel(memory, x, y);
  // The bitmap has to be selected out before it is deleted, because GDI does not delete an object
  // still selected into a DC.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return color;
}

}  // namespace

// The smaller of the two side ratios decides, and it is not allowed above 1. For 300 x 250 in 240
// x 160 the ratios are 0.8 and 0.64, so the width becomes 300 * 0.64 = 192. For 333 x 100 in 320 x
// 80 the height ratio 0.8 gives 266.4, cut to 266. An empty picture must stay 0 x 0 without a
// division by zero.
TEST(PictureFit, ScalesDownIntoTheBoxKeepingProportions) {
  struct Case {
    PixelSize picture;
    PixelSize box;
    PixelSize shown;
  } cases[] = {
      {{480, 320}, kCarPictureBox, {240, 160}},
      {{100, 400}, kCarPictureBox, {40, 160}},
      {{200, 100}, kCarPictureBox, {200, 100}},  // fits: natural size
      {{240, 160}, kCarPictureBox, {240, 160}},
      {{300, 250}, kCarPictureBox, {192, 160}},  // both sides must fit
      {{1000, 10}, kCarPictureBox, {240, 2}},
      {{640, 160}, kBannerBox, {320, 80}},
      {{100, 200}, kBannerBox, {40, 80}},
      {{333, 100}, kBannerBox, {266, 80}},  // lengths cut, not rounded
      {{0, 0}, kBannerBox, {0, 0}},
  };
  for (const Case& c : cases) {
    PixelSize shown = FitPicture(c.picture, c.box);
    EXPECT_EQ(shown.width, c.shown.width) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(shown.height, c.shown.height) << c.picture.width << "x" << c.picture.height;
  }
}

TEST(PictureEx, LoadRefusesMissingAndNonPictureFiles) {
  TempFolder folder;
  WriteFileBytes(folder.Path() + L"note.jpg", "this is not a picture");
  WriteFileBytes(folder.Path() + L"empty.gif", "");
  // 20 bytes hold the 14-byte file header but only the start of the 40-byte info header, so the
  // file begins like a BMP and then breaks off.
  WriteFileBytes(folder.Path() + L"cut.bmp", SolidBmp(8, 8, RGB(1, 2, 3)).substr(0, 20));
  // One object goes through all four files, so each failed load must leave it unloaded and ready
  // for the next try.
  CPictureEx picture;
  for (const wchar_t* name : {L"missing.jpg", L"note.jpg", L"empty.gif", L"cut.bmp"}) {
    EXPECT_FALSE(picture.Load(folder.Path() + name)) << "loaded a bad file";
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_FALSE(picture.Draw()) << "nothing may be shown after a failed load";
  }
}

TEST(PictureEx, StillPictureIsDrawnAtItsDrawnSizeOnTheBackground) {
  TempFolder folder;
  WriteFileBytes(folder.Path() + L"car.bmp", SolidBmp(300, 250, RGB(0, 128, 0)));
  CPictureEx picture;
  ASSERT_TRUE(picture.Load(folder.Path() + L"car.bmp"));
  EXPECT_EQ(picture.GetSize(), (PixelSize{300, 250}));
  EXPECT_FALSE(picture.IsAnimated());
  picture.SetBkColor(RGB(238, 236, 240));
  picture.SetDrawSize(FitPicture(picture.GetSize(), kCarPictureBox));
  // The paint area is the whole box, wider than the fitted picture of 192 x 160. The point at x =
  // 230 therefore lies inside the area but beside the picture.
  picture.SetPaintRect({0, 0, 240, 160});
  ASSERT_TRUE(picture.Draw());
  EXPECT_EQ(PaintedPixel(picture, 10, 10), RGB(0, 128, 0));
  EXPECT_EQ(PaintedPixel(picture, 230, 10), RGB(238, 236, 240))
      << "right of the 192-pixel picture the background shows";
}

// FitArea decides what is painted around the picture: Box fills the rest of the box with the
// background, Picture leaves it as it was. The second pixel, 10 from the box's right edge, tells
// them apart: x = 230 beside a 192-pixel car picture, x = 310 beside a 100-pixel banner.
TEST(PictureEx, ShowFittedLoadsScalesAndPaintsTheBoxOrThePictureAlone) {
  TempFolder folder;
  WriteFileBytes(folder.Path() + L"car.bmp", SolidBmp(300, 250, RGB(0, 128, 0)));
  WriteFileBytes(folder.Path() + L"small.bmp", SolidBmp(100, 50, RGB(0, 0, 200)));
  WriteFileBytes(folder.Path() + L"note.jpg", "this is not a picture");
  constexpr COLORREF kBackground = RGB(238, 236, 240);
  constexpr COLORREF kUntouched = RGB(0, 0, 0);  // the test's bitmap before painting
  struct Case {
    const char* name;
    const wchar_t* file;
    PixelSize box;
    CPictureEx::FitArea area;
    bool shown;
    PixelSize size;
    COLORREF inside;       // at (10, 10)
    COLORREF rightOfIt;    // at (box width - 10, 10)
  } cases[] = {
      {"a large car picture over its whole box", L"car.bmp", kCarPictureBox,
       CPictureEx::FitArea::Box, true, {192, 160}, RGB(0, 128, 0), kBackground},
      {"a large car picture over its own size", L"car.bmp", kCarPictureBox,
       CPictureEx::FitArea::Picture, true, {192, 160}, RGB(0, 128, 0), kUntouched},
      {"a small banner keeps its size", L"small.bmp", kBannerBox, CPictureEx::FitArea::Picture,
       true, {100, 50}, RGB(0, 0, 200), kUntouched},
      {"a missing file shows nothing", L"missing.jpg", kCarPictureBox, CPictureEx::FitArea::Box,
       false, {}, kUntouched, kUntouched},
      {"a file that is no picture shows nothing", L"note.jpg", kBannerBox,
       CPictureEx::FitArea::Box, false, {}, kUntouched, kUntouched},
  };
  for (const Case& c : cases) {
    CPictureEx picture;
    std::optional<PixelSize> size =
        picture.ShowFitted(folder.Path() + c.file, c.box, c.area, kBackground);
    // Shown and size must agree before the value is read. A file that cannot be shown returns no
    // size at all, not a size of 0 x 0.
    ASSERT_EQ(size.has_value(), c.shown) << c.name;
    EXPECT_EQ(picture.IsLoaded(), c.shown) << c.name;
    if (size) {
      EXPECT_EQ(*size, c.size) << c.name;
      EXPECT_EQ(picture.GetDrawSize(), c.size) << c.name;
    }
    EXPECT_EQ(PaintedPixel(picture, 10, 10), c.inside) << c.name;
    EXPECT_EQ(PaintedPixel(picture, c.box.width - 10, 10), c.rightOfIt) << c.name;
  }
}

TEST(PictureEx, GifAnimatesOnItsOwnThreadUntilDestroyed) {
  TempFolder folder;
  WriteFileBytes(folder.Path() + L"ad.gif", TwoFrameGif());
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  {
    // The inner block ends the picture's life while its window still exists, so the animation
    // thread cannot be left with a dead window handle.
    CPictureEx picture;
    picture.Attach(window);
    ASSERT_TRUE(picture.Load(folder.Path() + L"ad.gif"));
    EXPECT_TRUE(picture.IsAnimated());
    picture.SetDrawSize({20, 20});
    ASSERT_TRUE(picture.Draw());
    EXPECT_EQ(PaintedPixel(picture, 5, 5), RGB(255, 0, 0));
    bool sawBlue = false;
    // Up to 50 rounds of at least 10 ms give the 20 ms frames half a second to change, and the
    // loop ends at the first blue one. A single fixed wait could land on a red frame again.
    for (int i = 0; i < 50 && !sawBlue; ++i) {
      // This thread owns the window, so its messages are handled only if it pumps them while it
      // waits.
      PumpWaitingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      sawBlue = PaintedPixel(picture, 5, 5) == RGB(0, 0, 255);
    }
    EXPECT_TRUE(sawBlue) << "the second frame never showed";
  }  // the animation thread must be stopped and joined here
  DestroyWindow(window);
}

TEST(PictureEx, DestroyingTheWindowStopsTheAnimation) {
  TempFolder folder;
  WriteFileBytes(folder.Path() + L"ad.gif", TwoFrameGif());
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  CPictureEx picture;
  picture.Attach(window);
  ASSERT_TRUE(picture.Load(folder.Path() + L"ad.gif"));
  picture.Draw();
  // DestroyWindow delivers WM_DESTROY to the window before it returns, so the picture must have
  // let go of the handle by the next line, with no messages pumped in between.
  DestroyWindow(window);
  EXPECT_EQ(picture.Window(), nullptr);
  int frame = picture.CurrentFrame();
  // 100 ms is five frame times of the 20 ms GIF, enough for a thread still running to move on.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(picture.CurrentFrame(), frame) << "frames still advance after the window is gone";
}
