#pragma once

#include <memory>

#include "platform/engine/Math.h"
#include "platform/render/GlApi.h"
#include "platform/render/TextureCache.h"

struct ImGuiContext;

namespace gb {

class UiDrawList;

// Draws a UiDrawList with Dear ImGui's draw lists and its OpenGL 3 backend, in an ImGui
// context of its own that shares the UI's font atlas (so text lands where it was measured).
// Images draw their pictures from a texture cache of their own. Needs a current OpenGL 3.3
// context for its whole life; `gl` must outlive it.
class UiPainter {
 public:
  explicit UiPainter(const GlApi& gl);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Draws `list` over a screen of `screenSize` pixels.
  void Draw(const UiDrawList& list, Vec2 screenSize);

 private:
  ImGuiContext* _context = nullptr;
  TextureCache _textures;
};

}  // namespace gb
