#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arena/scene/MapSceneBuilder.h"
#include "net/MapData.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb::test {

// A runtime with its own preference store, and helpers that add map assets and load their
// scenes.
class MapSceneFixture : public ::testing::Test {
 protected:
  MapSceneFixture() { rt.log().setEcho(false); }

  MapData* AddMap(const std::string& name, std::vector<std::string> grid, const std::string& scene = "") {
    auto map = std::make_shared<MapData>();
    map->setName(name);
    map->mapName = name + " Title";
    map->scene.sceneName = scene.empty() ? name + "Scene" : scene;
    map->grid = std::move(grid);
    MapData* raw = map.get();
    EXPECT_TRUE(AssetLibrary::Current().Add(std::move(map))) << name;
    return raw;
  }

  // Registers and loads the map's scene; returns it once built.
  Scene& Load(const MapData& map) {
    EXPECT_TRUE(MapSceneBuilder(map).Register());
    EXPECT_TRUE(rt.scenes().LoadScene(map.scene.SceneName()));
    rt.Frame(0.02f);
    EXPECT_EQ(rt.scenes().activeScene().name(), map.scene.SceneName());
    return rt.scenes().activeScene();
  }

  // The children of a top-level object of the active scene.
  std::vector<GameObject*> Children(const char* rootName) {
    GameObject* root = GameObject::Find(rootName);
    EXPECT_NE(root, nullptr) << rootName;
    return root ? root->childObjects() : std::vector<GameObject*>{};
  }

  static RuntimeOptions Options(const std::filesystem::path& dir) {
    RuntimeOptions options;
    options.profileDir = dir;
    options.seed = 3;
    return options;
  }

  TempFolder folder;
  Runtime rt{Options(folder.path())};
  Runtime::Scope scope{rt};
};

}  // namespace gb::test
