/*
 * Keeps a list of options with one chosen index, and builds the popup list from plain UI objects
 * each time it opens. Changes to the options or the index end in RefreshShownValue, which copies
 * the chosen text to the caption. Show puts a blocker and then the list under the root canvas; an
 * item's click comes back through Hide and setValue. The reference to the list doubles as the open
 * state, so Hide must clear it.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownBlocker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScreen.h"

namespace gb {

namespace {

// Deactivates the object first, so it is inactive without waiting on Destroy. The reference is
// cleared in either case, which makes IsExpanded false right away.
void Discard(Ref<GameObject>& object) {
  if (GameObject* o = object.get()) {
    o->SetActive(false);
    Destroy(o);
  }
  object.Reset();
}

}  // namespace

void Dropdown::setOptions(std::vector<OptionData> options) {
  _options = std::move(options);
  // The old index is kept where it fits: 4 with three new options becomes 2. onValueChanged is not
  // invoked for this.
  _value = Clamp(_value);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) _options.push_back({t, ""});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  _options.clear();
  _value = 0;
  RefreshShownValue();
}

int Dropdown::Clamp(int value) const {
  // Handled apart because std::clamp with an upper bound of -1 below the lower bound 0 is
  // undefined.
  if (_options.empty()) return 0;
  return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::Set(int value, bool notify) {
  int v = Clamp(value);
  // Compared after clamping, so asking for 9 when the last of three options is already chosen does
  // nothing and notifies nobody.
  if (v == _value) return;
  _value = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(v);
}

void Dropdown::setCaptionText(Text* text) {
  _captionText.Reset(text);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = _captionText.get()) {
    // The index is not checked here: the methods that change _options or _value must keep it in
    // range before calling.
    caption->setText(_options.empty() ? std::string() : _options[static_cast<std::size_t>(_value)].text);
  }
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The list and blocker sit under the root canvas, not under this object, so they would stay open
  // if not closed here.
  Hide();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable()) return;
  Canvas* canvas = GetComponentInParent<Canvas>();
  while (canvas && !canvas->isRootCanvas()) canvas = canvas->transform()->parent()->gameObject()->GetComponentInParent<Canvas>();
  RectTransform* self = GetComponent<RectTransform>();
  if (!canvas || !self) return;
  RectTransform* root = canvas->rectTransform();
  float scale = canvas->scaleFactor();
  UiRect own = self->worldRect();
  float width = own.width / scale;
  // itemHeight goes from the dropdown's units to pixels and then to canvas units: 20 at a world
  // scale of 2 on a canvas scaled by 2 is 20 again.
  float rowHeight = (itemHeight > 0 ? itemHeight * self->transform()->lossyScale().y : own.height) / scale;
  float height = rowHeight * static_cast<float>(_options.size());

  GameObject* blocker = GameObject::Create("Blocker", root->transform());
  blocker->AddComponent<RectTransform>()->StretchToParent();
  blocker->AddComponent<Image>()->setColor({0, 0, 0, 0});
  blocker->AddComponent<DropdownBlocker>()->owner.Reset(this);
  _blocker.Reset(blocker);

  GameObject* list = GameObject::Create("Dropdown List", root->transform());
  auto* listRect = list->AddComponent<RectTransform>();
  // Y points up. With the dropdown at y 100, 30 high, and a 150 pixel list on a 600 pixel screen,
  // below would end at -50 and above at 280, so it opens above. When neither side has room it
  // opens below.
  bool below = own.y - height * scale >= 0 || own.y + own.height + height * scale > UiScreen::height();
  listRect->SetLayout({0, 0}, {0, 0}, below ? Vec2(0, 1) : Vec2(0, 0), {0, 0}, {width, height});
  listRect->transform()->setPosition({own.x, below ? own.y : own.y + own.height, 0});
  list->AddComponent<Image>()->setColor(listColor);
  _list.Reset(list);

  for (std::size_t i = 0; i < _options.size(); ++i) {
    const OptionData& option = _options[i];
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + option.text, list->transform());
    auto* itemRect = item->AddComponent<RectTransform>();
    // Rows hang from the list's top edge at full width: with a row height of 30, row 2 starts 60
    // down.
    itemRect->SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, -rowHeight * static_cast<float>(i)}, {0, rowHeight});
    auto* background = item->AddComponent<Image>();
    background->setColor(static_cast<int>(i) == _value ? chosenItemColor : itemColor);
    auto* button = item->AddComponent<Button>();
    int index = static_cast<int>(i);
    Ref<Dropdown> self_ref(this);
    button->onClick.AddListener([self_ref, index] {
      if (Dropdown* d = self_ref.get()) {
        // Closing first means onValueChanged listeners already see the dropdown collapsed.
        d->Hide();
        d->setValue(index);
      }
    });
    float textInset = 4;
    if (!option.image.empty()) {
      // The option's picture, square, at the left end of the row.
      GameObject* icon = GameObject::Create("Item Image", item->transform());
      // Leaves a margin of 4 on each side: a 30 high row gets a 22 by 22 picture, and the text
      // starts at 30.
      icon->AddComponent<RectTransform>()->SetLayout({0, 0}, {0, 1}, {0, 0.5f}, {4, 0}, {rowHeight - 8, -8});
      auto* picture = icon->AddComponent<Image>();
      picture->setTexture(option.image);
      picture->setRaycastTarget(false);
      textInset = rowHeight;
    }
    GameObject* label = GameObject::Create("Item Label", item->transform());
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->StretchToParent(4);
    labelRect->setOffsetMin({textInset, 4});
    auto* text = label->AddComponent<Text>();
    text->setText(option.text);
    text->setFontSize(itemFontSize);
    text->setColor(itemTextColor);
    text->setAlignment(Text::Anchor::MiddleLeft);
    text->setRaycastTarget(false);
  }
}

void Dropdown::Hide() {
  Discard(_list);
  Discard(_blocker);
}

}  // namespace gb
