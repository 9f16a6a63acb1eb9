#pragma once

#include <cstdint>

namespace gb {

// Which volume channel an audio component follows.
enum class AudioComponentSettingType : std::int32_t { Master = 0, Bgm = 1, Sfx = 2, Ambient = 3, Other = 4 };

}  // namespace gb
