#pragma once

#include "platform/net/RealtimeApi.h"

namespace gb {

// What the game's networking code hears from the realtime service: the client core's own
// callbacks, raised after NetworkClient did its share (networked objects built or removed,
// RPCs run on their views, scene loads followed). Register an implementation with
// NetworkClient::AddCallbacks; every callback runs on the main thread during the frame's
// network dispatch (or at once, inside the call, for the local share of an operation). While
// the message queue is paused what arrived waits, in order.
using NetworkCallbacks = ClientListener;

}  // namespace gb
