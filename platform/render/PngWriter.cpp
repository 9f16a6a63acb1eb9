#include "platform/render/PngWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/render/RenderError.h"

namespace gb {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(const PixelBuffer& image) {
  if (image.width <= 0 || image.height <= 0) {
    throw std::invalid_argument("A PNG needs a positive size, got " + std::to_string(image.width) + " x " +
                                std::to_string(image.height));
  }
  if (image.channels != 3 && image.channels != 4) {
    throw std::invalid_argument("A PNG is written from 3 or 4 channels, got " + std::to_string(image.channels));
  }
  std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.channels;
  if (image.pixels.size() != rowBytes * image.height) {
    throw std::invalid_argument("Pixel data of " + std::to_string(image.pixels.size()) + " bytes does not fit " +
                                std::to_string(image.width) + " x " + std::to_string(image.height) + " x " +
                                std::to_string(image.channels));
  }

  // Each row is written with the "up" filter (difference to the row above), which suits
  // rendered pictures with large flat areas.
  std::vector<std::uint8_t> filtered;
  filtered.reserve((rowBytes + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + rowBytes * y;
    filtered.push_back(y == 0 ? 0 : 2);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      filtered.push_back(y == 0 ? row[i] : static_cast<std::uint8_t>(row[i] - row[i - rowBytes]));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), 6) != Z_OK) {
    throw RenderError("PNG compression failed");
  }
  packed.resize(packedSize);

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(image.width));
  PutU32(header, static_cast<std::uint32_t>(image.height));
  header.push_back(8);                            // bit depth
  header.push_back(image.channels == 4 ? 6 : 2);  // colour type: RGBA or RGB
  header.insert(header.end(), {0, 0, 0});         // deflate, adaptive filters, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

void PngWriter::Write(const std::filesystem::path& path, const PixelBuffer& image) {
  std::vector<std::uint8_t> bytes = Encode(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file) file.close();
  if (!file) {
    throw RenderError("Could not write the picture " + path.string() + ": " + std::strerror(errno));
  }
}

}  // namespace gb
