#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/PixelBuffer.h"

namespace gb {

// Reads PNG pictures of any colour type and depth into 8-bit RGBA, decoded by libpng.
class PngReader {
 public:
  // The picture in `bytes` as RGBA. Throws RenderError naming `what` when the bytes are not a
  // PNG libpng can decode.
  static PixelBuffer Decode(const std::vector<std::uint8_t>& bytes, const std::string& what);
  // Reads and decodes the file. Throws RenderError naming the path when it cannot be read or
  // decoded.
  static PixelBuffer Read(const std::filesystem::path& path);
};

}  // namespace gb
