/*
 * Caches clips by name in the current runtime's slot and reads a WAV file when a name is not there
 * yet. Add() and Load() share one map, so a clip added in memory is found before the disk is
 * tried. SetFolder() empties that map, dropping added clips and remembered failures as well.
 */
#include "platform/audio/AudioClips.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/WavFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {

void AudioClips::SetFolder(const std::filesystem::path& folder) {
  State& state = Runtime::Current().Slot<State>();
  state.folder = folder;
  state.folderSet = true;
  state.clips.clear();
}

std::filesystem::path AudioClips::folder() {
  State& state = Runtime::Current().Slot<State>();
  if (!state.folderSet) return std::filesystem::path(GB_SOURCE_DIR) / "content" / "audio";
  return state.folder;
}

std::shared_ptr<AudioClip> AudioClips::Load(const std::string& name) {
  State& state = Runtime::Current().Slot<State>();
  if (auto it = state.clips.find(name); it != state.clips.end()) return it->second;
  // Keeps the file lookup directly inside the clip folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
      name == "..") {
    Log::Error("Audio clip name \"" + name + "\" is not a plain file name.");
    return nullptr;
  }
  try {
    std::shared_ptr<AudioClip> clip = WavFile::Read(folder() / (name + ".wav"), name);
    state.clips[name] = clip;
    return clip;
  } catch (const AudioError& error) {
    // Remembered, so a sound played often reports its missing file once.
    state.clips[name] = nullptr;
    Log::Error(error.what());
    return nullptr;
  }
}

void AudioClips::Add(std::shared_ptr<AudioClip> clip) {
  if (!clip) return;
  // std::move is only a cast; clip is emptied by the assignment itself, after name() has been
  // read.
  Runtime::Current().Slot<State>().clips[clip->name()] = std::move(clip);
}

}  // namespace gb
