/*
 * Swaps the visible parts of a character body by destroying the models attached before and
 * instantiating templates under the body's container nodes. The head, custom equipment and weapon
 * setters all create their models through AddModel and keep references to them, so that the next
 * call can remove them. Changing weapons also refreshes the cached launch points, which damage
 * code reads through TryGetDamageLaunchTransform.
 */
#include "arena/CharacterModel.h"

#include "arena/WeaponDamageLaunchTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Animator.h"

namespace gb {

Animator* CharacterModel::TempAnimator() {
  if (!_tempAnimator) _tempAnimator.Reset(GetComponent<Animator>());
  return _tempAnimator.get();
}

const std::map<std::int32_t, Ref<Transform>>& CharacterModel::CustomModelContainers() {
  if (_customModelContainers.size() != customContainers.size()) {
    _customModelContainers.clear();
    for (std::size_t i = 0; i < customContainers.size(); ++i) {
      // Keys are the indices, so three containers give positions 0 to 2, and SetCustomModel for
      // position 3 changes nothing.
      _customModelContainers.emplace(static_cast<std::int32_t>(i), customContainers[i]);
    }
  }
  return _customModelContainers;
}

GameObject* CharacterModel::AddModel(const std::string& model, Transform* parent,
                                     std::vector<Ref<GameObject>>* list) {
  if (model.empty()) return nullptr;
  GameObject* copy = Templates::Instantiate(model);
  if (!copy) return nullptr;
  Transform* t = copy->transform();
  t->SetParent(parent, false);
  // Written after attaching, so these values are relative to the container and replace whatever
  // placement the template's root had.
  t->setLocalPosition({0, 0, 0});
  t->setLocalEulerAngles({0, 0, 0});
  t->setLocalScale({1, 1, 1});
  copy->SetActive(true);
  if (list) list->emplace_back(copy);
  return copy;
}

void CharacterModel::SetHeadModel(const std::string& model) {
  if (GameObject* old = _headModel.get()) Destroy(old);
  _headModel.Reset(AddModel(model, headContainer.get(), nullptr));
}

void CharacterModel::ClearCustomModels() {
  for (auto& [position, model] : _customModels) {
    // An entry can hold null, because SetCustomModel stores the result of AddModel even when no
    // model was created.
    if (GameObject* m = model.get()) Destroy(m);
  }
  _customModels.clear();
}

void CharacterModel::SetCustomModel(std::int32_t position, const std::string& model) {
  const auto& containers = CustomModelContainers();
  auto container = containers.find(position);
  // Leaves before the old model is touched.
  if (container == containers.end()) return;
  auto attached = _customModels.find(position);
  if (attached != _customModels.end()) {
    if (GameObject* m = attached->second.get()) Destroy(m);
    _customModels.erase(attached);
  }
  _customModels[position].Reset(AddModel(model, container->second.get(), nullptr));
}

void CharacterModel::SetWeaponModel(const std::string& rightHandModel, const std::string& leftHandModel,
                                    const std::string& shieldModel) {
  for (auto& model : _weaponModels) {
    if (GameObject* m = model.get()) Destroy(m);
  }
  // Emptied before the new models are added, since AddModel appends to this same list.
  _weaponModels.clear();
  GameObject* right = AddModel(rightHandModel, rightHandContainer.get(), &_weaponModels);
  GameObject* left = AddModel(leftHandModel, leftHandContainer.get(), &_weaponModels);
  AddModel(shieldModel, shieldContainer.get(), &_weaponModels);

  // A hand without a model, a marker or a marked node yields null, which also clears the launch
  // point of the previous weapon.
  auto launchPointOf = [](GameObject* hand) -> Transform* {
    if (!hand) return nullptr;
    auto* marker = hand->GetComponent<WeaponDamageLaunchTransform>();
    return marker ? marker->damageLaunchTransform.get() : nullptr;
  };
  _rightDamageLaunchTransform.Reset(launchPointOf(right));
  _leftDamageLaunchTransform.Reset(launchPointOf(left));
}

bool CharacterModel::TryGetDamageLaunchTransform(bool isLeftHand, Transform*& launch) const {
  launch = isLeftHand ? _leftDamageLaunchTransform.get() : _rightDamageLaunchTransform.get();
  return launch != nullptr;
}

GameObject* CharacterModel::customModel(std::int32_t position) const {
  auto it = _customModels.find(position);
  return it == _customModels.end() ? nullptr : it->second.get();
}

}  // namespace gb
