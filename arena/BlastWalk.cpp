/*
 * Walks a blast outward by putting each cell to the callback, so whatever one answer changes is
 * already in place when the next cell is asked about.
 */
#include "arena/BlastWalk.h"

#include <algorithm>

namespace gb {

std::vector<Vec3> BlastWalk::Walk(const Vec3& origin, std::int32_t addBombRange, const BurnCell& burn) {
  const std::int32_t reach = std::max<std::int32_t>(addBombRange, 0) + 1;
  std::vector<Vec3> burning;
  // Upper bound: a range of 2 gives reach 3, so at most 13 cells.
  burning.reserve(static_cast<std::size_t>(4 * reach + 1));
  burn(origin);
  burning.push_back(origin);
  for (const Vec3& direction : kDirections) {
    for (std::int32_t i = 1; i <= reach; ++i) {
      const Vec3 cell = origin + direction * static_cast<float>(i);
      const BlastCellResult result = burn(cell);
      if (result.playEffect) burning.push_back(cell);
      if (result.stop) break;
    }
  }
  return burning;
}

}  // namespace gb
