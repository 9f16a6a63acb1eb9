/*
 * Checks when destroyed objects and components really go away and what their handles report
 * meanwhile. Destroy only marks its target, which disappears when the runtime finishes a frame,
 * while DestroyImmediate takes effect within the call. The tests hold Ref handles, which turn
 * false once the target is gone, so they can ask about an object without touching freed memory.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Log.h"
#include "tests/engine/Recorder.h"

namespace gb {
namespace {

using test::Journal;
using test::Recorder;

using DestroyTest = test::RecorderTest;

TEST_F(DestroyTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* o = GameObject::Create("a");
  Ref<GameObject> ref(o);
  Ref<Recorder> rec(MakeRecorder(o));
  runtime.Frame(0.01f);
  // Drops what was recorded before the destruction, so the final comparison sees only the calls
  // that follow Destroy.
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
  // No frame has run since the call, so the parent and child left the scene within it.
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
  DestroyImmediate(o->transform());
  EXPECT_NE(o->GetComponent<Transform>(), nullptr);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "transform"));
}

TEST_F(DestroyTest, DuplicateSingletonDestroysItsOwnObjectInAwake) {
  struct Solo : Component {
    void Awake() override {
      auto& slot = Runtime::Current().Slot<Ref<Solo>>();
      if (slot) {
        // Destruction is deferred, so this Awake keeps running after the call. The return stops
        // the duplicate from taking the slot over from the first instance.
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
  second->AddComponent<Solo>();
  runtime.Frame(0.01f);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(runtime.Slot<Ref<Solo>>().get(), first->GetComponent<Solo>());
  // DontDestroyOnLoad moved the surviving object out of the active scene into the persistent one.
  EXPECT_EQ(first->scene(), &runtime.scenes().persistentScene());
}

TEST_F(DestroyTest, OnDestroyMayDestroyMoreObjects) {
  struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override {
      if (next) Destroy(next);
    }
  };
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Ref<GameObject> bRef(b);
  a->AddComponentWith<Chain>([&](Chain& c) { c.next = b; });
  Destroy(a);
  // The request for b is made from a's OnDestroy, while this frame is already destroying objects.
  // A single frame must still finish both.
  runtime.Frame(0.01f);
  EXPECT_FALSE(bRef);
}

}  // namespace
}  // namespace gb
