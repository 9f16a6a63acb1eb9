/*
 * Drives one match from connection to exit code, mostly by polling. Update waits for the network
 * manager, calls Begin once, then watches the lobby timeout, the join retry, the match's start and
 * end, and the moment to leave. Network events arrive in between through listeners: the lobby
 * event asks for a room, and leaving the room leads to Finish, End or Fail. The two paths share
 * one-way flags such as _matchSeen and _matchEnded. Setting _exitCode in End closes the session,
 * and Update and the handlers then do nothing that could change its result.
 */
#include "app/MatchSession.h"

#include <algorithm>
#include <iostream>

#include "app/ExitCode.h"
#include "arena/CharacterEntity.h"
#include "arena/GameNetworkManager.h"
#include "arena/scene/MapCameraFocus.h"
#include "bots/BotAutoPlayer.h"
#include "catalogue/PlayerSave.h"
#include "net/BaseDeathMatchNetworkGameRule.h"
#include "net/BaseNetworkGameCharacter.h"
#include "net/BaseNetworkGameRule.h"
#include "monetization/MatchRewardHandler.h"
#include "net/MapData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RealtimeApi.h"

namespace gb {

namespace {

// Registers `fn` and returns a closure that removes it again. The closure holds the event by
// reference, so the event must still exist when the closure runs.
template <class... Args, class Fn>
std::function<void()> Listen(Event<Args...>& event, Fn fn) {
  auto id = event.AddListener(std::move(fn));
  return [&event, id] { event.RemoveListener(id); };
}

std::string ServerText(const AppOptions& o) { return o.serverHost + ":" + std::to_string(o.serverPort); }

}  // namespace

MatchReport MatchSession::TakeReport(const MapData& map, const BaseNetworkGameRule& rule,
                                     std::vector<BaseNetworkGameCharacter*> characters,
                                     const BaseNetworkGameCharacter* local, float elapsedSeconds) {
  // Sorts the by-value copy, so the caller's list keeps its order. A negative CompareTo puts `a`
  // ahead, and characters that compare equal stay in the order they were passed in.
  std::stable_sort(characters.begin(), characters.end(),
                   [](const BaseNetworkGameCharacter* a, const BaseNetworkGameCharacter* b) {
                     return a->CompareTo(*b) < 0;
                   });
  MatchReport report;
  report.map = map.name();
  report.rule = rule.name();
  std::int32_t mostKills = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    BaseNetworkGameCharacter* c = characters[i];
    report.ranking.push_back({c->ToScore(), c->IsBot()});
    mostKills = std::max(mostKills, c->KillCount());
    // The rank stays 0 when `local` is null or not among the characters.
    if (c == local) report.localRank = static_cast<std::int32_t>(i) + 1;
  }
  // In a team game the limit is measured against the better team's total, not the best single
  // player.
  if (rule.IsTeamGameplay()) mostKills = std::max(rule.TeamKillA(), rule.TeamKillB());
  // With a limit of 20, a best count of 20 gives kKill and 19 gives kTime. A limit of 0 counts as
  // no limit. When the clock has run out as well, a reached limit still wins.
  bool killLimit = rule.HasOptionMatchKill() && rule.MatchKill() >= 1 && mostKills >= rule.MatchKill();
  report.endedBy = killLimit ? MatchEnd::kKill : MatchEnd::kTime;
  // With a match time of 300 and 12.5 seconds left on the countdown, the match lasted 287.5
  // seconds. A countdown slightly below zero is clamped, so the result never exceeds 300.
  bool clocked = rule.HasOptionMatchTime() && rule.MatchTime() >= 1;
  report.matchSeconds =
      clocked ? static_cast<float>(rule.MatchTime()) - std::max(0.0f, rule.MatchTimeCountdown()) : elapsedSeconds;
  return report;
}

// Order matters here: the options are written into the rule before OnJoinedLobby hands it to the
// manager, and the listeners are in place before the connection starts, so an event raised during
// the connecting call is not missed.
void MatchSession::Begin() {
  _manager = GameNetworkManager::Singleton();
  if (!map || !rule) {
    Fail(ExitCode::kUnexpectedError, "the match cannot start without a map and a rule");
    return;
  }
  // Only options that were given replace the rule's own values.
  if (options.bots) rule->botCount = *options.bots;
  if (options.matchTime) rule->matchTime = *options.matchTime;
  if (options.matchKill) rule->matchKill = *options.matchKill;
  _manager->onlineScene = map->scene;
  if (!options.playerName.empty()) PlayerSave::SetPlayerName(options.playerName);
  std::string name = PlayerSave::GetPlayerName();
  NetworkClient::Instance().setNickname(name.empty() ? "Player" : name);

  using M = SimplePhotonNetworkManager;
  // Each listener captures `this`, so the returned closures are kept for OnDestroy to run before
  // the session is gone.
  _unsubscribe.push_back(Listen(M::onJoinedLobby(), [this] { OnJoinedLobby(); }));
  _unsubscribe.push_back(Listen(M::onConnectionError(), [this](DisconnectCause cause) {
    Fail(ExitCode::kConnectionFailed,
         "cannot play on " + ServerText(options) + ": the connection failed (" + DisconnectCauseName(cause) + ")");
  }));
  _unsubscribe.push_back(Listen(M::onRoomConnectError(), [this](std::int16_t code, const std::string& message) {
    OnRoomConnectError(message + " (code " + std::to_string(code) + ")");
  }));
  _unsubscribe.push_back(Listen(M::onLeftRoom(), [this] { OnLeft(); }));
  _unsubscribe.push_back(Listen(M::onDisconnected(), [this] { OnLeft(); }));

  // Both the wait for the lobby and the time limit of a random join are counted from this moment.
  _startedAt = Time::unscaledTime();
  if (options.match == MatchMode::kOffline) {
    _manager->PlayOffline();
  } else {
    _manager->masterAddress = options.serverHost;
    _manager->masterPort = options.serverPort;
    Log::Info("[MatchSession] Connecting to " + ServerText(options) + ".");
    _manager->ConnectToMaster();
  }
}

// Without this, the events would go on calling into a destroyed session.
void MatchSession::OnDestroy() {
  for (auto& unsubscribe : _unsubscribe) unsubscribe();
  _unsubscribe.clear();
}

void MatchSession::OnJoinedLobby() {
  // Set ahead of the guard, so any lobby event stops the connection timeout in Update. The guard
  // then lets only the first one ask for a room.
  _lobbyReached = true;
  if (_roomAsked || _exitCode) return;
  _roomAsked = true;
  switch (options.match) {
    case MatchMode::kOffline:
    case MatchMode::kCreateRoom:
      // The rule, and the title if there is one, must be set before the room is created. An
      // offline match takes the same path as an online one.
      _manager->SetGameRule(rule);
      if (!options.roomTitle.empty()) _manager->SetRoomName(options.roomTitle);
      _manager->CreateRoom();
      break;
    case MatchMode::kJoinRandom:
      _manager->JoinRandomRoom();
      break;
    case MatchMode::kMatchmaking:
      _manager->SetGameRule(rule);
      _manager->StartMatchMaking();
      break;
    case MatchMode::kNone:
      break;
  }
}

// For a random join started at second 100, an error at 104 schedules another try at 105, while an
// error at 130 or later ends the session.
void MatchSession::OnRoomConnectError(const std::string& message) {
  if (_exitCode) return;
  // A room to join may not be open yet: look again a little later, up to the time limit.
  if (options.match == MatchMode::kJoinRandom && Time::unscaledTime() - _startedAt < kJoinSeconds) {
    _retryJoinAt = Time::unscaledTime() + 1;
    return;
  }
  Fail(ExitCode::kConnectionFailed, "no room to play in: " + message);
}

void MatchSession::Update() {
  if (_exitCode) return;
  // The manager may appear some frames after this component, so the session checks each frame and
  // begins once.
  if (!_begun) {
    if (!GameNetworkManager::Singleton()) return;
    _begun = true;
    Begin();
    return;
  }
  if (!_manager) {
    Fail(ExitCode::kUnexpectedError, "the match manager went away during the match");
    return;
  }
  float now = Time::unscaledTime();
  if (!_lobbyReached && now - _startedAt > kConnectSeconds) {
    Fail(ExitCode::kConnectionFailed, "cannot play on " + ServerText(options) + ": no answer within " +
                                          std::to_string(static_cast<int>(kConnectSeconds)) + " seconds");
    return;
  }
  if (_retryJoinAt >= 0 && now >= _retryJoinAt) {
    // Cleared before the call, so an error raised while joining can schedule the next try without
    // being overwritten. A value of -1 means no try is pending.
    _retryJoinAt = -1;
    _manager->JoinRandomRoom();
  }
  BaseNetworkGameCharacter* local = BaseNetworkGameCharacter::Local();
  // The map's camera frames the map around the local character, as practice does.
  if (local && _framed.get() != local && MapCameraFocus::Follow(local->transform())) _framed.Reset(local);
  // Given once per session, and a bot controller that is already on the character is kept rather
  // than doubled.
  if (options.autoplay && local && !_autoplayGiven) {
    _autoplayGiven = true;
    if (!local->gameObject()->GetComponent<BotAutoPlayer>()) local->gameObject()->AddComponent<BotAutoPlayer>();
  }
  BaseNetworkGameRule* current = _manager->gameRule();
  // Nothing below runs until the rule, the scene and the room are all there, and it stops again
  // once the room is left.
  if (!current || !_manager->onlineSceneLoaded || !NetworkClient::Instance().inRoom()) return;
  if (!_matchSeen) {
    _matchSeen = true;
    // Start of the elapsed time that TakeReport uses when the rule has no clock.
    _matchSeenAt = now;
    Log::Info("[MatchSession] The match on " + map->name() + " (" + current->name() + ") has begun.");
  }
  if (!_matchEnded && _manager->IsMatchEnded()) {
    _matchEnded = true;
    _matchEndedAt = now;
  }
  if (!_matchEnded) return;
  // After the end the counters settle on every client; the report follows them for a few seconds,
  // well before the players leave, or until a character leaves with its player.
  if (!_reportFrozen && now - _matchEndedAt > kSettleSeconds) _reportFrozen = true;
  // Once the report is frozen the scene is no longer searched. The empty list leads to the else
  // branch, which leaves the report alone.
  auto characters = _reportFrozen ? std::vector<BaseNetworkGameCharacter*>{}
                                  : Runtime::Current().scenes().FindObjectsOfType<BaseNetworkGameCharacter>();
  // The count may grow but not shrink: after a report with 8 characters, a frame with 7 freezes
  // the report, so the player who left stays in the ranking.
  if (!_reportFrozen && characters.size() >= _charactersAtEnd) {
    _charactersAtEnd = characters.size();
    _report = TakeReport(*map, *current, characters, local, _matchEndedAt - _matchSeenAt);
    // The menu pays a recorded reward and forgets it; the report keeps what was recorded.
    if (MatchRewardHandler::lastMatchRank() > 0) _report.reward = MatchRewardHandler::lastMatchReward().currencies;
  } else {
    _reportFrozen = true;
  }
  // A client that did not end the match itself has no countdown: it leaves as a person would.
  float countdown = 10;
  if (auto* deathMatch = dynamic_cast<BaseDeathMatchNetworkGameRule*>(current))
    countdown = static_cast<float>(deathMatch->endMatchCountDown);
  // Two seconds are added to the countdown, so a countdown of 10 means leaving after 12. _leaving
  // keeps LeaveRoom from being called again on later frames.
  if (!_leaving && now - _matchEndedAt > countdown + 2) {
    _leaving = true;
    _manager->LeaveRoom();
  }
}

// Leaving the room and disconnecting both arrive here. If both are raised, _exitCode makes the
// second one a no-op.
void MatchSession::OnLeft() {
  if (_exitCode) return;
  if (!quitWhenOver) {
    // The menu's practice: back in the menu however the room was left.
    if (_matchEnded || _matchSeen) End(ExitCode::kOk);
    return;
  }
  if (_matchEnded) {
    Finish();
  } else if (_matchSeen) {
    Fail(ExitCode::kConnectionFailed, "the room was left before the match ended");
  }
}

// The first outcome stands: a later failure is neither printed nor allowed to change the exit
// code.
void MatchSession::Fail(int code, const std::string& message) {
  if (_exitCode) return;
  std::cerr << "gridblast: " << message << std::endl;
  End(code);
}

void MatchSession::End(int code) {
  // Set before quitting or destroying, so events raised on the way out find the session already
  // over.
  _exitCode = code;
  if (quitWhenOver) {
    Runtime::Current().Quit();
  } else {
    Destroy(gameObject());
  }
}

void MatchSession::Finish() {
  int code = ExitCode::kOk;
  if (!quitWhenOver) {
    Log::Info("[MatchSession] " + MatchReportSummary(_report));
    End(ExitCode::kOk);
    return;
  }
  if (!options.report.empty()) {
    // A report that cannot be written changes the exit code, but the summary is still printed
    // below.
    if (auto error = WriteMatchReport(_report, options.report, options.reportOutput)) {
      std::cerr << "gridblast: " << *error << std::endl;
      code = ExitCode::kNoReport;
    }
  }
  std::cout << MatchReportSummary(_report) << std::flush;
  End(code);
}

}  // namespace gb
