/*
 * Answers lookups about the protocol's codes from the GB_PROTOCOL lists, which macros expand into
 * switches, tables and arrays, so a new list entry needs no edit here. CheckRequestParams ties
 * them together: it takes the required keys from RequiredParams, the declared types from
 * ParamKeyType and the wording of its errors from the name functions. The tables are built at
 * compile time and stay constant.
 */
#include "realtime/protocol/Protocol.h"

#include <algorithm>
#include <array>

namespace gb {

// decltype(value) picks the enum, so one macro serves every switch, provided the function's
// parameter is called value.
#define GB_NAME_CASE(name, code, ...) \
  case decltype(value)::name: return #name;

const char* OpCodeName(OpCode value) {
  switch (value) { GB_PROTOCOL_OPERATIONS(GB_NAME_CASE) }
  return "Unknown";
}

const char* EventCodeName(EventCode value) {
  switch (value) { GB_PROTOCOL_EVENTS(GB_NAME_CASE) }
  return "Unknown";
}

const char* ParamKeyName(ParamKey value) {
  switch (value) { GB_PROTOCOL_PARAMETERS(GB_NAME_CASE) }
  return "Unknown";
}

const char* ReturnCodeName(ReturnCode value) {
  switch (value) { GB_PROTOCOL_RETURN_CODES(GB_NAME_CASE) }
  return "Unknown";
}

const char* DisconnectCauseName(DisconnectCause value) {
  switch (value) { GB_PROTOCOL_DISCONNECT_CAUSES(GB_NAME_CASE) }
  return "DisconnectByServerReasonUnknown";
}

#undef GB_NAME_CASE

// Compares the full 64-bit number before any conversion to the enum, so a value too large for it
// is not cut down to a known cause.
DisconnectCause DisconnectCauseFromInt(std::int64_t value) {
#define GB_KNOWN(name, code) \
  if (value == code) return DisconnectCause::name;
  GB_PROTOCOL_DISCONNECT_CAUSES(GB_KNOWN)
#undef GB_KNOWN
  return DisconnectCause::DisconnectByServerReasonUnknown;
}

namespace {

// Per parameter key: 0 unknown, 1 any value, otherwise the ValueType + 2.
struct AnyValue {};
// The shift by two keeps 0 and 1 free for the special cases: Null (0) is stored as 2 and Custom
// (16) as 18. ParamKeyType subtracts it again.
constexpr std::uint8_t TypeCode(ValueType type) { return static_cast<std::uint8_t>(static_cast<int>(type) + 2); }
constexpr std::uint8_t TypeCode(AnyValue) { return 1; }

constexpr std::array<std::uint8_t, 256> kParamTypes = [] {
  std::array<std::uint8_t, 256> t{};
  using enum ValueType;
  constexpr AnyValue Any;
#define GB_PARAM_TYPE(name, key, type) t[key] = TypeCode(type);
  GB_PROTOCOL_PARAMETERS(GB_PARAM_TYPE)
#undef GB_PARAM_TYPE
  return t;
}();

constexpr std::array<std::uint8_t, 256> kKnownOps = [] {
  std::array<std::uint8_t, 256> t{};
#define GB_KNOWN_OP(name, code, ...) t[code] = 1;
  GB_PROTOCOL_OPERATIONS(GB_KNOWN_OP)
#undef GB_KNOWN_OP
  return t;
}();

}  // namespace

std::optional<ValueType> ParamKeyType(ParamKey key) {
  std::uint8_t t = kParamTypes[static_cast<std::uint8_t>(key)];
  // Unknown keys and keys that take any value both give nullopt, so a caller cannot tell them
  // apart here.
  if (t < 2) return std::nullopt;
  return static_cast<ValueType>(t - 2);
}

bool IsKnownOpCode(std::uint8_t code) { return kKnownOps[code] != 0; }

std::span<const ParamKey> RequiredParams(OpCode op) {
  using enum ParamKey;
  // Each array is static, so the returned span stays valid after the call. With two required keys
  // the array holds three and the span covers the first two.
  switch (op) {
// A trailing filler keeps the array non-empty for operations without required parameters.
#define GB_REQUIRED(name, code, ...)                                       \
  case OpCode::name: {                                                     \
    static constexpr ParamKey keys[] = {__VA_ARGS__ __VA_OPT__(, ) AppId}; \
    return std::span<const ParamKey>(keys, std::size(keys) - 1);           \
  }
    GB_PROTOCOL_OPERATIONS(GB_REQUIRED)
#undef GB_REQUIRED
  }
  // An operation outside the list requires nothing, so CheckRequestParams does not refuse it for
  // being unknown; IsKnownOpCode answers that.
  return {};
}

// Checks presence first, then types, and stops at the first problem; error is written only on
// failure. A required key may be in either list, and an encoded value is judged by its recorded
// type without decoding it. Extra keys pass unless their declared type differs.
bool CheckRequestParams(OpCode op, std::span<const std::pair<ParamKey, Value>> params,
                        std::string& error, std::span<const std::pair<ParamKey, EncodedValue>> encoded) {
  auto has = [](auto list, ParamKey key) {
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.first == key; });
  };
  for (ParamKey key : RequiredParams(op)) {
    if (!has(params, key) && !has(encoded, key)) {
      error = std::string(OpCodeName(op)) + " needs the parameter " + ParamKeyName(key);
      return false;
    }
  }
  auto typed = [&](ParamKey key, ValueType actual) {
    std::optional<ValueType> type = ParamKeyType(key);
    if (!type || actual == *type) return true;
    error = std::string("Parameter ") + ParamKeyName(key) + " must be " + ValueTypeName(*type) +
            ", not " + ValueTypeName(actual);
    return false;
  };
  for (const auto& [key, value] : params)
    if (!typed(key, value.type())) return false;
  for (const auto& [key, value] : encoded)
    if (!typed(key, value.type)) return false;
  return true;
}

std::span<const ReservedPropertyKey> ReservedPropertyKeys() {
  using enum ValueType;
  // The macro turns the on column into text and tests its first letter, so the flag is true only
  // for names beginning with R.
  static constexpr ReservedPropertyKey keys[] = {
#define GB_RESERVED(name, key, on, type) {key, #on[0] == 'R', type},
      GB_PROTOCOL_PROPERTY_KEYS(GB_RESERVED)
#undef GB_RESERVED
  };
  return keys;
}

}  // namespace gb
