/*
 * Keeps the position, scale and opacity of an on-screen control in the preference store and
 * applies them whenever the control is enabled. Loading goes from the store to the control and
 * then raises an event; saving goes the other way and, like resetting and dragging, works only in
 * edit mode.
 */
#include "input/MobileInputConfig.h"

#include <algorithm>

#include "input/MobileInputConfigManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace gb {

Vec2 MobileInputConfig::SavedPosition() const {
  // Each coordinate falls back by itself, so a store holding only x combines it with the default
  // y.
  return {PlayerPrefs::GetFloat(SaveKeyX(), defaultPosition.x), PlayerPrefs::GetFloat(SaveKeyY(), defaultPosition.y)};
}

void MobileInputConfig::SetSavedPosition(Vec2 value) {
  PlayerPrefs::SetFloat(SaveKeyX(), value.x);
  PlayerPrefs::SetFloat(SaveKeyY(), value.y);
  PlayerPrefs::Save();
}

float MobileInputConfig::SavedScale() const { return PlayerPrefs::GetFloat(SaveKeyScale(), defaultScale); }

void MobileInputConfig::SetSavedScale(float value) {
  PlayerPrefs::SetFloat(SaveKeyScale(), value);
  PlayerPrefs::Save();
}

float MobileInputConfig::SavedAlpha() const { return PlayerPrefs::GetFloat(SaveKeyAlpha(), defaultAlpha); }

void MobileInputConfig::SetSavedAlpha(float value) {
  PlayerPrefs::SetFloat(SaveKeyAlpha(), value);
  PlayerPrefs::Save();
}

RectTransform* MobileInputConfig::Rect() const { return GetComponent<RectTransform>(); }

CanvasGroup* MobileInputConfig::Group() {
  // The search repeats until a group is found, so one added later by another component is still
  // picked up.
  if (!_canvasGroup) _canvasGroup = GetComponent<CanvasGroup>();
  return _canvasGroup.get();
}

Vec2 MobileInputConfig::CurrentPosition() const {
  RectTransform* rect = Rect();
  return rect ? rect->anchoredPosition() : Vec2(0, 0);
}

void MobileInputConfig::SetCurrentPosition(Vec2 value) {
  if (RectTransform* rect = Rect()) rect->setAnchoredPosition(value);
}

// Reading x is enough because SetCurrentScale writes the same value to all three axes.
float MobileInputConfig::CurrentScale() const { return transform()->localScale().x; }

void MobileInputConfig::SetCurrentScale(float value) { transform()->setLocalScale({value, value, value}); }

float MobileInputConfig::CurrentAlpha() {
  CanvasGroup* group = Group();
  // A control without a group counts as opaque, so SaveAlpha would then store 1.
  return group ? group->alpha() : 1.0f;
}

void MobileInputConfig::SetCurrentAlpha(float value) {
  if (CanvasGroup* group = Group()) group->setAlpha(value);
}

void MobileInputConfig::LoadPosition() {
  SetCurrentPosition(SavedPosition());
  // Reports the position read back from the control, which is (0, 0) when it has no RectTransform.
  onLoadPosition.Invoke(Vec3(CurrentPosition(), 0));
}

void MobileInputConfig::LoadScale() {
  SetCurrentScale(SavedScale());
  onLoadScale.Invoke(CurrentScale());
}

void MobileInputConfig::LoadAlpha() {
  float alpha = SavedAlpha();
  SetCurrentAlpha(alpha);
  // Passes on the stored value, not CurrentAlpha, which would be 1 for a control without a group
  // whatever was stored.
  onLoadAlpha.Invoke(alpha);
}

void MobileInputConfig::ResetPosition() {
  // Changes only the live control; the stored position remains until SavePosition runs.
  if (isEditMode) SetCurrentPosition(defaultPosition);
}

void MobileInputConfig::ResetScale() {
  if (isEditMode) SetCurrentScale(defaultScale);
}

void MobileInputConfig::ResetAlpha() {
  if (isEditMode) SetCurrentAlpha(defaultAlpha);
}

void MobileInputConfig::SavePosition() {
  if (!isEditMode) return;
  Vec2 position = CurrentPosition();
  // Stored before the event is raised, so a listener that reads SavedPosition gets the new value.
  SetSavedPosition(position);
  onSavePosition.Invoke(Vec3(position, 0));
}

void MobileInputConfig::SaveScale() {
  if (!isEditMode) return;
  float scale = CurrentScale();
  SetSavedScale(scale);
  onSaveScale.Invoke(scale);
}

void MobileInputConfig::SaveAlpha() {
  if (!isEditMode) return;
  float alpha = CurrentAlpha();
  SetSavedAlpha(alpha);
  onSaveAlpha.Invoke(alpha);
}

// std::clamp requires that minScale does not exceed maxScale. Values loaded from the store do not
// pass through this limit.
void MobileInputConfig::SetScale(float amount) { SetCurrentScale(std::clamp(amount, minScale, maxScale)); }

void MobileInputConfig::SetAlpha(float amount) { SetCurrentAlpha(std::clamp(amount, minAlpha, maxAlpha)); }

// Each enabling reloads the stored values, so edits that were not saved are lost when the control
// is disabled and enabled again.
void MobileInputConfig::OnEnable() {
  LoadPosition();
  LoadScale();
  LoadAlpha();
}

void MobileInputConfig::OnPointerDown(PointerEventData&) {
  if (!isEditMode) return;
  if (MobileInputConfigManager* manager = MobileInputConfigManager::Find()) manager->SelectMobileInput(this);
}

void MobileInputConfig::OnBeginDrag(PointerEventData& eventData) {
  // From the press, so the movement before the drag threshold was crossed counts too and the
  // control stays under the finger.
  if (isEditMode) _lastMousePosition = eventData.pressPosition;
}

void MobileInputConfig::OnDrag(PointerEventData& eventData) {
  if (!isEditMode) return;
  // Moves by the distance since the last event, which is why the position is updated afterwards.
  // With a press at x 100 and drags to 110 and 125, the steps are 10 and 15; without the update
  // the second would be 25.
  transform()->Translate(Vec3(eventData.position - _lastMousePosition, 0));
  _lastMousePosition = eventData.position;
}

void MobileInputConfig::OnEndDrag(PointerEventData&) {
  // Saving once at the end avoids a write to the store for every drag event.
  if (isEditMode && autoSave) SavePosition();
}

}  // namespace gb
