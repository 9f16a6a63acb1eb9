/*
 * Drives widgets through UiAutomation as a user would, finding them by name or visible text, then
 * clicking, sliding, dragging or typing. The tests build small panels on the fixture's canvas and
 * check both the widget's state and the Result handed back. Failed actions are told apart by their
 * error text, and listeners on the widgets show whether an action arrived.
 */
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAutomation.h"
#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

class AutomationTest : public UiFixture {
 protected:
  // The caption sits on a child object, so a search by text yields the "... Label" object and not
  // the button itself.
  Button* LabelledButton(const std::string& name, const std::string& caption, Vec2 at) {
    Image* image = Panel(name, at, {160, 40});
    auto* button = image->gameObject()->AddComponent<Button>();
    GameObject* label = GameObject::Create(name + " Label", image->transform());
    label->AddComponent<RectTransform>()->StretchToParent();
    label->AddComponent<Text>()->setText(caption);
    return button;
  }
};

TEST_F(AutomationTest, WidgetsAreFoundByNameOrVisibleText) {
  Button* play = LabelledButton("PlayButton", "<color=yellow>Play</color>", {0, 0});
  LabelledButton("QuitButton", "Quit", {0, -60});
  EXPECT_EQ(UiAutomation::FindByName("PlayButton"), play->gameObject());
  // The caption holds colour tags, yet it matches on the text left once they are stripped.
  EXPECT_EQ(UiAutomation::FindByText("Play")->name(), "PlayButton Label");
  EXPECT_EQ(UiAutomation::Find("Quit")->name(), "QuitButton Label");
  EXPECT_EQ(UiAutomation::TextOf(play->gameObject()), "Play");
  EXPECT_EQ(UiAutomation::Find("Settings"), nullptr);
  // Only the button is deactivated; its label goes from the search because it is no longer active
  // in the hierarchy.
  play->gameObject()->SetActive(false);
  EXPECT_EQ(UiAutomation::FindByText("Play"), nullptr);
}

TEST_F(AutomationTest, ClickingByTextPressesTheButtonUnderTheLabel) {
  Button* play = LabelledButton("PlayButton", "Play", {0, 0});
  int clicks = 0;
  play->onClick.AddListener([&] { ++clicks; });
  // Find returns the label, so the click has to reach the button through the label's parent.
  EXPECT_TRUE(UiAutomation::Click(UiAutomation::Find("Play")).ok());
  EXPECT_EQ(clicks, 1);
  // The simulated pointer must not stay behind hovering over the button after the click.
  EXPECT_FALSE(events().IsPointerOverGameObject(EventSystem::kSimulatedPointerId));
}

TEST_F(AutomationTest, ACoveredOrHiddenWidgetIsNotClickedAndTheErrorSaysWhy) {
  Button* play = LabelledButton("PlayButton", "Play", {0, 0});
  int clicks = 0;
  play->onClick.AddListener([&] { ++clicks; });
  Image* cover = Panel("Dialog", {0, 0}, {400, 400});
  UiAutomation::Result covered = UiAutomation::Click(play->gameObject());
  // Both panels are centred on the canvas, so the click aims at the middle of a 1280 by 720
  // screen, and the dialog, created later, lies on top there.
  EXPECT_EQ(covered.error, "widget PlayButton is covered by Dialog at (640, 360)");
  cover->gameObject()->SetActive(false);
  play->gameObject()->SetActive(false);
  EXPECT_EQ(UiAutomation::Click(play->gameObject()).error, "widget PlayButton is not active");
  EXPECT_EQ(UiAutomation::Click(nullptr).error, "no widget to act on");
  EXPECT_EQ(clicks, 0);
}

TEST_F(AutomationTest, SlidersAreSetByPressingTheirTrack) {
  Image* track = Panel("SfxVolume", {0, 0}, {200, 20});
  auto* slider = track->gameObject()->AddComponent<Slider>();
  // Stretched over the 200 wide track less 20, the area is 180 wide, so the 20 wide handle stays
  // inside the track at both ends. Value 0.25 then lies 10 + 45 = 55 from the left edge.
  RectTransform* area = Element("Handle Area", {0, 0}, {-20, 0}, track->rectTransform(), {0, 0}, {1, 1});
  RectTransform* handle = Element("Handle", {0, 0}, {20, 20}, area);
  handle->gameObject()->AddComponent<Image>();
  slider->setHandleRect(handle);
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  ASSERT_TRUE(UiAutomation::SlideTo(track->gameObject(), 0.25f).ok());
  EXPECT_NEAR(slider->value(), 0.25f, 1e-5f);
  // Onto the handle's own place, and with a reversed direction.
  ASSERT_TRUE(UiAutomation::SlideTo(handle->gameObject(), 0.25f).ok());
  EXPECT_NEAR(slider->value(), 0.25f, 1e-5f);
  slider->setDirection(Slider::Direction::RightToLeft);
  ASSERT_TRUE(UiAutomation::SlideTo(track->gameObject(), 0.9f).ok());
  EXPECT_NEAR(slider->value(), 0.9f, 1e-5f);
  EXPECT_FALSE(UiAutomation::SlideTo(Panel("NotASlider", {0, 200}, {10, 10})->gameObject(), 0.5f).ok());
}

TEST_F(AutomationTest, DragAndTypeGoThroughTheEventSystem) {
  Image* track = Panel("Volume", {0, 0}, {200, 20});
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->setValue(0.5f);
  // 50 units along a 200 wide track is a quarter of the range, taking 0.5 to 0.75.
  ASSERT_TRUE(UiAutomation::Drag(track->gameObject(), {50, 0}).ok());
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);

  Image* box = Panel("NameField", {0, 100}, {200, 30});
  auto* field = box->gameObject()->AddComponent<InputField>();
  ASSERT_TRUE(UiAutomation::Type(box->gameObject(), "Ada").ok());
  UiAutomation::PressKey(KeyCode::Return);
  EXPECT_EQ(field->text(), "Ada");
  // No text component was given to this field, so the answer comes without a label that was set up
  // for it.
  EXPECT_EQ(UiAutomation::TextOf(box->gameObject()), "Ada");
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace gb::test
