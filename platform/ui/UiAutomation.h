#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/input/KeyCode.h"

namespace gb {

class GameObject;

// Drives the current runtime's UI the way a person would, for tests and scripts: widgets are
// found among the active objects under the root canvases, the one drawn on top winning when
// several match (topmost canvas first, then the latest in draw order), and clicks, drags and typing go through the EventSystem's hit tests on the
// simulated pointer, so a covered or disabled widget does not react.
class UiAutomation {
 public:
  // The outcome of an action: empty `error` when it went through.
  struct Result {
    std::string error;
    bool ok() const { return error.empty(); }
  };

  static GameObject* FindByName(std::string_view name);
  // The object of the first Text whose visible text (markup removed) is `text`.
  static GameObject* FindByText(std::string_view text);
  // By name first, then by visible text.
  static GameObject* Find(std::string_view nameOrText);
  // The visible text of the first Text on the object or below it; empty when there is none.
  static std::string TextOf(const GameObject* object);
  // The centre of the object's rectangle in screen pixels (y up).
  static Vec2 ScreenCenter(const GameObject* object);

  // Press and release at the widget's centre.
  static Result Click(GameObject* widget);
  // Press at the widget's centre, move by `delta` in `steps` equal moves, release.
  static Result Drag(GameObject* widget, Vec2 delta, int steps = 4);
  // Press a slider's track where it shows `normalizedValue` (0..1 from its start) and
  // release there, as a person sets a slider by tapping it.
  static Result SlideTo(GameObject* slider, float normalizedValue);
  // Click the field to focus it, then type `text` into it. The edit stays open (press
  // Return to end it).
  static Result Type(GameObject* field, std::string_view text);
  // A key to the focused widget.
  static void PressKey(KeyCode key);
};

}  // namespace gb
