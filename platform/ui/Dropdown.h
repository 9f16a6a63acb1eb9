#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace gb {

class GameObject;

// A choice among text options. Clicking it opens a list of the options below it (above
// when there is no room below) on its root canvas, over a screen-wide blocker; clicking an
// item chooses it and closes the list, clicking the blocker only closes it. The list's items
// are objects named "Item <index>: <text>", each a Button with a Text child, so they can be
// found and clicked like any widget; an option with an image shows it at the item's left.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::string image;  // texture name, optional
  };

  Event<int> onValueChanged;

  const std::vector<OptionData>& options() const { return _options; }
  void setOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // The chosen index, clamped to the options (0 when there are none).
  int value() const { return _value; }
  void setValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  Text* captionText() const { return _captionText.get(); }
  void setCaptionText(Text* text);
  // Shows the chosen option's text in the caption.
  void RefreshShownValue();

  // Look of the list: item height in the dropdown's own units (0: the dropdown's height).
  float itemHeight = 0;
  float itemFontSize = 14;
  Vec4 listColor{1, 1, 1, 1};
  Vec4 itemColor{1, 1, 1, 1};
  Vec4 chosenItemColor{0.8f, 0.87f, 1, 1};
  Vec4 itemTextColor{0.196f, 0.196f, 0.196f, 1};

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(_list); }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnDisable() override;

 private:
  void Set(int value, bool notify);
  int Clamp(int value) const;

  std::vector<OptionData> _options;
  int _value = 0;
  Ref<Text> _captionText;
  Ref<GameObject> _list;
  Ref<GameObject> _blocker;
};

}  // namespace gb
