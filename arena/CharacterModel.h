#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gb {

class Animator;

// The root of a character body model: knows the body's attachment points and swaps the head,
// custom equipment, hand and shield models attached there. Models are template names of the
// runtime's template registry; an empty name is "none".
class CharacterModel : public Component {
 public:
  // The body's animator (on the body's root object), found on first use; null when it has none.
  Animator* TempAnimator();
  // Position number -> parent node, rebuilt from customContainers whenever their counts differ.
  const std::map<std::int32_t, Ref<Transform>>& CustomModelContainers();

  // Replaces the head model (none removes it).
  void SetHeadModel(const std::string& model);
  // Removes every custom equipment model.
  void ClearCustomModels();
  // Replaces the model at a custom equipment position; a position without a container is left
  // alone.
  void SetCustomModel(std::int32_t position, const std::string& model);
  // Replaces the hand and shield models and finds the hands' launch points.
  void SetWeaponModel(const std::string& rightHandModel, const std::string& leftHandModel,
                      const std::string& shieldModel);
  // The launch point of the left or right hand model; false (and launch null) when it has none.
  bool TryGetDamageLaunchTransform(bool isLeftHand, Transform*& launch) const;
  // Creates a copy of the template under `parent` at its local origin, unrotated and unscaled,
  // active, and appends it to `list` when one is given. Null when the model is none or unknown.
  static GameObject* AddModel(const std::string& model, Transform* parent, std::vector<Ref<GameObject>>* list);

  GameObject* headModel() const { return _headModel.get(); }
  const std::vector<Ref<GameObject>>& weaponModels() const { return _weaponModels; }
  // The model now attached at the position, or null.
  GameObject* customModel(std::int32_t position) const;

  // Configuration: the attachment points of the body.
  Ref<Transform> rightHandContainer;
  Ref<Transform> leftHandContainer;
  Ref<Transform> shieldContainer;
  Ref<Transform> headContainer;
  std::vector<Ref<Transform>> customContainers;  // the position number is the index

 private:
  Ref<Animator> _tempAnimator;
  Ref<GameObject> _headModel;
  std::vector<Ref<GameObject>> _weaponModels;
  std::map<std::int32_t, Ref<GameObject>> _customModels;
  Ref<Transform> _rightDamageLaunchTransform;
  Ref<Transform> _leftDamageLaunchTransform;
  std::map<std::int32_t, Ref<Transform>> _customModelContainers;
};

}  // namespace gb
