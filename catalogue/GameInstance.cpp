/*
 * Runs the catalogue at play time: finds items by hash id, tracks which ones are unlocked and
 * keeps the saved choices within range. Awake settles which instance is the Singleton, then Start
 * fills the lookups, derives the available lists and repairs the save, in that order. The results
 * live in a Statics slot of the current runtime, not in the instance, so the static getters need
 * no object and give empty results before Start. Lookups hold locked items as well; the available
 * lists don't.
 */
#include "catalogue/GameInstance.h"

#include "catalogue/PlayerSave.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentSingleton.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Physics.h"

namespace gb {
namespace {

constexpr const char* kTag = "[GameInstance] ";

template <class T>
T* Get(const GameInstance::Lookup<T>& lookup, std::int32_t key) {
  if (lookup.empty()) return nullptr;
  T* const* found = lookup.Find(key);
  return found ? *found : nullptr;
}

template <class T>
T* GetAvailable(const std::vector<T*>& list, std::int32_t index) {
  if (list.empty()) return nullptr;
  // An index out of range falls back to the first item, not the nearest: with three items, 3 and
  // -1 both give item 0.
  if (index < 0 || index >= static_cast<std::int32_t>(list.size())) index = 0;
  return list[static_cast<std::size_t>(index)];
}

template <class T>
void Rebuild(std::vector<T*>& available, const std::vector<T*>& items) {
  available.clear();
  for (T* item : items) {
    // Leaving out locked items closes the gaps, so an index here isn't a catalogue position: if
    // the first of two items is locked, the second has index 0.
    if (item && item->IsUnlock()) available.push_back(item);
  }
}

// Adds every item under its hash id; `replace` lets a later item take an earlier one's key.
// False, with an error logged, on an empty slot or (without `replace`) a taken hash id.
template <class T>
bool Fill(GameInstance::Lookup<T>& lookup, const std::vector<T*>& items, const char* array, bool replace) {
  // Starting empty lets a later start-up in the same runtime refill the lookup without clashing
  // with its own earlier entries.
  lookup.Clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    T* item = items[i];
    if (!item) {
      Log::Error(std::string(kTag) + array + "[" + std::to_string(i) +
                 "] holds no item; the catalogue start-up stopped.");
      // Items added before the empty slot stay in the lookup.
      return false;
    }
    std::int32_t key = item->GetHashId();
    if (replace) {
      // The later item takes over the place of the earlier one, so the lookup can end up shorter
      // than the array.
      lookup.Set(key, item);
    } else if (!lookup.TryAdd(key, item)) {
      // TryAdd fails only when the key is present, so Find can't return null here.
      T* earlier = *lookup.Find(key);
      Log::Error(std::string(kTag) + "Item '" + item->name() + "' in " + array + "[" + std::to_string(i) +
                 "] has the hash id " + std::to_string(key) + " of the earlier item '" + earlier->name() +
                 "'; the catalogue start-up stopped.");
      return false;
    }
  }
  return true;
}

void RepairIndex(std::int32_t stored, std::size_t count, void (*store)(std::int32_t)) {
  // The sign is tested first because a negative number cast to size_t becomes huge. A valid choice
  // isn't written back. With an empty list, any stored value becomes 0, and GetAvailable still
  // returns null for it.
  if (stored < 0 || static_cast<std::size_t>(stored) >= count) store(0);
}

}  // namespace

GameInstance::Statics& GameInstance::statics() { return Runtime::Current().Slot<Statics>(); }

GameInstance* GameInstance::Singleton() { return PersistentSingleton<GameInstance>::Get(); }
const std::vector<HeadData*>& GameInstance::AvailableHeads() { return statics().availableHeads; }
const std::vector<CharacterData*>& GameInstance::AvailableCharacters() { return statics().availableCharacters; }
const std::vector<BombData*>& GameInstance::AvailableBombs() { return statics().availableBombs; }
const std::vector<CustomEquipmentData*>& GameInstance::AvailableCustomEquipments() {
  return statics().availableCustomEquipments;
}
const GameInstance::Lookup<HeadData>& GameInstance::Heads() { return statics().heads; }
const GameInstance::Lookup<CharacterData>& GameInstance::Characters() { return statics().characters; }
const GameInstance::Lookup<BombData>& GameInstance::Bombs() { return statics().bombs; }
const GameInstance::Lookup<CustomEquipmentData>& GameInstance::CustomEquipments() {
  return statics().customEquipments;
}

HeadData* GameInstance::GetHead(std::int32_t key) { return Get(statics().heads, key); }
CharacterData* GameInstance::GetCharacter(std::int32_t key) { return Get(statics().characters, key); }
BombData* GameInstance::GetBomb(std::int32_t key) { return Get(statics().bombs, key); }
CustomEquipmentData* GameInstance::GetCustomEquipment(std::int32_t key) {
  return Get(statics().customEquipments, key);
}

HeadData* GameInstance::GetAvailableHead(std::int32_t index) { return GetAvailable(statics().availableHeads, index); }
CharacterData* GameInstance::GetAvailableCharacter(std::int32_t index) {
  return GetAvailable(statics().availableCharacters, index);
}
BombData* GameInstance::GetAvailableBomb(std::int32_t index) { return GetAvailable(statics().availableBombs, index); }
CustomEquipmentData* GameInstance::GetAvailableCustomEquipment(std::int32_t index) {
  return GetAvailable(statics().availableCustomEquipments, index);
}

void GameInstance::Awake() {
  BaseNetworkGameInstance::Awake();
  if (!IsSingleton()) return;  // a duplicate: its object is being destroyed
  // The layer rule below is applied only by the instance that holds the claim.
  if (!PersistentSingleton<GameInstance>::Claim(this)) return;
  // Passing the same layer twice turns off collisions between objects that share it, here the
  // characters.
  Physics::IgnoreLayerCollision(characterLayer, characterLayer, true);
}

void GameInstance::Start() {
  // A duplicate stops here, so it can't refill the shared lookups from its own arrays.
  if (Singleton() != this) return;
  BaseNetworkGameInstance::Start();
  if (!BuildLookups()) return;
  // This has to come before ValidatePlayerSave, which compares the stored choices with the sizes
  // of these lists. On a first start they would still be empty, and each choice would be reset to
  // 0.
  UpdateAvailableItems();
  ValidatePlayerSave();
}

bool GameInstance::BuildLookups() {
  Statics& s = statics();
  // The chain stops at the first failure, leaving the later lookups untouched. Only custom
  // equipment passes true, so pieces there may share a hash id and the last one wins.
  return Fill(s.heads, heads, "heads", false) && Fill(s.characters, characters, "characters", false) &&
         Fill(s.bombs, bombs, "bombs", false) && Fill(s.customEquipments, customEquipments, "customEquipments", true);
}

// Reads the arrays, not the lookups, so it can be called again after an unlock. A newly unlocked
// item takes its catalogue place and moves the indices of those after it up by one.
void GameInstance::UpdateAvailableItems() {
  Statics& s = statics();
  Rebuild(s.availableHeads, heads);
  Rebuild(s.availableCharacters, characters);
  Rebuild(s.availableBombs, bombs);
  Rebuild(s.availableCustomEquipments, customEquipments);
}

void GameInstance::ValidatePlayerSave() {
  const Statics& s = statics();
  RepairIndex(PlayerSave::GetHead(), s.availableHeads.size(), &PlayerSave::SetHead);
  RepairIndex(PlayerSave::GetCharacter(), s.availableCharacters.size(), &PlayerSave::SetCharacter);
  RepairIndex(PlayerSave::GetBomb(), s.availableBombs.size(), &PlayerSave::SetBomb);
}

std::vector<ItemData*> GameInstance::GetAllItems() const {
  std::vector<ItemData*> all;
  // The reserved size counts empty slots, which are skipped below, so the result may be shorter.
  all.reserve(characters.size() + heads.size() + bombs.size() + customEquipments.size());
  auto append = [&all](const auto& items) {
    for (auto* item : items) {
      if (item) all.push_back(item);
    }
  };
  append(characters);
  append(heads);
  append(bombs);
  append(customEquipments);
  return all;
}

}  // namespace gb
