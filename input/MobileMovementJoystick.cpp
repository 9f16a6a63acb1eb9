/*
 * Turns a press and drag on an on-screen stick into virtual axis values and, if asked, held
 * buttons. Awake records the resting place, background offset, sibling order and alpha that the
 * later handlers return to. A press fixes the origin and zeroes the axes, a drag measures from
 * that origin or from the last pointer position depending on the mode, and a release restores the
 * resting look. The pointer id stays in a set shared by the joysticks from press to release.
 */
#include "input/MobileMovementJoystick.h"

#include <stdexcept>

#include "input/InputManager.h"
#include "input/MobileInputConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace gb {

std::set<std::int32_t>& MobileMovementJoystick::JoystickTouches() {
  return Runtime::Current().Slot<Touches>().ids;
}

void MobileMovementJoystick::Awake() {
  // The handlers below use the handle without testing it, so a missing one has to stop the setup
  // here.
  if (!controllerHandler) {
    throw std::logic_error("MobileMovementJoystick on " + gameObject()->name() + " has no controllerHandler");
  }
  _canvasGroup = GetComponent<CanvasGroup>();
  if (!_canvasGroup) _canvasGroup = gameObject()->AddComponent<CanvasGroup>();
  if (RectTransform* background = controllerBackground.get()) {
    // Kept as a difference of world positions, so the background can follow the handle wherever a
    // press puts it.
    _backgroundOffset = background->transform()->position() - controllerHandler->transform()->position();
    _backgroundCanvasGroup = background->GetComponent<CanvasGroup>();
    SetAlpha(_backgroundCanvasGroup.get(), backgroundAlphaWhileIdling);
  }
  _handlerCanvasGroup = controllerHandler->GetComponent<CanvasGroup>();
  SetAlpha(_handlerCanvasGroup.get(), handlerAlphaWhileIdling);
  // Has to be read before EnterIdle, which may set the group's alpha to 0 and would make that the
  // default.
  _defaultCanvasGroupAlpha = _canvasGroup->alpha();
  _config = GetComponent<MobileInputConfig>();
  if (MobileInputConfig* config = _config.get()) {
    // Only records the value; EnterIdle and EnterDragging are what apply it to the group.
    _alphaListener = config->onLoadAlpha.AddListener([this](float value) { _defaultCanvasGroupAlpha = value; });
    // The configuration loads when it is enabled, which may be before this joystick subscribed.
    _defaultCanvasGroupAlpha = config->SavedAlpha();
  }
  _defaultControllerLocalPosition = controllerHandler->transform()->localPosition();
  _defaultSiblingIndex = transform()->GetSiblingIndex();
  // A swipe's axis values last until the end of the frame of its drag.
  _endOfFrameHook = Runtime::Current().AddFrameHook(FrameStage::EndOfFrame, [this] { ClearSwipe(); });
  EnterIdle();
}

void MobileMovementJoystick::OnDestroy() {
  // Both callbacks capture this object, so they have to be unregistered before it is gone.
  if (MobileInputConfig* config = _config.get()) config->onLoadAlpha.RemoveListener(_alphaListener);
  if (_endOfFrameHook) Runtime::Current().RemoveFrameHook(_endOfFrameHook);
  _endOfFrameHook = 0;
}

void MobileMovementJoystick::SetAlpha(CanvasGroup* group, float alpha) {
  if (group) group->setAlpha(alpha);
}

void MobileMovementJoystick::EnterIdle() {
  SetAlpha(_canvasGroup.get(), hideWhileIdle ? 0.0f : _defaultCanvasGroupAlpha);
}

void MobileMovementJoystick::EnterDragging() { SetAlpha(_canvasGroup.get(), _defaultCanvasGroupAlpha); }

void MobileMovementJoystick::UpdateAxis(Vec2 value) {
  // The axis scales belong to stick mode; swipe values arrive already multiplied by their
  // sensitivities.
  bool stick = mode == EMode::Default;
  if (useAxisX) InputManager::SetAxis(axisXName, value.x * (stick ? axisXScale : 1.0f));
  if (useAxisY) InputManager::SetAxis(axisYName, value.y * (stick ? axisYScale : 1.0f));
}

void MobileMovementJoystick::ClearSwipe() {
  // The hook runs every frame. Without this test it would also zero the axes of a stick that is
  // held still in Default mode.
  if (!_swipping) return;
  UpdateAxis({0, 0});
  _swipping = false;
}

void MobileMovementJoystick::OnPointerDown(PointerEventData& eventData) {
  // A second finger landing on a held stick is ignored, so the origin and the buttons stay with
  // the first press.
  if (!interactable || _isDragging) return;
  if (useButtons) {
    for (const std::string& name : buttonKeyNames) InputManager::SetButtonDown(name);
  }
  onPointerDown.Invoke();
  Transform* handle = controllerHandler->transform();
  if (fixControllerPosition) {
    handle->setLocalPosition(_defaultControllerLocalPosition);
  } else {
    // The handle jumps under the finger but keeps its own depth.
    handle->setPosition(Vec3(eventData.position, handle->position().z));
  }
  if (setAsLastSiblingOnDrag) transform()->SetAsLastSibling();
  if (RectTransform* background = controllerBackground.get()) {
    background->transform()->setPosition(handle->position() + _backgroundOffset);
  }
  SetAlpha(_backgroundCanvasGroup.get(), backgroundAlphaWhileMoving);
  SetAlpha(_handlerCanvasGroup.get(), handlerAlphaWhileMoving);
  // Taken from the handle, not the pointer. With a fixed handle, a press 30 pixels right of its
  // centre therefore counts as an offset of 30 at the first drag.
  _startDragPosition = Vec2(handle->position());
  _currentPosition = _startDragPosition;
  _startDragLocalPosition = Vec2(handle->localPosition());
  UpdateAxis({0, 0});
  JoystickTouches().insert(eventData.pointerId);
  _isDragging = true;
  EnterDragging();
}

void MobileMovementJoystick::OnDrag(PointerEventData& eventData) {
  if (!_isDragging) return;
  Vec2 frameDelta = eventData.position - _currentPosition;
  _currentPosition = eventData.position;
  Vec2 offset = eventData.position - _startDragPosition;
  float range = static_cast<float>(movementRange);
  // With a range of 110, a pull of (165, 0) is cut to (110, 0) and reads 1, while (55, 0) stays
  // and reads 0.5, before the axis scales.
  if (glm::length(offset) > range) offset = glm::normalize(offset) * range;
  // Done after the cut, so with Y off a long diagonal pull reads about 0.71 on X. The handle does
  // not move along an unused axis either.
  if (!useAxisX) offset.x = 0;
  if (!useAxisY) offset.y = 0;
  Transform* handle = controllerHandler->transform();
  handle->setLocalPosition(Vec3(_startDragLocalPosition + offset, handle->localPosition().z));
  if (mode == EMode::Default) {
    UpdateAxis(range > 0 ? offset / range : Vec2(0, 0));
  } else {
    // With sensitivity 1, a step of 10 pixels in a frame of 0.02 s gives 10 × 0.02 × 100 = 20. The
    // flag tells the end-of-frame hook to clear it.
    UpdateAxis(Vec2(frameDelta.x * xSensitivity, frameDelta.y * ySensitivity) * Time::deltaTime() * 100.0f);
    _swipping = true;
  }
}

void MobileMovementJoystick::OnPointerUp(PointerEventData& eventData) {
  if (setAsLastSiblingOnDrag) transform()->SetSiblingIndex(_defaultSiblingIndex);
  if (useButtons) {
    for (const std::string& name : buttonKeyNames) InputManager::SetButtonUp(name);
  }
  onPointerUp.Invoke();
  Transform* handle = controllerHandler->transform();
  // The handle goes back first, because the background's position is worked out from it.
  handle->setLocalPosition(_defaultControllerLocalPosition);
  if (RectTransform* background = controllerBackground.get()) {
    background->transform()->setPosition(handle->position() + _backgroundOffset);
  }
  SetAlpha(_backgroundCanvasGroup.get(), backgroundAlphaWhileIdling);
  SetAlpha(_handlerCanvasGroup.get(), handlerAlphaWhileIdling);
  UpdateAxis({0, 0});
  JoystickTouches().erase(eventData.pointerId);
  _isDragging = false;
  EnterIdle();
}

void MobileMovementJoystick::OnDisable() {
  UpdateAxis({0, 0});
  EnterIdle();
}

}  // namespace gb
