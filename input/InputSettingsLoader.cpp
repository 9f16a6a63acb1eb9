/*
 * Turns the optional bindings file into a list of InputSetting, keeping the order of its entries.
 */
#include "input/InputSettingsLoader.h"

#include "platform/content/ContentReader.h"
#include "platform/input/KeyCode.h"

namespace gb {

std::vector<InputSetting> LoadInputSettings(const std::filesystem::path& contentFolder) {
  std::vector<InputSetting> out;
  auto path = contentFolder / "input" / "bindings.json";
  if (!std::filesystem::exists(path)) return out;
  nlohmann::json root = ReadContentFile(path);
  ContentReader file(root, path.string(), "input");
  for (const ContentReader& entry : file.Objects("bindings")) {
    InputSetting setting;
    setting.keyName = entry.String("keyName");
    std::string keyName = entry.String("keyCode");
    auto code = ParseKeyCode(keyName);
    // The dereference below relies on Fail throwing. One bad entry therefore ends the whole load,
    // and the caller gets no partial list.
    if (!code) entry.Fail("\"" + keyName + "\" is not a key name");
    setting.keyCode = *code;
    out.push_back(std::move(setting));
  }
  return out;
}

}  // namespace gb
