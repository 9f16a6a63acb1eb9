#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace gb {

class CharacterEntity;
class ContentReader;
class GameObject;

// How a networked character template is built: its capsule, body, name label and the bubble
// shown while it is invincible. The body itself comes from the chosen catalogue character.
struct CharacterTemplate {
  std::string name;             // template (resource) name
  float radius = 0.3f;          // capsule radius
  float height = 1.2f;          // capsule height; the capsule stands on the node
  float mass = 1.0f;
  float nameHeight = 1.7f;      // height of the player name over the node
  float invincibleSize = 1.5f;  // diameter of the invincibility bubble
  Vec4 invincibleColor{0.55f, 0.85f, 1.0f, 0.35f};

  // How far the chat bubble floats over the player name.
  static constexpr float kChatBubbleLift = 0.35f;

  // Builds one character object: NetworkView, rigid body (upright), capsule collider,
  // transform sync, the player's chatter with its hidden bubble and emoticons,
  // CharacterEntity, name label and the hidden invincibility bubble.
  GameObject* Build() const;
  // The same object with the entity `addEntity` adds (a CharacterEntity or a class derived
  // from it) in place of the plain CharacterEntity.
  using EntityFactory = std::function<CharacterEntity*(GameObject& root)>;
  GameObject* Build(const EntityFactory& addEntity) const;
  // Registers Build under `name` in the current runtime's templates.
  void Register() const;
};

// One template entry of a content file: "name" and the optional fields listed below. Any
// problem is a ContentError naming the file and the entry.
CharacterTemplate ReadCharacterTemplate(const ContentReader& entry);

// Loads every file of the "characters" sub-folder of the content folder, {"characters": [...]},
// and registers one template per entry; returns the entries in load order. An entry has a
// "name" and optional "radius", "height", "mass", "nameHeight", "invincibleSize" and
// "invincibleColor" ([r, g, b, a], 0 to 1). Any problem is a ContentError naming the file and
// the entry.
std::vector<CharacterTemplate> LoadCharacterTemplates(const std::filesystem::path& contentFolder);

}  // namespace gb
