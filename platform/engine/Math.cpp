/*
 * Converts between quaternions and Euler angles in degrees, and builds a rotation from a view
 * direction. EulerAngles relies on the qy * qx * qz order that EulerQuat uses.
 */
#include "platform/engine/Math.h"

#include <cmath>

namespace gb {

Quat EulerQuat(float xDegrees, float yDegrees, float zDegrees) {
  Quat qx = glm::angleAxis(glm::radians(xDegrees), kVecRight);
  Quat qy = glm::angleAxis(glm::radians(yDegrees), kVecUp);
  Quat qz = glm::angleAxis(glm::radians(zDegrees), kVecForward);
  return glm::normalize(qy * qx * qz);
}

static float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative such as -1e-6 plus 360 rounds to 360.0f, which this turns into 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

Vec3 EulerAngles(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of qy * qx * qz; recover x from the (1,2) element.
  Mat4 m = glm::mat4_cast(q);
  float sinX = -m[2][1];
  // Rounding can push the value just past 1, where asin gives NaN.
  sinX = glm::clamp(sinX, -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near 90 degrees of pitch, y and z turn about the same axis, so y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return IdentityQuat();
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(kVecForward, f);
  if (glm::length(r) < 1e-6f) r = kVecRight;
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

}  // namespace gb
