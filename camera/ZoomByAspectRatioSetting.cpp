/*
 * Supplies the aspect ratios and default camera distances for zooming by window shape.
 */
#include "camera/ZoomByAspectRatioSetting.h"

namespace gb {

float ZoomByAspectRatioSetting::Aspect() const {
  // The casts keep the fraction; a zero height gives 0, below any real window's range.
  return height == 0 ? 0.0f : static_cast<float>(width) / static_cast<float>(height);
}

std::vector<ZoomByAspectRatioSetting> ZoomByAspectRatioSetting::DefaultTable() {
  return {
      {16, 9, 0.0001f},
      {16, 10, 1.75f},
      {3, 2, 3.0f},
      {4, 3, 5.5f},
      {5, 4, 7.0f},
  };
}

}  // namespace gb
