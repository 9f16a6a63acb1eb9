#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiEventHandlers.h"

namespace gb {

class CanvasGroup;
class RectTransform;

// The player's layout of one on-screen control: its anchored position, scale and alpha, kept
// in the preference store under `saveKey` followed by "_X", "_Y", "_SCALE" and "_ALPHA", and
// loaded every time the control is enabled. In edit mode the control can be dragged, and its
// current values can be saved or reset to the defaults.
class MobileInputConfig : public Component,
                          public IPointerDownHandler,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler {
 public:
  static constexpr const char* KEY_X = "_X";
  static constexpr const char* KEY_Y = "_Y";
  static constexpr const char* KEY_SCALE = "_SCALE";
  static constexpr const char* KEY_ALPHA = "_ALPHA";

  std::string saveKey = "_ANY_KEY_NAME_";
  Vec2 defaultPosition{0, 0};
  float defaultScale = 1;
  float minScale = 0.1f;
  float maxScale = 2;
  float defaultAlpha = 1;
  float minAlpha = 0.1f;
  float maxAlpha = 1;
  bool isEditMode = false;
  bool autoSave = false;
  Event<Vec3> onLoadPosition;
  Event<float> onLoadScale;
  Event<float> onLoadAlpha;
  Event<Vec3> onSavePosition;
  Event<float> onSaveScale;
  Event<float> onSaveAlpha;

  std::string SaveKeyX() const { return saveKey + KEY_X; }
  std::string SaveKeyY() const { return saveKey + KEY_Y; }
  std::string SaveKeyScale() const { return saveKey + KEY_SCALE; }
  std::string SaveKeyAlpha() const { return saveKey + KEY_ALPHA; }

  // The stored values, or the defaults when nothing is stored. Every write is flushed.
  Vec2 SavedPosition() const;
  void SetSavedPosition(Vec2 value);
  float SavedScale() const;
  void SetSavedScale(float value);
  float SavedAlpha() const;
  void SetSavedAlpha(float value);

  // The control as shown: its rectangle's anchored position, its uniform scale, its group's alpha.
  Vec2 CurrentPosition() const;
  void SetCurrentPosition(Vec2 value);
  float CurrentScale() const;
  void SetCurrentScale(float value);
  float CurrentAlpha();
  void SetCurrentAlpha(float value);

  void LoadPosition();
  void LoadScale();
  void LoadAlpha();
  // Edit mode only; nothing is written.
  void ResetPosition();
  void ResetScale();
  void ResetAlpha();
  // Edit mode only.
  void SavePosition();
  void SaveScale();
  void SaveAlpha();
  // Clamped to [minScale, maxScale] / [minAlpha, maxAlpha].
  void SetScale(float amount);
  void SetAlpha(float amount);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 private:
  RectTransform* Rect() const;
  CanvasGroup* Group();

  Ref<CanvasGroup> _canvasGroup;
  Vec2 _lastMousePosition{0, 0};
};

}  // namespace gb
