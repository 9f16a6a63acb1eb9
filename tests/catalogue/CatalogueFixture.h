/*
 * Gives catalogue tests a private runtime backed by a temporary profile folder, a stock of coins,
 * and short helpers for building items. A test makes its items first, then passes a configure
 * callback to Start, which creates the GameInstance and runs one frame so that its start-up work
 * is done on return.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb::test {

// A runtime with its own store and a monetization manager (so items can be bought), and
// helpers that make items the test keeps alive.
class CatalogueFixture : public ::testing::Test {
 protected:
  CatalogueFixture() {
    rt.log().setEcho(false);
    GameObject::Create("Monetization")->AddComponentWith<MonetizationManager>([](MonetizationManager& m) {
      m.testMode = true;
      // The player begins with 1000 COIN and items made below cost 100, so a test can work out
      // balances from the number of purchases.
      m.currencies = {InGameCurrencySetting{"COIN", 1000, "Coins", "c"}};
    });
  }

  template <class T>
  T* Make(const std::string& name, bool locked = false) {
    // The fixture owns the item and callers get a plain pointer that stays valid until the fixture
    // is destroyed. Names are not checked for duplicates, which lets tests build two items with
    // the same hash id on purpose.
    auto item = std::make_shared<T>();
    item->setName(name);
    item->title = name;
    item->isLock = locked;
    item->price = {"COIN", 100};
    _items.push_back(item);
    return item.get();
  }
  HeadData* Head(const std::string& name, bool locked = false) { return Make<HeadData>(name, locked); }
  CharacterData* Character(const std::string& name, bool locked = false) { return Make<CharacterData>(name, locked); }
  BombData* Bomb(const std::string& name, bool locked = false) { return Make<BombData>(name, locked); }
  CustomEquipmentData* Equipment(const std::string& name, int position, bool locked = false) {
    auto* e = Make<CustomEquipmentData>(name, locked);
    e->containerIndex = position;
    return e;
  }

  // A catalogue object configured by `configure`, created and started.
  GameInstance* Start(const std::function<void(GameInstance&)>& configure) {
    auto* instance = GameObject::Create("GameInstance")->AddComponentWith<GameInstance>(configure);
    rt.Frame(0.02f);
    return instance;
  }

  // Static because it runs while the members are still being initialised, when no finished fixture
  // exists.
  static RuntimeOptions Options(const std::filesystem::path& dir) {
    RuntimeOptions options;
    options.profileDir = dir;
    options.seed = 5;
    return options;
  }

  // The order matters: the folder's path is needed to build the runtime, and the runtime must
  // exist before its scope. Destruction runs in reverse, so the folder outlasts the runtime that
  // uses it.
  TempFolder folder;
  Runtime rt{Options(folder.path())};
  Runtime::Scope scope{rt};

 private:
  std::vector<std::shared_ptr<ItemData>> _items;
};

}  // namespace gb::test
