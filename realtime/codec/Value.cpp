#include "realtime/codec/Value.h"

#include <algorithm>
#include <cstdio>

namespace gb {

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

Table::Table(std::initializer_list<TableEntry> entries) {
  for (const TableEntry& e : entries) Set(e.key, e.value);
}

const Value* Table::Find(std::string_view key) const {
  for (const TableEntry& e : entries_)
    if (e.key == key) return &e.value;
  return nullptr;
}

Value* Table::Find(std::string_view key) {
  for (TableEntry& e : entries_)
    if (e.key == key) return &e.value;
  return nullptr;
}

void Table::Set(std::string key, Value value) {
  if (Value* v = Find(key)) {
    *v = std::move(value);
    return;
  }
  entries_.push_back(TableEntry{std::move(key), std::move(value)});
}

bool Table::Erase(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const TableEntry& e) { return e.key == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

void Table::AppendUnchecked(std::string key, Value value) {
  entries_.push_back(TableEntry{std::move(key), std::move(value)});
}

void Table::Reserve(std::size_t n) { entries_.reserve(n); }
std::size_t Table::size() const { return entries_.size(); }
bool Table::empty() const { return entries_.empty(); }
std::vector<TableEntry>::const_iterator Table::begin() const { return entries_.begin(); }
std::vector<TableEntry>::const_iterator Table::end() const { return entries_.end(); }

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
  std::size_t operator()(const std::string& v) const { return v.capacity(); }
  std::size_t operator()(const ByteArray& v) const { return v.capacity(); }
  std::size_t operator()(const Int32Array& v) const { return v.capacity() * sizeof(std::int32_t); }
  std::size_t operator()(const ValueArray& v) const {
    std::size_t n = (v.capacity() - v.size()) * sizeof(Value);
    for (const Value& e : v) n += e.MemoryCost();
    return n;
  }
  std::size_t operator()(const Table& v) const {
    std::size_t n = 0;
    for (const TableEntry& e : v) n += sizeof(TableEntry) - sizeof(Value) + e.key.capacity() + e.value.MemoryCost();
    return n;
  }
  std::size_t operator()(const CustomValue& v) const { return v.bytes.capacity(); }
  template <typename T>
  std::size_t operator()(const T&) const {
    return 0;
  }
};

}  // namespace

std::size_t Value::MemoryCost() const { return sizeof(Value) + std::visit(HeapCost{}, storage_); }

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
