#include "arena/BlastWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gb {
namespace {

// A blast over a grid of rows read from above ('#' wall, '*' brick, '.' open, 'o' the bomb);
// row r of an H-row grid is world z = H - 1 - r. Outside the grid is wall.
struct GridBlast {
  std::vector<std::string> rows;
  std::vector<Vec3> visited;

  char At(const Vec3& cell) const {
    const int x = static_cast<int>(cell.x);
    const int r = static_cast<int>(rows.size()) - 1 - static_cast<int>(cell.z);
    if (r < 0 || r >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[r].size())) return '#';
    return rows[r][x];
  }
  Vec3 Bomb() const {
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (auto x = rows[r].find('o'); x != std::string::npos)
        return Vec3(static_cast<float>(x), 0, static_cast<float>(rows.size() - 1 - r));
    return Vec3(0);
  }
  std::vector<Vec3> Walk(int range) {
    return BlastWalk::Walk(Bomb(), range, [this](const Vec3& cell) {
      visited.push_back(cell);
      switch (At(cell)) {
        case '#': return BlastCellResult{false, true};
        case '*': return BlastCellResult{true, true};
        default: return BlastCellResult{true, false};
      }
    });
  }
};

TEST(BlastWalkTest, BurnsTheBombsCellThenForwardRightBackLeft) {
  GridBlast g{{".....", ".....", "..o..", ".....", "....."}};
  const std::vector<Vec3> cells = g.Walk(0);
  EXPECT_EQ(cells, (std::vector<Vec3>{{2, 0, 2}, {2, 0, 3}, {3, 0, 2}, {2, 0, 1}, {1, 0, 2}}));
  EXPECT_EQ(g.visited, cells);
}

TEST(BlastWalkTest, StopRulesEndEachDirectionOnItsOwn) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int range;
    std::vector<Vec3> burning;
    std::size_t probes;
  };
  const Case cases[] = {
      // A brick burns and ends its direction; a wall does not burn and ends its direction.
      {"brick ahead, wall to the right", {"..*..", "..*..", "..o#.", ".....", "....."}, 1,
       {{2, 0, 2}, {2, 0, 3}, {2, 0, 1}, {2, 0, 0}, {1, 0, 2}, {0, 0, 2}}, 7},
      // Range 2 reaches three cells, the grid edge acts as a wall.
      {"to the edge", {"..o...."}, 2, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 9},
      // A negative range still burns one cell each way.
      {"negative range", {"...", ".o.", "..."}, -3, {{1, 0, 1}, {1, 0, 2}, {2, 0, 1}, {1, 0, 0}, {0, 0, 1}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridBlast g{c.rows};
    EXPECT_EQ(g.Walk(c.range), c.burning);
    EXPECT_EQ(g.visited.size(), c.probes);
  }
}

}  // namespace
}  // namespace gb
