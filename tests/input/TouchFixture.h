#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"

namespace gb::test {

// A headless runtime on a profile folder of its own, with one root canvas at the 1280 × 720
// design size (so canvas pixels are screen pixels) and the virtual input in simulated mode.
// Input goes through the physical devices, as on a device: injected now, seen next frame.
class TouchFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 0.02f;

 protected:

  TouchFixture()
      : profile(std::filesystem::temp_directory_path() /
                ("gb-touch-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        runtime(std::make_unique<Runtime>(RuntimeOptions{.seed = 1, .profileDir = profile})),
        scope(std::make_unique<Runtime::Scope>(*runtime)) {
    SetUpRuntime();
  }
  ~TouchFixture() override {
    scope.reset();
    runtime.reset();
    std::filesystem::remove_all(profile);
  }

  // A new runtime on the same profile, as when the game is started again.
  void Restart() {
    scope.reset();
    runtime.reset();
    runtime = std::make_unique<Runtime>(RuntimeOptions{.seed = 1, .profileDir = profile});
    scope = std::make_unique<Runtime::Scope>(*runtime);
    SetUpRuntime();
  }

  // An image element (so it catches hits) centred at a screen point.
  Image* Panel(const std::string& name, Vec2 center, Vec2 size, RectTransform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, (parent ? parent : root)->transform());
    auto* rect = o->AddComponent<RectTransform>();
    rect->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
    return o->AddComponent<Image>();
  }

  PhysicalInput& input() { return PhysicalInput::Current(); }
  void Frame() { runtime->Frame(kFrame); }
  void Frames(int count) { runtime->Frames(count, kFrame); }
  static float Axis(const std::string& name) { return InputManager::GetAxis(name, false); }
  static bool Held(const std::string& name) { return InputManager::GetButton(name); }

  // The mouse: moved, pressed and released, each seen in the next frame.
  void MouseDown(Vec2 at) {
    input().InjectPointer(at);
    input().InjectMouseButton(0, true);
    Frame();
  }
  void MouseMove(Vec2 to) {
    input().InjectPointer(to);
    Frame();
  }
  void MouseUp() {
    input().InjectMouseButton(0, false);
    Frame();
  }

  std::filesystem::path profile;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Runtime::Scope> scope;
  RectTransform* root = nullptr;

 private:
  void SetUpRuntime() {
    runtime->log().setEcho(false);
    UiScreen::SetSize(1280, 720);
    GameObject* canvasObject = GameObject::Create("Canvas");
    root = canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    InputManager::setUseMobileInputOnNonMobile(true);
    EventSystem::Current();
  }
};

}  // namespace gb::test
