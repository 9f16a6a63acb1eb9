#pragma once

#include "platform/engine/Math.h"

namespace gb {

// An axis-aligned rectangle: its minimum corner and its size. Layout works in screen pixels
// with y up (origin bottom left); the draw list uses the same type with y down (origin top
// left), as its own comment says.
struct UiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // The overlap of two rectangles; zero-sized when they do not overlap.
  UiRect Intersect(const UiRect& other) const {
    float x0 = glm::max(x, other.x), y0 = glm::max(y, other.y);
    float x1 = glm::min(x + width, other.x + other.width), y1 = glm::min(y + height, other.y + other.height);
    return {x0, y0, glm::max(0.0f, x1 - x0), glm::max(0.0f, y1 - y0)};
  }
  bool operator==(const UiRect&) const = default;
};

}  // namespace gb
