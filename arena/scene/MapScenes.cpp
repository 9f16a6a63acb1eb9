/*
 * Registers a scene for each usable map, finds maps by name and opens one for offline practice.
 * OpenPractice needs RegisterMapScenes to have run, since it refuses a scene that is not
 * registered. It then enters the offline room, and a one-time listener starts the PracticeSession
 * once the scene has loaded.
 */
#include "arena/scene/MapScenes.h"

#include <map>
#include <vector>

#include "arena/scene/MapSceneBuilder.h"
#include "arena/scene/PracticeSession.h"
#include "catalogue/PlayerSave.h"
#include "net/MapData.h"
#include "catalogue/ReplicationTypes.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkClient.h"

namespace gb {

namespace {

MapData* FindMapByScene(const std::string& sceneName) {
  MapData* found = nullptr;
  for (MapData* map : AssetLibrary::Current().All<MapData>()) {
    if (map->scene.SceneName() == sceneName) found = map;  // a later map replaces an earlier one
  }
  return found;
}

}  // namespace

// Counts distinct scenes, not maps: three maps of which two share a scene give 2. `byScene`
// remembers the latest map per scene so that the warning names the right pair.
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

// Runs a full pass per kind of name, so an asset name on the last map still beats a display name
// on the first.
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

bool OpenPractice(const std::string& name) {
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
  NetworkClient& net = NetworkClient::Instance();
  ReplicationTypes::Register(net);  // the character's stats travel as a custom type; kept when already there
  // Switches to offline mode only when not already in it; a refusal ends the attempt before any
  // room or scene is touched.
  if (!net.offlineMode() && !net.setOfflineMode(true)) {
    Log::Error("[MapScenes] Practice on map '" + map->name() + "' needs the offline room; disconnect first.");
    return false;
  }
  if (!net.inRoom()) {
    net.setNickname(PlayerSave::GetPlayerName());  // the name over the player's character
    net.JoinRandomRoom();
  }
  const std::string sceneName = map->scene.SceneName();
  // The listener removes itself, but its id is known only after AddListener returns. The shared
  // pointer lets the closure read the id assigned afterwards.
  auto listener = std::make_shared<Event<Scene&>::ListenerId>(0);
  const std::string mapName = map->name();
  *listener = scenes.sceneLoaded.AddListener([sceneName, mapName, listener](Scene& scene) {
    // Other scenes may load first; the listener stays until the wanted one arrives.
    if (scene.name() != sceneName) return;
    Runtime::Current().scenes().sceneLoaded.RemoveListener(*listener);
    GameObject::CreateInScene("PracticeSession", scene)->AddComponent<PracticeSession>();
    Log::Info("[MapScenes] Map '" + mapName + "' is open for practice.");
  });
  // Loading starts after the listener is in place, so the event cannot be missed.
  return scenes.LoadScene(sceneName);
}

}  // namespace gb
