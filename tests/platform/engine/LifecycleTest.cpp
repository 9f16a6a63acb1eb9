/*
 * Checks when the engine calls a component's callbacks and on which objects. Recorder components
 * write their callbacks to a journal, and the tests clear it before the step of interest and
 * compare what follows. The order matters: Awake and OnEnable come when a component is added or
 * first activated, Start waits for a frame, and fixed steps run ahead of Update. Templates and
 * component lookup are covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Time.h"
#include "tests/platform/engine/Recorder.h"

namespace gb {
namespace {

using test::Journal;
using test::Recorder;

using LifecycleTest = test::RecorderTest;

TEST_F(LifecycleTest, CallsRunInEngineOrderFrameByFrame) {
  MakeRecorder(GameObject::Create("a"));
  runtime.Frame(0.02f);  // fixed steps come before Start, so a new component's first frame has none
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
  journal.clear();
  // One fixed step of 0.02 fits this frame, and the three setup calls are not repeated.
  runtime.Frame(0.02f);
  EXPECT_EQ(journal, (Journal{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, FieldsSetByConfigureAreSeenInAwake) {
  struct Reader : Component {
    int value = 0;
    // Starts at a value that neither the default 0 nor the configured 7 can produce, so an Awake
    // that never ran shows up.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  auto* r = GameObject::Create("a")->AddComponentWith<Reader>([](Reader& c) { c.value = 7; });
  EXPECT_EQ(r->seenInAwake, 7);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisablesOnDeactivation) {
  GameObject* o = GameObject::Create("a");
  o->SetActive(false);
  MakeRecorder(o);
  runtime.Frame(0.01f);
  EXPECT_TRUE(journal.empty());
  o->SetActive(true);
  // No frame lies between, so SetActive itself made both calls.
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
  journal.clear();
  o->SetActive(false);
  o->SetActive(true);
  // Awake happens once in a component's life; switching the object on again brings OnEnable alone.
  EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesActiveChildrenOnly) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  GameObject* hidden = GameObject::Create("h", parent->transform());
  hidden->SetActive(false);
  MakeRecorder(child, "c");
  MakeRecorder(hidden, "h");
  journal.clear();
  parent->SetActive(false);
  // The hidden child was inactive already, so it has nothing to be told.
  EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // A parent's state changes activeInHierarchy but leaves the child's own flag on, so the child
  // returns when the parent does.
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButKeepsItsObjectActive) {
  auto* r = MakeRecorder(GameObject::Create("a"));
  r->setEnabled(false);
  journal.clear();
  runtime.Frame(0.01f);
  EXPECT_TRUE(journal.empty());
  r->setEnabled(true);
  runtime.Frame(0.01f);
  // Start was held back while the component was disabled and comes in its first enabled frame.
  EXPECT_EQ(journal, (Journal{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  auto* r = MakeRecorder(GameObject::Create("a"));
  (void)r;
  runtime.Frame(0.01f);  // Start; no fixed step yet
  journal.clear();
  runtime.Frame(0.05f);  // 0.06 accumulated: three 0.02 steps
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 3);
  journal.clear();
  // With a scale of 0 the frame adds no scaled time, so no further step falls due.
  Time::setTimeScale(0);
  runtime.Frame(0.05f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 0);
}

TEST_F(LifecycleTest, TemplatesArePlacedBeforeTheirComponentsWake) {
  struct Probe : Component {
    // Differs from the origin, so waking before placement and not waking at all give different
    // values.
    Vec3 atAwake{-1};
    void Awake() override { atAwake = transform()->position(); }
  };
  Templates::Register("probe", [] {
    GameObject* o = GameObject::Create("probe");
    // An ordinary AddComponent would wake the probe here, before its position is known, so
    // Instantiate has to hold Awake back until the object is placed.
    o->AddComponent<Probe>();
    return o;
  });
  GameObject* o = Templates::Instantiate("probe", {3, 0, 4});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<Probe>()->atAwake, Vec3(3, 0, 4));
  // An unknown template gives null and an error in the log that names it.
  EXPECT_EQ(Templates::Instantiate("missing"), nullptr);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "missing"));
}

TEST_F(LifecycleTest, GetComponentFindsDerivedTypesInChildrenAndParents) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  auto* r = MakeRecorder(child);
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(parent->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(child->GetComponentInParent<Transform>(), child->transform());
  child->SetActive(false);
  // The search skips inactive children unless asked to include them.
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(true), r);
}

}  // namespace
}  // namespace gb
