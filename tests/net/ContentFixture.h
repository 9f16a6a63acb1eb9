#pragma once

#include <filesystem>
#include <string>

#include "tests/platform/prefs/TempFolder.h"

namespace gb::test {

// A throw-away content folder that tests fill with small files.
class ContentFixture {
 public:
  const std::filesystem::path& root() const { return _folder.path(); }
  // Writes `text` to root()/relativePath, creating folders on the way; returns the full path.
  std::filesystem::path Write(const std::string& relativePath, const std::string& text) const;

 private:
  TempFolder _folder;
};

// Expects `run` to throw a ContentError whose message holds every fragment.
#define EXPECT_CONTENT_ERROR(run, ...)                                                     \
  do {                                                                                    \
    try {                                                                                 \
      run;                                                                                \
      ADD_FAILURE() << "no ContentError was thrown";                                      \
    } catch (const ::gb::ContentError& error) {                                           \
      for (const char* fragment : {__VA_ARGS__}) {                                        \
        EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos)            \
            << "message \"" << error.what() << "\" lacks \"" << fragment << "\"";         \
      }                                                                                   \
    }                                                                                     \
  } while (false)

}  // namespace gb::test
