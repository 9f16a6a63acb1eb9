/*
 * Carries the loaded catalogue from the runtime's slot into a GameInstance. The item lists are
 * copied as pointers, so both sides refer to the same items, and later changes to a list here
 * don't reach an instance already configured.
 */
#include "catalogue/CatalogueContent.h"

#include "catalogue/GameInstance.h"
#include "net/MapData.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/Runtime.h"

namespace gb {

CatalogueContent& CatalogueContent::Current() { return Runtime::Current().Slot<CatalogueContent>(); }

void ConfigureGameInstance(GameInstance& instance) {
  const CatalogueContent& c = CatalogueContent::Current();
  instance.characters = c.characters;
  instance.heads = c.heads;
  instance.bombs = c.bombs;
  instance.customEquipments = c.customEquipments;
  instance.bots = c.bots;
  instance.characterPrefab = c.characterPrefab;
  instance.botPrefab = c.botPrefab;
  instance.characterLayer = c.characterLayer;
  instance.bombLayer = c.bombLayer;
  instance.brickLayer = c.brickLayer;
  instance.mapLayer = c.mapLayer;
  instance.showJoystickInEditor = c.showJoystickInEditor;
  instance.watchAdsRespawnPlacement = c.watchAdsRespawnPlacement;
  // The other fields are overwritten by assignment, but maps are appended, so without this a
  // second call would list each map twice.
  instance.maps.clear();
  for (const MapData* map : AssetLibrary::Current().All<MapData>()) instance.maps.push_back(map->Selection());
}

}  // namespace gb
