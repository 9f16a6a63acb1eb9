#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "realtime/codec/Value.h"

namespace gb {

// Writes values in the wire form of docs/protocol.md: a type tag byte, then the payload,
// integers big-endian, lengths and counts as unsigned LEB128.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void U64(std::uint64_t v);
  void VarUint(std::uint32_t v);
  void F32(float v);
  void Bytes(const void* data, std::size_t n);
  void Str(std::string_view s);
  void Write(const Value& v);

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads the wire form with every length checked against the bytes left. The first error
// stops the reader: later reads return zero values and failed() stays true.
//
// A container's count is checked against the bytes left minus those already promised to the
// entries still to come in the containers around it (each entry takes at least one byte, a
// table entry three but for one empty key), so a message whose counts cannot all be true is refused before anything
// is reserved, and all reserved entries together never outnumber the message's bytes.
class Reader {
 public:
  static constexpr int kDefaultMaxDepth = 16;

  explicit Reader(std::span<const std::uint8_t> data, int maxDepth = kDefaultMaxDepth)
      : data_(data), maxDepth_(maxDepth) {}

  std::uint8_t U8() {
    if (!Need(1, "byte")) return 0;
    return data_[pos_++];
  }
  std::uint16_t U16() {
    if (!Need(2, "int16")) return 0;
    std::uint16_t v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4, "int32")) return 0;
    std::uint32_t v = (std::uint32_t{data_[pos_]} << 24) | (std::uint32_t{data_[pos_ + 1]} << 16) |
                      (std::uint32_t{data_[pos_ + 2]} << 8) | std::uint32_t{data_[pos_ + 3]};
    pos_ += 4;
    return v;
  }
  std::uint64_t U64() {
    std::uint64_t hi = U32();
    return (hi << 32) | U32();
  }
  std::uint32_t VarUint() {
    if (Need(1, "length") && data_[pos_] < 0x80) return data_[pos_++];
    return VarUintLong();
  }
  float F32();
  std::string Str();
  // One value; depth counts nested arrays and tables.
  Value Read() { return ReadAt(0); }
  // Checks one value exactly as Read does but builds nothing; returns how many values it
  // holds, itself and every nested one (0 after a failure).
  std::size_t Skip() { return SkipAt(0); }
  // A string's bytes without copying them; valid while the data is.
  std::string_view StrView();

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  std::size_t position() const { return pos_; }
  void Fail(std::string message);

 private:
  Value ReadAt(int depth);
  std::size_t SkipAt(int depth);
  // Fails the reader unless the container's nesting is allowed.
  bool Enter(int depth);
  // Owes need bytes to a container's count entries out of the bytes not yet owed; fails the
  // reader when they cannot fit.
  bool Promise(std::size_t need, std::uint32_t count, const char* what);
  bool Need(std::size_t n, const char* what) {
    if (!failed_ && n <= data_.size() - pos_) return true;
    return NeedFailed(n, what);
  }
  bool NeedFailed(std::size_t n, const char* what);
  std::uint32_t VarUintLong();

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::size_t promised_ = 0;  // bytes owed to entries not yet read of the open containers
  int maxDepth_;
  std::string error_;
  bool failed_ = false;
};

// One value kept in wire form: checked as decoding checks it, but not built, so that a
// value the server only passes on costs a copy of its bytes.
struct EncodedValue {
  ValueType type = ValueType::Null;
  std::vector<std::uint8_t> bytes;  // the whole value, type tag first
  std::size_t values = 0;           // values it holds, itself and nested ones

  // A lower bound of what decoding it would take in memory (Value::MemoryCost).
  std::size_t MinMemoryCost() const { return values * sizeof(Value); }
};

// Whole-buffer helpers.
class Codec {
 public:
  static std::vector<std::uint8_t> Encode(const Value& value);
  static void EncodeTo(const Value& value, std::vector<std::uint8_t>& out);
  // Decodes exactly one value filling the buffer. On failure returns false and sets error.
  static bool Decode(std::span<const std::uint8_t> bytes, Value& out, std::string& error,
                     int maxDepth = Reader::kDefaultMaxDepth);
};

}  // namespace gb
