#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/MatchReport.h"
#include "arena/GameNetworkManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace gb {

class BaseNetworkGameCharacter;
class BaseNetworkGameRule;
class MapData;

// Plays one whole match for the command line: connects (offline or to a server), creates,
// joins or matchmakes a room for the chosen map and rule, lets the bot controller steer the
// local character on --autoplay, follows the match to its end and, once the room is left,
// writes the report and asks the runtime to quit. Lives on an object kept across scene loads.
class MatchSession : public Component {
 public:
  // Seconds an online client waits for the lobby before it gives up on the server.
  static constexpr float kConnectSeconds = 12;
  // Seconds a --join-random client keeps looking for a room before it gives up.
  static constexpr float kJoinSeconds = 30;
  // Seconds after the end during which the report follows the characters' counters as they
  // arrive; the players leave only after the end-of-match countdown.
  static constexpr float kSettleSeconds = 3;

  AppOptions options;
  // The command line's match ends the program; the menu's practice match goes back to the menu,
  // and the session then removes itself.
  bool quitWhenOver = true;
  MapData* map = nullptr;
  BaseNetworkGameRule* rule = nullptr;

  // The process exit code once the session is over; nothing while it runs.
  const std::optional<int>& exitCode() const { return _exitCode; }
  // The report of the finished match, as last taken from the scene.
  const MatchReport& report() const { return _report; }

  void Update() override;
  void OnDestroy() override;

  // The report of the match as the scene shows it now: every character present in rank order,
  // ended by kill when a kill limit is reached, else by time. A match with a clock counts its
  // seconds from the rule's countdown; one without takes `elapsedSeconds`.
  static MatchReport TakeReport(const MapData& map, const BaseNetworkGameRule& rule,
                                std::vector<BaseNetworkGameCharacter*> characters,
                                const BaseNetworkGameCharacter* local, float elapsedSeconds);

 private:
  // Once the match manager is there: the rule's values, the name, the connection.
  void Begin();
  void OnJoinedLobby();
  void OnRoomConnectError(const std::string& message);
  void OnLeft();
  void Fail(int code, const std::string& message);
  void Finish();
  // The program quits, or the session goes when the match was the menu's.
  void End(int code);

  Ref<GameNetworkManager> _manager;
  Ref<BaseNetworkGameCharacter> _framed;  // the local character the map's camera focus follows
  std::vector<std::function<void()>> _unsubscribe;
  bool _begun = false;
  bool _lobbyReached = false;
  bool _roomAsked = false;
  float _startedAt = 0;
  float _retryJoinAt = -1;
  bool _matchSeen = false;
  float _matchSeenAt = 0;
  bool _matchEnded = false;
  float _matchEndedAt = 0;
  bool _leaving = false;
  std::size_t _charactersAtEnd = 0;
  bool _reportFrozen = false;
  bool _autoplayGiven = false;
  MatchReport _report;
  std::optional<int> _exitCode;
};

}  // namespace gb
