/*
 * Reads model files into ModelDescription trees and registers each one as a template. LoadModels
 * walks the files, ReadModel reads one entry, and ReadNode recurses through its children. Node
 * paths are checked only after the tree they refer to is complete. Validation relies on Fail not
 * returning: the lines after such a call use the value as if it had passed the check.
 */
#include "arena/ModelLoader.h"

#include <set>

#include "arena/ModelDescription.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/TemplateRegistry.h"

namespace gb {
namespace {

// Callers pass the field's current value as the fallback, so an absent field keeps the default set
// in the struct. A present field must be complete; a short array is an error and is not padded.
Vec3 ReadVec3(const ContentReader& r, const std::string& field, Vec3 fallback) {
  if (!r.Has(field)) return fallback;
  const nlohmann::json& v = r.json()[field];
  if (!v.is_array() || v.size() != 3) r.Fail("field \"" + field + "\" must be an array of 3 numbers");
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    if (!v[static_cast<std::size_t>(i)].is_number()) r.Fail("field \"" + field + "\" must be an array of 3 numbers");
    out[i] = v[static_cast<std::size_t>(i)].get<float>();
  }
  return out;
}

Vec4 ReadColor(const ContentReader& r, const std::string& field, Vec4 fallback) {
  if (!r.Has(field)) return fallback;
  const nlohmann::json& v = r.json()[field];
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    r.Fail("field \"" + field + "\" must be an array of 3 or 4 numbers");
  }
  // Alpha starts at 1 for colours given with three numbers: [1, 0.5, 0] becomes (1, 0.5, 0, 1),
  // whatever alpha the fallback has.
  Vec4 out{0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) r.Fail("field \"" + field + "\" must be an array of 3 or 4 numbers");
    float c = v[i].get<float>();
    if (c < 0 || c > 1) r.Fail("field \"" + field + "\" must hold numbers from 0 to 1");
    out[static_cast<int>(i)] = c;
  }
  return out;
}

ModelShape ReadShape(const ContentReader& r) {
  // Every field but "kind" has a default, so without this check a misspelt name would go unnoticed
  // and leave the default in place.
  RejectUnknownFields(r, {"kind", "size", "offset", "color", "castShadow"});
  ModelShape s;
  std::string kind = r.String("kind");
  if (kind == "box") {
    s.kind = Shape::Kind::Box;
  } else if (kind == "sphere") {
    s.kind = Shape::Kind::Sphere;
  } else if (kind == "cylinder") {
    s.kind = Shape::Kind::Cylinder;
  } else if (kind == "capsule") {
    s.kind = Shape::Kind::Capsule;
  } else {
    r.Fail("shape kind \"" + kind + "\" is not box, sphere, cylinder or capsule");
  }
  s.size = ReadVec3(r, "size", s.size);
  s.offset = ReadVec3(r, "offset", s.offset);
  s.color = ReadColor(r, "color", s.color);
  s.castShadow = r.Bool("castShadow", s.castShadow);
  return s;
}

// Fields of a node other than its name and children.
void ReadNodeBody(const ContentReader& r, ModelNode& node) {
  node.position = ReadVec3(r, "position", node.position);
  node.rotation = ReadVec3(r, "rotation", node.rotation);
  node.scale = ReadVec3(r, "scale", node.scale);
  if (r.Has("shape")) node.shape = ReadShape(r.Object("shape"));
}

// `parentPath` is the model's name and the names of the node's ancestors, joined by "/"; the
// node's errors name its full path.
ModelNode ReadNode(const ContentReader& raw, const ContentReader& model, const std::string& parentPath, int depth) {
  // The model's direct child nodes start at depth 1, so 32 levels below the root are accepted and
  // a node on the 33rd fails.
  if (depth > 32) model.Fail("nodes are nested more than 32 deep");
  ModelNode node;
  // The full path needs the name, which is not read yet, so a temporary reader with "?" in its
  // place reads it. For a node "Arm" under "Robot/Torso", a missing name is reported at
  // "Robot/Torso/?" and later errors at "Robot/Torso/Arm".
  node.name = ContentReader(raw.json(), raw.file(), parentPath + "/?").String("name");
  ContentReader r(raw.json(), raw.file(), parentPath + "/" + node.name);
  RejectUnknownFields(r, {"name", "position", "rotation", "scale", "shape", "children"});
  // A slash separates the steps of a node path, so a name holding one could never be matched by
  // HasPath.
  if (node.name.empty() || node.name.find('/') != std::string::npos) {
    r.Fail("node name \"" + node.name + "\" must be non-empty and hold no \"/\"");
  }
  ReadNodeBody(r, node);
  std::set<std::string> names;
  for (const ContentReader& child : r.Objects("children")) {
    node.children.push_back(ReadNode(child, model, r.entry(), depth + 1));
    // insert reports false in its second member when the name is already there. Siblings must
    // differ because a path lookup stops at the first match, which would leave the second node out
    // of reach.
    if (!names.insert(node.children.back().name).second) {
      model.Fail("node \"" + node.name + "\" has two children named \"" + node.children.back().name + "\"");
    }
  }
  return node;
}

// The field is read from `r`, while a bad path is reported through `model`, so the error names the
// model. An absent field gives an empty path, meaning no such point. `root` must already hold all
// its children.
std::string ReadPath(const ContentReader& r, const ContentReader& model, const ModelNode& root,
                     const std::string& field) {
  std::string path = r.String(field, "");
  if (!path.empty() && !root.HasPath(path)) model.Fail(field + " \"" + path + "\" is not a node of the model");
  return path;
}

ModelDescription ReadModel(const ContentReader& r) {
  RejectUnknownFields(r, {"name", "position", "rotation", "scale", "shape", "nodes", "animator", "character",
                          "damageLaunch"});
  ModelDescription model;
  model.root.name = r.String("name");
  if (model.root.name.empty()) r.Fail("field \"name\" must not be empty");
  // The root takes the same body fields as a node, but its children come from "nodes" and are read
  // below.
  ReadNodeBody(r, model.root);
  std::set<std::string> names;
  for (const ContentReader& child : r.Objects("nodes")) {
    model.root.children.push_back(ReadNode(child, r, model.root.name, 1));
    if (!names.insert(model.root.children.back().name).second) {
      r.Fail("two root nodes are named \"" + model.root.children.back().name + "\"");
    }
  }
  model.animator = r.Bool("animator", false);
  // The character block and the launch point come after the nodes, since their paths are checked
  // against the finished tree.
  if (r.Has("character")) {
    ContentReader c = r.Object("character");
    RejectUnknownFields(c, {"head", "rightHand", "leftHand", "shield", "custom"});
    CharacterContainers containers;
    containers.head = ReadPath(c, r, model.root, "head");
    containers.rightHand = ReadPath(c, r, model.root, "rightHand");
    containers.leftHand = ReadPath(c, r, model.root, "leftHand");
    containers.shield = ReadPath(c, r, model.root, "shield");
    for (const std::string& path : c.Strings("custom")) {
      // Empty paths need their own test because HasPath accepts them as the root. Unlike the named
      // containers, a custom entry cannot be left blank.
      if (path.empty() || !model.root.HasPath(path)) r.Fail("custom \"" + path + "\" is not a node of the model");
      containers.custom.push_back(path);
    }
    model.character = containers;
  }
  model.damageLaunch = ReadPath(r, r, model.root, "damageLaunch");
  return model;
}

}  // namespace

std::vector<std::string> LoadModels(const std::filesystem::path& contentFolder) {
  std::vector<std::string> names;
  for (const auto& path : ContentFilesIn(contentFolder / "catalogue" / "models")) {
    nlohmann::json json = ReadContentFile(path);
    // Errors outside a single model are reported under the file's stem, as there is no model name
    // to give yet.
    ContentReader file(json, path.string(), path.stem().string());
    RejectUnknownFields(file, {"models"});
    for (const ContentReader& entry : file.Objects("models")) {
      ModelDescription model = ReadModel(entry);
      // Each model is registered before the next is read, so this also catches two models of the
      // same name, in one file or across files. A failure here leaves the models registered
      // earlier in place.
      if (Templates::Has(model.root.name)) entry.Fail("the template name is already taken");
      model.RegisterTemplate();
      names.push_back(model.root.name);
    }
  }
  return names;
}

}  // namespace gb
