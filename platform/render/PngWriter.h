#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/render/PixelBuffer.h"

namespace gb {

// Writes 8-bit RGB or RGBA pictures as PNG files, encoded by libpng.
class PngWriter {
 public:
  // The PNG bytes of `image`. Throws std::invalid_argument for an empty image, a channel count
  // other than 3 or 4, or a pixel vector whose size does not match, and RenderError when libpng
  // fails.
  static std::vector<std::uint8_t> Encode(const PixelBuffer& image);
  // Writes the file (folders are not created). Throws RenderError naming the path when it
  // cannot be written.
  static void Write(const std::filesystem::path& path, const PixelBuffer& image);
};

}  // namespace gb
