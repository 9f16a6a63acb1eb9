/*
 * Turns the character entries of content files into templates that can be instantiated by name,
 * also over the network. LoadCharacterTemplates reads each file, ReadCharacterTemplate validates
 * an entry, and Register stores a builder that assembles the object whenever the template is
 * instantiated. Validation happens while loading, so Build uses the sizes without checking them
 * again.
 */
#include "arena/CharacterTemplateLoader.h"

#include "arena/CharacterEntity.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "arena/look/ProceduralAnimation.h"
#include "net/ChatterEntity.h"
#include "platform/render/WorldLabel.h"

namespace gb {
namespace {

float Positive(const ContentReader& entry, const std::string& field, float fallback) {
  float v = entry.Float(field, fallback);
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(v > 0)) entry.Fail("field \"" + field + "\" must be above 0");
  return v;
}

// A missing field gives the fallback, while a present one must be complete: three numbers without
// alpha are refused rather than filled up.
Vec4 ReadColor(const ContentReader& entry, const std::string& field, Vec4 fallback) {
  if (!entry.Has(field)) return fallback;
  const nlohmann::json& v = entry.json()[field];
  if (!v.is_array() || v.size() != 4) entry.Fail("field \"" + field + "\" must be an array of 4 numbers");
  Vec4 color{0, 0, 0, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1)
      entry.Fail("field \"" + field + "\" must hold numbers from 0 to 1");
    color[static_cast<int>(i)] = v[i].get<float>();
  }
  return color;
}

}  // namespace

GameObject* CharacterTemplate::Build() const {
  return Build([this](GameObject& root) {
    // The bubble height follows the name label: with the default nameHeight of 1.7 it is 1.7 +
    // 0.35 = 2.05 above the node.
    ChatterEntity::AddTo(root, nameHeight + kChatBubbleLift, ChatterEntity::DefaultEmoticons());
    return root.AddComponent<CharacterEntity>();
  });
}

GameObject* CharacterTemplate::Build(const EntityFactory& addEntity) const {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<NetworkView>();
  Rigidbody* body = root->AddComponent<Rigidbody>();
  // Keeps physics contacts from tipping the capsule over.
  body->setFreezeRotation(true);
  body->setMass(mass);
  CapsuleCollider* capsule = root->AddComponent<CapsuleCollider>();
  capsule->setRadius(radius);
  capsule->setHeight(height);
  // The centre is raised by half the height so the capsule's foot rests on the node: a height of
  // 1.2 puts it at 0.6, spanning 0 to 1.2.
  capsule->setCenter(Vec3(0, height * 0.5f, 0));
  root->AddComponent<NetworkTransformSync>();
  WorldLabel* label = root->AddComponentWith<WorldLabel>([&](WorldLabel& l) { l.offset = Vec3(0, nameHeight, 0); });

  GameObject* bubble = GameObject::Create("InvincibleEffect", root->transform());
  bubble->AddComponentWith<Shape>([&](Shape& s) {
    s.kind = Shape::Kind::Sphere;
    s.size = Vec3(invincibleSize);
    s.offset = Vec3(0, height * 0.5f, 0);
    s.color = invincibleColor;
    s.castShadow = false;
  });
  bubble->AddComponentWith<ProceduralAnimation>([](ProceduralAnimation& a) { a.style = ProceduralAnimation::Style::Shield; });
  bubble->SetActive(false);

  // The factory receives a root that already has its view, body, collider, sync and label. It must
  // return a non-null entity, and nameText and invincibleEffect are assigned only after it
  // returns, so it can't use them.
  CharacterEntity* entity = addEntity(*root);
  entity->nameText.Reset(label);
  entity->invincibleEffect.Reset(bubble);
  return root;
}

void CharacterTemplate::Register() const {
  // The builder owns its own copy, so it stays valid after this object is gone and ignores later
  // changes to it.
  CharacterTemplate copy = *this;
  Templates::Register(name, [copy] { return copy.Build(); });
  NetworkClient::Instance().AllowNetworkCreation(name);
}

CharacterTemplate ReadCharacterTemplate(const ContentReader& entry) {
  RejectUnknownFields(entry, {"name", "radius", "height", "mass", "nameHeight", "invincibleSize", "invincibleColor"});
  CharacterTemplate t;
  t.name = entry.String("name");
  if (t.name.empty()) entry.Fail("field \"name\" must not be empty");
  t.radius = Positive(entry, "radius", t.radius);
  t.height = Positive(entry, "height", t.height);
  // Checked against the final values, defaults included: raising only the radius to 0.7 fails,
  // because the default height of 1.2 is below 1.4.
  if (t.height < 2 * t.radius) entry.Fail("field \"height\" must be at least twice the radius");
  t.mass = Positive(entry, "mass", t.mass);
  // Unlike the sizes, this offset may be zero or negative.
  t.nameHeight = entry.Float("nameHeight", t.nameHeight);
  t.invincibleSize = Positive(entry, "invincibleSize", t.invincibleSize);
  t.invincibleColor = ReadColor(entry, "invincibleColor", t.invincibleColor);
  return t;
}

std::vector<CharacterTemplate> LoadCharacterTemplates(const std::filesystem::path& contentFolder) {
  std::vector<CharacterTemplate> loaded;
  for (const auto& path : ContentFilesIn(contentFolder / "characters")) {
    nlohmann::json json = ReadContentFile(path);
    ContentReader file(json, path.string(), path.stem().string());
    RejectUnknownFields(file, {"characters"});
    for (const ContentReader& entry : file.Objects("characters")) {
      CharacterTemplate t = ReadCharacterTemplate(entry);
      // The list spans all files, so a name must be unique across the whole folder, not just
      // within its file. The check comes before Register, so a duplicate never reaches the
      // registry, though entries read earlier are already registered by then.
      for (const CharacterTemplate& other : loaded)
        if (other.name == t.name) entry.Fail("the template name \"" + t.name + "\" is already taken");
      t.Register();
      loaded.push_back(t);
    }
  }
  return loaded;
}

}  // namespace gb
