#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace gb::test {

// A component that writes every life-cycle call it receives into a shared journal.
class Recorder : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label = "r";

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(label + "." + what);
  }
};

using Journal = std::vector<std::string>;

// A runtime whose recorders all write into one journal.
struct RecorderTest : ::testing::Test {
  Journal journal;  // outlives the runtime, whose teardown still writes to it
  Runtime runtime{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{runtime};

  Recorder* MakeRecorder(GameObject* o, std::string label = "r") {
    return o->AddComponentWith<Recorder>([&](Recorder& r) {
      r.journal = &journal;
      r.label = std::move(label);
    });
  }
};

}  // namespace gb::test
