/*
 * Maps points between world, viewport and screen space, and tracks the enabled cameras of a
 * runtime. Going out, a world point passes through the view and projection matrices to the
 * viewport, then through pixelRect() to pixels. The way back inverts the combined matrix and finds
 * the wanted depth on the line through the near and far planes. Matrices are rebuilt on every
 * call, so a moved transform or resized screen shows at once. OnEnable() and OnDisable() maintain
 * the list that allCameras() sorts and main() searches.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UiScreen.h"

namespace gb {

namespace {
// Engine camera space (+Z forward) to OpenGL eye space (-Z forward).
const Mat4 kFlipZ = glm::scale(Mat4(1), Vec3(1, 1, -1));
}  // namespace

void Camera::setFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 1.0f, 179.0f); }

Rect Camera::pixelRect() const {
  // The edges are clamped, not the size, so an overhanging rectangle loses only its outside part:
  // x -0.25 with width 0.5 on an 800 pixel wide screen gives x 0 and width 200.
  float x0 = std::clamp(_rect.x, 0.0f, 1.0f);
  float y0 = std::clamp(_rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(_rect.x + _rect.width, 0.0f, 1.0f);
  float y1 = std::clamp(_rect.y + _rect.height, 0.0f, 1.0f);
  float w = UiScreen::width();
  float h = UiScreen::height();
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return (r.width > 0 && r.height > 0) ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Only position and rotation go in; the object's own scale does not enter the matrix.
  Mat4 cameraToWorld = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(cameraToWorld);
}

Mat4 Camera::viewMatrix() const { return kFlipZ * worldToCameraMatrix(); }

Mat4 Camera::projectionMatrix() const {
  float a = aspect();
  if (_orthographic) {
    float h = _orthographicSize;
    // With size 5 and aspect 2 this spans 20 units across and 10 up.
    return glm::ortho(-h * a, h * a, -h, h, _near, _far);
  }
  return glm::perspective(glm::radians(_fieldOfView), a, _near, _far);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
  // Taken from camera space because clip.w is 1 in an orthographic projection and carries no
  // depth.
  float depthAhead = (worldToCameraMatrix() * Vec4(world, 1)).z;
  // A point in the camera's plane has no projection; keep it finite and far outside.
  float w = std::abs(clip.w) < 1e-6f ? (clip.w < 0 ? -1e-6f : 1e-6f) : clip.w;
  Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, depthAhead};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ViewportToWorld(const Vec2& viewport, float distance) const {
  // Points on the near and far planes under the viewport point, then the one `distance` ahead.
  Mat4 inverse = glm::inverse(viewProjectionMatrix());
  Vec2 ndc = viewport * 2.0f - 1.0f;
  Vec4 n = inverse * Vec4(ndc, -1, 1);
  Vec4 f = inverse * Vec4(ndc, 1, 1);
  Vec3 nearPoint = Vec3(n) / n.w;
  Vec3 farPoint = Vec3(f) / f.w;
  Vec3 forward = transform()->forward();
  float nearAhead = glm::dot(nearPoint - transform()->position(), forward);
  float farAhead = glm::dot(farPoint - transform()->position(), forward);
  // The distance is measured along the forward axis, not along the slanted line: with planes at 1
  // and 11, distance 6 gives s = 0.5. Values outside 0..1 extend the line past the planes.
  float s = (distance - nearAhead) / (farAhead - nearAhead);
  return nearPoint + (farPoint - nearPoint) * s;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Rect r = pixelRect();
  // The floor of 1e-6 avoids dividing by zero when the viewport is empty.
  Vec2 viewport((screen.x - r.x) / std::max(r.width, 1e-6f), (screen.y - r.y) / std::max(r.height, 1e-6f));
  return ViewportToWorld(viewport, screen.z);
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  Vec3 nearPoint = ViewportToWorld(viewport, _near);
  Vec3 farPoint = ViewportToWorld(viewport, _far);
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  Rect r = pixelRect();
  Vec2 viewport((screen.x - r.x) / std::max(r.width, 1e-6f), (screen.y - r.y) / std::max(r.height, 1e-6f));
  return ViewportPointToRay(viewport);
}

namespace {
// The enabled cameras of a runtime, kept as they are enabled so lookups need no scene search.
struct EnabledCameras {
  std::vector<Ref<Camera>> cameras;
};
EnabledCameras& Enabled() { return Runtime::Current().Slot<EnabledCameras>(); }
}  // namespace

void Camera::OnEnable() { Enabled().cameras.emplace_back(this); }

void Camera::OnDisable() {
  auto& cameras = Enabled().cameras;
  // Also drops references whose camera is gone, so the list does not collect dead entries.
  std::erase_if(cameras, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras;
  for (const Ref<Camera>& ref : Enabled().cameras) {
    Camera* c = ref.get();
    if (c && c->isActiveAndEnabled()) cameras.push_back(c);
  }
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return cameras;
}

Camera* Camera::main() {
  for (Camera* c : allCameras()) {
    if (c->gameObject()->tag() == "MainCamera") return c;
  }
  return nullptr;
}

}  // namespace gb
