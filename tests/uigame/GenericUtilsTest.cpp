/*
 * Runs the generic UI helpers on small object trees built for each test in a fresh runtime. The
 * cases cover finding the focused input field, setting layers, removing or switching children,
 * stripping components, and fitting one rectangle into another. Two marker components serve as
 * search targets, and Ref handles show whether an object still exists after a helper has run. Much
 * of the checking is about limits: whether inactive objects are included, and whether a removal
 * happens at once or at the end of the frame.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "ui/game/GenericUtils.h"

namespace gb {
namespace {

class GenericUtilsTest : public ::testing::Test {
 protected:
  // The fixed seed makes the runtime start the same way in every run. The scope is declared after
  // the runtime it opens, so it is also closed before the runtime is destroyed.
  Runtime rt{RuntimeOptions{.seed = 7}};
  Runtime::Scope scope{rt};
};

// Marks objects for the remove-by-component helpers and records destruction order.
struct Marker : Component {
  // Null by default, so markers used only as search targets record nothing. When set, the list
  // belongs to the test and must outlive the marker's destruction.
  std::vector<std::string>* destroyed = nullptr;
  void OnDestroy() override {
    if (destroyed) destroyed->push_back(gameObject()->name());
  }
};
// A second type for proving that removing markers leaves other components alone.
struct Other : Component {};

// Without a parent the field's object becomes a root of the scene.
InputField* CreateInputField(const std::string& name, Transform* parent = nullptr) {
  GameObject* object = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  object->AddComponent<RectTransform>();
  return object->AddComponent<InputField>();
}

TEST_F(GenericUtilsTest, FocusIsFoundAmongFieldsThatWereInactiveWhenCollected) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  InputField* visible = CreateInputField("Name", canvas->transform());
  GameObject* hiddenPanel = GameObject::Create("Hidden", canvas->transform());
  InputField* hidden = CreateInputField("Password", hiddenPanel->transform());
  // Switched off before the first focus query, because that query collects the fields. A
  // collection that skipped inactive objects would miss this field, and the last check would fail.
  hiddenPanel->SetActive(false);

  EXPECT_FALSE(GenericUtils::IsFocusInputField());

  visible->ActivateInputField();
  ASSERT_TRUE(visible->isFocused());
  EXPECT_TRUE(GenericUtils::IsFocusInputField());
  visible->DeactivateInputField();
  EXPECT_FALSE(GenericUtils::IsFocusInputField());

  // The scene hasn't changed, so no new collection is due; the field has to be found in the list
  // made while it was inactive.
  hiddenPanel->SetActive(true);
  hidden->ActivateInputField();
  ASSERT_TRUE(hidden->isFocused());
  EXPECT_TRUE(GenericUtils::IsFocusInputField());
}

// The collected fields are kept between queries, so a change of scene has to discard them.
// Otherwise the query would go on looking at the old scene's field and miss the new one.
TEST_F(GenericUtilsTest, FieldsAreCollectedAgainAfterTheActiveSceneChanges) {
  InputField* next = nullptr;
  // The callback runs when the scene is loaded, not here. It captures next by reference, so the
  // test can reach the field afterwards.
  rt.scenes().Register("Next", [&](Scene&) { next = CreateInputField("Chat"); });
  CreateInputField("Name");
  EXPECT_FALSE(GenericUtils::IsFocusInputField());  // collects the first scene's field

  rt.scenes().LoadScene("Next");
  // The load is complete only after this frame; the assertion below makes sure the callback has
  // run before next is used.
  rt.Frame(0.02f);
  ASSERT_NE(next, nullptr);
  next->ActivateInputField();
  ASSERT_TRUE(next->isFocused());
  EXPECT_TRUE(GenericUtils::IsFocusInputField());
}

// One run of the layer test. The set names the objects expected to move to the new layer; an
// object not named must keep layer 0.
struct LayerCase {
  const char* name;
  bool includeInactive;
  bool rootActive;
  std::set<std::string> changed;
};
// googletest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the same namespace as LayerCase.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class SetLayerTest : public GenericUtilsTest, public ::testing::WithParamInterface<LayerCase> {};

// The tree has an active branch, Root to Child to Grandchild, and a branch that is switched off at
// Off with UnderOff below it.
TEST_P(SetLayerTest, ChangesTheTreeAsFarAsAsked) {
  const LayerCase& c = GetParam();
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  GameObject* grandchild = GameObject::Create("Grandchild", child->transform());
  GameObject* off = GameObject::Create("Off", root->transform());
  GameObject* underOff = GameObject::Create("UnderOff", off->transform());
  // UnderOff is not switched off itself. The active-only case still expects it to keep layer 0, so
  // an inactive object shuts out everything below it.
  off->SetActive(false);
  root->SetActive(c.rootActive);

  GenericUtils::SetLayerRecursively(root, 8, c.includeInactive);

  for (GameObject* o : {root, child, grandchild, off, underOff}) {
    // count gives 1 or 0 for a set, so an object named in the case must be on layer 8 and the
    // others on 0.
    EXPECT_EQ(o->layer(), c.changed.count(o->name()) ? 8 : 0) << o->name();
  }
}

// The lambda turns each case name into part of the test name, so the names must be unique and made
// of letters, digits or underscores. In the last case the root itself is inactive and excluded, so
// nothing changes, not even its active children.
INSTANTIATE_TEST_SUITE_P(
    Trees, SetLayerTest,
    ::testing::Values(LayerCase{"AllIncluded", true, true, {"Root", "Child", "Grandchild", "Off", "UnderOff"}},
                      LayerCase{"ActiveOnly", false, true, {"Root", "Child", "Grandchild"}},
                      LayerCase{"InactiveRootIncluded", true, false, {"Root", "Child", "Grandchild", "Off", "UnderOff"}},
                      LayerCase{"InactiveRootSkipped", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Destruction is delayed, so code that runs later in the same frame still finds the old children
// under the list. The markers record that the last child goes first, and the list itself stays.
TEST_F(GenericUtilsTest, RemoveChildrenDestroysAtTheEndOfTheFrameLastFirst) {
  std::vector<std::string> destroyed;
  GameObject* list = GameObject::Create("List");
  for (const char* name : {"A", "B", "C"}) {
    GameObject::Create(name, list->transform())->AddComponentWith<Marker>([&](Marker& m) { m.destroyed = &destroyed; });
  }
  GenericUtils::RemoveChildren(list->transform());
  EXPECT_EQ(list->transform()->childCount(), 3);  // still there until the frame ends

  rt.Frame(0.02f);
  EXPECT_EQ(list->transform()->childCount(), 0);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_FALSE(list->destroyed());
}

// Inner keeps its own flag although its parent is now off, so it shows again as soon as First is
// switched on. The parent of the tabs is not touched either.
TEST_F(GenericUtilsTest, SetChildrenActiveSwitchesDirectChildrenOnly) {
  GameObject* tabs = GameObject::Create("Tabs");
  GameObject* first = GameObject::Create("First", tabs->transform());
  GameObject* second = GameObject::Create("Second", tabs->transform());
  GameObject* inner = GameObject::Create("Inner", first->transform());

  GenericUtils::SetChildrenActive(tabs->transform(), false);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_TRUE(inner->activeSelf());
  EXPECT_TRUE(tabs->activeSelf());

  GenericUtils::SetChildrenActive(tabs->transform(), true);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
}

// The tree contains matches that vanish during the work: Marked is found twice, and destroying it
// also takes MarkedChild along. The helper must cope with matches whose object is already gone.
TEST_F(GenericUtilsTest, RemoveObjectsByComponentInChildrenHandlesNestedMatches) {
  GameObject* root = GameObject::Create("Root");
  GameObject* marked = GameObject::Create("Marked", root->transform());
  marked->AddComponent<Marker>();
  marked->AddComponent<Marker>();  // two matches on one object
  GameObject* markedChild = GameObject::Create("MarkedChild", marked->transform());
  markedChild->AddComponent<Marker>();
  GameObject* plain = GameObject::Create("Plain", root->transform());
  GameObject* hidden = GameObject::Create("Hidden", root->transform());
  hidden->AddComponent<Marker>();
  hidden->SetActive(false);
  Ref<GameObject> markedRef(marked), markedChildRef(markedChild), hiddenRef(hidden);

  // With false the inactive object is left out, so Hidden survives this call and is removed only
  // by the second one.
  GenericUtils::RemoveObjectsByComponentInChildren<Marker>(root, false);
  EXPECT_FALSE(markedRef);  // at once, not at the end of the frame
  EXPECT_FALSE(markedChildRef);
  EXPECT_TRUE(hiddenRef);
  EXPECT_FALSE(plain->destroyed());
  EXPECT_FALSE(root->destroyed());

  GenericUtils::RemoveObjectsByComponentInChildren<Marker>(root, true);
  EXPECT_FALSE(hiddenRef);
}

// The search starts at Leaf, which has no marker, and climbs to Mid. Sibling carries a marker but
// is not an ancestor, so it must stay.
TEST_F(GenericUtilsTest, RemoveObjectsByComponentInParentWalksUpwards) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root->transform());
  mid->AddComponent<Marker>();
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  GameObject* sibling = GameObject::Create("Sibling", root->transform());
  sibling->AddComponent<Marker>();
  Ref<GameObject> midRef(mid), leafRef(leaf);

  GenericUtils::RemoveObjectsByComponentInParent<Marker>(leaf, false);
  EXPECT_FALSE(midRef);
  EXPECT_FALSE(leafRef);  // gone with its parent
  EXPECT_FALSE(root->destroyed());
  EXPECT_FALSE(sibling->destroyed());
}

// Takes off markers in three scopes: one object, an object with its descendants, and an object
// with its ancestors. Duplicates on one object all go, and no object is destroyed.
TEST_F(GenericUtilsTest, RemoveComponentsKeepsTheObjects) {
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<Marker>();
  root->AddComponent<Other>();
  GameObject* child = GameObject::Create("Child", root->transform());
  child->AddComponent<Marker>();
  child->AddComponent<Marker>();
  GameObject* leaf = GameObject::Create("Leaf", child->transform());
  leaf->AddComponent<Marker>();
  leaf->SetActive(false);

  GenericUtils::RemoveComponents<Marker>(child);
  EXPECT_TRUE(child->GetComponents<Marker>().empty());
  EXPECT_NE(root->GetComponent<Marker>(), nullptr);

  GenericUtils::RemoveComponentsInChildren<Marker>(root, false);
  // The root's own marker is gone too, so the search downwards includes the object it starts from.
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
  EXPECT_NE(leaf->GetComponent<Marker>(), nullptr);  // inactive, left out
  GenericUtils::RemoveComponentsInChildren<Marker>(root, true);
  EXPECT_EQ(leaf->GetComponent<Marker>(), nullptr);

  // Both markers were removed above, so they are added again for the upward search, which also
  // includes its starting object.
  child->AddComponent<Marker>();
  root->AddComponent<Marker>();
  GenericUtils::RemoveComponentsInParent<Marker>(child, false);
  EXPECT_EQ(child->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);

  // The other component has been on the root through all the calls and must still be there.
  EXPECT_NE(root->GetComponent<Other>(), nullptr);
  EXPECT_FALSE(root->destroyed() || child->destroyed() || leaf->destroyed());
}

// The second call has to return the same pointer, and the count proves that no duplicate was added
// on the way.
TEST_F(GenericUtilsTest, GetOrAddComponentAddsOnlyWhenMissing) {
  GameObject* object = GameObject::Create("Object");
  Marker* added = GenericUtils::GetOrAddComponent<Marker>(object);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(GenericUtils::GetOrAddComponent<Marker>(object), added);
  EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);
}

TEST_F(GenericUtilsTest, NegativePositiveIsASignWithBothOutcomes) {
  std::set<int> seen;
  // The set keeps only distinct values, so a 0 or a sign that never turns up in 200 draws makes
  // the comparison fail.
  for (int i = 0; i < 200; ++i) seen.insert(GenericUtils::GetNegativePositive());
  EXPECT_EQ(seen, (std::set<int>{-1, 1}));
}

TEST_F(GenericUtilsTest, SetAndStretchToParentSizeCoversExactlyTheParent) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* panel = GameObject::Create("Panel", canvas->transform())->AddComponent<RectTransform>();
  panel->SetLayout({0, 0}, {0, 0}, {0, 0}, {100, 50}, {300, 200});
  auto* item = GameObject::Create("Item", canvas->transform())->AddComponent<RectTransform>();
  // The item starts with a layout of its own under the canvas, so a match with the panel can come
  // only from the helper, which also has to move it to the new parent.
  item->SetLayout({1, 1}, {1, 1}, {0, 1}, {-40, -30}, {20, 20});
  // An uneven scale would stretch the item beyond the panel even with the right anchors, so the
  // helper must reset it to 1.
  item->transform()->setLocalScale({2, 3, 1});

  GenericUtils::SetAndStretchToParentSize(item, panel);

  EXPECT_EQ(item->transform()->parent(), panel->transform());
  // Anchors at 0 and 1 with no offset span the whole parent, which makes the two world rectangles
  // equal.
  EXPECT_EQ(item->worldRect(), panel->worldRect());
  EXPECT_EQ(item->anchorMin(), Vec2(0, 0));
  EXPECT_EQ(item->anchorMax(), Vec2(1, 1));
  EXPECT_EQ(item->pivot(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(item->anchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(item->transform()->localScale(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace gb
