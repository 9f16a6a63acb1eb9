/*
 * Replays a list of UI draw commands as one ImGui frame and renders it through the OpenGL 3
 * backend. The constructor creates a context and starts the backend in it, Draw fills and renders
 * a frame there, and the destructor shuts the backend down before destroying the context. Each
 * makes that context current just for its own work, then restores the one the caller had.
 */
#include "platform/render/UiPainter.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdint>

#include "platform/render/RenderError.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFont.h"

namespace gb {

namespace {

// Makes a context current for a scope and puts the previous one back.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : _previous(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(_previous); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* _previous;
};

ImU32 Color(const Vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace

UiPainter::UiPainter(const GlApi& gl) : _textures(gl) {
  ImFontAtlas* atlas = UiFont::atlas();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  _context = ImGui::CreateContext(atlas);
  ImGui::SetCurrentContext(_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no settings files from a draw layer
  io.LogFilename = nullptr;
  bool ok = ImGui_ImplOpenGL3_Init("#version 330 core");
  // Restored before the result is checked, so a failed start also leaves the caller's context
  // current.
  ImGui::SetCurrentContext(previous);
  if (!ok) {
    // The destructor does not run for an object whose constructor throws, so the context is freed
    // here.
    ImGui::DestroyContext(_context);
    throw RenderError("The UI's OpenGL backend could not start");
  }
}

UiPainter::~UiPainter() {
  {
    // The inner block ends this scope before DestroyContext, while the backend's shutdown still
    // runs with its context current.
    ContextScope scope(_context);
    ImGui_ImplOpenGL3_Shutdown();
  }
  ImGui::DestroyContext(_context);
}

void UiPainter::Draw(const UiDrawList& list, Vec2 screenSize) {
  ContextScope scope(_context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screenSize.x, screenSize.y);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  ImFont* font = UiFont::font();
  // Counts the clips this list has pushed, so a surplus PopClip is ignored instead of removing
  // ImGui's own base clip.
  int clipDepth = 0;
  for (const UiDrawCommand& command : list.commands()) {
    ImVec2 min(command.rect.x, command.rect.y);
    ImVec2 max(command.rect.x + command.rect.width, command.rect.y + command.rect.height);
    switch (command.kind) {
      case UiDrawCommand::Kind::Rect:
        draw->AddRectFilled(min, max, Color(command.color));
        break;
      case UiDrawCommand::Kind::Image:
        // Texture 0 means the picture could not be loaded; the placeholder colour then fills the
        // same rectangle.
        if (GLuint texture = _textures.Get(command.texture)) {
          draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), min, max, ImVec2(0, 0),
                         ImVec2(1, 1), Color(command.color));
        } else {
          draw->AddRectFilled(min, max, Color(command.placeholder));
        }
        break;
      case UiDrawCommand::Kind::Text: {
        const std::string& text = command.run.text;
        ImU32 color = Color(command.color);
        draw->AddText(font, command.run.size, min, color, text.data(), text.data() + text.size());
        if (command.run.bold) {
          // A second pass one pixel over stands in for a bold face.
          draw->AddText(font, command.run.size, ImVec2(min.x + 1, min.y), color, text.data(),
                        text.data() + text.size());
        }
        break;
      }
      case UiDrawCommand::Kind::PushClip:
        // True intersects with the clip already in force, so nesting can only narrow it: 50..200
        // inside 0..100 leaves 50..100.
        draw->PushClipRect(min, max, true);
        ++clipDepth;
        break;
      case UiDrawCommand::Kind::PopClip:
        if (clipDepth > 0) {
          draw->PopClipRect();
          --clipDepth;
        }
        break;
    }
  }
  // Closes clips the list left open, keeping pushes and pops balanced before the frame is
  // rendered.
  for (; clipDepth > 0; --clipDepth) draw->PopClipRect();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace gb
