#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/model/Shape.h"

namespace gb {

class GameObject;

// One primitive of a model node.
struct ModelShape {
  Shape::Kind kind = Shape::Kind::Box;
  Vec3 size{1, 1, 1};
  Vec3 offset{0, 0, 0};
  Vec4 color{1, 1, 1, 1};
  bool castShadow = true;
};

// A named node of a model tree, placed relative to its parent, with an optional primitive.
struct ModelNode {
  std::string name;
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};  // Euler degrees
  Vec3 scale{1, 1, 1};
  std::optional<ModelShape> shape;
  std::vector<ModelNode> children;

  // True when `path` ("a/b", relative to this node; empty is this node) names a node.
  bool HasPath(const std::string& path) const;
};

// The attachment points of a character body, as node paths from the model's root.
struct CharacterContainers {
  std::string head;
  std::string rightHand;
  std::string leftHand;
  std::string shield;
  std::vector<std::string> custom;  // one per custom equipment position
};

// An authored model: a node tree whose root takes the model's name. A body model carries a
// CharacterModel wired to its containers; a hand model may carry a launch point.
struct ModelDescription {
  ModelNode root;
  bool animator = false;  // an Animator on the root (always for a body)
  std::optional<CharacterContainers> character;
  std::string damageLaunch;  // node path of a hand model's launch point; empty for none

  // Builds a new copy of the model in the scene being built (or the active scene).
  GameObject* Build() const;
  // Registers the model as a template under its root's name.
  void RegisterTemplate() const;
};

}  // namespace gb
