/*
 * Plays one-shot effects and sounds by name. The static calls make an instance of an effect
 * template; the instance's own Start then plays what lies below it and begins the countdown that
 * destroys it, so callers keep no handle and have nothing to clean up.
 */
#include "arena/EffectEntity.h"

#include "audio/AudioManager.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleBurst.h"

namespace gb {

void EffectEntity::PlayEffect(const std::string& templateName, Transform* node) {
  if (!node) return;
  PlayEffect(templateName, node->position(), node->rotation(), node);
}

void EffectEntity::PlayEffect(const std::string& templateName, const Vec3& position, const Quat& rotation,
                              Transform* node) {
  if (templateName.empty()) return;
  GameObject* effect = Templates::Instantiate(templateName, position, rotation);
  if (!effect) return;
  auto* entity = effect->GetComponent<EffectEntity>();
  if (!entity) {
    // Without this component nothing would start the timer that ends the instance, so it is
    // destroyed here instead of staying in the scene.
    Log::Warning("[EffectEntity] Template '" + templateName + "' is not an effect; it is removed.");
    Destroy(effect);
    return;
  }
  if (entity->spawnRelateToTransform && node) effect->transform()->SetParent(node, true);
  effect->SetActive(true);
}

void EffectEntity::PlaySound(const std::string& clipName, const Vec3& position) {
  if (clipName.empty()) return;
  AudioManager* audio = AudioManager::Singleton();
  if (!audio) return;
  if (auto clip = AudioClips::Load(clipName)) AudioSystem::PlayClipAtPoint(clip, position, audio->sfxVolumeSetting().Level());
}

void EffectEntity::Start() {
  for (ParticleBurst* burst : gameObject()->GetComponentsInChildren<ParticleBurst>()) burst->Play();
  for (AudioSource* source : gameObject()->GetComponentsInChildren<AudioSource>()) source->Play();
  StartCoroutine(DestroyAfterLifeTime());
}

Routine EffectEntity::DestroyAfterLifeTime() {
  // Counts real seconds, so an effect still ends while game time is paused or slowed. The whole
  // object goes, children included.
  co_await WaitForSecondsRealtime{lifeTime};
  Destroy(gameObject());
}

}  // namespace gb
