/*
 * Holds the keyed table behind table values, the duplicate check used when skipping one, and the
 * size and text forms of a Value. A Table keeps its entries in a vector in insertion order and,
 * once large enough, adds an open-addressed index: element 0 is the slot count, and each later
 * element is 0 for empty or an entry's position plus one. Lookups, appends and erasures must keep
 * vector and index in step. KeySet uses the same hash and probing over borrowed views. MemoryCost
 * and ToString visit the stored alternative and recurse into containers.
 */
#include "realtime/codec/Value.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <random>

namespace gb {

// With no default label a compiler can warn when a new type lacks a name. A number outside the
// enum, such as one cast from a raw byte, falls through to "unknown".
const char* ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Null: return "null";
    case ValueType::Bool: return "bool";
    case ValueType::Byte: return "byte";
    case ValueType::SByte: return "sbyte";
    case ValueType::Int16: return "int16";
    case ValueType::Int32: return "int32";
    case ValueType::Int64: return "int64";
    case ValueType::Float: return "float";
    case ValueType::Double: return "double";
    case ValueType::String: return "string";
    case ValueType::ByteArray: return "byte[]";
    case ValueType::Int32Array: return "int32[]";
    case ValueType::ObjectArray: return "object[]";
    case ValueType::Table: return "table";
    case ValueType::Vector3: return "vector3";
    case ValueType::Rotation: return "rotation";
    case ValueType::Custom: return "custom";
  }
  return "unknown";
}

namespace {

// SipHash-1-3 of the key under a key chosen at random once per process, so that nobody can
// pick table keys that share index slots.
class KeyHasher {
 public:
  KeyHasher() {
    std::random_device random;
    k0_ = (std::uint64_t{random()} << 32) | random();
    k1_ = (std::uint64_t{random()} << 32) | random();
  }

  std::uint64_t operator()(std::string_view s) const {
    std::uint64_t v0 = k0_ ^ 0x736f6d6570736575ULL, v1 = k1_ ^ 0x646f72616e646f6dULL;
    std::uint64_t v2 = k0_ ^ 0x6c7967656e657261ULL, v3 = k1_ ^ 0x7465646279746573ULL;
    auto round = [&] {
      v0 += v1;
      v1 = std::rotl(v1, 13);
      v1 ^= v0;
      v0 = std::rotl(v0, 32);
      v2 += v3;
      v3 = std::rotl(v3, 16);
      v3 ^= v2;
      v0 += v3;
      v3 = std::rotl(v3, 21);
      v3 ^= v0;
      v2 += v1;
      v1 = std::rotl(v1, 17);
      v1 ^= v2;
      v2 = std::rotl(v2, 32);
    };
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    // Whole eight-byte words are mixed first: a 13-byte key has whole = 8 and leaves five bytes
    // for the last word. Words are loaded in the machine's byte order, which is fine because
    // hashes only pick slots inside this process.
    std::size_t n = s.size(), whole = n & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; i += 8) {
      std::uint64_t m;
      std::memcpy(&m, p + i, 8);
      v3 ^= m;
      round();
      v0 ^= m;
    }
    // At most seven bytes remain, filling the low 56 bits, so the low byte of the length fits on
    // top without overlap. It tells apart keys that differ only in trailing zero bytes.
    std::uint64_t last = std::uint64_t{n & 0xFF} << 56;
    for (std::size_t i = whole; i < n; ++i) last |= std::uint64_t{p[i]} << (8 * (i - whole));
    v3 ^= last;
    round();
    v0 ^= last;
    v2 ^= 0xFF;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
  }

 private:
  std::uint64_t k0_ = 0, k1_ = 0;
};

std::uint64_t HashKey(std::string_view key) {
  // Created at the first call and then kept, because an index stays usable only while a key hashes
  // the same way each time.
  static const KeyHasher hasher;
  return hasher(key);
}

// Key equality for index probes; the first byte settles most mismatches of short keys without
// a call.
bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

}  // namespace

// The count is the most keys the set is meant to take, since the slots never grow. Below the
// threshold slots_ stays empty, which tells Insert to scan. Otherwise the slot count is a power of
// two of at least twice the count, so 20 keys get 64 slots, masking works and a probe always meets
// an empty slot.
KeySet::KeySet(std::size_t count) {
  keys_.reserve(count);
  if (count < Table::kIndexedFrom) return;
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  slots_.assign(slots, 0);
}

bool KeySet::Insert(std::string_view key) {
  if (slots_.empty()) {
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return false;
    keys_.push_back(key);
    return true;
  }
  // Linear probing from the key's home slot: an empty slot proves the key new and is also where it
  // goes. Slots hold positions plus one, so the size after the push is the number to store.
  std::size_t mask = slots_.size() - 1;
  std::size_t slot = HashKey(key) & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask)
    if (SameKey(keys_[slots_[slot] - 1], key)) return false;
  keys_.push_back(key);
  slots_[slot] = static_cast<std::uint32_t>(keys_.size());
  return true;
}

// A table fits where a string does, so the index costs no Value anything.
static_assert(sizeof(Table) <= sizeof(std::string));

Table::Table(std::initializer_list<TableEntry> entries) {
  // Going through Set makes a repeated key keep its first position and take its last value.
  for (const TableEntry& e : entries) Set(e.key, e.value);
}

Table::Table(const Table& other) : entries_(other.entries_) {
  if (other.index_) {
    // The index can be copied as it stands: the copied entries have the same positions and the
    // hash is the same for every table. The extra element is the slot count at the front.
    std::size_t n = std::size_t{other.index_[0]} + 1;
    index_ = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    std::memcpy(index_.get(), other.index_.get(), n * sizeof(std::uint32_t));
  }
}

Table& Table::operator=(const Table& other) {
  // The copy is finished before anything here is replaced, so a failed allocation leaves the table
  // as it was, and other may even be nested inside this one.
  if (this != &other) *this = Table(other);
  return *this;
}

std::ptrdiff_t Table::PositionOf(std::string_view key) const {
  if (!index_) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].key == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  // At most half the slots are taken, so the probe always reaches an empty one and the loop ends.
  std::size_t mask = index_[0] - 1;
  for (std::size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
    std::uint32_t at = index_[slot + 1];
    if (at == 0) return -1;
    if (SameKey(entries_[at - 1].key, key)) return static_cast<std::ptrdiff_t>(at - 1);
  }
}

// The pointer leads into the entry vector, so appending or erasing can invalidate it.
const Value* Table::Find(std::string_view key) const {
  std::ptrdiff_t at = PositionOf(key);
  return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)].value;
}

Value* Table::Find(std::string_view key) {
  std::ptrdiff_t at = PositionOf(key);
  return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)].value;
}

void Table::Set(std::string key, Value value) {
  // Replacing a value in place moves no entry, so the index needs no update.
  if (Value* v = Find(key)) {
    *v = std::move(value);
    return;
  }
  AppendUnchecked(std::move(key), std::move(value));
}

// The key must not be in the table yet; Set and the decoder look it up first. Size and equality
// count on distinct keys.
void Table::AppendUnchecked(std::string key, Value value) {
  entries_.push_back(TableEntry{std::move(key), std::move(value)});
  // Small tables are scanned without an index. Once built, the index stays even if erasures shrink
  // the table again.
  if (!index_ && entries_.size() < kIndexedFrom) return;
  // A rebuilt index holds the new entry already.
  if (!GrowIndex(entries_.size())) IndexInsert(static_cast<std::uint32_t>(entries_.size() - 1));
}

bool Table::Erase(std::string_view key) {
  std::ptrdiff_t at = PositionOf(key);
  if (at < 0) return false;
  entries_.erase(entries_.begin() + at);
  if (!index_) return true;
  // Backward-shift deletion keeps every probe sequence unbroken; then the positions after
  // the erased entry move down by one.
  std::uint32_t gone = static_cast<std::uint32_t>(at) + 1;
  std::size_t slots = index_[0], mask = slots - 1;
  std::uint32_t* slot = index_.get() + 1;
  std::size_t hole = HashKey(key) & mask;
  while (slot[hole] != gone) hole = (hole + 1) & mask;
  for (std::size_t next = (hole + 1) & mask; slot[next] != 0; next = (next + 1) & mask) {
    std::uint32_t here = slot[next];
    // Entries behind the erased one now sit one place lower. With gone = 3, a slot holding 5 meant
    // position 4 and is now at 3, which is here - 2, while a slot holding 2 is still at position
    // 1.
    std::size_t home = HashKey(entries_[here > gone ? here - 2 : here - 1].key) & mask;
    // Move the entry into the hole unless its home lies cyclically in (hole, next].
    bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    // With the hole at 5 and next at 7, an entry whose home is 6 stays, as its probe never crosses
    // the hole. One whose home is 4 must move, or the emptied slot would end its probe too early.
    if (!stays) {
      slot[hole] = here;
      hole = next;
    }
  }
  slot[hole] = 0;
  for (std::size_t i = 0; i < slots; ++i)
    if (slot[i] > gone) --slot[i];
  return true;
}

void Table::Reserve(std::size_t n) {
  entries_.reserve(n);
  // Building the index for n up front spares a rebuild at each doubling while the entries are
  // appended.
  if (index_ || n >= kIndexedFrom) GrowIndex(n);
}

bool Table::GrowIndex(std::size_t n) {
  // At most half the slots are taken.
  std::size_t slots = index_ ? index_[0] : 0;
  if (2 * n <= slots) return false;
  // A power of two, as the probe masks require. Past the minimum size, 33 entries ask for 66 slots
  // and get 128, which then last until the 65th entry.
  slots = std::bit_ceil(std::max<std::size_t>(2 * n, 2 * kIndexedFrom));
  // This form of make_unique fills the array with zeros, which is what marks every slot empty.
  index_ = std::make_unique<std::uint32_t[]>(slots + 1);
  index_[0] = static_cast<std::uint32_t>(slots);
  for (std::size_t i = 0; i < entries_.size(); ++i) IndexInsert(static_cast<std::uint32_t>(i));
  return true;
}

// The entry must already be in entries_, since its key is read from there. No keys are compared,
// so a duplicate would go unnoticed.
void Table::IndexInsert(std::uint32_t position) {
  std::size_t mask = index_[0] - 1;
  std::size_t slot = HashKey(entries_[position].key) & mask;
  while (index_[slot + 1] != 0) slot = (slot + 1) & mask;
  index_[slot + 1] = position + 1;
}

std::size_t Table::size() const { return entries_.size(); }
bool Table::empty() const { return entries_.empty(); }
std::vector<TableEntry>::const_iterator Table::begin() const { return entries_.begin(); }
std::vector<TableEntry>::const_iterator Table::end() const { return entries_.end(); }

std::size_t Table::IndexBytes() const {
  return index_ ? (std::size_t{index_[0]} + 1) * sizeof(std::uint32_t) : 0;
}

// Order does not matter. With equal sizes and distinct keys, finding each entry in the other table
// is enough, and no check in the other direction is needed.
bool Table::operator==(const Table& other) const {
  if (size() != other.size()) return false;
  for (const TableEntry& e : entries_) {
    const Value* v = other.Find(e.key);
    if (!v || !(*v == e.value)) return false;
  }
  return true;
}

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Num(double v) {
  char buf[64];
  // %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string Tuple(std::initializer_list<float> parts) {
  std::string s = "(";
  bool first = true;
  for (float p : parts) {
    if (!first) s += ", ";
    s += Num(p);
    first = false;
  }
  s += ')';
  return s;
}

}  // namespace

namespace {

// Heap bytes a value owns beyond its own Value.
struct HeapCost {
  static std::size_t Of(const std::string& s) {
    // A short string lives inside the object itself.
    const char* self = reinterpret_cast<const char*>(&s);
    bool inside = s.data() >= self && s.data() < self + sizeof s;
    // The extra byte is the terminator, which capacity() leaves out.
    return inside ? 0 : s.capacity() + 1;
  }
  std::size_t operator()(const std::string& v) const { return Of(v); }
  std::size_t operator()(const ByteArray& v) const { return v.capacity(); }
  std::size_t operator()(const Int32Array& v) const { return v.capacity() * sizeof(std::int32_t); }
  std::size_t operator()(const ValueArray& v) const {
    // Capacity counts rather than size, because reserved room is held too. It already covers the
    // elements themselves, so the visits add only what each owns beyond that.
    std::size_t n = v.capacity() * sizeof(Value);
    for (const Value& e : v) n += std::visit(*this, e.storage());
    return n;
  }
  std::size_t operator()(const Table& v) const;
  std::size_t operator()(const CustomValue& v) const { return v.bytes.capacity(); }
  template <typename T>
  std::size_t operator()(const T&) const {
    // Catches the alternatives without an overload above, which own no heap memory. A new type
    // that does own some needs its own overload, or it would silently count as zero.
    return 0;
  }
};

}  // namespace

std::size_t Table::HeapBytes() const {
  std::size_t n = entries_.capacity() * sizeof(TableEntry) + IndexBytes();
  for (const TableEntry& e : entries_) n += HeapCost::Of(e.key) + std::visit(HeapCost{}, e.value.storage());
  return n;
}

namespace {

std::size_t HeapCost::operator()(const Table& v) const { return v.HeapBytes(); }

}  // namespace

// Even a null costs sizeof(Value), which is why a count of values times that size is a lower bound
// for a decoded message.
std::size_t Value::MemoryCost() const { return sizeof(Value) + std::visit(HeapCost{}, storage_); }


// Text for people, not for parsing back: an int32 5 and a double 5 both print as 5, quotes inside
// strings are not escaped, and byte arrays and custom values show only their length, so code 7
// with three bytes gives custom7[3].
std::string Value::ToString() const {
  struct Printer {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(std::uint8_t v) const { return "(byte)" + std::to_string(v); }
    std::string operator()(std::int8_t v) const { return "(sbyte)" + std::to_string(v); }
    std::string operator()(std::int16_t v) const { return "(int16)" + std::to_string(v); }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::int64_t v) const { return "(int64)" + std::to_string(v); }
    std::string operator()(float v) const { return Num(v) + "f"; }
    std::string operator()(double v) const { return Num(v); }
    std::string operator()(const std::string& v) const { return Quote(v); }
    std::string operator()(const ByteArray& v) const {
      return "byte[" + std::to_string(v.size()) + "]";
    }
    std::string operator()(const Int32Array& v) const {
      std::string s = "int32[";
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(v[i]);
      }
      s += ']';
      return s;
    }
    std::string operator()(const ValueArray& v) const {
      std::string s = "[";
      for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i].ToString();
      return s + "]";
    }
    std::string operator()(const Table& v) const {
      std::string s = "{";
      bool first = true;
      for (const TableEntry& e : v) {
        s += (first ? "" : ", ") + Quote(e.key) + "=" + e.value.ToString();
        first = false;
      }
      return s + "}";
    }
    std::string operator()(const WireVec3& v) const { return Tuple({v.x, v.y, v.z}); }
    std::string operator()(const WireQuat& v) const { return Tuple({v.x, v.y, v.z, v.w}); }
    std::string operator()(const CustomValue& v) const {
      return "custom" + std::to_string(v.code) + "[" + std::to_string(v.bytes.size()) + "]";
    }
  };
  return std::visit(Printer{}, storage_);
}

}  // namespace gb
