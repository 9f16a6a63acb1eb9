/*
 * Edits a UTF-8 string through a byte-offset caret and mirrors it into a label and a placeholder.
 * Typed text and text set from code are filtered one character at a time, and changes then go
 * through Changed, which refreshes the visuals before telling listeners. Focus follows the
 * EventSystem's selection: activation selects the object first and finishes when OnSelect calls
 * back, and deselection ends the edit. Caret and scroll are recomputed every LateUpdate, so
 * editing code only has to keep the text and caret consistent.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace gb {

void InputField::Awake() {
  Selectable::Awake();
  _text = Sanitize(_text);
  Refresh();
}

void InputField::LateUpdate() {
  // Half a second on, half a second off, from the moment focus came.
  bool blinkOn = std::fmod(Time::unscaledTime() - _focusTime, 1.0f) < 0.5f;
  PlaceCaret(_focused && blinkOn);
}

// Runs for unfocused fields too, which puts the label's scroll back to 0 once editing has ended.
void InputField::PlaceCaret(bool visible) {
  Text* label = _textComponent.get();
  GameObject* caret = _caretObject.get();
  RectTransform* labelRect = label ? label->rectTransform() : nullptr;
  if (!labelRect) return;
  std::string shown = displayText();
  // A password label holds one single-byte "*" per character, so the character count is the byte
  // offset there: with the caret after "é1" that is 2, not 3.
  std::size_t caretByte = _contentType == ContentType::Password ? static_cast<std::size_t>(caretPosition()) : _caret;
  float size = label->fontSize();
  float before = UiFont::MeasureWidth(std::string_view(shown).substr(0, caretByte), size);
  float total = UiFont::MeasureWidth(shown, size);
  UiRect r = labelRect->rect();
  // The alignment value is read as a grid of three columns: the remainder gives left, centre or
  // right, the quotient top, middle or bottom.
  int column = static_cast<int>(label->alignment()) % 3;
  int row = static_cast<int>(label->alignment()) / 3;

  // Text wider than the label scrolls so the caret stays in view while editing, and shows
  // its start otherwise.
  float scroll = 0;
  if (_focused && column == 0 && total > r.width) {
    // Moves the old scroll only as far as the caret needs. With width 100, total 250, text before
    // the caret 180 and scroll 0, the clamp to 80..180 gives 80, which puts the caret on the right
    // edge. The next line stops the text's end from leaving a gap after deletions.
    scroll = std::clamp(label->scrollOffset(), std::max(0.0f, before - r.width), before);
    scroll = std::min(scroll, total - r.width);
  }
  if (label->scrollOffset() != scroll) label->setScrollOffset(scroll);

  if (!visible) {
    if (caret && caret->activeSelf()) caret->SetActive(false);
    return;
  }
  if (!caret) {
    // Made on first need and kept for reuse. It takes no raycasts, so it can't catch presses meant
    // for the field.
    caret = GameObject::Create("Caret", label->transform());
    caret->AddComponent<RectTransform>();
    caret->AddComponent<Image>()->setRaycastTarget(false);
    _caretObject.Reset(caret);
  }
  if (!caret->activeSelf()) caret->SetActive(true);
  float x = (column == 0 ? 0 : column == 1 ? (r.width - total) * 0.5f : r.width - total) - scroll;
  float lineHeight = UiFont::LineHeight(size);
  // y runs upwards from the label's bottom edge and marks the middle of the line, matching the
  // caret's pivot of (0, 0.5).
  float y = row == 0 ? r.height - lineHeight * 0.5f : row == 1 ? r.height * 0.5f : lineHeight * 0.5f;
  auto* caretRect = caret->GetComponent<RectTransform>();
  caretRect->SetLayout({0, 0}, {0, 0}, {0, 0.5f}, {x + before, y}, {std::max(1.0f, size / 10), lineHeight});
  if (auto* image = caret->GetComponent<Image>()) image->setColor(label->color());
}

void InputField::OnDisable() {
  // A field being destroyed drops its edit silently: its listeners may be gone already.
  if (gameObject()->destroyPending()) _focused = false;
  // Gives up the selection first, so that a disabled object doesn't keep receiving keys. The
  // direct call below does nothing if deselection has already ended the edit.
  if (EventSystem::Current().currentSelectedGameObject() == gameObject()) {
    EventSystem::Current().SetSelectedGameObject(nullptr);
  }
  DeactivateInputField();
  Selectable::OnDisable();
}

// Judges one character against the text it would join. Control characters, line breaks and tabs
// among them, are refused for every content type.
bool InputField::Accepts(const std::string& text, std::size_t at, char32_t cp) const {
  if (cp < 0x20 || cp == 0x7f) return false;
  if (_characterLimit > 0 && Utf8::Count(text) >= static_cast<std::size_t>(_characterLimit)) return false;
  switch (_contentType) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber: {
      // Nothing may go in front of a leading minus: typing 3 at the start of "-5" would give
      // "3-5". A lone "-" is accepted, since the digits come after it.
      if (cp >= '0' && cp <= '9') return !(text.size() > 0 && text[0] == '-' && at == 0);
      if (cp == '-') return at == 0 && (text.empty() || text[0] != '-');
      if (cp == '.' && _contentType == ContentType::DecimalNumber) {
        return text.find('.') == std::string::npos && !(text.size() > 0 && text[0] == '-' && at == 0);
      }
      return false;
    }
  }
  return false;
}

// Checks each character against the output so far, not the input, so dropped characters don't
// count. For IntegerNumber "1a-2" becomes "12": the minus is no longer at the start.
std::string InputField::Sanitize(std::string_view value) const {
  std::string out;
  for (std::size_t i = 0; i < value.size();) {
    std::size_t length = 1;
    char32_t cp = Utf8::Decode(value, i, &length);
    if (Accepts(out, out.size(), cp)) Utf8::Append(out, cp);
    i += length;
  }
  return out;
}

void InputField::SetText(std::string_view value, bool notify) {
  std::string clean = Sanitize(value);
  // Compares after filtering, so a value that differs only in refused characters raises no event.
  if (clean == _text) return;
  _text = std::move(clean);
  if (_caret > _text.size()) _caret = _text.size();
  // The old byte offset may fall inside a character of the new text; going through the character
  // count brings it back to a boundary.
  _caret = Utf8::OffsetOf(_text, Utf8::Count(std::string_view(_text).substr(0, _caret)));
  Changed(notify);
}

void InputField::Changed(bool notify) {
  Refresh();
  if (notify) onValueChanged.Invoke(_text);
}

void InputField::setCharacterLimit(int value) {
  _characterLimit = value < 0 ? 0 : value;
  if (_characterLimit > 0 && Utf8::Count(_text) > static_cast<std::size_t>(_characterLimit)) {
    // Cuts at a character boundary, keeping the first characters: limit 4 turns "abcdef" into
    // "abcd". Listeners are told, as for any other edit.
    _text.resize(Utf8::OffsetOf(_text, static_cast<std::size_t>(_characterLimit)));
    if (_caret > _text.size()) _caret = _text.size();
    Changed(true);
  }
}

void InputField::setContentType(ContentType value) {
  _contentType = value;
  // Filters the existing text by the new rules.
  SetText(std::string(_text), true);
  // Still needed when the text came through unchanged, because SetText then returns early while
  // the display may differ: "abc" must become "***" for Password.
  Refresh();
}

void InputField::setTextComponent(Text* value) {
  _textComponent.Reset(value);
  if (value) {
    // One line, shown as typed, clipped to the field.
    value->setRichText(false);
    value->setHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    // The mask clips children, so it is added only for a label on an object below the field.
    if (value->transform()->IsChildOf(transform()) && value->gameObject() != gameObject() && !GetComponent<RectMask>()) {
      gameObject()->AddComponent<RectMask>();
    }
  }
  Refresh();
}

void InputField::setPlaceholder(Graphic* value) {
  _placeholder.Reset(value);
  Refresh();
}

std::string InputField::displayText() const {
  if (_contentType == ContentType::Password) return std::string(Utf8::Count(_text), '*');
  return _text;
}

void InputField::Refresh() {
  if (Text* label = _textComponent.get()) label->setText(displayText());
  if (Graphic* placeholder = _placeholder.get()) placeholder->setEnabled(_text.empty());
}

int InputField::caretPosition() const {
  return static_cast<int>(Utf8::Count(std::string_view(_text).substr(0, _caret)));
}

void InputField::setCaretPosition(int characters) {
  _caret = Utf8::OffsetOf(_text, characters < 0 ? 0 : static_cast<std::size_t>(characters));
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (EventSystem::Current().currentSelectedGameObject() != gameObject()) {
    EventSystem::Current().SetSelectedGameObject(gameObject());
    return;  // OnSelect comes back here
  }
  // A repeated activation must not reset the caret or overwrite the text that Escape restores.
  if (_focused) return;
  _focused = true;
  _focusTime = Time::unscaledTime();
  _originalText = _text;
  _caret = _text.size();
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared before the event runs, so a nested call from a listener or from deselection returns at
  // the guard and onEndEdit runs once per edit. It also makes PlaceCaret drop the scroll.
  _focused = false;
  PlaceCaret(false);
  onEndEdit.Invoke(_text);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
  Selectable::OnDeselect();
}

void InputField::OnKeyDown(KeyCode key) {
  if (!_focused) return;
  switch (key) {
    case KeyCode::Backspace:
      if (_caret > 0) {
        // Removes a whole character, not a byte: in "aé" with the caret at 3, the previous
        // boundary is 1 and two bytes go.
        std::size_t from = Utf8::Previous(_text, _caret);
        _text.erase(from, _caret - from);
        _caret = from;
        Changed(true);
      }
      break;
    case KeyCode::Delete:
      if (_caret < _text.size()) {
        _text.erase(_caret, Utf8::Next(_text, _caret) - _caret);
        Changed(true);
      }
      break;
    case KeyCode::LeftArrow: _caret = Utf8::Previous(_text, _caret); break;
    case KeyCode::RightArrow: _caret = Utf8::Next(_text, _caret); break;
    case KeyCode::Home: _caret = 0; break;
    case KeyCode::End: _caret = _text.size(); break;
    case KeyCode::Return:
      // Deselecting normally ends the edit through OnDeselect; the call after it covers a focused
      // field that is no longer the selection.
      EventSystem::Current().SetSelectedGameObject(nullptr);
      DeactivateInputField();
      break;
    case KeyCode::Escape:
      // Restores the text before the edit ends, so onValueChanged reports the change first and
      // onEndEdit receives the original text.
      if (_text != _originalText) {
        _text = _originalText;
        _caret = _text.size();
        Changed(true);
      }
      EventSystem::Current().SetSelectedGameObject(nullptr);
      DeactivateInputField();
      break;
    case KeyCode::Tab:
      FocusNeighbour();
      break;
    default:
      break;
  }
}

void InputField::FocusNeighbour() {
  Canvas* canvas = GetComponentInParent<Canvas>();
  while (canvas && !canvas->isRootCanvas()) canvas = canvas->transform()->parent()->gameObject()->GetComponentInParent<Canvas>();
  if (!canvas) return;
  std::vector<InputField*> fields;
  for (InputField* f : canvas->gameObject()->GetComponentsInChildren<InputField>(false)) {
    if (f->isActiveAndEnabled() && f->IsInteractable()) fields.push_back(f);
  }
  auto self = std::find(fields.begin(), fields.end(), this);
  // Tab does nothing when there is no other field to go to.
  if (fields.size() < 2 || self == fields.end()) return;
  PhysicalInput& input = PhysicalInput::Current();
  bool backwards = input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift);
  std::size_t index = static_cast<std::size_t>(self - fields.begin());
  // Wraps at both ends. Adding the size before subtracting keeps the unsigned index from
  // underflowing: of 3 fields, index 0 backwards gives (0 + 3 - 1) % 3 = 2.
  std::size_t next = backwards ? (index + fields.size() - 1) % fields.size() : (index + 1) % fields.size();
  // Selecting the neighbour deselects this field, which ends its edit.
  fields[next]->ActivateInputField();
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!_focused) return;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    char32_t cp = Utf8::Decode(utf8, i, &length);
    // Advances before the check, so a refused character is skipped instead of being read again
    // forever.
    i += length;
    if (!Accepts(_text, _caret, cp)) continue;
    std::string encoded;
    Utf8::Append(encoded, cp);
    _text.insert(_caret, encoded);
    // Text and caret are both updated before listeners run, once per accepted character.
    _caret += encoded.size();
    Changed(true);
  }
}

}  // namespace gb
