#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class CharacterEntity;

// Practice on one map in the offline room: once the room is there, opens the match screen
// (when its template is registered and the scene has none) and creates the player's own
// networked character from the stored choices; keeps the map's camera focus on it. Without a
// match screen, whose respawn panel lets the player respawn, it asks for a respawn once the
// character has been dead for the map's respawn time. There is no clock and there are no bots.
class PracticeSession : public Component {
 public:
  // The player's character; null until the room is there.
  CharacterEntity* character() const;

  void Update() override;

 private:
  void OpenMatchScreen();
  void SpawnCharacter();
  void RespawnWhenDue();

  Ref<CharacterEntity> _character;
  bool _spawned = false;
  bool _followed = false;  // the map's camera focus follows the character
};

}  // namespace gb
