/*
 * Draws real frames with OpenGL and checks the pixels read back, and sends SDL events through to
 * the input devices and the screen size. SetUp starts a runtime, opens a small window and installs
 * the renderer, or skips the test where no window can be opened. A test then builds cameras,
 * shapes or UI objects, runs Frame so that components wake, and calls Draw for an image. At finds
 * the pixel under a world point through the camera's own projection. TearDown fails a test whose
 * log holds an OpenGL error.
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/PhysicalInput.h"
#include "platform/model/Shape.h"
#include "platform/render/Camera.h"
#include "platform/render/PoseSource.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScreen.h"
#include "platform/window/Window.h"
#include "platform/window/WindowError.h"

// The GL driver and X11 libraries keep allocations until exit and are unloaded before the
// leak check runs, so their stacks cannot even be named. Leaks of our own code are checked by
// the headless test binary.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace gb {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A model posed by hand, as a game's animation would pose it.
class FixedPose : public PoseSource {
 public:
  // Tests change these fields between draws. The accessors return references to them, so the next
  // Draw sees a change without another Frame.
  ModelPose modelPose;
  std::vector<LimbPose> limbs;
  const ModelPose& pose() const override { return modelPose; }
  const std::vector<LimbPose>& limbPoses() const override { return limbs; }
};

// A positive quarter turn takes +Y to +Z and -Y to -Z, which the expected positions below rely on.
Quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0)); }

struct Rgb {
  int r, g, b;
};

class RendererWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not headless, because Window::Open and Renderer::Install throw in a headless runtime.
    runtime = std::make_unique<Runtime>(RuntimeOptions{.headless = false, .seed = 1});
    scope.emplace(*runtime);
    runtime->log().setEcho(false);
    try {
      Window::Open({.title = "render test", .width = kWidth, .height = kHeight, .allowOffscreen = true});
    } catch (const WindowError& e) {
      // The macro returns from SetUp, so renderer stays null, which TearDown relies on.
      GTEST_SKIP() << "No display to draw on: " << e.what();
    }
    renderer = &Renderer::Install();
  }

  void TearDown() override {
    // After a skip there is no renderer and nothing was drawn. The log has to be read before the
    // runtime that owns it is destroyed.
    if (runtime && renderer) {
      EXPECT_FALSE(runtime->log().Contains(LogLevel::Error, "OpenGL error")) << "a GL call failed while drawing";
    }
    // The scope refers to the runtime, so it must end first.
    scope.reset();
    runtime.reset();
  }

  Camera* MakeCamera(Vec3 position, Vec4 background) {
    GameObject* object = GameObject::Create("Camera");
    object->transform()->setPosition(position);
    auto* camera = object->AddComponent<Camera>();
    camera->setBackgroundColor(background);
    return camera;
  }

  Shape* MakeShape(Shape::Kind kind, Vec3 position, Vec4 color, Transform* parent = nullptr) {
    GameObject* object = parent ? GameObject::Create("Shape", parent) : GameObject::Create("Shape");
    // Set after parenting, and a world position even under a parent: a torso placed at {1, 1, -1}
    // below a body at {1, 0, -1} stands one unit above it.
    object->transform()->setPosition(position);
    return object->AddComponentWith<Shape>([&](Shape& s) {
      s.kind = kind;
      s.color = color;
    });
  }

  // Renders without calling Frame, so a test can change a pose or a flag and see its effect alone,
  // with no component update in between.
  PixelBuffer Draw() {
    renderer->DrawFrame();
    return renderer->ReadBackBuffer();
  }

  // The pixel under a screen point (origin bottom left).
  static Rgb At(const PixelBuffer& image, Vec2 screen) {
    // Image rows run down from the top while screen y runs up, so y is turned over: screen y 2 in
    // an image of 120 rows is row 117.
    int x = static_cast<int>(screen.x), y = image.height - 1 - static_cast<int>(screen.y);
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
  }
  static Rgb At(const PixelBuffer& image, const Camera* camera, Vec3 world) {
    return At(image, Vec2(camera->WorldToScreenPoint(world)));
  }

  std::unique_ptr<Runtime> runtime;
  std::optional<Runtime::Scope> scope;
  Renderer* renderer = nullptr;
};

// Lighting changes how bright a shape comes out, so the shape matchers ask only for one channel
// above 90 and more than twice each of the others. Backgrounds and UI are not lit and can be
// compared with Exactly.
MATCHER(Reddish, "") { return arg.r > 90 && arg.g * 2 < arg.r && arg.b * 2 < arg.r; }
MATCHER(Greenish, "") { return arg.g > 90 && arg.r * 2 < arg.g && arg.b * 2 < arg.g; }
MATCHER_P3(Exactly, r, g, b, "") { return arg.r == r && arg.g == g && arg.b == b; }

// GoogleTest finds this operator through the type's namespace and prints the colour when a match
// fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

TEST_F(RendererWindowTest, DrawsLitShapesWhereTheCameraProjectsThem) {
  Camera* camera = MakeCamera({0, 0, -6}, {0, 0, 1, 1});
  MakeShape(Shape::Kind::Box, {-1.5f, 0, 0}, {1, 0, 0, 1});
  MakeShape(Shape::Kind::Sphere, {1.5f, 0, 0}, {0, 1, 0, 1});
  runtime->Frame(0.02f);  // wakes everything and draws once
  PixelBuffer image = Draw();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  // The red box is left of centre, the green sphere right of it: +X is screen right.
  ASSERT_LT(camera->WorldToScreenPoint({-1.5f, 0, 0}).x, kWidth / 2.0f);
  EXPECT_THAT(At(image, camera, {-1.5f, 0, 0}), Reddish());
  EXPECT_THAT(At(image, camera, {1.5f, 0, 0}), Greenish());
  EXPECT_THAT(At(image, {2, 2}), Exactly(0, 0, 255)) << "background";
  EXPECT_THAT(At(image, camera, {0, 0, 0}), Exactly(0, 0, 255)) << "nothing between the shapes";
  // The counts are for the latest frame alone: two shapes were also drawn by Frame above, yet the
  // number is 2 and not 4.
  EXPECT_EQ(renderer->stats().shapes, 2);
  EXPECT_EQ(renderer->stats().cameras, 1);
}

TEST_F(RendererWindowTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  MakeShape(Shape::Kind::Box, {0, 0, 0}, {1, 0, 0, 1})->gameObject()->setLayer(3);
  Camera* behind = MakeCamera({0, 0, -5}, {0, 1, 0, 1});
  // This camera fills the whole window with green first. The world camera, left at the default
  // depth, must paint over all of it, and the inset at depth 1 comes last on the right half.
  behind->setDepth(-1);
  Camera* world = MakeCamera({0, 0, -5}, {0, 0, 1, 1});
  world->setCullingMask(~(1u << 3));  // does not see layer 3
  Camera* inset = MakeCamera({0, 0, -5}, {1, 1, 0, 1});
  inset->setDepth(1);
  inset->setRect({0.5f, 0, 0.5f, 1});
  runtime->Frame(0.02f);
  PixelBuffer image = Draw();
  EXPECT_THAT(At(image, {kWidth * 0.25f, kHeight * 0.5f}), Exactly(0, 0, 255)) << "left: world camera, box culled";
  EXPECT_THAT(At(image, {kWidth * 0.9f, kHeight * 0.9f}), Exactly(255, 255, 0)) << "right: inset background";
  // The inset's own projection puts the box in the middle of the right half, at pixel x 120.
  EXPECT_THAT(At(image, inset, {0, 0, 0}), Reddish()) << "the inset sees layer 3";
  EXPECT_EQ(renderer->stats().cameras, 3);
}

TEST_F(RendererWindowTest, HiddenBrokenAndClearShapesLeaveTheBackground) {
  Camera* camera = MakeCamera({0, 0, -6}, {0, 0, 1, 1});
  MakeShape(Shape::Kind::Box, {-2, 0, 0}, {1, 1, 1, 1})->setEnabled(false);
  GameObject* broken = GameObject::Create("Broken");
  // A zero scale flattens everything below the object to a point and gives its matrix no inverse;
  // the box must simply not show.
  broken->AddComponent<FixedPose>()->modelPose.scale = Vec3(0);
  MakeShape(Shape::Kind::Box, {0, 0, 0}, {1, 1, 1, 1}, broken->transform());
  Shape* glass = MakeShape(Shape::Kind::Box, {2, 0, 0}, {1, 1, 1, 0.5f});
  glass->castShadow = false;
  runtime->Frame(0.02f);
  PixelBuffer image = Draw();
  EXPECT_THAT(At(image, camera, {-2, 0, 0}), Exactly(0, 0, 255));
  EXPECT_THAT(At(image, camera, {0, 0, 0}), Exactly(0, 0, 255));
  // Half-transparent white adds equally to each channel while half of the blue behind it stays, so
  // blue leads red. The wide bounds leave room for the lighting.
  Rgb blended = At(image, camera, {2, 0, 0});
  EXPECT_GT(blended.r, 40) << blended;
  EXPECT_LT(blended.r, 230) << blended;
  EXPECT_GT(blended.b, blended.r) << blended;
}

TEST_F(RendererWindowTest, PosesTurnModelsAboutTheirPosedObject) {
  // Seen from the side: +X ahead of the camera, +Z to the left, +Y up.
  Camera* camera = MakeCamera({-5, 0.5f, -0.5f}, {0, 0, 1, 1});
  camera->transform()->setEulerAngles({0, 90, 0});
  // Away from the world origin, so a pose turned about the wrong point shows.
  GameObject* body = GameObject::Create("Body");
  body->transform()->setPosition({1, 0, -1});
  auto* pose = body->AddComponent<FixedPose>();
  Shape* torso = MakeShape(Shape::Kind::Box, {1, 1, -1}, {1, 0, 0, 1}, body->transform());
  // Two high about its centre at y 1, so the box stands on the body's origin and reaches y 2.
  torso->size = {0.4f, 2, 0.4f};
  runtime->Frame(0.02f);
  PixelBuffer standing = Draw();
  // One point inside the standing box and one where it will lie after the turn; the expected
  // colours swap below.
  EXPECT_THAT(At(standing, camera, {1, 1.6f, -1}), Reddish());
  EXPECT_THAT(At(standing, camera, {1, 0.1f, -0.4f}), Exactly(0, 0, 255));

  pose->modelPose.rotation = AboutX(90);
  // The top, 2 above the body's origin, shrinks to 0.8 and turns from +Y to +Z, so the box then
  // runs from z -1 to z -0.2. A turn about the world origin would carry it elsewhere.
  pose->modelPose.scale = Vec3(0.4f);
  // Turned forward about the body's origin and shrunk: it lies along +Z, 0.8 long.
  PixelBuffer fallen = Draw();
  EXPECT_THAT(At(fallen, camera, {1, 1.6f, -1}), Exactly(0, 0, 255));
  EXPECT_THAT(At(fallen, camera, {1, 0, -0.4f}), Reddish());
}

TEST_F(RendererWindowTest, LimbPosesTurnTheShapesBelowTheirNodeAboutIt) {
  Camera* camera = MakeCamera({-5, 0.5f, -0.5f}, {0, 0, 1, 1});
  camera->transform()->setEulerAngles({0, 90, 0});
  GameObject* body = GameObject::Create("Body");
  body->transform()->setPosition({1, 0, -1});
  auto* pose = body->AddComponent<FixedPose>();
  GameObject* shoulder = GameObject::Create("Shoulder", body->transform());
  shoulder->transform()->setPosition({1, 1, -1});
  // Hangs from the shoulder, from y 1 down to y 0.2.
  Shape* arm = MakeShape(Shape::Kind::Box, {1, 0.6f, -1}, {1, 0, 0, 1}, shoulder->transform());
  arm->size = {0.2f, 0.8f, 0.2f};
  Shape* torso = MakeShape(Shape::Kind::Box, {1, 0.5f, 0.5f}, {0, 1, 0, 1}, body->transform());
  torso->size = {0.2f, 0.2f, 0.2f};
  runtime->Frame(0.02f);
  PixelBuffer hanging = Draw();
  EXPECT_THAT(At(hanging, camera, {1, 0.4f, -1}), Reddish());
  // Empty while the arm hangs, so red here later can only come from the turn.
  EXPECT_THAT(At(hanging, camera, {1, 1, -1.6f}), Exactly(0, 0, 255));

  // A quarter turn about the shoulder swings the arm's lower end from -Y to -Z; the shape
  // outside the limb stays.
  pose->limbs = {{shoulder->transform(), AboutX(90)}};
  PixelBuffer swung = Draw();
  // The arm ran from y 1 down to y 0.2 at z -1; turned about the shoulder it runs from z -1 to z
  // -1.8 at y 1.
  EXPECT_THAT(At(swung, camera, {1, 0.4f, -1}), Exactly(0, 0, 255));
  EXPECT_THAT(At(swung, camera, {1, 1, -1.6f}), Reddish());
  EXPECT_THAT(At(swung, camera, {1, 0.5f, 0.5f}), Greenish());

  // The limb list is still filled, so only the disabled flag can put the arm back.
  pose->setEnabled(false);
  PixelBuffer unposed = Draw();
  EXPECT_THAT(At(unposed, camera, {1, 0.4f, -1}), Reddish()) << "a disabled source poses nothing";
}

TEST_F(RendererWindowTest, UiIsDrawnOverTheScene) {
  Camera* camera = MakeCamera({0, 0, -6}, {0, 0, 1, 1});
  MakeShape(Shape::Kind::Box, {0, 0, 0}, {1, 0, 0, 1});
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  // The object gets its RectTransform along with the Canvas; none is added here.
  auto* root = canvasObject->GetComponent<RectTransform>();
  GameObject* panel = GameObject::Create("Panel", root->transform());
  auto* rect = panel->AddComponent<RectTransform>();
  // The bottom left quarter of the screen.
  rect->SetLayout({0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0});
  panel->AddComponent<Image>()->setColor({0, 1, 0, 1});
  runtime->Frame(0.02f);
  PixelBuffer image = Draw();
  EXPECT_THAT(At(image, {kWidth * 0.2f, kHeight * 0.2f}), Exactly(0, 255, 0));
  EXPECT_THAT(At(image, {kWidth * 0.8f, kHeight * 0.8f}), Exactly(0, 0, 255));
  // This point is on the box, up and to the right of the screen centre, where the panel has its
  // top right corner.
  EXPECT_THAT(At(image, camera, {0.3f, 0.3f, 0}), Reddish()) << "the scene outside the panel";
}

TEST_F(RendererWindowTest, UiTextIsDrawnWithTheSharedFont) {
  MakeCamera({0, 0, -6}, {0, 0, 1, 1});
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>()->setReferenceResolution({kWidth, kHeight});  // unscaled
  GameObject* label = GameObject::Create("Label", canvasObject->transform());
  // The top half of the screen.
  label->AddComponent<RectTransform>()->SetLayout({0, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  auto* text = label->AddComponent<Text>();
  text->setText("HELLO");
  text->setFontSize(40);
  text->setColor({1, 1, 1, 1});
  runtime->Frame(0.02f);
  PixelBuffer image = Draw();
  int lit = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* p = image.At(x, y);
      // High red and green together pick out the white glyphs: the background has neither, and an
      // edge pixel half covered by a letter stays near 128.
      if (p[0] > 200 && p[1] > 200) {
        ++lit;
        // Row 0 is the top of the image, so the upper half of the screen is the rows below 60.
        EXPECT_LT(y, kHeight / 2) << "text below its rectangle at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(lit, 50) << "the glyphs were drawn";
  // Five letters filled in as boxes of 20 x 40 would light 4000 pixels.
  EXPECT_LT(lit, 2000) << "glyph shapes, not filled boxes";
}

TEST_F(RendererWindowTest, ScreenshotOfTheNextFrameIsAPngOfTheWindow) {
  MakeCamera({0, 0, -6}, {1, 0, 0, 1});
  auto path = std::filesystem::temp_directory_path() / ("gb-shot-" + std::to_string(::getpid()) + ".png");
  // Only a request at this point; the file is written in the course of the next Frame.
  renderer->RequestScreenshot(path);
  runtime->Frame(0.02f);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, path.string().c_str())) << png.message;
  png.format = PNG_FORMAT_RGB;
  // The size depends on the format as well as the dimensions, so the format has to be set before
  // this line.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) << png.message;
  EXPECT_EQ(png.width, static_cast<unsigned>(kWidth));
  EXPECT_EQ(png.height, static_cast<unsigned>(kHeight));
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[2], 0);
  std::filesystem::remove(path);

  renderer->RequestScreenshot("/nonexistent-folder/shot.png");
  runtime->Frame(0.02f);
  // A screenshot that cannot be saved is logged with its path and not thrown out of Frame, so the
  // run goes on.
  EXPECT_TRUE(runtime->log().Contains(LogLevel::Error, "/nonexistent-folder/shot.png"));
}

TEST(RendererHeadlessTest, HeadlessRuntimesOpenNoWindowAndNoRenderer) {
  Runtime rt{RuntimeOptions{.headless = true, .seed = 1}};
  Runtime::Scope scope{rt};
  rt.log().setEcho(false);
  EXPECT_THROW(Window::Open(), WindowError);
  // A failed Open leaves no current window, so a null result here means there is nothing to draw
  // to; the renderer below behaves alike.
  EXPECT_EQ(Window::Current(), nullptr);
  EXPECT_THROW(Renderer::Install(), std::runtime_error);
  EXPECT_EQ(Renderer::Current(), nullptr);
}

SDL_Event WindowEvent(Uint32 type) {
  // Zeroed, so the fields a test does not set, the window id among them, are 0 and not leftover
  // memory.
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST_F(RendererWindowTest, PlatformEventsReachTheInputDevicesInTheSameFrame) {
  PhysicalInput& input = PhysicalInput::Current();
  // Let the events of the window's own appearance (pointer entering it, focus) pass first.
  for (int i = 0; i < 5; ++i) {
    // The pause gives the window system time to deliver its own events, which could otherwise move
    // the pointer after the test has.
    SDL_Delay(10);
    runtime->Frame(0.02f);
  }
  // The events wait in SDL's queue until the single Frame below, which has to read them and make
  // them visible through the input devices.
  SDL_Event key = WindowEvent(SDL_KEYDOWN);
  key.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&key);
  SDL_Event motion = WindowEvent(SDL_MOUSEMOTION);
  motion.motion.x = 10;
  motion.motion.y = 20;
  SDL_PushEvent(&motion);
  SDL_Event button = WindowEvent(SDL_MOUSEBUTTONDOWN);
  button.button.button = SDL_BUTTON_RIGHT;
  button.button.x = 10;
  button.button.y = 20;
  SDL_PushEvent(&button);
  SDL_Event wheel = WindowEvent(SDL_MOUSEWHEEL);
  // The same movement goes into the fractional and the whole field, so the result is 2 whichever
  // one is read.
  wheel.wheel.preciseY = 2;
  wheel.wheel.y = 2;
  SDL_PushEvent(&wheel);
  SDL_Event text = WindowEvent(SDL_TEXTINPUT);
  // The event holds its text in an array of fixed size, so the copy is bounded by that size. The é
  // takes two bytes in UTF-8.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "hé");
  SDL_PushEvent(&text);
  runtime->Frame(0.02f);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::A));
  // Input counts the right button as 1, while SDL_BUTTON_RIGHT is 3, so the number has to be
  // translated on the way.
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  // Window y runs down from the top; input positions run up from the bottom.
  EXPECT_EQ(input.mousePosition(), Vec2(10, kHeight - 20));
  EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, 2));
  EXPECT_EQ(input.inputString(), "hé");

  SDL_Event up = WindowEvent(SDL_KEYUP);
  up.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&up);
  runtime->Frame(0.02f);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::A));
  // Checked before the quit event is sent, so that the true result below can only come from
  // SDL_QUIT.
  EXPECT_FALSE(runtime->quitRequested());

  SDL_Event quit = WindowEvent(SDL_QUIT);
  SDL_PushEvent(&quit);
  runtime->Frame(0.02f);
  EXPECT_TRUE(runtime->quitRequested());
}

TEST_F(RendererWindowTest, ResizedWindowResizesTheScreenAndTheViewports) {
  Camera* camera = MakeCamera({0, 0, -6}, {0, 0, 1, 1});
  camera->setRect({0.5f, 0, 0.5f, 1});
  SDL_SetWindowSize(Window::Current()->sdlWindow(), 200, 100);
  // The new size arrives as an event that may take several frames, so this waits for up to 20 of
  // them. If it has not come by then, the ASSERT below ends the test.
  for (int i = 0; i < 20 && UiScreen::width() != 200.0f; ++i) {
    SDL_Delay(10);
    runtime->Frame(0.02f);
  }
  ASSERT_EQ(UiScreen::size(), Vec2(200, 100));
  // The right half of 200 x 100: x is 0.5 * 200 = 100 and the width is 100.
  EXPECT_EQ(camera->pixelRect(), (Rect{100, 0, 100, 100}));
  PixelBuffer image = Draw();
  EXPECT_EQ(image.width, 200);
  EXPECT_EQ(image.height, 100);
  EXPECT_THAT(At(image, {150, 50}), Exactly(0, 0, 255));
  EXPECT_THAT(At(image, {50, 50}), Exactly(0, 0, 0)) << "outside every viewport";
}

TEST(WindowTest, NoDisplayIsAClearErrorUnlessOffscreenDrawingIsAllowed) {
  Runtime rt{RuntimeOptions{.headless = false, .seed = 1}};
  Runtime::Scope scope{rt};
  rt.log().setEcho(false);
  // SDL's offscreen driver is what a machine without a display gets.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  try {
    // The default options do not allow offscreen drawing, so this must fail even where the driver
    // itself would work.
    Window::Open();
    ADD_FAILURE() << "expected a WindowError";
  } catch (const WindowError& e) {
    EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
  }
  // The failed attempt must leave no window behind, since the next Open has to start afresh with
  // other options.
  EXPECT_EQ(Window::Current(), nullptr);
  Window* window = nullptr;
  try {
    window = &Window::Open({.width = 64, .height = 48, .allowOffscreen = true});
  } catch (const WindowError& e) {
    // Hints belong to the process and outlive the runtime, so the driver hint is set again before
    // the skip as well as at the end, for the tests that follow.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    GTEST_SKIP() << "offscreen OpenGL is unavailable here: " << e.what();
  }
  EXPECT_EQ(window->width(), 64);
  EXPECT_EQ(UiScreen::width(), 64.0f);
  EXPECT_EQ(&Window::Open(), window) << "one window per runtime";
  Window::Close();
  EXPECT_EQ(Window::Current(), nullptr);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

}  // namespace
}  // namespace gb
