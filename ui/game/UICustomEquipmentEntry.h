#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class Button;
class CustomEquipmentData;
class Image;
class Text;
class UICustomEquipmentList;

// One row of a custom equipment list: the item's texts and pictures and a button choosing it
// for its position. Redraws only when its item changes.
class UICustomEquipmentEntry : public Component {
 public:
  void Update() override;
  virtual void OnClickSelect();
  void UpdateData();
  // Not interactable, captioned messageSelected, while the item is a stored choice.
  void UpdateSelectButtonInteractable();

  // Configuration; every widget is optional.
  Ref<Text> textTitle;
  Ref<Text> textDescription;
  Ref<Text> textPrice;
  Ref<Image> iconImage;
  Ref<Image> previewImage;
  Ref<Button> selectButton;
  Ref<Text> textSelectButton;
  std::string messageSelected = "Selected";
  std::string messageSelectable = "Select";

  // Set by the list.
  CustomEquipmentData* customEquipmentData = nullptr;
  std::int32_t indexInAvailableList = 0;
  Ref<UICustomEquipmentList> list;

 private:
  const CustomEquipmentData* _dirtyCustomEquipmentData = nullptr;
  bool _drawn = false;
};

}  // namespace gb
