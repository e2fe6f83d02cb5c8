/*
 * Works out the size at which a picture is drawn inside a box.
 */
#include "ui/controls/PictureFit.h"

PixelSize FitPicture(PixelSize picture, PixelSize box) {
  if (picture.width <= 0 || picture.height <= 0) return {0, 0};
  if (picture.width <= box.width && picture.height <= box.height) return picture;
  // Compare the ratios by cross-multiplying: no rounding decides the side.
  long long wide = static_cast<long long>(picture.width) * box.height;
  long long tall = static_cast<long long>(picture.height) * box.width;
  // 480 x 200 in 240 x 160 gives 76800 against 48000, so the width decides: 240 x 100. 300 x 400
  // gives 48000 against 96000, so the height decides: 120 x 160.
  if (wide >= tall)
    return {box.width, static_cast<int>(static_cast<long long>(picture.height) * box.width /
                                        picture.width)};
  return {static_cast<int>(static_cast<long long>(picture.width) * box.height / picture.height),
          box.height};
}
