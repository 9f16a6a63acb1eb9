/*
 * Builds a separate canvas with one text element in Awake, then moves that element to the
 * projected point in LateUpdate. The canvas is created in the scene, not under this object, so
 * enabling, disabling and destroying the component are passed on to it by hand through the refs.
 */
#include "platform/render/WorldLabel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gb {

namespace {
constexpr Vec2 kLabelSize{240, 30};
}

void WorldLabel::Awake() {
  GameObject* canvas = GameObject::CreateInScene(name() + "Label", *gameObject()->scene());
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* element = GameObject::Create("Text", canvas->transform());
  element->AddComponent<RectTransform>()->SetLayout({0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, kLabelSize);
  auto* label = element->AddComponent<Text>();
  label->setText(text);
  label->setFontSize(fontSize);
  label->setColor(color);
  label->setAlignment(Text::Anchor::LowerCenter);
  label->setRaycastTarget(false);
  _canvas.Reset(canvas);
  _label.Reset(label);
}

void WorldLabel::OnEnable() {
  if (GameObject* canvas = _canvas.get()) canvas->SetActive(true);
}

void WorldLabel::OnDisable() {
  if (GameObject* canvas = _canvas.get()) canvas->SetActive(false);
}

void WorldLabel::LateUpdate() {
  Text* label = _label.get();
  if (!label) return;
  label->setText(text);
  Camera* camera = Camera::main();
  // Without a camera the z of -1 fails the test below, so a missing camera and a point behind it
  // hide the label alike.
  Vec3 screen = camera ? camera->WorldToScreenPoint(transform()->position() + offset) : Vec3(0, 0, -1);
  bool visible = screen.z > 0;
  // Switches the text element, leaving the canvas's own active state to OnEnable and OnDisable.
  label->gameObject()->SetActive(visible);
  if (visible) label->transform()->setPosition({screen.x, screen.y, 0});
}

void WorldLabel::OnDestroy() {
  if (GameObject* canvas = _canvas.get()) Destroy(canvas);
}

}  // namespace gb
