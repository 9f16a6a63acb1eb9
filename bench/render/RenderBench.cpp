// Frame time of drawing a full arena (15 x 13 cells of floor, walls and bricks, 10 characters
// built from shapes, a few bombs) at 1280 x 720, against an empty frame of the same window.
// Without a display it prints a note and exits 0. `--screenshot=FILE` also writes a PNG of
// the arena.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "arena/look/ProceduralAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowError.h"

namespace gb {
namespace {

// Builds one scene in a real window and times whole runtime frames with the arena switched on and
// off. main reads the options, opens the window, installs the renderer and builds the scene, then
// runs the two registered benchmarks. After them it takes its own shorter measurement for the
// summary line, and last the optional screenshot. All of these share one runtime and one scene, so
// whoever switches the arena off must switch it on again for the next.
constexpr int kColumns = 15;
constexpr int kRows = 13;
constexpr int kCharacters = 10;

// The position is local to the parent. The returned component belongs to its new object and lets
// the caller set more, as the floor does with castShadow and the bombs with highlightColor.
Shape* AddShape(Transform* parent, Shape::Kind kind, Vec3 position, Vec3 size, Vec4 color) {
  GameObject* object = GameObject::Create("Shape", parent);
  object->transform()->setLocalPosition(position);
  return object->AddComponentWith<Shape>([&](Shape& s) {
    s.kind = kind;
    s.size = size;
    s.color = color;
  });
}

// Builds two levels: an entity holding the Animator at the given position, and under it a model
// holding the ProceduralAnimation. Callers hang their shapes on the returned model, not on the
// entity. The animator pointer is written without a check, so it must not be null.
GameObject* AnimatedModel(Transform* parent, Vec3 position, ProceduralAnimation::Style style, Animator** animator) {
  GameObject* entity = GameObject::Create("Entity", parent);
  entity->transform()->setLocalPosition(position);
  *animator = entity->AddComponent<Animator>();
  GameObject* model = GameObject::Create("Model", entity->transform());
  model->AddComponentWith<ProceduralAnimation>([&](ProceduralAnimation& a) { a.style = style; });
  return model;
}

// The arena under one root object; returns the number of shapes.
int BuildArena(Transform* root) {
  int shapes = 0;
  // The fixed seed gives the same bricks in every run, so timings stay comparable. A number is
  // drawn only for cells that pass the tests before it in the condition below, so changing those
  // tests also shifts the bricks in later cells.
  std::mt19937 random(5);
  // Cells are centred on whole coordinates, so a width of 15 around x = 7 covers -0.5 to 14.5. A
  // thickness of 0.2 around y = -0.1 puts the top at 0, where the walls start.
  AddShape(root, Shape::Kind::Box, {7, -0.1f, 6}, {kColumns, 0.2f, kRows}, {0.35f, 0.55f, 0.3f, 1})->castShadow = false;
  ++shapes;
  for (int x = 0; x < kColumns; ++x) {
    for (int z = 0; z < kRows; ++z) {
      bool border = x == 0 || z == 0 || x == kColumns - 1 || z == kRows - 1;
      bool pillar = x % 2 == 0 && z % 2 == 0;
      // The 3 x 3 cells at each corner, border included, get no bricks.
      bool spawnCorner = (x <= 2 || x >= kColumns - 3) && (z <= 2 || z >= kRows - 3);
      // Characters stand in rows 1 and 11, bombs in row 5.
      bool occupied = z == 1 || z == kRows - 2 || (z == 5 && x % 4 == 3);
      if (border || pillar) {
        AddShape(root, Shape::Kind::Box, {x, 0.5f, z}, {1, 1, 1}, {0.45f, 0.45f, 0.5f, 1});
        ++shapes;
      } else if (!spawnCorner && !occupied && random() % 10 < 7) {
        Animator* animator = nullptr;
        GameObject* model = AnimatedModel(root, {x, 0, z}, ProceduralAnimation::Style::Brick, &animator);
        AddShape(model->transform(), Shape::Kind::Box, {0, 0.45f, 0}, {0.9f, 0.9f, 0.9f}, {0.7f, 0.42f, 0.2f, 1});
        ++shapes;
      }
    }
  }
  const Vec4 teams[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.95f, 1}};
  for (int i = 0; i < kCharacters; ++i) {
    Animator* animator = nullptr;
    // Columns 1, 4, 7, 10 and 13, five characters in each row: i = 7 stands at x = 7, z = 11.
    Vec3 at(1 + (i % 5) * 3, 0, i < 5 ? 1 : 11);
    GameObject* model = AnimatedModel(root, at, ProceduralAnimation::Style::Character, &animator);
    animator->SetBool("IsGround", true);
    animator->SetFloat("MoveSpeed", 2.0f + static_cast<float>(i % 3));
    Transform* t = model->transform();
    Vec4 team = teams[i % 2];
    AddShape(t, Shape::Kind::Capsule, {0, 0.5f, 0}, {0.6f, 0.8f, 0.6f}, team);
    AddShape(t, Shape::Kind::Sphere, {0, 1.1f, 0}, {0.55f, 0.55f, 0.55f}, {0.95f, 0.8f, 0.65f, 1});
    AddShape(t, Shape::Kind::Sphere, {-0.1f, 1.15f, 0.24f}, {0.08f, 0.12f, 0.08f}, {0.05f, 0.05f, 0.05f, 1});
    AddShape(t, Shape::Kind::Sphere, {0.1f, 1.15f, 0.24f}, {0.08f, 0.12f, 0.08f}, {0.05f, 0.05f, 0.05f, 1});
    AddShape(t, Shape::Kind::Sphere, {-0.38f, 0.55f, 0}, {0.2f, 0.2f, 0.2f}, team);
    AddShape(t, Shape::Kind::Sphere, {0.38f, 0.55f, 0}, {0.2f, 0.2f, 0.2f}, team);
    AddShape(t, Shape::Kind::Box, {-0.15f, 0.06f, 0.05f}, {0.2f, 0.12f, 0.3f}, {0.2f, 0.2f, 0.2f, 1});
    AddShape(t, Shape::Kind::Box, {0.15f, 0.06f, 0.05f}, {0.2f, 0.12f, 0.3f}, {0.2f, 0.2f, 0.2f, 1});
    // Kept by hand: it must equal the number of AddShape calls above, or the shape count in the
    // summary is wrong.
    shapes += 8;
  }
  for (int i = 0; i < 3; ++i) {
    Animator* animator = nullptr;
    // x is 3, 7 and 11, the cells that the x % 4 == 3 test keeps free of bricks in row 5.
    GameObject* model = AnimatedModel(root, {3 + i * 4, 0, 5}, ProceduralAnimation::Style::Bomb, &animator);
    Shape* body =
        AddShape(model->transform(), Shape::Kind::Sphere, {0, 0.4f, 0}, {0.7f, 0.7f, 0.7f}, {0.1f, 0.1f, 0.12f, 1});
    body->highlightColor = {1, 0.25f, 0.1f, 1};
    AddShape(model->transform(), Shape::Kind::Cylinder, {0, 0.8f, 0}, {0.12f, 0.2f, 0.12f}, {0.8f, 0.7f, 0.5f, 1});
    shapes += 2;
  }
  return shapes;
}

// Holds what main needs after building: the root to switch on and off, which it does not own, and
// the shape count for the summary.
struct BenchScene {
  GameObject* arena = nullptr;
  int shapes = 0;
};

BenchScene BuildScene() {
  BenchScene scene;
  // The light and the camera are not children of the arena, so they stay active in the empty frame
  // and the comparison isolates the arena's cost.
  GameObject* light = GameObject::Create("Light");
  light->transform()->setEulerAngles({50, -30, 0});
  light->AddComponent<Light>();
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->setPosition({7, 13, -4});
  cameraObject->transform()->setEulerAngles({55, 0, 0});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->setFieldOfView(50);
  camera->setBackgroundColor({0.2f, 0.25f, 0.35f, 1});
  scene.arena = GameObject::Create("Arena");
  scene.shapes = BuildArena(scene.arena->transform());
  return scene;
}

// Mean wall-clock time per frame. The simulated step stays 1/60 s however long a frame takes;
// frames must be above zero because it is the divisor.
double MillisecondsPerFrame(Runtime& runtime, int frames) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) runtime.Frame(1.0f / 60.0f);
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

}  // namespace
}  // namespace gb

int main(int argc, char** argv) {
  using namespace gb;
  // Takes the library's own flags out of argv and lowers argc, so the loop below sees only what is
  // left. It has to run before that loop, which rejects everything it does not know.
  benchmark::Initialize(&argc, argv);
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--screenshot=", 0) == 0) {
      // 13 is the length of "--screenshot=". With nothing after the equals sign the name stays
      // empty and no picture is taken.
      screenshot = arg.substr(13);
    } else {
      std::fprintf(stderr, "bench_render: unknown option %s (see --help)\n", argv[i]);
      return 2;
    }
  }
  Runtime runtime(RuntimeOptions{.headless = false, .seed = 1});
  Runtime::Scope scope(runtime);
  runtime.log().setEcho(false);
  try {
    Window::Open({.title = "bench_render", .width = 1280, .height = 720, .resizable = false});
  } catch (const WindowError& e) {
    std::printf(
        "bench_render: skipped, nothing to draw on (%s). Run it under Xvfb: Xvfb :99 -screen 0 1280x720x24 & "
        "DISPLAY=:99 bench_render\n",
        e.what());
    return 0;
  }
  Renderer& renderer = Renderer::Install();
  BenchScene scene = BuildScene();
  runtime.Frames(3, 1.0f / 60.0f);  // wake everything and warm the driver

  // The lambdas hold references to main's locals, which is fine because they run inside
  // RunSpecifiedBenchmarks below. The library may call one several times while it looks for an
  // iteration count, so this one switches the arena off and on again on every call, outside the
  // timed loop.
  benchmark::RegisterBenchmark("EmptyFrame", [&](benchmark::State& state) {
    scene.arena->SetActive(false);
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
    scene.arena->SetActive(true);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FullArenaFrame", [&](benchmark::State& state) {
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
    // Read after the loop, so both counters describe the last frame drawn.
    state.counters["shapes"] = renderer.stats().shapes;
    state.counters["drawCalls"] = renderer.stats().drawCalls;
  })->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Measured apart from the benchmarks above, so the summary appears even when a filter skips
  // them. Three untimed frames after each switch keep the change itself out of the mean.
  scene.arena->SetActive(false);
  runtime.Frames(3, 1.0f / 60.0f);
  double empty = MillisecondsPerFrame(runtime, 60);
  scene.arena->SetActive(true);
  runtime.Frames(3, 1.0f / 60.0f);
  double full = MillisecondsPerFrame(runtime, 120);
  // A missed target is only printed; the exit code stays 0.
  std::printf(
      "bench_render: full arena (%d shapes, %d characters) %.2f ms per frame at 1280 x 720 (target under 16 ms: "
      "%s); empty frame %.2f ms; ratio %.2f\n",
      scene.shapes, kCharacters, full, full < 16.0 ? "met" : "missed", empty, full / empty);
  if (!screenshot.empty()) {
    // Only asks for the picture; the frame after it carries the request out. The arena is active
    // again by now, so it is in the image.
    renderer.RequestScreenshot(screenshot);
    runtime.Frame(1.0f / 60.0f);
    // A failed write shows up only as an error in the log that names the file. Echo is off, so the
    // message is printed here as well.
    if (runtime.log().Contains(LogLevel::Error, screenshot)) {
      std::fprintf(stderr, "bench_render: could not write %s\n", screenshot.c_str());
      return 1;
    }
  }
  return 0;
}
