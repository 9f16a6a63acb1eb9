#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <typeindex>

#include "realtime/codec/Value.h"

namespace gb {

// Custom value types registered by code with a serialize and a deserialize function. A value
// of a registered type travels as a Custom value holding the code and the serializer's bytes.
// One registry belongs to one client; nothing here is process-wide.
class CustomTypeRegistry {
 public:
  template <typename T>
  using SerializeFn = std::function<ByteArray(const T&)>;
  template <typename T>
  using DeserializeFn = std::function<std::optional<T>(std::span<const std::uint8_t>)>;

  // Registers T under code; returns false (and changes nothing) when the code or the type is
  // taken already.
  template <typename T>
  bool Register(std::uint8_t code, SerializeFn<T> serialize, DeserializeFn<T> deserialize) {
    std::type_index type(typeid(T));
    if (byCode_.count(code) || codeOf_.count(type)) return false;
    codeOf_.emplace(type, code);
    byCode_.emplace(code, Entry{type, [serialize](const std::any& a) {
                                  return serialize(std::any_cast<const T&>(a));
                                },
                                [deserialize](std::span<const std::uint8_t> b) -> std::any {
                                  std::optional<T> v = deserialize(b);
                                  return v ? std::any(std::move(*v)) : std::any();
                                }});
    return true;
  }

  bool IsRegistered(std::uint8_t code) const { return byCode_.count(code) != 0; }

  // The wire value of v; null when T is not registered.
  template <typename T>
  Value Make(const T& v) const {
    auto it = codeOf_.find(std::type_index(typeid(T)));
    if (it == codeOf_.end()) return {};
    return Value(CustomValue{it->second, byCode_.at(it->second).serialize(std::any(v))});
  }

  // The typed value of a Custom value of T's code whose bytes deserialize; otherwise empty.
  template <typename T>
  std::optional<T> Read(const Value& v) const {
    const CustomValue* c = v.Get<CustomValue>();
    if (!c) return std::nullopt;
    auto it = byCode_.find(c->code);
    if (it == byCode_.end() || it->second.type != std::type_index(typeid(T))) return std::nullopt;
    std::any a = it->second.deserialize(c->bytes);
    if (!a.has_value()) return std::nullopt;
    return std::any_cast<T>(std::move(a));
  }

 private:
  struct Entry {
    std::type_index type;
    std::function<ByteArray(const std::any&)> serialize;
    std::function<std::any(std::span<const std::uint8_t>)> deserialize;
  };
  std::map<std::uint8_t, Entry> byCode_;
  std::map<std::type_index, std::uint8_t> codeOf_;
};

}  // namespace gb
