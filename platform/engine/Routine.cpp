/*
 * Drives coroutines by polling: each co_await records in the promise what the routine waits for,
 * and ResumeDue later checks that record against the runtime clock and resumes the routines that
 * are due. The scheduler owns a coroutine frame from Start until Sweep destroys it. Ending or
 * stopping a routine only marks its entry, because a frame must not be destroyed while its code is
 * still on the call stack.
 */
#include "platform/engine/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {

void Routine::promise_type::unhandled_exception() {
  // return_void does not run after a throw, so the flag is set here. Start and Resume read it to
  // retire the entry, and an awaiting parent continues as if the child had ended normally.
  finished = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}

static RoutineWait MakeWait(RoutineWait::Kind kind) {
  RoutineWait w;
  w.kind = kind;
  w.frame = Runtime::Current().clock().frameCount;
  return w;
}

bool Routine::await_suspend(Handle parent) {
  auto& promise = parent.promise();
  RoutineScheduler* scheduler = promise.scheduler;
  if (!scheduler) scheduler = &Runtime::Current().routines();
  // The child takes the parent's owner, so StopAll on that component reaches both.
  RoutineId child = scheduler->Start(promise.owner, std::move(*this), promise.id);
  if (child == 0) return false;  // finished at once: continue the awaiting routine now
  RoutineWait w = MakeWait(RoutineWait::Kind::Child);
  w.child = child;
  promise.wait = std::move(w);
  return true;
}

void NextFrame::await_suspend(Routine::Handle h) const { h.promise().wait = MakeWait(RoutineWait::Kind::NextFrame); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  RoutineWait w = MakeWait(RoutineWait::Kind::ScaledSeconds);
  // An absolute deadline: at time 12.0, waiting 2.5 seconds gives 14.5, and the first check at or
  // past that resumes.
  w.until = Runtime::Current().clock().time + seconds;
  h.promise().wait = std::move(w);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  RoutineWait w = MakeWait(RoutineWait::Kind::UnscaledSeconds);
  w.until = Runtime::Current().clock().unscaledTime + seconds;
  h.promise().wait = std::move(w);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  RoutineWait w = MakeWait(RoutineWait::Kind::Condition);
  w.condition = condition;
  h.promise().wait = std::move(w);
}

void WaitWhile::await_suspend(Routine::Handle h) const {
  RoutineWait w = MakeWait(RoutineWait::Kind::Condition);
  auto c = condition;
  w.condition = [c] { return !c(); };
  h.promise().wait = std::move(w);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Component* owner, Routine routine, RoutineId parent) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineId id = _nextId++;
  // Filled in before the first resume, since the body may await another routine at once and pass
  // these on.
  h.promise().owner = owner;
  h.promise().scheduler = this;
  h.promise().id = id;
  _entries.push_back({id, parent, owner, h});
  ++_resumeDepth;
  h.resume();
  --_resumeDepth;
  bool finished = h.promise().finished;
  // Looked up again because routines started by the body can reallocate the entries.
  Entry* entry = Find(id);
  if (finished && entry) entry->stopped = true;
  Sweep();
  return finished ? 0 : id;
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
  for (Entry& e : _entries) {
    if (e.id == id) return &e;
  }
  return nullptr;
}
const RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) const {
  for (const Entry& e : _entries) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// Stops descendants too, but not the parent: a parent waiting on this id sees it as no longer
// running and becomes due.
void RoutineScheduler::Stop(RoutineId id) {
  Entry* e = Find(id);
  if (!e || e->stopped) return;
  e->stopped = true;
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].parent == id) Stop(_entries[i].id);
  }
  Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (Entry& e : _entries) {
    if (e.owner == owner) e.stopped = true;
  }
  Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  const Entry* e = Find(id);
  return e && !e->stopped;
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
  const RoutineWait& w = entry.handle.promise().wait;
  const Runtime::Clock& clock = Runtime::Current().clock();
  // Even a zero-second wait begun in frame 10 holds until frame 11. Waits on a child skip this
  // test.
  if (clock.frameCount <= w.frame && w.kind != RoutineWait::Kind::Child) return false;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::ScaledSeconds: return clock.time >= w.until;
    case RoutineWait::Kind::UnscaledSeconds: return clock.unscaledTime >= w.until;
    case RoutineWait::Kind::Condition: return w.condition && w.condition();
    case RoutineWait::Kind::Child: return !IsRunning(w.child);
  }
  return false;
}

void RoutineScheduler::Resume(Entry& entry) {
  // Copied first, as the entry reference may dangle once the body starts other routines.
  RoutineId id = entry.id;
  Routine::Handle h = entry.handle;
  h.promise().wait = {};
  ++_resumeDepth;
  h.resume();
  --_resumeDepth;
  if (h.promise().finished) {
    if (Entry* e = Find(id)) e->stopped = true;
  }
}

void RoutineScheduler::ResumeDue() {
  std::size_t count = _entries.size();
  std::vector<RoutineId>& due = _due;
  due.clear();
  for (std::size_t i = 0; i < count; ++i) {
    if (!_entries[i].stopped && IsDue(_entries[i])) due.push_back(_entries[i].id);
  }
  // Works by id, since a resumed routine may stop or add others. A parent whose child ends in this
  // loop resumes on the next call.
  for (RoutineId id : due) {
    Entry* e = Find(id);
    if (e && !e->stopped) Resume(*e);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (_resumeDepth > 0) return;
  std::vector<Routine::Handle> dead;
  auto it = std::remove_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
    if (!e.stopped) return false;
    dead.push_back(e.handle);
    return true;
  });
  _entries.erase(it, _entries.end());
  // Destroyed after the erase, so destructors of routine locals that call the scheduler find
  // consistent entries.
  for (Routine::Handle h : dead) h.destroy();
}

void RoutineScheduler::Clear() {
  for (Entry& e : _entries) e.stopped = true;
  _resumeDepth = 0;
  Sweep();
}

}  // namespace gb
