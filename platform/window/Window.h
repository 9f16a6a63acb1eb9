#pragma once

#include <set>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Runtime.h"
#include "platform/input/KeyCode.h"

struct SDL_Window;
union SDL_Event;

namespace gb {

struct WindowOptions {
  std::string title = "Gridblast";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool hidden = false;  // not shown on screen (still drawable)
  bool vsync = false;   // the game paces its own frames
  // Accept SDL's offscreen video driver (OpenGL through EGL with no display at all), which
  // SDL picks when there is no display. Off, a run without a display gets a WindowError.
  bool allowOffscreen = false;
};

// The current runtime's window (SDL2) with its OpenGL 3.3 core context.
//
// Each frame, in the Input stage, it reads the platform's events and feeds them to the
// runtime's PhysicalInput: keys, mouse buttons, pointer moves (in pixels, origin bottom
// left), wheel turns, touches and typed text; keys still held when the window loses focus are
// released. Closing the window asks the runtime to quit; a resize updates UiScreen. At the
// end of every frame it shows the drawn back buffer.
class Window {
 public:
  // Opens the window of the current runtime and makes its context current. Opening twice
  // returns the open one. Throws WindowError for a headless runtime, when no display is
  // available (see WindowOptions::allowOffscreen) or when no OpenGL 3.3 core context can be
  // made.
  static Window& Open(const WindowOptions& options = {});
  // The current runtime's open window, or null.
  static Window* Current();
  // Closes the current runtime's window (its renderer first, if any).
  static void Close();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels.
  int width() const { return _width; }
  int height() const { return _height; }
  SDL_Window* sdlWindow() const { return _window; }

  // Reads and dispatches the pending platform events (the Input hook calls this).
  void PumpEvents();
  // Shows the back buffer (the end-of-frame hook calls this).
  void Present();

 private:
  Window() = default;
  void Handle(const SDL_Event& event);
  void UpdateSize();
  Vec2 PointerPixels(int x, int y) const;

  Runtime* _runtime = nullptr;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _videoStarted = false;
  int _width = 0;
  int _height = 0;
  std::set<KeyCode> _heldKeys;
  Runtime::HookId _inputHook = 0;
  Runtime::HookId _presentHook = 0;
};

}  // namespace gb
