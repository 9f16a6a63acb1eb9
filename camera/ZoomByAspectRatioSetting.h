#pragma once

#include <cstdint>
#include <vector>

namespace gb {

// One row of the follow camera's zoom table: the distance used at a screen aspect ratio.
// Rows order by aspect ratio.
struct ZoomByAspectRatioSetting {
  std::int32_t width = 16;
  std::int32_t height = 9;
  float zoomDistance = 0;

  // width ÷ height (0 for a zero height).
  float Aspect() const;

  bool operator<(const ZoomByAspectRatioSetting& other) const { return Aspect() < other.Aspect(); }

  // 16:9 → 0.0001, 16:10 → 1.75, 3:2 → 3, 4:3 → 5.5, 5:4 → 7.
  static std::vector<ZoomByAspectRatioSetting> DefaultTable();
};

}  // namespace gb
