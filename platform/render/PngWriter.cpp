/*
 * Checks a picture, encodes it in memory with libpng's simplified API and writes the bytes to
 * disk. Encoding finishes before the file is opened, so a picture that cannot be encoded leaves an
 * existing file untouched.
 */
#include "platform/render/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/render/RenderError.h"

namespace gb {

std::vector<std::uint8_t> PngWriter::Encode(const PixelBuffer& image) {
  if (image.width <= 0 || image.height <= 0) {
    throw std::invalid_argument("A PNG needs a positive size, got " + std::to_string(image.width) + " x " +
                                std::to_string(image.height));
  }
  if (image.channels != 3 && image.channels != 4) {
    throw std::invalid_argument("A PNG is written from 3 or 4 channels, got " + std::to_string(image.channels));
  }
  std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.channels;
  // libpng gets only a pointer and trusts the dimensions, so a short vector would be read past its
  // end.
  if (image.pixels.size() != rowBytes * image.height) {
    throw std::invalid_argument("Pixel data of " + std::to_string(image.pixels.size()) + " bytes does not fit " +
                                std::to_string(image.width) + " x " + std::to_string(image.height) + " x " +
                                std::to_string(image.channels));
  }

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Room for the worst case (nothing compresses), trimmed to what was written.
  std::vector<std::uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(png));
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  png_alloc_size_t size = out.size();
  // The zeros mean no conversion to 8 bits and tightly packed rows; the null is the unused colour
  // map.
  if (png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    out.resize(size);
    return out;
  }
  std::string why = png.message;
  png_image_free(&png);
  throw RenderError("PNG encoding failed: " + why);
}

void PngWriter::Write(const std::filesystem::path& path, const PixelBuffer& image) {
  std::vector<std::uint8_t> bytes = Encode(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so a failure that shows up only then, such as a full disk, is
  // still caught below.
  if (file) file.close();
  if (!file) {
    throw RenderError("Could not write the picture " + path.string() + ": " + std::strerror(errno));
  }
}

}  // namespace gb
