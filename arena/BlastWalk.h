#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Math.h"

namespace gb {

// What burning one cell of a blast found there.
struct BlastCellResult {
  bool playEffect = false;  // the cell burns and shows flames
  bool stop = false;        // the blast goes no further in this direction
};

// The walk of one blast over the grid: the bomb's own cell first (burnt whatever it holds),
// then up to `addBombRange` + 1 cells in each direction, in the order forward (+z), right
// (+x), back (-z), left (-x). `burn` is called for every visited cell, in that order; a
// direction ends after the cell whose answer says stop. Answers the burning cells in visiting
// order. A negative range counts as 0.
class BlastWalk {
 public:
  using BurnCell = std::function<BlastCellResult(const Vec3& cell)>;

  static constexpr std::array<Vec3, 4> kDirections{Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{-1, 0, 0}};

  static std::vector<Vec3> Walk(const Vec3& origin, std::int32_t addBombRange, const BurnCell& burn);
};

}  // namespace gb
