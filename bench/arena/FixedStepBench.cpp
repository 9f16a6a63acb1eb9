// One fixed step of the master client's game code: 10 walking characters (velocity estimate
// and movement) and 6 live bombs (each probing for the character standing on it, two of them
// sliding after a kick) on
// a 15 x 13 map with a wall border, pillars and 40 bricks. Offline room, so the master client
// owns everything. FixedStepGameCode runs the components' fixed updates as the engine does;
// FixedStepFrame adds the physics step and the rest of a frame for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "arena/BombEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/CharacterTemplateLoader.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/scene/MapSceneBuilder.h"
#include "catalogue/BombData.h"
#include "input/InputManager.h"
#include "net/MapData.h"
#include "catalogue/ReplicationTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkClient.h"

namespace gb {
namespace {

constexpr int kWidth = 15;
constexpr int kDepth = 13;
// Iterations between turns of the stick: the characters walk 0.6 units to and fro, so the ones
// standing on a bomb stay on it (capsule radius 0.3 + probe radius 0.4).
constexpr int kTurnEvery = 10;

std::vector<std::string> Grid() {
  std::vector<std::string> rows(kDepth, std::string(kWidth, '.'));
  auto set = [&](int x, int z, char c) { rows[kDepth - 1 - z][x] = c; };
  int bricks = 0;
  for (int z = 0; z < kDepth; ++z) {
    for (int x = 0; x < kWidth; ++x) {
      const bool border = x == 0 || z == 0 || x == kWidth - 1 || z == kDepth - 1;
      if (border || (x % 2 == 0 && z % 2 == 0)) {
        set(x, z, '#');
      } else if (bricks < 40 && z % 4 == 3 && (x + z) % 3 != 0) {
        set(x, z, '*');
        ++bricks;
      }
    }
  }
  return rows;
}

struct Arena {
  Runtime runtime{RuntimeOptions{.seed = 13}};
  Runtime::Scope scope{runtime};
  MapData map;
  BombData bombItem;
  std::vector<CharacterEntity*> characters;
  std::vector<BombEntity*> bombs;
  float stick = 1;

  Arena() {
    runtime.log().setEcho(false);
    NetworkClient& net = NetworkClient::Instance();
    ReplicationTypes::Register(net);
    CharacterTemplate character;
    character.name = "Character";
    character.Register();
    BombTemplate bomb;
    bomb.name = "Bomb";
    bomb.lifeTime = 1e6f;  // live for the whole run
    bomb.Register();
    bombItem.setName("BenchBomb");
    bombItem.bombPrefab = bomb.name;
    map.setName("Bench");
    map.grid = Grid();
    runtime.scenes().Register("Bench", [this](Scene&) {
      MapSceneBuilder builder(map);
      builder.BuildFloor();
      builder.BuildWalls();
      builder.BuildBricks();
      builder.BuildMarkers();
    });
    runtime.scenes().LoadScene("Bench");
    runtime.Frame(0.02f);
    net.setOfflineMode(true);
    net.JoinRandomRoom();
    for (int i = 0; i < 5 && !net.inRoom(); ++i) runtime.Frame(0.02f);
    // Characters in the open rows 1, 5 and 9; six of them on a bomb of their own.
    const Vec3 spots[] = {{1, 0, 1}, {5, 0, 1}, {9, 0, 1}, {13, 0, 1}, {3, 0, 5},
                          {7, 0, 5}, {11, 0, 5}, {1, 0, 9}, {5, 0, 9}, {9, 0, 9}};
    for (const Vec3& spot : spots) {
      GameObject* object = net.Instantiate("Character", spot, IdentityQuat());
      characters.push_back(object->GetComponent<CharacterEntity>());
    }
    runtime.Frames(3, 0.02f);
    for (int i = 0; i < 6; ++i) bombs.push_back(BombEntity::Plant(bombItem, characters[i], spots[i]));
    runtime.Frames(2, 0.02f);
    bombs[0]->Kick(characters[0]->viewId(), 1, 0);
    bombs[3]->Kick(characters[5]->viewId(), 0, 1);
    InputManager::setUseMobileInputOnNonMobile(true);
    stick = -1;  // the first turn walks toward +x
  }
  // Points the stick the other way and lets every character read it.
  void Turn() {
    stick = -stick;
    InputManager::SetAxis("Horizontal", stick);
    for (CharacterEntity* c : characters) c->UpdateInput();
  }
  void FixedStep() {
    for (CharacterEntity* c : characters) c->FixedUpdate();
    for (BombEntity* b : bombs) b->FixedUpdate();
  }
};

void BM_FixedStepGameCode(benchmark::State& state) {
  Arena arena;
  arena.Turn();
  int step = 0;
  for (auto _ : state) {
    if (++step % kTurnEvery == 0) {
      state.PauseTiming();
      arena.Turn();
      state.ResumeTiming();
    }
    arena.FixedStep();
  }
  std::size_t standing = 0;
  for (BombEntity* b : arena.bombs) standing += b->ignoredCharacters().size();
  state.counters["charactersOnBombs"] = static_cast<double>(standing);
}
BENCHMARK(BM_FixedStepGameCode)->Unit(benchmark::kMicrosecond);

void BM_FixedStepFrame(benchmark::State& state) {
  Arena arena;
  arena.Turn();
  int step = 0;
  for (auto _ : state) {
    if (++step % kTurnEvery == 0) arena.Turn();
    arena.runtime.Frame(0.02f);
  }
}
BENCHMARK(BM_FixedStepFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gb

BENCHMARK_MAIN();
