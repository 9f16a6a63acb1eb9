#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/render/PixelBuffer.h"

namespace gb {

// The current runtime's pictures by content name: picture "icons/bomb_classic" is the PNG file
// "icons/bomb_classic.png" in the picture folder (by default the content/pictures folder of the
// source tree; programs set the installed one). A file is decoded once and kept, keyed by its
// path.
class Pictures {
 public:
  static void SetFolder(const std::filesystem::path& folder);
  static std::filesystem::path folder();
  // The file a picture name stands for, or an empty path for a name that is empty, absolute or
  // climbs out of the folder.
  static std::filesystem::path PathOf(const std::string& name);
  // The picture as RGBA, or null with an error logged (once per file) naming the picture, the
  // file and the fault.
  static std::shared_ptr<const PixelBuffer> Find(const std::string& name);

 private:
  struct State {
    std::filesystem::path folder;
    bool folderSet = false;
    std::map<std::string, std::shared_ptr<const PixelBuffer>> byPath;  // null: known to fail
    std::map<std::string, bool> badNames;                               // names already reported
  };
};

}  // namespace gb
