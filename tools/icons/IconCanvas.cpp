/*
 * Paints anti-aliased pictures from shapes described as signed distance functions. The builders
 * return closures that hold copies of their inputs, and the combining functions nest such
 * closures, so nothing is computed until Fill evaluates the result once per pixel. Fill turns
 * distance into coverage, asks the paint for a colour and blends it into a premultiplied buffer,
 * so the order of calls decides what lies on top. ToRgba finally converts that buffer to straight
 * 8-bit colour.
 */
#include "tools/icons/IconCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gb::icons {

namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

Shape Circle(Point c, float radius) {
  return [=](Point p) { return Length(p.x - c.x, p.y - c.y) - radius; };
}

Shape Ellipse(Point c, float rx, float ry) {
  // The distance of the unit circle scaled back by the gradient's length: close to exact
  // near the edge, which is all the anti-aliasing needs.
  return [=](Point p) {
    float x = (p.x - c.x) / rx, y = (p.y - c.y) / ry;
    float k = Length(x, y);
    float gx = x / rx, gy = y / ry;
    float g = Length(gx, gy);
    // At the exact centre the gradient is zero, so the smaller radius stands in. With rx = 20, ry
    // = 10 and a point 22 to the right, k is 1.1 and g 0.055, giving a distance of 2.
    return g > 0 ? (k - 1) * k / g : -std::min(rx, ry);
  };
}

Shape RoundedBox(Point c, float hw, float hh, float corner) {
  return [=](Point p) {
    float qx = std::abs(p.x - c.x) - (hw - corner);
    float qy = std::abs(p.y - c.y) - (hh - corner);
    // The first term measures outside the box shrunk by `corner`, the second inside it. With half
    // sizes of 10, corner 4 and a point 13 to the right, qx is 7 and the result 3.
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
  };
}

Shape Segment(Point a, Point b, float width) {
  return [=](Point p) {
    float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    float len2 = bx * bx + by * by;
    // Clamping keeps the nearest point on the stroke, which rounds the ends. Equal end points give
    // a dot.
    float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(px - bx * t, py - by * t) - width / 2;
  };
}

Shape Polygon(std::vector<Point> v) {
  return [v = std::move(v)](Point p) {
    float best = 1e9f;
    bool inside = false;
    // `j` trails `i` and starts at the last point, which closes the outline. An empty list skips
    // the loop and leaves a huge distance, so nothing is painted.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      Point a = v[j], b = v[i];
      float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
      float len2 = ex * ex + ey * ey;
      float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, Length(wx - ex * t, wy - ey * t));
      // Each edge crossed to the right of the point flips `inside`. Horizontal edges fail the
      // first test, so `ey` is not zero in the division.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Shape Star(Point c, int points, float outer, float inner) {
  std::vector<Point> v;
  for (int i = 0; i < points * 2; ++i) {
    // Starts straight up, as y points down, and steps by half a tip: 36 degrees for five points.
    float angle = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * static_cast<float>(i) / points;
    float r = i % 2 == 0 ? outer : inner;
    v.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
  }
  return Polygon(std::move(v));
}

Shape Union(Shape a, Shape b) {
  return [=](Point p) { return std::min(a(p), b(p)); };
}
Shape Intersect(Shape a, Shape b) {
  return [=](Point p) { return std::max(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape b) {
  // Negating `b` turns it inside out, so only what lies outside it remains.
  return [=](Point p) { return std::max(a(p), -b(p)); };
}
Shape Grow(Shape shape, float amount) {
  return [=](Point p) { return shape(p) - amount; };
}

Paint Solid(Rgba colour) {
  return [=](Point) { return colour; };
}

Rgba Mix(Rgba a, Rgba b, float t) {
  // `t` is not clamped here; Gradient does that first.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

Paint Gradient(Point a, Rgba from, Point b, Rgba to) {
  return [=](Point p) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // Projects the point onto the line from a to b; if both coincide, `from` is used throughout.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return Mix(from, to, t);
  };
}

IconCanvas::IconCanvas(int size, float units)
    : _size(size), _scale(static_cast<float>(size) / units), _pixels(static_cast<std::size_t>(size) * size, Rgba{0, 0, 0, 0}) {}

void IconCanvas::Fill(const Shape& shape, const Paint& paint, float opacity) {
  for (int y = 0; y < _size; ++y) {
    for (int x = 0; x < _size; ++x) {
      Point p{(static_cast<float>(x) + 0.5f) / _scale, (static_cast<float>(y) + 0.5f) / _scale};
      // The distance is converted to pixels, so the edge fades over one pixel: 0.5 on the edge,
      // and 0.7 when 0.1 units inside at scale 2.
      float coverage = std::clamp(0.5f - shape(p) * _scale, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      Rgba c = paint(p);
      float a = std::clamp(c.a * coverage * opacity, 0.0f, 1.0f);
      Rgba& d = _pixels[static_cast<std::size_t>(y) * _size + x];
      // `d` already contains its own alpha, so it is only scaled by what the new colour leaves
      // uncovered.
      d.r = c.r * a + d.r * (1 - a);
      d.g = c.g * a + d.g * (1 - a);
      d.b = c.b * a + d.b * (1 - a);
      d.a = a + d.a * (1 - a);
    }
  }
}

void IconCanvas::FillOutlined(const Shape& shape, const Paint& paint, Rgba outline, float width) {
  // The outline fills the whole grown shape, so a translucent paint would let it show through.
  // Width is in drawing units: 3 becomes 6 pixels at scale 2.
  Fill(Grow(shape, width), Solid(outline));
  Fill(shape, paint);
}

std::vector<std::uint8_t> IconCanvas::ToRgba() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(_size) * _size * 4);
  for (int y = 0; y < _size; ++y) {
    for (int x = 0; x < _size; ++x) {
      const Rgba& s = _pixels[static_cast<std::size_t>(y) * _size + x];
      std::uint8_t* p = &out[(static_cast<std::size_t>(y) * _size + x) * 4];
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      // Undoes the premultiplication; untouched pixels have zero alpha and become transparent
      // black instead of dividing by zero.
      float inv = s.a > 0 ? 1 / s.a : 0;
      p[0] = byte(s.r * inv);
      p[1] = byte(s.g * inv);
      p[2] = byte(s.b * inv);
      p[3] = byte(s.a);
    }
  }
  return out;
}

}  // namespace gb::icons
