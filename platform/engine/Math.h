#pragma once

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Axes follow the engine convention: +X right, +Y up, +Z forward.
inline constexpr Vec3 kVecRight{1, 0, 0};
inline constexpr Vec3 kVecUp{0, 1, 0};
inline constexpr Vec3 kVecForward{0, 0, 1};

inline Quat IdentityQuat() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees, applied about Z, then X, then Y.
Quat EulerQuat(float xDegrees, float yDegrees, float zDegrees);
inline Quat EulerQuat(const Vec3& degrees) { return EulerQuat(degrees.x, degrees.y, degrees.z); }
// Euler angles in degrees in [0, 360) of a rotation built by EulerQuat.
Vec3 EulerAngles(const Quat& q);
// Rotation that looks along `forward` with `up` as the upward hint.
Quat LookRotation(const Vec3& forward, const Vec3& up = kVecUp);

}  // namespace gb
