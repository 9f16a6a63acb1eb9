#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetization/InGameCurrencySetting.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb::test {

// A runtime with its own preference store in a temporary folder and a quiet log.
class MonetizationFixture : public ::testing::Test {
 protected:
  static RuntimeOptions Options(const std::filesystem::path& dir) {
    RuntimeOptions options;
    options.profileDir = dir;
    options.seed = 11;
    return options;
  }

  MonetizationFixture() { rt.log().setEcho(false); }

  // "coin" (start 500, symbol " C") and "gem" (start 5, symbol " G").
  static std::vector<InGameCurrencySetting> DefaultCurrencies() {
    return {{"coin", 500, "Coins", " C"}, {"gem", 5, "Gems", " G"}};
  }

  // A manager on a new object; `Backend` (when given) is added to the object first.
  template <class Backend = void, class Configure>
  MonetizationManager* AddManager(Configure&& configureBackend,
                                  std::vector<InGameCurrencySetting> currencies = DefaultCurrencies()) {
    GameObject* object = GameObject::Create("Monetization");
    if constexpr (!std::is_void_v<Backend>) object->AddComponentWith<Backend>(configureBackend);
    return object->AddComponentWith<MonetizationManager>(
        [&](MonetizationManager& m) { m.currencies = std::move(currencies); });
  }
  MonetizationManager* AddManager(std::vector<InGameCurrencySetting> currencies = DefaultCurrencies()) {
    return AddManager([](auto&) {}, std::move(currencies));
  }

  bool Logged(LogLevel level, const std::string& fragment) { return rt.log().Contains(level, fragment); }

  TempFolder folder;
  Runtime rt{Options(folder.path())};
  Runtime::Scope scope{rt};
};

}  // namespace gb::test
