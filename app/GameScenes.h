#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gb {

class BaseNetworkGameRule;
class MapData;
class MatchSession;
struct AppOptions;
struct GameContent;

inline constexpr const char* kMenuSceneName = "menu";

struct ServerAddress {
  std::string host;
  std::uint16_t port = 0;
};

// How the menu opens the first time it loads: on the main menu, or on the room browser
// connecting to a gridblast-server (its address dialog then holds that address too).
struct MenuStart {
  std::optional<ServerAddress> lobbyServer;
};

// Registers the game's scenes with the current runtime: the menu (offline) scene with the
// process-wide objects and the menu screens, and one online scene per map. Whatever way the
// room browser is opened, the player goes online under the saved name.
void RegisterGameScenes(const GameContent& content, const MenuStart& start = {});

// Starts the practice match (PlayPracticeMatch) on the map called `name` once the menu scene,
// which brings up the process-wide objects, has loaded. False, with an error naming the known
// maps, when no map has that name.
bool OpenMapAfterMenu(const std::string& name);

// The map of a command-line match: the one called `name` (see FindMap), or the first loaded map
// when `name` is empty. Null, with an error naming the known maps, when none fits.
MapData* ChooseMatchMap(const std::string& name);
// The rule called `name` (asset name or title), or the first loaded rule when `name` is empty.
// Null, with an error naming the known rules, when none fits.
BaseNetworkGameRule* ChooseMatchRule(const std::string& name);

// The menu's practice: an offline match on the map called `mapName` (empty: the first map) with
// the first rule, its bots and its clock, ending back in the menu. The running one when there is
// one; null, with an error, when the client is online or there is no such map or no rule.
MatchSession* PlayPracticeMatch(const std::string& mapName);

// Loads the menu scene, which brings up the match manager, and plays the match of `options` on
// `map` with `rule`; returns the session, kept across scene loads.
MatchSession* PlayMatchAfterMenu(const AppOptions& options, MapData* map, BaseNetworkGameRule* rule);

}  // namespace gb
