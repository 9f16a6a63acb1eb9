#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace gb {

class Value;
struct TableEntry;

// The declared type of a value; the codec keeps it across the wire.
enum class ValueType : std::uint8_t {
  Null = 0,
  Bool = 1,
  Byte = 2,
  SByte = 3,
  Int16 = 4,
  Int32 = 5,
  Int64 = 6,
  Float = 7,
  Double = 8,
  String = 9,
  ByteArray = 10,
  Int32Array = 11,
  ObjectArray = 12,
  Table = 13,
  Vector3 = 14,
  Rotation = 15,
  Custom = 16,
};

const char* ValueTypeName(ValueType type);

struct WireVec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const WireVec3&) const = default;
};

// A rotation as a quaternion (x, y, z, w).
struct WireQuat {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const WireQuat&) const = default;
};

// A value of a registered custom type: its code and the bytes its serializer wrote.
struct CustomValue {
  std::uint8_t code = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const CustomValue&) const = default;
};

using ByteArray = std::vector<std::uint8_t>;
using Int32Array = std::vector<std::int32_t>;
using ValueArray = std::vector<Value>;

// A key-value table with string keys, in insertion order. Small tables are searched in
// order; past kIndexedFrom entries a hash index finds keys in constant time, with a hash keyed
// per process so that chosen keys cannot collide on purpose.
class Table {
 public:
  static constexpr std::size_t kIndexedFrom = 9;

  Table() = default;
  Table(std::initializer_list<TableEntry> entries);
  // Defined below TableEntry, which must be complete for them.
  Table(const Table& other);
  Table(Table&& other) noexcept;
  Table& operator=(const Table& other);
  Table& operator=(Table&& other) noexcept;
  ~Table();

  // The value under key, or nullptr.
  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Adds or replaces.
  void Set(std::string key, Value value);
  bool Erase(std::string_view key);
  // Appends without looking for an existing key; the caller guarantees the key is new.
  void AppendUnchecked(std::string key, Value value);
  void Reserve(std::size_t n);

  std::size_t size() const;
  bool empty() const;
  std::vector<TableEntry>::const_iterator begin() const;
  std::vector<TableEntry>::const_iterator end() const;
  // Heap bytes the table owns: entry storage, keys, nested values and the index.
  std::size_t HeapBytes() const;

  // Same keys with equal values, in any order.
  bool operator==(const Table& other) const;

 private:
  // Position of key in entries_, or -1.
  std::ptrdiff_t PositionOf(std::string_view key) const;
  // Makes room in the index for n entries; true when it was rebuilt from every entry.
  bool GrowIndex(std::size_t n);
  void IndexInsert(std::uint32_t position);
  std::size_t IndexBytes() const;

  std::vector<TableEntry> entries_;
  // Open addressing with linear probing: index_[0] is the slot count (a power of two), then
  // the slots, each 0 (free) or an entry's position + 1. Null while unindexed. One pointer
  // keeps a Table, and so every Value, as small as a string.
  std::unique_ptr<std::uint32_t[]> index_;
};

// A set of keys viewed in bytes that outlive it, hashed as tables hash theirs so that no choice
// of keys makes it slow. Checking a table in wire form uses it to refuse a repeated key without
// building the table.
class KeySet {
 public:
  // Room for count keys; a set that small is searched in order, as a small table is.
  explicit KeySet(std::size_t count);
  // Adds key; false when it was there already.
  bool Insert(std::string_view key);

 private:
  std::vector<std::string_view> keys_;
  std::vector<std::uint32_t> slots_;  // a power of two of them: 0 free, else a position in keys_ + 1
};

// A dynamically typed value. Integers of different widths are different types: an int32 5
// does not equal a byte 5.
class Value {
 public:
  using Storage = std::variant<std::monostate, bool, std::uint8_t, std::int8_t, std::int16_t,
                               std::int32_t, std::int64_t, float, double, std::string, ByteArray,
                               Int32Array, ValueArray, Table, WireVec3, WireQuat, CustomValue>;

  Value() = default;
  Value(bool v) : storage_(v) {}
  Value(std::uint8_t v) : storage_(v) {}
  Value(std::int8_t v) : storage_(v) {}
  Value(std::int16_t v) : storage_(v) {}
  Value(std::int32_t v) : storage_(v) {}
  Value(std::int64_t v) : storage_(v) {}
  Value(float v) : storage_(v) {}
  Value(double v) : storage_(v) {}
  Value(std::string v) : storage_(std::move(v)) {}
  Value(std::string_view v) : storage_(std::string(v)) {}
  Value(const char* v) : storage_(std::string(v)) {}
  Value(ByteArray v) : storage_(std::move(v)) {}
  Value(Int32Array v) : storage_(std::move(v)) {}
  Value(ValueArray v) : storage_(std::move(v)) {}
  Value(Table v) : storage_(std::move(v)) {}
  Value(WireVec3 v) : storage_(v) {}
  Value(WireQuat v) : storage_(v) {}
  Value(CustomValue v) : storage_(std::move(v)) {}

  ValueType type() const { return static_cast<ValueType>(storage_.index()); }
  bool isNull() const { return storage_.index() == 0; }

  template <typename T>
  bool Is() const {
    return std::holds_alternative<T>(storage_);
  }
  // The value when it holds exactly T, else nullptr.
  template <typename T>
  const T* Get() const {
    return std::get_if<T>(&storage_);
  }
  template <typename T>
  T* Get() {
    return std::get_if<T>(&storage_);
  }
  // The value when it holds exactly T, else fallback.
  template <typename T>
  T Or(T fallback) const {
    const T* v = Get<T>();
    return v ? *v : fallback;
  }
  std::string StringOr(std::string_view fallback = {}) const {
    const std::string* v = Get<std::string>();
    return v ? *v : std::string(fallback);
  }

  const Storage& storage() const { return storage_; }

  // Same type and same value.
  bool operator==(const Value& other) const { return storage_ == other.storage_; }

  // Bytes the value takes in memory: the Value itself and every heap block it owns, nested
  // values, container capacity and table indexes included (the allocator's own overhead is
  // not). Limits on stored values count this, since a 1-byte null on the wire costs a whole
  // Value here. Linear in the number of nested values.
  std::size_t MemoryCost() const;

  // Readable text for logs, e.g. {"St"=(byte)1, "R"="room"}.
  std::string ToString() const;

 private:
  Storage storage_;
};

struct TableEntry {
  std::string key;
  Value value;
};

inline Table::Table(Table&& other) noexcept = default;
inline Table& Table::operator=(Table&& other) noexcept = default;
inline Table::~Table() = default;

}  // namespace gb
