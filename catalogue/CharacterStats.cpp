#include "catalogue/CharacterStats.h"

namespace gb {
namespace {

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

void PutInt(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
  auto u = static_cast<std::uint32_t>(value);
  out[at] = static_cast<std::uint8_t>(u >> 24);
  out[at + 1] = static_cast<std::uint8_t>(u >> 16);
  out[at + 2] = static_cast<std::uint8_t>(u >> 8);
  out[at + 3] = static_cast<std::uint8_t>(u);
}

std::int32_t GetInt(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t u = (static_cast<std::uint32_t>(in[at]) << 24) | (static_cast<std::uint32_t>(in[at + 1]) << 16) |
                    (static_cast<std::uint32_t>(in[at + 2]) << 8) | static_cast<std::uint32_t>(in[at + 3]);
  return static_cast<std::int32_t>(u);
}

}  // namespace

CharacterStats operator+(const CharacterStats& a, const CharacterStats& b) {
  return {WrapAdd(a.bombRange, b.bombRange), WrapAdd(a.bombAmount, b.bombAmount), WrapAdd(a.heart, b.heart),
          WrapAdd(a.moveSpeed, b.moveSpeed), a.canKickBomb || b.canKickBomb};
}

CharacterStats operator-(const CharacterStats& a, const CharacterStats& b) {
  return {WrapSub(a.bombRange, b.bombRange), WrapSub(a.bombAmount, b.bombAmount), WrapSub(a.heart, b.heart),
          WrapSub(a.moveSpeed, b.moveSpeed), a.canKickBomb && b.canKickBomb};
}

std::vector<std::uint8_t> CharacterStats::SerializeMethod(const CharacterStats& stats) {
  std::vector<std::uint8_t> out(kWireSize, 0);
  PutInt(out, 0, stats.bombRange);
  PutInt(out, 4, stats.bombAmount);
  PutInt(out, 8, stats.heart);
  PutInt(out, 12, stats.moveSpeed);
  PutInt(out, 16, stats.canKickBomb ? 1 : 0);
  return out;
}

std::optional<CharacterStats> CharacterStats::DeserializeMethod(std::span<const std::uint8_t> payload) {
  if (payload.size() < kWireReadSize) return std::nullopt;
  CharacterStats stats;
  stats.bombRange = GetInt(payload, 0);
  stats.bombAmount = GetInt(payload, 4);
  stats.heart = GetInt(payload, 8);
  stats.moveSpeed = GetInt(payload, 12);
  stats.canKickBomb = GetInt(payload, 16) > 0;
  return stats;
}

}  // namespace gb
