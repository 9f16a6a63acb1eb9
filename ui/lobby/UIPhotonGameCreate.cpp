/*
 * Collects a room's settings in a dialog and hands them to the room manager, either to create a
 * room or to change the one the host is in. Both ways of opening run SetupUIs, which resets the
 * widgets and cascades: a map choice rebuilds the rule list, and a rule choice puts that rule's
 * defaults into the limit fields. ShowForUpdate then loads the room's own values over these, in
 * the same order. The click handlers check _isForUpdate and push the fields out through
 * UpdateNetworkManager, except for the map's scene, which goes to the manager as soon as a map is
 * chosen.
 */
#include "ui/lobby/UIPhotonGameCreate.h"

#include <charconv>

#include "net/BaseNetworkGameInstance.h"
#include "net/BaseNetworkGameManager.h"
#include "net/BaseNetworkGameRule.h"
#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "net/replication/ReplicationKeys.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkClient.h"

namespace gb {

namespace {

using M = SimplePhotonNetworkManager;

// Succeeds only when the number spans the whole text. For "12a" from_chars stops at the "a", so
// the result is false although out already holds 12; callers must check the result before using
// out. Empty text, surrounding spaces and values too large for T fail as well.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The caption a dropdown shows; empty when it has no options.
std::string Caption(const Dropdown& dropdown) {
  const auto& options = dropdown.options();
  if (options.empty()) return {};
  return options[static_cast<std::size_t>(dropdown.value())].text;
}

// An existing instance wins even when its list is empty; the fallback serves only when there is no
// instance. The result points into a list owned elsewhere and must not outlive it.
const std::vector<MapSelection>* CatalogueMaps(const std::vector<MapSelection>& fallback) {
  if (BaseNetworkGameInstance* instance = BaseNetworkGameInstance::Singleton()) return &instance->maps;
  return &fallback;
}

// The fallback stands in for a missing field only. Unreadable text counts as 0, the same number
// KeepWholeNumber writes into such a field.
std::int32_t FieldOr(const Ref<InputField>& field, std::int32_t fallback) {
  if (!field) return fallback;
  std::int32_t value = 0;
  return ParseWhole(field->text(), value) ? value : 0;
}

// A property that is missing or not a 32-bit integer leaves the field as it is, which in
// ShowForUpdate means the rule's default.
void SetFieldFromRoom(const Ref<InputField>& field, const Table& properties, const char* key) {
  if (!field) return;
  if (const Value* v = properties.Find(key); v && v->Is<std::int32_t>())
    field->setText(std::to_string(*v->Get<std::int32_t>()));
}

}  // namespace

void UIPhotonGameCreate::Start() {
  if (!maps.empty()) UpdateNetworkGameInstanceMaps();
}

// Offers the dialog's own maps to the catalogue only while that is empty, so maps already there
// are kept. SetupMaps runs after the copy because it has to find the new list in place.
void UIPhotonGameCreate::UpdateNetworkGameInstanceMaps() {
  BaseNetworkGameInstance* instance = BaseNetworkGameInstance::Singleton();
  if (!instance || !instance->maps.empty()) return;
  instance->maps = maps;
  instance->SetupMaps();
}

// Matches by the caption shown, not by index, so map names need to be distinct: the first match is
// returned. Without a dropdown the first map of the catalogue is the choice.
const MapSelection* UIPhotonGameCreate::GetSelectedMap() const {
  const std::vector<MapSelection>& catalogue = *CatalogueMaps(maps);
  if (!mapList) return catalogue.empty() ? nullptr : &catalogue.front();
  std::string caption = Caption(*mapList);
  for (const MapSelection& map : catalogue)
    if (map.mapName == caption) return &map;
  return nullptr;
}

// Searches gameRules, which OnMapListChange fills, so a map has to be selected first. Null entries
// are skipped.
BaseNetworkGameRule* UIPhotonGameCreate::GetSelectedGameRule() const {
  if (!gameRuleList) return gameRules.empty() ? nullptr : gameRules.front();
  std::string caption = Caption(*gameRuleList);
  for (BaseNetworkGameRule* rule : gameRules)
    if (rule && rule->Title() == caption) return rule;
  return nullptr;
}

// Keeps one end-edit listener per field: the one recorded earlier is removed before the new one is
// added. Without this, each reopening of the dialog would stack another call of the handler.
void UIPhotonGameCreate::InstallEndEdit(const Ref<InputField>& field,
                                        void (UIPhotonGameCreate::*handler)(const std::string&)) {
  for (auto it = _editListeners.begin(); it != _editListeners.end(); ++it) {
    if (it->first.get() != field.get()) continue;
    field->onEndEdit.RemoveListener(it->second);
    _editListeners.erase(it);
    // The erase invalidates the iterator, so the loop has to stop here; a field has one entry at
    // most.
    break;
  }
  auto id = field->onEndEdit.AddListener([this, handler](const std::string& text) { (this->*handler)(text); });
  _editListeners.emplace_back(field, id);
}

void UIPhotonGameCreate::Show() {
  UIBase::Show();
  SetupUIs();
  _isForUpdate = false;
}

void UIPhotonGameCreate::SetupUIs() {
  if (mapList) {
    std::vector<std::string> names;
    for (const MapSelection& map : *CatalogueMaps(maps)) names.push_back(map.mapName);
    mapList->ClearOptions();
    mapList->AddOptions(names);
    mapList->onValueChanged.RemoveListener(_mapListener);
    _mapListener = mapList->onValueChanged.AddListener([this](int value) { OnMapListChange(value); });
  }
  if (inputRoomName) {
    inputRoomName->setText(defaultRoomName);
    InstallEndEdit(inputRoomName, &UIPhotonGameCreate::OnRoomNameChanged);
  }
  if (inputRoomPassword) {
    inputRoomPassword->setText("");
    InstallEndEdit(inputRoomPassword, &UIPhotonGameCreate::OnRoomPasswordChanged);
  }
  if (inputMaxPlayer) {
    inputMaxPlayer->setContentType(InputField::ContentType::IntegerNumber);
    inputMaxPlayer->setText(std::to_string(maxPlayerCustomizable));
    InstallEndEdit(inputMaxPlayer, &UIPhotonGameCreate::OnMaxPlayerChanged);
    // Setting the text may not satisfy the even-number rule, so the handler is run by hand: a
    // limit of 31 with even counts required shows 30. During ShowForUpdate it returns at once.
    OnMaxPlayerChanged(inputMaxPlayer->text());
  }
  OnMapListChange(mapList ? mapList->value() : 0);
  SetObjectsActive(true);
}

void UIPhotonGameCreate::SetObjectsActive(bool createMode) {
  for (const auto& object : createUiObjects)
    if (object) object->SetActive(createMode);
  for (const auto& object : updateUiObjects)
    if (object) object->SetActive(!createMode);
}

void UIPhotonGameCreate::OnMapListChange(int) {
  // Cleared before the map lookup, so that when no map is found the list doesn't go on offering
  // the former map's rules.
  if (gameRuleList) gameRuleList->ClearOptions();
  const MapSelection* map = GetSelectedMap();
  if (!map) {
    Log::Error("Invalid map selection");
    return;
  }
  if (M* manager = M::Singleton()) manager->SetRoomOnlineScene(map->scene);
  if (previewImage) {
    previewImage->setTexture(map->previewImage);
    previewImage->setPlaceholderColor(map->previewColor);
    previewImage->setColor(map->previewImage.empty() ? map->previewColor : Vec4{1, 1, 1, 1});
  }
  gameRules = map->availableGameRules;
  if (gameRuleList) {
    std::vector<std::string> titles;
    // A null rule still gets an empty title, which keeps dropdown positions equal to positions in
    // gameRules. ShowForUpdate relies on this when it selects a rule by index.
    for (BaseNetworkGameRule* rule : gameRules) titles.push_back(rule ? rule->Title() : std::string());
    gameRuleList->AddOptions(titles);
    gameRuleList->onValueChanged.RemoveListener(_ruleListener);
    _ruleListener = gameRuleList->onValueChanged.AddListener([this](int value) { OnGameRuleListChange(value); });
  }
  OnGameRuleListChange(gameRuleList ? gameRuleList->value() : 0);
}

void UIPhotonGameCreate::OnGameRuleListChange(int) {
  BaseNetworkGameRule* rule = GetSelectedGameRule();
  if (!rule) {
    Log::Error("Invalid game rule selection");
    return;
  }
  // Holds references to the dialog's members, so that one loop can treat the four limits alike; it
  // lives only for this call.
  struct Option {
    const Ref<GameObject>& container;
    const Ref<InputField>& input;
    bool has;
    std::int32_t defaultValue;
    void (UIPhotonGameCreate::*handler)(const std::string&);
  };
  const Option options[] = {
      {containerBotCount, inputBotCount, rule->HasOptionBotCount(), rule->DefaultBotCount(),
       &UIPhotonGameCreate::OnBotCountChanged},
      {containerMatchTime, inputMatchTime, rule->HasOptionMatchTime(), rule->DefaultMatchTime(),
       &UIPhotonGameCreate::OnMatchTimeChanged},
      {containerMatchKill, inputMatchKill, rule->HasOptionMatchKill(), rule->DefaultMatchKill(),
       &UIPhotonGameCreate::OnMatchKillChanged},
      {containerMatchScore, inputMatchScore, rule->HasOptionMatchScore(), rule->DefaultMatchScore(),
       &UIPhotonGameCreate::OnMatchScoreChanged},
  };
  for (const Option& o : options) {
    if (o.container) o.container->SetActive(o.has);
    if (!o.input) continue;
    o.input->setContentType(InputField::ContentType::IntegerNumber);
    // Runs for hidden options too, so a limit the rule doesn't offer goes out as its default, and
    // numbers typed for the former rule are dropped.
    o.input->setText(std::to_string(o.defaultValue));
    InstallEndEdit(o.input, o.handler);
  }
}

void UIPhotonGameCreate::KeepWholeNumber(const Ref<InputField>& field, const std::string& text) {
  std::int32_t value = 0;
  if (field && !ParseWhole(text, value)) field->setText("0");
}

// With a limit of 32, "40" and "abc" give 32 and "0" gives 1. When even counts are required, "7"
// gives 6, while 1 stays 1 because lowering it would leave no players. Clamping comes before the
// even step, so an odd limit is rounded down too.
std::uint8_t UIPhotonGameCreate::NormalizedMaxPlayer(const std::string& text) const {
  unsigned int n = 0;
  if (!ParseWhole(text, n) || n > 255) n = maxPlayerCustomizable;
  if (n > maxPlayerCustomizable) n = maxPlayerCustomizable;
  if (n == 0) n = 1;
  if (maxPlayerMustBeEvenNumber && n % 2 == 1 && n > 1) n -= 1;
  return static_cast<std::uint8_t>(n);
}

void UIPhotonGameCreate::OnMaxPlayerChanged(const std::string& text) {
  if (dontApplyUpdates || !inputMaxPlayer) return;
  inputMaxPlayer->setText(std::to_string(NormalizedMaxPlayer(text)));
}

// Name, password and player count are handed over even when no rule is selected. The limits are
// written into the rule object itself, which the map's rule list also points to, so they remain
// there after the dialog closes.
void UIPhotonGameCreate::UpdateNetworkManager() {
  if (dontApplyUpdates) return;
  M* manager = M::Singleton();
  if (!manager) return;
  manager->SetRoomName(inputRoomName ? inputRoomName->text() : defaultRoomName);
  manager->SetRoomPassword(inputRoomPassword ? inputRoomPassword->text() : std::string());
  manager->SetMaxConnections(NormalizedMaxPlayer(inputMaxPlayer ? inputMaxPlayer->text() : "0"));
  BaseNetworkGameRule* rule = GetSelectedGameRule();
  if (!rule) return;
  rule->botCount = FieldOr(inputBotCount, rule->DefaultBotCount());
  rule->matchTime = FieldOr(inputMatchTime, rule->DefaultMatchTime());
  rule->matchKill = FieldOr(inputMatchKill, rule->DefaultMatchKill());
  rule->matchScore = FieldOr(inputMatchScore, rule->DefaultMatchScore());
  ApplyGameRule(*rule);
}

void UIPhotonGameCreate::ApplyGameRule(BaseNetworkGameRule& rule) {
  M* manager = M::Singleton();
  if (!manager) return;
  // The game's manager keeps the rule, writes it into the room it makes or hosts and puts the
  // players in its teams.
  if (auto* game = dynamic_cast<BaseNetworkGameManager*>(manager)) {
    game->SetGameRule(&rule);
    return;
  }
  // For a manager that is not the game's own, the rule travels by name() and not by title;
  // ShowForUpdate compares against the same name.
  manager->SetRoomProperty(ReplicationKeys::CUSTOM_ROOM_GAME_RULE, Value(rule.name()));
  manager->SetRoomProperty(ReplicationKeys::CUSTOM_ROOM_GAME_RULE_BOT_COUNT, Value(rule.botCount));
  manager->SetRoomProperty(ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_TIME, Value(rule.matchTime));
  manager->SetRoomProperty(ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_KILL, Value(rule.matchKill));
  manager->SetRoomProperty(ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_SCORE, Value(rule.matchScore));
}

void UIPhotonGameCreate::OnClickCreateGame() {
  if (_isForUpdate) {
    Log::Warning("The dialog showed for update, cannot use for create game or room");
    return;
  }
  // The settings must reach the manager before the room is created from them.
  UpdateNetworkManager();
  if (M* manager = M::Singleton()) manager->CreateRoom();
  Hide();
}

void UIPhotonGameCreate::OnClickCreateWaitingRoom() {
  if (_isForUpdate) {
    Log::Warning("The dialog showed for update, cannot use for create game or room");
    return;
  }
  UpdateNetworkManager();
  if (M* manager = M::Singleton()) manager->CreateWaitingRoom();
  Hide();
}

void UIPhotonGameCreate::OnClickUpdateWaitingRoom() {
  if (!_isForUpdate) {
    Log::Warning("The dialog not showed for update, cannot use for update waiting room");
    return;
  }
  // Nothing is created here; handing the settings to the manager is the whole update.
  UpdateNetworkManager();
  Hide();
}

void UIPhotonGameCreate::ShowForUpdate() {
  NetworkClient& net = NetworkClient::Instance();
  const Room* room = net.inRoom() ? net.room() : nullptr;
  if (!room || !net.isMasterClient()) {
    Hide();
    return;
  }
  // Calls the base version on purpose: this class's Show would run SetupUIs before
  // dontApplyUpdates is set.
  UIBase::Show();
  // Copied before SetupUIs, which hands a scene to the manager through OnMapListChange; the values
  // loaded below stay those read here.
  const Table properties = room->properties;
  const std::int32_t maxPlayers = room->maxPlayers;
  // While set, OnMaxPlayerChanged and UpdateNetworkManager do nothing, so filling the widgets
  // can't push half-loaded settings out. It must be cleared again before the host edits anything.
  dontApplyUpdates = true;
  SetupUIs();
  if (inputRoomName) {
    const Value* title = properties.Find(ReplicationKeys::CUSTOM_ROOM_ROOM_NAME);
    inputRoomName->setText(title ? title->StringOr() : std::string());
  }
  if (inputRoomPassword) {
    // The server never tells a password back; the host's own one is the room's when it set one.
    const Value* locked = properties.Find(ReplicationKeys::CUSTOM_ROOM_ROOM_PASSWORD);
    M* manager = M::Singleton();
    inputRoomPassword->setText(locked && locked->Or(false) && manager ? manager->roomPassword : std::string());
  }
  if (inputMaxPlayer) inputMaxPlayer->setText(std::to_string(maxPlayers));
  if (const Value* scene = properties.Find(ReplicationKeys::CUSTOM_ROOM_SCENE_NAME); scene && mapList) {
    const std::vector<MapSelection>& catalogue = *CatalogueMaps(maps);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      if (catalogue[i].scene.SceneName() != scene->StringOr()) continue;
      // Selected silently, since OnMapListChange is called once below in any case. If no map has
      // the room's scene, the selection made by SetupUIs stays.
      mapList->SetValueWithoutNotify(static_cast<int>(i));
      break;
    }
    OnMapListChange(mapList->value());
  }
  // Has to follow the map step, which rebuilds gameRules and the dropdown searched here.
  if (const Value* ruleName = properties.Find(ReplicationKeys::CUSTOM_ROOM_GAME_RULE); ruleName && gameRuleList) {
    for (std::size_t i = 0; i < gameRules.size(); ++i) {
      if (!gameRules[i] || gameRules[i]->name() != ruleName->StringOr()) continue;
      gameRuleList->SetValueWithoutNotify(static_cast<int>(i));
      break;
    }
    OnGameRuleListChange(gameRuleList->value());
  }
  // The limits come last because OnGameRuleListChange overwrites these fields with the rule's
  // defaults.
  SetFieldFromRoom(inputBotCount, properties, ReplicationKeys::CUSTOM_ROOM_GAME_RULE_BOT_COUNT);
  SetFieldFromRoom(inputMatchTime, properties, ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_TIME);
  SetFieldFromRoom(inputMatchKill, properties, ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_KILL);
  SetFieldFromRoom(inputMatchScore, properties, ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_SCORE);
  dontApplyUpdates = false;
  // Reverses the create mode that SetupUIs switched on.
  SetObjectsActive(false);
  _isForUpdate = true;
}

}  // namespace gb
