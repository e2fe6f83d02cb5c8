// A picture fitted into its box: a picture that fits keeps its size, a
// larger one fills one side of the box, stays inside it and keeps its
// proportions to within the pixel that is cut off.
#include <cstdlib>

#include "fuzz/FuzzCheck.h"
#include "ui/controls/PictureFit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const PixelSize picture{input.ConsumeIntegral<int>(), input.ConsumeIntegral<int>()};
  const PixelSize box = input.ConsumeBool()
                            ? kCarPictureBox
                            : PixelSize{input.ConsumeIntegralInRange(1, 4096),
                                        input.ConsumeIntegralInRange(1, 4096)};
  const PixelSize shown = FitPicture(picture, box);
  if (picture.width <= 0 || picture.height <= 0) {
    FUZZ_CHECK(shown == (PixelSize{0, 0}));
    return 0;
  }
  if (picture.width <= box.width && picture.height <= box.height) {
    FUZZ_CHECK(shown == picture);
    return 0;
  }
  FUZZ_CHECK(shown.width >= 0 && shown.height >= 0);
  FUZZ_CHECK(shown.width <= box.width && shown.height <= box.height);
  FUZZ_CHECK(shown.width == box.width || shown.height == box.height);
  // shown.width / shown.height against picture.width / picture.height, cross-multiplied.
  const long long skew = static_cast<long long>(shown.width) * picture.height -
                         static_cast<long long>(shown.height) * picture.width;
  FUZZ_CHECK(std::llabs(skew) <= std::max<long long>(picture.width, picture.height));
  return 0;
}
