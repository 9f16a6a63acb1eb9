/*
 * Drives buttons, toggles, sliders and dropdowns through simulated pointer events and setters,
 * then checks their state, visuals and change callbacks. A shared helper puts each widget on a
 * panel that already has an Image, and clicks go through the event system as a press and a
 * release, so hit testing and interactability take part. The slider and dropdown fixtures build a
 * complete control in SetUp and attach their recording listener last, so the recorded changes come
 * from the test body. Points passed to Screen are measured from the canvas centre, which the
 * expected values put at 640, 360.
 */
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiAutomation.h"
#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

class WidgetsTest : public UiFixture {
 protected:
  // Builds the panel first and adds T to the same object, so the widget finds an Image beside it
  // when it is added. The button tint test relies on this: it reads targetGraphic without ever
  // setting one.
  template <class T>
  T* Widget(const std::string& name, Vec2 at, Vec2 size = {160, 30}, RectTransform* parent = nullptr) {
    Image* image = Panel(name, at, size, parent);
    return image->gameObject()->AddComponent<T>();
  }
  // Press and release use the same pointer id and the same point, which is what makes the pair a
  // click on whatever lies there. No move is sent first, so hover is not set up explicitly.
  void ClickAt(Vec2 p) {
    events().PointerDown(EventSystem::kSimulatedPointerId, p);
    events().PointerUp(EventSystem::kSimulatedPointerId, p);
  }
};

TEST_F(WidgetsTest, ButtonClicksOnlyWhileInteractable) {
  auto* button = Widget<Button>("Play", {0, 0});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  ClickAt(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  // The button's own flag and the group's flag are tested one after the other, with the first
  // restored before the second is cleared, so each is shown to block the click alone.
  button->setInteractable(false);
  ClickAt(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  button->setInteractable(true);
  auto* group = canvasObject->AddComponent<CanvasGroup>();
  group->setInteractable(false);
  ClickAt(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  // The group's flag reaches the button's own state, although the button itself is still set
  // interactable.
  EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
  group->setInteractable(true);
  ClickAt(Screen({0, 0}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, ButtonTintsItsGraphicByState) {
  auto* button = Widget<Button>("Play", {0, 0});
  // Five different colours, so that a tint identifies one state and a wrong transition cannot
  // match by accident.
  Selectable::ColorBlock colors;
  colors.normalColor = {1, 1, 1, 1};
  colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.selectedColor = {0.8f, 0.8f, 0.8f, 1};
  colors.disabledColor = {0.3f, 0.3f, 0.3f, 0.5f};
  button->setColors(colors);
  Graphic* graphic = button->targetGraphic();
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->tintColor(), colors.normalColor);
  events().PointerMove(EventSystem::kSimulatedPointerId, Screen({0, 0}));
  EXPECT_EQ(graphic->tintColor(), colors.highlightedColor);
  events().PointerDown(EventSystem::kSimulatedPointerId, Screen({0, 0}));
  EXPECT_EQ(graphic->tintColor(), colors.pressedColor);
  // The pointer is still over the button after the release, yet the selected colour is expected:
  // selection from the press wins over hover.
  events().PointerUp(EventSystem::kSimulatedPointerId, Screen({0, 0}));
  EXPECT_EQ(graphic->tintColor(), colors.selectedColor);
  button->setInteractable(false);
  EXPECT_EQ(graphic->tintColor(), colors.disabledColor);
}

// A toggle starts on, so the first click turns it off and the second turns it on again. The
// checkmark stays in place throughout and is shown or hidden through its tint alpha, 1 or 0.
TEST_F(WidgetsTest, ToggleFlipsOnClickAndReportsChanges) {
  auto* toggle = Widget<Toggle>("Sound", {0, 0});
  Image* check = Panel("Checkmark", {0, 0}, {20, 20}, toggle->GetComponent<RectTransform>());
  toggle->setGraphic(check);
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  ClickAt(Screen({0, 0}));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(check->tintColor().a, 0);
  ClickAt(Screen({0, 0}));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(check->tintColor().a, 1);
  toggle->setIsOn(true);  // unchanged: no event
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->isOn());
  // Two clicks gave two entries. Setting the value it already had and the silent setter added
  // none, although the silent one did change the state.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOnUnlessSwitchOffIsAllowed) {
  auto* group = canvasObject->AddComponent<ToggleGroup>();
  auto* a = Widget<Toggle>("A", {0, 100});
  auto* b = Widget<Toggle>("B", {0, 0});
  // Toggles start on, so b is turned off before it joins; the group then begins with a as its one
  // active member. The silent setter is enough, since nothing listens here.
  b->SetIsOnWithoutNotify(false);
  a->setGroup(group);
  b->setGroup(group);
  ClickAt(Screen({0, 0}));
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  ClickAt(Screen({0, 0}));  // the one that is on cannot be switched off
  EXPECT_TRUE(b->isOn());
  // With switching off allowed, the same click that was refused just above now leaves the group
  // with no active toggle.
  group->setAllowSwitchOff(true);
  ClickAt(Screen({0, 0}));
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
}

class SliderTest : public WidgetsTest {
 protected:
  // A 200-pixel track at the screen centre with a fill and a 20-pixel handle.
  void SetUp() override {
    slider = Widget<Slider>("Volume", {0, 0}, {200, 20});
    RectTransform* track = slider->GetComponent<RectTransform>();
    // The fill starts with both horizontal anchors at 0, so it has no width, while its vertical
    // anchors span the track. The slider then sizes it by moving anchors, which is why the tests
    // read anchorMin and anchorMax.
    fill = Element("Fill", {0, 0}, {0, 0}, track, {0, 0}, {0, 1});
    handle = Element("Handle", {0, 0}, {20, 20}, track);
    handle->gameObject()->AddComponent<Image>();
    slider->setFillRect(fill);
    slider->setHandleRect(handle);
    // Attached after the parts are assigned, so that changes holds nothing from the setup.
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedRoundedAndReported) {
  slider->setValue(0.25f);
  slider->setValue(5);
  slider->setValue(-1);
  // With the default range of 0 to 1, 5 is reported as 1 and -1 as 0: listeners get the clamped
  // value, not the requested one.
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1, 0}));
  slider->setMaxValue(10);
  slider->setWholeNumbers(true);
  slider->setValue(3.6f);
  EXPECT_EQ(slider->value(), 4);
  // 3.6 rounds to 4, and 4 in a range of 0 to 10 is 0.4.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
  // Drops the earlier reports so that the next check sees just the one caused by lowering the
  // maximum from 10 to 2, which pulls the value 4 down to 2.
  changes.clear();
  slider->setMaxValue(2);  // re-clamps and reports
  EXPECT_EQ(changes, (std::vector<float>{2}));
  slider->SetValueWithoutNotify(1);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(slider->value(), 1);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  slider->setValue(0.25f);
  EXPECT_EQ(fill->anchorMax().x, 0.25f);
  // The track's left edge is at 640 - 100 = 540, and a quarter of its 200 pixels is 50, so the
  // handle is centred at 590.
  EXPECT_NEAR(handle->worldRect().center().x, 640 - 100 + 50, 1e-3f);
  slider->setDirection(Slider::Direction::RightToLeft);
  // Reversed, the fill grows from the right edge: it covers 1 - 0.25 = 0.75 up to 1, with the
  // value itself unchanged.
  EXPECT_EQ(fill->anchorMin().x, 0.75f);
  EXPECT_EQ(fill->anchorMax().x, 1.0f);
}

TEST_F(SliderTest, PressingTheTrackJumpsAndDraggingFollowsThePointer) {
  // The value is 0, so the handle is at the left end and this press lands on bare track. The track
  // runs from -100 to 100, which gives (50 + 100) / 200 = 0.75.
  events().PointerDown(EventSystem::kSimulatedPointerId, Screen({50, 0}));  // 3/4 along the track
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  // The 5 pixels of vertical movement do not count on a horizontal slider: (-50 + 100) / 200 =
  // 0.25.
  events().PointerMove(EventSystem::kSimulatedPointerId, Screen({-50, 5}));
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  events().PointerMove(EventSystem::kSimulatedPointerId, Screen({-400, 0}));  // past the end
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  events().PointerUp(EventSystem::kSimulatedPointerId, Screen({-400, 0}));
}

TEST_F(SliderTest, GrabbingTheHandleKeepsItsOffset) {
  slider->setValue(0.5f);  // handle centred on the screen centre
  // The 20-pixel handle covers -10 to 10, so a press at 6 grabs it and must not jump to 0.53. The
  // 6 pixels are kept during the drag: 56 - 6 = 50, which is 0.75 rather than 0.78.
  events().PointerDown(EventSystem::kSimulatedPointerId, Screen({6, 0}));
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  events().PointerMove(EventSystem::kSimulatedPointerId, Screen({56, 0}));
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  events().PointerUp(EventSystem::kSimulatedPointerId, Screen({56, 0}));
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
  slider->setInteractable(false);
  events().PointerDown(EventSystem::kSimulatedPointerId, Screen({50, 0}));
  events().PointerMove(EventSystem::kSimulatedPointerId, Screen({80, 0}));
  events().PointerUp(EventSystem::kSimulatedPointerId, Screen({80, 0}));
  EXPECT_EQ(slider->value(), 0);
  EXPECT_TRUE(changes.empty());
}

class DropdownTest : public WidgetsTest {
 protected:
  void SetUp() override {
    dropdown = Widget<Dropdown>("Region", {0, 0}, {200, 30});
    GameObject* label = GameObject::Create("Label", dropdown->transform());
    label->AddComponent<RectTransform>()->StretchToParent();
    caption = label->AddComponent<Text>();
    dropdown->setCaptionText(caption);
    dropdown->AddOptions({"Asia", "Europe", "USA"});
    // Attached after the options are added, so filling the list leaves no entry in changes.
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
  }
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  std::vector<int> changes;
};

TEST_F(DropdownTest, ChoosingAnItemOfTheOpenedListSetsTheValue) {
  EXPECT_EQ(caption->text(), "Asia");
  ASSERT_TRUE(UiAutomation::Click(dropdown->gameObject()).ok());
  ASSERT_TRUE(dropdown->IsExpanded());
  // The caption still reads Asia, so the text USA can only belong to an item of the opened list.
  GameObject* item = UiAutomation::FindByText("USA");
  ASSERT_NE(item, nullptr);
  // The list opens below the dropdown.
  EXPECT_LT(UiAutomation::ScreenCenter(item).y, 360 - 15);
  ASSERT_TRUE(UiAutomation::Click(item).ok());
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption->text(), "USA");
  EXPECT_EQ(changes, (std::vector<int>{2}));
  // Europe was never the caption, so finding no such text shows that the list's items went away
  // with it.
  EXPECT_EQ(UiAutomation::FindByText("Europe"), nullptr);
}

TEST_F(DropdownTest, ClickingOutsideTheListClosesItWithoutChoosing) {
  // Placed well clear of the dropdown and its list, so a click there would reach this button if
  // nothing lay in between.
  Button* behind = Widget<Button>("Behind", {400, 200});
  int behindClicks = 0;
  behind->onClick.AddListener([&] { ++behindClicks; });
  dropdown->Show();
  ClickAt(Screen({400, 200}));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(behindClicks, 0);  // the blocker took the click
  EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ValueIsClampedToTheOptions) {
  dropdown->setValue(7);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->setValue(-3);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  dropdown->ClearOptions();
  // With no options the value rests at 0 and the caption is cleared. Any later setValue also ends
  // at 0, so 0 does not prove that an option exists.
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text(), "");
  dropdown->setValue(4);
  EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(DropdownTest, OptionImagesShowBesideTheirText) {
  dropdown->setOptions({{"Desert", "map_desert"}, {"Ice", ""}});
  dropdown->Show();
  GameObject* desert = UiAutomation::FindByName("Item 0: Desert");
  ASSERT_NE(desert, nullptr);
  Transform* icon = desert->transform()->Find("Item Image");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->gameObject()->GetComponent<Image>()->texture(), "map_desert");
  UiRect iconRect = icon->gameObject()->GetComponent<RectTransform>()->worldRect();
  UiRect labelRect = desert->transform()->Find("Item Label")->gameObject()->GetComponent<RectTransform>()->worldRect();
  // The icon's right edge may touch the label's left edge but not pass it.
  EXPECT_LE(iconRect.max().x, labelRect.x);
  EXPECT_EQ(UiAutomation::FindByName("Item 1: Ice")->transform()->Find("Item Image"), nullptr);
}

TEST_F(DropdownTest, TheListOpensAboveWhenThereIsNoRoomBelow) {
  // The centre moves to 360 - 330 = 30, so the 30-pixel-high dropdown ends 15 pixels above the
  // screen's bottom, too little for the list. An item centred above 30 shows that it opened
  // upwards.
  dropdown->GetComponent<RectTransform>()->setAnchoredPosition({0, -330});
  dropdown->Show();
  GameObject* item = UiAutomation::FindByText("Asia");
  ASSERT_NE(item, nullptr);
  EXPECT_GT(UiAutomation::ScreenCenter(item).y, 30);
}

}  // namespace
}  // namespace gb::test
