// Query costs on an arena-sized map: 15 x 13 cells with a wall border, pillars on every
// second cell, bricks on most free cells and 10 characters with dynamic bodies.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gb {
namespace {

// Times physics queries and fixed steps on a fresh arena that each benchmark builds for itself.
// Building an Arena makes its Runtime current, fills the grid and runs one frame, after which the
// static Physics calls and PhysicsWorld::Current() work on that map. Two benchmarks only read the
// map, one moves a character before each query, and one advances the whole world. Building happens
// before the timing loops, so only the queries, moves and steps are measured.
constexpr int kWidth = 15;
constexpr int kDepth = 13;
constexpr int kCharacterLayer = 8;
constexpr int kBrickLayer = 10;
constexpr int kMapLayer = 11;

// scope is declared after runtime, so it is built second and destroyed first. The pointers in
// characters are not owned here and must not outlive the runtime.
struct Arena {
  Runtime runtime{RuntimeOptions{.seed = 7}};
  Runtime::Scope scope{runtime};
  std::vector<Vec3> cells;
  std::vector<GameObject*> characters;

  Arena() {
    runtime.log().setEcho(false);
    Physics::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer);
    int placed = 0;
    for (int x = 0; x < kWidth; ++x) {
      for (int z = 0; z < kDepth; ++z) {
        Vec3 cell(static_cast<float>(x), 0, static_cast<float>(z));
        cells.push_back(cell);
        bool border = x == 0 || z == 0 || x == kWidth - 1 || z == kDepth - 1;
        // Of the 195 cells, 52 are border and 30 inner pillars. Of the other 113, the modulo test
        // below gives 90 bricks and leaves 23 open, and the first 10 of those take a character.
        // The scan goes up x, so the characters stand between (1, 1) and (6, 1). With them the map
        // has 182 colliders.
        bool pillar = x % 2 == 0 && z % 2 == 0;
        if (border || pillar) {
          Add(cell, kMapLayer, "wall");
        } else if ((x * 7 + z * 3) % 5 != 0) {
          Add(cell, kBrickLayer, "brick");
        } else if (placed < 10) {
          ++placed;
          GameObject* c = GameObject::Create("character");
          c->setLayer(kCharacterLayer);
          c->transform()->setPosition(cell);
          c->AddComponentWith<CapsuleCollider>([](CapsuleCollider& k) {
            k.setRadius(0.3f);
            k.setHeight(1.0f);
          });
          c->AddComponentWith<Rigidbody>([](Rigidbody& r) {
            // Nothing lies under the open cells, so with gravity on the characters would fall
            // while BM_FixedStep runs.
            r.setUseGravity(false);
            r.setFreezeRotation(true);
          });
          characters.push_back(c);
        }
      }
    }
    // Fill remaining characters into free cells without bricks if the pattern left too few.
    for (std::size_t i = 0; characters.size() < 10 && i < cells.size(); ++i) {
      if (!Physics::OverlapSphere(cells[i] + Vec3(0, 0.1f, 0), 0.4f).empty()) continue;
      GameObject* c = GameObject::Create("character");
      c->setLayer(kCharacterLayer);
      c->transform()->setPosition(cells[i]);
      c->AddComponentWith<CapsuleCollider>([](CapsuleCollider& k) { k.setRadius(0.3f); });
      characters.push_back(c);
    }
    runtime.Frame(0.02f);
  }

  static void Add(const Vec3& cell, int layer, const char* name) {
    GameObject* o = GameObject::Create(name);
    o->setLayer(layer);
    o->transform()->setPosition(cell);
    o->AddComponent<BoxCollider>();
  }
};

void BM_OverlapSphereCell(benchmark::State& state) {
  Arena arena;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    // Walks through all 195 cells and starts over, so walls, bricks, characters and empty cells
    // all weigh in. The radius of 0.4 is under half the cell spacing, which keeps the sphere
    // inside its own cell.
    const Vec3& cell = arena.cells[i++ % arena.cells.size()];
    auto hits = Physics::OverlapSphere(cell + Vec3(0, 0.1f, 0), 0.4f, Physics::kAllLayers,
                                       QueryTriggerInteraction::Collide);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["colliders"] = static_cast<double>(PhysicsWorld::Current().colliderCount());
  state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphereCell);

void BM_RaycastFromCharacter(benchmark::State& state) {
  Arena arena;
  const Vec3 directions[] = {kVecForward, kVecRight, -kVecForward, -kVecRight};
  std::size_t i = 0, hitCount = 0;
  RaycastHit hit;
  for (auto _ : state) {
    // One counter picks both character and direction, so the pairs repeat every 20 rays: character
    // 3 gets direction 3 at i = 3 and direction 1 at i = 13.
    const Vec3& from = arena.characters[i % arena.characters.size()]->transform()->position();
    // The mask leaves out the character layer, so a ray cannot stop at a capsule, its own
    // included.
    bool any = Physics::Raycast(from + Vec3(0, 0.1f, 0), directions[i % 4], hit, 15.0f,
                                ~(1 << kCharacterLayer), QueryTriggerInteraction::Collide);
    hitCount += any ? 1 : 0;
    benchmark::DoNotOptimize(hit);
    ++i;
  }
  state.counters["hit rate"] = static_cast<double>(hitCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastFromCharacter);

// A character moved by code before each probe: the query first resyncs the moved transform.
void BM_OverlapSphereAfterMove(benchmark::State& state) {
  Arena arena;
  Transform* mover = arena.characters.front()->transform();
  // A copy, so the offsets below do not add up.
  Vec3 home = mover->position();
  std::size_t i = 0;
  for (auto _ : state) {
    // Alternates between two places, so every iteration after the first really changes the
    // position.
    mover->setPosition(home + Vec3((i & 1) ? 0.05f : 0.0f, 0, 0));
    auto hits = Physics::OverlapSphere(home + Vec3(0, 0.1f, 0), 0.4f);
    benchmark::DoNotOptimize(hits.data());
    ++i;
  }
}
BENCHMARK(BM_OverlapSphereAfterMove);

// One fixed step of the whole map with its contact derivation.
void BM_FixedStep(benchmark::State& state) {
  Arena arena;
  PhysicsWorld& world = PhysicsWorld::Current();
  // Calls the world directly, which keeps the rest of a Runtime frame out of the figure. Each step
  // continues from the state the last one left.
  for (auto _ : state) world.Step(0.02f);
}
BENCHMARK(BM_FixedStep);

}  // namespace
}  // namespace gb

BENCHMARK_MAIN();
