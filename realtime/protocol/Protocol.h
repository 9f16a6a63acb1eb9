#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gb {

// View ids: an actor's objects take actorNr * kViewIdsPerActor + 1 .. + (kViewIdsPerActor - 1);
// ids below kViewIdsPerActor belong to views placed with a scene. One object has at most
// kMaxViewsPerObject views.
inline constexpr std::int32_t kViewIdsPerActor = 1000;
inline constexpr std::size_t kMaxViewsPerObject = 64;

// Codes of the wire protocol; docs/protocol.md describes each with its parameters.

enum class MessageKind : std::uint8_t { Request = 1, Response = 2, Event = 3 };

// Requests from a client; each is answered by a response with the same code.
enum class OpCode : std::uint8_t {
  GetRegions = 1,
  Ping = 2,
  Authenticate = 3,
  JoinLobby = 4,
  LeaveLobby = 5,
  CreateRoom = 6,
  JoinRoom = 7,
  JoinRandomRoom = 8,
  LeaveRoom = 9,
  SetProperties = 10,
  ChangeMasterClient = 11,
  RaiseEvent = 12,
  Rpc = 13,
  Instantiate = 14,
  Destroy = 15,
  Transform = 16,
};

// Messages from the server that answer no request.
enum class EventCode : std::uint8_t {
  RoomList = 1,
  RoomListUpdate = 2,
  AppStats = 3,
  Join = 4,
  Leave = 5,
  MasterClientSwitched = 6,
  PropertiesChanged = 7,
  CustomEvent = 8,
  Rpc = 9,
  Instantiate = 10,
  Destroy = 11,
  Transform = 12,
};

// Parameter keys of requests, responses and events.
enum class ParamKey : std::uint8_t {
  AppId = 1,
  UserId = 2,
  Nickname = 3,
  RoomName = 4,
  Password = 5,
  MaxPlayers = 6,
  IsOpen = 7,
  IsVisible = 8,
  LobbyKeys = 9,
  PublishUserId = 10,
  RoomProperties = 11,
  PlayerProperties = 12,
  ExpectedProperties = 13,
  ActorNr = 14,
  ActorList = 15,
  MasterClient = 16,
  TargetActor = 17,
  Properties = 18,
  Sender = 19,
  EventCode = 20,
  Data = 21,
  Receivers = 22,
  TargetActors = 23,
  ViewId = 24,
  Method = 25,
  Arguments = 26,
  Template = 27,
  ViewIds = 28,
  Owner = 29,
  Position = 30,
  Rotation = 31,
  Group = 32,
  RoomList = 33,
  RegionCodes = 34,
  RegionAddresses = 35,
  PlayersOnline = 36,
  PlayersInRooms = 37,
  RoomCount = 38,
  Cause = 39,
  Timestamp = 40,
  Transforms = 41,
  HasPassword = 42,
  Removed = 43,
  PlayerCount = 44,
};

// Who receives a relayed event or RPC.
enum class ReceiverGroup : std::uint8_t { Others = 0, All = 1, MasterClient = 2, Actors = 3 };

// Result of an operation, carried by every response.
enum class ReturnCode : std::int16_t {
  Ok = 0,
  InvalidOperation = 1,
  InvalidParameters = 2,
  NotAllowedInCurrentState = 3,
  InvalidAuthentication = 4,
  RoomNameTaken = 5,
  RoomFull = 6,
  RoomClosed = 7,
  RoomNotFound = 8,
  NoMatchFound = 9,
  InvalidPassword = 10,
  NotPermitted = 11,
  LimitReached = 12,
  InternalError = 13,
};

// Why a connection ended, as the clients report it (numbers are part of the protocol).
enum class DisconnectCause : std::int32_t {
  None = 0,
  ExceptionOnConnect = 1,
  Exception = 2,
  ServerTimeout = 3,
  ClientTimeout = 4,
  DisconnectByServerLogic = 5,
  DisconnectByServerReasonUnknown = 6,
  InvalidAuthentication = 7,
  CustomAuthenticationFailed = 8,
  AuthenticationTicketExpired = 9,
  MaxCcuReached = 10,
  InvalidRegion = 11,
  OperationNotAllowedInCurrentState = 12,
  DisconnectByClientLogic = 13,
  DisconnectByOperationLimit = 14,
  DisconnectByDisconnectMessage = 15,
  // A request larger than the accepted message size, more than once.
  MessageTooLarge = 16,
  // The peer read too slowly: its outgoing queue grew past the limit.
  SendQueueFull = 17,
  // The peer connected but did not authenticate within the deadline.
  AuthenticationTimeout = 18,
};

const char* OpCodeName(OpCode code);
const char* EventCodeName(EventCode code);
const char* ReturnCodeName(ReturnCode code);
// "ClientTimeout"; unknown numbers give "DisconnectByServerReasonUnknown".
const char* DisconnectCauseName(DisconnectCause cause);
DisconnectCause DisconnectCauseFromInt(std::int64_t value);

// Reserved property keys the service itself interprets.
namespace PropertyKeys {
// Room: true when the room has a password. Writing a string here sets the password, which
// the server keeps and never publishes.
inline constexpr const char* Password = "RP";
// Room: name of the scene every client of the room loads (written by the master client).
inline constexpr const char* LoadedScene = "_sc";
// Player: team code byte of the team extension (0 or absent = no team).
inline constexpr const char* Team = "_pt";
}  // namespace PropertyKeys

// Wire channels. Reliable messages are delivered in order per sender.
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

}  // namespace gb
