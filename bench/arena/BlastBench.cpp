// One full blast of range 9 on the master client, as the bomb computes it: a 15 x 13 map with
// a wall border and pillars, 40 bricks and 10 characters, the bomb on a cell whose row and
// column are open so the blast runs to the walls. Per blast: 27 cell probes, 10 characters
// damaged, bricks broken, the burning cells sent. Offline room, so the sends run locally.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "arena/BombEntity.h"
#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/CharacterTemplateLoader.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/scene/MapSceneBuilder.h"
#include "net/MapData.h"
#include "catalogue/ReplicationTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"

namespace gb {
namespace {

constexpr int kWidth = 15;
constexpr int kDepth = 13;
const Vec3 kBombCell{7, 0, 7};

// Border and pillars at even cells; 40 bricks on free cells off the bomb's row and column,
// two of them at the ends of its row.
std::vector<std::string> Grid() {
  std::vector<std::string> rows(kDepth, std::string(kWidth, '.'));
  int bricks = 0;
  auto set = [&](int x, int z, char c) { rows[kDepth - 1 - z][x] = c; };
  set(13, 7, '*');
  set(1, 7, '*');
  bricks = 2;
  for (int z = 0; z < kDepth; ++z) {
    for (int x = 0; x < kWidth; ++x) {
      const bool border = x == 0 || z == 0 || x == kWidth - 1 || z == kDepth - 1;
      if (border || (x % 2 == 0 && z % 2 == 0)) {
        set(x, z, '#');
      } else if (bricks < 40 && x != 7 && z != 7 && (x + z) % 3 != 0) {
        set(x, z, '*');
        ++bricks;
      }
    }
  }
  return rows;
}

struct Arena {
  Runtime runtime{RuntimeOptions{.seed = 11}};
  Runtime::Scope scope{runtime};
  MapData map;
  std::vector<CharacterEntity*> characters;
  std::vector<BrickEntity*> bricks;

  Arena() {
    runtime.log().setEcho(false);
    NetworkClient& net = NetworkClient::Instance();
    ReplicationTypes::Register(net);
    CharacterTemplate character;
    character.name = "Character";
    character.Register();
    BombTemplate bomb;
    bomb.name = "Bomb";
    bomb.Register();
    map.setName("Bench");
    map.grid = Grid();
    runtime.scenes().Register("Bench", [this](Scene&) {
      MapSceneBuilder builder(map);
      builder.BuildFloor();
      builder.BuildWalls();
      builder.BuildBricks();
      builder.BuildMarkers();  // the gameplay settings
    });
    runtime.scenes().LoadScene("Bench");
    runtime.Frame(0.02f);
    net.setOfflineMode(true);
    net.JoinRandomRoom();
    for (int i = 0; i < 5 && !net.inRoom(); ++i) runtime.Frame(0.02f);
    // Ten characters on the bomb's row and column, with hearts to spare.
    const Vec3 spots[] = {{8, 0, 7}, {9, 0, 7}, {11, 0, 7}, {6, 0, 7}, {4, 0, 7},
                          {2, 0, 7}, {7, 0, 8}, {7, 0, 10}, {7, 0, 5}, {7, 0, 2}};
    if (!net.inRoom()) throw std::runtime_error("the offline room did not open");
    for (const Vec3& spot : spots) {
      GameObject* object = net.Instantiate("Character", spot, IdentityQuat());
      if (!object) throw std::runtime_error("no character template");
      characters.push_back(object->GetComponent<CharacterEntity>());
    }
    runtime.Frames(3, 0.02f);
    for (CharacterEntity* c : characters) c->setAddStats(CharacterStats{0, 0, 1000000, 0, false});
    bricks = runtime.scenes().FindObjectsOfType<BrickEntity>();
    runtime.Frames(2, 0.02f);
  }
  // Stands every brick again and lifts invincibility, outside the measured time.
  void Restore() {
    for (BrickEntity* b : bricks) {
      b->StopAllCoroutines();
      b->setIsDead(false);
      b->Update();  // its collider back on
    }
    for (CharacterEntity* c : characters) c->setIsInvincible(false);
  }
};

void BM_BlastRange9(benchmark::State& state) {
  Arena arena;
  NetworkClient& net = NetworkClient::Instance();
  for (auto _ : state) {
    state.PauseTiming();
    arena.Restore();
    GameObject* object = net.InstantiateRoomObject("Bomb", kBombCell, IdentityQuat());
    if (!object) {
      state.SkipWithError("the bomb template made nothing");
      break;
    }
    BombEntity* bomb = object->GetComponent<BombEntity>();
    bomb->setAddBombRange(9);
    state.ResumeTiming();
    bomb->Explode();
    state.PauseTiming();
    net.Destroy(object);  // gives its view id back
    arena.runtime.FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BlastRange9)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gb

BENCHMARK_MAIN();
