/*
 * Turns the JSON files of the entities folder into registered templates. Each entry is first read
 * and checked into a plain struct, whose Register hands a copy to the template registry; Build
 * assembles the object from that copy when the registry is asked for an instance. Bad fields are
 * reported through ContentReader::Fail. References to other templates are checked against the
 * registry at read time, so whatever an entry names must be registered before it.
 */
#include "arena/EntityTemplateLoader.h"

#include <set>

#include "arena/BombEntity.h"
#include "arena/EffectEntity.h"
#include "arena/PowerUpEntity.h"
#include "monetization/InGameCurrencySetting.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleBurst.h"
#include "arena/look/ProceduralAnimation.h"

namespace gb {
namespace {

// The model under `root`; null for no model.
GameObject* AddModel(GameObject* root, const std::string& model) {
  if (model.empty()) return nullptr;
  GameObject* object = Templates::Instantiate(model);
  if (object) object->transform()->SetParent(root->transform(), false);
  return object;
}

// The model under `root`, animated in `style`; null for no model.
GameObject* AddAnimatedModel(GameObject* root, const std::string& model, ProceduralAnimation::Style style,
                             float fuseSeconds = 0) {
  GameObject* object = AddModel(root, model);
  if (!object) return nullptr;
  // The component goes on the model child, not on the root, which carries the collider and the
  // networked components.
  object->AddComponentWith<ProceduralAnimation>([&](ProceduralAnimation& a) {
    a.style = style;
    a.fuseSeconds = fuseSeconds;
  });
  return object;
}

SphereCollider* AddSphere(GameObject* root, float radius, bool trigger) {
  return root->AddComponentWith<SphereCollider>([&](SphereCollider& c) {
    c.setRadius(radius);
    c.setCenter(Vec3(0, radius, 0));
    c.setIsTrigger(trigger);
  });
}

// The fallback goes through the same check, so a default of 0 would in effect make the field
// mandatory. The test is a negated comparison so that NaN, which compares false with everything,
// is refused too.
float Positive(const ContentReader& entry, const std::string& field, float fallback) {
  float v = entry.Float(field, fallback);
  if (!(v > 0)) entry.Fail("field \"" + field + "\" must be above 0");
  return v;
}

// Same scheme as Positive, but zero passes: an explosion force of 0, the default, is legal.
float NotNegative(const ContentReader& entry, const std::string& field, float fallback) {
  float v = entry.Float(field, fallback);
  if (!(v >= 0)) entry.Fail("field \"" + field + "\" must not be negative");
  return v;
}

// Alpha starts at 1 and is overwritten when a fourth number is given, so [1, 0.5, 0] becomes (1,
// 0.5, 0, 1). A present field replaces the fallback whole, its alpha included.
Vec4 ReadColor(const ContentReader& entry, const std::string& field, Vec4 fallback) {
  if (!entry.Has(field)) return fallback;
  const nlohmann::json& v = entry.json()[field];
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) entry.Fail("field \"" + field + "\" must be [r, g, b] or [r, g, b, a]");
  Vec4 color{0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The type is tested first because get<float> on a string or an object would throw the JSON
    // library's own error, which does not name the content field.
    if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1)
      entry.Fail("field \"" + field + "\" must hold numbers from 0 to 1");
    color[static_cast<int>(i)] = v[i].get<float>();
  }
  return color;
}

// A registered template named by `field`; empty when the field is absent and not required.
std::string ReadTemplateName(const ContentReader& entry, const std::string& field, bool required) {
  if (!required && !entry.Has(field)) return {};
  std::string name = entry.String(field);
  // This checks existence, not kind: an explosionEffect may name any registered template, and a
  // non-effect is noticed when EffectEntity::PlayEffect is asked to play it.
  if (!Templates::Has(name)) entry.Fail(field + " \"" + name + "\" is not a registered template");
  return name;
}

// One `taken` set serves all three kinds, so a bomb cannot share a name with an effect, even one
// from another file. The registry is asked as well, which covers names registered before this
// load, such as models.
std::string ReadName(const ContentReader& entry, std::set<std::string>& taken) {
  std::string name = entry.String("name");
  if (name.empty()) entry.Fail("field \"name\" must not be empty");
  if (!taken.insert(name).second || Templates::Has(name)) entry.Fail("the template name \"" + name + "\" is already taken");
  return name;
}

// Without a "stats" object the struct's own defaults stand; with one, an omitted field becomes 0
// or false. No lower bound is tested here.
CharacterStats ReadStats(const ContentReader& entry) {
  CharacterStats stats;
  if (!entry.Has("stats")) return stats;
  ContentReader s = entry.Object("stats");
  RejectUnknownFields(s, {"bombRange", "bombAmount", "heart", "moveSpeed", "canKickBomb"});
  stats.bombRange = s.Int("bombRange", 0);
  stats.bombAmount = s.Int("bombAmount", 0);
  stats.heart = s.Int("heart", 0);
  stats.moveSpeed = s.Int("moveSpeed", 0);
  stats.canKickBomb = s.Bool("canKickBomb", false);
  return stats;
}

// An amount of 0 is accepted. The id must match one of the loaded currencies, so those have to be
// loaded first. Repeated ids stay separate rows in file order.
std::vector<InGameCurrency> ReadCurrencies(const ContentReader& entry,
                                           const std::vector<InGameCurrencySetting>& currencies) {
  std::vector<InGameCurrency> out;
  for (const ContentReader& c : entry.Objects("currencies")) {
    RejectUnknownFields(c, {"id", "amount"});
    InGameCurrency currency{c.String("id"), c.Int("amount")};
    if (currency.amount < 0) c.Fail("a currency amount must not be negative");
    bool known = false;
    for (const auto& setting : currencies) known = known || setting.id == currency.id;
    if (!known) c.Fail("currency \"" + currency.id + "\" is not a loaded currency");
    out.push_back(currency);
  }
  return out;
}

EffectTemplate ReadEffect(const ContentReader& entry, std::set<std::string>& taken) {
  // Unknown fields are refused before the rest is read, so a misspelt optional field is an error
  // and not a silent default. A new field must be added to this list as well as read below.
  RejectUnknownFields(entry, {"name", "model", "lifeTime", "spawnRelateToTransform", "burst"});
  EffectTemplate t;
  t.name = ReadName(entry, taken);
  t.model = ReadTemplateName(entry, "model", false);
  // The struct's member initializers double as fallbacks: the number readers get the field's
  // current value, so changing a default in the header changes what an omitted field means.
  t.lifeTime = Positive(entry, "lifeTime", t.lifeTime);
  t.spawnRelateToTransform = entry.Bool("spawnRelateToTransform", false);
  if (entry.Has("burst")) {
    ContentReader b = entry.Object("burst");
    RejectUnknownFields(b, {"count", "lifetime", "speed", "spread", "size", "gravity", "startColor", "endColor"});
    // Presence alone decides: an empty "burst" object still gives a burst, with the EffectBurst
    // defaults such as 16 particles.
    t.hasBurst = true;
    t.burst.count = b.NonNegativeInt("count", t.burst.count);
    t.burst.lifetime = Positive(b, "lifetime", t.burst.lifetime);
    t.burst.speed = NotNegative(b, "speed", t.burst.speed);
    t.burst.spread = NotNegative(b, "spread", t.burst.spread);
    t.burst.size = Positive(b, "size", t.burst.size);
    t.burst.gravity = b.Float("gravity", t.burst.gravity);
    t.burst.startColor = ReadColor(b, "startColor", t.burst.startColor);
    t.burst.endColor = ReadColor(b, "endColor", t.burst.endColor);
  }
  return t;
}

BombTemplate ReadBomb(const ContentReader& entry, std::set<std::string>& taken) {
  RejectUnknownFields(entry, {"name", "model", "colliderRadius", "lifeTime", "radius", "kickMoveSpeed",
                              "explosionForce", "explosionForceRadius", "canExplodeThroughBricks",
                              "explosionEffect", "explosionSound", "plantSound"});
  BombTemplate t;
  t.name = ReadName(entry, taken);
  t.model = ReadTemplateName(entry, "model", true);
  t.colliderRadius = Positive(entry, "colliderRadius", t.colliderRadius);
  t.lifeTime = Positive(entry, "lifeTime", t.lifeTime);
  t.radius = Positive(entry, "radius", t.radius);
  t.kickMoveSpeed = NotNegative(entry, "kickMoveSpeed", t.kickMoveSpeed);
  t.explosionForce = NotNegative(entry, "explosionForce", t.explosionForce);
  t.explosionForceRadius = NotNegative(entry, "explosionForceRadius", t.explosionForceRadius);
  t.canExplodeThroughBricks = entry.Bool("canExplodeThroughBricks", false);
  t.explosionEffect = ReadTemplateName(entry, "explosionEffect", false);
  // Clip names are not checked at load, unlike template names; EffectEntity::PlaySound plays
  // nothing for a clip that does not load.
  t.explosionSound = entry.String("explosionSound", "");
  t.plantSound = entry.String("plantSound", "");
  return t;
}

PowerUpTemplate ReadPowerUp(const ContentReader& entry, std::set<std::string>& taken,
                            const std::vector<InGameCurrencySetting>& currencies) {
  RejectUnknownFields(entry, {"name", "model", "colliderRadius", "stats", "currencies", "powerUpEffect", "pickUpSound"});
  PowerUpTemplate t;
  t.name = ReadName(entry, taken);
  t.model = ReadTemplateName(entry, "model", true);
  t.colliderRadius = Positive(entry, "colliderRadius", t.colliderRadius);
  t.stats = ReadStats(entry);
  t.currencies = ReadCurrencies(entry, currencies);
  t.powerUpEffect = ReadTemplateName(entry, "powerUpEffect", false);
  t.pickUpSound = entry.String("pickUpSound", "");
  return t;
}

}  // namespace

GameObject* EffectTemplate::Build() const {
  GameObject* root = GameObject::Create(name);
  AddModel(root, model);  // flames burn steadily for the effect's life
  if (hasBurst) {
    root->AddComponentWith<ParticleBurst>([&](ParticleBurst& b) {
      b.count = burst.count;
      b.lifetime = burst.lifetime;
      b.speed = burst.speed;
      b.spread = burst.spread;
      b.size = burst.size;
      b.gravity = burst.gravity;
      b.startColor = burst.startColor;
      b.endColor = burst.endColor;
      // Off because EffectEntity::Start plays the bursts itself, which leaves one place that
      // decides when they begin.
      b.playOnAwake = false;
    });
  }
  root->AddComponentWith<EffectEntity>([&](EffectEntity& e) {
    e.lifeTime = lifeTime;
    e.spawnRelateToTransform = spawnRelateToTransform;
  });
  return root;
}

// The same lifeTime feeds the model's pulse and the BombEntity, so the animation and the fuse stay
// in step; a change to one must reach the other.
GameObject* BombTemplate::Build() const {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<NetworkView>();
  // A kinematic body is not pushed by forces or contacts, so while it stays so the bomb moves when
  // code moves it. Its collider is solid and still blocks other bodies.
  root->AddComponentWith<Rigidbody>([](Rigidbody& body) {
    body.setIsKinematic(true);
    body.setFreezeRotation(true);
  });
  AddSphere(root, colliderRadius, false);
  root->AddComponent<NetworkTransformSync>();
  AddAnimatedModel(root, model, ProceduralAnimation::Style::Bomb, lifeTime);  // pulses while the fuse runs
  root->AddComponentWith<BombEntity>([&](BombEntity& b) {
    b.explosionSound = explosionSound;
    b.explosionEffect = explosionEffect;
    b.plantSound = plantSound;
    b.radius = radius;
    b.explosionForceRadius = explosionForceRadius;
    b.explosionForce = explosionForce;
    b.lifeTime = lifeTime;
    b.kickMoveSpeed = kickMoveSpeed;
    b.canExplodeThroughBricks = canExplodeThroughBricks;
  });
  return root;
}

// The root gets no transform sync, unlike a bomb's, so moving a power-up after creation would not
// be sent to other peers by that component.
GameObject* PowerUpTemplate::Build() const {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<NetworkView>();
  AddSphere(root, colliderRadius, true);
  AddAnimatedModel(root, model, ProceduralAnimation::Style::PowerUp);
  root->AddComponentWith<PowerUpEntity>([&](PowerUpEntity& p) {
    p.stats = stats;
    p.currencies = currencies;
    p.powerUpEffect = powerUpEffect;
    p.pickUpSound = pickUpSound;
  });
  return root;
}

// The factory outlives this struct, which is a local in LoadEntityTemplates, so it captures a
// copy; capturing `this` would leave it with a dangling pointer. Later edits to the struct do not
// reach the registered template.
void EffectTemplate::Register() const {
  EffectTemplate copy = *this;
  Templates::Register(name, [copy] { return copy.Build(); });
}

void BombTemplate::Register() const {
  BombTemplate copy = *this;
  Templates::Register(name, [copy] { return copy.Build(); });
  NetworkClient::Instance().AllowNetworkCreation(name);
}

void PowerUpTemplate::Register() const {
  PowerUpTemplate copy = *this;
  Templates::Register(name, [copy] { return copy.Build(); });
  NetworkClient::Instance().AllowNetworkCreation(name);
}

// The files are walked three times, one kind per pass over the whole set. A bomb in a.json can
// thus name an effect from z.json, whichever is read first; a single pass would make loading
// depend on file order.
EntityTemplates LoadEntityTemplates(const std::filesystem::path& contentFolder,
                                    const std::vector<InGameCurrencySetting>& currencies) {
  struct File {
    nlohmann::json json;
    std::filesystem::path path;
  };
  std::vector<File> files;
  // Reading the files ahead of the passes means that one which cannot be parsed stops the load
  // before a template is registered.
  for (const auto& path : ContentFilesIn(contentFolder / "entities")) files.push_back({ReadContentFile(path), path});

  EntityTemplates loaded;
  std::set<std::string> taken;
  auto each = [&](const char* kind, auto&& read) {
    for (const File& f : files) {
      ContentReader file(f.json, f.path.string(), f.path.stem().string());
      RejectUnknownFields(file, {"effects", "bombs", "powerUps"});
      for (const ContentReader& entry : file.Objects(kind)) read(entry);
    }
  };
  each("effects", [&](const ContentReader& entry) {
    EffectTemplate t = ReadEffect(entry, taken);
    // Registered at once, so that ReadTemplateName finds it for the entries that follow.
    t.Register();
    loaded.effects.push_back(t);
  });
  each("bombs", [&](const ContentReader& entry) {
    BombTemplate t = ReadBomb(entry, taken);
    t.Register();
    loaded.bombs.push_back(t);
  });
  each("powerUps", [&](const ContentReader& entry) {
    PowerUpTemplate t = ReadPowerUp(entry, taken, currencies);
    t.Register();
    loaded.powerUps.push_back(t);
  });
  // These lists hold copies apart from those in the factories, so altering them changes no
  // registered template.
  return loaded;
}

}  // namespace gb
