// Decodes arbitrary bytes as a value and as a message; whatever decodes must encode and
// decode again to the same bytes, and a decoded value never takes more than one Value of
// memory per byte it came from. Checking without building (Skip, parameters kept in wire form)
// must accept exactly what decoding accepts, and what it keeps must be what decoding built.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/Message.h"

namespace {

// Every parameter key, to keep a whole message in wire form.
const std::array<gb::ParamKey, 256> kEveryKey = [] {
  std::array<gb::ParamKey, 256> keys{};
  for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = static_cast<gb::ParamKey>(k);
  return keys;
}();

// Where a message's parameters start: after its kind, code and, for a response, its return
// code and message.
std::size_t ParamsStart(std::span<const std::uint8_t> bytes) {
  gb::Reader r(bytes);
  std::uint8_t kind = r.U8();
  r.U8();
  if (kind == static_cast<std::uint8_t>(gb::MessageKind::Response)) {
    r.U16();
    r.StrView();
  }
  return r.position();
}

void CheckValue(std::span<const std::uint8_t> bytes) {
  std::string error;
  gb::Value value;
  bool decoded = gb::Codec::Decode(bytes, value, error);
  gb::Reader r(bytes);
  std::size_t n = r.Skip();
  bool skipOk = n > 0 && !r.failed() && r.remaining() == 0;
  if (skipOk != decoded) std::abort();
  if (!decoded) return;
  if (value.MemoryCost() > sizeof(gb::Value) * bytes.size()) std::abort();
  std::vector<std::uint8_t> again = gb::Codec::Encode(value);
  gb::Value back;
  if (!gb::Codec::Decode(again, back, error) || gb::Codec::Encode(back) != again) std::abort();
}

void CheckMessage(std::span<const std::uint8_t> bytes) {
  std::string error;
  gb::Message message;
  bool decoded = gb::Message::Decode(bytes, message, error);
  gb::Message kept;
  if (gb::Message::Decode(bytes, kept, error, kEveryKey) != decoded) std::abort();
  if (!decoded) return;
  std::vector<std::uint8_t> again = message.Encode();
  gb::Message back;
  if (!gb::Message::Decode(again, back, error) || back.Encode() != again) std::abort();

  // Kept in wire form: the same header, and every parameter the value decoding built.
  if (kept.kind != message.kind || kept.code != message.code || kept.returnCode != message.returnCode ||
      kept.debugMessage != message.debugMessage || !kept.params.entries().empty() ||
      kept.params.size() != message.params.size())
    std::abort();
  for (const auto& [key, encoded] : kept.params.encoded()) {
    const gb::Value* built = message.params.Find(key);
    gb::Value value;
    // Compared encoded, since a NaN float is not equal to itself.
    if (!built || !gb::Codec::Decode(encoded.bytes, value, error) ||
        gb::Codec::Encode(value) != gb::Codec::Encode(*built) || encoded.type != built->type() ||
        encoded.MinMemoryCost() > built->MemoryCost())
      std::abort();
  }
  // Its parameters encode to the bytes received; only a response's message length may have
  // come in a longer form than the writer's.
  std::vector<std::uint8_t> keptBytes = kept.Encode();
  std::span<const std::uint8_t> keptParams = std::span(keptBytes).subspan(ParamsStart(keptBytes));
  std::span<const std::uint8_t> inputParams = bytes.subspan(ParamsStart(bytes));
  if (!std::ranges::equal(keptParams, inputParams)) std::abort();
  if (message.kind != gb::MessageKind::Response && keptBytes.size() != bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  CheckValue(bytes);
  CheckMessage(bytes);
  return 0;
}
