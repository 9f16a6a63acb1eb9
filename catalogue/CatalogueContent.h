#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/BotData.h"

namespace gb {

class BombData;
class CharacterData;
class CustomEquipmentData;
class GameInstance;
class HeadData;

// The catalogue as loaded from content, for the runtime's GameInstance: items in catalogue
// order (the assets themselves live in the asset library), bot presets and settings.
struct CatalogueContent {
  std::vector<CharacterData*> characters;
  std::vector<HeadData*> heads;
  std::vector<BombData*> bombs;
  std::vector<CustomEquipmentData*> customEquipments;
  std::vector<BotData> bots;
  std::string characterPrefab;
  std::string botPrefab;
  std::int32_t characterLayer = 8;
  std::int32_t bombLayer = 9;
  std::int32_t brickLayer = 10;
  std::int32_t mapLayer = 11;
  bool showJoystickInEditor = true;
  std::string watchAdsRespawnPlacement = "respawnPlacement";

  // The current runtime's loaded catalogue.
  static CatalogueContent& Current();
};

// Sets the configuration of a GameInstance from the loaded catalogue and every loaded map, in
// load order. Call it before the component wakes:
//   object->AddComponentWith<GameInstance>([](GameInstance& g) { ConfigureGameInstance(g); });
void ConfigureGameInstance(GameInstance& instance);

}  // namespace gb
