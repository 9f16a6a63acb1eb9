#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/CharacterStats.h"
#include "monetization/InGameCurrency.h"
#include "platform/engine/Math.h"

namespace gb {

class GameObject;
struct InGameCurrencySetting;

// A burst of particles an effect plays when it starts.
struct EffectBurst {
  int count = 16;
  float lifetime = 0.6f;
  float speed = 4;
  float spread = 0.8f;
  float size = 0.2f;
  float gravity = 9.81f;
  Vec4 startColor{1.0f, 0.75f, 0.2f, 1};
  Vec4 endColor{0.8f, 0.15f, 0.05f, 1};
};

// An EffectEntity template: an optional model shown while the effect lasts and an optional
// burst.
struct EffectTemplate {
  std::string name;
  std::string model;  // model template; empty for none
  float lifeTime = 1;
  bool spawnRelateToTransform = false;
  bool hasBurst = false;
  EffectBurst burst;

  GameObject* Build() const;
  // Registers the template under its name (effects are made locally, never over the network).
  void Register() const;
};

// A networked BombEntity template: the bomb item's model on a sphere collider and a kinematic
// rigid body, with transform sync so kicked bombs move on every peer.
struct BombTemplate {
  std::string name;
  std::string model;
  float colliderRadius = 0.35f;
  float lifeTime = 2;
  float radius = 0.4f;
  float kickMoveSpeed = 5;
  float explosionForce = 0;
  float explosionForceRadius = 0;
  bool canExplodeThroughBricks = false;
  std::string explosionEffect;
  std::string explosionSound;
  std::string plantSound;

  GameObject* Build() const;
  // Registers the template under its name and lets it be created over the network.
  void Register() const;
};

// A networked PowerUpEntity template: a model that hovers and turns over a trigger sphere.
struct PowerUpTemplate {
  std::string name;
  std::string model;
  float colliderRadius = 0.35f;
  CharacterStats stats;
  std::vector<InGameCurrency> currencies;
  std::string powerUpEffect;
  std::string pickUpSound;

  GameObject* Build() const;
  // Registers the template under its name and lets it be created over the network.
  void Register() const;
};

// What LoadEntityTemplates registered, in load order.
struct EntityTemplates {
  std::vector<EffectTemplate> effects;
  std::vector<BombTemplate> bombs;
  std::vector<PowerUpTemplate> powerUps;
};

// Loads every file of the "entities" sub-folder of the content folder and registers one
// template per entry. A file holds any of {"effects": [...], "bombs": [...], "powerUps":
// [...]}; every entry has a "name" (its template name) and a "model" (a loaded model template;
// optional for effects). Effects load first, since bombs and power-ups name them. Models load
// before, the catalogue after (its bombs name these templates). Any problem is a ContentError
// naming the file and the entry.
EntityTemplates LoadEntityTemplates(const std::filesystem::path& contentFolder,
                                    const std::vector<InGameCurrencySetting>& currencies);

}  // namespace gb
