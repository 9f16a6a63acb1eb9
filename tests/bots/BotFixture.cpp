/*
 * Sets up bots for the arena tests. UseBotGrid adds the bot template to what each peer registers,
 * SpawnBot creates a bot on the master client and returns its view id, and Bot turns that id into
 * a given peer's copy. The template has to be in place before a bot can be spawned.
 */
#include "tests/bots/BotFixture.h"

#include <stdexcept>

#include "bots/BotEntity.h"
#include "bots/BotTemplateLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkClient.h"

namespace gb::test {

// Needs a size of at least 2, for the two walls. OpenGrid(9) has cells 1 to 7 open in both
// directions.
std::vector<std::string> OpenGrid(int size) {
  std::vector<std::string> rows(static_cast<std::size_t>(size), "#" + std::string(static_cast<std::size_t>(size - 2), '.') + "#");
  rows.front() = rows.back() = std::string(static_cast<std::size_t>(size), '#');
  return rows;
}

void BotFixture::UseBotGrid(std::vector<std::string> rows) {
  UseGrid(std::move(rows));
  // The earlier callback is kept inside the new one and runs first; simply replacing it would lose
  // its templates.
  auto entities = arena.extraTemplates;
  arena.extraTemplates = [entities](ArenaPeer& peer) {
    if (entities) entities(peer);
    CharacterTemplate bot;
    bot.name = kBotTemplate;
    RegisterBotTemplate(bot);
  };
}

std::int32_t BotFixture::SpawnBot(const Vec3& cell, bool withBomb, const std::string& name, std::uint8_t team) {
  ArenaPeer& master = arena.Master();
  auto s = master.Scope();
  GameObject* object = master.net().InstantiateRoomObject(kBotTemplate, cell, IdentityQuat());
  if (!object) throw std::runtime_error("no bot created");
  auto* bot = object->GetComponent<BotEntity>();
  bot->setPlayerName(name);
  bot->setPlayerTeam(team);
  if (withBomb) bot->setSelectBomb(ArenaScenario::HashOf("Pellet"));
  bot->transform()->setPosition(cell);
  bot->brain().StandStill();
  return bot->viewId();
}

BotEntity* BotFixture::Bot(ArenaPeer& peer, std::int32_t viewId) {
  auto s = peer.Scope();
  NetworkView* view = peer.net().FindView(viewId);
  return view ? view->GetComponent<BotEntity>() : nullptr;
}

}  // namespace gb::test
