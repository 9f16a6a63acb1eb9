/*
 * Turns a bot preset's stored positions into hash ids, by way of the lookups GameInstance fills at
 * start-up.
 */
#include "catalogue/BotData.h"

#include <vector>

#include "catalogue/GameInstance.h"
#include "platform/engine/Random.h"

namespace gb {
namespace {

template <class Lookup>
std::int32_t Select(const Lookup& lookup, std::int32_t index) {
  std::vector<std::int32_t> keys = lookup.keys();
  if (keys.empty()) return 0;
  auto count = static_cast<std::int32_t>(keys.size());
  // With three keys, 0 to 2 are used as they stand, while 3 or -1 is drawn afresh, so two calls on
  // one preset can give different ids.
  if (index < 0 || index >= count) index = Random::Range(0, count);
  return keys[static_cast<std::size_t>(index)];
}

}  // namespace

std::int32_t BotData::GetSelectHead() const { return Select(GameInstance::Heads(), headDataIndex); }
std::int32_t BotData::GetSelectBomb() const { return Select(GameInstance::Bombs(), bombDataIndex); }
std::int32_t BotData::GetSelectCharacter() const { return Select(GameInstance::Characters(), characterDataIndex); }

}  // namespace gb
