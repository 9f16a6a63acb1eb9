/*
 * Builds on-screen controls on a test canvas, works them with mouse or touch, and checks both the
 * simulated input they write and the alphas they show. A press lands on a panel's Image, the
 * control on that object writes to InputManager, and the tests read the result back through Axis
 * and Held. Controls are created first and a frame runs before the first press. Where a
 * MobileInputConfig takes part, it is added before the control, which then picks up the alpha
 * already loaded.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "input/MobileInputButton.h"
#include "input/MobileInputConfig.h"
#include "input/MobileInputToggle.h"
#include "input/MobileInputToggleAxis.h"
#include "input/MobileMovementJoystick.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/input/TouchFixture.h"

namespace gb::test {
namespace {

constexpr Vec2 kStickAt{300, 300};

class MobileControlsTest : public TouchFixture {
 protected:
  // A joystick pad at kStickAt with a ring and a handle (each with its own group) at its centre.
  template <class Configure>
  MobileMovementJoystick* Joystick(Configure&& configure) {
    // Child positions count from the pad's corner, so (150, 150) inside a 300 px square puts ring
    // and handle at kStickAt.
    Image* pad = Panel("Stick", kStickAt, {300, 300});
    RectTransform* padRect = pad->GetComponent<RectTransform>();
    Image* ring = Panel("Ring", {150, 150}, {200, 200}, padRect);
    // Ring and handle lie over the pad, and as raycast targets they would take the press meant for
    // the joystick.
    ring->setRaycastTarget(false);
    ring->gameObject()->AddComponent<CanvasGroup>();
    Image* handle = Panel("Handle", {150, 150}, {80, 80}, padRect);
    handle->setRaycastTarget(false);
    handle->gameObject()->AddComponent<CanvasGroup>();
    ringRect = ring->GetComponent<RectTransform>();
    handleRect = handle->GetComponent<RectTransform>();
    return pad->gameObject()->AddComponentWith<MobileMovementJoystick>([&](MobileMovementJoystick& j) {
      j.controllerBackground = ringRect;
      j.controllerHandler = handleRect;
      j.movementRange = 150;
      // Runs last, so a test can replace the range or the references set just above.
      configure(j);
    });
  }
  MobileMovementJoystick* Joystick() {
    return Joystick([](MobileMovementJoystick&) {});
  }
  Vec2 HandleAt() const { return Vec2(handleRect->transform()->position()); }
  Vec2 RingAt() const { return Vec2(ringRect->transform()->position()); }

  // Each Joystick call overwrites both pointers, so they belong to the stick built last.
  RectTransform* ringRect = nullptr;
  RectTransform* handleRect = nullptr;
};

// The stick follows the finger up to 150 px, and an axis is that offset divided by 150, times its
// scale. A move of (180, 240) is 300 px long, so it is halved to (90, 120) and reads (0.6, 0.8).
TEST_F(MobileControlsTest, JoystickStickClampsToItsRangeAndHonoursAxisFlagsAndScales) {
  struct Case {
    const char* what;
    Vec2 move;
    bool useX, useY;
    Vec2 scale;
    Vec2 handleOffset;
    Vec2 axes;
  };
  // Scaling comes after the clamp, so an axis can pass 1: 120 px is 0.8 of the range, and a scale
  // of 3 makes it 2.4.
  const Case cases[] = {
      {"300 px right stops at the range", {300, 0}, true, true, {1, 1}, {150, 0}, {1, 0}},
      {"the x scale multiplies the stick", {300, 0}, true, true, {2, 1}, {150, 0}, {2, 0}},
      {"inside the range reads the fraction", {60, -30}, true, true, {1, 1}, {60, -30}, {0.4f, -0.2f}},
      {"a diagonal is shortened along itself", {180, 240}, true, true, {1, 1}, {90, 120}, {0.6f, 0.8f}},
      {"without the y axis vertical moves nothing", {0, 120}, true, false, {1, 1}, {0, 0}, {0, 0}},
      {"without the y axis only x counts", {75, 120}, true, false, {1, 1}, {75, 0}, {0.5f, 0}},
      {"without the x axis only y counts", {75, 120}, false, true, {1, 3}, {0, 120}, {0, 2.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the axes written by the case before. Otherwise the check that Vertical has no entry
    // would fail, since earlier cases wrote it.
    Restart();
    MobileMovementJoystick* stick = Joystick([&](MobileMovementJoystick& j) {
      j.useAxisX = c.useX;
      j.useAxisY = c.useY;
      j.axisXScale = c.scale.x;
      j.axisYScale = c.scale.y;
    });
    Frame();
    // Slightly off centre, so a handle that jumps to the finger can be told from one that stays at
    // rest.
    const Vec2 press = kStickAt + Vec2(10, 10);
    MouseDown(press);
    ASSERT_TRUE(stick->IsDragging());
    EXPECT_EQ(HandleAt(), press);  // floating: the handle starts under the finger
    EXPECT_EQ(RingAt(), press);
    MouseMove(press + c.move);
    EXPECT_NEAR(HandleAt().x, press.x + c.handleOffset.x, 1e-3);
    EXPECT_NEAR(HandleAt().y, press.y + c.handleOffset.y, 1e-3);
    EXPECT_NEAR(Axis("Horizontal"), c.axes.x, 1e-5);
    EXPECT_NEAR(Axis("Vertical"), c.axes.y, 1e-5);
    // An unused axis must not be written even as zero, because that would overwrite what another
    // control stored under the same name.
    if (!c.useY) {
      EXPECT_EQ(InputManager::simulateAxis().count("Vertical"), 0u);
    }
    MouseUp();
    EXPECT_FALSE(stick->IsDragging());
    EXPECT_EQ(Axis("Horizontal"), 0);
    EXPECT_EQ(Axis("Vertical"), 0);
    EXPECT_EQ(HandleAt(), kStickAt);  // back at rest
    EXPECT_EQ(RingAt(), kStickAt);
    // The touches are kept for the class and not for one stick, so the release has to take its
    // pointer id out again.
    EXPECT_TRUE(MobileMovementJoystick::JoystickTouches().empty());
  }
}

TEST_F(MobileControlsTest, FixedJoystickStartsAtRestAndHoldsItsButtonsWhileTouched) {
  int downs = 0, ups = 0;
  MobileMovementJoystick* stick = Joystick([](MobileMovementJoystick& j) {
    j.fixControllerPosition = true;
    j.useButtons = true;
    j.buttonKeyNames = {"Fire1", "Jump"};
    j.setAsLastSiblingOnDrag = true;
  });
  Panel("Later", {1000, 600}, {50, 50});  // drawn after the joystick
  // Taken before the press, because the release must bring back exactly this index.
  const int order = stick->transform()->GetSiblingIndex();
  stick->onPointerDown.AddListener([&] { ++downs; });
  stick->onPointerUp.AddListener([&] { ++ups; });
  Frame();
  // With a fixed position the press leaves the handle alone, and offsets count from the rest
  // point. The later move to 75 px reads 75 / 150 = 0.5, although the finger has gone 25 px to the
  // left since the press.
  MouseDown(kStickAt + Vec2(100, 0));
  EXPECT_EQ(HandleAt(), kStickAt);
  EXPECT_GT(stick->transform()->GetSiblingIndex(), order);  // on top while held
  EXPECT_TRUE(Held("Fire1"));
  EXPECT_TRUE(Held("Jump"));
  EXPECT_THAT(MobileMovementJoystick::JoystickTouches(), ::testing::ElementsAre(EventSystem::kMousePointerId));
  MouseMove(kStickAt + Vec2(75, 0));  // 75 px from where the handle rests
  EXPECT_NEAR(Axis("Horizontal"), 0.5f, 1e-5);
  MouseUp();
  EXPECT_FALSE(Held("Fire1"));
  EXPECT_FALSE(Held("Jump"));
  EXPECT_EQ(stick->transform()->GetSiblingIndex(), order);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

// A swipe value is the movement of one frame and not a distance from the press, so it falls back
// to 0 as soon as a frame brings no movement.
TEST_F(MobileControlsTest, JoystickSwipeModeValuesLastTheFrameOfTheDragOnly) {
  Joystick([](MobileMovementJoystick& j) {
    j.mode = MobileMovementJoystick::EMode::SwipeArea;
    j.xSensitivity = 2;
    // Would turn the expected 40 into 400 if it were applied here.
    j.axisXScale = 10;  // stick mode only
  });
  Frame();
  MouseDown(kStickAt);
  MouseMove(kStickAt + Vec2(30, -20));
  // Read during each frame's Update: the move's 10 px × 2 × 0.02 s × 100, then 0.
  std::vector<float> reads;
  // The value is gone once the next frame has run, so it has to be collected from inside Update.
  struct Reader : Component {
    std::vector<float>* out = nullptr;
    void Update() override { out->push_back(InputManager::GetAxis("Horizontal", false)); }
  };
  // Added after the first move, so that the 30 px swipe is not among the reads.
  GameObject::Create("Reader")->AddComponent<Reader>()->out = &reads;
  MouseMove(kStickAt + Vec2(40, -20));  // 10 px more
  Frame();                              // no movement
  EXPECT_THAT(reads, ::testing::ElementsAre(::testing::FloatNear(10 * 2 * kFrame * 100, 1e-4), 0.0f));
  EXPECT_EQ(Axis("Horizontal"), 0);
  EXPECT_EQ(Axis("Vertical"), 0);
}

// The first finger keeps the stick, and a second press changes neither the axis nor the touch
// list. The pointer id is not compared on release, so lifting finger 2 frees the stick while
// finger 1 is still down.
TEST_F(MobileControlsTest, ASecondPressOnAHeldJoystickIsIgnoredButItsReleaseLetsGo) {
  input().setMobilePlatform(true);
  MobileMovementJoystick* stick = Joystick([](MobileMovementJoystick& j) { j.fixControllerPosition = true; });
  Frame();
  // Touch calls take effect in the frame that follows, so each step needs its own Frame.
  input().BeginTouch(1, kStickAt);
  Frame();
  input().MoveTouch(1, kStickAt + Vec2(75, 0));
  Frame();
  EXPECT_NEAR(Axis("Horizontal"), 0.5f, 1e-5);
  input().BeginTouch(2, kStickAt + Vec2(-100, 0));
  Frame();
  EXPECT_TRUE(stick->IsDragging());
  EXPECT_NEAR(Axis("Horizontal"), 0.5f, 1e-5);
  EXPECT_THAT(MobileMovementJoystick::JoystickTouches(), ::testing::ElementsAre(1));
  input().EndTouch(2, kStickAt + Vec2(-100, 0));
  Frame();
  EXPECT_FALSE(stick->IsDragging());
  EXPECT_EQ(Axis("Horizontal"), 0);
}

TEST_F(MobileControlsTest, JoystickIgnoresPressesWhenNotInteractableAndZeroesWhenDisabled) {
  MobileMovementJoystick* stick = Joystick([](MobileMovementJoystick& j) { j.interactable = false; });
  Frame();
  MouseDown(kStickAt);
  MouseMove(kStickAt + Vec2(100, 0));
  EXPECT_FALSE(stick->IsDragging());
  // Looks for the entry and not its value, since an ignored press must write nothing at all.
  EXPECT_EQ(InputManager::simulateAxis().count("Horizontal"), 0u);
  MouseUp();

  // The flag counts at the time of the press, so the same stick works again without being enabled
  // anew.
  stick->interactable = true;
  MouseDown(kStickAt);
  MouseMove(kStickAt + Vec2(100, 0));
  ASSERT_GT(Axis("Horizontal"), 0);
  // Disabled while still held: the axis must drop at once, or the character would go on moving
  // with no release to stop it.
  stick->setEnabled(false);
  EXPECT_EQ(Axis("Horizontal"), 0);
}

// Hiding works on the stick's own group only. Ring and handle keep their idle alphas on their own
// groups, even while the whole stick is at 0.
TEST_F(MobileControlsTest, JoystickAlphasFollowItsStateAndTheStoredLayoutAlpha) {
  MobileMovementJoystick* stick = Joystick([&](MobileMovementJoystick& j) {
    j.hideWhileIdle = true;
    j.backgroundAlphaWhileIdling = 0.3f;
    j.backgroundAlphaWhileMoving = 0.9f;
    j.handlerAlphaWhileIdling = 0.4f;
    j.handlerAlphaWhileMoving = 0.8f;
  });
  CanvasGroup* ring = ringRect->GetComponent<CanvasGroup>();
  CanvasGroup* handle = handleRect->GetComponent<CanvasGroup>();
  Frame();
  EXPECT_EQ(stick->canvasGroup()->alpha(), 0);  // hidden while idle
  EXPECT_FLOAT_EQ(ring->alpha(), 0.3f);
  EXPECT_FLOAT_EQ(handle->alpha(), 0.4f);
  MouseDown(kStickAt);
  EXPECT_EQ(stick->canvasGroup()->alpha(), 1);
  EXPECT_FLOAT_EQ(ring->alpha(), 0.9f);
  EXPECT_FLOAT_EQ(handle->alpha(), 0.8f);
  MouseUp();
  EXPECT_EQ(stick->canvasGroup()->alpha(), 0);
  EXPECT_FLOAT_EQ(handle->alpha(), 0.4f);
}

TEST_F(MobileControlsTest, JoystickTakesTheLayoutAlphaAsItsShownAlpha) {
  Image* pad = Panel("Stick", kStickAt, {300, 300});
  Image* handle = Panel("Handle", {150, 150}, {80, 80}, pad->GetComponent<RectTransform>());
  handle->setRaycastTarget(false);
  // Added before the stick, so its alpha of 0.5 is already there for the stick to take as its
  // shown alpha.
  auto* config = pad->gameObject()->AddComponentWith<MobileInputConfig>([](MobileInputConfig& c) {
    c.saveKey = "STICK";
    c.defaultPosition = kStickAt;
    c.defaultAlpha = 0.5f;
  });
  auto* stick = pad->gameObject()->AddComponentWith<MobileMovementJoystick>([&](MobileMovementJoystick& j) {
    j.controllerHandler = handle->GetComponent<RectTransform>();
    j.hideWhileIdle = true;
  });
  EXPECT_FLOAT_EQ(stick->defaultCanvasGroupAlpha(), 0.5f);
  EXPECT_EQ(stick->canvasGroup()->alpha(), 0);
  // Saving works in edit mode only, and it is the load that passes the new alpha on to the stick.
  // The idle stick stays at 0, and 0.6 appears with the next press.
  config->isEditMode = true;
  config->SetAlpha(0.6f);
  config->SaveAlpha();
  config->LoadAlpha();
  EXPECT_FLOAT_EQ(stick->defaultCanvasGroupAlpha(), 0.6f);
  Frame();
  MouseDown(kStickAt);
  ASSERT_TRUE(stick->IsDragging());
  EXPECT_FLOAT_EQ(stick->canvasGroup()->alpha(), 0.6f);
}

TEST_F(MobileControlsTest, ButtonHoldsItsNameWhilePressedAndShowsItsAlphas) {
  Image* face = Panel("Bomb", {900, 200}, {120, 120});
  auto* button = face->gameObject()->AddComponentWith<MobileInputButton>([](MobileInputButton& b) {
    b.keyName = "Fire1";
    b.alphaWhileIdling = 0.9f;
    b.alphaWhilePressing = 0.5f;
  });
  // The panel was given no group, so the button must have supplied this one.
  ASSERT_NE(button->canvasGroup(), nullptr);
  EXPECT_FLOAT_EQ(button->canvasGroup()->alpha(), 0.9f);
  Frame();
  MouseDown({900, 200});
  EXPECT_TRUE(Held("Fire1"));
  EXPECT_TRUE(button->buttonAlreadyDown());
  EXPECT_FLOAT_EQ(button->canvasGroup()->alpha(), 0.5f);
  Frame();
  EXPECT_TRUE(InputManager::GetButtonDown("Fire1"));  // edges are seen a frame late
  MouseUp();
  EXPECT_FALSE(Held("Fire1"));
  EXPECT_FLOAT_EQ(button->canvasGroup()->alpha(), 0.9f);
}

TEST_F(MobileControlsTest, ADisabledButtonReleasesOnlyWhatItHeld) {
  Image* held = Panel("Held", {900, 200}, {120, 120});
  auto* heldButton = held->gameObject()->AddComponentWith<MobileInputButton>([](MobileInputButton& b) { b.keyName = "Fire1"; });
  Image* idle = Panel("Idle", {1100, 200}, {120, 120});
  auto* idleButton = idle->gameObject()->AddComponentWith<MobileInputButton>([](MobileInputButton& b) { b.keyName = "Fire2"; });
  Frame();
  MouseDown({900, 200});
  ASSERT_TRUE(Held("Fire1"));
  // Switched off while the pointer is still down, so the button itself has to give up the name.
  heldButton->setEnabled(false);
  idleButton->setEnabled(false);
  EXPECT_FALSE(Held("Fire1"));
  EXPECT_FALSE(heldButton->buttonAlreadyDown());
  // A release written for an untouched name would raise a false up edge a frame later.
  EXPECT_EQ(InputManager::simulateInputs().count("Fire2"), 0u);  // nothing written
}

// The layout alpha multiplies the button's own alphas. The bare button shows 0.5 × 0.9 = 0.45 from
// the start.
TEST_F(MobileControlsTest, ButtonAlphaUsesTheLayoutAlphaFromTheNextStateChange) {
  Image* face = Panel("Bomb", {900, 200}, {120, 120});
  face->gameObject()->AddComponent<CanvasGroup>();
  auto* config = face->gameObject()->AddComponentWith<MobileInputConfig>([](MobileInputConfig& c) {
    c.saveKey = "BOMB";
    c.defaultPosition = {900, 200};
    c.defaultAlpha = 0.5f;
  });
  auto* button = face->gameObject()->AddComponentWith<MobileInputButton>([](MobileInputButton& b) {
    b.keyName = "Fire1";
    b.alphaWhilePressing = 0.8f;
  });
  EXPECT_FLOAT_EQ(button->alphaMultiplier(), 0.5f);  // loaded before the button subscribed
  EXPECT_FLOAT_EQ(button->canvasGroup()->alpha(), 0.5f);

  // Without a group of its own the button's new group starts at the layout alpha × idle alpha.
  Image* bare = Panel("Bare", {500, 200}, {120, 120});
  bare->gameObject()->AddComponentWith<MobileInputConfig>([](MobileInputConfig& c) {
    c.saveKey = "BARE";
    c.defaultPosition = {500, 200};
    c.defaultAlpha = 0.5f;
  });
  auto* bareButton = bare->gameObject()->AddComponentWith<MobileInputButton>([](MobileInputButton& b) {
    b.keyName = "Fire2";
    b.alphaWhileIdling = 0.9f;
  });
  EXPECT_FLOAT_EQ(bareButton->canvasGroup()->alpha(), 0.45f);
  config->isEditMode = true;
  config->SetAlpha(0.25f);
  config->SaveAlpha();
  // The multiplier changes with the load, but the group is only repainted when the button changes
  // state. The press below then gives 0.25 × 0.8 = 0.2.
  config->LoadAlpha();
  EXPECT_FLOAT_EQ(button->alphaMultiplier(), 0.25f);
  Frame();
  MouseDown({900, 200});
  ASSERT_TRUE(Held("Fire1"));
  EXPECT_FLOAT_EQ(button->canvasGroup()->alpha(), 0.25f * 0.8f);
}

// The press flips the switch and the release does nothing, so the second press is checked before
// any release.
TEST_F(MobileControlsTest, ButtonToggleFlipsOnEachPress) {
  Image* face = Panel("Run", {900, 200}, {120, 120});
  auto* toggle = face->gameObject()->AddComponentWith<MobileInputToggle>([](MobileInputToggle& t) {
    t.keyName = "Fire3";
    t.alphaWhileOff = 0.4f;
    t.alphaWhileOn = 1;
  });
  std::vector<bool> raised;
  toggle->onToggle.AddListener([&](bool on) { raised.push_back(on); });
  Frame();
  ASSERT_NE(toggle->canvasGroup(), nullptr);
  EXPECT_FLOAT_EQ(toggle->canvasGroup()->alpha(), 0.4f);
  MouseDown({900, 200});
  MouseUp();
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(Held("Fire3"));  // released pointer, switch still on
  EXPECT_FLOAT_EQ(toggle->canvasGroup()->alpha(), 1);
  MouseDown({900, 200});
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(Held("Fire3"));
  EXPECT_FLOAT_EQ(toggle->canvasGroup()->alpha(), 0.4f);
  EXPECT_THAT(raised, ::testing::ElementsAre(true, false));
}

TEST_F(MobileControlsTest, AxisToggleRewritesItsOnValueEveryFrameUntilSwitchedOff) {
  Image* face = Panel("Walk", {900, 200}, {120, 120});
  auto* toggle = face->gameObject()->AddComponentWith<MobileInputToggleAxis>([](MobileInputToggleAxis& t) {
    t.axisName = "Vertical";
    t.axisValueWhileOn = 0.5f;
    t.axisValueWhenOff = -0.25f;
  });
  Frame();
  // Writes the axis straight away, without waiting for a frame.
  toggle->SetIsOn(true);
  EXPECT_FLOAT_EQ(Axis("Vertical"), 0.5f);
  for (int frame = 0; frame < 3; ++frame) {
    // Stands in the way on purpose: the switched-on toggle must win this axis back in every frame.
    InputManager::SetAxis("Vertical", 0);  // another writer
    Frame();
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0.5f) << "frame " << frame;
  }
  MouseDown({900, 200});  // a press switches it off
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FLOAT_EQ(Axis("Vertical"), -0.25f);
  // The off value stays, because a simulated axis keeps what was last written to it.
  Frames(2);
  EXPECT_FLOAT_EQ(Axis("Vertical"), -0.25f);
}

}  // namespace
}  // namespace gb::test
