#pragma once

#include <string>
#include <vector>

#include "tests/arena/ArenaGridFixture.h"

namespace gb {
class BotEntity;
}

namespace gb::test {

// The arena grid fixture with the bot template kBotTemplate registered on every peer.
class BotFixture : public ArenaGridFixture {
 public:
  static constexpr const char* kBotTemplate = "Bot";

 protected:
  void UseBotGrid(std::vector<std::string> rows);
  // Master client: a bot standing at `cell`, with the "Pellet" bomb when `withBomb`; its view id.
  std::int32_t SpawnBot(const Vec3& cell, bool withBomb, const std::string& name = "Robo", std::uint8_t team = 0);
  // The peer's copy of the bot; null when it has none.
  BotEntity* Bot(ArenaPeer& peer, std::int32_t viewId);
};

// A walled square of open cells, `size` cells wide, walls included.
std::vector<std::string> OpenGrid(int size);

}  // namespace gb::test
