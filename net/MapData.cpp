/*
 * Translates between a map's text rows, which start at the far edge, and world cells, whose z
 * starts at the near edge. CellAt and CellsOf flip the rows in the same way, so a position from
 * one fits the other.
 */
#include "net/MapData.h"

#include <string_view>

namespace gb {

bool IsMapCell(char c) {
  static constexpr std::string_view kCells = ".#*SABPH";
  return kCells.find(c) != std::string_view::npos;
}

MapCell MapData::CellAt(std::int32_t x, std::int32_t z) const {
  if (x < 0 || z < 0 || x >= width() || z >= height()) return MapCell::Wall;
  // With 3 rows, z = 0 reads grid[2] and z = 2 reads grid[0].
  const std::string& row = grid[static_cast<std::size_t>(height() - 1 - z)];
  // width() measures the first row alone, so a shorter row needs its own check.
  if (static_cast<std::size_t>(x) >= row.size()) return MapCell::Wall;
  return static_cast<MapCell>(row[static_cast<std::size_t>(x)]);
}

std::vector<Vec3> MapData::CellsOf(MapCell kind) const {
  std::vector<Vec3> out;
  for (std::int32_t r = 0; r < height(); ++r) {
    const std::string& row = grid[static_cast<std::size_t>(r)];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (static_cast<MapCell>(row[c]) == kind) {
        out.emplace_back(static_cast<float>(c), 0.0f, static_cast<float>(height() - 1 - r));
      }
    }
  }
  return out;
}

MapSelection MapData::Selection() const {
  MapSelection s;
  s.mapName = mapName;
  s.scene = scene;
  s.previewImage = previewImage;
  s.previewColor = previewColor;
  s.availableGameRules = availableGameRules;
  return s;
}

}  // namespace gb
