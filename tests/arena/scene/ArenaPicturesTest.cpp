// Pictures of practice on the shipped Foundry map, drawn into a real window: a blast shows
// flames on exactly its burning cells, and the brick it broke leaves a power-up that is drawn
// where it lies. Each picture is written as a PNG beside the test (arena-blast.png,
// arena-powerup.png), decoded and checked.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/BombEntity.h"
#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/CharacterTemplateLoader.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/GameplayManager.h"
#include "arena/ModelLoader.h"
#include "arena/PowerUpEntity.h"
#include "arena/scene/MapScenes.h"
#include "arena/scene/PracticeSession.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/GameInstance.h"
#include "monetization/MonetizationLoader.h"
#include "net/MapLoader.h"
#include "net/RuleLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowError.h"
#include "tests/platform/prefs/TempFolder.h"

// The GL driver and X11 libraries keep allocations until exit; leaks of our own code are
// checked by the headless test binaries.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace gb {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kFrame = 0.02f;
// Heights of the flames' and the power-up's tops over the floor.
constexpr float kFlameTop = 0.8f;
constexpr float kPowerUpTop = 0.5f;

struct Rgb {
  int r, g, b;
};

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<png_byte> pixels;
  // The pixel under a screen point (origin bottom left, as the camera gives it).
  Rgb At(Vec3 screen) const {
    const auto x = static_cast<unsigned>(screen.x);
    const auto y = height - 1 - static_cast<unsigned>(screen.y);
    const png_byte* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

std::optional<Picture> ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.string().c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = png.width;
  picture.height = png.height;
  picture.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, picture.pixels.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

// The flames' orange and yellow: much red, some green, little blue.
bool Flame(const Rgb& c) { return c.r > 160 && c.g > 50 && c.b < c.g && c.b * 2 < c.r; }
// The blue token of the bomb-amount power-up.
bool Blue(const Rgb& c) { return c.b > 110 && c.b > c.r + 40; }

class ArenaPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(RuntimeOptions{.headless = false, .seed = 5, .profileDir = profile.path()});
    scope.emplace(*rt);
    rt->log().setEcho(false);
    try {
      Window::Open({.title = "arena pictures", .width = kWidth, .height = kHeight, .allowOffscreen = true});
    } catch (const WindowError& e) {
      GTEST_SKIP() << "No display to draw on: " << e.what();
    }
    renderer = &Renderer::Install();
    const std::filesystem::path content = std::filesystem::path(GB_SOURCE_DIR) / "content";
    MonetizationSettings monetization = LoadCurrencies(content);
    LoadModels(content);
    LoadCharacterTemplates(content);
    LoadEntityTemplates(content, monetization.currencies);
    LoadCatalogue(content, monetization.currencies);
    LoadRules(content, monetization.currencies);
    LoadMaps(content, monetization.currencies);
    GameObject* services = GameObject::Create("Services");
    AddMonetizationManager(services, monetization);
    services->AddComponentWith<GameInstance>([](GameInstance& g) { ConfigureGameInstance(g); });
    rt->Frame(kFrame);
    RegisterMapScenes();
  }

  void TearDown() override {
    if (renderer) {
      EXPECT_FALSE(rt->log().Contains(LogLevel::Error, "OpenGL error"));
    }
    scope.reset();
    rt.reset();
  }

  CharacterEntity* PracticeCharacter() {
    for (int i = 0; i < 100; ++i) {
      rt->Frame(kFrame);
      auto sessions = rt->scenes().FindObjectsOfType<PracticeSession>();
      CharacterEntity* c = sessions.empty() ? nullptr : sessions.front()->character();
      if (c && c->isReady()) return c;
    }
    return nullptr;
  }

  std::optional<Picture> Shoot(const std::string& name) {
    const std::filesystem::path path = std::filesystem::current_path() / name;
    std::filesystem::remove(path);
    renderer->RequestScreenshot(path);
    rt->Frame(kFrame);
    EXPECT_TRUE(renderer->ScreenshotWritten(path)) << path;
    return ReadPng(path);
  }

  Camera* MainCamera() {
    for (Camera* c : rt->scenes().FindObjectsOfType<Camera>())
      if (c->gameObject()->tag() == "MainCamera") return c;
    return nullptr;
  }

  // How many of nine pixels on the top of a cell's contents (walls in front hide their lower
  // part) satisfy `test`.
  int Around(const Picture& picture, const Vec3& cell, float height, bool (*test)(const Rgb&)) {
    Camera* camera = MainCamera();
    int hits = 0;
    for (float dx : {-0.2f, 0.0f, 0.2f})
      for (float dz : {-0.15f, 0.0f, 0.15f})
        if (test(picture.At(camera->WorldToScreenPoint(cell + Vec3(dx, height, 0.2f + dz))))) ++hits;
    return hits;
  }

  test::TempFolder profile;
  std::unique_ptr<Runtime> rt;
  std::optional<Runtime::Scope> scope;
  Renderer* renderer = nullptr;
};

TEST_F(ArenaPicturesTest, ABlastShowsFlamesOnItsCellsAndTheBrokenBrickDropsAPowerUp) {
  ASSERT_TRUE(OpenPractice("MapFoundry"));
  CharacterEntity* character = PracticeCharacter();
  ASSERT_NE(character, nullptr);
  // Every broken brick drops the blue bomb-amount power-up.
  GameplayManager* gameplay = GameplayManager::Singleton();
  gameplay->powerUps = {{"PowerUpBombAmount", 1}};
  gameplay->noDropPowerUpWeight = 0;
  gameplay->Awake();  // the drop weights again

  // The bomb at (2, 9): a brick to its right, walls ahead and behind, open to its left.
  const Vec3 bombCell(2, 0, 9);
  const Vec3 brickCell(3, 0, 9);
  character->transform()->setPosition(bombCell);
  rt->Frames(2, kFrame);
  character->CmdPlantBomb(bombCell);
  rt->Frames(2, kFrame);
  ASSERT_EQ(rt->scenes().FindObjectsOfType<BombEntity>().size(), 1u);
  character->transform()->setPosition({1, 0, 11});  // out of the blast
  BombEntity* bomb = rt->scenes().FindObjectsOfType<BombEntity>().front();
  const float fuse = bomb->lifeTime;
  rt->Frames(static_cast<int>(fuse / kFrame) + 1, kFrame);
  ASSERT_TRUE(bomb->Exploded());
  // A moment on, the broken brick has collapsed and the flames still burn.
  rt->Frames(static_cast<int>(0.4f / kFrame), kFrame);

  std::optional<Picture> blast = Shoot("arena-blast.png");
  ASSERT_TRUE(blast);
  EXPECT_EQ(blast->width, static_cast<unsigned>(kWidth));
  for (Vec3 cell : {bombCell, brickCell, Vec3(1, 0, 9)}) {
    EXPECT_GE(Around(*blast, cell, kFlameTop, Flame), 5) << "flames at " << cell.x << "," << cell.z;
  }
  for (Vec3 cell : {Vec3(2, 0, 10), Vec3(2, 0, 8), Vec3(4, 0, 9), Vec3(0, 0, 9)}) {
    EXPECT_LE(Around(*blast, cell, kFlameTop, Flame), 1) << "no flames at " << cell.x << "," << cell.z;
  }

  // Once the flames are gone and the brick has collapsed, the power-up lies in its cell.
  rt->Frames(static_cast<int>(0.6f / kFrame), kFrame);
  ASSERT_EQ(rt->scenes().FindObjectsOfType<PowerUpEntity>().size(), 1u);
  std::optional<Picture> dropped = Shoot("arena-powerup.png");
  ASSERT_TRUE(dropped);
  EXPECT_GE(Around(*dropped, brickCell, kPowerUpTop, Blue), 3);
  EXPECT_EQ(Around(*dropped, bombCell, kFlameTop, Flame), 0);
}

}  // namespace
}  // namespace gb
