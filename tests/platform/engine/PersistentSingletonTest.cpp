/*
 * Runs one set of tests over six singleton components to check that the first instance wins,
 * survives scene loads, and gives way only once it is destroyed. SingletonOf adapts the types to
 * one shape: Configure writes a tag into an instance, Holds asks whether the registered state
 * shows that tag, and Is compares the registered instance. The fixture's Create builds a tagged
 * object, so a test can tell from the tags whose data is in force. The registration belongs to a
 * Runtime, so the fixture keeps a scope open throughout.
 */
#include "platform/engine/PersistentSingleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "input/InputSettingManager.h"
#include "monetization/MonetizationManager.h"
#include "net/BaseNetworkGameInstance.h"
#include "net/SimplePhotonNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkView.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb {
namespace {

// Objects a configuration refers to, kept alive by the test.
using KeepAlive = std::vector<std::shared_ptr<void>>;

// How each singleton of the game is configured with a tag, and how its class-wide state shows
// that the instance configured with that tag is the one registered.
template <class T>
struct SingletonOf;

MapSelection TaggedMap(const std::string& tag) {
  MapSelection map;
  map.mapName = tag;
  // Holds looks the map up by its scene name, so the tag has to be set here as well as in the map
  // name.
  map.scene.SetSceneName(tag);
  return map;
}

template <>
struct SingletonOf<BaseNetworkGameInstance> {
  static void Configure(BaseNetworkGameInstance& instance, const std::string& tag, KeepAlive&) {
    instance.maps = {TaggedMap(tag)};
  }
  // Asks the class and not an instance, so it shows which instance's maps were published.
  static bool Holds(const std::string& tag) { return BaseNetworkGameInstance::MapListBySceneNames().count(tag) != 0; }
  static bool Is(const BaseNetworkGameInstance* instance) { return BaseNetworkGameInstance::Singleton() == instance; }
};

template <>
struct SingletonOf<GameInstance> {
  static void Configure(GameInstance& instance, const std::string& tag, KeepAlive& keep) {
    auto head = std::make_shared<HeadData>();
    head->setName(tag);
    // The instance is given a raw pointer below, so something else has to own the head for as long
    // as it is in use.
    keep.push_back(head);
    instance.heads = {head.get()};
    instance.maps = {TaggedMap(tag)};
  }
  // Tests both the maps kept by the base class and the heads. The size check also catches a
  // duplicate that added its head beside the first one.
  static bool Holds(const std::string& tag) {
    const auto& heads = GameInstance::AvailableHeads();
    return BaseNetworkGameInstance::MapListBySceneNames().count(tag) != 0 && heads.size() == 1 &&
           heads.front()->name() == tag;
  }
  // Both slots: the catalogue's and its base's.
  static bool Is(const GameInstance* instance) {
    return GameInstance::Singleton() == instance && BaseNetworkGameInstance::Singleton() == instance;
  }
};

template <>
struct SingletonOf<AudioManager> {
  static void Configure(AudioManager& manager, const std::string& tag, KeepAlive&) {
    manager.setOtherVolumeSettings({AudioSetting(tag)});
  }
  static bool Holds(const std::string& tag) {
    // With no singleton registered the answer is false, so the check may be made at any time.
    return AudioManager::Singleton() && AudioManager::Singleton()->IsRegistered(tag);
  }
  static bool Is(const AudioManager* manager) { return AudioManager::Singleton() == manager; }
};

template <>
struct SingletonOf<MonetizationManager> {
  static void Configure(MonetizationManager& manager, const std::string& tag, KeepAlive&) {
    manager.currencies = {{tag, 1, tag, " " + tag}};
  }
  static bool Holds(const std::string& tag) { return MonetizationManager::Currencies().count(tag) != 0; }
  static bool Is(const MonetizationManager* manager) { return MonetizationManager::Singleton() == manager; }
};

template <>
struct SingletonOf<InputSettingManager> {
  static void Configure(InputSettingManager& manager, const std::string& tag, KeepAlive&) {
    manager.settings = {{tag, KeyCode::B}};
  }
  static bool Holds(const std::string& tag) {
    return InputSettingManager::Singleton() && InputSettingManager::Singleton()->Settings().count(tag) != 0;
  }
  static bool Is(const InputSettingManager* manager) { return InputSettingManager::Singleton() == manager; }
};

template <>
struct SingletonOf<SimplePhotonNetworkManager> {
  static void Configure(SimplePhotonNetworkManager& manager, const std::string& tag, KeepAlive&) {
    manager.saveSelectedRegionKey = tag;
  }
  // There is no class-wide table to ask here, so the tag is read back from a field of the
  // registered instance itself.
  static bool Holds(const std::string& tag) {
    return SimplePhotonNetworkManager::Singleton() &&
           SimplePhotonNetworkManager::Singleton()->saveSelectedRegionKey == tag;
  }
  static bool Is(const SimplePhotonNetworkManager* manager) { return SimplePhotonNetworkManager::Singleton() == manager; }
};

template <class T>
class PersistentSingletonTest : public ::testing::Test {
 protected:
  using Of = SingletonOf<T>;

  PersistentSingletonTest() { rt.log().setEcho(false); }

  // A root object named `tag` with a child, holding a T configured with `tag`.
  T* Create(const std::string& tag) {
    GameObject* object = GameObject::Create(tag);
    // The child lets the tests see that the whole tree survives or goes, not just the object with
    // the component.
    GameObject::Create(tag + " child", object->transform());
    // The tag is written before Awake, so it is already there when the component registers itself.
    return object->AddComponentWith<T>([&](T& component) { Of::Configure(component, tag, keep); });
  }

  // Members are built from top to bottom and destroyed in reverse: the folder must exist before
  // the runtime takes its path, and the scope must close before the runtime ends.
  test::TempFolder profile;
  Runtime rt{RuntimeOptions{.headless = true, .seed = 3, .profileDir = profile.path()}};
  Runtime::Scope scope{rt};
  KeepAlive keep;
};

using Singletons =
    ::testing::Types<BaseNetworkGameInstance, GameInstance, AudioManager, MonetizationManager, InputSettingManager,
                     SimplePhotonNetworkManager>;
// Every TYPED_TEST below is run once for each listed type, available there as TypeParam.
TYPED_TEST_SUITE(PersistentSingletonTest, Singletons);

TYPED_TEST(PersistentSingletonTest, TheFirstInstanceIsTheSingletonAndSurvivesSceneLoads) {
  using Of = typename TestFixture::Of;
  this->rt.scenes().Register("arena", [](Scene&) {});
  // Holds before anything is created, so nothing has leaked in from an earlier test.
  EXPECT_TRUE(Of::Is(nullptr));
  TypeParam* first = this->Create("first");
  this->rt.Frame(0.02f);
  EXPECT_TRUE(Of::Is(first));
  EXPECT_TRUE(Of::Holds("first"));
  EXPECT_EQ(first->gameObject()->scene(), &this->rt.scenes().persistentScene());

  // A raw pointer would say nothing about whether the object is still alive after the load; the
  // handle would be empty.
  Ref<TypeParam> survivor(first);
  ASSERT_TRUE(this->rt.scenes().LoadScene("arena"));
  this->rt.Frames(2, 0.02f);
  ASSERT_EQ(survivor.get(), first);
  EXPECT_TRUE(Of::Is(first));
  EXPECT_TRUE(Of::Holds("first"));
}

TYPED_TEST(PersistentSingletonTest, AnInstanceBuiltByTheFirstSceneSurvivesTheNext) {
  using Of = typename TestFixture::Of;
  // The instance is created while the scene is being built, so it starts out in that scene and has
  // to move itself to the persistent one.
  this->rt.scenes().Register("menu", [this](Scene&) { this->Create("menu"); });
  this->rt.scenes().Register("arena", [](Scene&) {});
  ASSERT_TRUE(this->rt.scenes().LoadScene("menu"));
  this->rt.Frame(0.02f);
  // The builder passes no pointer out, so the instance is looked up. The "template" keyword is
  // needed because the fixture's type depends on TypeParam.
  std::vector<TypeParam*> found = this->rt.scenes().template FindObjectsOfType<TypeParam>();
  ASSERT_EQ(found.size(), 1u);
  Ref<TypeParam> built(found.front());
  ASSERT_TRUE(this->rt.scenes().LoadScene("arena"));
  this->rt.Frames(2, 0.02f);
  // Fatal on failure, because the lines below dereference the handle.
  ASSERT_TRUE(built);
  EXPECT_TRUE(Of::Is(built.get()));
  EXPECT_EQ(built->gameObject()->scene(), &this->rt.scenes().persistentScene());
  EXPECT_TRUE(Of::Holds("menu"));
}

TYPED_TEST(PersistentSingletonTest, ADuplicateInALaterSceneDestroysItsObjectAndChangesNothing) {
  using Of = typename TestFixture::Of;
  TypeParam* first = this->Create("first");
  this->rt.Frame(0.02f);
  this->rt.scenes().Register("later", [this](Scene&) { this->Create("second"); });
  ASSERT_TRUE(this->rt.scenes().LoadScene("later"));
  this->rt.Frames(2, 0.02f);  // the scene is built, then the duplicate's object is destroyed
  EXPECT_EQ(GameObject::Find("second"), nullptr);
  // The duplicate's child must go too, while the first object's child below stays.
  EXPECT_EQ(GameObject::Find("second child"), nullptr);
  EXPECT_NE(GameObject::Find("first child"), nullptr);
  EXPECT_TRUE(Of::Is(first));
  EXPECT_TRUE(Of::Holds("first"));
  // The duplicate was configured with "second" before it woke, so this fails if it published its
  // data before noticing the existing singleton.
  EXPECT_FALSE(Of::Holds("second"));
  EXPECT_EQ(this->rt.scenes().template FindObjectsOfType<TypeParam>().size(), 1u);
}

TYPED_TEST(PersistentSingletonTest, ANewInstanceTakesOverOnceTheSingletonIsGone) {
  using Of = typename TestFixture::Of;
  TypeParam* first = this->Create("first");
  this->rt.Frame(0.02f);
  DestroyImmediate(first->gameObject());
  // No frame has run since the destruction, so the registration must clear itself at once.
  EXPECT_TRUE(Of::Is(nullptr));
  TypeParam* second = this->Create("second");
  this->rt.Frame(0.02f);
  EXPECT_TRUE(Of::Is(second));
  // The new instance must publish its own data and not just take the empty place.
  EXPECT_TRUE(Of::Holds("second"));
}

TYPED_TEST(PersistentSingletonTest, TheSingletonBelongsToItsRuntime) {
  using Of = typename TestFixture::Of;
  TypeParam* first = this->Create("first");
  {
    Runtime other{RuntimeOptions{.headless = true, .seed = 4}};
    Runtime::Scope otherScope{other};
    // The inner scope makes the other runtime current, and that one has no singleton although the
    // first still lives.
    EXPECT_TRUE(Of::Is(nullptr));
  }
  // Closing the inner scope brings the first runtime back with its registration untouched.
  EXPECT_TRUE(Of::Is(first));
}

}  // namespace
}  // namespace gb
