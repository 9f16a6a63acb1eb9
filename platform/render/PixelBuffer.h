#pragma once

#include <cstdint>
#include <vector>

namespace gb {

// An 8-bit image: `channels` bytes per pixel (3 = RGB, 4 = RGBA), rows from the top.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<std::uint8_t> pixels;

  PixelBuffer() = default;
  PixelBuffer(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w) * h * c) {}
  std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * channels]; }
  const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * channels]; }
};

}  // namespace gb
