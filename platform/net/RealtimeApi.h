#pragma once

// The value types of the realtime service as engine code sees them (the client core and the
// transports stay behind NetworkClient), with conversions between the wire's vector and
// rotation and the engine's.

#include "platform/engine/Math.h"
#include "realtime/client/ClientListener.h"
#include "realtime/client/ClientSettings.h"
#include "realtime/client/ClientTypes.h"
#include "realtime/codec/CustomTypeRegistry.h"
#include "realtime/codec/Value.h"
#include "realtime/protocol/Protocol.h"

namespace gb {

inline WireVec3 ToWire(const Vec3& v) { return WireVec3{v.x, v.y, v.z}; }
inline WireQuat ToWire(const Quat& q) { return WireQuat{q.x, q.y, q.z, q.w}; }
inline Vec3 FromWire(const WireVec3& v) { return Vec3(v.x, v.y, v.z); }
inline Quat FromWire(const WireQuat& q) { return Quat(q.w, q.x, q.y, q.z); }

}  // namespace gb
