#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PixelBuffer.h"

namespace gb {

class UiDrawList;

// How the renderer lights and dresses the scene.
struct RenderSettings {
  Vec3 ambientSky{0.36f, 0.40f, 0.48f};     // ambient light from above (linear RGB)
  Vec3 ambientGround{0.20f, 0.18f, 0.16f};  // ambient light from below
  bool blobShadows = true;                  // soft dark discs under shapes that cast shadows
  float shadowPlaneHeight = 0;              // the ground the discs lie on
  float shadowStrength = 0.45f;
  bool drawUi = true;
};

// What the last frame drew.
struct RenderStats {
  int cameras = 0;
  int shapes = 0;
  int particles = 0;
  int shadows = 0;
  int drawCalls = 0;
};

// Draws the current runtime's world into the window's OpenGL context every frame (in the
// Draw stage): every active camera in depth order, each drawing every active Shape (posed by
// the PoseSource above it) and every playing ParticleBurst on its culling layers, lit by the
// first active Light, then the UI draw list on top over the whole screen.
//
// Shapes are drawn with one instanced call per mesh kind; transparent ones (alpha below 1)
// after the opaque ones, farthest first. Colours are linear and written gamma-encoded.
class Renderer {
 public:
  // Creates the renderer of the current runtime on the OpenGL context current on this thread
  // (the window's) and hooks it into the Draw stage. Installing twice returns the same one.
  // Throws RenderError for a headless runtime, without a current context, or when a shader
  // or buffer cannot be made.
  static Renderer& Install();
  // The current runtime's renderer, or null.
  static Renderer* Current();
  // Removes the current runtime's renderer, freeing its GL objects (before the context goes).
  static void Uninstall();

  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  RenderSettings& settings() { return _settings; }
  const RenderStats& stats() const { return _stats; }

  // Draws one frame into the back buffer now (the Draw hook calls this).
  void DrawFrame();
  // The back buffer as RGB, rows from the top.
  PixelBuffer ReadBackBuffer();
  // Writes the back buffer to a PNG file now. Throws RenderError naming the path on failure.
  void SaveScreenshot(const std::filesystem::path& path);
  // Writes a PNG of the next drawn frame; failures are logged as errors.
  void RequestScreenshot(std::filesystem::path path) { _pendingScreenshot = std::move(path); }
  // Whether a screenshot requested with RequestScreenshot was written to `path`.
  bool ScreenshotWritten(const std::filesystem::path& path) const {
    return std::find(_screenshotsWritten.begin(), _screenshotsWritten.end(), path) != _screenshotsWritten.end();
  }

 private:
  struct Gpu;
  Renderer();
  void DrawUi(const UiDrawList& list);

  RenderSettings _settings;
  RenderStats _stats;
  std::unique_ptr<Gpu> _gpu;
  std::optional<std::filesystem::path> _pendingScreenshot;
  std::vector<std::filesystem::path> _screenshotsWritten;
  bool _glErrorReported = false;
  Runtime* _runtime = nullptr;
  Runtime::HookId _hook = 0;
};

}  // namespace gb
