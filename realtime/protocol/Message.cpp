/*
 * Turns messages into bytes and back, with their parameters held in two lists, one decoded and one
 * in wire form. Encoding writes the header through MessageWriter, then the decoded parameters,
 * then the encoded ones. Decoding walks the same layout with a single Reader, checks its failure
 * state along the way, and accepts the message only when every byte was consumed.
 */
#include "realtime/protocol/Message.h"

#include <algorithm>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/MessageWriter.h"

namespace gb {

const Value* Parameters::Find(ParamKey key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

const EncodedValue* Parameters::FindEncoded(ParamKey key) const {
  for (const auto& [k, v] : encoded_)
    if (k == key) return &v;
  return nullptr;
}

// Like Set, this searches only its own list. The caller must not store one key through both, or
// EncodeTo would write it twice.
void Parameters::SetEncoded(ParamKey key, EncodedValue value) {
  for (auto& [k, v] : encoded_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  encoded_.emplace_back(key, std::move(value));
}

void Parameters::Set(ParamKey key, Value value) {
  for (auto& [k, v] : entries_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  entries_.emplace_back(key, std::move(value));
}

void Message::EncodeTo(std::vector<std::uint8_t>& out) const {
  MessageWriter w(out, kind, code, returnCode, debugMessage);
  // A message decoded with only some keys kept in wire form can come out in another parameter
  // order than it came in.
  for (const auto& [k, v] : params.entries()) w.Param(k, v);
  for (const auto& [k, v] : params.encoded()) w.EncodedParam(k, v.bytes);
}

std::vector<std::uint8_t> Message::Encode() const {
  std::vector<std::uint8_t> out;
  EncodeTo(out);
  return out;
}

bool Message::Decode(std::span<const std::uint8_t> bytes, Message& out, std::string& error,
                     std::span<const ParamKey> keepEncoded) {
  Reader r(bytes);
  Message m;
  std::uint8_t kind = r.U8();
  if (!r.failed() && (kind < 1 || kind > 3)) r.Fail("unknown message kind " + std::to_string(kind));
  m.kind = static_cast<MessageKind>(kind);
  m.code = r.U8();
  if (m.kind == MessageKind::Response) {
    // The cast through int16 restores the sign: 0xFFFF reads as -1, not 65535.
    m.returnCode = static_cast<ReturnCode>(static_cast<std::int16_t>(r.U16()));
    m.debugMessage = r.Str();
  }
  std::uint8_t count = r.U8();
  m.params.Reserve(count);
  // One bit for each of the 256 keys, shared by both lists: key 70 is bit 6 of seen[1]. Refusing
  // repeats here is what lets AppendUnchecked go without a search.
  std::uint64_t seen[4] = {0, 0, 0, 0};
  for (unsigned i = 0; i < count && !r.failed(); ++i) {
    std::uint8_t key = r.U8();
    if (r.failed()) break;
    std::uint64_t bit = std::uint64_t{1} << (key & 63);
    if (seen[key >> 6] & bit) {
      r.Fail("duplicate parameter key " + std::to_string(key));
      break;
    }
    seen[key >> 6] |= bit;
    if (std::find(keepEncoded.begin(), keepEncoded.end(), static_cast<ParamKey>(key)) != keepEncoded.end()) {
      std::size_t start = r.position();
      EncodedValue e;
      e.values = r.Skip();
      // This check must come before bytes[start], since start can equal the input's size when the
      // message ends after a key.
      if (r.failed()) break;
      e.type = static_cast<ValueType>(bytes[start]);
      e.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(r.position()));
      m.params.SetEncoded(static_cast<ParamKey>(key), std::move(e));
      continue;
    }
    Value v = r.Read();
    m.params.AppendUnchecked(static_cast<ParamKey>(key), std::move(v));
  }
  if (!r.failed() && r.remaining() != 0)
    r.Fail(std::to_string(r.remaining()) + " bytes left after the message");
  if (r.failed()) {
    error = r.error();
    return false;
  }
  // Assigned only on success, so a failed decode leaves the caller's message as it was.
  out = std::move(m);
  return true;
}

}  // namespace gb
