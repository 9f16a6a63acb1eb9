/*
 * Checks how objects and components are taken down: Destroy waits for the end of the frame,
 * DestroyImmediate acts before it returns, and both empty the Ref handles that point at the
 * target. The later tests destroy or add things from inside Awake, OnDisable and OnDestroy, or
 * drop a scene that is half built, to show that the engine's walks survive such changes. The
 * fixture supplies the runtime and a journal in which Recorder components log their callbacks.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Log.h"
#include "tests/platform/engine/Recorder.h"

namespace gb {
namespace {

using test::Journal;
using test::Recorder;

using DestroyTest = test::RecorderTest;

TEST_F(DestroyTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* o = GameObject::Create("a");
  Ref<GameObject> ref(o);
  Ref<Recorder> rec(MakeRecorder(o));
  // Gets Awake, OnEnable and Start out of the way, so that after the clear the journal holds the
  // teardown alone.
  runtime.Frame(0.01f);
  journal.clear();
  Destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_TRUE(o->destroyPending());
  runtime.Frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  // A pending object gets no more updates; it is disabled, then destroyed.
  EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(DestroyTest, DestroyImmediateEmptiesHandlesAtOnceAndTakesChildren) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  Ref<GameObject> childRef(child);
  Ref<Transform> childTransform(child->transform());
  DestroyImmediate(parent);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childTransform);
  // The child must have left the scene along with its parent and not stayed behind as a root.
  EXPECT_TRUE(runtime.scenes().activeScene().objects().empty());
}

TEST_F(DestroyTest, DestroyingAComponentKeepsTheObject) {
  GameObject* o = GameObject::Create("a");
  Ref<Recorder> rec(MakeRecorder(o));
  Destroy(rec.get());
  runtime.Frame(0.01f);
  EXPECT_FALSE(rec);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(o->transform(), nullptr);
}

TEST_F(DestroyTest, TransformCannotBeDestroyed) {
  GameObject* o = GameObject::Create("a");
  // The request is refused with a logged error, not an exception, and the transform stays in
  // place.
  DestroyImmediate(o->transform());
  EXPECT_NE(o->GetComponent<Transform>(), nullptr);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "transform"));
}

TEST_F(DestroyTest, DuplicateSingletonDestroysItsOwnObjectInAwake) {
  struct Solo : Component {
    void Awake() override {
      // The slot belongs to the current Runtime and holds a Ref, so it reads as empty again once
      // the registered instance is destroyed.
      auto& slot = Runtime::Current().Slot<Ref<Solo>>();
      if (slot) {
        // The deferred form lets this Awake return on an object that still exists.
        Destroy(gameObject());
        return;
      }
      slot = this;
      DontDestroyOnLoad(gameObject());
    }
  };
  GameObject* first = GameObject::Create("first");
  first->AddComponent<Solo>();
  GameObject* second = GameObject::Create("second");
  Ref<GameObject> secondRef(second);
  // Awake runs inside this call, so the duplicate has already asked for its own destruction before
  // the frame starts.
  second->AddComponent<Solo>();
  runtime.Frame(0.01f);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(runtime.Slot<Ref<Solo>>().get(), first->GetComponent<Solo>());
  EXPECT_EQ(first->scene(), &runtime.scenes().persistentScene());
}

TEST_F(DestroyTest, OnDestroyMayDestroyMoreObjects) {
  struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override {
      // This request arrives while the frame's destructions are under way, and the single frame
      // below must still carry it out.
      if (next) Destroy(next);
    }
  };
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Ref<GameObject> bRef(b);
  a->AddComponentWith<Chain>([&](Chain& c) { c.next = b; });
  Destroy(a);
  runtime.Frame(0.01f);
  EXPECT_FALSE(bRef);
}

TEST_F(DestroyTest, CallbacksMayDestroyOtherObjectsAtOnce) {
  // OnDisable of one child destroys its sibling immediately while the parent is deactivated;
  // OnDestroy of one root destroys another root immediately while the scene is unloaded.
  struct Killer : Component {
    GameObject* victim = nullptr;
    // Chooses the callback that strikes: when false, the victim is left alone until OnDestroy.
    bool onDisable = false;
    void OnDisable() override {
      // The pointer is cleared before the call, so the OnDestroy that follows later cannot destroy
      // the same object twice.
      if (onDisable && victim) DestroyImmediate(std::exchange(victim, nullptr));
    }
    void OnDestroy() override {
      if (victim) DestroyImmediate(std::exchange(victim, nullptr));
    }
  };
  GameObject* parent = GameObject::Create("parent");
  GameObject* first = GameObject::Create("first", parent->transform());
  GameObject* second = GameObject::Create("second", parent->transform());
  Ref<GameObject> secondRef(second);
  first->AddComponentWith<Killer>([&](Killer& k) {
    k.victim = second;
    k.onDisable = true;
  });
  MakeRecorder(second, "second");
  // Disabling "first" removes "second" from the parent's children while the deactivation is still
  // working through them.
  parent->SetActive(false);
  EXPECT_FALSE(secondRef);

  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Ref<GameObject> bRef(b);
  // With onDisable left false, "b" goes when unloading the scene destroys "a".
  a->AddComponentWith<Killer>([&](Killer& k) { k.victim = b; });
  runtime.scenes().Register("next", [](Scene&) {});
  runtime.scenes().LoadScene("next");
  runtime.Frame(0.01f);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(runtime.scenes().activeScene().name(), "next");
}

TEST_F(DestroyTest, AComponentAddedDuringDestructionIsRefused) {
  struct Late : Component {};
  struct AddsInOnDestroy : Component {
    Late* added = nullptr;
    // The object is already being taken apart here, so the new component could never be torn down
    // in order; the engine logs an error instead.
    void OnDestroy() override { added = gameObject()->AddComponent<Late>(); }
  };
  GameObject* o = GameObject::Create("a");
  o->AddComponent<AddsInOnDestroy>();
  DestroyImmediate(o);
  runtime.Frames(2, 0.01f);  // nothing of the object is left to update
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "while it is being destroyed"));
}

TEST_F(DestroyTest, AnAbandonedAsyncLoadDestroysItsHalfBuiltScene) {
  // The build is split into three steps, so the load is still unfinished after the single frame
  // below.
  runtime.scenes().Register("big", std::vector<SceneBuildStep>{
                                       [this](Scene&) { MakeRecorder(GameObject::Create("early"), "early"); },
                                       [](Scene&) {},
                                       [](Scene&) {},
                                   });
  runtime.scenes().Register("menu", [](Scene&) {});
  runtime.scenes().LoadSceneAsync("big");
  runtime.Frame(0.01f);  // the first step has built "early"
  // Proves that "early" was built; without it the test could pass with nothing to clean up.
  ASSERT_FALSE(journal.empty());
  runtime.scenes().LoadScene("menu");
  runtime.Frames(2, 0.01f);
  // The object from the abandoned scene gets its OnDestroy even though that scene never became
  // active.
  EXPECT_EQ(journal.back(), "early.OnDestroy");
  EXPECT_EQ(runtime.scenes().activeScene().name(), "menu");
}

}  // namespace
}  // namespace gb
