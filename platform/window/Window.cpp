/*
 * Opens an SDL2 window for the current runtime and ties it to the runtime's frame through two
 * hooks. The input hook drains SDL's event queue and translates each event into PhysicalInput
 * calls, and the end-of-frame hook swaps the buffers. Pointer and touch positions are converted
 * with the drawable size kept by UpdateSize, so that size has to be current before events are
 * handled. Open builds the window step by step and may throw between steps; the destructor then
 * undoes just the steps that succeeded.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/input/PhysicalInput.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiScreen.h"
#include "platform/window/WindowError.h"

namespace gb {

namespace {

// Owns the runtime's window. After Close the slot still exists with a null pointer, so users test
// the pointer as well as the slot.
struct WindowSlot {
  std::unique_ptr<Window> window;
};

// Letters, digits and F1 to F12 are mapped by their distance from the first key of the range,
// which needs KeyCode to list them in the same unbroken order: SDLK_c is 2 past SDLK_a and gives
// KeyCode::A + 2. A key with no mapping gives nullopt, and Handle then ignores the event.
std::optional<KeyCode> KeyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE:
      return KeyCode::Space;
    // Both Enter keys share one code, so the input side cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return std::nullopt;
  }
}

// The order differs from SDL's, which counts left, middle, right as 1, 2, 3; here right is 1 and
// middle is 2. Extra side buttons give nullopt and are dropped. The focus-loss loop in Handle
// relies on the indices being 0 to 2.
std::optional<int> MouseButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return std::nullopt;
  }
}

// SDL_GetError returns an empty string when no error is set, so that case gets a text of its own.
std::string SdlError() {
  const char* e = SDL_GetError();
  return (e && *e) ? e : "no reason given";
}

}  // namespace

Window& Window::Open(const WindowOptions& options) {
  Runtime& runtime = Runtime::Current();
  auto& slot = runtime.Slot<WindowSlot>();
  // The options of a second call are ignored.
  if (slot.window) return *slot.window;
  if (runtime.options().headless) throw WindowError("A headless runtime opens no window");

  // Until the last step this local pointer is the owner, so a throw below runs the destructor on
  // the half-built window.
  std::unique_ptr<Window> window(new Window());
  window->_runtime = &runtime;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw WindowError("Could not open a window: no display is available (" + SdlError() + ")");
  }
  // Set only after the subsystem has started, so that the destructor does not quit one it never
  // opened.
  window->_videoStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!options.allowOffscreen && driver && std::string(driver) == "offscreen") {
    throw WindowError("Could not open a window: no display is available");
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->_window) throw WindowError("Could not create the window: " + SdlError());
  window->_context = SDL_GL_CreateContext(window->_window);
  if (!window->_context) throw WindowError("Could not create an OpenGL 3.3 core context: " + SdlError());
  // The swap interval belongs to the current context, hence this call before the next one.
  SDL_GL_MakeCurrent(window->_window, window->_context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  SDL_StartTextInput();
  window->UpdateSize();

  // The hooks keep this raw pointer. It stays valid when ownership moves to the slot, because the
  // object itself does not move, and the destructor removes the hooks.
  Window* raw = window.get();
  // Ahead of the input devices' own input-stage hook, so this frame's events reach this frame.
  raw->_inputHook = runtime.AddFrameHook(
      FrameStage::Input, [raw] { raw->PumpEvents(); }, kPlatformEventsHookOrder);
  raw->_presentHook = runtime.AddFrameHook(FrameStage::EndOfFrame, [raw] { raw->Present(); });
  slot.window = std::move(window);
  Log::Info("Window opened at " + std::to_string(raw->_width) + " x " + std::to_string(raw->_height) + " pixels (" +
            (driver ? driver : "unknown") + " video)");
  return *raw;
}

Window* Window::Current() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime || !runtime->HasSlot<WindowSlot>()) return nullptr;
  return runtime->Slot<WindowSlot>().window.get();
}

void Window::Close() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime || !runtime->HasSlot<WindowSlot>()) return;
  runtime->Slot<WindowSlot>().window.reset();
}

// Undoes Open in reverse for the steps that were reached: renderer, context, window, video
// subsystem, hooks.
Window::~Window() {
  if (_context) {
    // GL objects go before their context, deleted while it is current.
    SDL_GL_MakeCurrent(_window, _context);
    if (_runtime) {
      // Uninstall takes no argument, so the runtime this window belongs to is made current around
      // it, whichever one was current before.
      Runtime::Scope scope(*_runtime);
      Renderer::Uninstall();
    }
    SDL_GL_DeleteContext(_context);
  }
  if (_window) SDL_DestroyWindow(_window);
  if (_videoStarted) {
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (_runtime) {
    if (_inputHook) _runtime->RemoveFrameHook(_inputHook);
    if (_presentHook) _runtime->RemoveFrameHook(_presentHook);
  }
}

void Window::UpdateSize() {
  SDL_GL_GetDrawableSize(_window, &_width, &_height);
  // A zero size is stored but not passed on, so UiScreen keeps its last usable size.
  if (_width > 0 && _height > 0) UiScreen::SetSize(static_cast<float>(_width), static_cast<float>(_height));
}

// SDL gives window points with the origin at the top left; the result is drawable pixels from the
// bottom left. With a 1280 x 720 window and a 2560 x 1440 drawable, the point (100, 50) is scaled
// by 2 and becomes (200, 1440 - 100) = (200, 1340).
Vec2 Window::PointerPixels(int x, int y) const {
  int pointsW = 0, pointsH = 0;
  SDL_GetWindowSize(_window, &pointsW, &pointsH);
  float scaleX = pointsW > 0 ? static_cast<float>(_width) / static_cast<float>(pointsW) : 1.0f;
  float scaleY = pointsH > 0 ? static_cast<float>(_height) / static_cast<float>(pointsH) : 1.0f;
  return {static_cast<float>(x) * scaleX, static_cast<float>(_height) - static_cast<float>(y) * scaleY};
}

void Window::PumpEvents() {
  // Another runtime's window may have taken the thread's context since the last frame.
  if (SDL_GL_GetCurrentContext() != _context) SDL_GL_MakeCurrent(_window, _context);
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

void Window::Handle(const SDL_Event& event) {
  PhysicalInput& input = PhysicalInput::Current();
  switch (event.type) {
    case SDL_QUIT:
      _runtime->Quit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        _runtime->Quit();
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        UpdateSize();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Key-ups and button-ups sent while another window has focus never arrive.
        for (KeyCode code : _heldKeys) input.InjectKey(code, false);
        _heldKeys.clear();
        for (int button = 0; button < 3; ++button) {
          if (input.GetMouseButton(button)) input.InjectMouseButton(button, false);
        }
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (auto code = KeyFromSdl(event.key.keysym.sym)) {
        bool down = event.type == SDL_KEYDOWN;
        input.InjectKey(*code, down);
        if (down) {
          // A set, so the repeated key-down events of a held key leave one entry.
          _heldKeys.insert(*code);
        } else {
          _heldKeys.erase(*code);
        }
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
      if (auto button = MouseButtonFromSdl(event.button.button)) {
        // The position goes first, so that the press or release takes effect where it happened.
        input.InjectPointer(PointerPixels(event.button.x, event.button.y));
        input.InjectMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.InjectPointer(PointerPixels(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its values with the opposite sign; the factor turns them back.
      float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.InjectScroll(Vec2(event.wheel.preciseX, event.wheel.preciseY) * flip);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions run from 0 to 1 with y pointing down: y = 0.25 on a height of 720 becomes
      // 0.75 * 720 = 540 from the bottom.
      Vec2 position(event.tfinger.x * static_cast<float>(_width), (1 - event.tfinger.y) * static_cast<float>(_height));
      int finger = static_cast<int>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        input.BeginTouch(finger, position);
      } else if (event.type == SDL_FINGERMOTION) {
        input.MoveTouch(finger, position);
      } else {
        input.EndTouch(finger, position);
      }
      break;
    }
    case SDL_TEXTINPUT:
      input.InjectText(event.text.text);
      break;
    default:
      break;
  }
}

void Window::Present() { SDL_GL_SwapWindow(_window); }

}  // namespace gb
