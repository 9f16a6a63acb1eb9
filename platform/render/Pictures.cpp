/*
 * Maps picture names to PNG files and caches what decoding gives, including failures. Find()
 * checks the name through PathOf(), looks the resulting path up in the runtime's State and decodes
 * on a miss. SetFolder() empties both caches, so pictures are decoded afresh after it.
 */
#include "platform/render/Pictures.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PngReader.h"
#include "platform/render/RenderError.h"

namespace gb {

void Pictures::SetFolder(const std::filesystem::path& folder) {
  State& state = Runtime::Current().Slot<State>();
  state.folder = folder;
  state.folderSet = true;
  // Also forgets failures, so a missing picture is tried and reported again. Pictures already
  // handed out live on through their shared pointers.
  state.byPath.clear();
  state.badNames.clear();
}

std::filesystem::path Pictures::folder() {
  State& state = Runtime::Current().Slot<State>();
  if (!state.folderSet) return std::filesystem::path(GB_SOURCE_DIR) / "content" / "pictures";
  return state.folder;
}

std::filesystem::path Pictures::PathOf(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos) return {};
  std::filesystem::path relative(name);
  if (relative.is_absolute() || relative.has_root_name()) return {};
  // Checked part by part, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : relative) {
    if (part == ".." || part == ".") return {};
  }
  return folder() / (name + ".png");
}

std::shared_ptr<const PixelBuffer> Pictures::Find(const std::string& name) {
  State& state = Runtime::Current().Slot<State>();
  std::filesystem::path path = PathOf(name);
  if (path.empty()) {
    if (!state.badNames[name]) {
      state.badNames[name] = true;
      Log::Error("Picture name \"" + name + "\" is not a path inside the picture folder.");
    }
    return nullptr;
  }
  // Normalised so "icons//a" and "icons/a" share one entry.
  std::string key = path.lexically_normal().string();
  if (auto it = state.byPath.find(key); it != state.byPath.end()) return it->second;
  try {
    auto picture = std::make_shared<const PixelBuffer>(PngReader::Read(path));
    state.byPath[key] = picture;
    return picture;
  } catch (const RenderError& error) {
    // Remembered, so a picture drawn every frame reports its missing file once.
    state.byPath[key] = nullptr;
    Log::Warning("Picture \"" + name + "\" is missing: " + error.what());
    return nullptr;
  }
}

}  // namespace gb
