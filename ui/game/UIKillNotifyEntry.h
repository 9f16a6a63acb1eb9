#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace gb {

class Image;
class Text;

// One line of the kill feed. Unset labels and the unset icon are skipped.
class UIKillNotifyEntry : public Component {
 public:
  // {0} the killer's name, {1} the victim's, {2} the weapon's.
  std::string fullKillTextFormat = "{1} was killed by {0}'s {2}";
  Ref<Text> fullKillText;
  Ref<Text> killerNameText;
  Ref<Text> victimNameText;
  Ref<Text> weaponNameText;
  Ref<Image> weaponIconRawImage;

  // The line's text from fullKillTextFormat: Bob was killed by Ann's Fire Bomb.
  static std::string FormatKill(const std::string& format, const std::string& killerName,
                                const std::string& victimName, const std::string& weaponName);

  // weaponIcon is a texture name; empty for none.
  void SetData(const std::string& killerName, const std::string& victimName, const std::string& weaponName,
               const std::string& weaponIcon);
  // Empties the four labels and removes the icon.
  void Clear();
  // Destroys the line's object after `seconds` of unscaled time.
  void DestroyAfter(float seconds);

 private:
  Routine DestroyRoutine(float seconds);
};

}  // namespace gb
