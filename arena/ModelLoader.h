#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gb {

// Loads every model of the "catalogue/models" sub-folder of the content folder and registers
// one template per model in the runtime's template registry; returns the model names in load
// order. The catalogue's items name these templates, so models load before the catalogue.
//
// Each file holds {"models": [...]}. A model has a "name" (its template name), optional
// "shape", "nodes" (child nodes), "animator" (bool), "character" (the body's containers:
// "head", "rightHand", "leftHand", "shield" and "custom", node paths such as "Torso/Back")
// and "damageLaunch" (node path of a hand model's launch point). A node has a "name",
// optional "position", "rotation" (Euler degrees), "scale", "shape" and "children"; a shape
// has a "kind" (box, sphere, cylinder, capsule), "size", "offset", "color" ([r, g, b] or
// [r, g, b, a]) and "castShadow". Any problem is a ContentError naming the file and the model.
std::vector<std::string> LoadModels(const std::filesystem::path& contentFolder);

}  // namespace gb
