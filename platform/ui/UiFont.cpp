/*
 * Loads the UI font lazily into a per-runtime slot and measures text with it. The accessors go
 * through Loaded, which builds the atlas on first use and returns the same state until SetFontFile
 * clears it. A file that is missing, unusable or fails to rasterise leads to a logged warning and
 * the built-in font, so callers get a font either way.
 */
#include "platform/ui/UiFont.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <cfloat>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {

namespace {

constexpr const char* kDefaultFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

void DeleteAtlas(ImFontAtlas* atlas) { delete atlas; }

// Whether `file` holds a TrueType or OpenType font ImGui can take (it aborts on bad data).
bool IsUsableFont(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also makes the four-byte tag read below stay inside the data.
  if (data.size() < 12) return false;
  std::string_view tag(reinterpret_cast<const char*>(data.data()), 4);
  // The first tag starts with a zero byte, so its length is given explicitly; as a plain C string
  // it would be empty.
  if (tag != std::string_view("\0\1\0\0", 4) && tag != "true" && tag != "OTTO" && tag != "ttcf") return false;
  int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  stbtt_fontinfo info;
  return offset >= 0 && stbtt_InitFont(&info, data.data(), offset) != 0;
}

}  // namespace

void UiFont::SetFontFile(const std::filesystem::path& file) {
  State& state = Runtime::Current().Slot<State>();
  state.file = file;
  // The atlas owns its fonts, so the font pointer is cleared with it. Pointers obtained earlier
  // from atlas() or font() dangle after this call.
  state.atlas.reset();
  state.font = nullptr;
}

UiFont::State& UiFont::Loaded() {
  State& state = Runtime::Current().Slot<State>();
  if (state.font) return state;
  state.atlas = std::unique_ptr<ImFontAtlas, void (*)(ImFontAtlas*)>(new ImFontAtlas(), &DeleteAtlas);
  std::filesystem::path file = state.file;
  // The default files are tried only when no file was set; a chosen file that fails goes straight
  // to the built-in font.
  if (file.empty()) {
    for (const char* candidate : kDefaultFontFiles) {
      std::error_code ec;
      if (std::filesystem::exists(candidate, ec)) {
        file = candidate;
        break;
      }
    }
  }
  if (!file.empty()) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      Log::Warning("UI font " + file.string() + " does not exist; using the built-in font.");
    } else if (!IsUsableFont(file)) {
      Log::Warning("UI font " + file.string() + " is not a usable TrueType font; using the built-in font.");
    } else {
      state.font = state.atlas->AddFontFromFileTTF(file.string().c_str(), kAtlasSize);
    }
  }
  if (state.font && !state.atlas->Build()) {
    Log::Warning("UI font " + file.string() + " could not be rasterised; using the built-in font.");
    // Removes the font that failed, so the second build contains only the built-in one.
    state.atlas->Clear();
    state.font = nullptr;
  }
  if (!state.font) {
    ImFontConfig config;
    config.SizePixels = kAtlasSize;
    state.font = state.atlas->AddFontDefault(&config);
    state.atlas->Build();
  }
  return state;
}

ImFontAtlas* UiFont::atlas() { return Loaded().atlas.get(); }

ImFont* UiFont::font() { return Loaded().font; }

float UiFont::MeasureWidth(std::string_view text, float size) {
  if (text.empty()) return 0;
  ImFont* f = font();
  // The end pointer is passed because a string_view need not be null-terminated. Widths scale from
  // the atlas size: at size 16 they are half of those at 32.
  ImVec2 extent = f->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  return extent.x;
}

}  // namespace gb
