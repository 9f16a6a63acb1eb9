#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Text.h"

namespace gb {

class Button;
class Image;
class InputField;
class RectTransform;
class Slider;
class Toggle;

// Builds the common widgets of the game's screens in one consistent look. Positions and sizes
// are design pixels (1280 × 720) relative to the parent's centre unless anchors say otherwise.
struct UiFactory {
  static constexpr Vec4 kPanelColor{0.08f, 0.10f, 0.16f, 0.92f};
  static constexpr Vec4 kButtonColor{0.95f, 0.55f, 0.15f, 1};
  static constexpr Vec4 kTrackColor{0.25f, 0.28f, 0.36f, 1};
  static constexpr Vec4 kAccentColor{1.0f, 0.82f, 0.25f, 1};
  static constexpr Vec4 kTextColor{0.96f, 0.96f, 0.98f, 1};
  static constexpr Vec4 kMutedTextColor{0.72f, 0.75f, 0.82f, 1};
  static constexpr Vec4 kRowColor{0.14f, 0.17f, 0.25f, 1};

  // A root canvas scaled from the design resolution.
  static RectTransform* Canvas(const std::string& name, int sortingOrder = 0);
  static RectTransform* Element(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size);
  // An element that covers its parent.
  static RectTransform* Stretched(const std::string& name, RectTransform* parent, float inset = 0);
  static Image* Panel(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size,
                      Vec4 color = kPanelColor);
  static Text* Label(const std::string& name, RectTransform* parent, const std::string& text, Vec2 at,
                     Vec2 size, float fontSize = 22, Text::Anchor alignment = Text::Anchor::MiddleCenter);
  // A button whose visible text is `caption`.
  static Button* TextButton(const std::string& name, RectTransform* parent, const std::string& caption, Vec2 at,
                            Vec2 size = {260, 54});
  // A check box with its label to the right.
  static Toggle* CheckBox(const std::string& name, RectTransform* parent, const std::string& caption, Vec2 at);
  // A one-line text field showing `placeholder` while empty.
  static InputField* TextField(const std::string& name, RectTransform* parent, const std::string& placeholder,
                               Vec2 at, Vec2 size = {260, 46});
  // A horizontal 0..1 slider with a fill and a handle.
  static Slider* HorizontalSlider(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size = {320, 18});
};

}  // namespace gb
