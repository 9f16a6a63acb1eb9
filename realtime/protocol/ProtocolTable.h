#pragma once

// The protocol's codes, written once. Each list is an X-macro: Protocol.h turns them into the
// enums, Protocol.cpp into names and parameter checks, and a test compares them with the
// tables of docs/protocol.md.

// Operations: X(name, code, required parameter keys...). Parameters not listed are optional.
#define GB_PROTOCOL_OPERATIONS(X)          \
  X(GetRegions, 1, AppId)                  \
  X(Ping, 2)                               \
  X(Authenticate, 3, AppId)                \
  X(JoinLobby, 4)                          \
  X(LeaveLobby, 5)                         \
  X(CreateRoom, 6)                         \
  X(JoinRoom, 7, RoomName)                 \
  X(JoinRandomRoom, 8)                     \
  X(LeaveRoom, 9)                          \
  X(SetProperties, 10)                     \
  X(ChangeMasterClient, 11, MasterClient)  \
  X(RaiseEvent, 12, EventCode)             \
  X(Rpc, 13, ViewId, Method)               \
  X(Instantiate, 14, Template, ViewIds)    \
  X(Destroy, 15, ViewId)                   \
  X(Transform, 16, Transforms)

// Events: X(name, code).
#define GB_PROTOCOL_EVENTS(X) \
  X(RoomList, 1)              \
  X(RoomListUpdate, 2)        \
  X(AppStats, 3)              \
  X(Join, 4)                  \
  X(Leave, 5)                 \
  X(MasterClientSwitched, 6)  \
  X(PropertiesChanged, 7)     \
  X(CustomEvent, 8)           \
  X(Rpc, 9)                   \
  X(Instantiate, 10)          \
  X(Destroy, 11)              \
  X(Transform, 12)

// Parameter keys: X(name, key, value type); Any takes every type.
#define GB_PROTOCOL_PARAMETERS(X)   \
  X(AppId, 1, String)               \
  X(UserId, 2, String)              \
  X(Nickname, 3, String)            \
  X(RoomName, 4, String)            \
  X(Password, 5, String)            \
  X(MaxPlayers, 6, Int32)           \
  X(IsOpen, 7, Bool)                \
  X(IsVisible, 8, Bool)             \
  X(LobbyKeys, 9, ObjectArray)      \
  X(PublishUserId, 10, Bool)        \
  X(RoomProperties, 11, Table)      \
  X(PlayerProperties, 12, Table)    \
  X(ExpectedProperties, 13, Table)  \
  X(ActorNr, 14, Int32)             \
  X(ActorList, 15, ObjectArray)     \
  X(MasterClient, 16, Int32)        \
  X(TargetActor, 17, Int32)         \
  X(Properties, 18, Table)          \
  X(Sender, 19, Int32)              \
  X(EventCode, 20, Byte)            \
  X(Data, 21, Any)                  \
  X(Receivers, 22, Byte)            \
  X(ViewId, 24, Int32)              \
  X(Method, 25, String)             \
  X(Arguments, 26, ObjectArray)     \
  X(Template, 27, String)           \
  X(ViewIds, 28, Int32Array)        \
  X(Owner, 29, Int32)               \
  X(Position, 30, Vector3)          \
  X(Rotation, 31, Rotation)         \
  X(Group, 32, Byte)                \
  X(RoomList, 33, ObjectArray)      \
  X(RegionCodes, 34, ObjectArray)   \
  X(RegionAddresses, 35, ObjectArray) \
  X(PlayersOnline, 36, Int32)       \
  X(PlayersInRooms, 37, Int32)      \
  X(RoomCount, 38, Int32)           \
  X(Timestamp, 40, Double)          \
  X(Transforms, 41, ObjectArray)

// Return codes of responses: X(name, code).
#define GB_PROTOCOL_RETURN_CODES(X) \
  X(Ok, 0)                          \
  X(InvalidOperation, 1)            \
  X(InvalidParameters, 2)           \
  X(NotAllowedInCurrentState, 3)    \
  X(InvalidAuthentication, 4)       \
  X(RoomNameTaken, 5)               \
  X(RoomFull, 6)                    \
  X(RoomClosed, 7)                  \
  X(RoomNotFound, 8)                \
  X(NoMatchFound, 9)                \
  X(InvalidPassword, 10)            \
  X(NotPermitted, 11)               \
  X(LimitReached, 12)               \
  X(InternalError, 13)

// Why a connection ended, as the clients report it: X(name, value).
#define GB_PROTOCOL_DISCONNECT_CAUSES(X)      \
  X(None, 0)                                  \
  X(ExceptionOnConnect, 1)                    \
  X(Exception, 2)                             \
  X(ServerTimeout, 3)                         \
  X(ClientTimeout, 4)                         \
  X(DisconnectByServerLogic, 5)               \
  X(DisconnectByServerReasonUnknown, 6)       \
  X(InvalidAuthentication, 7)                 \
  X(CustomAuthenticationFailed, 8)            \
  X(AuthenticationTicketExpired, 9)           \
  X(MaxCcuReached, 10)                        \
  X(InvalidRegion, 11)                        \
  X(OperationNotAllowedInCurrentState, 12)    \
  X(DisconnectByClientLogic, 13)              \
  X(DisconnectByOperationLimit, 14)           \
  X(DisconnectByDisconnectMessage, 15)        \
  X(MessageTooLarge, 16)                      \
  X(SendQueueFull, 17)                        \
  X(AuthenticationTimeout, 18)

// Property keys the service itself interprets: X(constant, key, room or player, value type).
#define GB_PROTOCOL_PROPERTY_KEYS(X)   \
  X(Password, "RP", Room, Bool)        \
  X(LoadedScene, "_sc", Room, String)  \
  X(Team, "_pt", Player, Byte)
