#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Asset.h"

namespace gb {

// The runtime's authored assets by name, loaded from content files at start-up and kept for
// the whole run. Names are unique across all kinds of asset.
class AssetLibrary {
 public:
  static AssetLibrary& Current();

  // Adds an asset under its name; false when the name is taken (the asset is not added).
  bool Add(std::shared_ptr<Asset> asset);
  template <class T>
  T* Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }
  // Every asset of kind T, in the order they were added.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (const auto& a : _ordered) {
      if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
    }
    return out;
  }
  void Clear();

 private:
  std::map<std::string, std::shared_ptr<Asset>> _byName;
  std::vector<std::shared_ptr<Asset>> _ordered;
};

}  // namespace gb
