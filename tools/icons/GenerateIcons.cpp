// Draws the game's pictures into a picture folder: the item icons (icons/*.png, a rounded tile
// in the colour of the item's kind with the item drawn on it) and the on-screen controls
// (controls/*.png). Usage: gb_generate_icons <picture folder>, e.g. content/pictures.

#include <png.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/icons/IconCanvas.h"

namespace gb::icons {
namespace {

// The canvas gets size / kUnits as its scale, so the 128-pixel icons draw at 1 pixel per unit and
// the 256-pixel controls at 2. The drawing functions hard-code positions such as the centre at 64,
// so changing this number would shrink or crop the pictures instead of refining them.
constexpr float kUnits = 128;  // drawing coordinates across every picture
constexpr float kPi = std::numbers::pi_v<float>;
const Rgba kInk{0.10f, 0.09f, 0.13f, 1};
const Rgba kWhite{1, 1, 1, 1};
const Rgba kSkin{0.96f, 0.80f, 0.66f, 1};
const Rgba kGold{1.0f, 0.80f, 0.16f, 1};
const Rgba kSteel{0.68f, 0.71f, 0.76f, 1};

// A colour lit from `from` (lighter) toward `to` (darker).
Paint Lit(Rgba c, Point from, Point to) { return Gradient(from, Shade(c, 1.3f), to, Shade(c, 0.72f)); }

// Item pictures call this before they draw anything else, because each fill blends over what is
// already there. The box runs from 4 to 124 both ways, and the pixels outside its rounded corners
// stay transparent.
void Tile(IconCanvas& canvas, Rgba colour) {
  Shape tile = RoundedBox({64, 64}, 60, 60, 22);
  canvas.Fill(tile, Gradient({64, 4}, Shade(colour, 1.2f), {64, 124}, Shade(colour, 0.6f)));
  // A soft sheen across the upper half.
  canvas.Fill(Intersect(tile, Ellipse({64, 20}, 70, 34)), Solid(kWhite), 0.10f);
  // Subtracting the tile shrunk by 3 leaves only a 3-unit band along the inside of its edge, which
  // is darkened by 18% to give a bevel.
  canvas.Fill(Subtract(tile, Grow(tile, -3)), Solid({0, 0, 0, 1}), 0.18f);
}

void Highlight(IconCanvas& canvas, Point at, float rx, float ry, float opacity = 0.45f) {
  canvas.Fill(Ellipse(at, rx, ry), Solid(kWhite), opacity);
}

// The ellipse is 7 units tall each way, so y = 110 covers 103 to 117. It has to be drawn before
// the object that casts it, or it would darken that object's lower part.
void Shadow(IconCanvas& canvas, float y, float rx) { canvas.Fill(Ellipse({64, y}, rx, 7), Solid({0, 0, 0, 1}), 0.25f); }

// --- characters -----------------------------------------------------------------------------

struct Fighter {
  // Callers fill this struct by position (torso, limbs, width, height), so reordering the fields
  // would silently swap colours or factors.
  Rgba torso, limbs;
  float width = 1;   // body width factor
  float height = 1;  // body height factor
};

// Paints from back to front and runs `extra` last, so that hats, gloves and plates land on top of
// the finished body. The default `extra` is an empty function, which the test at the end skips.
// `extra` is not told the body's width, so its coordinates must be worked out by hand from
// `f.width`.
void DrawFighter(IconCanvas& canvas, const Fighter& f, const std::function<void(IconCanvas&)>& extra = {}) {
  Shadow(canvas, 110, 30 * f.width);
  // Only the torso's lower edge follows the height factor: 1 gives 96 and 1.05 gives 97.7, while
  // the head and the feet at 106 stay put. The width factor moves hips, shoulders and hands
  // together, as 1.35 makes hw 27 and puts the shoulders at 37 and 91.
  float hw = 20 * f.width, top = 62, bottom = 62 + 34 * f.height;
  // Legs and arms first, the torso over them.
  canvas.FillOutlined(Segment({64 - hw * 0.5f, bottom - 4}, {64 - hw * 0.55f, 106}, 12), Solid(f.limbs), kInk, 2.5f);
  canvas.FillOutlined(Segment({64 + hw * 0.5f, bottom - 4}, {64 + hw * 0.55f, 106}, 12), Solid(f.limbs), kInk, 2.5f);
  canvas.FillOutlined(Segment({64 - hw, top + 8}, {64 - hw - 10, top + 30}, 11), Solid(f.limbs), kInk, 2.5f);
  canvas.FillOutlined(Segment({64 + hw, top + 8}, {64 + hw + 10, top + 30}, 11), Solid(f.limbs), kInk, 2.5f);
  // The hand sits 2 units below the arm's end and is drawn after it, so it hides the round end of
  // the stroke. Its x of 64 - hw - 10 is the number that anything worn on the hands has to match.
  canvas.FillOutlined(Circle({64 - hw - 10, top + 32}, 7), Solid(kSkin), kInk, 2.5f);
  canvas.FillOutlined(Circle({64 + hw + 10, top + 32}, 7), Solid(kSkin), kInk, 2.5f);
  canvas.FillOutlined(RoundedBox({64, (top + bottom) / 2}, hw, (bottom - top) / 2, 10), Lit(f.torso, {44, top}, {84, bottom}),
                      kInk, 2.5f);
  // Head.
  canvas.FillOutlined(Circle({64, 42}, 21), Lit(kSkin, {50, 24}, {78, 62}), kInk, 2.5f);
  // A corner radius equal to the half width turns the box into an upright pill.
  canvas.Fill(RoundedBox({56, 43}, 3, 5, 3), Solid(kInk));
  canvas.Fill(RoundedBox({72, 43}, 3, 5, 3), Solid(kInk));
  Highlight(canvas, {56, 31}, 8, 4, 0.5f);
  if (extra) extra(canvas);
}

void Scout(IconCanvas& c) {
  Tile(c, {0.22f, 0.45f, 0.85f, 1});
  // The cap is the part of a circle one unit larger than the head that lies between y = 16 and y =
  // 40, so it hugs the skull and ends in a straight brim.
  DrawFighter(c, {{0.2f, 0.45f, 0.9f, 1}, {0.95f, 0.85f, 0.2f, 1}}, [](IconCanvas& c) {
    // A cap with a peak.
    c.FillOutlined(Intersect(Circle({64, 42}, 22), RoundedBox({64, 28}, 24, 12, 2)), Solid({0.95f, 0.85f, 0.2f, 1}),
                   kInk, 2.5f);
    // The peak spans x = 67 to 93, past the head's right edge at 85, which makes the figure look
    // to the right.
    c.FillOutlined(RoundedBox({80, 33}, 13, 3, 3), Solid({0.95f, 0.85f, 0.2f, 1}), kInk, 2);
  });
}

void Brawler(IconCanvas& c) {
  Tile(c, {0.80f, 0.25f, 0.20f, 1});
  // A width of 1.15 gives hw = 23 and hands at x = 31 and 97, which is where the gloves are
  // centred. If the width changes, the glove positions and their gradients must change too.
  DrawFighter(c, {{0.85f, 0.2f, 0.18f, 1}, {0.35f, 0.24f, 0.18f, 1}, 1.15f, 1}, [](IconCanvas& c) {
    // Boxing gloves over the hands and a headband.
    c.FillOutlined(Circle({31, 92}, 11), Lit({0.85f, 0.2f, 0.18f, 1}, {24, 84}, {40, 102}), kInk, 2.5f);
    c.FillOutlined(Circle({97, 92}, 11), Lit({0.85f, 0.2f, 0.18f, 1}, {90, 84}, {106, 102}), kInk, 2.5f);
    // Cutting the head's own circle with a flat box from y = 26 to 34 gives a band whose ends
    // follow the curve of the head.
    c.FillOutlined(Intersect(Circle({64, 42}, 21), RoundedBox({64, 30}, 24, 4, 1)), Solid(kWhite), kInk, 1.5f);
  });
}

void Runner(IconCanvas& c) {
  Tile(c, {0.20f, 0.62f, 0.34f, 1});
  // Speed lines behind the runner.
  for (int i = 0; i < 3; ++i) {
    // The lines lie at y = 66, 80 and 94 and end at x = 34, 30 and 26. They are drawn before the
    // figure, so the body covers whatever reaches it.
    float y = 66 + 14.0f * i;
    c.Fill(Segment({14, y}, {34 - 4.0f * i, y}, 4), Solid(kWhite), 0.7f);
  }
  DrawFighter(c, {{0.25f, 0.8f, 0.35f, 1}, {0.95f, 0.95f, 0.95f, 1}, 0.85f, 1.05f});
}

void Titan(IconCanvas& c) {
  Tile(c, {0.36f, 0.38f, 0.44f, 1});
  // With a width of 1.35 the shoulders are at x = 37 and 91, and the plates are centred on those
  // same values.
  DrawFighter(c, {{0.55f, 0.57f, 0.62f, 1}, {0.25f, 0.27f, 0.3f, 1}, 1.35f, 1}, [](IconCanvas& c) {
    // Shoulder plates.
    c.FillOutlined(Circle({37, 66}, 10), Lit(kSteel, {30, 58}, {44, 74}), kInk, 2.5f);
    c.FillOutlined(Circle({91, 66}, 10), Lit(kSteel, {84, 58}, {98, 74}), kInk, 2.5f);
  });
}

void Phantom(IconCanvas& c) {
  Tile(c, {0.34f, 0.16f, 0.50f, 1});
  // A hooded ghost with a wavy hem.
  Shape body = Union(Circle({64, 52}, 30), RoundedBox({64, 80}, 30, 26, 4));
  // Four bites centred at x = 41.5, 56.5, 71.5 and 86.5 are cut out of the lower edge at y = 106,
  // each reaching up to y = 100. Every pass wraps the previous shape in another Subtract, so the
  // finished body is one shape and its outline follows the waves.
  for (int i = 0; i < 4; ++i) body = Subtract(body, Circle({41.5f + 15.0f * i, 108}, 8));
  c.Fill(Ellipse({64, 112}, 30, 6), Solid({0, 0, 0, 1}), 0.25f);
  c.FillOutlined(body, Lit({0.45f, 0.2f, 0.65f, 1}, {44, 24}, {84, 108}), kInk, 2.5f);
  c.Fill(Ellipse({64, 56}, 20, 18), Solid({0.08f, 0.04f, 0.12f, 1}));
  c.Fill(Ellipse({56, 56}, 4, 6), Solid({0.55f, 1.0f, 0.95f, 1}));
  c.Fill(Ellipse({72, 56}, 4, 6), Solid({0.55f, 1.0f, 0.95f, 1}));
  Highlight(c, {52, 32}, 10, 5, 0.35f);
}

// --- heads ----------------------------------------------------------------------------------

void Face(IconCanvas& c, Shape shape, Rgba skin) {
  // Lays down the shadow and the bare head, so it must run before eyes, mouth or visor. Parts
  // meant to sit behind the head, such as ears or a crest, have to be drawn before this call.
  Shadow(c, 108, 30);
  c.FillOutlined(shape, Lit(skin, {40, 30}, {88, 100}), kInk, 3);
}

// `apart` is the distance from the centre line to each eye, not between the eyes: 14 puts them at
// x = 50 and 78. Both glints shift the same way, up and to the right, so the light seems to come
// from one side.
void Eyes(IconCanvas& c, float y, float apart = 14) {
  c.Fill(RoundedBox({64 - apart, y}, 4, 6, 4), Solid(kInk));
  c.Fill(RoundedBox({64 + apart, y}, 4, 6, 4), Solid(kInk));
  c.Fill(Circle({64 - apart + 1.5f, y - 2.5f}, 1.6f), Solid(kWhite));
  c.Fill(Circle({64 + apart + 1.5f, y - 2.5f}, 1.6f), Solid(kWhite));
}

void Smile(IconCanvas& c, float y) {
  // Two circles of radius 12, one 4 units higher than the other, leave a crescent that is thickest
  // at the bottom. For y = 84 its middle runs from 84 to 88, so `y` is the upper edge of the mouth
  // at its centre.
  c.Fill(Subtract(Circle({64, y - 8}, 12), Grow(Circle({64, y - 12}, 12), 0)), Solid(kInk));
}

void HeadRound(IconCanvas& c) {
  Tile(c, {0.55f, 0.35f, 0.75f, 1});
  Face(c, Circle({64, 66}, 36), kSkin);
  Eyes(c, 62);
  Smile(c, 84);
  Highlight(c, {50, 44}, 12, 6);
}

void HeadCube(IconCanvas& c) {
  Tile(c, {0.45f, 0.40f, 0.78f, 1});
  Face(c, RoundedBox({64, 66}, 34, 34, 8), {0.98f, 0.85f, 0.7f, 1});
  // A dark visor takes the place of the eyes, and the small cyan bar on it is off centre so that
  // it reads as a reflection.
  c.Fill(RoundedBox({64, 60}, 24, 7, 3), Solid(kInk));
  c.Fill(RoundedBox({56, 58}, 6, 2, 1), Solid({0.4f, 0.9f, 1.0f, 1}));
  c.Fill(RoundedBox({64, 84}, 10, 2.5f, 2), Solid(kInk));
  Highlight(c, {48, 42}, 12, 5);
}

void HeadHelmet(IconCanvas& c) {
  Tile(c, {0.40f, 0.42f, 0.55f, 1});
  // The red crest, then the steel dome with its visor slit.
  c.FillOutlined(Ellipse({64, 28}, 12, 20), Lit({0.85f, 0.15f, 0.15f, 1}, {56, 10}, {72, 44}), kInk, 2.5f);
  // The circle is widest at y = 62, from x = 28 to 100, and the box starts at that height with the
  // same width. The dome therefore runs into straight sides without a step, and the union gets a
  // single outline. The crest is already painted, so the dome hides its lower end.
  Face(c, Union(Circle({64, 62}, 36), RoundedBox({64, 82}, 36, 20, 8)), kSteel);
  c.Fill(RoundedBox({64, 66}, 26, 5, 3), Solid(kInk));
  c.Fill(RoundedBox({64, 86}, 3, 12, 2), Solid(kInk), 0.8f);
  Highlight(c, {48, 44}, 12, 6, 0.55f);
}

void HeadCat(IconCanvas& c) {
  Tile(c, {0.80f, 0.45f, 0.55f, 1});
  Rgba fur{0.95f, 0.6f, 0.25f, 1};
  // The ears come before the face so that the head covers their bases. The right ear is the left
  // one mirrored as 128 - x, so a change to one set of points needs the same change in the other.
  c.FillOutlined(Polygon({{30, 52}, {36, 18}, {58, 38}}), Solid(fur), kInk, 3);
  c.FillOutlined(Polygon({{98, 52}, {92, 18}, {70, 38}}), Solid(fur), kInk, 3);
  c.Fill(Polygon({{37, 44}, {39, 27}, {51, 38}}), Solid({0.95f, 0.55f, 0.6f, 1}));
  c.Fill(Polygon({{91, 44}, {89, 27}, {77, 38}}), Solid({0.95f, 0.55f, 0.6f, 1}));
  Face(c, Ellipse({64, 70}, 38, 33), fur);
  Eyes(c, 64, 15);
  c.Fill(Polygon({{58, 78}, {70, 78}, {64, 85}}), Solid({0.95f, 0.4f, 0.5f, 1}));
  for (int side : {-1, 1}) {
    for (int i = 0; i < 2; ++i) {
      float y = 82 + 6.0f * i;
      // The upper whisker starts at y = 82 and rises to 78, the lower one starts at 88 and drops
      // to 92, so they fan outward. `side` mirrors them about x = 64.
      c.Fill(Segment({64 + side * 14.0f, y}, {64 + side * 34.0f, y - 4 + 8.0f * i}, 2), Solid(kInk), 0.8f);
    }
  }
}

void HeadCrown(IconCanvas& c) {
  Tile(c, {0.78f, 0.55f, 0.18f, 1});
  // This head is smaller and lower than the round one, with its top at y = 46, to leave room for
  // the crown. The crown is drawn later and its base at y = 52 overlaps the forehead.
  Face(c, Circle({64, 76}, 30), kSkin);
  Eyes(c, 76, 12);
  Smile(c, 95);
  Shape crown = Polygon({{32, 52}, {30, 20}, {46, 36}, {64, 14}, {82, 36}, {98, 20}, {96, 52}});
  c.FillOutlined(crown, Lit(kGold, {40, 14}, {88, 52}), kInk, 2.5f);
  c.Fill(Circle({64, 40}, 6), Solid({0.9f, 0.1f, 0.3f, 1}));
  c.Fill(Circle({44, 44}, 3.5f), Solid({0.2f, 0.6f, 1.0f, 1}));
  c.Fill(Circle({84, 44}, 3.5f), Solid({0.2f, 0.6f, 1.0f, 1}));
  Highlight(c, {50, 28}, 6, 3, 0.6f);
}

void HeadAstronaut(IconCanvas& c) {
  Tile(c, {0.15f, 0.22f, 0.45f, 1});
  // Little stars around the helmet.
  for (Point p : {Point{24, 26}, Point{104, 34}, Point{22, 96}, Point{106, 100}}) c.Fill(Star(p, 4, 5, 1.6f), Solid(kWhite), 0.9f);
  // The antenna is painted before the helmet, whose outline then covers the foot of the rod.
  c.Fill(Segment({84, 30}, {92, 16}, 3), Solid({0.7f, 0.7f, 0.7f, 1}));
  c.Fill(Circle({92, 15}, 4.5f), Solid({1.0f, 0.2f, 0.2f, 1}));
  Face(c, Circle({64, 66}, 38), {0.95f, 0.95f, 0.97f, 1});
  c.FillOutlined(RoundedBox({64, 66}, 27, 22, 14), Gradient({50, 46}, {0.45f, 0.75f, 1.0f, 1}, {78, 88}, {0.12f, 0.3f, 0.6f, 1}),
                 kInk, 2);
  Highlight(c, {54, 56}, 9, 5, 0.6f);
}

// --- bombs ----------------------------------------------------------------------------------

void Bomb(IconCanvas& c, Rgba core, const std::function<void(IconCanvas&)>& mark = {}) {
  Shadow(c, 110, 32);
  // Fuse, cap, core, spark.
  c.Fill(Segment({78, 34}, {92, 20}, 5), Solid({0.85f, 0.75f, 0.55f, 1}));
  c.FillOutlined(RoundedBox({74, 38}, 9, 7, 3), Solid({0.38f, 0.38f, 0.4f, 1}), kInk, 2.5f);
  c.FillOutlined(Circle({60, 72}, 36), Lit(core, {40, 44}, {84, 106}), kInk, 3);
  // The mark goes on after the core and before the highlight, so the gloss lies over it as if it
  // were printed on the ball. Marks draw in absolute coordinates and must keep within the core, a
  // circle of radius 36 around (60, 72).
  if (mark) mark(c);
  Highlight(c, {46, 56}, 11, 7, 0.5f);
  // Two stars share one centre, an orange one reaching 13 units and a pale one reaching 7, which
  // gives the spark a hot middle.
  c.Fill(Star({95, 17}, 8, 13, 5), Solid({1.0f, 0.6f, 0.1f, 1}));
  c.Fill(Star({95, 17}, 8, 7, 3), Solid({1.0f, 0.95f, 0.6f, 1}));
}

void BombClassic(IconCanvas& c) {
  Tile(c, {0.85f, 0.45f, 0.15f, 1});
  Bomb(c, {0.2f, 0.2f, 0.24f, 1});
}

void BombFire(IconCanvas& c) {
  Tile(c, {0.75f, 0.18f, 0.12f, 1});
  Bomb(c, {0.85f, 0.22f, 0.1f, 1}, [](IconCanvas& c) {
    // The circle forms the round foot of the flame and the triangle its tip. The triangle's base
    // is as wide as the circle, 48 to 72, so the two join almost without a corner. The paler inner
    // flame below is built the same way, only smaller.
    Shape flame = Union(Circle({60, 84}, 12), Polygon({{48, 80}, {60, 50}, {72, 80}}));
    c.Fill(flame, Solid({1.0f, 0.75f, 0.15f, 1}));
    c.Fill(Union(Circle({60, 88}, 6), Polygon({{54, 86}, {60, 70}, {66, 86}})), Solid({1.0f, 0.95f, 0.7f, 1}));
  });
}

void BombIce(IconCanvas& c) {
  Tile(c, {0.25f, 0.55f, 0.85f, 1});
  Bomb(c, {0.55f, 0.82f, 0.98f, 1}, [](IconCanvas& c) {
    for (int i = 0; i < 3; ++i) {
      // The angles are 0, 60 and 120 degrees. Each stroke runs through the centre to both sides,
      // so three strokes make the six arms of the snowflake. A full turn here would draw strokes
      // twice.
      float a = kPi * static_cast<float>(i) / 3;
      Point d{std::cos(a) * 17, std::sin(a) * 17};
      c.Fill(Segment({60 - d.x, 76 - d.y}, {60 + d.x, 76 + d.y}, 4), Solid(kWhite));
    }
    c.Fill(Circle({60, 76}, 4), Solid(kWhite));
  });
}

void BombStar(IconCanvas& c) {
  Tile(c, {0.55f, 0.30f, 0.80f, 1});
  Bomb(c, {1.0f, 0.8f, 0.15f, 1}, [](IconCanvas& c) {
    c.FillOutlined(Star({60, 77}, 5, 18, 8), Solid({0.55f, 0.2f, 0.8f, 1}), kWhite, 2);
  });
}

// --- custom equipment -----------------------------------------------------------------------

void Cape(IconCanvas& c) {
  Tile(c, {0.25f, 0.55f, 0.42f, 1});
  Rgba cloth{0.8f, 0.12f, 0.16f, 1};
  Shadow(c, 110, 34);
  // The hem's points alternate between y = 106 and y = 98 to make the folds, and the translucent
  // black panel drawn next darkens the middle fold.
  Shape cape = Polygon({{46, 24}, {82, 24}, {104, 100}, {90, 106}, {76, 98}, {64, 106}, {52, 98}, {38, 106}, {24, 100}});
  c.FillOutlined(cape, Lit(cloth, {40, 24}, {90, 106}), kInk, 3);
  c.Fill(Polygon({{60, 30}, {68, 30}, {76, 96}, {64, 104}, {52, 96}}), Solid({0, 0, 0, 1}), 0.15f);
  c.FillOutlined(RoundedBox({64, 24}, 22, 5, 4), Solid(kGold), kInk, 2);
}

void Jetpack(IconCanvas& c) {
  Tile(c, {0.22f, 0.48f, 0.62f, 1});
  // Each tank is built from the bottom layer up: flames, tank, then the nozzle over the place
  // where both meet. The x values lie 18 units either side of the centre line.
  for (float x : {46.0f, 82.0f}) {
    c.Fill(Union(Circle({x, 100}, 9), Polygon({{x - 9, 98}, {x, 122}, {x + 9, 98}})), Solid({1.0f, 0.5f, 0.1f, 1}));
    c.Fill(Union(Circle({x, 98}, 5), Polygon({{x - 5, 97}, {x, 112}, {x + 5, 97}})), Solid({1.0f, 0.9f, 0.5f, 1}));
    c.FillOutlined(RoundedBox({x, 60}, 15, 32, 14), Lit(kSteel, {x - 14, 30}, {x + 14, 92}), kInk, 3);
    c.FillOutlined(RoundedBox({x, 92}, 9, 5, 2), Solid({0.35f, 0.36f, 0.4f, 1}), kInk, 2);
    Highlight(c, {x - 6, 44}, 4, 10, 0.5f);
  }
  // Drawn after both tanks because it has to overlap them: the bar spans x = 59 to 69, while the
  // tanks end at 61 and begin again at 67.
  c.FillOutlined(RoundedBox({64, 58}, 5, 18, 2), Solid({0.85f, 0.2f, 0.18f, 1}), kInk, 2);
}

void Wings(IconCanvas& c) {
  Tile(c, {0.45f, 0.65f, 0.88f, 1});
  for (int side : {-1, 1}) {
    float s = static_cast<float>(side);
    // The three lobes reach 54, 44 and 31 units from the centre line, so the wing tapers downward.
    // They are joined before filling, since filling them one by one would draw outlines across the
    // inside of the wing.
    Shape wing = Union(Ellipse({64 + s * 28, 50}, 26, 20), Ellipse({64 + s * 24, 76}, 20, 14));
    wing = Union(wing, Ellipse({64 + s * 18, 96}, 13, 9));
    c.FillOutlined(wing, Gradient({64, 30}, kWhite, {64, 106}, {0.82f, 0.86f, 0.95f, 1}), {0.3f, 0.35f, 0.5f, 1}, 2.5f);
    for (int i = 0; i < 3; ++i) {
      float y = 56 + 18.0f * i;
      // The feather lines end 42, 33 and 24 units out, shrinking with the lobes so that they stay
      // inside the wing.
      c.Fill(Segment({64 + s * 10, y}, {64 + s * (42 - 9.0f * i), y + 4}, 2), Solid({0.55f, 0.6f, 0.75f, 1}), 0.8f);
    }
  }
  // The upper lobes stop 2 units short of the centre line on each side, and this clasp, drawn
  // last, bridges the gap.
  c.FillOutlined(Circle({64, 62}, 6), Solid(kGold), kInk, 2);
}

void Belt(IconCanvas& c) {
  Tile(c, {0.55f, 0.42f, 0.25f, 1});
  Rgba leather{0.45f, 0.28f, 0.12f, 1};
  Shadow(c, 96, 46);
  c.FillOutlined(RoundedBox({64, 64}, 54, 13, 6), Lit(leather, {20, 50}, {108, 78}), kInk, 3);
  for (float x : {22.0f, 34.0f, 94.0f, 106.0f}) c.Fill(Circle({x, 64}, 2.5f), Solid(kInk), 0.7f);
  // A solid box minus a smaller one leaves a frame 9 units wide with the leather showing through
  // the hole. The outline grows into the hole as well, so the inner edge also gets an ink rim.
  Shape buckle = Subtract(RoundedBox({64, 64}, 20, 20, 5), RoundedBox({64, 64}, 11, 11, 2));
  c.FillOutlined(buckle, Lit(kGold, {44, 44}, {84, 84}), kInk, 2.5f);
  c.Fill(RoundedBox({64, 64}, 3, 12, 1), Solid(Shade(kSteel, 0.9f)));
  Highlight(c, {54, 48}, 6, 3, 0.6f);
}

void Tail(IconCanvas& c) {
  Tile(c, {0.68f, 0.42f, 0.62f, 1});
  Rgba fur{0.95f, 0.6f, 0.25f, 1};
  // A curl drawn as a chain of round strokes growing thinner toward the tip.
  std::vector<Point> path;
  // Forty steps give 41 points. The angle turns from 0.9 to 2.4 pi while the radius falls from 40
  // to 18 and the centre drifts from (72, 76) to (62, 62). The curve starts near (34, 88) at the
  // lower left, goes over the top and ends near (68, 79).
  for (int i = 0; i <= 40; ++i) {
    float t = static_cast<float>(i) / 40;
    float angle = kPi * (0.9f + 1.5f * t);
    float r = 40 - 22 * t;
    path.push_back({62 + r * std::cos(angle) + 10 * (1 - t), 62 + r * std::sin(angle) + 14 * (1 - t)});
  }
  // The whole chain is painted in ink first, 6 units wider, and then again in fur, which leaves a
  // 3-unit rim. Outlining each piece separately would put its ink over the fur of the piece before
  // it.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 1; i < path.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(path.size());
      // The fur stroke narrows from about 21.8 to 12.2 units. The gradient in the next line keeps
      // the same end points for each piece, so the shading runs on smoothly across the joints.
      float width = 22 - 10 * t + (pass == 0 ? 6 : 0);
      c.Fill(Segment(path[i - 1], path[i], width), pass == 0 ? Solid(kInk) : Lit(fur, {30, 30}, {98, 104}));
    }
  }
  Point tip = path.back();
  // The tip has a radius of 8, more than half the last stroke's width, so it covers the end of the
  // tail completely.
  c.FillOutlined(Circle(tip, 8), Solid({1.0f, 0.95f, 0.9f, 1}), kInk, 2.5f);
}

void Satchel(IconCanvas& c) {
  Tile(c, {0.45f, 0.52f, 0.30f, 1});
  Rgba bag{0.58f, 0.42f, 0.22f, 1};
  // The strap is a full ring 7 units wide. It is painted before the bag, which hides its lower
  // part and leaves an arch.
  c.Fill(Subtract(Circle({64, 44}, 30), Circle({64, 44}, 23)), Solid(Shade(bag, 0.7f)));
  Shadow(c, 110, 38);
  c.FillOutlined(RoundedBox({64, 78}, 40, 28, 10), Lit(bag, {30, 50}, {98, 106}), kInk, 3);
  c.FillOutlined(Polygon({{24, 56}, {104, 56}, {96, 80}, {32, 80}}), Lit(Shade(bag, 1.15f), {30, 56}, {98, 80}), kInk, 2.5f);
  // A small bomb badge on the flap.
  c.FillOutlined(Circle({64, 74}, 9), Solid({0.15f, 0.15f, 0.18f, 1}), kGold, 2);
  c.Fill(Segment({69, 67}, {74, 62}, 2), Solid({1.0f, 0.75f, 0.15f, 1}));
}

// --- currencies and products ----------------------------------------------------------------

void Coin(IconCanvas& c, Point at, float r) {
  // The measures are multiples of `r`, so one function serves the large coin at 40, the pouch
  // badge at 17 and the chest's coins at 12. The rim is r * 0.1, which is 4 units on the large
  // coin and 1.2 on the small ones.
  c.FillOutlined(Circle(at, r), Lit(kGold, {at.x - r, at.y - r}, {at.x + r, at.y + r}), Shade(kGold, 0.45f), r * 0.1f);
  c.Fill(Subtract(Circle(at, r * 0.72f), Circle(at, r * 0.6f)), Solid(Shade(kGold, 0.7f)));
  c.Fill(Star(at, 5, r * 0.42f, r * 0.18f), Solid(Shade(kGold, 0.7f)));
  Highlight(c, {at.x - r * 0.35f, at.y - r * 0.45f}, r * 0.28f, r * 0.14f, 0.55f);
}

// `at` is the middle between the flat top at y - r and the point at y + r. With r = 40 at (64, 62)
// the widest line runs from x = 24 to 104 at y = 50, and the top edge from 44 to 84 at y = 22.
void Gem(IconCanvas& c, Point at, float r, Rgba colour) {
  Point left{at.x - r, at.y - r * 0.3f}, right{at.x + r, at.y - r * 0.3f}, bottom{at.x, at.y + r};
  Point tl{at.x - r * 0.5f, at.y - r}, tr{at.x + r * 0.5f, at.y - r};
  c.FillOutlined(Polygon({tl, tr, right, bottom, left}), Solid(colour), Shade(colour, 0.35f), r * 0.08f);
  // Three facets go over the flat base: a bright top, a lighter left and a darker right. The
  // central wedge and the two upper corners keep the base colour. Shade clamps each channel, so
  // 0.95 * 1.35 becomes 1.
  c.Fill(Polygon({tl, tr, {at.x + r * 0.3f, at.y - r * 0.3f}, {at.x - r * 0.3f, at.y - r * 0.3f}}), Solid(Shade(colour, 1.35f)));
  c.Fill(Polygon({left, {at.x - r * 0.3f, at.y - r * 0.3f}, bottom}), Solid(Shade(colour, 1.15f)));
  c.Fill(Polygon({right, {at.x + r * 0.3f, at.y - r * 0.3f}, bottom}), Solid(Shade(colour, 0.7f)));
  Highlight(c, {at.x - r * 0.2f, at.y - r * 0.72f}, r * 0.22f, r * 0.09f, 0.7f);
}

const Rgba kGemColour{0.2f, 0.75f, 0.95f, 1};

void CoinIcon(IconCanvas& c) {
  Tile(c, {0.80f, 0.58f, 0.15f, 1});
  Shadow(c, 108, 32);
  Coin(c, {64, 62}, 40);
}

void GemIcon(IconCanvas& c) {
  Tile(c, {0.20f, 0.42f, 0.70f, 1});
  Shadow(c, 108, 30);
  Gem(c, {64, 62}, 40, kGemColour);
}

void GemsSmall(IconCanvas& c) {
  Tile(c, {0.20f, 0.42f, 0.70f, 1});
  Shadow(c, 108, 36);
  Gem(c, {48, 70}, 24, kGemColour);
  Gem(c, {78, 58}, 30, kGemColour);
}

void GemsLarge(IconCanvas& c) {
  Tile(c, {0.32f, 0.25f, 0.70f, 1});
  Shadow(c, 110, 44);
  // The gems are drawn from back to front: the side pair first, then the large one over them, and
  // the pink one over its lower part.
  Gem(c, {36, 76}, 22, kGemColour);
  Gem(c, {92, 76}, 22, kGemColour);
  Gem(c, {64, 52}, 30, kGemColour);
  Gem(c, {64, 90}, 18, {0.9f, 0.3f, 0.6f, 1});
}

void CoinPouch(IconCanvas& c) {
  Tile(c, {0.62f, 0.45f, 0.22f, 1});
  Rgba cloth{0.62f, 0.4f, 0.2f, 1};
  Shadow(c, 110, 36);
  c.FillOutlined(Union(Circle({64, 80}, 32), Polygon({{48, 44}, {80, 44}, {90, 64}, {38, 64}})), Lit(cloth, {32, 40}, {96, 112}),
                 kInk, 3);
  // The frill ends at y = 40 and the neck begins at 44, so the gold tie drawn next, from 40 to 48,
  // covers the seam. Keep the tie after both.
  c.FillOutlined(Polygon({{44, 26}, {54, 40}, {74, 40}, {84, 26}, {74, 32}, {64, 24}, {54, 32}}), Solid(Shade(cloth, 1.1f)), kInk,
                 2.5f);
  c.FillOutlined(RoundedBox({64, 44}, 14, 4, 3), Solid(kGold), kInk, 2);
  Coin(c, {64, 82}, 17);
}

void CoinChest(IconCanvas& c) {
  Tile(c, {0.55f, 0.32f, 0.18f, 1});
  Rgba wood{0.55f, 0.33f, 0.15f, 1};
  Shadow(c, 112, 46);
  // Coins spilling over the open chest.
  for (Point p : {Point{40, 50}, Point{62, 44}, Point{86, 50}, Point{52, 38}, Point{74, 36}}) Coin(c, p, 12);
  // The chest is painted after the coins, and its upper edge at y = 56 cuts off the lowest ones,
  // so they appear to lie inside it.
  c.FillOutlined(RoundedBox({64, 82}, 44, 26, 6), Lit(wood, {20, 56}, {108, 108}), kInk, 3);
  c.Fill(RoundedBox({64, 66}, 44, 4, 2), Solid(Shade(wood, 0.6f)));
  for (float x : {28.0f, 100.0f}) c.Fill(RoundedBox({x, 82}, 4, 26, 1), Solid(kGold));
  c.FillOutlined(RoundedBox({64, 76}, 8, 10, 2), Solid(kGold), kInk, 2);
  c.Fill(Circle({64, 75}, 2.5f), Solid(kInk));
}

void StarterBundle(IconCanvas& c) {
  Tile(c, {0.75f, 0.25f, 0.45f, 1});
  Rgba box{0.2f, 0.6f, 0.9f, 1};
  Shadow(c, 112, 44);
  c.FillOutlined(RoundedBox({64, 82}, 40, 28, 5), Lit(box, {24, 54}, {104, 110}), kInk, 3);
  c.FillOutlined(RoundedBox({64, 52}, 46, 10, 4), Lit(Shade(box, 1.15f), {18, 42}, {110, 62}), kInk, 3);
  // The ribbon needs two pieces, one down the box and one over the lid, and both follow the lid so
  // that it does not cover them. Together they run from y = 42 to 110.
  c.Fill(RoundedBox({64, 80}, 7, 30, 1), Solid({1.0f, 0.85f, 0.25f, 1}));
  c.Fill(RoundedBox({64, 52}, 7, 10, 1), Solid({1.0f, 0.85f, 0.25f, 1}));
  // The bow.
  c.FillOutlined(Ellipse({50, 34}, 14, 9), Solid({1.0f, 0.85f, 0.25f, 1}), kInk, 2.5f);
  c.FillOutlined(Ellipse({78, 34}, 14, 9), Solid({1.0f, 0.85f, 0.25f, 1}), kInk, 2.5f);
  c.FillOutlined(Circle({64, 38}, 6), Solid(Shade(kGold, 0.9f)), kInk, 2);
}

void GoldenNameTag(IconCanvas& c) {
  Tile(c, {0.30f, 0.30f, 0.40f, 1});
  Shadow(c, 104, 44);
  // The eyelet is really cut out of the tag, so the tile shows through it and the outline runs
  // round it too.
  Shape tag = Subtract(Polygon({{14, 64}, {34, 38}, {112, 38}, {112, 90}, {34, 90}}), Circle({32, 64}, 6));
  c.FillOutlined(tag, Gradient({20, 38}, {1.0f, 0.92f, 0.45f, 1}, {100, 92}, {0.8f, 0.55f, 0.1f, 1}), kInk, 3);
  c.Fill(Subtract(Grow(tag, -6), Grow(tag, -8)), Solid(kWhite), 0.45f);
  for (int i = 0; i < 2; ++i) {
    float y = 56 + 16.0f * i;
    c.Fill(Segment({50, y}, {i == 0 ? 98.0f : 84.0f, y}, 6), Solid(Shade(kGold, 0.5f)));
  }
  c.Fill(Segment({8, 64}, {26, 64}, 3), Solid(kInk), 0.6f);
}

// Twelve rays, 30 degrees apart, run from 0.3 r to r; with r = 26 that is from 7.8 to 26 units.
// Stroke width and the white end dots do not scale with `r`, so small bursts look denser.
void Burst(IconCanvas& c, Point at, float r, Rgba colour) {
  for (int i = 0; i < 12; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 12;
    Point from{at.x + std::cos(a) * r * 0.3f, at.y + std::sin(a) * r * 0.3f};
    Point to{at.x + std::cos(a) * r, at.y + std::sin(a) * r};
    c.Fill(Segment(from, to, 4), Solid(colour));
    c.Fill(Circle(to, 3), Solid(kWhite));
  }
}

void VictoryFireworks(IconCanvas& c) {
  Tile(c, {0.12f, 0.14f, 0.32f, 1});
  // The trails are painted first so that the bursts cover their upper ends.
  c.Fill(Segment({64, 118}, {42, 54}, 2.5f), Solid({1.0f, 0.8f, 0.4f, 1}), 0.6f);
  c.Fill(Segment({64, 118}, {88, 40}, 2.5f), Solid({1.0f, 0.8f, 0.4f, 1}), 0.6f);
  Burst(c, {42, 52}, 26, {1.0f, 0.35f, 0.4f, 1});
  Burst(c, {88, 40}, 22, {0.4f, 0.85f, 1.0f, 1});
  Burst(c, {84, 92}, 16, {1.0f, 0.85f, 0.25f, 1});
}

// Writes 8-bit RGBA as a PNG file with libpng; throws naming the path on failure.
void WritePng(const std::filesystem::path& path, int size, const std::vector<std::uint8_t>& rgba) {
  png_image png{};
  // libpng's simplified interface expects a zeroed struct with the version filled in before any
  // call, hence the empty braces above.
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(size);
  png.height = static_cast<png_uint_32>(size);
  png.format = PNG_FORMAT_RGBA;
  // The first 0 asks for no conversion to 8 bits, as the data already has that depth. The second
  // is the row stride, where 0 means rows packed without gaps, and the null is the unused colour
  // map. The buffer must therefore hold size * size * 4 bytes.
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    // The message lives inside `png`, a local, so it is copied into a string before the exception
    // leaves the function.
    std::string why = png.message;
    png_image_free(&png);
    throw std::runtime_error("Could not write the picture " + path.string() + ": " + why);
  }
}

// --- on-screen controls (drawn full size, no tile) --------------------------------------------

void JoystickRing(IconCanvas& c) {
  // The colours carry their own alpha of 0.55 to 0.65 and there is no tile beneath, so the disc
  // remains translucent in the PNG and the game can show through.
  c.Fill(Circle({64, 64}, 62), Gradient({64, 2}, {0.10f, 0.12f, 0.20f, 0.55f}, {64, 126}, {0.04f, 0.05f, 0.09f, 0.65f}));
  c.Fill(Subtract(Circle({64, 64}, 62), Circle({64, 64}, 57)), Solid(kWhite), 0.55f);
  // Four arrows toward the directions it walks.
  for (int i = 0; i < 4; ++i) {
    float a = kPi / 2 * static_cast<float>(i);
    // Turns a position given along and across the arrow's direction into canvas coordinates. With
    // y down, i = 1 points downward: at(52, 0) gives (64, 116) and at(42, -8) gives (72, 106). One
    // triangle thus serves four directions.
    auto at = [a](float along, float across) {
      return Point{64 + std::cos(a) * along - std::sin(a) * across, 64 + std::sin(a) * along + std::cos(a) * across};
    };
    c.Fill(Polygon({at(52, 0), at(42, -8), at(42, 8)}), Solid(kWhite), 0.7f);
  }
}

void JoystickHandle(IconCanvas& c) {
  // The dark disc is 4 units larger than the knob and sits 6 lower, so it shows mainly as a shadow
  // below. It reaches y = 128, the very edge of the canvas, and would be clipped if moved further
  // down.
  c.Fill(Circle({64, 68}, 60), Solid({0, 0, 0, 1}), 0.3f);
  c.FillOutlined(Circle({64, 62}, 56), Gradient({40, 10}, kWhite, {88, 118}, {0.72f, 0.76f, 0.85f, 1}), {0.3f, 0.34f, 0.45f, 1}, 3);
  c.Fill(Subtract(Circle({64, 62}, 40), Circle({64, 62}, 34)), Solid({0.55f, 0.6f, 0.72f, 1}), 0.6f);
  Highlight(c, {48, 36}, 18, 9, 0.6f);
}

void BombButton(IconCanvas& c) {
  Rgba red{0.90f, 0.30f, 0.18f, 1};
  c.Fill(Circle({64, 68}, 60), Solid({0, 0, 0, 1}), 0.3f);
  c.FillOutlined(Circle({64, 62}, 56), Lit(red, {30, 10}, {98, 118}), {0.45f, 0.1f, 0.05f, 1}, 3);
  // A pale ring 6 units wide lies just inside the button's edge, painted after the red so that it
  // lightens it.
  c.Fill(Subtract(Circle({64, 62}, 56), Circle({64, 62}, 50)), Solid(kWhite), 0.35f);
  // A bomb glyph above the button's label.
  c.Fill(Segment({72, 28}, {80, 20}, 3.5f), Solid({1.0f, 0.85f, 0.5f, 1}));
  c.Fill(Star({82, 18}, 6, 7, 3), Solid({1.0f, 0.9f, 0.4f, 1}));
  c.Fill(RoundedBox({69, 32}, 6, 4, 2), Solid({0.2f, 0.2f, 0.22f, 1}));
  c.Fill(Circle({64, 44}, 14), Solid({0.14f, 0.14f, 0.17f, 1}));
  c.Fill(Ellipse({59, 39}, 4, 2.5f), Solid(kWhite), 0.5f);
}

struct Icon {
  // Path below the output folder without the extension; its folder part decides which subfolder
  // main creates.
  const char* name;
  // A plain function pointer that takes only the canvas, so helpers with further parameters, such
  // as Bomb or Coin, need a wrapper like BombClassic or CoinIcon to be listed.
  void (*draw)(IconCanvas&);
  int size = 128;  // pixels
};

// main draws exactly what is listed here, in this order, so a new drawing function has no effect
// until it has an entry. Names must be unique, because a repeated one would overwrite the earlier
// file. Entries without a size get 128 pixels.
const std::vector<Icon>& Icons() {
  static const std::vector<Icon> icons = {
      {"icons/character_scout", Scout},       {"icons/character_brawler", Brawler},   {"icons/character_runner", Runner},
      {"icons/character_titan", Titan},       {"icons/character_phantom", Phantom},   {"icons/head_round", HeadRound},
      {"icons/head_cube", HeadCube},          {"icons/head_helmet", HeadHelmet},      {"icons/head_cat", HeadCat},
      {"icons/head_crown", HeadCrown},        {"icons/head_astronaut", HeadAstronaut}, {"icons/bomb_classic", BombClassic},
      {"icons/bomb_fire", BombFire},          {"icons/bomb_ice", BombIce},            {"icons/bomb_star", BombStar},
      {"icons/equip_cape", Cape},             {"icons/equip_jetpack", Jetpack},       {"icons/equip_wings", Wings},
      {"icons/equip_belt", Belt},             {"icons/equip_tail", Tail},             {"icons/equip_satchel", Satchel},
      {"icons/coin", CoinIcon},               {"icons/gem", GemIcon},                 {"icons/gems_small", GemsSmall},
      {"icons/gems_large", GemsLarge},        {"icons/coin_pouch", CoinPouch},        {"icons/coin_chest", CoinChest},
      {"icons/starter_bundle", StarterBundle}, {"icons/golden_name_tag", GoldenNameTag}, {"icons/victory_fireworks", VictoryFireworks},
      // The controls are drawn large on screen.
      {"controls/joystick_ring", JoystickRing, 256}, {"controls/joystick_handle", JoystickHandle, 256},
      {"controls/bomb_button", BombButton, 256},
  };
  return icons;
}

}  // namespace
}  // namespace gb::icons

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage, 1 a failure while drawing or writing, and 0 that the whole list
  // was written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path folder = argv[1];
  // The first exception ends the run. Pictures written before it stay on disk, so a failed run can
  // leave a mixture of new and old files.
  try {
    for (const gb::icons::Icon& icon : gb::icons::Icons()) {
      // Creates the subfolder the name asks for, such as `icons`; a folder that already exists is
      // not an error.
      std::filesystem::create_directories((folder / icon.name).parent_path());
      // Each picture gets a fresh, fully transparent canvas, so nothing carries over from the one
      // before. The size given here must equal the one passed to WritePng, which reads the buffer
      // by it.
      gb::icons::IconCanvas canvas(icon.size, gb::icons::kUnits);
      icon.draw(canvas);
      gb::icons::WritePng(folder / (std::string(icon.name) + ".png"), icon.size, canvas.ToRgba());
      // Printed after the write has succeeded, so the output lists only finished pictures.
      std::printf("%s\n", (folder / (std::string(icon.name) + ".png")).c_str());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
