/*
 * Checks the GameObjectUtils helpers on small object trees: setting layers, switching children,
 * and removing children, objects or components. Two things vary between them and are pinned down
 * here: whether inactive objects are included, and whether removal happens at once or at the end
 * of the frame. Marker is the component the removal helpers search for, and it can also log the
 * order of destruction. Ref handles are used where an object is expected to vanish, because a raw
 * pointer could not be tested afterwards.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/GameObjectUtils.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

class GameObjectUtilsTest : public ::testing::Test {
 protected:
  // Declared before the scope, so that the scope closes first and the runtime is destroyed after
  // it.
  Runtime rt{RuntimeOptions{.seed = 7}};
  Runtime::Scope scope{rt};
};

// Marks objects for the remove-by-component helpers and records destruction order.
struct Marker : Component {
  // Not owned, and may be null, in which case the marker logs nothing. When set, the vector must
  // outlive the marker.
  std::vector<std::string>* destroyed = nullptr;
  void OnDestroy() override {
    if (destroyed) destroyed->push_back(gameObject()->name());
  }
};
struct Other : Component {};

// One run of the layer test: the flags to apply and the names of the objects expected to end up on
// the new layer.
struct LayerCase {
  const char* name;
  bool includeInactive;
  bool rootActive;
  std::set<std::string> changed;
};
// GoogleTest finds this by argument-dependent lookup to print a case in its messages, so it has to
// stay in the namespace of LayerCase.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class SetLayerTest : public GameObjectUtilsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(SetLayerTest, ChangesTheTreeAsFarAsAsked) {
  const LayerCase& c = GetParam();
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  GameObject* grandchild = GameObject::Create("Grandchild", child->transform());
  GameObject* off = GameObject::Create("Off", root->transform());
  GameObject* underOff = GameObject::Create("UnderOff", off->transform());
  // "UnderOff" keeps its own flag on and is inactive only through its parent, which tells a check
  // of the hierarchy from a check of the single object.
  off->SetActive(false);
  root->SetActive(c.rootActive);

  GameObjectUtils::SetLayerRecursively(root, 8, c.includeInactive);

  for (GameObject* o : {root, child, grandchild, off, underOff}) {
    // An object outside the expected set must still have layer 0, so a helper that goes too far
    // fails as well as one that stops short.
    EXPECT_EQ(o->layer(), c.changed.count(o->name()) ? 8 : 0) << o->name();
  }
}

// With inactive objects left out, the walk stops at "Off" and does not reach "UnderOff", and an
// inactive root means that nothing changes at all. The lambda turns the case names into test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Trees, SetLayerTest,
    ::testing::Values(LayerCase{"AllIncluded", true, true, {"Root", "Child", "Grandchild", "Off", "UnderOff"}},
                      LayerCase{"ActiveOnly", false, true, {"Root", "Child", "Grandchild"}},
                      LayerCase{"InactiveRootIncluded", true, false, {"Root", "Child", "Grandchild", "Off", "UnderOff"}},
                      LayerCase{"InactiveRootSkipped", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameObjectUtilsTest, RemoveChildrenDestroysAtTheEndOfTheFrameLastFirst) {
  std::vector<std::string> destroyed;
  GameObject* list = GameObject::Create("List");
  for (const char* name : {"A", "B", "C"}) {
    GameObject::Create(name, list->transform())->AddComponentWith<Marker>([&](Marker& m) { m.destroyed = &destroyed; });
  }
  GameObjectUtils::RemoveChildren(list->transform());
  EXPECT_EQ(list->transform()->childCount(), 3);  // still there until the frame ends

  rt.Frame(0.02f);
  EXPECT_EQ(list->transform()->childCount(), 0);
  // The children were created as A, B, C, so removal runs from the last index to the first.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_FALSE(list->destroyed());
}

TEST_F(GameObjectUtilsTest, SetChildrenActiveSwitchesDirectChildrenOnly) {
  GameObject* tabs = GameObject::Create("Tabs");
  GameObject* first = GameObject::Create("First", tabs->transform());
  GameObject* second = GameObject::Create("Second", tabs->transform());
  GameObject* inner = GameObject::Create("Inner", first->transform());

  GameObjectUtils::SetChildrenActive(tabs->transform(), false);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  // The inner object's own flag is untouched, although it is inactive in the hierarchy while its
  // parent is off.
  EXPECT_TRUE(inner->activeSelf());
  EXPECT_TRUE(tabs->activeSelf());

  GameObjectUtils::SetChildrenActive(tabs->transform(), true);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
}

TEST_F(GameObjectUtilsTest, RemoveObjectsByComponentInChildrenHandlesNestedMatches) {
  GameObject* root = GameObject::Create("Root");
  GameObject* marked = GameObject::Create("Marked", root->transform());
  marked->AddComponent<Marker>();
  // The search now yields this object twice, and its child once more. Destroying it for the first
  // match takes the others along, so the helper must cope with matches that have already gone.
  marked->AddComponent<Marker>();  // two matches on one object
  GameObject* markedChild = GameObject::Create("MarkedChild", marked->transform());
  markedChild->AddComponent<Marker>();
  GameObject* plain = GameObject::Create("Plain", root->transform());
  GameObject* hidden = GameObject::Create("Hidden", root->transform());
  hidden->AddComponent<Marker>();
  hidden->SetActive(false);
  Ref<GameObject> markedRef(marked), markedChildRef(markedChild), hiddenRef(hidden);

  GameObjectUtils::RemoveObjectsByComponentInChildren<Marker>(root, false);
  EXPECT_FALSE(markedRef);  // at once, not at the end of the frame
  EXPECT_FALSE(markedChildRef);
  EXPECT_TRUE(hiddenRef);
  // The survivors are read through raw pointers, which is valid only as long as the helper leaves
  // them alone.
  EXPECT_FALSE(plain->destroyed());
  EXPECT_FALSE(root->destroyed());

  // The same call with inactive objects included now reaches "Hidden".
  GameObjectUtils::RemoveObjectsByComponentInChildren<Marker>(root, true);
  EXPECT_FALSE(hiddenRef);
}

TEST_F(GameObjectUtilsTest, RemoveObjectsByComponentInParentWalksUpwards) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root->transform());
  mid->AddComponent<Marker>();
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  GameObject* sibling = GameObject::Create("Sibling", root->transform());
  sibling->AddComponent<Marker>();
  Ref<GameObject> midRef(mid), leafRef(leaf);

  // The search starts at an object without a Marker and finds the one on "Mid". "Sibling" has one
  // too but is not on the path to the root.
  GameObjectUtils::RemoveObjectsByComponentInParent<Marker>(leaf, false);
  EXPECT_FALSE(midRef);
  EXPECT_FALSE(leafRef);  // gone with its parent
  EXPECT_FALSE(root->destroyed());
  EXPECT_FALSE(sibling->destroyed());
}

TEST_F(GameObjectUtilsTest, RemoveComponentsKeepsTheObjects) {
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<Marker>();
  root->AddComponent<Other>();
  GameObject* child = GameObject::Create("Child", root->transform());
  child->AddComponent<Marker>();
  child->AddComponent<Marker>();
  GameObject* leaf = GameObject::Create("Leaf", child->transform());
  leaf->AddComponent<Marker>();
  leaf->SetActive(false);

  GameObjectUtils::RemoveComponents<Marker>(child);
  // No frame has run, so both markers on the child were removed inside the call.
  EXPECT_TRUE(child->GetComponents<Marker>().empty());
  EXPECT_NE(root->GetComponent<Marker>(), nullptr);

  GameObjectUtils::RemoveComponentsInChildren<Marker>(root, false);
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
  EXPECT_NE(leaf->GetComponent<Marker>(), nullptr);  // inactive, left out
  GameObjectUtils::RemoveComponentsInChildren<Marker>(root, true);
  EXPECT_EQ(leaf->GetComponent<Marker>(), nullptr);

  // The calls above stripped these two objects, so they need new markers for the upward search to
  // find.
  child->AddComponent<Marker>();
  root->AddComponent<Marker>();
  GameObjectUtils::RemoveComponentsInParent<Marker>(child, false);
  EXPECT_EQ(child->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);

  // Other components on the same objects must come through all the removals.
  EXPECT_NE(root->GetComponent<Other>(), nullptr);
  EXPECT_FALSE(root->destroyed() || child->destroyed() || leaf->destroyed());
}

TEST_F(GameObjectUtilsTest, GetOrAddComponentAddsOnlyWhenMissing) {
  GameObject* object = GameObject::Create("Object");
  Marker* added = GameObjectUtils::GetOrAddComponent<Marker>(object);
  ASSERT_NE(added, nullptr);
  // The second call must hand back the existing component; the count below rules out a second one
  // added unseen.
  EXPECT_EQ(GameObjectUtils::GetOrAddComponent<Marker>(object), added);
  EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);
}

}  // namespace
}  // namespace gb
