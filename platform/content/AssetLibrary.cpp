/*
 * Holds shared assets in two containers, a map for lookup by name and a vector for insertion
 * order, which Add and Clear change together.
 */
#include "platform/content/AssetLibrary.h"

#include "platform/engine/Runtime.h"

namespace gb {

AssetLibrary& AssetLibrary::Current() { return Runtime::Current().Slot<AssetLibrary>(); }

bool AssetLibrary::Add(std::shared_ptr<Asset> asset) {
  if (!asset || _byName.count(asset->name())) return false;
  _byName.emplace(asset->name(), asset);
  _ordered.push_back(std::move(asset));
  return true;
}

void AssetLibrary::Clear() {
  _byName.clear();
  _ordered.clear();
}

}  // namespace gb
