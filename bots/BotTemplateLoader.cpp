/*
 * Turns the entries of the bot content files into registered templates. Each entry is read,
 * checked for a duplicate name, registered and then collected, so the returned list holds just
 * what this call registered.
 */
#include "bots/BotTemplateLoader.h"

#include "bots/BotEntity.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/net/NetworkClient.h"

namespace gb {

void RegisterBotTemplate(const CharacterTemplate& t) {
  // The lambda holds its own copy of the template, since it is stored in the registry and runs
  // after this call has returned.
  Templates::Register(t.name, [t] {
    return t.Build([](GameObject& root) -> CharacterEntity* { return root.AddComponent<BotEntity>(); });
  });
  NetworkClient::Instance().AllowNetworkCreation(t.name);
}

std::vector<CharacterTemplate> LoadBotTemplates(const std::filesystem::path& contentFolder) {
  std::vector<CharacterTemplate> loaded;
  for (const auto& path : ContentFilesIn(contentFolder / "bots")) {
    nlohmann::json json = ReadContentFile(path);
    ContentReader file(json, path.string(), path.stem().string());
    RejectUnknownFields(file, {"bots"});
    for (const ContentReader& entry : file.Objects("bots")) {
      CharacterTemplate t = ReadCharacterTemplate(entry);
      // `loaded` spans all files, so a name repeated in another file is caught too, before it
      // reaches the registry.
      for (const CharacterTemplate& other : loaded)
        if (other.name == t.name) entry.Fail("the template name \"" + t.name + "\" is already taken");
      RegisterBotTemplate(t);
      loaded.push_back(t);
    }
  }
  return loaded;
}

}  // namespace gb
