/*
 * Checks which object a UIBase screen switches on and off, when it raises onShow and onHide, and
 * what an extension takes over from it. Settings and listeners are given in the AddComponentWith
 * callback, which runs before the component wakes, so the hide on awake already sees them. Many
 * checks follow the call directly because showing and hiding take effect at once; frames are run
 * where the state must also hold over time. The last tests cover UIMessageDialog, which adds a
 * text to the same show path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Text.h"
#include "ui/game/IUIExtension.h"
#include "ui/game/UIBase.h"
#include "ui/game/UIMessageDialog.h"

namespace gb {
namespace {

class UIBaseTest : public ::testing::Test {
 protected:
  // The scope refers to the runtime, so it is declared after it and ends before it.
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
};

// Counts a screen's events and records whether the root was on when each was raised.
struct EventLog {
  int shows = 0;
  int hides = 0;
  std::vector<bool> rootActiveAtEvent;

  // Call this inside the setup callback, or the hide raised on waking is missed. The listeners
  // keep the address of this log, so it must stay where it is afterwards. Both events push into
  // one vector, whose order is therefore the order of the events; a missing root counts as off.
  void Attach(UIBase& screen) {
    screen.onShow.AddListener([this, &screen] {
      ++shows;
      rootActiveAtEvent.push_back(screen.root() && screen.root()->activeSelf());
    });
    screen.onHide.AddListener([this, &screen] {
      ++hides;
      rootActiveAtEvent.push_back(screen.root() && screen.root()->activeSelf());
    });
  }
};

TEST_F(UIBaseTest, HideOnAwakeRaisesOnHideOnceAndStartsHidden) {
  EventLog log;
  GameObject* object = GameObject::Create("Screen");
  auto* screen = object->AddComponentWith<UIBase>([&](UIBase& s) {
    s.setHideOnAwake(true);
    log.Attach(s);
  });
  // Several frames are run to show that the hide is not repeated.
  rt.Frames(3, 0.02f);

  EXPECT_EQ(log.hides, 1);
  EXPECT_EQ(log.shows, 0);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_FALSE(screen->IsVisible());
  // No root was set, so the screen falls back to its own object.
  EXPECT_EQ(screen->root(), object);
}

TEST_F(UIBaseTest, ScreenWithoutHideOnAwakeStaysVisibleAndSilent) {
  EventLog log;
  GameObject* object = GameObject::Create("Screen");
  auto* screen = object->AddComponentWith<UIBase>([&](UIBase& s) { log.Attach(s); });
  rt.Frame(0.02f);

  EXPECT_EQ(log.hides + log.shows, 0);
  EXPECT_TRUE(screen->IsVisible());
}

TEST_F(UIBaseTest, ShowBeforeCreationLeavesTheScreenShown) {
  EventLog log;
  GameObject* object = GameObject::Create("Screen");
  object->SetActive(false);  // the component wakes only when the object is switched on
  auto* screen = object->AddComponentWith<UIBase>([&](UIBase& s) {
    s.setHideOnAwake(true);
    log.Attach(s);
  });
  ASSERT_FALSE(screen->awoken());

  // Show() switches the object on, which wakes the component for the first time. The pending hide
  // on awake must then be dropped, or the screen would disappear as it is being shown; zero hides
  // below confirm that it is.
  screen->Show();
  rt.Frames(2, 0.02f);

  EXPECT_TRUE(screen->awoken());
  EXPECT_TRUE(object->activeSelf());
  EXPECT_TRUE(screen->IsVisible());
  EXPECT_EQ(log.shows, 1);
  EXPECT_EQ(log.hides, 0);
}

// With the parent off, the dialog cannot be seen in the hierarchy, yet IsVisible() still answers
// true, because it reads only the root's own switch.
TEST_F(UIBaseTest, IsVisibleFollowsTheRootItselfNotItsParents) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Dialog", parent->transform());
  auto* screen = child->AddComponent<UIBase>();
  parent->SetActive(false);

  screen->Show();
  EXPECT_TRUE(screen->IsVisible());
  EXPECT_FALSE(child->activeInHierarchy());

  screen->Hide();
  EXPECT_FALSE(screen->IsVisible());
}

TEST_F(UIBaseTest, EventsAreRaisedBeforeTheRootChanges) {
  EventLog log;
  // The screen starts with its root on, so Hide() comes first to give each call something to
  // change.
  auto* screen = GameObject::Create("Screen")->AddComponentWith<UIBase>([&](UIBase& s) { log.Attach(s); });
  screen->Hide();
  screen->Show();

  EXPECT_EQ(log.hides, 1);
  EXPECT_EQ(log.shows, 1);
  // Still on when onHide ran, still off when onShow ran.
  EXPECT_EQ(log.rootActiveAtEvent, (std::vector<bool>{true, false}));
  EXPECT_TRUE(screen->IsVisible());
}

TEST_F(UIBaseTest, SeparateRootIsTheObjectShownAndHidden) {
  GameObject* panel = GameObject::Create("Panel");
  GameObject* controller = GameObject::Create("Controller");
  auto* screen = controller->AddComponentWith<UIBase>([&](UIBase& s) {
    s.setRoot(panel);
    s.setHideOnAwake(true);
  });

  // No frame has run yet, so the hide happens while the component is being added. The controller
  // stays on, since only the root is switched.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(controller->activeSelf());
  screen->Show();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(screen->IsVisible());
}

// The children start as First 0, Second 1, Third 2. Showing First moves it to the end, which gives
// Second 0, Third 1, First 2. Third was shown without the option and keeps its place until then.
TEST_F(UIBaseTest, ShowMovesTheRootToTheFrontOnlyWhenAsked) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* first = GameObject::Create("First", canvas->transform());
  GameObject::Create("Second", canvas->transform());
  GameObject* third = GameObject::Create("Third", canvas->transform());
  auto* front = first->AddComponentWith<UIBase>([](UIBase& s) { s.setMoveToLastSiblingOnShow(true); });
  auto* inPlace = third->AddComponent<UIBase>();

  inPlace->Show();
  EXPECT_EQ(third->transform()->GetSiblingIndex(), 2);
  front->Show();
  EXPECT_EQ(first->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(third->transform()->GetSiblingIndex(), 1);
}

// An extension that animates nothing and records what it was asked.
class RecordingExtension : public Component, public IUIExtension {
 public:
  // Holds the calls in the order they came. The methods never touch the root, so any change of the
  // root comes from the screen itself.
  std::vector<std::string> calls;
  void Show() override { calls.push_back("Show"); }
  void Hide() override { calls.push_back("Hide"); }
};

TEST_F(UIBaseTest, ExtensionTakesOverShowAndHideButNotTheCreationHide) {
  GameObject* object = GameObject::Create("Screen");
  // Added before the screen so that it is already present when the hide on awake runs, and its
  // empty call list then proves it was passed over.
  auto* extension = object->AddComponent<RecordingExtension>();
  int hides = 0;
  auto* screen = object->AddComponentWith<UIBase>([&](UIBase& s) {
    s.setHideOnAwake(true);
    s.onHide.AddListener([&] { ++hides; });
  });
  // The creation step switches the root off itself.
  EXPECT_FALSE(object->activeSelf());
  EXPECT_TRUE(extension->calls.empty());
  EXPECT_EQ(screen->UIExtension(), extension);

  screen->Show();
  screen->Hide();
  EXPECT_EQ(extension->calls, (std::vector<std::string>{"Show", "Hide"}));
  EXPECT_FALSE(object->activeSelf());  // the extension decides; the root is left alone
  // One event from the hide on awake and one from Hide(). The events are raised even when the
  // extension does the work.
  EXPECT_EQ(hides, 2);
}

// The extension is looked up once before it is destroyed, so the screen has already found it.
// Afterwards the screen must report null and go back to switching the root itself.
TEST_F(UIBaseTest, DestroyedExtensionNoLongerTakesPart) {
  GameObject* object = GameObject::Create("Screen");
  auto* extension = object->AddComponent<RecordingExtension>();
  auto* screen = object->AddComponent<UIBase>();
  ASSERT_EQ(screen->UIExtension(), extension);

  DestroyImmediate(extension);
  screen->Hide();
  EXPECT_EQ(screen->UIExtension(), nullptr);
  EXPECT_FALSE(object->activeSelf());
}

TEST_F(UIBaseTest, MessageDialogShowsTheMessage) {
  GameObject* object = GameObject::Create("Dialog");
  auto* label = GameObject::Create("Message", object->transform())->AddComponent<Text>();
  auto* dialog = object->AddComponentWith<UIMessageDialog>([&](UIMessageDialog& d) {
    d.setTextMessage(label);
    d.setHideOnAwake(true);
  });
  int shows = 0;
  dialog->onShow.AddListener([&] { ++shows; });

  // Sets the label and then goes through the normal show, so onShow is raised once and the root
  // comes on.
  dialog->Show("Connection lost");
  EXPECT_EQ(label->text(), "Connection lost");
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(shows, 1);
}

// The label is optional: without one the text is skipped, and the dialog still leaves its hidden
// start.
TEST_F(UIBaseTest, MessageDialogWithoutLabelStillShows) {
  auto* dialog = GameObject::Create("Dialog")->AddComponentWith<UIMessageDialog>([](UIMessageDialog& d) {
    d.setHideOnAwake(true);
  });
  dialog->Show("Room is full");
  EXPECT_TRUE(dialog->IsVisible());
}

}  // namespace
}  // namespace gb
