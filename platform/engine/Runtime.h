#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gb {

class Component;
class GameObject;
class SceneManager;
class RandomSource;
class LogBook;
class TemplateRegistry;
class RoutineScheduler;

// How one peer's world is set up.
struct RuntimeOptions {
  bool headless = true;
  // A manual clock only moves when the caller passes a frame time to Frame().
  bool manualClock = true;
  std::uint64_t seed = 0;  // 0 picks a seed from the clock
  std::filesystem::path profileDir;  // folder of the preference store; empty = default user folder
  std::string transport = "memory";  // network transport name, read by the network facade
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // cap of a real-clock frame time
};

// Orders of the input-stage hooks that must run before the game's own: platform events are
// read first, then the input devices apply them.
inline constexpr int kPlatformEventsHookOrder = -200;
inline constexpr int kInputDevicesHookOrder = -100;

// The stages of one frame, in order. Platform services hook into them.
enum class FrameStage {
  Input,            // platform events and input devices
  NetworkReceive,   // network dispatch
  FixedStep,        // after each FixedUpdate pass: physics step and contact callbacks
  Draw,             // after LateUpdate and NetworkSend
  NetworkSend,
  EndOfFrame,       // after destruction of the frame's destroyed objects
};
inline constexpr std::size_t kFrameStageCount = 6;

// Everything one peer treats as process-wide lives here. Code reaches the current runtime
// through Runtime::Current(); a Runtime::Scope switches it.
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* CurrentOrNull();

  // Makes a runtime current for the lifetime of the guard.
  class Scope {
   public:
    explicit Scope(Runtime& runtime);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Runtime* _runtime;
    Runtime* _previous;
  };

  const RuntimeOptions& options() const { return _options; }

  // A per-runtime value of type T, created on first use and destroyed with the runtime
  // (in reverse order of creation, after every scene has been torn down).
  template <class T>
  T& Slot() {
    const std::size_t index = SlotIndex<T>();
    if (index < _slots.size() && _slots[index]) return static_cast<SlotHolder<T>*>(_slots[index].get())->value;
    auto holder = std::make_unique<SlotHolder<T>>();  // T's constructor may take other slots
    T& ref = holder->value;
    if (_slots.size() <= index) _slots.resize(index + 1);
    _slots[index] = std::move(holder);
    _slotOrder.push_back(index);
    return ref;
  }
  template <class T>
  bool HasSlot() const {
    const std::size_t index = SlotIndex<T>();
    return index < _slots.size() && _slots[index];
  }

  using HookId = std::uint64_t;
  // Hooks of one stage run by ascending `order`, then in the order they were added.
  HookId AddFrameHook(FrameStage stage, std::function<void()> hook, int order = 0);
  void RemoveFrameHook(HookId id);

  // Runs one frame. With a manual clock `deltaSeconds` is the frame time; with the real clock
  // it is ignored and the time since the previous frame is used.
  void Frame(std::optional<float> deltaSeconds = std::nullopt);
  // Runs `count` frames of `deltaSeconds` each.
  void Frames(int count, float deltaSeconds);

  // Asks the program's main loop to stop after this frame.
  void Quit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  // Time, as the engine's Time class reports it.
  struct Clock {
    double time = 0;           // scaled seconds since start
    double unscaledTime = 0;   // unscaled seconds since start
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
  };
  Clock& clock() { return _clock; }

  SceneManager& scenes();
  RandomSource& random();
  LogBook& log();
  TemplateRegistry& templates();
  RoutineScheduler& routines();

  // Component bookkeeping used by the engine core.
  void RegisterComponent(Component* component);
  void UnregisterComponent(Component* component);
  void ScheduleDestroy(GameObject* object);
  void ScheduleDestroy(Component* component);
  void FlushDestroyed();
  // While a batch is open, new and newly activated objects wake up (Awake, OnEnable) only
  // when the outermost batch closes, so their fields and placement can be set first.
  bool activationDeferred() const { return _activationBatchDepth > 0; }
  void DeferActivation(GameObject* object);
  std::uint64_t NextInstanceId() { return _nextInstanceId++; }
  // Counts activations, deactivations and destructions of game objects; an object remembers
  // whether it is active in the hierarchy until the count moves.
  std::uint64_t& hierarchyEpoch() { return _hierarchyEpoch; }

 private:
  struct SlotBase {
    virtual ~SlotBase() = default;
  };
  template <class T>
  struct SlotHolder : SlotBase {
    T value{};
  };
  // A small number per slot type, the same in every runtime, so a slot is found by indexing.
  static std::size_t NextSlotIndex();
  template <class T>
  static std::size_t SlotIndex() {
    static const std::size_t index = NextSlotIndex();
    return index;
  }
  struct Hook {
    HookId id;
    FrameStage stage;
    int order;
    std::function<void()> fn;
    bool removed = false;  // removed while its stage runs; dropped once the stage is over
  };

  // The runtime's lists of components to call: every component until its Start has run, and the
  // components whose classes override each per-step callback. Each keeps creation order.
  enum CallList { kToStart, kFixedUpdaters, kUpdaters, kLateUpdaters, kCallListCount };
  struct Listed {
    std::vector<Component*> items;  // null once removed
    bool dirty = false;
  };
  void RunHooks(FrameStage stage);
  void List(CallList list, Component* component);
  void Unlist(CallList list, Component* component);
  void CompactLists();
  // Calls f on the list's components that are active and enabled in a loaded scene; components
  // listed meanwhile wait for the next pass.
  template <class F>
  void ForEachLiveComponent(CallList list, F&& f);

  RuntimeOptions _options;
  Clock _clock;
  bool _quitRequested = false;
  double _fixedAccumulator = 0;
  std::int64_t _lastRealTicks = -1;
  bool _inFrame = false;  // Frame is running; a nested call would corrupt its iteration

  std::vector<std::unique_ptr<SlotBase>> _slots;  // by SlotIndex; empty where not taken
  std::vector<std::size_t> _slotOrder;
  void InsertHook(Hook hook);
  std::vector<Hook> _hooks[kFrameStageCount];  // by stage, in running order
  // While a stage runs its list stays as it is: hooks added meanwhile wait here.
  int _runningStage = -1;
  std::vector<Hook> _hooksAddedWhileRunning;
  HookId _nextHookId = 1;

  Listed _lists[kCallListCount];
  std::vector<std::weak_ptr<GameObject>> _pendingObjects;
  std::vector<std::weak_ptr<Component>> _pendingComponents;
  int _activationBatchDepth = 0;
  std::vector<std::weak_ptr<GameObject>> _deferredActivations;
  std::uint64_t _nextInstanceId = 1;
  std::uint64_t _hierarchyEpoch = 1;  // 0 is never current, so nothing is remembered at first
  friend class ActivationBatch;

  std::unique_ptr<LogBook> _log;
  std::unique_ptr<RandomSource> _random;
  std::unique_ptr<TemplateRegistry> _templates;
  std::unique_ptr<RoutineScheduler> _routines;
  std::unique_ptr<SceneManager> _scenes;
};

// Scope in which created objects wake up together when it closes (see Runtime).
class ActivationBatch {
 public:
  ActivationBatch();
  ~ActivationBatch();
  ActivationBatch(const ActivationBatch&) = delete;
  ActivationBatch& operator=(const ActivationBatch&) = delete;

 private:
  Runtime& _runtime;
};

}  // namespace gb
