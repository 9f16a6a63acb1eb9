#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

struct ImFontAtlas;
struct ImFont;

namespace gb {

// The font of the current runtime's UI: a Dear ImGui font atlas built on the CPU (no graphics
// context needed), so labels measure the same headless and windowed. The renderer draws with
// the same atlas (ImGui::CreateContext(UiFont::atlas())) so what it draws matches what was
// measured.
//
// The font is DejaVu Sans from the system's fonts when it is installed, else ImGui's built-in
// font; SetFontFile before first use picks another TrueType file.
class UiFont {
 public:
  // The size the atlas is rasterised at; text of other sizes scales from it.
  static constexpr float kAtlasSize = 32.0f;

  static void SetFontFile(const std::filesystem::path& file);
  static ImFontAtlas* atlas();
  static ImFont* font();
  // Width of one line of plain text at `size` pixels.
  static float MeasureWidth(std::string_view text, float size);
  // Height of one line at `size` pixels.
  static float LineHeight(float size) { return size; }

 private:
  struct State {
    std::filesystem::path file;
    std::unique_ptr<ImFontAtlas, void (*)(ImFontAtlas*)> atlas{nullptr, nullptr};
    ImFont* font = nullptr;
  };
  static State& Loaded();
};

}  // namespace gb
