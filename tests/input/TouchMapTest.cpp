/*
 * Runs the real game content up to a map and checks that pushing the on-screen joystick moves the
 * local player's character in the world. One pass uses the mouse, the other a touch, and each has
 * its own runtime. Input is injected into the physical devices, becomes a virtual axis through the
 * joystick, and ends as a change of the character's position over the following frames.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameContent.h"
#include "app/GameScenes.h"
#include "arena/scene/MapScenes.h"
#include "input/InputManager.h"
#include "input/MobileMovementJoystick.h"
#include "input/OnScreenControls.h"
#include "net/BaseNetworkGameCharacter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/UiScreen.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;

// The joystick of the on-screen controls walks the player's character on a map, fed by the
// mouse of a desktop in touch mode or by a finger on a mobile device.
TEST(TouchMapTest, TheJoystickWalksThePlayersCharacter) {
  for (bool mobile : {false, true}) {
    SCOPED_TRACE(mobile ? "finger on a mobile device" : "mouse in touch mode");
    fs::path profile = fs::temp_directory_path() / ("gb-touch-map-" + std::to_string(::getpid()));
    {
      // The inner block ends the runtime before its profile folder is removed, so the second pass
      // starts from an empty one.
      Runtime runtime{RuntimeOptions{.seed = 3, .profileDir = profile}};
      Runtime::Scope scope{runtime};
      runtime.log().setEcho(false);
      UiScreen::SetSize(1280, 720);
      PhysicalInput& input = PhysicalInput::Current();
      input.setMobilePlatform(mobile);
      RegisterGameScenes(LoadGameContent(ResolveContentFolder({})));
      // Has to come before the map is opened, since the controls are built as scenes load.
      OnScreenControls::BuildInScenesOtherThan(kMenuSceneName);
      ASSERT_TRUE(OpenMapAfterMenu("MapMeadow"));
      // Spawning takes some frames; the wait gives up after 300 of them, 5 seconds of game time,
      // and the assertion below then reports the missing character.
      for (int i = 0; i < 300 && !BaseNetworkGameCharacter::Local(); ++i) runtime.Frame(kFrame);
      runtime.Frames(static_cast<int>(2.0f / kFrame), kFrame);  // the match screen uncovers the map

      auto joysticks = runtime.scenes().FindObjectsOfType<MobileMovementJoystick>();
      ASSERT_EQ(joysticks.size(), 1u);  // in the map scene only, once
      EXPECT_TRUE(InputManager::useMobileInputOnNonMobile());
      ASSERT_NE(BaseNetworkGameCharacter::Local(), nullptr) << "the player's character spawned";
      GameObject* character = BaseNetworkGameCharacter::Local()->gameObject();
      const Vec3 before = character->transform()->position();

      const Vec2 stick = Vec2(joysticks.front()->transform()->position());
      const Vec2 right = stick + Vec2(100, 0);
      if (mobile) {
        input.BeginTouch(7, stick);
        // The press gets a frame of its own at the centre, so the move after it is seen as a drag
        // from there. Finger 7 keeps its id from begin to end.
        runtime.Frame(kFrame);
        input.MoveTouch(7, right);
      } else {
        input.InjectPointer(stick);
        input.InjectMouseButton(0, true);
        runtime.Frame(kFrame);
        input.InjectPointer(right);
      }
      // Half a second of walking, enough for the character to cover more than 0.5 units.
      runtime.Frames(30, kFrame);
      EXPECT_GT(InputManager::GetAxis("Horizontal", false), 0.8f);
      EXPECT_EQ(InputManager::GetAxis("Vertical", false), 0);
      const Vec3 after = character->transform()->position();
      EXPECT_GT(after.x - before.x, 0.5f) << "the character walked right";
      EXPECT_NEAR(after.z, before.z, 0.2f);

      if (mobile) {
        input.EndTouch(7, right);
      } else {
        input.InjectMouseButton(0, false);
      }
      runtime.Frames(2, kFrame);
      EXPECT_EQ(InputManager::GetAxis("Horizontal", false), 0);
    }
    fs::remove_all(profile);
  }
}

}  // namespace
}  // namespace gb
