#pragma once

#include <filesystem>
#include <vector>

#include "arena/CharacterTemplateLoader.h"

namespace gb {

// Registers the networked bot template `t` in the current runtime: the character template's
// object with a BotEntity as its character, allowed to be created over the network.
void RegisterBotTemplate(const CharacterTemplate& t);

// Loads every file of the "bots" sub-folder of the content folder, {"bots": [...]}, entries as
// in the character templates, and registers one bot template per entry; returns them in load
// order. Any problem is a ContentError naming the file and the entry.
std::vector<CharacterTemplate> LoadBotTemplates(const std::filesystem::path& contentFolder);

}  // namespace gb
