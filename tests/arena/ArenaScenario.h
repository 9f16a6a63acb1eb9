#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CharacterStats.h"
#include "platform/engine/Math.h"
#include "platform/engine/Runtime.h"
#include "tests/platform/net/NetScenario.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb {
class BombData;
class CharacterData;
class CharacterEntity;
class CustomEquipmentData;
class GameInstance;
class GameObject;
class GameplayManager;
class HeadData;
class ItemData;
class Scene;
}  // namespace gb

namespace gb::test {

// One arena peer: its own runtime (manual clock, its own preference store), transport and
// callback log, with a catalogue, a currency store, the character template and the arena
// scene loaded.
struct ArenaPeer {
  ArenaPeer(InMemoryNetwork& network, std::uint64_t seed, const std::string& nickname);
  ~ArenaPeer();
  ArenaPeer(const ArenaPeer&) = delete;
  ArenaPeer& operator=(const ArenaPeer&) = delete;

  TempFolder profile;
  InMemoryTransport transport;
  CallbackLog events;
  std::unique_ptr<Runtime> rt;
  std::string nickname;
  std::vector<std::shared_ptr<ItemData>> items;  // kept alive for the catalogue

  Runtime::Scope Scope() { return Runtime::Scope(*rt); }
  NetworkClient& net();
  std::int32_t actorNr();
  // The peer's copy of the character with that view id; null when it has none.
  CharacterEntity* Character(std::int32_t viewId);
  GameplayManager* Gameplay();
  // The peer's balance of a currency (COIN or GEM).
  std::int32_t Currency(const std::string& id);
  // Log lines of this peer that contain `fragment`.
  int LogLines(const std::string& fragment);
};

// A server core and arena peers on one in-memory network, stepped frame by frame on manual
// clocks. Every peer knows the same catalogue:
//   characters "Scout" (heart 1) and "Brute" (heart 2, bombRange 1), both on the "TestBody"
//   model (a head container and two custom positions);
//   heads "Cap" (bombAmount 1) and "Helmet"; bombs "Pellet" and "Kicker" (canKickBomb), both
//   planting the bomb template named by kBombTemplate;
//   equipment "Scarf" (position 0, moveSpeed 2), "Cape" (position 0), "Boots" (position 1).
// The arena scene holds a floor (top at y = 0, layer 0), a GameplayManager with three shared spawn points, one team-A and
// one team-B point, and a reward of 5..9 COIN per kill.
class ArenaScenario {
 public:
  static constexpr const char* kArenaScene = "ArenaTest";
  static constexpr const char* kCharacterTemplate = "Character";
  static constexpr const char* kBodyModel = "TestBody";
  static constexpr const char* kBombTemplate = "Bomb";
  static constexpr float kFrame = 0.02f;

  // Run on every peer, in its runtime, before its scene loads: register more templates.
  std::function<void(ArenaPeer&)> extraTemplates;
  // Run on every peer while its arena scene is built, after the gameplay manager exists.
  std::function<void(Scene&)> extraScene;

  ArenaScenario();
  ~ArenaScenario();

  // A peer connected to the server, its scene loaded; not yet in a room.
  ArenaPeer& AddPeer(const std::string& nickname);
  // The first peer creates "arena"; later ones join it.
  void Join(ArenaPeer& peer);
  // AddPeer + Join.
  ArenaPeer& AddPlayer(const std::string& nickname);

  // One frame on every peer (in the order added), then the server.
  void Step(int frames = 1);
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 200);
  // Steps for at least `seconds` of game time.
  void StepSeconds(float seconds);

  // The peer creates its character and sends its choices (item names of the catalogue,
  // resolved to hash ids) as the match manager would; returns the view id.
  std::int32_t SpawnCharacter(ArenaPeer& owner, const std::string& character, const std::string& head,
                              const std::string& bomb, const std::vector<std::string>& equipment = {});
  // Steps until the character exists on every peer and the master client has spawned it.
  void WaitUntilReady(std::int32_t viewId);

  // The current master client's peer.
  ArenaPeer& Master();

  // Pieces of a peer's set-up, in its runtime: the model, bomb and character templates; the
  // catalogue described above (items kept alive by `items`); the arena's floor and gameplay
  // manager.
  static void RegisterTemplates();
  static void ConfigureCatalogue(std::vector<std::shared_ptr<ItemData>>& items, GameInstance& g);
  static void BuildArena(Scene& scene);
  static std::int32_t HashOf(const std::string& itemName);

  InMemoryNetwork network;
  InMemoryTransport serverTransport;
  ServerCore server;
  double now = 0;
  std::vector<std::unique_ptr<ArenaPeer>> peers;

 private:
  void Setup(ArenaPeer& peer);
  static void ConfigureCatalogue(ArenaPeer& peer, GameInstance& g);
  bool _roomCreated = false;
};

}  // namespace gb::test
