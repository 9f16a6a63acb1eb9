/*
 * Stacks children with LayoutGroup and scrolls the result with ScrollRect, checking row
 * rectangles, scroll positions and which rows got clicks. Two tests lay out a bare group; the
 * others use a shared helper that nests rows in a fitted content element inside a scrolling view.
 * Scrolling is driven by automated drags, by injected wheel input that takes effect on the next
 * runtime frame, or by setting the position directly. Row buttons append their index to a list on
 * the fixture, so a drag that also clicked would show up there.
 */
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiAutomation.h"
#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

class ListLayoutTest : public UiFixture {
 protected:
  // A 200 × 100 scrolling view at the screen centre whose content stacks `rows` 30-pixel rows.
  ScrollRect* ScrollList(int rows) {
    Image* view = Panel("View", {0, 0}, {200, 100});
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // The content is pinned to the view's top edge and stretched to its width. With the pivot on
    // that edge too, it grows downwards as rows are added, and its zero height is filled in by the
    // fitting group.
    RectTransform* content = Element("Content", {0, 0}, {0, 0}, view->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1});
    auto* group = content->gameObject()->AddComponent<LayoutGroup>();
    group->fitContent = true;
    for (int i = 0; i < rows; ++i) {
      // The width of 0 is a placeholder: the group widens rows to the content, 200 here, and keeps
      // the height of 30.
      Image* row = Panel("Row " + std::to_string(i), {0, 0}, {0, 30}, content);
      auto* button = row->gameObject()->AddComponent<Button>();
      // The index is captured by value, since the loop variable is gone by the time a click
      // arrives.
      button->onClick.AddListener([this, i] { clicked.push_back(i); });
    }
    scroll->setContent(content);
    return scroll;
  }
  std::vector<int> clicked;
};

TEST_F(ListLayoutTest, VerticalGroupsStackActiveChildrenInsideThePadding) {
  RectTransform* panel = Element("Panel", {0, 0}, {200, 300}, nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1});
  auto* group = panel->gameObject()->AddComponent<LayoutGroup>();
  group->padding = {10, 10, 10, 10};
  group->spacing = 5;
  RectTransform* a = Element("a", {0, 0}, {50, 30}, panel);
  // The odd height of 99 would clearly shift b and the extent if the inactive child were counted.
  RectTransform* hidden = Element("hidden", {0, 0}, {50, 99}, panel);
  RectTransform* b = Element("b", {0, 0}, {50, 40}, panel);
  hidden->gameObject()->SetActive(false);
  canvas->UpdateLayout();
  // The panel's top-left corner is the screen centre.
  EXPECT_EQ(a->worldRect(), (UiRect{650, 360 - 10 - 30, 180, 30}));
  // Both children are widened from 50 to 200 - 10 - 10 = 180, while their own heights are kept and
  // placed one below the other.
  EXPECT_EQ(b->worldRect(), (UiRect{650, 360 - 10 - 30 - 5 - 40, 180, 40}));
  // Two active children give a single gap: 10 + 30 + 5 + 40 + 10 = 95. The hidden one adds neither
  // height nor spacing.
  EXPECT_FLOAT_EQ(group->contentExtent(), 10 + 30 + 5 + 40 + 10);
}

TEST_F(ListLayoutTest, HorizontalGroupsStackLeftToRightAndCanLeaveSizesAlone) {
  RectTransform* bar = Element("Bar", {0, 0}, {300, 100}, nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1});
  auto* group = bar->gameObject()->AddComponent<LayoutGroup>();
  group->axis = LayoutGroup::Axis::Horizontal;
  // The expected rectangles show the first value to be the left inset and the third the top one.
  group->padding = {10, 0, 5, 0};
  group->spacing = 5;
  // Without size control the children keep 50 × 30 and 60 × 40, and both hang from the same top
  // line at 355.
  group->controlChildSize = false;
  RectTransform* a = Element("a", {0, 0}, {50, 30}, bar);
  RectTransform* b = Element("b", {0, 0}, {60, 40}, bar);
  canvas->UpdateLayout();
  EXPECT_EQ(a->worldRect(), (UiRect{650, 360 - 5 - 30, 50, 30}));
  EXPECT_EQ(b->worldRect(), (UiRect{650 + 50 + 5, 360 - 5 - 40, 60, 40}));
  EXPECT_FLOAT_EQ(group->contentExtent(), 10 + 50 + 5 + 60);
}

TEST_F(ListLayoutTest, FittingContentGrowsWithItsRows) {
  ScrollRect* scroll = ScrollList(10);
  canvas->UpdateLayout();
  EXPECT_FLOAT_EQ(scroll->content()->rect().height, 300);
  // The view's top is at 360 + 50 = 410, so the last row ends 300 below it, well outside the view:
  // rows out of sight are laid out too.
  EXPECT_EQ(UiAutomation::FindByName("Row 9")->GetComponent<RectTransform>()->worldRect(), (UiRect{540, 410 - 300, 200, 30}));
}

TEST_F(ListLayoutTest, DraggingScrollsWithinTheContentAndDoesNotClickTheRowItStartedOn) {
  ScrollRect* scroll = ScrollList(10);
  canvas->UpdateLayout();
  // The content is 300 tall in a view of 100, leaving 200 to scroll. Dragging up by 50 therefore
  // gives 50 / 200 = 0.25, with no distance lost to the drag threshold.
  ASSERT_TRUE(UiAutomation::Drag(UiAutomation::FindByName("Row 1"), {0, 50}).ok());
  EXPECT_TRUE(clicked.empty());
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
  // Row 3 is now where row 1 was... nearly: 50 pixels moved.
  EXPECT_NEAR(UiAutomation::ScreenCenter(UiAutomation::FindByName("Row 3")).y, 410 - 105 + 50, 1e-3f);
  // A drag far beyond the range stops at its end. Each drag starts on a row that is visible at the
  // current scroll position.
  ASSERT_TRUE(UiAutomation::Drag(UiAutomation::FindByName("Row 3"), {0, 1000}).ok());
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  ASSERT_TRUE(UiAutomation::Drag(UiAutomation::FindByName("Row 9"), {0, -1000}).ok());
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  // A row scrolled out of the view cannot be clicked; a visible one can.
  EXPECT_FALSE(UiAutomation::Click(UiAutomation::FindByName("Row 5")).ok());
  ASSERT_TRUE(UiAutomation::Click(UiAutomation::FindByName("Row 2")).ok());
  EXPECT_EQ(clicked, (std::vector<int>{2}));
}

TEST_F(ListLayoutTest, TheWheelScrollsTheViewUnderTheMouse) {
  ScrollRect* scroll = ScrollList(10);
  PhysicalInput& input = PhysicalInput::Current();
  input.InjectPointer(Screen({0, 0}));
  input.InjectScroll({0, -2});  // towards the user: later rows
  // The injected wheel is handled during the frame. Two steps move 60 pixels, so one step is 30.
  runtime.Frame(0.02f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 60.0f / 200, 1e-4f);
  // Five steps back would be 150 pixels, more than the 60 scrolled, so the position stops at 0.
  input.InjectScroll({0, 5});
  runtime.Frame(0.02f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  scroll->setVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ListLayoutTest, ContentThatFitsDoesNotScroll) {
  // Two rows are 60 tall in a view of 100. The scroll range is not positive, so the normalized
  // position has to be a plain 0 rather than a quotient.
  ScrollRect* scroll = ScrollList(2);
  canvas->UpdateLayout();
  // The drag itself still succeeds; it just moves nothing.
  ASSERT_TRUE(UiAutomation::Drag(UiAutomation::FindByName("Row 0"), {0, 40}).ok());
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
  EXPECT_EQ(scroll->content()->anchoredPosition(), Vec2(0, 0));
}

}  // namespace
}  // namespace gb::test
