/*
 * Builds the touch controls and their layout editor in code, on a separate canvas. Small helpers
 * create laid-out elements, panels, labels, buttons and sliders; Build stacks them so that later
 * siblings lie above earlier ones, then wires the editor's buttons to the config manager. Each
 * movable control gets its config entry before its input component, and the manager comes after
 * the controls and sliders it works with. BuildInScenesOtherThan repeats Build from the runtime's
 * scene-loaded event.
 */
#include "input/OnScreenControls.h"

#include <string>

#include "input/InputManager.h"
#include "input/MobileInputButton.h"
#include "input/MobileInputConfig.h"
#include "input/MobileInputConfigManager.h"
#include "input/MobileMovementJoystick.h"
#include "input/MobilePinchArea.h"
#include "input/MobileSwipeAndPinchArea.h"
#include "input/MobileSwipeArea.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace gb {

namespace {

constexpr Vec4 kPadColor{0, 0, 0, 0};  // takes the presses, not drawn
// The controls' pictures are drawn as they are; the colours stand in for a missing picture.
constexpr Vec4 kRingColor{0.08f, 0.10f, 0.16f, 0.45f};
constexpr Vec4 kHandleColor{0.95f, 0.95f, 0.98f, 0.85f};
constexpr Vec4 kBombColor{0.90f, 0.30f, 0.18f, 0.9f};
// White leaves a picture's own colours unchanged; only the alpha thins it slightly.
constexpr Vec4 kPictureColor{1, 1, 1, 0.92f};

// Shows `picture` on the image, or its present colour when the picture cannot be loaded.
void UsePicture(Image* image, const std::string& picture) {
  // Must run before setColor: it keeps the panel's own colour as the placeholder, which the next
  // line overwrites with the picture tint.
  image->setPlaceholderColor(image->color());
  image->setColor(kPictureColor);
  image->setTexture(picture);
}
constexpr Vec4 kPanelColor{0.08f, 0.10f, 0.16f, 0.92f};
constexpr Vec4 kButtonColor{0.95f, 0.55f, 0.15f, 1};
constexpr Vec4 kTrackColor{0.25f, 0.28f, 0.36f, 1};
constexpr Vec4 kAccentColor{1.0f, 0.82f, 0.25f, 1};
constexpr Vec4 kTextColor{0.96f, 0.96f, 0.98f, 1};

// Passing one anchor as both minimum and maximum pins the element to a point, so `size` is its
// real size and `at` the offset of its centre from that point. Callers that want a stretched
// element pass zeros and replace the layout afterwards.
RectTransform* Element(const std::string& name, RectTransform* parent, Vec2 anchor, Vec2 at, Vec2 size) {
  GameObject* object = GameObject::Create(name, parent->transform());
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetLayout(anchor, anchor, {0.5f, 0.5f}, at, size);
  return rect;
}

Image* Panel(const std::string& name, RectTransform* parent, Vec2 anchor, Vec2 at, Vec2 size, Vec4 color) {
  auto* image = Element(name, parent, anchor, at, size)->gameObject()->AddComponent<Image>();
  image->setColor(color);
  return image;
}

Text* Label(const std::string& name, RectTransform* parent, const std::string& caption, float fontSize) {
  auto* rect = Element(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Replaces the zero-size layout from Element, so the centred caption follows the parent's size.
  rect->StretchToParent();
  auto* text = rect->gameObject()->AddComponent<Text>();
  text->setText(caption);
  text->setFontSize(fontSize);
  text->setAlignment(Text::Anchor::MiddleCenter);
  text->setColor(kTextColor);
  // Lets presses pass through the caption to the button or control it lies on.
  text->setRaycastTarget(false);
  return text;
}

Button* TextButton(const std::string& name, RectTransform* parent, Vec2 anchor, Vec2 at, Vec2 size,
                   const std::string& caption) {
  Image* face = Panel(name, parent, anchor, at, size, kButtonColor);
  auto* button = face->gameObject()->AddComponent<Button>();
  // The caption is a child of the face, so it moves, scales and hides together with the button.
  Label(name + "Label", face->GetComponent<RectTransform>(), caption, 22);
  return button;
}

// Lays out one row around `at`: the caption box is centred 250 to the left and the track 50 to the
// right. For `at` x = 0 the track runs from -130 to 230, which leaves 60 units after the caption
// box ending at -190.
Slider* LabelledSlider(const std::string& name, RectTransform* parent, Vec2 at, const std::string& caption) {
  auto* caption_ = Element(name + "Caption", parent, {0.5f, 0.5f}, at + Vec2(-250, 0), {120, 30});
  Label(name + "CaptionText", caption_, caption, 20);
  Image* track = Panel(name, parent, {0.5f, 0.5f}, at + Vec2(50, 0), {360, 16}, kTrackColor);
  auto* slider = track->gameObject()->AddComponent<Slider>();
  RectTransform* trackRect = track->GetComponent<RectTransform>();
  auto* fillArea = Element(name + "FillArea", trackRect, {0.5f, 0.5f}, {0, 0}, {0, 0});
  fillArea->StretchToParent();
  Image* fill = Panel(name + "Fill", fillArea, {0.5f, 0.5f}, {0, 0}, {0, 0}, kButtonColor);
  // The fill covers part of the track, so it must not take the presses meant for the slider
  // underneath.
  fill->setRaycastTarget(false);
  fill->GetComponent<RectTransform>()->StretchToParent();
  slider->setFillRect(fill->GetComponent<RectTransform>());
  auto* handleArea = Element(name + "HandleArea", trackRect, {0.5f, 0.5f}, {0, 0}, {0, 0});
  handleArea->StretchToParent();
  Image* handle = Panel(name + "Handle", handleArea, {0.5f, 0.5f}, {0, 0}, {28, 28}, kAccentColor);
  slider->setHandleRect(handle->GetComponent<RectTransform>());
  return slider;
}

// A layout entry on the control's object, added before the control so the control finds it.
MobileInputConfig* AddConfig(GameObject* object, const std::string& saveKey, Vec2 defaultPosition) {
  // The group first, so the stored alpha loads into it.
  object->AddComponent<CanvasGroup>();
  // Callers pass the position the control was just built at, so the default layout and the built
  // one agree. When moving a control, change the shared constant, not one of its two uses. The
  // save key identifies the stored entry, so renaming it detaches layouts players have already
  // saved.
  auto* config = object->AddComponentWith<MobileInputConfig>([&](MobileInputConfig& c) {
    c.saveKey = saveKey;
    c.defaultPosition = defaultPosition;
    c.minScale = 0.5f;
    c.maxScale = 1.6f;
    c.minAlpha = 0.2f;
  });
  return config;
}

}  // namespace

OnScreenControls OnScreenControls::Build() {
  InputManager::setUseMobileInputOnNonMobile(true);
  OnScreenControls out;

  GameObject* canvasObject = GameObject::Create("OnScreenControlsCanvas");
  out.canvas = canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->setSortingOrder(kSortingOrder);

  RectTransform* root = Element("OnScreenControls", out.canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  root->StretchToParent();

  // The camera area first, so every other control is drawn and hit above it.
  Image* cameraPad = Panel("CameraArea", root, {0.5f, 0.5f}, {0, 0}, {0, 0}, Vec4(0, 0, 0, 0));
  // The anchors span x from 0.45 to 1 and the full height, and the zero size adds nothing to that.
  // On a canvas 1000 units wide the area covers 450 to 1000, leaving the left part to the
  // joystick.
  cameraPad->GetComponent<RectTransform>()->SetLayout({0.45f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* cameraObject = cameraPad->gameObject();
  cameraObject->AddComponent<MobileSwipeAndPinchArea>();
  out.cameraSwipe = cameraObject->AddComponentWith<MobileSwipeArea>([](MobileSwipeArea& a) {
    a.axisXName = "Mouse X";
    a.axisYName = "Mouse Y";
    a.xSensitivity = 0.05f;
    a.ySensitivity = 0.05f;
  });
  out.cameraPinch = cameraObject->AddComponentWith<MobilePinchArea>([](MobilePinchArea& a) { a.sensitivity = 0.01f; });

  // The joystick: a faint pad that takes the presses, a ring and the handle.
  const Vec2 joystickAt{210, 210};
  Image* pad = Panel("MoveJoystick", root, {0, 0}, joystickAt, {340, 340}, kPadColor);
  GameObject* padObject = pad->gameObject();
  AddConfig(padObject, "TOUCH_MOVE_JOYSTICK", joystickAt);
  RectTransform* padRect = pad->GetComponent<RectTransform>();
  Image* ring = Panel("MoveJoystickRing", padRect, {0.5f, 0.5f}, {0, 0}, {220, 220}, kRingColor);
  // The ring and the handle let presses through to the pad, whose object carries the joystick.
  ring->setRaycastTarget(false);
  UsePicture(ring, "controls/joystick_ring");
  Image* handle = Panel("MoveJoystickHandle", padRect, {0.5f, 0.5f}, {0, 0}, {96, 96}, kHandleColor);
  handle->setRaycastTarget(false);
  UsePicture(handle, "controls/joystick_handle");
  // Gives the handle a group apart from the pad's, so its idle and moving alpha need not touch the
  // layout alpha stored for the whole control.
  handle->gameObject()->AddComponent<CanvasGroup>();
  out.joystick = padObject->AddComponentWith<MobileMovementJoystick>([&](MobileMovementJoystick& j) {
    // Equals the ring's radius (220 / 2), so the handle's centre can reach the ring's edge. The
    // 96-unit handle then extends to 110 + 48 = 158, still inside the pad's half-width of 170.
    // Change these sizes together.
    j.movementRange = 110;
    j.controllerBackground = ring->GetComponent<RectTransform>();
    j.controllerHandler = handle->GetComponent<RectTransform>();
    j.fixControllerPosition = true;
    j.handlerAlphaWhileIdling = 0.7f;
    j.handlerAlphaWhileMoving = 1;
  });

  // The bomb button.
  const Vec2 bombAt{-170, 170};
  // Anchored to the bottom right corner, so a negative x moves inwards: the button spans 90 to 250
  // units from the right edge and as much from the bottom.
  Image* bomb = Panel("BombButton", root, {1, 0}, bombAt, {160, 160}, kBombColor);
  AddConfig(bomb->gameObject(), "TOUCH_BOMB_BUTTON", bombAt);
  UsePicture(bomb, "controls/bomb_button");
  // Below the bomb drawn on the button.
  Label("BombButtonLabel", bomb->GetComponent<RectTransform>(), "BOMB", 28)
      ->GetComponent<RectTransform>()
      ->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -20}, {0, 0});
  out.bombButton = bomb->gameObject()->AddComponentWith<MobileInputButton>([](MobileInputButton& b) {
    b.keyName = "Fire1";
  });

  // The editor: the button that opens it, the bar of its actions and the sliders of the
  // selected control.
  // Below the match screen's score board.
  out.layoutButton = TextButton("LayoutButton", root, {1, 1}, {-100, -265}, {170, 50}, "Layout");
  // The bar takes 8 to 72 units below the top edge and the sliders panel 90 to 240, so the two do
  // not overlap.
  Image* bar = Panel("LayoutEditBar", root, {0.5f, 1}, {0, -40}, {600, 64}, kPanelColor);
  out.editBar = bar->gameObject();
  RectTransform* barRect = bar->GetComponent<RectTransform>();
  out.saveButton = TextButton("LayoutSave", barRect, {0.5f, 0.5f}, {-190, 0}, {170, 48}, "Save");
  out.resetButton = TextButton("LayoutReset", barRect, {0.5f, 0.5f}, {0, 0}, {170, 48}, "Reset");
  out.doneButton = TextButton("LayoutDone", barRect, {0.5f, 0.5f}, {190, 0}, {170, 48}, "Done");
  Image* sliders = Panel("LayoutSliders", root, {0.5f, 1}, {0, -165}, {600, 150}, kPanelColor);
  RectTransform* slidersRect = sliders->GetComponent<RectTransform>();
  RectTransform* selectedRect = Element("LayoutSelectedArea", slidersRect, {0.5f, 0.5f}, {0, 50}, {560, 34});
  Text* selected = Label("LayoutSelected", selectedRect, "", 20);
  out.scaleSlider = LabelledSlider("LayoutScale", slidersRect, {0, 5}, "Size");
  out.alphaSlider = LabelledSlider("LayoutAlpha", slidersRect, {0, -45}, "Opacity");

  // uiRoot holds just the sliders panel. The edit bar is outside it, so the listeners below show
  // and hide the bar themselves.
  out.manager = root->gameObject()->AddComponentWith<MobileInputConfigManager>([&](MobileInputConfigManager& m) {
    m.uiRoot = sliders->gameObject();
    m.scaleSlider = out.scaleSlider;
    m.alphaSlider = out.alphaSlider;
    m.textSelected = selected;
  });
  // The bar's active state doubles as the editing flag read by the Layout button, so it has to
  // start hidden.
  out.editBar->SetActive(false);

  // The listeners run after Build has returned, so they copy these handles instead of referring to
  // `out`, and test them before each use.
  Ref<MobileInputConfigManager> manager(out.manager);
  Ref<GameObject> editBar(out.editBar);
  auto close = [manager, editBar] {
    if (!manager || !editBar) return;
    manager->TurnOffEditMode();
    manager->DeselectMobileInput();
    // Reloading the stored layout drops unsaved changes. Drag the bomb button, press Save, drag it
    // again and press Done: it returns to the saved place.
    manager->LoadConfig();
    editBar->SetActive(false);
  };
  out.layoutButton->onClick.AddListener([manager, editBar, close] {
    if (!manager || !editBar) return;
    // A second press of Layout while editing acts just like Done.
    if (editBar->activeSelf()) {
      close();
      return;
    }
    manager->TurnOnEditMode();
    editBar->SetActive(true);
  });
  out.saveButton->onClick.AddListener([manager] {
    if (manager) manager->SaveConfig();
  });
  out.resetButton->onClick.AddListener([manager] {
    if (manager) manager->ResetConfig();
  });
  out.doneButton->onClick.AddListener(close);
  return out;
}

// Call this once per runtime: each call adds another listener, and two would build two sets of
// controls in a scene. The listener owns its copy of the name, since the parameter is gone by the
// time a scene loads.
void OnScreenControls::BuildInScenesOtherThan(std::string sceneName) {
  Runtime::Current().scenes().sceneLoaded.AddListener([sceneName = std::move(sceneName)](Scene& scene) {
    if (scene.name() != sceneName) Build();
  });
}

}  // namespace gb
