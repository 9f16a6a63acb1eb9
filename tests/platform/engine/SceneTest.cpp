/*
 * Checks how scenes are registered, loaded and replaced, and what happens to their objects on the
 * way. A scene is registered as one build function or a list of steps; a load request is carried
 * out by later calls to runtime.Frame, so the tests ask first, run frames and then look at the
 * result. The fixture registers "menu" and "arena" and notes the name of each loaded scene in
 * loaded. The build functions create objects without naming a scene, so the runtime must place
 * them in the one being built.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Log.h"

namespace gb {
namespace {

struct SceneTest : ::testing::Test {
  Runtime runtime{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{runtime};
  // Refers into runtime, so it has to be declared after it.
  SceneManager& scenes = runtime.scenes();
  std::vector<std::string> loaded;

  void SetUp() override {
    scenes.Register("menu", [](Scene&) { GameObject::Create("menu-root"); });
    scenes.Register("arena", std::vector<SceneBuildStep>{
                                 [](Scene&) { GameObject::Create("floor"); },
                                 [](Scene&) { GameObject::Create("walls"); },
                                 [](Scene&) { GameObject::Create("bricks"); },
                             });
    scenes.sceneLoaded.AddListener([this](Scene& s) { loaded.push_back(s.name()); });
  }
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  GameObject* keeper = GameObject::Create("keeper");
  DontDestroyOnLoad(keeper);
  // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
  // plain pointer would dangle.
  Ref<GameObject> doomed(GameObject::Create("doomed"));
  ASSERT_TRUE(scenes.LoadScene("menu"));
  // LoadScene has only accepted the request; the old scene stays active until the frame runs.
  EXPECT_EQ(scenes.activeScene().name(), "Untitled");
  runtime.Frame(0.01f);
  EXPECT_EQ(scenes.activeScene().name(), "menu");
  EXPECT_EQ(loaded, (std::vector<std::string>{"menu"}));
  EXPECT_FALSE(doomed);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("menu-root"), nullptr);
}

TEST_F(SceneTest, AsyncLoadBuildsStepByStepWithProgress) {
  std::string previous;
  scenes.activeSceneChanged.AddListener([&](const std::string& prev, Scene&) { previous = prev; });
  auto op = scenes.LoadSceneAsync("arena");
  ASSERT_TRUE(op);
  std::vector<float> progress;
  while (!op->isDone()) {
    runtime.Frame(0.01f);
    progress.push_back(op->progress());
  }
  // Three build steps and one last step that finishes the load make four frames of 0.25 each.
  // Quarters are exact in binary, so comparing floats for equality works here.
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(scenes.activeScene().name(), "arena");
  EXPECT_EQ(scenes.activeScene().GetRootGameObjects().size(), 3u);
  EXPECT_EQ(previous, "Untitled");
  EXPECT_EQ(loaded, (std::vector<std::string>{"arena"}));
}

TEST_F(SceneTest, ObjectsOfASceneStillLoadingGetNoUpdates) {
  struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  Counter* counter = nullptr;
  scenes.Register("slow", std::vector<SceneBuildStep>{
                              [&](Scene&) { counter = GameObject::Create("c")->AddComponent<Counter>(); },
                              [](Scene&) {},
                          });
  auto op = scenes.LoadSceneAsync("slow");
  // Two frames run both build steps. The component exists by then, but its scene is not active
  // yet.
  runtime.Frames(2, 0.01f);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->updates, 0);
  // One more frame completes the load, as with "arena", and the other gives Update a turn.
  runtime.Frames(2, 0.01f);
  EXPECT_TRUE(op->isDone());
  EXPECT_GT(counter->updates, 0);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAnError) {
  EXPECT_FALSE(scenes.LoadScene("nowhere"));
  // The plain load reports refusal with false, the asynchronous one with a null operation.
  EXPECT_EQ(scenes.LoadSceneAsync("nowhere"), nullptr);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "nowhere"));
}

TEST_F(SceneTest, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
  struct Marker : Component {};
  GameObject::Create("a")->AddComponent<Marker>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Marker>();
  b->SetActive(false);
  // Only "a" counts by default; passing true adds the inactive "b".
  EXPECT_EQ(scenes.FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(scenes.FindObjectsOfType<Marker>(true).size(), 2u);
}

TEST_F(SceneTest, ObjectsMadeWhileASceneUnloadsGoWithIt) {
  struct LeavesSomethingBehind : Component {
    // Creates an object while the old scene is being torn down. It must not slip into the
    // persistent scene or into the new one, where it would outlive the scene it came from.
    void OnDestroy() override { GameObject::Create("left-behind"); }
  };
  GameObject::Create("a")->AddComponent<LeavesSomethingBehind>();
  scenes.LoadScene("menu");
  runtime.Frame(0.01f);
  EXPECT_EQ(GameObject::Find("left-behind"), nullptr);
  EXPECT_TRUE(scenes.persistentScene().objects().empty());
  EXPECT_NE(GameObject::Find("menu-root"), nullptr);
}

}  // namespace
}  // namespace gb
