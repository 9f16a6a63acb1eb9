/*
 * Turns each kill announcement into its own object, which is filled, placed under the container
 * and then left to remove itself. No list of lines is kept here.
 */
#include "ui/game/UIKillNotifies.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "ui/game/UIKillNotifyEntry.h"

namespace gb {

void UIKillNotifies::Notify(const std::string& killerName, const std::string& victimName,
                            const std::string& weaponName, const std::string& weaponIcon) {
  GameObject* object = Templates::Instantiate(entryPrefab);
  if (!object) return;
  auto* entry = object->GetComponent<UIKillNotifyEntry>();
  if (!entry) {
    Log::Error("[UIKillNotifies] The template '" + entryPrefab + "' has no UIKillNotifyEntry; the kill is not shown.");
    // Without an entry component nothing would ever time this copy out, so it is removed at once.
    Destroy(object);
    return;
  }
  entry->SetData(killerName, victimName, weaponName, weaponIcon);
  if (Transform* parent = container.get()) object->transform()->SetParent(parent, true);
  // Set after parenting, so both values are relative to the container.
  object->transform()->setLocalScale({1, 1, 1});
  object->transform()->setLocalRotation(IdentityQuat());
  entry->DestroyAfter(entryVisibleDuration);
}

}  // namespace gb
