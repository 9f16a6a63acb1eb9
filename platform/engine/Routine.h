#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gb {

class Component;
class RoutineScheduler;
using RoutineId = std::uint64_t;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, NextFrame, ScaledSeconds, UnscaledSeconds, Condition, Child };
  Kind kind = Kind::None;
  double until = 0;
  std::int64_t frame = 0;  // frame in which the wait began; resuming needs a later frame
  std::function<bool()> condition;
  RoutineId child = 0;
};

// A resumable routine: a C++20 coroutine owned by a component through StartCoroutine.
// Inside it: co_await NextFrame{}, WaitForSeconds{s}, WaitForSecondsRealtime{s},
// WaitUntil{pred}, WaitWhile{pred}, or another Routine (which runs and is waited for).
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    bool finished = false;
    Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    RoutineId id = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() { finished = true; }
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  bool valid() const { return static_cast<bool>(_handle); }
  Handle Release() { return std::exchange(_handle, {}); }

  // Awaiting a routine runs it under the same owner and resumes the awaiting one when it ends.
  bool await_ready() const noexcept { return !_handle; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle _handle;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const { return !condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Runs the runtime's routines: each frame after Update, every routine whose wait is over
// is resumed, in the order the routines were started.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts `routine` for `owner` and runs it up to its first wait. Returns 0 when it
  // finished at once.
  RoutineId Start(Component* owner, Routine routine, RoutineId parent = 0);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;
  std::size_t runningCount() const;
  void ResumeDue();
  void Clear();

 private:
  struct Entry {
    RoutineId id;
    RoutineId parent;
    Component* owner;
    Routine::Handle handle;
    bool stopped = false;
  };
  bool IsDue(const Entry& entry) const;
  void Resume(Entry& entry);
  void Sweep();
  Entry* Find(RoutineId id);
  const Entry* Find(RoutineId id) const;

  std::vector<Entry> _entries;
  std::vector<RoutineId> _due;  // ResumeDue's list, kept to spare an allocation each frame
  RoutineId _nextId = 1;
  int _resumeDepth = 0;
};

}  // namespace gb
