#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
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
    auto key = std::type_index(typeid(T));
    auto it = _slots.find(key);
    if (it == _slots.end()) {
      auto holder = std::make_unique<SlotHolder<T>>();
      T& ref = holder->value;
      _slotOrder.push_back(key);
      _slots.emplace(key, std::move(holder));
      return ref;
    }
    return static_cast<SlotHolder<T>*>(it->second.get())->value;
  }
  template <class T>
  bool HasSlot() const {
    return _slots.count(std::type_index(typeid(T))) != 0;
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

 private:
  struct SlotBase {
    virtual ~SlotBase() = default;
  };
  template <class T>
  struct SlotHolder : SlotBase {
    T value{};
  };
  struct Hook {
    HookId id;
    FrameStage stage;
    int order;
    std::function<void()> fn;
  };

  void RunHooks(FrameStage stage);
  void CompactComponents();
  template <class F>
  void ForEachLiveComponent(F&& f);

  RuntimeOptions _options;
  Clock _clock;
  bool _quitRequested = false;
  double _fixedAccumulator = 0;
  std::int64_t _lastRealTicks = -1;
  bool _inFrame = false;  // Frame is running; a nested call would corrupt its iteration

  std::unordered_map<std::type_index, std::unique_ptr<SlotBase>> _slots;
  std::vector<std::type_index> _slotOrder;
  std::vector<Hook> _hooks;
  HookId _nextHookId = 1;

  std::vector<Component*> _components;  // creation order; null once destroyed
  bool _componentsDirty = false;
  std::vector<std::weak_ptr<GameObject>> _pendingObjects;
  std::vector<std::weak_ptr<Component>> _pendingComponents;
  int _activationBatchDepth = 0;
  std::vector<std::weak_ptr<GameObject>> _deferredActivations;
  std::uint64_t _nextInstanceId = 1;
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
