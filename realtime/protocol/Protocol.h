#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "realtime/codec/Codec.h"
#include "realtime/codec/Value.h"
#include "realtime/protocol/ProtocolTable.h"

namespace gb {

// View ids: an actor's objects take actorNr * kViewIdsPerActor + 1 .. + (kViewIdsPerActor - 1);
// ids below kViewIdsPerActor belong to views placed with a scene. One object has at most
// kMaxViewsPerObject views.
inline constexpr std::int32_t kViewIdsPerActor = 1000;
inline constexpr std::size_t kMaxViewsPerObject = 64;

// Codes of the wire protocol, generated from ProtocolTable.h; docs/protocol.md describes each
// with its parameters.

enum class MessageKind : std::uint8_t { Request = 1, Response = 2, Event = 3 };

#define GB_ENUMERATOR(name, code, ...) name = code,

// Requests from a client; each is answered by a response with the same code.
enum class OpCode : std::uint8_t { GB_PROTOCOL_OPERATIONS(GB_ENUMERATOR) };

// Messages from the server that answer no request.
enum class EventCode : std::uint8_t { GB_PROTOCOL_EVENTS(GB_ENUMERATOR) };

// Parameter keys of requests, responses and events.
enum class ParamKey : std::uint8_t { GB_PROTOCOL_PARAMETERS(GB_ENUMERATOR) };

// Who receives a relayed event or RPC.
enum class ReceiverGroup : std::uint8_t { Others = 0, All = 1, MasterClient = 2, Actors = 3 };

// Result of an operation, carried by every response.
enum class ReturnCode : std::int16_t { GB_PROTOCOL_RETURN_CODES(GB_ENUMERATOR) };

// Why a connection ended, as the clients report it (numbers are part of the protocol).
enum class DisconnectCause : std::int32_t { GB_PROTOCOL_DISCONNECT_CAUSES(GB_ENUMERATOR) };

#undef GB_ENUMERATOR

const char* OpCodeName(OpCode code);
const char* EventCodeName(EventCode code);
const char* ParamKeyName(ParamKey key);
const char* ReturnCodeName(ReturnCode code);
// "ClientTimeout"; unknown numbers give "DisconnectByServerReasonUnknown".
const char* DisconnectCauseName(DisconnectCause cause);
DisconnectCause DisconnectCauseFromInt(std::int64_t value);

// The value type a parameter carries; nullopt for a parameter that takes any value (Data) or
// a key the protocol does not know.
std::optional<ValueType> ParamKeyType(ParamKey key);
// Parameters an operation cannot do without.
std::span<const ParamKey> RequiredParams(OpCode op);
bool IsKnownOpCode(std::uint8_t code);

// Checks a request's parameters, decoded and kept encoded, against the tables: every required
// one present and every known one of its declared type. False with a message naming the
// parameter otherwise.
bool CheckRequestParams(OpCode op, std::span<const std::pair<ParamKey, Value>> params,
                        std::string& error,
                        std::span<const std::pair<ParamKey, EncodedValue>> encoded = {});

// Reserved property keys the service itself interprets. Room "RP" is true when the room has a
// password; writing a string there sets the password, which the server keeps and never
// publishes. Room "_sc" names the scene every client of the room loads (written by the master
// client). Player "_pt" is the team code byte of the team extension (0 or absent = no team).
namespace PropertyKeys {
#define GB_PROPERTY_KEY(name, key, on, type) inline constexpr const char* name = key;
GB_PROTOCOL_PROPERTY_KEYS(GB_PROPERTY_KEY)
#undef GB_PROPERTY_KEY
}  // namespace PropertyKeys

// One reserved property key with where it lives and the type the service publishes.
struct ReservedPropertyKey {
  const char* key;
  bool onRoom;  // false: a player property
  ValueType type;
};
std::span<const ReservedPropertyKey> ReservedPropertyKeys();

// Wire channels. Reliable messages are delivered in order per sender.
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

}  // namespace gb
