/*
 * Turns PNG bytes into an RGBA PixelBuffer through libpng's simplified API, reporting failures as
 * RenderError. Read() loads the whole file and passes it to Decode(), with the path as the name
 * used in messages.
 */
#include "platform/render/PngReader.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/render/RenderError.h"

namespace gb {

PixelBuffer PngReader::Decode(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    std::string why = png.message;
    png_image_free(&png);
    throw RenderError("The picture " + what + " is not a readable PNG: " + why);
  }
  png.format = PNG_FORMAT_RGBA;
  PixelBuffer image(static_cast<int>(png.width), static_cast<int>(png.height), 4);
  // A row stride of 0 means tightly packed rows, which matches PixelBuffer's width * 4 bytes; RGBA
  // output needs no background colour.
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    std::string why = png.message;
    png_image_free(&png);
    throw RenderError("The picture " + what + " could not be decoded: " + why);
  }
  return image;
}

PixelBuffer PngReader::Read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw RenderError("Could not open the picture " + path.string() + ": " + std::strerror(errno));
  // The extra parentheses stop this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw RenderError("Could not read the picture " + path.string() + ": " + std::strerror(errno));
  return Decode(bytes, path.string());
}

}  // namespace gb
