/*
 * Sends images through PngWriter and reads them back with libpng, comparing pixels byte for byte.
 * Pattern makes the image, Encode or Write turns it into PNG data and Decode returns a
 * PixelBuffer. The other checks pin the errors: std::invalid_argument for an image that cannot be
 * encoded, and RenderError for a file that cannot be written.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/PngWriter.h"
#include "platform/render/RenderError.h"

namespace gb {
namespace {

// Decodes with libpng, independently of the writer.
PixelBuffer Decode(const std::vector<std::uint8_t>& bytes, int channels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
  // Set between the two calls, this makes libpng convert to the chosen layout, so the buffer must
  // have the same number of channels. The row stride of 0 below means rows without padding.
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  PixelBuffer out(static_cast<int>(image.width), static_cast<int>(image.height), channels);
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) << image.message;
  return out;
}

PixelBuffer Pattern(int w, int h, int channels) {
  PixelBuffer image(w, h, channels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.At(x, y);
      // Values that wrap when rows are differenced, and a flat run.
      p[0] = static_cast<std::uint8_t>(x * 37 + y * 91);
      p[1] = static_cast<std::uint8_t>(255 - y * 60);
      p[2] = static_cast<std::uint8_t>(x == y ? 0 : 200);
      if (channels == 4) p[3] = static_cast<std::uint8_t>(x * 50);
    }
  }
  return image;
}

TEST(PngWriterTest, RoundTripsThroughAnIndependentDecoder) {
  for (auto [w, h, channels] : {std::tuple{1, 1, 4}, std::tuple{5, 3, 3}, std::tuple{7, 9, 4}, std::tuple{300, 2, 3}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h << "x" << channels);
    PixelBuffer image = Pattern(w, h, channels);
    PixelBuffer decoded = Decode(PngWriter::Encode(image), channels);
    EXPECT_EQ(decoded.width, w);
    EXPECT_EQ(decoded.height, h);
    EXPECT_EQ(decoded.pixels, image.pixels);
  }
}

TEST(PngWriterTest, RejectsImagesItCannotWrite) {
  PixelBuffer empty(0, 4, 4);
  PixelBuffer twoChannels(2, 2, 2);
  PixelBuffer shortData(4, 4, 3);
  // The size calls for 4 * 4 * 3 = 48 bytes and 47 are left, so an encoder going by the size alone
  // would read past the end.
  shortData.pixels.pop_back();
  for (const PixelBuffer* image : {&empty, &twoChannels, &shortData}) {
    EXPECT_THROW(PngWriter::Encode(*image), std::invalid_argument);
  }
}

TEST(PngWriterTest, WritesAFileAndNamesThePathWhenItCannot) {
  // The process id keeps test runs at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("gb-png-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto path = folder / "shot.png";
  PixelBuffer image = Pattern(4, 4, 3);
  PngWriter::Write(path, image);
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Decode(bytes, 3).pixels, image.pixels);

  // Write does not create missing folders, so this path fails on opening the file.
  auto missing = folder / "no-such-folder" / "shot.png";
  try {
    PngWriter::Write(missing, image);
    ADD_FAILURE() << "expected a RenderError";
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace gb
