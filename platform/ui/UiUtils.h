#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class InputField;
class RectTransform;
class Scene;

// Helpers of the UI toolkit shared by screens: keyboard focus, stretching and colours.
class UiUtils {
 public:
  UiUtils() = delete;

  // True when an input field of the active scene has keyboard focus. The fields are collected
  // once from the active scene (inactive ones included) and kept until the active scene
  // changes.
  static bool IsFocusInputField();
  // Drops the collected input fields so the next IsFocusInputField() collects them again.
  static void OnActiveSceneChanged_ResetInputField(const std::string& previousSceneName, Scene& scene);

  // Makes `rect` a child of `parentRect` covering exactly the parent's rectangle.
  static void SetAndStretchToParentSize(RectTransform* rect, RectTransform* parentRect);
  // `color` with its alpha replaced.
  static Vec4 SetAlpha(const Vec4& color, float alpha) { return {color.r, color.g, color.b, alpha}; }

 private:
  struct Statics {
    std::optional<std::vector<Ref<InputField>>> inputFields;
    bool isSetOnActiveSceneChanged_ResetInputField = false;
  };
};

}  // namespace gb
