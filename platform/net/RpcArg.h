#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/RealtimeApi.h"

namespace gb {

// Conversion of one typed RPC parameter to and from its wire value. Built-in types keep their
// exact declared type (an int32 parameter refuses a byte); engine vectors and rotations travel
// as the codec's vector and rotation; `Value` accepts anything; any other type must be a custom
// type registered with the client.
template <class T>
struct RpcArg {
  static Value To(const T& v, const CustomTypeRegistry& types) { return types.Make(v); }
  static std::optional<T> From(const Value& v, const CustomTypeRegistry& types) {
    return types.Read<T>(v);
  }
  static std::string Expected() { return "a registered custom type"; }
};

template <class T, ValueType kType>
struct RpcArgExact {
  static Value To(const T& v, const CustomTypeRegistry&) { return Value(v); }
  static std::optional<T> From(const Value& v, const CustomTypeRegistry&) {
    const T* p = v.Get<T>();
    return p ? std::optional<T>(*p) : std::nullopt;
  }
  static std::string Expected() { return ValueTypeName(kType); }
};

template <> struct RpcArg<bool> : RpcArgExact<bool, ValueType::Bool> {};
template <> struct RpcArg<std::uint8_t> : RpcArgExact<std::uint8_t, ValueType::Byte> {};
template <> struct RpcArg<std::int8_t> : RpcArgExact<std::int8_t, ValueType::SByte> {};
template <> struct RpcArg<std::int16_t> : RpcArgExact<std::int16_t, ValueType::Int16> {};
template <> struct RpcArg<std::int32_t> : RpcArgExact<std::int32_t, ValueType::Int32> {};
template <> struct RpcArg<std::int64_t> : RpcArgExact<std::int64_t, ValueType::Int64> {};
template <> struct RpcArg<float> : RpcArgExact<float, ValueType::Float> {};
template <> struct RpcArg<double> : RpcArgExact<double, ValueType::Double> {};
template <> struct RpcArg<std::string> : RpcArgExact<std::string, ValueType::String> {};
template <> struct RpcArg<ByteArray> : RpcArgExact<ByteArray, ValueType::ByteArray> {};
template <> struct RpcArg<Int32Array> : RpcArgExact<Int32Array, ValueType::Int32Array> {};
template <> struct RpcArg<ValueArray> : RpcArgExact<ValueArray, ValueType::ObjectArray> {};
template <> struct RpcArg<Table> : RpcArgExact<Table, ValueType::Table> {};

// Text literals travel as strings.
template <>
struct RpcArg<const char*> {
  static Value To(const char* v, const CustomTypeRegistry&) { return Value(std::string(v ? v : "")); }
  static std::string Expected() { return ValueTypeName(ValueType::String); }
};

// Vectors and rotations from the wire must be finite; rotations arrive normalised (a zero
// rotation is refused).
template <>
struct RpcArg<Vec3> {
  static Value To(const Vec3& v, const CustomTypeRegistry&) { return Value(ToWire(v)); }
  static std::optional<Vec3> From(const Value& v, const CustomTypeRegistry&) {
    const WireVec3* p = v.Get<WireVec3>();
    if (!p || !IsFiniteVector(*p)) return std::nullopt;
    return FromWire(*p);
  }
  static std::string Expected() { return std::string("a finite ") + ValueTypeName(ValueType::Vector3); }
};

template <>
struct RpcArg<Quat> {
  static Value To(const Quat& q, const CustomTypeRegistry&) { return Value(ToWire(q)); }
  static std::optional<Quat> From(const Value& v, const CustomTypeRegistry&) {
    const WireQuat* p = v.Get<WireQuat>();
    WireQuat q = p ? *p : WireQuat{};
    if (!p || !NormaliseRotation(q)) return std::nullopt;
    return FromWire(q);
  }
  static std::string Expected() { return std::string("a finite, non-zero ") + ValueTypeName(ValueType::Rotation); }
};

// An "object" parameter: whatever value arrived.
template <>
struct RpcArg<Value> {
  static Value To(const Value& v, const CustomTypeRegistry&) { return v; }
  static std::optional<Value> From(const Value& v, const CustomTypeRegistry&) { return v; }
  static std::string Expected() { return "any value"; }
};

}  // namespace gb
