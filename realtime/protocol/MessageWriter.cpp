/*
 * Appends one message to a byte vector: the constructor writes the header with a zero parameter
 * count, and each parameter call raises that count before writing its key and value.
 */
#include "realtime/protocol/MessageWriter.h"

namespace gb {

MessageWriter::MessageWriter(std::vector<std::uint8_t>& out, MessageKind kind, std::uint8_t code,
                             ReturnCode returnCode, std::string_view text)
    : out_(out), writer_(out) {
  writer_.U8(static_cast<std::uint8_t>(kind));
  writer_.U8(code);
  if (kind == MessageKind::Response) {
    writer_.U16(static_cast<std::uint16_t>(returnCode));
    writer_.Str(text);
  }
  countAt_ = out_.size();
  writer_.U8(0);
}

void MessageWriter::Key(ParamKey key) {
  // Indexed afresh because out_ may have reallocated since the header was written; countAt_ is an
  // offset into the whole vector, so the message may follow bytes already there.
  ++out_[countAt_];
  writer_.U8(static_cast<std::uint8_t>(key));
}

void MessageWriter::Param(ParamKey key, const Value& value) {
  Key(key);
  writer_.Write(value);
}

void MessageWriter::EncodedParam(ParamKey key, std::span<const std::uint8_t> value) {
  Key(key);
  writer_.Bytes(value.data(), value.size());
}

void MessageWriter::BeginArrayParam(ParamKey key, std::size_t count) {
  Key(key);
  writer_.U8(static_cast<std::uint8_t>(ValueType::ObjectArray));
  writer_.VarUint(static_cast<std::uint32_t>(count));
}

void MessageWriter::Element(std::span<const std::uint8_t> encodedValue) {
  writer_.Bytes(encodedValue.data(), encodedValue.size());
}

}  // namespace gb
