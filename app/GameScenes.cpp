/*
 * Connects the loaded content to the scenes and starts matches. RegisterGameScenes gives the menu
 * its builder and adds a key for returning to the menu to each map scene. The menu has to load
 * before a match can be played, because building it creates the network manager and the other
 * lasting objects; the two functions that start a match from the command line therefore both load
 * it. Practice and command-line matches alike are carried by a MatchSession on an object that
 * survives scene loads.
 */
#include "app/GameScenes.h"

#include <memory>

#include "app/GameContent.h"
#include "app/MatchSession.h"
#include "arena/GameNetworkManager.h"
#include "app/ReturnToMenuKey.h"
#include "arena/scene/MapScenes.h"
#include "audio/AudioManager.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/GameInstance.h"
#include "input/InputSettingManager.h"
#include "monetization/MonetizationLoader.h"
#include "net/BaseNetworkGameRule.h"
#include "net/MapData.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkClient.h"
#include "ui/game/MenuScreens.h"
#include "ui/lobby/LobbyScreens.h"
#include "ui/lobby/UIPhotonNetworking.h"

namespace gb {

namespace {

// The process-wide objects every later scene relies on. Each one keeps the first instance
// and survives scene loads, so loading the menu again adds nothing.
void BuildProcessWideObjects(const GameContent& content) {
  GameObject::Create("GameInstance")->AddComponentWith<GameInstance>([](GameInstance& g) {
    ConfigureGameInstance(g);
  });
  AddMonetizationManager(GameObject::Create("MonetizationManager"), content.monetization);
  GameObject::Create("InputSettingManager")->AddComponentWith<InputSettingManager>([&](InputSettingManager& m) {
    m.settings = content.inputSettings;
  });
  GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  GameObject::Create("GameNetworkManager")->AddComponentWith<GameNetworkManager>([](GameNetworkManager& m) {
    m.offlineScene.SetSceneName(kMenuSceneName);
  });
}

// Lists the names for an error message, such as "first, second", or "none" when no map is loaded.
std::string KnownMaps() {
  std::string known;
  for (MapData* map : AssetLibrary::Current().All<MapData>()) known += (known.empty() ? "" : ", ") + map->name();
  return known.empty() ? "none" : known;
}

std::string KnownRules() {
  std::string known;
  for (BaseNetworkGameRule* rule : AssetLibrary::Current().All<BaseNetworkGameRule>())
    known += (known.empty() ? "" : ", ") + rule->name();
  return known.empty() ? "none" : known;
}

// Runs `then` once, when the menu scene has next loaded.
void AfterMenu(std::function<void()> then) {
  SceneManager& scenes = Runtime::Current().scenes();
  // The listener has to remove itself, but its id is known only once AddListener has returned. The
  // shared holder is captured first and filled in afterwards.
  auto listener = std::make_shared<Event<Scene&>::ListenerId>();
  *listener = scenes.sceneLoaded.AddListener([then = std::move(then), listener](Scene& scene) {
    // Loads of other scenes leave the listener in place, still waiting for the menu.
    if (scene.name() != kMenuSceneName) return;
    // Without the removal, each later return to the menu would run `then` again and start another
    // match.
    Runtime::Current().scenes().sceneLoaded.RemoveListener(*listener);
    then();
  });
}

// Back in the menu after practice, the offline room closes so the lobby can go online.
void LeaveOfflineRoom() {
  NetworkClient& net = NetworkClient::Instance();
  // An online connection is left alone; only the offline mode that practice used is undone.
  if (!net.offlineMode()) return;
  // The room is left while offline mode is still on, and the mode is switched off last.
  if (net.inRoom()) net.LeaveRoom();
  net.setOfflineMode(false);
}

// Runs at every load of the menu, so it also does the clean-up after a practice match that has
// just ended.
void BuildMenu(const GameContent& content) {
  BuildProcessWideObjects(content);
  LeaveOfflineRoom();
  MenuScreens::Actions actions;
  // With no map loaded the practice action stays empty, as there is nothing to play on.
  if (!content.maps.empty()) actions.practice = [] { PlayPracticeMatch(""); };
  actions.quit = [] { Runtime::Current().Quit(); };
  actions.onlineScreens = [](RectTransform* canvas, std::function<void()> back) -> UIBase* {
    return LobbyScreens::Build(canvas, {.back = std::move(back)}).browser;
  };
  MenuScreens::Build(actions);
}

}  // namespace

void RegisterGameScenes(const GameContent& content) {
  SceneManager& scenes = Runtime::Current().scenes();
  // Captures the content by value: the builder runs again on each load of the menu, long after the
  // caller's object is gone.
  scenes.Register(kMenuSceneName, [content](Scene&) { BuildMenu(content); });
  RegisterMapScenes();
  scenes.sceneLoaded.AddListener([](Scene& scene) {
    // Scenes that belong to no map, such as the menu itself, do not get the key.
    if (FindMap(scene.name())) GameObject::CreateInScene("ReturnToMenuKey", scene)->AddComponent<ReturnToMenuKey>();
  });
}

bool OpenMapAfterMenu(const std::string& name) {
  // Checks the name before anything is loaded, so an unknown map is reported at once and leaves no
  // listener behind.
  if (!ChooseMatchMap(name)) return false;
  // Added before the load is requested, so that this very load triggers it.
  AfterMenu([name] { PlayPracticeMatch(name); });
  return Runtime::Current().scenes().LoadScene(kMenuSceneName);
}

MapData* ChooseMatchMap(const std::string& name) {
  auto maps = AssetLibrary::Current().All<MapData>();
  // An empty name picks the first map in the library's order; with no maps at all it yields null
  // and ends in the error below, like an unknown name.
  MapData* map = name.empty() ? (maps.empty() ? nullptr : maps.front()) : FindMap(name);
  if (!map) Log::Error("There is no map named \"" + name + "\"; the maps are: " + KnownMaps());
  return map;
}

BaseNetworkGameRule* ChooseMatchRule(const std::string& name) {
  auto rules = AssetLibrary::Current().All<BaseNetworkGameRule>();
  if (name.empty() && !rules.empty()) return rules.front();
  // The first rule that matches by asset name or by title wins. An empty name gets here only when
  // there are no rules, so the loop does nothing and the error follows.
  for (BaseNetworkGameRule* rule : rules)
    if (rule->name() == name || rule->Title() == name) return rule;
  Log::Error("There is no rule named \"" + name + "\"; the rules are: " + KnownRules());
  return nullptr;
}

MatchSession* PlayPracticeMatch(const std::string& mapName) {
  // The session is found by the name of its object, which PlayMatchAfterMenu uses too, so a
  // running command-line match is also returned and no second session starts.
  if (auto* running = GameObject::Find("MatchSession")) return running->GetComponent<MatchSession>();
  // Being connected is fine in offline mode; only a real connection stands in the way of the
  // offline room.
  if (NetworkClient::Instance().isConnected() && !NetworkClient::Instance().offlineMode()) {
    Log::Error("Practice needs the offline room; disconnect first.");
    return nullptr;
  }
  MapData* map = ChooseMatchMap(mapName);
  BaseNetworkGameRule* rule = ChooseMatchRule("");
  if (!map || !rule) return nullptr;
  Log::Info("Map '" + map->name() + "' is open for practice against " + std::to_string(rule->botCount) +
            " bots (" + rule->name() + ").");
  GameObject* object = GameObject::Create("MatchSession");
  // The match moves from the menu to a map scene and back, and an ordinary object would be
  // destroyed by the first of these loads.
  DontDestroyOnLoad(object);
  return object->AddComponentWith<MatchSession>([&](MatchSession& s) {
    s.options.match = MatchMode::kOffline;
    // Practice returns to the menu and the game goes on, unlike a command-line match, which keeps
    // the default of this field.
    s.quitWhenOver = false;
    s.map = map;
    s.rule = rule;
  });
}

// Expects a map and a rule that are not null; GameApp::Run has checked both by then.
MatchSession* PlayMatchAfterMenu(const AppOptions& options, MapData* map, BaseNetworkGameRule* rule) {
  GameObject* object = GameObject::Create("MatchSession");
  DontDestroyOnLoad(object);
  MatchSession* session = object->AddComponentWith<MatchSession>([&](MatchSession& s) {
    s.options = options;
    s.map = map;
    s.rule = rule;
  });
  // Requested after the session exists, so the session is already there when the menu loads;
  // DontDestroyOnLoad carries it through.
  Runtime::Current().scenes().LoadScene(kMenuSceneName);
  return session;
}

}  // namespace gb
