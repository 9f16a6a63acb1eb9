#pragma once

#include "platform/engine/Component.h"

namespace gb {

// Where the player hears from: 3D sounds fade with their distance to the first enabled
// listener. The class-wide `volume` scales everything and `pause` holds all playback (a
// headless instance pauses all audio); both belong to the current runtime.
class AudioListener : public Component {
 public:
  static float volume();
  static void setVolume(float value);  // clamped to 0..1
  static bool pause();
  static void setPause(bool value);
  // The first enabled listener of the current runtime, or null.
  static AudioListener* Current();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gb
