// Decodes arbitrary bytes as a value and as a message; whatever decodes must encode and
// decode again to the same bytes, and a decoded value never takes more than one Value of
// memory per byte it came from.
#include <cstdlib>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  gb::Value value;
  if (gb::Codec::Decode(bytes, value, error)) {
    if (value.MemoryCost() > sizeof(gb::Value) * size) std::abort();
    std::vector<std::uint8_t> again = gb::Codec::Encode(value);
    gb::Value back;
    if (!gb::Codec::Decode(again, back, error) || gb::Codec::Encode(back) != again) std::abort();
  }
  gb::Message message;
  if (gb::Message::Decode(bytes, message, error)) {
    std::vector<std::uint8_t> again = message.Encode();
    gb::Message back;
    if (!gb::Message::Decode(again, back, error) || back.Encode() != again) std::abort();
  }
  return 0;
}
