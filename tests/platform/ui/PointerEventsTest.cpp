/*
 * Feeds pointer presses, moves and releases to the event system and compares the exact order of
 * the callbacks that components receive. Small handler components write "object:event" entries to
 * one log on the fixture, and taking the log empties it, so each check covers only what happened
 * since the last. Most tests call the event system directly with one pointer id; two go through
 * injected mouse and touch input, which is dispatched when a frame runs. Together they pin down
 * clicks, bubbling, the drag threshold, cancelled presses, hover chains and objects destroyed in
 * mid-press.
 */
#include <string>
#include <vector>

#include "platform/input/PhysicalInput.h"
#include "platform/ui/UiEventHandlers.h"
#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

// Records every pointer event it gets, as "<object>:<event>".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // The log belongs to the test; the component only keeps the pointer.
  explicit Recorder(std::vector<std::string>* log) : _log(log) {}
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnBeginDrag(PointerEventData&) override { Add("begin"); }
  void OnDrag(PointerEventData& e) override {
    Add("drag");
    // Kept so a test can check the movement carried by the latest drag event, which the text log
    // leaves out.
    lastDelta = e.delta;
  }
  void OnEndDrag(PointerEventData&) override { Add("end"); }
  Vec2 lastDelta{0, 0};

 private:
  void Add(const std::string& what) { _log->push_back(gameObject()->name() + ":" + what); }
  std::vector<std::string>* _log;
};

// Takes clicks only.
class ClickOnly : public Component, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Takes presses only.
class PressOnly : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  // Has to be set before the first event arrives, as the handlers use it unchecked.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(PointerEventData&) override { log->push_back("press-only:down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back("press-only:up"); }
  // Clicks are recorded as well, so a click that should have been cancelled would appear in the
  // log.
  void OnPointerClick(PointerEventData&) override { log->push_back("press-only:click"); }
};

// Takes drags only.
class DragOnly : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnBeginDrag(PointerEventData&) override { log->push_back("drag-only:begin"); }
  void OnDrag(PointerEventData&) override { log->push_back("drag-only:drag"); }
  void OnEndDrag(PointerEventData&) override { log->push_back("drag-only:end"); }
};

class PointerEventsTest : public UiFixture {
 protected:
  Image* Recorded(const std::string& name, Vec2 at, Vec2 size, RectTransform* parent = nullptr) {
    Image* image = Panel(name, at, size, parent);
    image->gameObject()->AddComponent<Recorder>(&log);
    return image;
  }
  // Returns a copy and clears the original, so that later expectations need not repeat earlier
  // events.
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  using Log = std::vector<std::string>;
  // The same id is used for a whole gesture, which ties its down, moves and up together.
  static constexpr int kFinger = 3;
  std::vector<std::string> log;
};

TEST_F(PointerEventsTest, PressAndReleaseOnTheSameElementClicks) {
  Recorded("button", {0, 0}, {100, 100});
  // No move came before, so the press itself has to enter the element first.
  events().PointerDown(kFinger, Screen({0, 0}));
  // The release is about 7 pixels from the press, under the drag threshold, so it stays a click.
  events().PointerUp(kFinger, Screen({5, 5}));
  EXPECT_EQ(Take(), (Log{"button:enter", "button:down", "button:up", "button:click"}));
  // Releasing does not end the hover; the exit comes when the pointer leaves.
  events().PointerLeave(kFinger);
  EXPECT_EQ(Take(), (Log{"button:exit"}));
}

TEST_F(PointerEventsTest, ReleasingElsewhereDoesNotClick) {
  Recorded("a", {-100, 0}, {100, 100});
  Recorded("b", {100, 0}, {100, 100});
  events().PointerDown(kFinger, Screen({-100, 0}));
  Take();
  // The release point is 200 pixels away with no move in between. The release therefore first acts
  // as a move, switching the hover and starting a's drag, and then ends both press and drag.
  // Neither a nor b gets a click.
  events().PointerUp(kFinger, Screen({100, 0}));
  EXPECT_EQ(Take(), (Log{"a:exit", "b:enter", "a:begin", "a:drag", "a:up", "a:end"}));
}

TEST_F(PointerEventsTest, EventsBubbleToTheNearestHandlerAndSkipDisabledOnes) {
  Image* button = Panel("button", {0, 0}, {100, 100});
  auto* clicks = button->gameObject()->AddComponent<ClickOnly>();
  // The label lies on top and catches the hit but has no handlers, so the click travels up to its
  // parent.
  Panel("label", {0, 0}, {50, 20}, button->rectTransform());
  events().PointerDown(kFinger, Screen({0, 0}));
  events().PointerUp(kFinger, Screen({0, 0}));
  EXPECT_EQ(clicks->clicks, 1);
  // The same press and release again: a disabled handler is passed over, so the count stays at 1.
  clicks->setEnabled(false);
  events().PointerDown(kFinger, Screen({0, 0}));
  events().PointerUp(kFinger, Screen({0, 0}));
  EXPECT_EQ(clicks->clicks, 1);
}

TEST_F(PointerEventsTest, DraggingStartsPastTheThresholdAndEndsOnRelease) {
  auto* slider = Recorded("handle", {0, 0}, {100, 100})->gameObject()->GetComponent<Recorder>();
  events().PointerDown(kFinger, Screen({0, 0}));
  events().PointerMove(kFinger, Screen({5, 0}));  // under the 10-pixel threshold
  EXPECT_EQ(Take(), (Log{"handle:enter", "handle:down"}));
  events().PointerMove(kFinger, Screen({15, 0}));
  EXPECT_EQ(Take(), (Log{"handle:begin", "handle:drag"}));
  // The delta is measured from the previous move at x = 5, not from the press at 0, which would
  // give 15.
  EXPECT_EQ(slider->lastDelta, Vec2(10, 0));
  events().PointerMove(kFinger, Screen({300, 0}));  // off the element: the drag goes on
  // The release is at the point of the last move, so it adds no further drag event.
  events().PointerUp(kFinger, Screen({300, 0}));
  EXPECT_EQ(Take(), (Log{"handle:exit", "handle:drag", "handle:up", "handle:end"}));
}

TEST_F(PointerEventsTest, ADragTakenByAnotherObjectCancelsThePressAndItsClick) {
  // The row takes presses and the list behind it takes drags, so one gesture involves two objects.
  Image* list = Panel("list", {0, 0}, {300, 300});
  auto* dragger = list->gameObject()->AddComponent<DragOnly>();
  dragger->log = &log;
  Panel("row", {0, 0}, {200, 40}, list->rectTransform())->gameObject()->AddComponent<PressOnly>()->log = &log;
  events().PointerDown(kFinger, Screen({0, 0}));
  events().PointerMove(kFinger, Screen({0, 5}));  // under the threshold: still a press
  EXPECT_EQ(Take(), (Log{"press-only:down"}));
  // Exactly 10 pixels is enough to start the drag. The list gets its begin, then the row gets an
  // early up to end its press, and only then does the first drag event follow.
  events().PointerMove(kFinger, Screen({0, 10}));
  events().PointerMove(kFinger, Screen({0, 12}));
  events().PointerUp(kFinger, Screen({0, 12}));  // still over the row, but the click was cancelled
  EXPECT_EQ(Take(), (Log{"drag-only:begin", "press-only:up", "drag-only:drag", "drag-only:drag", "drag-only:end"}));
}

TEST_F(PointerEventsTest, HoverEntersAndExitsTheWholeChain) {
  Image* panel = Recorded("panel", {0, 0}, {300, 300});
  Recorded("item", {100, 0}, {50, 50}, panel->rectTransform());
  // The panel reaches 150 from the centre and the item covers x from 75 to 125, so this point is
  // on the panel alone.
  events().PointerMove(EventSystem::kMousePointerId, Screen({-100, 0}));
  EXPECT_EQ(Take(), (Log{"panel:enter"}));
  // The panel gets no exit here, because it is the item's parent and stays part of the hovered
  // chain.
  events().PointerMove(EventSystem::kMousePointerId, Screen({100, 0}));
  EXPECT_EQ(Take(), (Log{"item:enter"}));
  // Off both, exits run from the inner element outwards.
  events().PointerMove(EventSystem::kMousePointerId, Screen({500, 0}));
  EXPECT_EQ(Take(), (Log{"item:exit", "panel:exit"}));
}

TEST_F(PointerEventsTest, PhysicalMouseAndTouchesDriveTheSameEvents) {
  Recorded("button", {0, 0}, {100, 100});
  PhysicalInput& input = PhysicalInput::Current();
  input.InjectPointer(Screen({10, 10}));
  input.InjectMouseButton(0, true);
  runtime.Frame(0.02f);
  // Press and release are injected in separate frames, so each is seen as its own change.
  input.InjectMouseButton(0, false);
  runtime.Frame(0.02f);
  EXPECT_EQ(Take(), (Log{"button:enter", "button:down", "button:up", "button:click"}));
  // Moves the mouse off the button and drops the exit this causes, so the touch events below are
  // not mixed with the mouse's.
  input.InjectPointer(Screen({400, 0}));
  runtime.Frame(0.02f);
  Take();

  input.BeginTouch(7, Screen({0, 0}));
  runtime.Frame(0.02f);
  // The finger moves 30 pixels, past the threshold but still on the button. Press and drag belong
  // to the same object, so the click survives, unlike when another object takes the drag.
  input.MoveTouch(7, Screen({30, 0}));
  runtime.Frame(0.02f);
  // A touch stops existing when it ends, so the exit follows without a separate leave, and the id
  // no longer counts as over anything.
  input.EndTouch(7, Screen({30, 0}));
  runtime.Frame(0.02f);
  EXPECT_EQ(Take(), (Log{"button:enter", "button:down", "button:begin", "button:drag", "button:up", "button:click",
                         "button:end", "button:exit"}));
  EXPECT_FALSE(events().IsPointerOverGameObject(7));
}

TEST_F(PointerEventsTest, AMouseThatNeverMovedHoversNothing) {
  // The element covers the screen's origin, where a pointer position that defaulted to zero would
  // hit it.
  RectTransform* corner = Element("corner", {0, 0}, {50, 50}, nullptr, {0, 0}, {0, 0}, {0, 0});
  corner->gameObject()->AddComponent<Image>();
  corner->gameObject()->AddComponent<Recorder>(&log);
  runtime.Frames(3, 0.02f);
  EXPECT_TRUE(log.empty());
  // Plain screen coordinates from the bottom-left corner, not an offset from the centre.
  PhysicalInput::Current().InjectPointer({10, 10});
  runtime.Frame(0.02f);
  EXPECT_EQ(Take(), (Log{"corner:enter"}));
}

TEST_F(PointerEventsTest, ObjectsDestroyedDuringAPressAreForgotten) {
  Image* button = Recorded("button", {0, 0}, {100, 100});
  events().PointerDown(kFinger, Screen({0, 0}));
  // The object goes away while pressed. The 50-pixel move would otherwise start a drag on it, and
  // the release would send an up; neither may reach it, and no exit is sent either.
  DestroyImmediate(button->gameObject());
  events().PointerMove(kFinger, Screen({50, 0}));
  events().PointerUp(kFinger, Screen({50, 0}));
  EXPECT_EQ(Take(), (Log{"button:enter", "button:down"}));
}

}  // namespace
}  // namespace gb::test
