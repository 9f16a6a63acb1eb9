/*
 * Runs scripts in a Runtime with drawing switched on and checks the screenshots they write, by
 * reading the PNG back and looking at its pixels. SetUp makes a scratch directory, the runtime and
 * its scope, then the window, and after that the renderer and a canvas with one button. Run steps
 * frames until the script ends or a limit is reached, and TearDown takes the parts down again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/automation/ScriptRunner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Window.h"
#include "platform/window/WindowError.h"

// The GL driver and X11 libraries keep allocations until exit and are unloaded before the
// leak check runs; leaks of the runner itself are checked by the headless test binary.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace gb::test {
namespace {

using ::testing::HasSubstr;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A drawn window with a canvas holding one button.
class ScriptWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's
    // directories, which matters because TearDown deletes the whole directory.
    dir = std::filesystem::temp_directory_path() / ("gb_script_window_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    runtime = std::make_unique<Runtime>(RuntimeOptions{.headless = false, .seed = 1});
    scope.emplace(*runtime);
    runtime->log().setEcho(false);
    try {
      Window::Open({.title = "script test", .width = kWidth, .height = kHeight, .hidden = true, .allowOffscreen = true});
    } catch (const WindowError& e) {
      // Skipping returns from SetUp at once, so no renderer or canvas is made and the test body
      // does not run. TearDown still does, and resetting the empty runner there is harmless.
      GTEST_SKIP() << "No display to draw on: " << e.what();
    }
    Renderer::Install();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = GameObject::Create("OkButton", canvas->transform());
    o->AddComponent<RectTransform>()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 40});
    o->AddComponent<Image>();
    o->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
  }

  void TearDown() override {
    // The runner goes while its runtime is still in scope, and the scope goes before the runtime
    // it was made from.
    runner.reset();
    scope.reset();
    runtime.reset();
    std::filesystem::remove_all(dir);
  }

  ScriptRunner& Run(const std::string& source) {
    runner = std::make_unique<ScriptRunner>(Script::Parse(source, "test.script"));
    runner->Start();
    for (int i = 0; i < 100 && !runner->finished(); ++i) runtime->Frame(0.02f);
    return *runner;
  }

  std::filesystem::path dir;
  std::unique_ptr<Runtime> runtime;
  std::optional<Runtime::Scope> scope;
  std::unique_ptr<ScriptRunner> runner;
  int clicks = 0;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows from the top
  // Three bytes a pixel with no padding between rows: at a width of 320, pixel (160, 100) starts
  // at (100 * 320 + 160) * 3 = 96480. Coordinates are not checked, so compare the size first.
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

std::optional<Picture> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // libpng converts to this format while reading. It has to be set before PNG_IMAGE_SIZE, which
  // depends on it: 320 by 200 in RGB needs 192000 bytes.
  image.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

TEST_F(ScriptWindowTest, AScreenshotIsAPngOfTheDrawnFrame) {
  std::filesystem::path shot = dir / "shot.png";
  ScriptRunner& r = Run("click OkButton\nscreenshot \"" + shot.string() + "\"\nquit\n");
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  EXPECT_EQ(clicks, 1);
  std::optional<Picture> picture = ReadPng(shot);
  ASSERT_TRUE(picture) << "no readable PNG at " << shot;
  ASSERT_EQ(picture->width, kWidth);
  ASSERT_EQ(picture->height, kHeight);
  // The white button in the middle, the cleared screen in a corner.
  const unsigned char* middle = picture->At(kWidth / 2, kHeight / 2);
  const unsigned char* corner = picture->At(2, 2);
  // White adds up to 765, so 600 stands for an average of 200 a channel. The button covers x 100
  // to 220 and y 80 to 120, which leaves (2, 2) outside it.
  EXPECT_GT(middle[0] + middle[1] + middle[2], 600);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 600);
}

TEST_F(ScriptWindowTest, AScreenshotThatCannotBeWrittenFailsTheScript) {
  // The directory `missing` is not created, so there is nowhere to write the file.
  std::filesystem::path shot = dir / "missing" / "shot.png";
  ScriptRunner& r = Run("screenshot " + shot.string() + "\nclick OkButton\n");
  EXPECT_EQ(r.exitCode(), ScriptRunner::kFailureExitCode);
  EXPECT_THAT(r.error(), HasSubstr("test.script:1: screenshot failed: "));
  EXPECT_THAT(r.error(), HasSubstr(shot.string()));
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace gb::test
