#include "realtime/protocol/Protocol.h"

namespace gb {

const char* OpCodeName(OpCode code) {
  switch (code) {
    case OpCode::GetRegions: return "GetRegions";
    case OpCode::Ping: return "Ping";
    case OpCode::Authenticate: return "Authenticate";
    case OpCode::JoinLobby: return "JoinLobby";
    case OpCode::LeaveLobby: return "LeaveLobby";
    case OpCode::CreateRoom: return "CreateRoom";
    case OpCode::JoinRoom: return "JoinRoom";
    case OpCode::JoinRandomRoom: return "JoinRandomRoom";
    case OpCode::LeaveRoom: return "LeaveRoom";
    case OpCode::SetProperties: return "SetProperties";
    case OpCode::ChangeMasterClient: return "ChangeMasterClient";
    case OpCode::RaiseEvent: return "RaiseEvent";
    case OpCode::Rpc: return "Rpc";
    case OpCode::Instantiate: return "Instantiate";
    case OpCode::Destroy: return "Destroy";
    case OpCode::Transform: return "Transform";
  }
  return "Unknown";
}

const char* EventCodeName(EventCode code) {
  switch (code) {
    case EventCode::RoomList: return "RoomList";
    case EventCode::RoomListUpdate: return "RoomListUpdate";
    case EventCode::AppStats: return "AppStats";
    case EventCode::Join: return "Join";
    case EventCode::Leave: return "Leave";
    case EventCode::MasterClientSwitched: return "MasterClientSwitched";
    case EventCode::PropertiesChanged: return "PropertiesChanged";
    case EventCode::CustomEvent: return "CustomEvent";
    case EventCode::Rpc: return "Rpc";
    case EventCode::Instantiate: return "Instantiate";
    case EventCode::Destroy: return "Destroy";
    case EventCode::Transform: return "Transform";
  }
  return "Unknown";
}

const char* ReturnCodeName(ReturnCode code) {
  switch (code) {
    case ReturnCode::Ok: return "Ok";
    case ReturnCode::InvalidOperation: return "InvalidOperation";
    case ReturnCode::InvalidParameters: return "InvalidParameters";
    case ReturnCode::NotAllowedInCurrentState: return "NotAllowedInCurrentState";
    case ReturnCode::InvalidAuthentication: return "InvalidAuthentication";
    case ReturnCode::RoomNameTaken: return "RoomNameTaken";
    case ReturnCode::RoomFull: return "RoomFull";
    case ReturnCode::RoomClosed: return "RoomClosed";
    case ReturnCode::RoomNotFound: return "RoomNotFound";
    case ReturnCode::NoMatchFound: return "NoMatchFound";
    case ReturnCode::InvalidPassword: return "InvalidPassword";
    case ReturnCode::NotPermitted: return "NotPermitted";
    case ReturnCode::LimitReached: return "LimitReached";
    case ReturnCode::InternalError: return "InternalError";
  }
  return "Unknown";
}

const char* DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::Exception: return "Exception";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::ClientTimeout: return "ClientTimeout";
    case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
    case DisconnectCause::DisconnectByServerReasonUnknown: return "DisconnectByServerReasonUnknown";
    case DisconnectCause::InvalidAuthentication: return "InvalidAuthentication";
    case DisconnectCause::CustomAuthenticationFailed: return "CustomAuthenticationFailed";
    case DisconnectCause::AuthenticationTicketExpired: return "AuthenticationTicketExpired";
    case DisconnectCause::MaxCcuReached: return "MaxCcuReached";
    case DisconnectCause::InvalidRegion: return "InvalidRegion";
    case DisconnectCause::OperationNotAllowedInCurrentState:
      return "OperationNotAllowedInCurrentState";
    case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
    case DisconnectCause::DisconnectByOperationLimit: return "DisconnectByOperationLimit";
    case DisconnectCause::DisconnectByDisconnectMessage: return "DisconnectByDisconnectMessage";
    case DisconnectCause::MessageTooLarge: return "MessageTooLarge";
    case DisconnectCause::SendQueueFull: return "SendQueueFull";
    case DisconnectCause::AuthenticationTimeout: return "AuthenticationTimeout";
  }
  return "DisconnectByServerReasonUnknown";
}

DisconnectCause DisconnectCauseFromInt(std::int64_t value) {
  if (value < 0 || value > 18) return DisconnectCause::DisconnectByServerReasonUnknown;
  return static_cast<DisconnectCause>(value);
}

}  // namespace gb
