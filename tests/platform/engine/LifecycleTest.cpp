/*
 * Pins down the rules components can rely on: which life-cycle calls they get, in what order, and
 * how activity, parents and destruction affect them. Most tests put a recorder on an object,
 * change something or run frames, and compare the journal, whose entries read "label.Call".
 * Clearing the journal between steps leaves only the calls caused by the next step. Some calls
 * come at once from the changing method, others only within a frame, so where a test runs a frame
 * is part of what it checks. The last tests ask for activity and components before a change, so
 * that a remembered answer which was not renewed would show.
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
  // This frame brings the 0.02 of one fixed step, which runs ahead of Update; Awake, OnEnable and
  // Start are not repeated.
  runtime.Frame(0.02f);
  EXPECT_EQ(journal, (Journal{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, FieldsSetByConfigureAreSeenInAwake) {
  struct Reader : Component {
    int value = 0;
    // -1 tells an Awake that never ran from one that ran before the field was set, which would
    // leave 0.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  // The function runs on the new component before Awake does. A value set on the returned pointer
  // would come too late, because Awake has already run by then.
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
  // Activation makes both calls at once, without a frame. Start is absent because it waits for
  // one.
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
  journal.clear();
  o->SetActive(false);
  o->SetActive(true);
  // Awake belongs to the first activation only; later ones bring just OnEnable.
  EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesActiveChildrenOnly) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  GameObject* hidden = GameObject::Create("h", parent->transform());
  // Deactivated before its recorder is added, so that recorder is never enabled and has no
  // OnDisable to receive when the parent goes.
  hidden->SetActive(false);
  MakeRecorder(child, "c");
  MakeRecorder(hidden, "h");
  journal.clear();
  parent->SetActive(false);
  EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // activeSelf is the object's own flag and stays as it was; activeInHierarchy also needs every
  // parent to be active.
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButKeepsItsObjectActive) {
  auto* r = MakeRecorder(GameObject::Create("a"));
  // Disabled before its first frame, so its Start is still owed and comes after the OnEnable
  // below. FixedUpdate is missing there because fixed steps come before Start in a frame.
  r->setEnabled(false);
  journal.clear();
  runtime.Frame(0.01f);
  EXPECT_TRUE(journal.empty());
  r->setEnabled(true);
  runtime.Frame(0.01f);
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
  Time::setTimeScale(0);
  // At scale 0 these 0.05 seconds add nothing; at scale 1 they would be worth two steps of 0.02
  // with 0.01 left over.
  runtime.Frame(0.05f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 0);
}

TEST_F(LifecycleTest, TemplatesArePlacedBeforeTheirComponentsWake) {
  struct Probe : Component {
    Vec3 atAwake{-1};
    void Awake() override { atAwake = transform()->position(); }
  };
  // AddComponent on an active object normally wakes the component at once, while this one still
  // stands at its default place. Instantiate has to hold Awake back until the position is set, or
  // the probe would not see (3, 0, 4).
  Templates::Register("probe", [] {
    GameObject* o = GameObject::Create("probe");
    o->AddComponent<Probe>();
    return o;
  });
  GameObject* o = Templates::Instantiate("probe", {3, 0, 4});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<Probe>()->atAwake, Vec3(3, 0, 4));
  // An unknown name gives null and an error in the log that holds the name, not an exception.
  EXPECT_EQ(Templates::Instantiate("missing"), nullptr);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "missing"));
}

TEST_F(LifecycleTest, GetComponentFindsDerivedTypesInChildrenAndParents) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  auto* r = MakeRecorder(child);
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(parent->GetComponent<Recorder>(), nullptr);
  // The search upward begins at the object itself, so the child's own transform is found before
  // the parent's.
  EXPECT_EQ(child->GetComponentInParent<Transform>(), child->transform());
  child->SetActive(false);
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(true), r);
}

// Classes that override a step callback only through a base, or only Start.
struct LateBase : Component {
  std::vector<std::string>* journal = nullptr;
  void LateUpdate() override { journal->push_back("late"); }
};
// Declares no LateUpdate of its own; the engine must still call the inherited one.
struct InheritsLate : LateBase {};
struct StartOnly : Component {
  int starts = 0;
  void Start() override { ++starts; }
};

TEST_F(LifecycleTest, StepCallbacksReachClassesThatInheritThemAndStartReachesEveryone) {
  GameObject* o = GameObject::Create("a");
  // LateUpdate uses the journal without a null check, so it is set before the component can take
  // part in a frame.
  o->AddComponentWith<InheritsLate>([&](InheritsLate& c) { c.journal = &journal; });
  auto* starter = o->AddComponent<StartOnly>();
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto* later = hidden->AddComponent<StartOnly>();
  runtime.Frames(2, 0.02f);
  EXPECT_EQ(journal, (Journal{"late", "late"}));
  EXPECT_EQ(starter->starts, 1);
  EXPECT_EQ(later->starts, 0);
  // Start was held back while the object was inactive; it now comes once, although two frames run.
  hidden->SetActive(true);
  runtime.Frames(2, 0.02f);
  EXPECT_EQ(later->starts, 1);
  EXPECT_EQ(starter->starts, 1);
}

TEST_F(LifecycleTest, ActivityFollowsEveryChangeOfTheHierarchy) {
  GameObject* root = GameObject::Create("root");
  GameObject* middle = GameObject::Create("middle", root->transform());
  GameObject* leaf = GameObject::Create("leaf", middle->transform());
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* other = GameObject::Create("other");
  auto* r = MakeRecorder(leaf, "leaf");
  EXPECT_TRUE(leaf->activeInHierarchy());  // asked first, so the answer is remembered

  root->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  root->SetActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());

  // A parent change anywhere above: the middle object takes the leaf under an inactive object.
  journal.clear();
  // Only `middle` is moved, yet the leaf below it must lose its remembered activity and get
  // OnDisable.
  middle->transform()->SetParent(off->transform());
  EXPECT_FALSE(middle->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_FALSE(r->isActiveAndEnabled());
  EXPECT_EQ(journal, (Journal{"leaf.OnDisable"}));
  middle->transform()->SetParent(other->transform());
  EXPECT_TRUE(leaf->activeInHierarchy());
  // A move between two active parents changes nothing below.
  middle->transform()->SetParent(root->transform());
  EXPECT_TRUE(leaf->activeInHierarchy());
  // Still two entries: the move from `other` to `root`, both active, added neither an OnDisable
  // nor an OnEnable.
  EXPECT_EQ(journal, (Journal{"leaf.OnDisable", "leaf.OnEnable"}));
}

TEST_F(LifecycleTest, GetComponentAnswersFollowAddedAndDestroyedComponents) {
  struct Part : Component {};
  struct Wheel : Part {};
  GameObject* o = GameObject::Create("car");
  EXPECT_EQ(o->GetComponent<Part>(), nullptr);  // the empty answer is remembered too
  EXPECT_TRUE(o->GetComponents<Part>().empty());
  auto* first = o->AddComponent<Wheel>();
  auto* second = o->AddComponent<Part>();
  // With several matches the component added first wins, and a Wheel counts as a Part.
  EXPECT_EQ(o->GetComponent<Part>(), first);
  EXPECT_EQ(o->GetComponent<Wheel>(), first);
  EXPECT_EQ(o->GetComponents<Part>(), (std::vector<Part*>{first, second}));
  DestroyImmediate(first);
  EXPECT_EQ(o->GetComponent<Part>(), second);
  EXPECT_EQ(o->GetComponent<Wheel>(), nullptr);
  // Destroy only marks the component and the frame's end removes it, whereas DestroyImmediate
  // above took effect at once.
  Destroy(second);
  EXPECT_EQ(o->GetComponent<Part>(), second);  // until the end of the frame
  runtime.Frame(0.01f);
  EXPECT_EQ(o->GetComponent<Part>(), nullptr);
  // A component destroyed with its object is no answer either.
  GameObject* other = GameObject::Create("other");
  auto* part = other->AddComponent<Part>();
  EXPECT_EQ(other->GetComponent<Part>(), part);
  // Shared ownership keeps the object's memory valid after DestroyImmediate, so that it can still
  // be asked for its component.
  std::shared_ptr<Object> keep = other->shared_from_this();
  DestroyImmediate(other);
  EXPECT_EQ(static_cast<GameObject*>(keep.get())->GetComponent<Part>(), nullptr);
}

}  // namespace
}  // namespace gb
