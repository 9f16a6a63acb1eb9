/*
 * Tests PNG decoding and the picture store that finds files by name inside one folder. Small
 * generated images are encoded by the writer and read back, either straight through the reader or
 * from a temporary folder that the fixture fills and hands to the store. The reader throws errors
 * naming their source, while the store returns null and logs instead. Lookups are repeated or the
 * files changed on disk to show what the store keeps.
 */
#include "platform/render/Pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PngReader.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderError.h"

namespace gb {
namespace {

// Gives the colour channels different patterns, so swapped axes or channels show up in a
// comparison. Values are cut to a byte: on an 8 wide image x = 7 gives 280, stored as 24. The 5 by
// 3 image used for decoding stays below that limit.
PixelBuffer Checker(int w, int h, int channels) {
  PixelBuffer image(w, h, channels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.At(x, y);
      p[0] = static_cast<std::uint8_t>((x + y) % 2 ? 255 : 10);
      p[1] = static_cast<std::uint8_t>(x * 40);
      p[2] = static_cast<std::uint8_t>(y * 70);
      if (channels == 4) p[3] = static_cast<std::uint8_t>(255 - x * 30);
    }
  }
  return image;
}

TEST(PngReaderTest, DecodesRgbAndRgbaIntoRgba) {
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    PixelBuffer source = Checker(5, 3, channels);
    PixelBuffer decoded = PngReader::Decode(PngWriter::Encode(source), "checker");
    ASSERT_EQ(decoded.width, 5);
    ASSERT_EQ(decoded.height, 3);
    ASSERT_EQ(decoded.channels, 4);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(decoded.At(x, y)[c], source.At(x, y)[c]) << x << "," << y;
        // The decoder's output has four channels whatever the source had; a source without alpha
        // must come out fully opaque.
        EXPECT_EQ(decoded.At(x, y)[3], channels == 4 ? source.At(x, y)[3] : 255);
      }
    }
  }
}

TEST(PngReaderTest, ErrorsNameTheFileOrPicture) {
  // Two kinds of bad data: a wrong signature, and a valid start whose second half is cut off.
  std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  std::vector<std::uint8_t> truncated = PngWriter::Encode(Checker(8, 8, 4));
  truncated.resize(truncated.size() / 2);
  for (const auto* bytes : {&notPng, &truncated}) {
    try {
      PngReader::Decode(*bytes, "broken.png");
      // Reached only when nothing was thrown, so silent acceptance of bad data fails the test.
      ADD_FAILURE() << "expected a RenderError";
    } catch (const RenderError& e) {
      EXPECT_NE(std::string(e.what()).find("broken.png"), std::string::npos) << e.what();
    }
  }
  std::filesystem::path missing = "/nonexistent-folder/icon.png";
  try {
    PngReader::Read(missing);
    ADD_FAILURE() << "expected a RenderError";
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

// A picture folder of its own with icons/good.png and a file that is not a PNG.
class PicturesTest : public ::testing::Test {
 protected:
  PicturesTest() {
    rt.log().setEcho(false);
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    folder = std::filesystem::temp_directory_path() / ("gb-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "icons");
    PngWriter::Write(folder / "icons" / "good.png", Checker(4, 2, 4));
    std::ofstream(folder / "icons" / "junk.png") << "not a picture";
    Pictures::SetFolder(folder);
  }
  ~PicturesTest() override { std::filesystem::remove_all(folder); }

  // Counts log entries, not occurrences: an entry containing the fragment twice adds one.
  int LinesWith(const std::string& fragment) {
    int n = 0;
    for (const auto& entry : rt.log().recent()) n += entry.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }

  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  std::filesystem::path folder;
};

TEST_F(PicturesTest, ReadsAPictureOnceAndKeepsItByPath) {
  auto first = Pictures::Find("icons/good");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 4);
  // The file is overwritten with a 1 by 1 image after this, so reading it again would yield a
  // different object. Comparing pointers proves that the first one is shared.
  EXPECT_EQ(first->height, 2);
  // The file changing on disk is not read again; a name reaching the same file shares it.
  PngWriter::Write(folder / "icons" / "good.png", Checker(1, 1, 4));
  EXPECT_EQ(Pictures::Find("icons/good"), first);
  EXPECT_EQ(Pictures::Find("icons//good"), first);
}

TEST_F(PicturesTest, AMissingOrBrokenPictureIsReportedOnceByName) {
  for (const char* name : {"icons/absent", "icons/junk"}) {
    SCOPED_TRACE(name);
    // Failures are remembered like successes: three lookups return null but leave a single log
    // entry, which holds for an absent file as well as an undecodable one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pictures::Find(name), nullptr);
    EXPECT_EQ(LinesWith(std::string("Picture \"") + name + "\""), 1);
    EXPECT_EQ(LinesWith((folder / (std::string(name) + ".png")).string()), 1);
  }
}

TEST_F(PicturesTest, NamesStayInsideThePictureFolder) {
  std::filesystem::path outside = folder.parent_path() / "outside.png";
  // A real picture is placed at the target, so a null result for the escaping names cannot be
  // explained by a missing file.
  PngWriter::Write(outside, Checker(2, 2, 4));
  const std::vector<std::string> names = {"../outside", "icons/../../outside", (folder.parent_path() / "outside").string(),
                                         "icons\\good", "", "./icons/good"};
  // A refused name has an empty path. That includes a backslash, an empty name and a leading "./",
  // even where the last would lead to a picture inside the folder.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Pictures::PathOf(name).empty());
    EXPECT_EQ(Pictures::Find(name), nullptr);
  }
  EXPECT_EQ(Pictures::PathOf("icons/good"), folder / "icons" / "good.png");
  // Lies beside the fixture's folder, so the destructor would not delete it.
  std::filesystem::remove(outside);
}

}  // namespace
}  // namespace gb
