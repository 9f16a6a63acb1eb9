#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace gb {

class Text;
class UIProductList;

// Shows only the entries of a shop list whose product is of one category.
class UIProductFilter : public Component {
 public:
  void Start() override;
  // An empty category shows every entry.
  void Filter(const std::string& category);

  const std::string& CurrentCategory() const { return _currentCategory; }

  // Configuration.
  Ref<UIProductList> uiProductList;
  Ref<Text> textFilterCategory;
  std::string defaultCategoryText = "Filter";
  Event<> onFilter;

 private:
  std::string _currentCategory;
};

}  // namespace gb
