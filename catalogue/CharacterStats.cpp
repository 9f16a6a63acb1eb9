/*
 * Combines character stats and converts them to and from their wire form. SerializeMethod and
 * DeserializeMethod have to agree on field order, because the bytes carry no field names.
 * Deserializing also applies the limits, so a result that isn't empty has its four counts in
 * range.
 */
#include "catalogue/CharacterStats.h"

#include "realtime/codec/Codec.h"

namespace gb {
namespace {

// Signed overflow is undefined in C++, so the sum is taken unsigned: 2147483647 + 1 gives
// -2147483648.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

CharacterStats operator+(const CharacterStats& a, const CharacterStats& b) {
  return {WrapAdd(a.bombRange, b.bombRange), WrapAdd(a.bombAmount, b.bombAmount), WrapAdd(a.heart, b.heart),
          WrapAdd(a.moveSpeed, b.moveSpeed), a.canKickBomb || b.canKickBomb};
}

// For kicking this doesn't undo operator+: (a + b) - b ends with b's flag, whatever a had.
CharacterStats operator-(const CharacterStats& a, const CharacterStats& b) {
  return {WrapSub(a.bombRange, b.bombRange), WrapSub(a.bombAmount, b.bombAmount), WrapSub(a.heart, b.heart),
          WrapSub(a.moveSpeed, b.moveSpeed), a.canKickBomb && b.canKickBomb};
}

std::vector<std::uint8_t> CharacterStats::SerializeMethod(const CharacterStats& stats) {
  std::vector<std::uint8_t> out;
  out.reserve(kWireSize);
  Writer w(out);
  for (std::int32_t field : {stats.bombRange, stats.bombAmount, stats.heart, stats.moveSpeed,
                             stats.canKickBomb ? 1 : 0})
    w.U32(static_cast<std::uint32_t>(field));
  // The five fields fill 20 bytes; this adds the five zero bytes that bring the size to 25.
  out.resize(kWireSize, 0);
  return out;
}

std::optional<CharacterStats> CharacterStats::DeserializeMethod(std::span<const std::uint8_t> payload,
                                                                const CharacterStatsLimits& limits) {
  // Payloads of 20 to 24 bytes are accepted too, as the padding isn't needed.
  if (payload.size() < kWireReadSize) return std::nullopt;
  Reader r(payload);
  auto next = [&r] { return static_cast<std::int32_t>(r.U32()); };
  CharacterStats stats;
  // Each call to next() moves the reader on four bytes, so these lines have to stay in wire order.
  stats.bombRange = next();
  stats.bombAmount = next();
  stats.heart = next();
  stats.moveSpeed = next();
  stats.canKickBomb = next() > 0;
  auto within = [](std::int32_t v, std::int32_t max) { return v >= 0 && v <= max; };
  // One bad count rejects the whole payload; nothing is clamped. With a limit of 64, 64 passes and
  // 65 fails, and bytes FF FF FF FF read as -1 and fail.
  if (!within(stats.bombRange, limits.maxBombRange) || !within(stats.bombAmount, limits.maxBombAmount) ||
      !within(stats.heart, limits.maxHeart) || !within(stats.moveSpeed, limits.maxMoveSpeed))
    return std::nullopt;
  return stats;
}

}  // namespace gb
