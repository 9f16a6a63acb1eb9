#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gb::icons {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

struct Point {
  float x = 0, y = 0;
};

// A signed distance in pixels from a point to a shape's edge: negative inside.
using Shape = std::function<float(Point)>;
// The colour of a shape at a point (gradients); a plain colour is a Paint too.
using Paint = std::function<Rgba(Point)>;

// Shapes, in pixel coordinates with y down.
Shape Circle(Point centre, float radius);
Shape Ellipse(Point centre, float rx, float ry);
Shape RoundedBox(Point centre, float halfWidth, float halfHeight, float corner);
// A stroke of `width` between two points, with round ends.
Shape Segment(Point a, Point b, float width);
// A closed polygon (any winding, may be concave).
Shape Polygon(std::vector<Point> points);
// A star of `points` tips between the inner and outer radius, the first tip straight up.
Shape Star(Point centre, int points, float outer, float inner);
Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
// The shape grown (or shrunk, for a negative amount) by `amount` pixels.
Shape Grow(Shape shape, float amount);

Paint Solid(Rgba colour);
// A linear blend from `from` at point a to `to` at point b.
Paint Gradient(Point a, Rgba from, Point b, Rgba to);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba colour, float factor);  // rgb × factor, clamped

// A square RGBA picture of `size` pixels that shapes are painted onto, in coordinates from 0 to
// `units` across, anti-aliased by their edge distance and blended over what is there.
class IconCanvas {
 public:
  IconCanvas(int size, float units);
  int size() const { return _size; }
  void Fill(const Shape& shape, const Paint& paint, float opacity = 1);
  // Fills the shape with a dark rim of `width` pixels around it, then its paint.
  void FillOutlined(const Shape& shape, const Paint& paint, Rgba outline, float width);
  // Straight-alpha 8-bit RGBA, rows from the top.
  std::vector<std::uint8_t> ToRgba() const;

 private:
  int _size;
  float _scale;  // pixels per unit
  std::vector<Rgba> _pixels;  // premultiplied
};

}  // namespace gb::icons
