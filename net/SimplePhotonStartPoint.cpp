/*
 * Reads a marker's place from its transform at each call, keeping no copy.
 */
#include "net/SimplePhotonStartPoint.h"

#include "platform/engine/Transform.h"

namespace gb {

Vec3 SimplePhotonStartPoint::position() const { return transform()->position(); }
Quat SimplePhotonStartPoint::rotation() const { return transform()->rotation(); }

}  // namespace gb
