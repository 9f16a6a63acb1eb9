#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Ray.h"

namespace gb {

// A rectangle; for viewports in 0..1 of the screen, for pixel rects in pixels. The origin is
// the bottom left corner.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 1;
  float height = 1;

  bool operator==(const Rect&) const = default;
};

// Looks from its object's position along its forward axis (+Z) with +Y up and draws the
// scene into its viewport rectangle. Cameras draw in order of `depth`, lowest first, each
// clearing its own rectangle as `clearFlags` says.
//
// Screen points are pixels with the origin at the bottom left of the screen and y up; the
// z of WorldToScreenPoint is the distance in front of the camera along its forward axis
// (negative behind it).
class Camera : public Component {
 public:
  enum class ClearFlags { SolidColor, Depth, Nothing };

  bool orthographic() const { return _orthographic; }
  void setOrthographic(bool value) { _orthographic = value; }
  // Vertical field of view in degrees (perspective), clamped to [1, 179].
  float fieldOfView() const { return _fieldOfView; }
  void setFieldOfView(float degrees);
  // Half the vertical extent of the view in world units (orthographic).
  float orthographicSize() const { return _orthographicSize; }
  void setOrthographicSize(float value) { _orthographicSize = value; }
  float nearClipPlane() const { return _near; }
  void setNearClipPlane(float value) { _near = value; }
  float farClipPlane() const { return _far; }
  void setFarClipPlane(float value) { _far = value; }
  // Viewport in 0..1 of the screen; parts outside the screen are cut off.
  const Rect& rect() const { return _rect; }
  void setRect(const Rect& value) { _rect = value; }
  // The viewport in screen pixels (of UiScreen's size).
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  // Width over height of the viewport in pixels (1 for an empty viewport).
  float aspect() const;
  float depth() const { return _depth; }
  void setDepth(float value) { _depth = value; }
  ClearFlags clearFlags() const { return _clearFlags; }
  void setClearFlags(ClearFlags value) { _clearFlags = value; }
  // Linear RGBA, like shape colours.
  const Vec4& backgroundColor() const { return _backgroundColor; }
  void setBackgroundColor(const Vec4& value) { _backgroundColor = value; }
  // Bit mask of the layers drawn (bit n = layer n); all layers by default.
  std::uint32_t cullingMask() const { return _cullingMask; }
  void setCullingMask(std::uint32_t value) { _cullingMask = value; }

  // World to camera space in the engine's convention (+Z forward, left-handed).
  Mat4 worldToCameraMatrix() const;
  // World to OpenGL eye space (right-handed, looking down -Z).
  Mat4 viewMatrix() const;
  // OpenGL clip space from OpenGL eye space (depth -1..1).
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // x, y in 0..1 of the viewport; z as for WorldToScreenPoint.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // The world point at screen point (x, y) and distance z in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // The ray from the near plane through a screen point.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;

  void OnEnable() override;
  void OnDisable() override;

  // Active, enabled cameras of the current runtime in drawing order (by depth, then the order
  // they were enabled in).
  static std::vector<Camera*> allCameras();
  // The first of allCameras() whose object is tagged "MainCamera", or null.
  static Camera* main();

 private:
  Vec3 ViewportToWorld(const Vec2& viewport, float distance) const;

  bool _orthographic = false;
  float _fieldOfView = 60;
  float _orthographicSize = 5;
  float _near = 0.3f;
  float _far = 1000;
  Rect _rect{};
  float _depth = 0;
  ClearFlags _clearFlags = ClearFlags::SolidColor;
  Vec4 _backgroundColor{0.19f, 0.30f, 0.47f, 1};
  std::uint32_t _cullingMask = 0xFFFFFFFFu;
};

}  // namespace gb
