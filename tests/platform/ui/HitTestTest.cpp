/*
 * Checks which elements a raycast at a screen point returns, and in which order, topmost first.
 * The tests stack overlapping panels, probe points through HitNames, then change one property and
 * probe again. Sibling order, canvas sorting, groups, filters and masks each get their turn, so a
 * change in the list of names points to a single rule. One test looks at CanvasGroup alpha
 * instead, which follows the same parent chain.
 */
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/RectMask.h"
#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

// A filter that accepts only the left half of the screen.
class LeftHalfFilter : public Component, public ICanvasRaycastFilter {
 public:
  // The point is in screen pixels, where 640 is the middle of a 1280 wide screen; a canvas x of 20
  // becomes 660 and is rejected.
  bool IsRaycastLocationValid(Vec2 p, const Camera*) override { return p.x < 640; }
};

class HitTestTest : public UiFixture {
 protected:
  // Keeps the order of RaycastAll, so the comparisons check stacking as well as membership.
  std::vector<std::string> HitNames(Vec2 p) {
    std::vector<std::string> names;
    for (const RaycastResult& hit : events().RaycastAll(p)) names.push_back(hit.gameObject->name());
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(HitTestTest, LaterSiblingsAndChildrenAreOnTop) {
  Image* back = Panel("back", {0, 0}, {300, 300});
  Panel("child", {0, 0}, {100, 100}, back->rectTransform());
  Panel("front", {50, 0}, {100, 100});
  // Measured from the centre, back covers x -150 to 150, child -50 to 50 and front 0 to 100. So 40
  // lies in all three, -40 misses front, 90 misses child and 400 misses everything.
  EXPECT_EQ(HitNames(Screen({40, 0})), (Names{"front", "child", "back"}));
  EXPECT_EQ(HitNames(Screen({-40, 0})), (Names{"child", "back"}));
  EXPECT_EQ(HitNames(Screen({-140, 0})), (Names{"back"}));
  EXPECT_EQ(HitNames(Screen({90, 0})), (Names{"front", "back"}));
  EXPECT_TRUE(HitNames(Screen({400, 0})).empty());
  // Sibling order is draw order: moving the back panel last puts it (and its child) on top.
  back->transform()->SetAsLastSibling();
  EXPECT_EQ(HitNames(Screen({40, 0})), (Names{"child", "back", "front"}));
}

TEST_F(HitTestTest, HigherSortingOrderCanvasesAreHitFirst) {
  GameObject* overlayObject = GameObject::Create("Overlay");
  auto* overlay = overlayObject->AddComponent<Canvas>();
  overlay->setSortingOrder(5);
  Panel("inOverlay", {0, 0}, {50, 50}, overlay->rectTransform());
  Panel("inBase", {0, 0}, {50, 50});
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"inOverlay", "inBase"}));
  // Sorting order decides between canvases, so a negative one sends the whole overlay beneath the
  // base canvas.
  overlay->setSortingOrder(-1);
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"inBase", "inOverlay"}));
  overlay->setEnabled(false);
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"inBase"}));
}

TEST_F(HitTestTest, InactiveDisabledAndNonTargetElementsAreNotHit) {
  Image* hidden = Panel("hidden", {0, 0}, {50, 50});
  Image* disabled = Panel("disabled", {0, 0}, {50, 50});
  Image* decoration = Panel("decoration", {0, 0}, {50, 50});
  // The base is created last and would lie on top, so it is moved beneath the three panels under
  // test.
  Panel("base", {0, 0}, {50, 50})->transform()->SetAsFirstSibling();
  hidden->gameObject()->SetActive(false);
  disabled->setEnabled(false);
  decoration->setRaycastTarget(false);
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"base"}));
  // Transparent images still catch the pointer (full-screen blockers rely on it).
  decoration->setRaycastTarget(true);
  decoration->setColor({0, 0, 0, 0});
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"decoration", "base"}));
}

TEST_F(HitTestTest, CanvasGroupsThatDoNotBlockRaycastsLetThePointerThrough) {
  Image* base = Panel("base", {0, 0}, {200, 200});
  Image* cover = Panel("cover", {0, 0}, {200, 200});
  Image* inner = Panel("inner", {0, 0}, {50, 50}, cover->rectTransform());
  auto* group = cover->gameObject()->AddComponent<CanvasGroup>();
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"inner", "cover", "base"}));
  // The setting covers the group's own object and its descendants, so cover and inner both drop
  // out.
  group->setBlocksRaycasts(false);
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"base"}));
  // A nested group that ignores its parents catches the pointer again.
  auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
  innerGroup->setIgnoreParentGroups(true);
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"inner", "base"}));
  // A disabled group has no say.
  group->setEnabled(false);
  EXPECT_EQ(HitNames(Screen({0, 0})), (Names{"inner", "cover", "base"}));
  (void)base;
}

TEST_F(HitTestTest, NestedCanvasGroupAlphasMultiply) {
  Image* outer = Panel("outer", {0, 0}, {200, 200});
  Image* inner = Panel("inner", {0, 0}, {50, 50}, outer->rectTransform());
  outer->gameObject()->AddComponent<CanvasGroup>()->setAlpha(0.5f);
  auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
  innerGroup->setAlpha(0.5f);
  inner->setColor({1, 1, 1, 0.8f});
  // Group alphas multiply down the chain, 0.5 * 0.5 = 0.25, and the image's own 0.8 brings the
  // drawn alpha to 0.2.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->gameObject()), 0.25f);
  EXPECT_FLOAT_EQ(inner->EffectiveColor().a, 0.2f);
  // Ignoring its parents leaves only the inner group's own 0.5.
  innerGroup->setIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->gameObject()), 0.5f);
  // Values above the range are clamped to 1 when set.
  innerGroup->setAlpha(3);
  EXPECT_FLOAT_EQ(innerGroup->alpha(), 1.0f);
}

TEST_F(HitTestTest, RaycastFiltersOnTheElementOrItsAncestorsCanRejectHits) {
  Panel("base", {0, 0}, {400, 400});
  Image* panel = Panel("panel", {0, 0}, {400, 400});
  Image* button = Panel("button", {0, 0}, {100, 100}, panel->rectTransform());
  auto* filter = panel->gameObject()->AddComponent<LeftHalfFilter>();
  // The filter sits on panel but also judges its child button. At -20 the pixel is 620 and passes;
  // at 20 it is 660, and both drop out while base, outside the panel, remains.
  EXPECT_EQ(HitNames(Screen({-20, 0})), (Names{"button", "panel", "base"}));
  EXPECT_EQ(HitNames(Screen({20, 0})), (Names{"base"}));
  // A filter on the element itself counts the same way; a disabled filter has no say.
  button->gameObject()->AddComponent<LeftHalfFilter>();
  filter->setEnabled(false);
  // With the panel's filter off, only button still has one that rejects pixel 660.
  EXPECT_EQ(HitNames(Screen({20, 0})), (Names{"panel", "base"}));
}

TEST_F(HitTestTest, MasksLimitHitsOnTheirChildrenToTheirRectangle) {
  Image* viewport = Panel("viewport", {0, 0}, {100, 100});
  viewport->gameObject()->AddComponent<RectMask>();
  // The row reaches 200 above the centre but the viewport only 50. A point 40 up hits both, while
  // one 150 up is on the row yet outside the mask, so it hits nothing.
  Panel("row", {0, 0}, {100, 400}, viewport->rectTransform());
  EXPECT_EQ(HitNames(Screen({0, 40})), (Names{"row", "viewport"}));
  EXPECT_TRUE(HitNames(Screen({0, 150})).empty());
}

}  // namespace
}  // namespace gb::test
