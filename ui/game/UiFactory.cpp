/*
 * Builds widgets in code by layering small steps: a centred rectangle under a parent, then an
 * image or a text on it, then an interactive component with its child texts and marks wired in.
 * The interactive component sits on the background image's own object, and child objects get names
 * derived from the widget's name. Callers get the component back and reach its rectangle or object
 * through it. No state is kept between calls, and a parent must exist before its children.
 */
#include "ui/game/UiFactory.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Toggle.h"

namespace gb {

RectTransform* UiFactory::Canvas(const std::string& name, int sortingOrder) {
  GameObject* object = GameObject::Create(name);
  auto* rect = object->AddComponent<RectTransform>();  // before the canvas, which wakes later in a batch
  // The gb:: prefix is needed because inside UiFactory the plain name Canvas means this function,
  // not the component type.
  object->AddComponent<gb::Canvas>()->setSortingOrder(sortingOrder);
  return rect;
}

// The parent must not be null. Anchors and pivot are all in the middle, so `at` runs from the
// parent's centre to this element's centre.
RectTransform* UiFactory::Element(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size) {
  GameObject* object = GameObject::Create(name, parent->transform());
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  return rect;
}

RectTransform* UiFactory::Stretched(const std::string& name, RectTransform* parent, float inset) {
  // The zero position and size are placeholders that StretchToParent replaces.
  RectTransform* rect = Element(name, parent, {0, 0}, {0, 0});
  rect->StretchToParent(inset);
  return rect;
}

Image* UiFactory::Panel(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size, Vec4 color) {
  auto* image = Element(name, parent, at, size)->gameObject()->AddComponent<Image>();
  image->setColor(color);
  return image;
}

Text* UiFactory::Label(const std::string& name, RectTransform* parent, const std::string& text, Vec2 at, Vec2 size,
                       float fontSize, Text::Anchor alignment) {
  auto* label = Element(name, parent, at, size)->gameObject()->AddComponent<Text>();
  label->setText(text);
  label->setFontSize(fontSize);
  label->setAlignment(alignment);
  label->setColor(kTextColor);
  // Texts let clicks through; otherwise a button's caption would take the click meant for the
  // button behind it.
  label->setRaycastTarget(false);
  return label;
}

Button* UiFactory::TextButton(const std::string& name, RectTransform* parent, const std::string& caption, Vec2 at,
                              Vec2 size) {
  Image* face = Panel(name, parent, at, size, kButtonColor);
  auto* button = face->gameObject()->AddComponent<Button>();
  Text* text = Label(name + "Label", face->GetComponent<RectTransform>(), caption, {0, 0}, size, 24);
  text->GetComponent<RectTransform>()->StretchToParent();
  return button;
}

Toggle* UiFactory::CheckBox(const std::string& name, RectTransform* parent, const std::string& caption, Vec2 at) {
  Image* box = Panel(name, parent, at, {34, 34}, kTrackColor);
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  Image* check = Panel(name + "Check", box->GetComponent<RectTransform>(), {0, 0}, {20, 20}, kAccentColor);
  check->setRaycastTarget(false);
  toggle->setGraphic(check);
  // The caption's centre is 130 right of the box's centre and it is 200 wide, so it starts at 30,
  // which is 13 past the box's edge at 17.
  Label(name + "Label", box->GetComponent<RectTransform>(), caption, {130, 0}, {200, 34}, 22,
        Text::Anchor::MiddleLeft);
  return toggle;
}

InputField* UiFactory::TextField(const std::string& name, RectTransform* parent, const std::string& placeholder,
                                 Vec2 at, Vec2 size) {
  Image* box = Panel(name, parent, at, size, kTrackColor);
  auto* field = box->gameObject()->AddComponent<InputField>();
  RectTransform* rect = box->GetComponent<RectTransform>();
  Text* text = Label(name + "Text", rect, "", {0, 0}, size, 22, Text::Anchor::MiddleLeft);
  text->GetComponent<RectTransform>()->StretchToParent(10);
  Text* hint = Label(name + "Placeholder", rect, placeholder, {0, 0}, size, 22, Text::Anchor::MiddleLeft);
  hint->GetComponent<RectTransform>()->StretchToParent(10);
  // Set after Label, which has already given the text kTextColor.
  hint->setColor({0.65f, 0.67f, 0.72f, 1});
  field->setTextComponent(text);
  field->setPlaceholder(hint);
  return field;
}

Slider* UiFactory::HorizontalSlider(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size) {
  Image* track = Panel(name, parent, at, size, kTrackColor);
  auto* slider = track->gameObject()->AddComponent<Slider>();
  RectTransform* trackRect = track->GetComponent<RectTransform>();
  RectTransform* fillArea = Stretched(name + "FillArea", trackRect);
  Image* fill = Panel(name + "Fill", fillArea, {0, 0}, {0, 0}, kButtonColor);
  fill->setRaycastTarget(false);
  fill->GetComponent<RectTransform>()->StretchToParent();
  slider->setFillRect(fill->GetComponent<RectTransform>());
  RectTransform* handleArea = Stretched(name + "HandleArea", trackRect);
  // A square handle taller than the track: with the default height of 18 it is 28 by 28, so 5
  // stick out above and below.
  Image* handle = Panel(name + "Handle", handleArea, {0, 0}, {size.y + 10, size.y + 10}, kAccentColor);
  slider->setHandleRect(handle->GetComponent<RectTransform>());
  return slider;
}

}  // namespace gb
