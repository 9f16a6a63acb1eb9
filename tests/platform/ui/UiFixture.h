#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"

namespace gb {
inline void PrintTo(const UiRect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace gb

namespace gb::test {

// A headless runtime with one root canvas at the 1280 × 720 design size (scale 1).
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : runtime(RuntimeOptions{.seed = 1}), scope(runtime) {
    runtime.log().setEcho(false);
    UiScreen::SetSize(1280, 720);
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    root = canvasObject->GetComponent<RectTransform>();
  }

  // An element with the given layout under `parent` (the canvas by default).
  RectTransform* Element(const std::string& name, Vec2 anchoredPosition, Vec2 size, RectTransform* parent = nullptr,
                         Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = GameObject::Create(name, (parent ? parent : root)->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->SetLayout(anchorMin, anchorMax, pivot, anchoredPosition, size);
    return r;
  }
  // An element with an Image, so it catches pointer hits.
  Image* Panel(const std::string& name, Vec2 anchoredPosition, Vec2 size, RectTransform* parent = nullptr) {
    return Element(name, anchoredPosition, size, parent)->gameObject()->AddComponent<Image>();
  }
  // The screen point (y up) at an offset from the screen centre.
  static Vec2 Screen(Vec2 fromCenter) { return Vec2(640, 360) + fromCenter; }

  EventSystem& events() { return EventSystem::Current(); }

  Runtime runtime;
  Runtime::Scope scope;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;
};

}  // namespace gb::test
