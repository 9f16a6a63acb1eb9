/*
 * Runs the current runtime's playback. Current() hooks Step into the Draw stage on first use; Step
 * prunes the source list, then either hands the playing sources to the device or moves their
 * cursors by the elapsed time. One-shot sounds are ordinary sources on an object that OneShotAudio
 * destroys.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace gb {

namespace {

constexpr float kQueueAheadSeconds = 0.1f;

}  // namespace

// Defined here, where AudioDevice.h is included, because the unique_ptr member needs the complete
// type.
AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Current() {
  Runtime& runtime = Runtime::Current();
  AudioSystem& system = runtime.Slot<AudioSystem>();
  // Hooks once per system; a hook for each call would step playback several times a frame.
  if (!system._hooked) {
    system._hooked = true;
    runtime.AddFrameHook(FrameStage::Draw, [&system, &runtime] { system.Step(runtime.clock().unscaledDeltaTime); });
  }
  return system;
}

AudioSource* AudioSystem::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume) {
  if (!clip) return nullptr;
  GameObject* object = GameObject::Create("One shot audio");
  object->transform()->setPosition(position);
  auto* source = object->AddComponentWith<AudioSource>([&](AudioSource& s) {
    s.setPlayOnAwake(false);
    s.setClip(clip);
    s.setVolume(volume);
    s.setSpatialBlend(1);
    s.setMinDistance(kOneShotMinDistance);
  });
  object->AddComponentWith<OneShotAudio>([&](OneShotAudio& o) { o.remaining = clip->length(); });
  source->Play();
  return source;
}

void AudioSystem::Step(float unscaledDeltaTime) {
  // The loop below dereferences entries without a null test, so this pruning has to come first.
  sources.erase(std::remove_if(sources.begin(), sources.end(), [](const Ref<AudioSource>& s) { return !s || !s->isStarted(); }),
                sources.end());
  if (_device) _device->SetPaused(paused);
  if (paused) return;
  std::vector<AudioSource*> playing;
  for (const Ref<AudioSource>& s : sources) {
    if (s->isPlaying()) playing.push_back(s.get());
  }
  if (!_deviceTried && !playing.empty() && !Runtime::Current().options().headless) {
    // Set before opening, so a device that fails is tried and warned about only once.
    _deviceTried = true;
    std::string error;
    _device = AudioDevice::Open(error);
    if (!_device) Log::Warning("No sound: the audio device could not be opened (" + error + ").");
  }
  if (_device) {
    _device->Mix(playing, 1.0f, kQueueAheadSeconds);
    return;
  }
  for (AudioSource* s : playing) {
    // For example, 0.02 s of a 44100 Hz clip at pitch 2 moves the cursor by 1764 frames.
    if (s->clip()) s->Advance(static_cast<double>(unscaledDeltaTime) * s->clip()->frequency() * s->pitch());
  }
}

}  // namespace gb
