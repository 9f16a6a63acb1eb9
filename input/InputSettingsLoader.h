#pragma once

#include <filesystem>
#include <vector>

#include "input/InputSettingManager.h"

namespace gb {

// Reads the extra key bindings of "input/bindings.json" in the content folder:
// {"bindings": [{"keyName": "Fire1", "keyCode": "Return"}, ...]}, key codes by name (see
// ParseKeyCode). No file means no extra bindings; an unknown key name is a ContentError
// naming the file and the entry.
std::vector<InputSetting> LoadInputSettings(const std::filesystem::path& contentFolder);

}  // namespace gb
