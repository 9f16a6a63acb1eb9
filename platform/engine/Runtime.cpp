/*
 * Advances one peer's world frame by frame and holds the services and lists that world shares.
 * Frame moves the clock, runs hooks and component passes in a fixed order, and leaves scheduled
 * destruction, scene changes and list compaction to the end. The passes walk one component list in
 * which unregistering leaves a null, so indices stay valid until compaction. Engine code finds its
 * runtime through a thread-local pointer that scopes set and restore, so a scope must be open
 * before Current is called.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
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
thread_local Runtime* tCurrent = nullptr;

// Microseconds from a monotonic clock, so a change of the system time cannot make a frame time
// negative.
std::int64_t NowTicks() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Fixed steps run per frame at most, so a long frame cannot start a spiral of catch-up steps.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)) {
  Scope scope(*this);
  // Setting the lowest bit keeps the derived seed from being 0: ticks of 1000 give seed 1001.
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
  // Objects go first, while routines, templates and slots still exist for their destruction
  // callbacks. The log and random source are not reset here, so they outlast the whole body.
  _scenes->UnloadAll();
  _routines->Clear();
  _components.clear();
  // Slots go in reverse order of creation: later slots may refer to earlier ones.
  for (auto it = _slotOrder.rbegin(); it != _slotOrder.rend(); ++it) _slots.erase(*it);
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

Runtime::Scope::Scope(Runtime& runtime) : _runtime(&runtime), _previous(tCurrent) { tCurrent = &runtime; }
Runtime::Scope::~Scope() {
  assert(tCurrent == _runtime && "runtime scopes close in the reverse order of opening");
  tCurrent = _previous;
}

ActivationBatch::ActivationBatch() : _runtime(Runtime::Current()) { ++_runtime._activationBatchDepth; }

ActivationBatch::~ActivationBatch() {
  // The count drops before anything wakes, so activationDeferred() is already false inside the
  // wake callbacks of the outermost batch.
  if (--_runtime._activationBatchDepth > 0) return;
  // Objects wake in the order they were queued; waking may queue more.
  for (std::size_t i = 0; i < _runtime._deferredActivations.size(); ++i) {
    // The locked pointer keeps the object alive through its own callbacks. Objects destroyed or
    // deactivated since they were queued are skipped.
    auto object = _runtime._deferredActivations[i].lock();
    if (object && !object->destroyed() && object->activeInHierarchy()) {
      object->PropagateActivation(true);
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
  // Inserting before the first larger order keeps equal orders in order of addition: with -200, 0
  // and 5 present, a new 0 lands just before the 5.
  auto at = std::find_if(_hooks.begin(), _hooks.end(), [order](const Hook& h) { return h.order > order; });
  _hooks.insert(at, {id, stage, order, std::move(hook)});
  return id;
}

void Runtime::RemoveFrameHook(HookId id) {
  _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; }),
               _hooks.end());
}

void Runtime::RunHooks(FrameStage stage) {
  // Works from a snapshot of ids and looks each one up again, because a hook may add or remove
  // hooks. One added to this stage during the run waits for the next run; one removed before its
  // turn is skipped.
  std::vector<HookId> ids;
  for (const Hook& h : _hooks) {
    if (h.stage == stage) ids.push_back(h.id);
  }
  for (HookId id : ids) {
    auto it = std::find_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; });
    if (it != _hooks.end()) {
      auto fn = it->fn;  // the hook may remove itself
      fn();
    }
  }
}

void Runtime::RegisterComponent(Component* component) {
  component->_registryIndex = _components.size();
  _components.push_back(component);
}

void Runtime::UnregisterComponent(Component* component) {
  std::size_t i = component->_registryIndex;
  // The pointer check makes a repeated call harmless to whichever component now holds that index.
  if (i < _components.size() && _components[i] == component) {
    _components[i] = nullptr;
    _componentsDirty = true;
  }
}

// Closes the gaps in creation order and renews the stored indices: A, null, C becomes A, C, and
// C's index goes from 2 to 1. It must not run during a component pass, which would then skip
// entries.
void Runtime::CompactComponents() {
  if (!_componentsDirty) return;
  std::size_t out = 0;
  for (Component* c : _components) {
    if (!c) continue;
    c->_registryIndex = out;
    _components[out++] = c;
  }
  _components.resize(out);
  _componentsDirty = false;
}

template <class F>
void Runtime::ForEachLiveComponent(F&& f) {
  // The count is fixed at the start, so components added during a pass wait for the next one.
  // Access is by index because an addition may reallocate the vector.
  std::size_t count = _components.size();
  for (std::size_t i = 0; i < count && i < _components.size(); ++i) {
    Component* c = _components[i];
    if (!c || c->_isTransform || !c->isActiveAndEnabled()) continue;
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

void Runtime::FlushDestroyed() {
  // Destruction callbacks may destroy more; repeat until nothing is pending.
  for (int round = 0; round < 16 && (!_pendingObjects.empty() || !_pendingComponents.empty()); ++round) {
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
  // The guard clears the flag even when a callback throws.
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
    // The first real-clock frame has no predecessor and counts as 1/60 s. Later ones convert
    // microseconds: 16000 gives 0.016 s.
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
  // A scaled frame of 0.05 s with 0.02 s steps runs two steps and carries 0.01 s over. The small
  // tolerance lets a step run when rounding leaves the sum just short of it.
  while (_fixedAccumulator + 1e-7 >= _clock.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    _fixedAccumulator -= _clock.fixedDeltaTime;
    ++steps;
    _clock.fixedTime += _clock.fixedDeltaTime;
    _clock.inFixedStep = true;
    ForEachLiveComponent([](Component* c) {
      // Start comes later in the frame, so a new component gets its first FixedUpdate in a later
      // frame than its Start.
      if (c->_started) c->FixedUpdate();
    });
    RunHooks(FrameStage::FixedStep);
    _clock.inFixedStep = false;
  }
  // Time beyond the limit is dropped: from an empty accumulator, 0.3 s at 0.02 s per step runs 8
  // steps (0.16 s) and forgets the other 0.14 s.
  if (steps == kMaxFixedStepsPerFrame) _fixedAccumulator = 0;

  // A separate pass, so the Start calls are done before the first Update. A component created
  // during it is still unstarted and is passed over until the next frame.
  ForEachLiveComponent([](Component* c) {
    if (!c->_started) {
      c->_started = true;
      c->Start();
    }
  });
  ForEachLiveComponent([](Component* c) {
    if (c->_started) c->Update();
  });
  _routines->ResumeDue();
  ForEachLiveComponent([](Component* c) {
    if (c->_started) c->LateUpdate();
  });
  RunHooks(FrameStage::NetworkSend);
  RunHooks(FrameStage::Draw);

  // The first flush clears this frame's destroyed objects before a scene change; the second takes
  // what scene building and load callbacks scheduled. Compaction follows, when no pass is running.
  FlushDestroyed();
  _scenes->ProcessPending();
  FlushDestroyed();
  CompactComponents();
  RunHooks(FrameStage::EndOfFrame);
}

void Runtime::Frames(int count, float deltaSeconds) {
  for (int i = 0; i < count; ++i) Frame(deltaSeconds);
}

}  // namespace gb
