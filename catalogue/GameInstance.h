#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/BotData.h"
#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/HeadData.h"
#include "catalogue/InsertionOrderedMap.h"
#include "net/BaseNetworkGameInstance.h"

namespace gb {

// The catalogue object: every item under its hash id, the lists of the items the player has
// unlocked, the bot presets and the physics layers of the arena. The first instance becomes the
// Singleton and survives scene loads; a later one destroys its own object. Items are authored
// assets that outlive it.
class GameInstance : public BaseNetworkGameInstance {
 public:
  template <class T>
  using Lookup = InsertionOrderedMap<std::int32_t, T*>;

  static GameInstance* Singleton();
  // Unlocked items, in catalogue order; rebuilt by UpdateAvailableItems.
  static const std::vector<HeadData*>& AvailableHeads();
  static const std::vector<CharacterData*>& AvailableCharacters();
  static const std::vector<BombData*>& AvailableBombs();
  static const std::vector<CustomEquipmentData*>& AvailableCustomEquipments();
  // Every item under its hash id, in catalogue order; built at start-up.
  static const Lookup<HeadData>& Heads();
  static const Lookup<CharacterData>& Characters();
  static const Lookup<BombData>& Bombs();
  static const Lookup<CustomEquipmentData>& CustomEquipments();

  // The item under a hash id, or null.
  static HeadData* GetHead(std::int32_t key);
  static CharacterData* GetCharacter(std::int32_t key);
  static BombData* GetBomb(std::int32_t key);
  static CustomEquipmentData* GetCustomEquipment(std::int32_t key);
  // The unlocked item at an index (an index out of range gives the first); null when none is
  // unlocked.
  static HeadData* GetAvailableHead(std::int32_t index);
  static CharacterData* GetAvailableCharacter(std::int32_t index);
  static BombData* GetAvailableBomb(std::int32_t index);
  static CustomEquipmentData* GetAvailableCustomEquipment(std::int32_t index);

  // Rebuilds the four available lists from the catalogue arrays.
  void UpdateAvailableItems();
  // Stores 0 for a stored character, head or bomb choice outside its available list.
  void ValidatePlayerSave();
  // Every item: characters, heads, bombs, then custom equipment, locked or not.
  std::vector<ItemData*> GetAllItems() const;

  // Creation: becomes the Singleton and makes characters pass through each other.
  void Awake() override;
  // Start-up: builds the lookups, the available lists and repairs the stored choices. A slot
  // without an item or a second head, character or bomb with a taken hash id is an authoring
  // error: it is logged naming the item and the rest of the start-up does not run.
  void Start() override;

  // Configuration.
  std::string characterPrefab;  // template of a human player's character
  std::string botPrefab;        // template of a bot's character
  std::vector<CharacterData*> characters;
  std::vector<HeadData*> heads;
  std::vector<BombData*> bombs;
  std::vector<BotData> bots;
  std::vector<CustomEquipmentData*> customEquipments;
  std::int32_t characterLayer = 8;
  std::int32_t bombLayer = 9;
  std::int32_t brickLayer = 10;
  std::int32_t mapLayer = 11;
  bool showJoystickInEditor = true;
  std::string watchAdsRespawnPlacement = "respawnPlacement";

 private:
  struct Statics {
    std::vector<HeadData*> availableHeads;
    std::vector<CharacterData*> availableCharacters;
    std::vector<BombData*> availableBombs;
    std::vector<CustomEquipmentData*> availableCustomEquipments;
    Lookup<HeadData> heads;
    Lookup<CharacterData> characters;
    Lookup<BombData> bombs;
    Lookup<CustomEquipmentData> customEquipments;
  };
  static Statics& statics();
  bool BuildLookups();
};

}  // namespace gb
