#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace gb {

// The current runtime's sound clips by name: clip "explosion" is the file "explosion.wav" in
// the clip folder (by default the content/audio folder of the source tree; programs set the
// installed one). A clip is read once and kept.
class AudioClips {
 public:
  static void SetFolder(const std::filesystem::path& folder);
  static std::filesystem::path folder();
  // The clip, or null with an error logged (once per name) naming the file and the fault.
  static std::shared_ptr<AudioClip> Load(const std::string& name);
  // Adds a clip made in memory (tests, generated sounds); it replaces one of the same name.
  static void Add(std::shared_ptr<AudioClip> clip);

 private:
  struct State {
    std::filesystem::path folder;
    bool folderSet = false;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
  };
};

}  // namespace gb
