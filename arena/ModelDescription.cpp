/*
 * Turns a model description into live objects. Build first creates the whole node tree
 * recursively, then adds the components to its root, because their references are resolved by
 * looking node paths up in the finished tree. RegisterTemplate wraps Build in a factory, so each
 * use of the template runs a fresh build.
 */
#include "arena/ModelDescription.h"

#include <string_view>

#include "arena/CharacterModel.h"
#include "arena/WeaponDamageLaunchTransform.h"
#include "arena/look/ProceduralAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Animator.h"

namespace gb {
namespace {

GameObject* BuildNode(const ModelNode& node, Transform* parent) {
  GameObject* object = parent ? GameObject::Create(node.name, parent) : GameObject::Create(node.name);
  Transform* t = object->transform();
  t->setLocalPosition(node.position);
  t->setLocalEulerAngles(node.rotation);
  t->setLocalScale(node.scale);
  if (node.shape) {
    const ModelShape shape = *node.shape;
    object->AddComponentWith<Shape>([&](Shape& s) {
      s.kind = shape.kind;
      s.size = shape.size;
      s.offset = shape.offset;
      s.color = shape.color;
      s.castShadow = shape.castShadow;
    });
  }
  for (const ModelNode& child : node.children) BuildNode(child, t);
  return object;
}

Ref<Transform> NodeAt(GameObject* root, const std::string& path) {
  // An empty path means the model has no such point, and the reference stays empty.
  if (path.empty()) return {};
  return Ref<Transform>(root->transform()->Find(path));
}

}  // namespace

bool ModelNode::HasPath(const std::string& path) const {
  if (path.empty()) return true;
  std::string_view rest(path);
  std::size_t slash = rest.find('/');
  // For "Torso/Back" the head is "Torso" and the recursion gets "Back". Without a slash, find
  // gives npos and substr then takes the whole string as the head.
  std::string_view head = rest.substr(0, slash);
  for (const ModelNode& child : children) {
    if (child.name != head) continue;
    if (slash == std::string_view::npos) return true;
    // The first child with a matching name decides the answer and later siblings are not tried, so
    // sibling names have to be unique, which the loader enforces.
    return child.HasPath(std::string(rest.substr(slash + 1)));
  }
  return false;
}

GameObject* ModelDescription::Build() const {
  ActivationBatch batch;
  GameObject* object = BuildNode(root, nullptr);
  if (animator || character) object->AddComponent<Animator>();
  if (character) {
    // A body walks, jumps and falls as its animator's parameters say.
    object->AddComponentWith<ProceduralAnimation>([](ProceduralAnimation& a) {
      a.style = ProceduralAnimation::Style::Character;
    });
    const CharacterContainers& c = *character;
    // The containers can be looked up only now that BuildNode has created every node.
    object->AddComponentWith<CharacterModel>([&](CharacterModel& m) {
      m.headContainer = NodeAt(object, c.head);
      m.rightHandContainer = NodeAt(object, c.rightHand);
      m.leftHandContainer = NodeAt(object, c.leftHand);
      m.shieldContainer = NodeAt(object, c.shield);
      for (const std::string& path : c.custom) m.customContainers.push_back(NodeAt(object, path));
    });
  }
  if (!damageLaunch.empty()) {
    object->AddComponentWith<WeaponDamageLaunchTransform>(
        [&](WeaponDamageLaunchTransform& w) { w.damageLaunchTransform = NodeAt(object, damageLaunch); });
  }
  return object;
}

void ModelDescription::RegisterTemplate() const {
  // The factory owns its copy, so it can still build after this description is gone; the loader's
  // own is a local that ends with each loop turn.
  ModelDescription copy = *this;
  Templates::Register(root.name, [copy] { return copy.Build(); });
}

}  // namespace gb
