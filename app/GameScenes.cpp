/*
 * Registers the menu and map scenes and starts matches in them. Loading the menu scene builds the
 * process-wide objects and the screens, so work that needs these waits for that load through
 * AfterMenu, or sits in a MatchSession object that is kept across scene loads. The command line
 * comes in through OpenMapAfterMenu and PlayMatchAfterMenu, the practice button through
 * PlayPracticeMatch, and a lobby address through MenuStart. RegisterGameScenes has to run before
 * any of the functions that load the menu.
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
#include "catalogue/PlayerSave.h"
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
#include "platform/ui/InputField.h"
#include "ui/game/MenuScreens.h"
#include "ui/lobby/LobbyScreens.h"
#include "ui/lobby/UIEnterNetworkAddress.h"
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

// Gives the names as "a, b, c", or "none", for the error messages below.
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
  // The id is known only once AddListener has returned, yet the callback needs it to remove
  // itself. Both share this heap slot, which is filled in after the callback has been made.
  auto listener = std::make_shared<Event<Scene&>::ListenerId>();
  *listener = scenes.sceneLoaded.AddListener([then = std::move(then), listener](Scene& scene) {
    // Loads of other scenes are passed over and leave the listener waiting.
    if (scene.name() != kMenuSceneName) return;
    // Removed before `then` runs, so a later load of the menu cannot run it a second time.
    Runtime::Current().scenes().sceneLoaded.RemoveListener(*listener);
    then();
  });
}

// Back in the menu after practice, the offline room closes so the lobby can go online.
void LeaveOfflineRoom() {
  NetworkClient& net = NetworkClient::Instance();
  // A client that is not in offline mode is left alone. Otherwise the room is left first, and only
  // then is the mode switched off.
  if (!net.offlineMode()) return;
  if (net.inRoom()) net.LeaveRoom();
  net.setOfflineMode(false);
}

// The room browser, the way into it and its address dialog, as the menu built them.
struct Lobby {
  UIBase* browser = nullptr;
  UIEnterNetworkAddress* enterAddress = nullptr;
};

// Opens the room browser over the main menu and connects to `server`, as a player would by
// "Play online", then "Connect to a server" with that address.
void ConnectInBrowser(const MenuScreens& menu, const Lobby& lobby, const ServerAddress& server) {
  std::string port = std::to_string(server.port);
  // Filling in the dialog only shows the player the address; the connection uses the two manager
  // fields set further down.
  if (lobby.enterAddress) {
    if (lobby.enterAddress->inputAddress) lobby.enterAddress->inputAddress->setText(server.host);
    if (lobby.enterAddress->inputPort) lobby.enterAddress->inputPort->setText(port);
  }
  menu.mainMenu->Hide();
  lobby.browser->Show();
  GameNetworkManager* manager = GameNetworkManager::Singleton();
  if (!manager) {
    Log::Error("[GameScenes] The menu has no room manager; cannot connect to " + server.host + ":" + port + ".");
    return;
  }
  // Both fields must be set before ConnectToMaster, which takes no address of its own.
  manager->masterAddress = server.host;
  manager->masterPort = server.port;
  Log::Info("[GameScenes] Connecting to " + server.host + ":" + port + " from the room browser.");
  manager->ConnectToMaster();
}

// `start` is the first menu's and is used up by it.
void BuildMenu(const GameContent& content, std::optional<ServerAddress>& start) {
  BuildProcessWideObjects(content);
  LeaveOfflineRoom();
  MenuScreens::Actions actions;
  // With no maps loaded the action stays unset, as there would be nothing to play.
  if (!content.maps.empty()) actions.practice = [] { PlayPracticeMatch(""); };
  actions.quit = [] { Runtime::Current().Quit(); };
  // Shared because the pointers are filled in by the callback below but read later by the deferred
  // connect. ConnectInBrowser needs `browser` to be set by then.
  auto lobby = std::make_shared<Lobby>();
  actions.onlineScreens = [lobby](RectTransform* canvas, std::function<void()> back) -> UIBase* {
    LobbyScreens screens = LobbyScreens::Build(canvas, {.back = std::move(back)});
    // Rooms and waiting rooms show the players by the names in their saves.
    screens.browser->onShow.AddListener([] { NetworkClient::Instance().setNickname(PlayerSave::GetPlayerName()); });
    *lobby = {screens.browser, screens.enterAddress};
    return screens.browser;
  };
  MenuScreens menu = MenuScreens::Build(actions);
  // The address is copied into the callback before `start` is cleared. Clearing it makes each
  // later return to the menu open on the main menu without connecting again.
  if (start) {
    // Once the scene is there, with the room manager awake.
    AfterMenu([menu, lobby, server = *start] { ConnectInBrowser(menu, *lobby, server); });
    start.reset();
  }
}

}  // namespace

// The scene builder keeps its own copy of `content`, since it runs long after the caller's object
// is gone. The address sits behind a shared pointer so that using it up in one menu load is seen
// by the next.
void RegisterGameScenes(const GameContent& content, const MenuStart& start) {
  SceneManager& scenes = Runtime::Current().scenes();
  auto lobbyServer = std::make_shared<std::optional<ServerAddress>>(start.lobbyServer);
  scenes.Register(kMenuSceneName, [content, lobbyServer](Scene&) { BuildMenu(content, *lobbyServer); });
  RegisterMapScenes();
  scenes.sceneLoaded.AddListener([](Scene& scene) {
    // FindMap finds nothing for the menu's name unless a map bears it, so the key object goes into
    // map scenes.
    if (FindMap(scene.name())) GameObject::CreateInScene("ReturnToMenuKey", scene)->AddComponent<ReturnToMenuKey>();
  });
}

bool OpenMapAfterMenu(const std::string& name) {
  // The name is checked before anything loads, so a wrong one leaves the current scene as it is.
  // The listener is then added ahead of LoadScene, so the load cannot be missed.
  if (!ChooseMatchMap(name)) return false;
  AfterMenu([name] { PlayPracticeMatch(name); });
  return Runtime::Current().scenes().LoadScene(kMenuSceneName);
}

MapData* ChooseMatchMap(const std::string& name) {
  auto maps = AssetLibrary::Current().All<MapData>();
  // An empty name with no maps loaded also ends in null and the error, with "none" as the list.
  MapData* map = name.empty() ? (maps.empty() ? nullptr : maps.front()) : FindMap(name);
  if (!map) Log::Error("There is no map named \"" + name + "\"; the maps are: " + KnownMaps());
  return map;
}

BaseNetworkGameRule* ChooseMatchRule(const std::string& name) {
  auto rules = AssetLibrary::Current().All<BaseNetworkGameRule>();
  // With an empty name and no rules the search below finds nothing and the error is logged. Where
  // one rule's title equals another's asset name, the rule loaded first wins.
  if (name.empty() && !rules.empty()) return rules.front();
  for (BaseNetworkGameRule* rule : rules)
    if (rule->name() == name || rule->Title() == name) return rule;
  Log::Error("There is no rule named \"" + name + "\"; the rules are: " + KnownRules());
  return nullptr;
}

MatchSession* PlayPracticeMatch(const std::string& mapName) {
  // A session that is already there is returned even when `mapName` asks for another map, so
  // pressing practice twice starts one match.
  if (auto* running = GameObject::Find("MatchSession")) return running->GetComponent<MatchSession>();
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
  // The match moves from the menu to a map scene, and the session has to outlive that change.
  DontDestroyOnLoad(object);
  return object->AddComponentWith<MatchSession>([&](MatchSession& s) {
    // Only the mode is set. Bots, time and kills stay empty in these options, which leaves them to
    // the rule.
    s.options.match = MatchMode::kOffline;
    s.quitWhenOver = false;
    s.map = map;
    s.rule = rule;
  });
}

// Unlike practice, this passes on the whole command line and leaves `quitWhenOver` at its default.
// The session is created before the menu load is asked for, and the caller keeps the result to
// read the exit code after the last frame.
MatchSession* PlayMatchAfterMenu(const AppOptions& options, MapData* map, BaseNetworkGameRule* rule) {
  GameObject* object = GameObject::Create("MatchSession");
  DontDestroyOnLoad(object);
  MatchSession* session = object->AddComponentWith<MatchSession>([&](MatchSession& s) {
    s.options = options;
    s.map = map;
    s.rule = rule;
  });
  Runtime::Current().scenes().LoadScene(kMenuSceneName);
  return session;
}

}  // namespace gb
