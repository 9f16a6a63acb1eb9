/*
 * Drives one game world frame by frame and holds the services, per-type slots and component lists
 * that belong to it. A frame advances the clock, then runs input and receive hooks, fixed steps,
 * Start, Update, routines, LateUpdate, and send and draw hooks, and finally carries out scheduled
 * destruction and pending scene loads. Callbacks may add or remove components during a pass,
 * because removal leaves a null entry that is squeezed out only near the end of the frame. Engine
 * code finds its world through a thread-local pointer that Scope guards set and restore, so a
 * Scope must be open before Current is called.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"

namespace gb {

namespace {
// Each thread has its own pointer, starting null: a scope opened on one thread does not make the
// runtime current on another.
thread_local Runtime* tCurrent = nullptr;

std::int64_t NowTicks() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Fixed steps run per frame at most, so a long frame cannot start a spiral of catch-up steps.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)) {
  // Opened before the services are built, so code that asks for the current runtime during their
  // construction gets this one.
  Scope scope(*this);
  // Setting the lowest bit keeps a clock seed from being 0, the value that means "pick one": 1000
  // ticks give seed 1001.
  if (_options.seed == 0) _options.seed = static_cast<std::uint64_t>(NowTicks()) | 1u;
  _clock.fixedDeltaTime = _options.fixedDeltaTime;
  _log = std::make_unique<LogBook>("gridblast");
  _random = std::make_unique<RandomSource>(_options.seed);
  _templates = std::make_unique<TemplateRegistry>();
  _routines = std::make_unique<RoutineScheduler>();
  _scenes = std::make_unique<SceneManager>();
}

Runtime::~Runtime() {
  Scope scope(*this);
  // Scenes go first, while routines, slots and templates still exist for destruction callbacks to
  // reach. The log and the random source are not reset here; they last until the members are
  // destroyed after this body.
  _scenes->UnloadAll();
  _routines->Clear();
  for (Listed& listed : _lists) listed.items.clear();
  // Slots go in reverse order of creation: later slots may refer to earlier ones.
  for (auto it = _slotOrder.rbegin(); it != _slotOrder.rend(); ++it) _slots[*it].reset();
  _scenes.reset();
  _routines.reset();
  _templates.reset();
}

Runtime& Runtime::Current() {
  if (!tCurrent) {
    // Reaching the engine with no runtime is a programming error, never a player's.
    std::fprintf(stderr, "No current runtime: create a gb::Runtime and open a Runtime::Scope first.\n");
    std::abort();
  }
  return *tCurrent;
}

Runtime* Runtime::CurrentOrNull() { return tCurrent; }

std::size_t Runtime::NextSlotIndex() {
  // Slot types are numbered once for the process; the number names a type, it holds no state.
  static std::atomic<std::size_t> next{0};
  return next++;
}

Runtime::Scope::Scope(Runtime& runtime) : _runtime(&runtime), _previous(tCurrent) { tCurrent = &runtime; }
Runtime::Scope::~Scope() {
  // Each guard restores the pointer it found. With A opened and then B, closing B brings back A
  // and closing A brings back what was there before; another order would leave a wrong runtime
  // current.
  assert(tCurrent == _runtime && "runtime scopes close in the reverse order of opening");
  tCurrent = _previous;
}

ActivationBatch::ActivationBatch() : _runtime(Runtime::Current()) { ++_runtime._activationBatchDepth; }

ActivationBatch::~ActivationBatch() {
  // Batches nest by count, so an inner batch that closes leaves the waking to the outermost one.
  if (--_runtime._activationBatchDepth > 0) return;
  // Objects wake in the order they were queued; waking may queue more.
  for (std::size_t i = 0; i < _runtime._deferredActivations.size(); ++i) {
    // The queue holds weak pointers: an object that died while waiting yields null, and a live one
    // is kept alive through its own waking. Access is by index because queueing more objects may
    // move the vector's storage.
    auto object = _runtime._deferredActivations[i].lock();
    if (object && !object->destroyed() && object->activeInHierarchy()) {
      object->ApplyActivation(true);
    }
  }
  _runtime._deferredActivations.clear();
}

void Runtime::DeferActivation(GameObject* object) {
  _deferredActivations.push_back(std::static_pointer_cast<GameObject>(object->shared_from_this()));
}

SceneManager& Runtime::scenes() { return *_scenes; }
RandomSource& Runtime::random() { return *_random; }
LogBook& Runtime::log() { return *_log; }
TemplateRegistry& Runtime::templates() { return *_templates; }
RoutineScheduler& Runtime::routines() { return *_routines; }

Runtime::HookId Runtime::AddFrameHook(FrameStage stage, std::function<void()> hook, int order) {
  HookId id = _nextHookId++;
  Hook added{id, stage, order, std::move(hook)};
  // Inserting now could reallocate the vector RunHooks is walking, so additions wait whatever
  // stage they are for. The id is valid at once and can be used to remove a hook that is still
  // waiting.
  if (_runningStage >= 0) {
    _hooksAddedWhileRunning.push_back(std::move(added));
  } else {
    InsertHook(std::move(added));
  }
  return id;
}

void Runtime::InsertHook(Hook hook) {
  auto& hooks = _hooks[static_cast<std::size_t>(hook.stage)];
  // Stopping at the first strictly greater order puts a new hook after its equals: adding order 0
  // to -200, 0, 5 gives -200, 0, 0, 5.
  auto at = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.order > hook.order; });
  hooks.insert(at, std::move(hook));
}

void Runtime::RemoveFrameHook(HookId id) {
  auto matches = [id](const Hook& h) { return h.id == id; };
  auto& waiting = _hooksAddedWhileRunning;
  waiting.erase(std::remove_if(waiting.begin(), waiting.end(), matches), waiting.end());
  for (std::size_t stage = 0; stage < kFrameStageCount; ++stage) {
    auto& hooks = _hooks[stage];
    auto it = std::find_if(hooks.begin(), hooks.end(), matches);
    if (it == hooks.end()) continue;
    if (_runningStage == static_cast<int>(stage)) {
      it->removed = true;  // the hook may be the one running: its function stays until the stage ends
    } else {
      hooks.erase(it);
    }
    return;
  }
}

void Runtime::RunHooks(FrameStage stage) {
  auto& hooks = _hooks[static_cast<std::size_t>(stage)];
  // Whether the stage ends or a hook throws, removed hooks go and added ones join their stages.
  struct Running {
    Runtime& runtime;
    std::vector<Hook>& hooks;
    ~Running() {
      runtime._runningStage = -1;
      hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](const Hook& h) { return h.removed; }), hooks.end());
      // Waiting hooks are inserted in the order they were added, which keeps the tie rule for
      // equal orders.
      for (Hook& h : runtime._hooksAddedWhileRunning) runtime.InsertHook(std::move(h));
      runtime._hooksAddedWhileRunning.clear();
    }
  } running{*this, hooks};
  _runningStage = static_cast<int>(stage);
  for (Hook& h : hooks) {
    // Tested just before the call, so a hook removed by an earlier one in the same stage no longer
    // runs.
    if (!h.removed) h.fn();
  }
}

void Runtime::RegisterComponent(Component* component) {
  List(kToStart, component);
  if (component->_callbacks & kCallsFixedUpdate) List(kFixedUpdaters, component);
  if (component->_callbacks & kCallsUpdate) List(kUpdaters, component);
  if (component->_callbacks & kCallsLateUpdate) List(kLateUpdaters, component);
}

void Runtime::UnregisterComponent(Component* component) {
  // Tries every list without looking at the callback flags; Unlist leaves a list alone when the
  // component is not in it.
  for (int list = 0; list < kCallListCount; ++list) Unlist(static_cast<CallList>(list), component);
}

void Runtime::List(CallList list, Component* component) {
  auto& items = _lists[list].items;
  component->_listIndex[list] = static_cast<std::uint32_t>(items.size());
  items.push_back(component);
}

// Leaves a null hole instead of erasing, so stored indices and a walk in progress stay valid:
// removing B from A, B, C gives A, null, C, and C keeps index 2.
void Runtime::Unlist(CallList list, Component* component) {
  std::uint32_t& i = component->_listIndex[list];
  Listed& listed = _lists[list];
  if (i < listed.items.size() && listed.items[i] == component) {
    listed.items[i] = nullptr;
    listed.dirty = true;
  }
  i = Component::kNotListed;
}

// Slides live entries forward in their old order and rewrites their indices: A, null, C becomes A,
// C, and C's index goes from 2 to 1. It must not run while a list is being walked, since entries
// would shift under the walk.
void Runtime::CompactLists() {
  for (int list = 0; list < kCallListCount; ++list) {
    Listed& listed = _lists[list];
    if (!listed.dirty) continue;
    std::size_t out = 0;
    for (Component* c : listed.items) {
      if (!c) continue;
      c->_listIndex[list] = static_cast<std::uint32_t>(out);
      listed.items[out++] = c;
    }
    listed.items.resize(out);
    listed.dirty = false;
  }
}

template <class F>
void Runtime::ForEachLiveComponent(CallList list, F&& f) {
  const auto& items = _lists[list].items;
  std::size_t count = items.size();
  for (std::size_t i = 0; i < count && i < items.size(); ++i) {
    Component* c = items[i];
    // Checked right before each call, so a component that an earlier callback removed or disabled
    // is skipped in this same pass.
    if (!c || !c->isActiveAndEnabled()) continue;
    Scene* scene = c->gameObject()->scene();
    if (scene && !scene->isLoaded()) continue;
    f(c);
  }
}

void Runtime::ScheduleDestroy(GameObject* object) {
  object->_destroyPending = true;
  _pendingObjects.push_back(std::static_pointer_cast<GameObject>(object->shared_from_this()));
}

void Runtime::ScheduleDestroy(Component* component) {
  component->_destroyPending = true;
  _pendingComponents.push_back(std::static_pointer_cast<Component>(component->shared_from_this()));
}

// Components are destroyed before objects in each round. The limit of 16 rounds keeps callbacks
// that go on destroying from hanging the frame; what is left stays queued for the next call.
void Runtime::FlushDestroyed() {
  // Destruction callbacks may destroy more; repeat until nothing is pending.
  for (int round = 0; round < 16 && (!_pendingObjects.empty() || !_pendingComponents.empty()); ++round) {
    // The queue is moved out first, so callbacks can schedule more without disturbing the loop
    // over this round's entries.
    auto components = std::move(_pendingComponents);
    _pendingComponents.clear();
    for (auto& weak : components) {
      if (auto c = weak.lock()) DestroyImmediate(c.get());
    }
    auto objects = std::move(_pendingObjects);
    _pendingObjects.clear();
    for (auto& weak : objects) {
      if (auto o = weak.lock()) DestroyImmediate(o.get());
    }
  }
}

void Runtime::Frame(std::optional<float> deltaSeconds) {
  assert(!_inFrame && "Runtime::Frame called from inside a frame");
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(_inFrame);
  Scope scope(*this);
  float dt;
  if (_options.manualClock) {
    dt = deltaSeconds.value_or(_clock.fixedDeltaTime);
  } else {
    std::int64_t now = NowTicks();
    // The first frame has no earlier reading and counts as 1/60 second. Later ones convert
    // microseconds to seconds: 20000 ticks give 0.02.
    dt = _lastRealTicks < 0 ? 1.0f / 60.0f : static_cast<float>(now - _lastRealTicks) / 1e6f;
    _lastRealTicks = now;
    dt = std::min(dt, _options.maximumDeltaTime);
  }
  if (dt < 0) dt = 0;

  _clock.frameCount += 1;
  _clock.unscaledDeltaTime = dt;
  _clock.deltaTime = dt * _clock.timeScale;
  _clock.unscaledTime += dt;
  _clock.time += _clock.deltaTime;

  RunHooks(FrameStage::Input);
  RunHooks(FrameStage::NetworkReceive);

  _fixedAccumulator += _clock.deltaTime;
  int steps = 0;
  // Scaled time is spent in whole steps and the rest carries over: with a 0.02 step, a 0.05 frame
  // runs two steps and keeps 0.01, and the next 0.05 frame runs three. The small tolerance keeps
  // rounding error from delaying a step that is due.
  while (_fixedAccumulator + 1e-7 >= _clock.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    _fixedAccumulator -= _clock.fixedDeltaTime;
    ++steps;
    _clock.fixedTime += _clock.fixedDeltaTime;
    _clock.inFixedStep = true;
    ForEachLiveComponent(kFixedUpdaters, [](Component* c) {
      if (c->_started) c->FixedUpdate();
    });
    RunHooks(FrameStage::FixedStep);
    _clock.inFixedStep = false;
  }
  // Reaching the cap drops the remaining time, so the backlog does not carry into the next frame.
  if (steps == kMaxFixedStepsPerFrame) _fixedAccumulator = 0;

  ForEachLiveComponent(kToStart, [this](Component* c) {
    // Unlisted before the call, so Start is not repeated even if it throws. Components that are
    // inactive or in a scene still loading stay listed and start in a later frame.
    Unlist(kToStart, c);
    c->_started = true;
    c->Start();
  });
  ForEachLiveComponent(kUpdaters, [](Component* c) {
    // A component created during the Start pass may already be in this list, but it is not started
    // and so waits for a later frame.
    if (c->_started) c->Update();
  });
  _routines->ResumeDue();
  ForEachLiveComponent(kLateUpdaters, [](Component* c) {
    if (c->_started) c->LateUpdate();
  });
  // Sending comes before drawing although the enum lists Draw first; the enum value only selects
  // the hook list.
  RunHooks(FrameStage::NetworkSend);
  RunHooks(FrameStage::Draw);

  FlushDestroyed();
  _scenes->ProcessPending();
  // The second flush takes objects that scene changes scheduled for destruction, so they are gone
  // before the end-of-frame hooks run.
  FlushDestroyed();
  CompactLists();
  RunHooks(FrameStage::EndOfFrame);
}

void Runtime::Frames(int count, float deltaSeconds) {
  for (int i = 0; i < count; ++i) Frame(deltaSeconds);
}

}  // namespace gb
