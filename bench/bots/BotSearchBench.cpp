// The bots' thinking on the master client, on a 15 x 13 map with a wall border, pillars and
// 40 bricks, in an offline room:
//   BM_SearchStep     one waypoint-search step of one bot (free directions and the four target
//                     probes), what each searching bot costs per frame;
//   BM_Frame/N        one whole frame with N bots walking their paths (N = 0 is the baseline of
//                     the same map and room without bots).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bots/BotEntity.h"
#include "bots/BotTemplateLoader.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/scene/MapSceneBuilder.h"
#include "catalogue/ReplicationTypes.h"
#include "net/MapData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkClient.h"

namespace gb {
namespace {

constexpr int kWidth = 15;
constexpr int kDepth = 13;

std::vector<std::string> Grid() {
  std::vector<std::string> rows(kDepth, std::string(kWidth, '.'));
  auto set = [&](int x, int z, char c) { rows[kDepth - 1 - z][x] = c; };
  int bricks = 0;
  for (int z = 0; z < kDepth; ++z)
    for (int x = 0; x < kWidth; ++x) {
      const bool border = x == 0 || z == 0 || x == kWidth - 1 || z == kDepth - 1;
      if (border || (x % 2 == 0 && z % 2 == 0))
        set(x, z, '#');
      else if (bricks < 40 && (x + 2 * z) % 4 == 0 && x > 2)
        set(x, z, '*'), ++bricks;
    }
  return rows;
}

struct Arena {
  Runtime runtime{RuntimeOptions{.seed = 5}};
  Runtime::Scope scope{runtime};
  MapData map;
  std::vector<BotEntity*> bots;

  explicit Arena(int botCount) {
    runtime.log().setEcho(false);
    NetworkClient& net = NetworkClient::Instance();
    ReplicationTypes::Register(net);
    CharacterTemplate bot;
    bot.name = "Bot";
    RegisterBotTemplate(bot);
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
    if (!net.inRoom()) throw std::runtime_error("the offline room did not open");
    for (int i = 0; i < botCount; ++i) {
      GameObject* object = net.InstantiateRoomObject("Bot", Vec3(1, 0, 1), IdentityQuat());
      if (!object) throw std::runtime_error("no bot template");
      BotEntity* b = object->GetComponent<BotEntity>();
      b->transform()->setPosition(Vec3(1 + 2 * (i % 6), 0, 1 + 2 * (i / 6)));
      b->brain().StandStill();
      bots.push_back(b);
    }
    runtime.Frames(3, 0.02f);
  }
};

void BM_SearchStep(benchmark::State& state) {
  Arena arena(1);
  const BotBrain& brain = arena.bots.front()->brain();
  const Vec3 point(5, 0, 5);
  std::vector<Vec3> free;
  for (auto _ : state) {
    bool found = brain.FindDirectionToGo(point, free, Vec3(0, 0, 0));
    for (const Vec3& d : {BotBrain::kDirections[0], BotBrain::kDirections[1], BotBrain::kDirections[3],
                          BotBrain::kDirections[2]})
      found = brain.IsNearBrickOrPlayer(point, d, 2) || found;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_SearchStep)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) arena.runtime.Frame(0.02f);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gb

BENCHMARK_MAIN();
