#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace gb {

// A one-line text entry. Pressing it gives it keyboard focus (the EventSystem's selection);
// while focused it takes typed text at the caret, Backspace, Delete, Left, Right, Home and
// End; Return ends the edit and Escape ends it with the text as it was when focus came;
// Tab moves focus to the canvas's next field (Shift+Tab to the previous one).
// Losing focus in any way (also by being disabled) ends the edit: `onEndEdit` runs with the
// text; a focused field that is destroyed ends its edit without it. `onValueChanged`
// runs after every change of the text.
//
// `characterLimit` (0: none) counts characters (code points), not bytes. `contentType`
// limits what can be entered: IntegerNumber takes digits and a leading minus sign,
// DecimalNumber also one decimal point, Password shows every character as "*". Text set
// from code passes the same checks (characters that may not be entered are dropped).
// The `textComponent` label shows the text on one line (markup and wrapping are switched
// off on it; a label below the field is clipped to the field, which gets a RectMask), scrolled
// while editing so the caret stays in view; the `placeholder` graphic is
// enabled only while the text is empty. While focused a caret blinks at the caret position.
class InputField : public Selectable, public IKeyboardHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Password };

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return _text; }
  void setText(std::string_view value) { SetText(value, true); }
  void SetTextWithoutNotify(std::string_view value) { SetText(value, false); }
  int characterLimit() const { return _characterLimit; }
  void setCharacterLimit(int value);
  ContentType contentType() const { return _contentType; }
  void setContentType(ContentType value);
  Text* textComponent() const { return _textComponent.get(); }
  void setTextComponent(Text* value);
  Graphic* placeholder() const { return _placeholder.get(); }
  void setPlaceholder(Graphic* value);

  bool isFocused() const { return _focused; }
  // Caret position in characters from the start.
  int caretPosition() const;
  void setCaretPosition(int characters);
  // Focus from code; the same as pressing the field.
  void ActivateInputField();
  void DeactivateInputField();
  // What the label shows: the text, or one "*" per character for passwords.
  std::string displayText() const;

  void OnSelect() override;
  void OnDeselect() override;
  void OnKeyDown(KeyCode key) override;
  void OnTextInput(std::string_view utf8) override;
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  // The blinking caret drawn while focused: a child of the label named "Caret".
  GameObject* caretObject() const { return _caretObject.get(); }

 private:
  void PlaceCaret(bool visible);
  // Tab (Shift+Tab backwards): focus the next interactable field of the canvas in draw order.
  void FocusNeighbour();
  void SetText(std::string_view value, bool notify);
  // Whether `codePoint` may go in at byte offset `at` of `text`.
  bool Accepts(const std::string& text, std::size_t at, char32_t codePoint) const;
  std::string Sanitize(std::string_view value) const;
  void Changed(bool notify);
  void Refresh();

  std::string _text;
  std::string _originalText;
  std::size_t _caret = 0;  // byte offset, on a character boundary
  int _characterLimit = 0;
  ContentType _contentType = ContentType::Standard;
  Ref<Text> _textComponent;
  Ref<Graphic> _placeholder;
  Ref<GameObject> _caretObject;
  bool _focused = false;
  float _focusTime = 0;
};

}  // namespace gb
