#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/Protocol.h"

namespace gb {

// Writes one message straight into bytes, so that parameter values already in wire form (a
// room's cached state) are copied instead of encoded again. Parameters are counted as they are
// written; the count byte is filled in by each write.
class MessageWriter {
 public:
  MessageWriter(std::vector<std::uint8_t>& out, MessageKind kind, std::uint8_t code,
                ReturnCode returnCode = ReturnCode::Ok, std::string_view text = {});

  void Param(ParamKey key, const Value& value);
  // A parameter whose value is already encoded.
  void EncodedParam(ParamKey key, std::span<const std::uint8_t> value);
  // An object array parameter of count elements, each then added with Element.
  void BeginArrayParam(ParamKey key, std::size_t count);
  void Element(std::span<const std::uint8_t> encodedValue);

  std::size_t size() const { return out_.size(); }

 private:
  void Key(ParamKey key);

  std::vector<std::uint8_t>& out_;
  Writer writer_;
  std::size_t countAt_ = 0;
};

}  // namespace gb
