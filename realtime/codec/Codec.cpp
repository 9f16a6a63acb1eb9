/*
 * Converts Values to bytes and back. Writer appends a tag and payload to a vector the caller owns,
 * and container payloads recurse through Write. Reader walks a borrowed span with one position:
 * ReadAt builds the value, while SkipAt only checks and counts it, so a change to the checks in
 * one must be made in the other. Both lean on Need for the bytes left, Enter for the nesting depth
 * and Promise for container counts, and all three end in Fail, which stops the reader.
 * Codec::Decode adds the demand that one value fill the whole buffer.
 */
#include "realtime/codec/Codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gb {

void Writer::U16(std::uint16_t v) {
  std::size_t n = out_.size();
  out_.resize(n + 2);
  out_[n] = static_cast<std::uint8_t>(v >> 8);
  out_[n + 1] = static_cast<std::uint8_t>(v);
}

void Writer::U32(std::uint32_t v) {
  std::size_t n = out_.size();
  out_.resize(n + 4);
  std::uint8_t* p = out_.data() + n;
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

void Writer::U64(std::uint64_t v) {
  U32(static_cast<std::uint32_t>(v >> 32));
  U32(static_cast<std::uint32_t>(v));
}

// Sends seven bits per byte, lowest group first, with the top bit set while more follow. For 300
// the first byte is 0xAC (the cast drops the higher bits), then 300 >> 7 = 2 gives 0x02. Zero
// still takes one byte.
void Writer::VarUint(std::uint32_t v) {
  while (v >= 0x80) {
    out_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(v));
}

void Writer::F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }

void Writer::Bytes(const void* data, std::size_t n) {
  // An empty vector or view may hand over a null pointer, which memcpy must not be given even for
  // a size of zero.
  if (n == 0) return;
  std::size_t at = out_.size();
  out_.resize(at + n);
  std::memcpy(out_.data() + at, data, n);
}

void Writer::Str(std::string_view s) {
  VarUint(static_cast<std::uint32_t>(s.size()));
  Bytes(s.data(), s.size());
}

void Writer::Write(const Value& value) {
  // The tag is written once here, so the overloads below write only what follows it. Nested values
  // go back through Write and so get tags of their own.
  U8(static_cast<std::uint8_t>(value.type()));
  struct Payload {
    Writer& w;
    void operator()(std::monostate) const {}
    void operator()(bool v) const { w.U8(v ? 1 : 0); }
    void operator()(std::uint8_t v) const { w.U8(v); }
    void operator()(std::int8_t v) const { w.U8(static_cast<std::uint8_t>(v)); }
    void operator()(std::int16_t v) const { w.U16(static_cast<std::uint16_t>(v)); }
    void operator()(std::int32_t v) const { w.U32(static_cast<std::uint32_t>(v)); }
    void operator()(std::int64_t v) const { w.U64(static_cast<std::uint64_t>(v)); }
    void operator()(float v) const { w.F32(v); }
    void operator()(double v) const { w.U64(std::bit_cast<std::uint64_t>(v)); }
    void operator()(const std::string& v) const { w.Str(v); }
    void operator()(const ByteArray& v) const {
      w.VarUint(static_cast<std::uint32_t>(v.size()));
      w.Bytes(v.data(), v.size());
    }
    void operator()(const Int32Array& v) const {
      w.VarUint(static_cast<std::uint32_t>(v.size()));
      for (std::int32_t x : v) w.U32(static_cast<std::uint32_t>(x));
    }
    void operator()(const ValueArray& v) const {
      w.VarUint(static_cast<std::uint32_t>(v.size()));
      for (const Value& x : v) w.Write(x);
    }
    // Keys carry no type tag, since they are always strings; only the values do. Entries go out in
    // the table's own order.
    void operator()(const Table& v) const {
      w.VarUint(static_cast<std::uint32_t>(v.size()));
      for (const TableEntry& e : v) {
        w.Str(e.key);
        w.Write(e.value);
      }
    }
    void operator()(const WireVec3& v) const {
      w.F32(v.x);
      w.F32(v.y);
      w.F32(v.z);
    }
    void operator()(const WireQuat& v) const {
      w.F32(v.x);
      w.F32(v.y);
      w.F32(v.z);
      w.F32(v.w);
    }
    void operator()(const CustomValue& v) const {
      w.U8(v.code);
      w.VarUint(static_cast<std::uint32_t>(v.bytes.size()));
      w.Bytes(v.bytes.data(), v.bytes.size());
    }
  };
  std::visit(Payload{*this}, value.storage());
}

void Reader::Fail(std::string message) {
  // The position must be read before it is moved to the end below. Later failures keep the first
  // message, which is the one that names the real cause.
  if (!failed_) error_ = std::move(message) + " at byte " + std::to_string(pos_);
  failed_ = true;
  pos_ = data_.size();
}

bool Reader::NeedFailed(std::size_t n, const char* what) {
  if (failed_) return false;
  Fail(std::string("truncated ") + what + ": need " + std::to_string(n) + " bytes, have " +
       std::to_string(remaining()));
  return false;
}

// Adds to the running debt in promised_, which the caller must pay back entry by entry as it reads
// them. With 10 bytes left and 3 already owed, a need of 8 is refused because only 7 are free.
bool Reader::Promise(std::size_t need, std::uint32_t count, const char* what) {
  if (failed_) return false;
  // A string before may have eaten into bytes promised to its siblings: then nothing is free.
  if (promised_ + need <= remaining()) {
    promised_ += need;
    return true;
  }
  std::size_t free = remaining() > promised_ ? remaining() - promised_ : 0;
  Fail(std::string(what) + " of " + std::to_string(count) + " entries cannot fit the " +
       std::to_string(free) + " bytes not already owed to the entries around it");
  return false;
}

// Starts again at the first byte, because the inline VarUint has not moved past it when it calls
// here. The bytes AC 02 give 0x2C + (2 << 7) = 300.
std::uint32_t Reader::VarUintLong() {
  std::uint32_t v = 0;
  for (int i = 0; i < 5; ++i) {
    if (!Need(1, "length")) return 0;
    std::uint8_t b = data_[pos_++];
    // The fifth byte lands at bit 28, so only four of its bits fit. The test also refuses a set
    // continuation bit there, so the loop returns by the fifth byte at the latest.
    if (i == 4 && b > 0x0F) {
      Fail("length does not fit 32 bits");
      return 0;
    }
    v |= std::uint32_t{b & 0x7Fu} << (7 * i);
    if (!(b & 0x80)) return v;
  }
  return v;
}

float Reader::F32() { return std::bit_cast<float>(U32()); }

std::string Reader::Str() { return std::string(StrView()); }

std::string_view Reader::StrView() {
  std::uint32_t n = VarUint();
  // An empty view stands for both a failure and an empty string, so callers that care must ask
  // failed().
  if (!Need(n, "string")) return {};
  std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  return s;
}

bool Reader::Enter(int depth) {
  // The outermost container is at depth 0, so a limit of 16 allows sixteen containers inside each
  // other and refuses the seventeenth. Plain values do not count.
  if (depth < maxDepth_) return true;
  Fail("nesting deeper than " + std::to_string(maxDepth_));
  return false;
}

Value Reader::ReadAt(int depth) {
  std::uint8_t tag = U8();
  if (failed()) return {};
  switch (static_cast<ValueType>(tag)) {
    case ValueType::Null: return {};
    case ValueType::Bool: {
      std::uint8_t b = U8();
      if (b > 1) Fail("bool byte " + std::to_string(b) + " is neither 0 nor 1");
      return Value(b == 1);
    }
    case ValueType::Byte: return Value(U8());
    case ValueType::SByte: return Value(static_cast<std::int8_t>(U8()));
    case ValueType::Int16: return Value(static_cast<std::int16_t>(U16()));
    case ValueType::Int32: return Value(static_cast<std::int32_t>(U32()));
    case ValueType::Int64: return Value(static_cast<std::int64_t>(U64()));
    case ValueType::Float: return Value(F32());
    case ValueType::Double: return Value(std::bit_cast<double>(U64()));
    case ValueType::String: return Value(Str());
    case ValueType::ByteArray: {
      std::uint32_t n = VarUint();
      // Checked before the copy, so a false length cannot cause an allocation larger than the
      // input.
      if (!Need(n, "byte array")) return {};
      ByteArray a(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                  data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
      pos_ += n;
      return Value(std::move(a));
    }
    case ValueType::Int32Array: {
      std::uint32_t n = VarUint();
      // Widened before multiplying: in 32 bits a count of 0x40000000 times 4 would wrap to 0 and
      // pass the check.
      if (!Need(std::size_t{n} * 4, "int32 array")) return {};
      Int32Array a(n);
      for (std::uint32_t i = 0; i < n; ++i) a[i] = static_cast<std::int32_t>(U32());
      return Value(std::move(a));
    }
    case ValueType::ObjectArray: {
      if (!Enter(depth)) return {};
      // Every element takes at least its tag byte.
      std::uint32_t n = VarUint();
      if (!Promise(n, n, "object array")) return {};
      ValueArray a;
      a.reserve(n);
      for (std::uint32_t i = 0; i < n && !failed(); ++i) {
        // The element's byte is repaid just before it is read, so that a nested container sees
        // only what its later siblings are owed. In an array of two whose first element is an
        // array, one byte stays owed; if two bytes remain after the inner count, that count may be
        // 1 but not 2.
        promised_ -= 1;
        a.push_back(ReadAt(depth + 1));
      }
      return Value(std::move(a));
    }
    case ValueType::Table: {
      if (!Enter(depth)) return {};
      // Every entry takes a key length byte, a key byte and a tag byte, except that one key
      // may be empty.
      std::uint32_t n = VarUint();
      // Keys are distinct, so at most one is empty. Three entries need at least 2 * 3 + 2 = 8
      // bytes.
      std::size_t keyBytesOwed = n > 0 ? n - 1 : 0;
      if (!Promise(2 * std::size_t{n} + keyBytesOwed, n, "table")) return {};
      Table t;
      t.Reserve(n);
      for (std::uint32_t i = 0; i < n && !failed(); ++i) {
        promised_ -= 2;
        std::string key = Str();
        if (failed()) break;
        // An empty key repays nothing. If no key is empty there is one more key than bytes owed,
        // and the second test keeps the last one from repaying too much.
        if (!key.empty() && keyBytesOwed > 0) {
          promised_ -= 1;
          --keyBytesOwed;
        }
        // AppendUnchecked does not look for the key itself, so this test is what keeps the table's
        // keys distinct.
        if (t.Contains(key)) {
          Fail("duplicate table key \"" + key + "\"");
          break;
        }
        Value v = ReadAt(depth + 1);
        t.AppendUnchecked(std::move(key), std::move(v));
      }
      return Value(std::move(t));
    }
    case ValueType::Vector3: {
      // Asking for all twelve bytes at once makes a short input fail as a vector3 and not as one
      // of its floats.
      if (!Need(12, "vector3")) return {};
      WireVec3 v;
      v.x = F32();
      v.y = F32();
      v.z = F32();
      return Value(v);
    }
    case ValueType::Rotation: {
      if (!Need(16, "rotation")) return {};
      WireQuat q;
      q.x = F32();
      q.y = F32();
      q.z = F32();
      q.w = F32();
      return Value(q);
    }
    case ValueType::Custom: {
      CustomValue c;
      c.code = U8();
      std::uint32_t n = VarUint();
      if (!Need(n, "custom value")) return {};
      c.bytes.assign(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                     data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
      pos_ += n;
      return Value(std::move(c));
    }
  }
  // Steps back so that the error gives the position of the tag itself.
  pos_--;
  Fail("unknown type tag " + std::to_string(tag));
  return {};
}

namespace {

// How many bytes at the start of bytes are null tags (zero), counted a word at a time.
std::size_t NullRun(std::span<const std::uint8_t> bytes) {
  // NullRun looks for zero bytes, so it is right only while Null is tag zero.
  static_assert(static_cast<std::uint8_t>(ValueType::Null) == 0);
  std::size_t i = 0;
  // Stops at the first word that is not all zero, and the byte loop then finds the exact end. With
  // 11 zeros, one word passes and the byte loop adds three. Comparing with zero makes byte order
  // irrelevant.
  for (std::uint64_t word; i + sizeof word <= bytes.size(); i += sizeof word) {
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (word != 0) break;
  }
  while (i < bytes.size() && bytes[i] == 0) ++i;
  return i;
}

}  // namespace

std::size_t Reader::SkipAt(int depth) {
  // The checks of ReadAt in the same order; a value fails here exactly when it fails there.
  std::uint8_t tag = U8();
  if (failed()) return 0;
  auto skip = [&](std::size_t n, const char* what) {
    // The position moves only after a successful check. After a failure it is already at the end,
    // and adding n would make remaining() wrap around.
    if (Need(n, what)) pos_ += n;
  };
  switch (static_cast<ValueType>(tag)) {
    case ValueType::Null: break;
    case ValueType::Bool: {
      std::uint8_t b = U8();
      if (b > 1) Fail("bool byte " + std::to_string(b) + " is neither 0 nor 1");
      break;
    }
    case ValueType::Byte:
    case ValueType::SByte: skip(1, "byte"); break;
    case ValueType::Int16: skip(2, "int16"); break;
    case ValueType::Int32: skip(4, "int32"); break;
    case ValueType::Float: skip(4, "float"); break;
    case ValueType::Int64: skip(8, "int64"); break;
    case ValueType::Double: skip(8, "double"); break;
    case ValueType::String: StrView(); break;
    case ValueType::ByteArray: skip(VarUint(), "byte array"); break;
    case ValueType::Int32Array: skip(std::size_t{VarUint()} * 4, "int32 array"); break;
    case ValueType::ObjectArray: {
      if (!Enter(depth)) return 0;
      std::uint32_t n = VarUint();
      if (!Promise(n, n, "object array")) return 0;
      // Starts at one for the container itself, so an array of a null and an array of two nulls
      // counts 1 + 1 + 3 = 5.
      std::size_t values = 1;
      for (std::uint32_t i = 0; i < n && !failed();) {
        // Runs of nulls, the cheapest element on the wire, are counted without a call each.
        std::size_t nulls = NullRun(data_.subspan(pos_, std::min<std::size_t>(n - i, data_.size() - pos_)));
        // The run was capped at the elements still due, because zero bytes beyond them belong to
        // whatever follows the array. Each null repays one promised byte, just as a single element
        // does below.
        if (nulls > 0) {
          pos_ += nulls;
          promised_ -= nulls;
          values += nulls;
          i += static_cast<std::uint32_t>(nulls);
          continue;
        }
        promised_ -= 1;
        values += SkipAt(depth + 1);
        ++i;
      }
      return failed() ? 0 : values;
    }
    case ValueType::Table: {
      if (!Enter(depth)) return 0;
      std::uint32_t n = VarUint();
      std::size_t keyBytesOwed = n > 0 ? n - 1 : 0;
      if (!Promise(2 * std::size_t{n} + keyBytesOwed, n, "table")) return 0;
      // The keys seen, to refuse a repeated one as decoding does.
      KeySet keys(n);
      std::size_t values = 1;
      for (std::uint32_t i = 0; i < n && !failed(); ++i) {
        promised_ -= 2;
        std::string_view key = StrView();
        if (failed()) break;
        if (!key.empty() && keyBytesOwed > 0) {
          promised_ -= 1;
          --keyBytesOwed;
        }
        // The set holds views into the input, so checking a key copies no text; only the error
        // message does.
        if (!keys.Insert(key)) {
          Fail("duplicate table key \"" + std::string(key) + "\"");
          break;
        }
        values += SkipAt(depth + 1);
      }
      return failed() ? 0 : values;
    }
    case ValueType::Vector3: skip(12, "vector3"); break;
    case ValueType::Rotation: skip(16, "rotation"); break;
    case ValueType::Custom: {
      U8();
      skip(VarUint(), "custom value");
      break;
    }
    default:
      pos_--;
      Fail("unknown type tag " + std::to_string(tag));
      break;
  }
  return failed() ? 0 : 1;
}

std::vector<std::uint8_t> Codec::Encode(const Value& value) {
  std::vector<std::uint8_t> out;
  EncodeTo(value, out);
  return out;
}

// Appends to out and keeps what it already holds.
void Codec::EncodeTo(const Value& value, std::vector<std::uint8_t>& out) { Writer(out).Write(value); }

bool Codec::Decode(std::span<const std::uint8_t> bytes, Value& out, std::string& error,
                   int maxDepth) {
  Reader r(bytes, maxDepth);
  Value v = r.Read();
  // Two zero bytes, for example, read as a null with one byte left over, which is an error. On
  // failure out keeps its old value.
  if (!r.failed() && r.remaining() != 0)
    r.Fail(std::to_string(r.remaining()) + " bytes left after the value");
  if (r.failed()) {
    error = r.error();
    return false;
  }
  out = std::move(v);
  return true;
}

}  // namespace gb
