/*
 * Builds elements on a 1280 × 720 canvas at scale 1 and compares the world rectangles they end up
 * with to figures worked out by hand, in screen pixels with y up. The tests cover the ways a
 * rectangle can change: layout values, parent size, screen size, the plain transform,
 * re-parenting, edge offsets, rotation and scale. Changes to one element are read back at once,
 * while a new screen size or match value is followed by UpdateLayout before anything is checked.
 * Anchored positions are mostly compared exactly, rectangles within a small tolerance.
 */
#include <cmath>

#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

class LayoutTest : public UiFixture {};

// The tolerance is a thousandth of a pixel, enough to absorb float rounding. EXPECT rather than
// ASSERT lets one failure report all four fields.
void ExpectRect(const UiRect& actual, const UiRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

TEST_F(LayoutTest, AnchorsAndPivotsPlaceElementsInTheCanvas) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    UiRect expected;  // screen pixels, y up
  };
  // The size is added to the box the anchors span, and the position moves the pivot. For "top
  // strip" that box is 1280 × 0 at y 720, so {0, 40} gives 1280 × 40; the pivot on the top edge
  // lies at 720 - 5 = 715, which puts the bottom at 675. For "split anchors" the box runs from
  // 0.25 * 1280 = 320 to 960, hence the width of 640 from a size of 0.
  const Case cases[] = {
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
      {"centre, top-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {640, 310, 100, 50}},
      {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 40}, {0, 675, 1280, 40}},
      {"split anchors with pivot", {0.25f, 0}, {0.75f, 0}, {0, 0}, {0, 0}, {0, 30}, {320, 0, 640, 30}},
  };
  for (const Case& c : cases) {
    RectTransform* r = Element(c.name, c.position, c.size, nullptr, c.anchorMin, c.anchorMax, c.pivot);
    SCOPED_TRACE(c.name);
    ExpectRect(r->worldRect(), c.expected);
    EXPECT_EQ(r->anchoredPosition(), c.position);
  }
}

TEST_F(LayoutTest, ChildrenArePlacedInTheirParentsRectangle) {
  RectTransform* parent = Element("parent", {100, 0}, {200, 100});
  // The child's left edge is tied to the middle of the parent's right edge. The parent is centred
  // at 740, so that edge is at 840 and the child starts at 845; vertically it is centred on 360,
  // so it starts at 350.
  RectTransform* child = Element("child", {5, 0}, {20, 20}, parent, {1, 0.5f}, {1, 0.5f}, {0, 0.5f});
  ExpectRect(parent->worldRect(), {640, 310, 200, 100});
  ExpectRect(child->worldRect(), {845, 350, 20, 20});
}

TEST_F(LayoutTest, CanvasScalesTheDesignResolutionToTheScreen) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // For 1280 × 1440 the width ratio is 1 and the height ratio 2. A match of 0.5 blends them as a
  // geometric mean, sqrt(1 * 2), not as the average 1.5.
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f},
      {{2560, 1440}, 0.5f, 2.0f},
      {{640, 360}, 0.0f, 0.5f},
      {{1280, 1440}, 0.0f, 1.0f},  // follows the width
      {{1280, 1440}, 1.0f, 2.0f},  // follows the height
      {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
  };
  // One box serves all cases, so each pass also checks that nothing of the previous screen size
  // lingers.
  RectTransform* box = Element("box", {0, 0}, {100, 50});
  for (const Case& c : cases) {
    UiScreen::SetSize(c.screen.x, c.screen.y);
    canvas->setMatchWidthOrHeight(c.match);
    canvas->UpdateLayout();
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    ExpectRect(root->worldRect(), {0, 0, c.screen.x, c.screen.y});
    UiRect r = box->worldRect();
    EXPECT_NEAR(r.width, 100 * c.scale, 1e-3f);
    EXPECT_NEAR(r.center().x, c.screen.x / 2, 1e-3f);
    EXPECT_NEAR(r.center().y, c.screen.y / 2, 1e-3f);
  }
}

TEST_F(LayoutTest, ElementsKeepTheirAnchoredPositionWhenTheParentResizes) {
  RectTransform* panel = Element("panel", {0, 0}, {400, 200});
  RectTransform* corner = Element("corner", {-10, -10}, {50, 50}, panel, {1, 1}, {1, 1}, {1, 1});
  // The corner's right edge is 10 inside the panel's and the element is 50 wide, so its left edge
  // is 60 from the panel's right edge at 640 + 200.
  ExpectRect(corner->worldRect(), {640 + 200 - 60, 360 + 100 - 60, 50, 50});
  // No UpdateLayout follows: the child's rectangle has to reflect the parent's new size on the
  // next read.
  panel->setSizeDelta({600, 300});
  EXPECT_EQ(corner->anchoredPosition(), Vec2(-10, -10));
  ExpectRect(corner->worldRect(), {640 + 300 - 60, 360 + 150 - 60, 50, 50});
  // A screen resize moves the corner of a screen-anchored element with the screen.
  RectTransform* badge = Element("badge", {-10, -10}, {50, 50}, nullptr, {1, 1}, {1, 1}, {1, 1});
  UiScreen::SetSize(1600, 720);
  canvas->UpdateLayout();
  // At 1600 × 720 the width and height ratios differ (1.25 and 1), so the 10-unit inset is
  // multiplied by whatever scale the canvas chose.
  EXPECT_NEAR(badge->worldRect().max().x, 1600 - 10 * canvas->scaleFactor(), 1e-3f);
  EXPECT_NEAR(badge->worldRect().max().y, 720 - 10 * canvas->scaleFactor(), 1e-3f);
}

TEST_F(LayoutTest, WritingTheTransformMovesTheElementAndItsAnchoredPosition) {
  RectTransform* handle = Element("handle", {0, 0}, {40, 40});
  // The transform's position is the pivot, here the centre, so a 40-pixel square starts 20 before
  // it on both axes. The anchored position is the same point measured from the canvas centre.
  handle->transform()->setPosition({300, 200, 0});
  ExpectRect(handle->worldRect(), {280, 180, 40, 40});
  EXPECT_EQ(handle->anchoredPosition(), Vec2(300 - 640, 200 - 360));
  handle->setAnchoredPosition({10, 0});
  EXPECT_EQ(handle->transform()->position(), Vec3(650, 360, 0));
}

TEST_F(LayoutTest, ReparentingKeepsTheAnchoredPositionOrOnRequestTheWorldPosition) {
  RectTransform* left = Element("left", {-300, 0}, {200, 200});
  RectTransform* right = Element("right", {300, 0}, {200, 200});
  RectTransform* row = Element("row", {0, -20}, {100, 20}, left, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  // With false the anchored position wins: the row hangs 20 below the top edge of its new parent,
  // so its top is at 460 - 20 = 440 and its bottom at 420.
  row->transform()->SetParent(right->transform(), false);
  EXPECT_EQ(row->anchoredPosition(), Vec2(0, -20));
  ExpectRect(row->worldRect(), {640 + 300 - 50, 360 + 100 - 40, 100, 20});
  UiRect before = row->worldRect();
  // With true the world position wins, so the anchored x has to become 600, the distance between
  // the centres of the two parents.
  row->SetParent(left, true);
  ExpectRect(row->worldRect(), before);
  EXPECT_EQ(row->parentRect(), left);
  // The engine's own re-parenting keeps the world position by default.
  row->transform()->SetParent(right->transform());
  ExpectRect(row->worldRect(), before);
  EXPECT_EQ(row->parentRect(), right);
  // The row has not moved on screen since it was last under this parent, so the anchored position
  // must return to its old value.
  EXPECT_EQ(row->anchoredPosition(), Vec2(0, -20));
  row->SetParent(left, false);
  EXPECT_EQ(row->anchoredPosition(), Vec2(0, -20));
  ExpectRect(row->worldRect(), {640 - 300 - 50, 360 + 100 - 40, 100, 20});
}

TEST_F(LayoutTest, OffsetsSetTheEdgesRelativeToTheAnchors) {
  // The anchors span the canvas, so the minimum offset counts from the bottom-left corner and the
  // maximum from the top-right.
  RectTransform* r = Element("r", {0, 0}, {0, 0}, nullptr, {0, 0}, {1, 1});
  r->setOffsetMin({10, 20});
  // Setting one offset must leave the other alone. The width becomes 1280 - 10 - 30 and the height
  // 720 - 20 - 40.
  r->setOffsetMax({-30, -40});
  ExpectRect(r->worldRect(), {10, 20, 1280 - 40, 720 - 60});
  EXPECT_EQ(r->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(r->offsetMax(), Vec2(-30, -40));
}

TEST_F(LayoutTest, HitAreaFollowsScaleAndRotation) {
  RectTransform* bar = Element("bar", {0, 0}, {200, 10});
  // Unrotated, the bar reaches 100 to each side but only 5 up and down. A quarter turn swaps the
  // two, so the same kind of point changes from hit to miss.
  EXPECT_TRUE(bar->ContainsScreenPoint(Screen({90, 0})));
  EXPECT_FALSE(bar->ContainsScreenPoint(Screen({0, 20})));
  bar->transform()->setLocalEulerAngles({0, 0, 90});
  EXPECT_FALSE(bar->ContainsScreenPoint(Screen({90, 0})));
  EXPECT_TRUE(bar->ContainsScreenPoint(Screen({0, 90})));
  bar->transform()->setLocalEulerAngles({0, 0, 0});
  // The rotation is cleared first so that only scale is tested. The bar now reaches 200 by 10 from
  // its centre, and (190, 8) lies outside the unscaled bar on both axes.
  bar->transform()->setLocalScale({2, 2, 1});
  EXPECT_TRUE(bar->ContainsScreenPoint(Screen({190, 8})));
  ExpectRect(bar->worldRect(), {440, 350, 400, 20});
}

}  // namespace
}  // namespace gb::test
