/*
 * Builds a layout editor with two sliders and two movable controls, and follows position, scale
 * and alpha between screen, sliders and PlayerPrefs. The manager puts the controls into edit mode,
 * where a drag moves and selects one and the sliders then act on it. These changes are only shown
 * until a save stores them under the control's key. Enabling a control loads the stored layout, or
 * its defaults where nothing is stored.
 */
#include <string>

#include "input/MobileInputConfig.h"
#include "input/MobileInputConfigManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "tests/input/TouchFixture.h"

namespace gb::test {
namespace {

class MobileInputConfigTest : public TouchFixture {
 protected:
  void SetUp() override { Build(); }

  // An editor (sliders panel hidden until a control is touched) with two controls below it.
  void Build() {
    // Everything hangs under the editor object, and the manager is added last, when its sliders
    // and both controls already exist.
    GameObject* editor = GameObject::Create("Editor", root->transform());
    editor->AddComponent<RectTransform>()->StretchToParent();
    RectTransform* editorRect = editor->GetComponent<RectTransform>();
    Image* sliders = Panel("Sliders", {640, 650}, {400, 100}, editorRect);
    scale = Panel("Scale", {200, 70}, {300, 20}, sliders->GetComponent<RectTransform>())->gameObject()->AddComponent<Slider>();
    alpha = Panel("Alpha", {200, 30}, {300, 20}, sliders->GetComponent<RectTransform>())->gameObject()->AddComponent<Slider>();
    stick = Control("Stick", "STICK", {200, 200}, editorRect);
    bomb = Control("Bomb", "BOMB", {1000, 200}, editorRect);
    manager = editor->AddComponentWith<MobileInputConfigManager>([&](MobileInputConfigManager& m) {
      m.uiRoot = sliders->gameObject();
      m.scaleSlider = scale;
      m.alphaSlider = alpha;
    });
  }
  MobileInputConfig* Control(const std::string& name, const std::string& key, Vec2 at, RectTransform* parent) {
    Image* image = Panel(name, at, {120, 120}, parent);
    image->gameObject()->AddComponent<CanvasGroup>();
    return image->gameObject()->AddComponentWith<MobileInputConfig>([&](MobileInputConfig& c) {
      c.saveKey = key;
      c.defaultPosition = at;
      c.defaultScale = 1.2f;
      c.defaultAlpha = 0.9f;
      c.minAlpha = 0.2f;
    });
  }
  // Moves in two halves, so a drag spans more than one move event and still ends exactly at from +
  // by.
  void Drag(Vec2 from, Vec2 by) {
    MouseDown(from);
    MouseMove(from + by * 0.5f);
    MouseMove(from + by);
    MouseUp();
  }
  static void ExpectLayout(MobileInputConfig* c, Vec2 position, float scale, float alpha) {
    EXPECT_NEAR(c->CurrentPosition().x, position.x, 1e-3);
    EXPECT_NEAR(c->CurrentPosition().y, position.y, 1e-3);
    EXPECT_FLOAT_EQ(c->CurrentScale(), scale);
    EXPECT_FLOAT_EQ(c->CurrentAlpha(), alpha);
  }
  // Disables and enables every control, as leaving and entering the scene does.
  void Reenable() {
    // Enabling is what makes a control load its layout again, so anything unsaved is lost here.
    for (MobileInputConfig* c : {stick, bomb}) {
      c->gameObject()->SetActive(false);
      c->gameObject()->SetActive(true);
    }
  }

  // Build sets all of these again, which is why a test calls it after Restart before touching
  // them.
  MobileInputConfigManager* manager = nullptr;
  MobileInputConfig* stick = nullptr;
  MobileInputConfig* bomb = nullptr;
  Slider* scale = nullptr;
  Slider* alpha = nullptr;
};

TEST_F(MobileInputConfigTest, WithNothingStoredAControlShowsItsDefaults) {
  EXPECT_EQ(stick->SaveKeyX(), "STICK_X");
  EXPECT_EQ(stick->SaveKeyAlpha(), "STICK_ALPHA");
  ExpectLayout(stick, {200, 200}, 1.2f, 0.9f);
  EXPECT_FALSE(manager->uiRoot->activeSelf());
  EXPECT_FALSE(stick->isEditMode);
}

TEST_F(MobileInputConfigTest, InEditModeAControlIsDraggedSelectedAndSizedByTheSliders) {
  manager->TurnOnEditMode();
  Frame();
  // Starts on the stick's centre, so (200, 200) plus (100, 50) ends at (300, 250). The same touch
  // selects the stick and opens the sliders.
  Drag({200, 200}, {100, 50});
  ExpectLayout(stick, {300, 250}, 1.2f, 0.9f);
  ASSERT_TRUE(manager->uiRoot->activeSelf());
  EXPECT_FLOAT_EQ(scale->minValue(), 0.1f);
  EXPECT_FLOAT_EQ(scale->maxValue(), 2);
  EXPECT_FLOAT_EQ(scale->value(), 1.2f);
  EXPECT_FLOAT_EQ(alpha->value(), 0.9f);

  // Each value is held to its bounds: 5 becomes 2, a direct 0.01 becomes 0.1, and an alpha of 0
  // stops at the control's minimum of 0.2.
  scale->setValue(5);  // past the bound
  EXPECT_FLOAT_EQ(stick->CurrentScale(), 2);
  stick->SetScale(0.01f);
  EXPECT_FLOAT_EQ(stick->CurrentScale(), 0.1f);
  alpha->setValue(0);
  EXPECT_FLOAT_EQ(stick->CurrentAlpha(), 0.2f);

  // Touching the other control moves the sliders over to it.
  MouseDown({1000, 200});
  MouseUp();
  scale->setValue(0.5f);
  EXPECT_FLOAT_EQ(bomb->CurrentScale(), 0.5f);
  EXPECT_FLOAT_EQ(stick->CurrentScale(), 0.1f);
  EXPECT_FALSE(PlayerPrefs::HasKey("STICK_X"));  // nothing stored before a save
}

TEST_F(MobileInputConfigTest, OutsideEditModeDraggingMovesNothingAndSavingWritesNothing) {
  Frame();
  Drag({200, 200}, {100, 50});
  ExpectLayout(stick, {200, 200}, 1.2f, 0.9f);
  EXPECT_FALSE(manager->uiRoot->activeSelf());

  // The setter still works outside edit mode, but the save stores nothing and brings back the
  // defaults, so 1.5 ends as 1.2.
  stick->SetScale(1.5f);
  manager->SaveConfig();
  for (const char* key : {"STICK_X", "STICK_Y", "STICK_SCALE", "STICK_ALPHA", "BOMB_X"}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  }
  ExpectLayout(stick, {200, 200}, 1.2f, 0.9f);  // the stored layout (here the defaults) again
}

TEST_F(MobileInputConfigTest, ASavedLayoutIsStoredAndOutlivesAResetAndARestart) {
  manager->TurnOnEditMode();
  Frame();
  Drag({200, 200}, {100, 50});
  stick->SetScale(1.5f);
  stick->SetAlpha(0.5f);
  manager->SaveConfig();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("STICK_X"), 300);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("STICK_Y"), 250);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("STICK_SCALE"), 1.5f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("STICK_ALPHA"), 0.5f);

  // A reset changes the screen only. Enabling the controls again brings back (300, 250), which
  // shows that the stored layout was left alone.
  manager->ResetConfig();
  ExpectLayout(stick, {200, 200}, 1.2f, 0.9f);  // shown, not stored
  Reenable();
  ExpectLayout(stick, {300, 250}, 1.5f, 0.5f);
  ExpectLayout(bomb, {1000, 200}, 1.2f, 0.9f);

  // Unsaved changes are dropped when the controls come back.
  stick->SetScale(0.7f);
  Reenable();
  EXPECT_FLOAT_EQ(stick->CurrentScale(), 1.5f);

  // PlayerPrefs outlive the restart, so the rebuilt stick starts from the saved layout and not
  // from its defaults.
  Restart();
  Build();
  ExpectLayout(stick, {300, 250}, 1.5f, 0.5f);
}

TEST_F(MobileInputConfigTest, ControlsSharingASaveKeyShareTheirLayout) {
  MobileInputConfig* twin = Control("Twin", "STICK", {640, 200}, manager->GetComponent<RectTransform>());
  manager->TurnOnEditMode();
  // Set by hand, so the test does not rely on the manager knowing a control made after it.
  twin->isEditMode = true;
  stick->SetCurrentPosition({400, 400});
  stick->SetScale(0.8f);
  stick->SavePosition();
  stick->SaveScale();
  // Sharing goes through the stored keys, so the twin takes the new layout when it loads.
  twin->LoadPosition();
  twin->LoadScale();
  EXPECT_EQ(twin->CurrentPosition(), Vec2(400, 400));
  EXPECT_FLOAT_EQ(twin->CurrentScale(), 0.8f);
  EXPECT_EQ(bomb->CurrentPosition(), Vec2(1000, 200));
}

TEST_F(MobileInputConfigTest, AutoSaveStoresThePositionAtTheEndOfADrag) {
  stick->autoSave = true;
  Vec3 saved{0, 0, 0};
  stick->onSavePosition.AddListener([&](Vec3 p) { saved = p; });
  manager->TurnOnEditMode();
  Frame();
  // Ends at (150, 300), and the listener gets it with z = 0. Only the position is stored, so the
  // scale key stays absent.
  Drag({200, 200}, {-50, 100});
  EXPECT_EQ(saved, Vec3(150, 300, 0));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("STICK_Y"), 300);
  EXPECT_FALSE(PlayerPrefs::HasKey("STICK_SCALE"));
}

TEST_F(MobileInputConfigTest, TheEditorEnablesIntoTheModeItIsSetFor) {
  manager->turnOnEditModeOnEnable = true;
  // Shown first, so that finding it hidden afterwards proves that enabling the editor closed it.
  manager->uiRoot->SetActive(true);
  manager->gameObject()->SetActive(false);
  manager->gameObject()->SetActive(true);
  EXPECT_TRUE(stick->isEditMode);
  EXPECT_TRUE(bomb->isEditMode);
  EXPECT_FALSE(manager->uiRoot->activeSelf());
  // Selecting nothing must not open the sliders, as they would have no control to act on.
  manager->SelectMobileInput(nullptr);
  EXPECT_FALSE(manager->uiRoot->activeSelf());
  manager->TurnOffEditMode();
  EXPECT_FALSE(stick->isEditMode);
}

}  // namespace
}  // namespace gb::test
