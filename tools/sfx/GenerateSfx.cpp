// Writes the game's synthesised sound effects as 16-bit mono WAV files.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/sfx/SfxSynth.h"
#include "tools/sfx/WavWriter.h"

// Reads all the arguments before anything is written, so an unknown one ends with 2 and leaves the
// disk untouched. The default folder comes from a path fixed at compile time.
int main(int argc, char** argv) {
  std::filesystem::path out = std::filesystem::path(GB_SOURCE_DIR) / "content" / "audio";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf(
          "Usage: gb_generate_sfx [--out FOLDER]\n"
          "Writes explosion.wav, pickup.wav and click.wav (16-bit mono, %d Hz) into FOLDER\n"
          "(default: the source tree's content/audio). The output is the same on every run.\n",
          gb::SfxSynth::kSampleRate);
      return 0;
    }
    if (arg == "--out" && i + 1 < argc) {
      // Steps over the folder name so that the loop doesn't read it as an argument; if the option
      // is repeated, the last folder counts.
      out = argv[++i];
      continue;
    }
    std::fprintf(stderr, "gb_generate_sfx: unknown argument %s (see --help)\n", arg.c_str());
    return 2;
  }
  try {
    // Creates missing parent folders too, and accepts a folder that already exists.
    std::filesystem::create_directories(out);
    for (const std::string& name : gb::SfxSynth::Names()) {
      std::filesystem::path file = out / (name + ".wav");
      gb::WavWriter::Write16(file, gb::SfxSynth::Make(name), gb::SfxSynth::kSampleRate, 1);
      std::printf("wrote %s\n", file.string().c_str());
    }
  } catch (const std::exception& error) {
    // Files written before the failure stay in the folder.
    std::fprintf(stderr, "gb_generate_sfx: %s\n", error.what());
    return 1;
  }
  return 0;
}
