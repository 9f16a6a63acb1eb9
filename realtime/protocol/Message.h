#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "realtime/codec/Codec.h"
#include "realtime/codec/Value.h"
#include "realtime/protocol/Protocol.h"

namespace gb {

// Parameters of one message, keyed by ParamKey, in insertion order. A parameter is either
// decoded (Find, Get) or kept in wire form (FindEncoded), never both.
class Parameters {
 public:
  const Value* Find(ParamKey key) const;
  void Set(ParamKey key, Value value);
  bool Has(ParamKey key) const { return Find(key) != nullptr; }

  // Typed reads that answer fallback when the key is missing or holds another type.
  template <typename T>
  T Get(ParamKey key, T fallback = T{}) const {
    const Value* v = Find(key);
    return v ? v->Or<T>(std::move(fallback)) : fallback;
  }
  template <typename T>
  const T* GetPtr(ParamKey key) const {
    const Value* v = Find(key);
    return v ? v->Get<T>() : nullptr;
  }

  // A parameter kept in wire form, or nullptr.
  const EncodedValue* FindEncoded(ParamKey key) const;
  void SetEncoded(ParamKey key, EncodedValue value);

  // Decoded and encoded parameters together.
  std::size_t size() const { return entries_.size() + encoded_.size(); }
  const std::vector<std::pair<ParamKey, Value>>& entries() const { return entries_; }
  const std::vector<std::pair<ParamKey, EncodedValue>>& encoded() const { return encoded_; }
  void AppendUnchecked(ParamKey key, Value value) { entries_.emplace_back(key, std::move(value)); }
  void Reserve(std::size_t n) { entries_.reserve(n); }

 private:
  std::vector<std::pair<ParamKey, Value>> entries_;
  std::vector<std::pair<ParamKey, EncodedValue>> encoded_;
};

// One protocol message: a request, a response or an event.
struct Message {
  MessageKind kind = MessageKind::Request;
  std::uint8_t code = 0;
  ReturnCode returnCode = ReturnCode::Ok;  // responses only
  std::string debugMessage;                // responses only
  Parameters params;

  static Message Request(OpCode op) { return Message{MessageKind::Request, static_cast<std::uint8_t>(op), {}, {}, {}}; }
  static Message Event(EventCode ev) { return Message{MessageKind::Event, static_cast<std::uint8_t>(ev), {}, {}, {}}; }
  static Message Response(OpCode op, ReturnCode rc = ReturnCode::Ok, std::string text = {}) {
    return Message{MessageKind::Response, static_cast<std::uint8_t>(op), rc, std::move(text), {}};
  }

  Message& With(ParamKey key, Value value) {
    params.Set(key, std::move(value));
    return *this;
  }

  OpCode op() const { return static_cast<OpCode>(code); }
  EventCode event() const { return static_cast<EventCode>(code); }

  void EncodeTo(std::vector<std::uint8_t>& out) const;
  std::vector<std::uint8_t> Encode() const;
  // Decodes one whole message; false with a reason for anything malformed (unknown kind,
  // truncated or trailing bytes, duplicate keys, too deep, ...). The parameters under
  // keepEncoded are checked just as strictly but kept in wire form instead of built.
  static bool Decode(std::span<const std::uint8_t> bytes, Message& out, std::string& error,
                     std::span<const ParamKey> keepEncoded = {});
};

}  // namespace gb
