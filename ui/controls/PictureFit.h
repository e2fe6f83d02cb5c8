#pragma once
// How a picture is scaled into its box (the car picture's 240 x 160, the
// login banner's 320 x 80). No windows.h: the rule reads and tests on its own.

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize& other) const {
    return width == other.width && height == other.height;
  }
};

constexpr PixelSize kCarPictureBox{240, 160};
constexpr PixelSize kBannerBox{320, 80};

// A picture that fits keeps its size; a larger one is scaled down with its
// proportions kept until both sides fit, lengths cut to whole pixels.
PixelSize FitPicture(PixelSize picture, PixelSize box);
