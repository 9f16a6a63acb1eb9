#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "input/IMobileInputArea.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiEventHandlers.h"

namespace gb {


class MobileInputConfig;
class RectTransform;

// An on-screen movement stick. In `Default` mode the handle follows the finger up to
// `movementRange` pixels from where the press began and the axes read the offset over the
// range (-1..1, times the axis scales); in `SwipeArea` mode the axes read the finger's movement
// during the frame and go back to 0 at its end. While held it can also hold buttons.
class MobileMovementJoystick : public Component,
                               public IMobileInputArea,
                               public IPointerDownHandler,
                               public IPointerUpHandler,
                               public IDragHandler {
 public:
  enum class EMode { Default = 0, SwipeArea = 1 };

  // The pointer ids held by any joystick of the current runtime.
  static std::set<std::int32_t>& JoystickTouches();

  std::int32_t movementRange = 150;
  bool fixControllerPosition = false;
  bool useAxisX = true;
  bool useAxisY = true;
  std::string axisXName = "Horizontal";
  std::string axisYName = "Vertical";
  EMode mode = EMode::Default;
  bool interactable = true;
  bool setAsLastSiblingOnDrag = false;
  bool hideWhileIdle = false;
  float axisXScale = 1;
  float axisYScale = 1;
  float xSensitivity = 1;
  float ySensitivity = 1;
  bool useButtons = false;
  std::vector<std::string> buttonKeyNames;
  Ref<RectTransform> controllerBackground;  // optional
  float backgroundAlphaWhileIdling = 1;
  float backgroundAlphaWhileMoving = 1;
  Ref<RectTransform> controllerHandler;  // required
  float handlerAlphaWhileIdling = 1;
  float handlerAlphaWhileMoving = 1;
  Event<> onPointerDown;
  Event<> onPointerUp;

  bool IsDragging() const { return _isDragging; }
  Vec2 CurrentPosition() const { return _currentPosition; }
  float defaultCanvasGroupAlpha() const { return _defaultCanvasGroupAlpha; }
  CanvasGroup* canvasGroup() const { return _canvasGroup.get(); }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  struct Touches {
    std::set<std::int32_t> ids;
  };

  void UpdateAxis(Vec2 value);
  void EnterIdle();
  void EnterDragging();
  void SetAlpha(CanvasGroup* group, float alpha);
  void ClearSwipe();

  bool _isDragging = false;
  Vec2 _currentPosition{0, 0};
  Vec3 _backgroundOffset{0, 0, 0};
  Vec3 _defaultControllerLocalPosition{0, 0, 0};
  Vec2 _startDragPosition{0, 0};
  Vec2 _startDragLocalPosition{0, 0};
  int _defaultSiblingIndex = 0;
  Ref<CanvasGroup> _canvasGroup;
  Ref<CanvasGroup> _backgroundCanvasGroup;
  Ref<CanvasGroup> _handlerCanvasGroup;
  float _defaultCanvasGroupAlpha = 1;
  Ref<MobileInputConfig> _config;
  Event<float>::ListenerId _alphaListener = 0;
  Runtime::HookId _endOfFrameHook = 0;
  bool _swipping = false;
};

}  // namespace gb
