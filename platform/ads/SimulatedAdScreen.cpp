/*
 * Draws a full-screen cover with a countdown, a progress bar and a Skip button while the simulated
 * ads provider shows an ad. Awake builds the whole interface once, hidden, and Update polls the
 * current ads client each frame to show, refresh or hide it. The screen keeps no ad state of its
 * own: the provider holds the timing, and a skip goes straight to it. With another kind of client
 * the cover stays hidden.
 */
#include "platform/ads/SimulatedAdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/SimulatedAdsProvider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PersistentSingleton.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gb {

namespace {

constexpr int kSortingOrder = 1000;  // above every screen of the game
constexpr float kProgressWidth = 420;

RectTransform* Child(const std::string& name, Transform* parent, Vec2 at, Vec2 size) {
  GameObject* object = GameObject::Create(name, parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  return rect;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, Vec2 at, Vec2 size, float fontSize) {
  auto* label = Child(name, parent, at, size)->gameObject()->AddComponent<Text>();
  label->setText(text);
  label->setFontSize(fontSize);
  label->setAlignment(Text::Anchor::MiddleCenter);
  label->setColor({0.96f, 0.96f, 0.98f, 1});
  // Keeps the caption from taking the pointer, since the Skip label is stretched over its button.
  label->setRaycastTarget(false);
  return label;
}

// Null when SetCurrent has installed a client of another type, so callers must check.
SimulatedAdsProvider* SimulatedProvider() { return dynamic_cast<SimulatedAdsProvider*>(&AdsClient::Current()); }

SimulatedAdsProvider* ShowingProvider() {
  SimulatedAdsProvider* provider = SimulatedProvider();
  return provider && provider->isShowing() ? provider : nullptr;
}

}  // namespace

SimulatedAdScreen* SimulatedAdScreen::Singleton() { return PersistentSingleton<SimulatedAdScreen>::Get(); }

void SimulatedAdScreen::Awake() {
  // An instance that fails the claim builds nothing, which leaves _cover unset and makes its
  // Update return at once.
  if (!PersistentSingleton<SimulatedAdScreen>::Claim(this)) return;
  GameObject* canvas = GameObject::Create("SimulatedAdCanvas", transform());
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>()->setSortingOrder(kSortingOrder);

  GameObject* cover = GameObject::Create("SimulatedAd", canvas->transform());
  cover->AddComponent<RectTransform>()->StretchToParent();
  cover->AddComponent<Image>()->setColor({0.02f, 0.02f, 0.04f, 0.97f});
  Label("SimulatedAdTitle", cover->transform(), "Advertisement", {0, 90}, {700, 70}, 44);
  Label("SimulatedAdNote", cover->transform(), "A simulated ad: no real ad is shown.", {0, 35}, {700, 34}, 20)
      ->setColor({0.72f, 0.75f, 0.82f, 1});
  _countdown.Reset(Label("SimulatedAdCountdown", cover->transform(), "", {0, -30}, {700, 40}, 26));
  RectTransform* track = Child("SimulatedAdProgress", cover->transform(), {0, -70}, {kProgressWidth, 8});
  track->gameObject()->AddComponent<Image>()->setColor({1, 1, 1, 0.15f});
  RectTransform* fill = Child("SimulatedAdProgressFill", track->transform(), {0, 0}, {0, 8});
  // Replaces the centred layout from Child: pinned to the track's left edge, the fill grows
  // rightwards as Update widens it.
  fill->SetLayout({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 8});
  fill->gameObject()->AddComponent<Image>()->setColor({0.95f, 0.55f, 0.15f, 1});
  _progress.Reset(fill);

  RectTransform* skipRect = Child(kSkipButtonName, cover->transform(), {0, -130}, {220, 54});
  skipRect->gameObject()->AddComponent<Image>()->setColor({0.95f, 0.55f, 0.15f, 1});
  auto* skip = skipRect->gameObject()->AddComponent<Button>();
  Label(std::string(kSkipButtonName) + "Label", skipRect->transform(), "Skip", {0, 0}, {220, 54}, 24)
      ->GetComponent<RectTransform>()
      ->StretchToParent();
  // The provider is looked up at click time, not captured, because the current client can be
  // replaced; a click after the ad has ended does nothing.
  skip->onClick.AddListener([] {
    if (SimulatedAdsProvider* provider = ShowingProvider()) provider->Skip();
  });
  _cover.Reset(cover);
  // Only the cover is switched off, not this component's own object, so Update can go on running
  // and switch it back on.
  cover->SetActive(false);
}

void SimulatedAdScreen::Update() {
  if (!_cover) return;
  if (!Runtime::Current().options().headless) {
    // Set before a show starts: the provider times an ad from its Show call.
    SimulatedAdsProvider* simulated = SimulatedProvider();
    // Only raises a shorter duration, and never during a show; headless runs keep the provider's
    // own value.
    if (simulated && !simulated->isShowing() && simulated->showDuration() < windowedShowDuration) {
      simulated->setShowDuration(windowedShowDuration);
    }
  }
  SimulatedAdsProvider* provider = ShowingProvider();
  _cover->SetActive(provider != nullptr);
  if (provider && _countdown) {
    // Rounds up, so 2.1 seconds left reads 3 and 0.4 reads "1 second".
    int seconds = static_cast<int>(std::ceil(provider->showRemaining()));
    _countdown->setText("The ad ends in " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"));
  }
  if (provider && _progress) {
    double duration = provider->showDuration();
    // With a duration of 10 and 4 remaining, shown is 0.6 and the fill 252 wide; a zero duration
    // counts as complete, avoiding a division by zero.
    double shown = duration > 0 ? 1 - provider->showRemaining() / duration : 1;
    _progress->setSizeDelta({static_cast<float>(kProgressWidth * std::clamp(shown, 0.0, 1.0)), 8});
  }
}

}  // namespace gb
