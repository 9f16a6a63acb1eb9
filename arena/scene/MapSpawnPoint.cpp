/*
 * Reads the spawn pose from the marker's transform on each call, storing no copy.
 */
#include "arena/scene/MapSpawnPoint.h"

#include "platform/engine/Transform.h"

namespace gb {

Vec3 MapSpawnPoint::position() const { return transform()->position(); }

Quat MapSpawnPoint::rotation() const { return transform()->rotation(); }

}  // namespace gb
