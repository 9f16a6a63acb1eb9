#include "arena/scene/MapScenes.h"

#include <map>
#include <vector>

#include "arena/CharacterModel.h"
#include "arena/look/ProceduralAnimation.h"
#include "arena/scene/MapCameraFocus.h"
#include "arena/scene/MapSceneBuilder.h"
#include "arena/scene/MapSpawnPoint.h"
#include "arena/scene/PreviewCharacter.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/GameInstance.h"
#include "catalogue/PlayerSave.h"
#include "net/MapData.h"
#include "net/SimplePhotonStartPoint.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/WorldLabel.h"

namespace gb {

namespace {

constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.1f;

MapData* FindMapByScene(const std::string& sceneName) {
  MapData* found = nullptr;
  for (MapData* map : AssetLibrary::Current().All<MapData>()) {
    if (map->scene.SceneName() == sceneName) found = map;  // a later map replaces an earlier one
  }
  return found;
}

template <class T>
T* FirstInScene(const Scene& scene) {
  for (const auto& object : scene.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    if (T* component = object->GetComponent<T>()) return component;
  }
  return nullptr;
}

// The player's chosen body, dressed; null when no catalogue offers a character.
CharacterModel* AddChosenBody(Transform* parent) {
  if (!GameInstance::Singleton()) return nullptr;
  CharacterData* character = GameInstance::GetAvailableCharacter(PlayerSave::GetCharacter());
  if (!character) return nullptr;
  GameObject* body = CharacterModel::AddModel(character->modelObject, parent, nullptr);
  if (!body) {
    Log::Warning("[PreviewCharacter] Character '" + character->name() + "' names the unknown model '" +
                 character->modelObject + "'.");
    return nullptr;
  }
  auto* model = body->GetComponent<CharacterModel>();
  if (!model) {
    Log::Warning("[PreviewCharacter] Model '" + character->modelObject + "' of character '" + character->name() +
                 "' is not a character body.");
    return nullptr;
  }
  if (HeadData* head = GameInstance::GetAvailableHead(PlayerSave::GetHead())) model->SetHeadModel(head->modelObject);
  // A stored index outside the unlocked pieces (a damaged or outdated save) dresses nothing,
  // rather than the first piece the catalogue would answer with.
  const auto& pieces = GameInstance::AvailableCustomEquipments();
  for (const auto& [position, index] : PlayerSave::GetCustomEquipments()) {
    if (index < 0 || static_cast<std::size_t>(index) >= pieces.size()) continue;
    CustomEquipmentData* piece = pieces[static_cast<std::size_t>(index)];
    model->SetCustomModel(piece->containerIndex, piece->modelObject);
  }
  return model;
}

// A plain capsule body with an animator, for maps opened without a catalogue.
CharacterModel* AddPlainBody(Transform* parent) {
  GameObject* body = GameObject::Create("PlainBody", parent);
  auto* shape = body->AddComponent<Shape>();
  shape->kind = Shape::Kind::Capsule;
  shape->size = {0.5f, 1.0f, 0.5f};
  shape->offset = {0, 0.5f, 0};
  shape->color = {0.95f, 0.85f, 0.25f, 1};
  body->AddComponent<Animator>();
  body->AddComponentWith<ProceduralAnimation>([](ProceduralAnimation& a) { a.style = ProceduralAnimation::Style::Character; });
  return body->AddComponent<CharacterModel>();
}

}  // namespace

int RegisterMapScenes() {
  std::map<std::string, MapData*> byScene;
  int registered = 0;
  for (MapData* map : AssetLibrary::Current().All<MapData>()) {
    if (!MapSceneBuilder(*map).Register()) continue;
    auto [it, inserted] = byScene.emplace(map->scene.SceneName(), map);
    if (!inserted) {
      Log::Warning("[MapScenes] Maps '" + it->second->name() + "' and '" + map->name() + "' share scene '" +
                   map->scene.SceneName() + "'; the scene shows '" + map->name() + "'.");
      it->second = map;
      continue;
    }
    ++registered;
  }
  return registered;
}

MapData* FindMap(const std::string& name) {
  const auto maps = AssetLibrary::Current().All<MapData>();
  for (MapData* map : maps) {
    if (map->name() == name) return map;
  }
  if (MapData* map = FindMapByScene(name)) return map;
  for (MapData* map : maps) {
    if (map->mapName == name) return map;
  }
  return nullptr;
}

PreviewCharacter* SpawnPreviewCharacter(Scene& scene) {
  MapData* map = FindMapByScene(scene.name());
  if (!map) {
    Log::Error("[PreviewCharacter] Scene '" + scene.name() + "' is not the scene of a loaded map.");
    return nullptr;
  }
  Vec3 position{0, 0, 0};
  Quat rotation = IdentityQuat();
  if (MapSpawnPoint* spawn = FirstInScene<MapSpawnPoint>(scene)) {
    position = spawn->position();
    rotation = spawn->rotation();
  } else if (SimplePhotonStartPoint* start = FirstInScene<SimplePhotonStartPoint>(scene)) {
    Log::Warning("[PreviewCharacter] Map '" + map->name() + "' has no spawn point; using its first start marker.");
    position = start->position();
    rotation = start->rotation();
  } else {
    Log::Warning("[PreviewCharacter] Map '" + map->name() + "' has no spawn point or start marker; using the origin.");
  }

  GameObject* root = GameObject::CreateInScene(kPreviewCharacterName, scene);
  root->setLayer(CatalogueContent::Current().characterLayer);
  root->transform()->SetPositionAndRotation(position, rotation);
  auto* body = root->AddComponent<Rigidbody>();
  body->setFreezeRotation(true);
  auto* collider = root->AddComponent<CapsuleCollider>();
  collider->setRadius(kCapsuleRadius);
  collider->setHeight(kCapsuleHeight);
  collider->setCenter({0, kCapsuleHeight * 0.5f, 0});

  CharacterModel* model = AddChosenBody(root->transform());
  if (!model) {
    Log::Warning("[PreviewCharacter] No character is available from the catalogue; showing a plain body.");
    model = AddPlainBody(root->transform());
  }
  auto* preview = root->AddComponentWith<PreviewCharacter>([&](PreviewCharacter& p) {
    p.moveSpeed = static_cast<float>(map->gameplay.minMoveSpeed) * kPreviewSpeedRate;
  });
  preview->setCharacterModel(model);

  root->AddComponentWith<WorldLabel>([](WorldLabel& label) { label.text = PlayerSave::GetPlayerName(); });

  if (MapCameraFocus* focus = FirstInScene<MapCameraFocus>(scene)) focus->target.Reset(root->transform());
  return preview;
}

bool OpenMapPreview(const std::string& name) {
  MapData* map = FindMap(name);
  SceneManager& scenes = Runtime::Current().scenes();
  if (!map) {
    std::string known;
    for (MapData* m : AssetLibrary::Current().All<MapData>()) known += (known.empty() ? "" : ", ") + m->name();
    Log::Error("[MapScenes] No map is named '" + name + "'; known maps: " + (known.empty() ? "none" : known) + ".");
    return false;
  }
  if (!scenes.IsRegistered(map->scene.SceneName())) {
    Log::Error("[MapScenes] The scene '" + map->scene.SceneName() + "' of map '" + map->name() +
               "' is not registered.");
    return false;
  }
  const std::string sceneName = map->scene.SceneName();
  auto listener = std::make_shared<Event<Scene&>::ListenerId>(0);
  const std::string mapName = map->name();
  *listener = scenes.sceneLoaded.AddListener([sceneName, mapName, listener](Scene& scene) {
    if (scene.name() != sceneName) return;
    Runtime::Current().scenes().sceneLoaded.RemoveListener(*listener);
    if (SpawnPreviewCharacter(scene)) Log::Info("[MapScenes] Map '" + mapName + "' is open with the preview character.");
  });
  return scenes.LoadScene(sceneName);
}

}  // namespace gb
