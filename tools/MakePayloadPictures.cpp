// Draws the pictures the installer ships: the program's icon for its
// desktop entry and the clip library's pictures, one folder per theme under
// "Images" (arrows, bugs, bullets, clocks, flowers, hearts, leaves, lines,
// mail, "new" badges, phones, signs, smiles, stars), each also in three
// other colours. Each picture is a list of filled shapes in painting order
// on white, sampled four by four per pixel so that its edges are smooth,
// and written as PNG by the program's own writer.
//
//   make-payload-pictures ICON FOLDER LIST
//
// ICON is the icon's PNG; the clip pictures go below FOLDER as
// "Clip Library/Images/<theme>/<name>.png"; LIST receives one line
// "Clip Library\Images\<theme>\<name>.png=<path>" per picture, the payload
// records the installer's packer reads.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pictures/PNG.h"
#include "platform/gui/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/SpecialFolders.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Whether a point (in pixels, y down) lies inside a shape.
using TInside = std::function<bool(double, double)>;

// Coordinates are pixels of the picture it belongs to, with y growing downwards. Fractions are
// allowed, since shapes are tested at points between whole pixels.
struct TPoint {
    double X, Y;
};

// Squared distances are compared, so no root is needed for each sample. The parameters are
// captured by value, because the test outlives this call.
TInside Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// An ellipse turned by angle (degrees, clockwise on the screen).
TInside Ellipse(double cx, double cy, double rx, double ry, double angle = 0) {
    const double c = std::cos(angle * Pi / 180), s = std::sin(angle * Pi / 180);
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        // The sample is turned back by the angle instead of turning the ellipse, which leaves a
        // plain test along the two axes. With angle 90, a point 10 below the centre gives u = 10
        // and v = 0, so rx then reaches downwards.
        const double u = dx * c + dy * s, v = -dx * s + dy * c;
        // Both radii are divisors here and must not be zero.
        return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1;
    };
}

// Both edges belong to the ring. The inner radius is squared, so a negative one would cut a hole
// as if it were positive; Arc therefore needs a width of at most twice its radius.
TInside Ring(double cx, double cy, double inner, double outer) {
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= inner * inner && d <= outer * outer;
    };
}

// The third and fourth arguments are edges, not sizes: Rect(28, 2, 36, 8) is 8 wide and 6 high.
TInside Rect(double left, double top, double right, double bottom) {
    return [=](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

// The radius may be at most half the shorter side. Beyond that the lower limit given to std::clamp
// passes the upper one, which it does not allow.
TInside RoundRect(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom) return false;
        // The sample is measured from the nearest point of the rectangle shrunk by the radius, so
        // only the corners get rounded. RoundRect(2, 2, 14, 14, 2) at (2.5, 2.5) clamps to (4, 4);
        // the squared distance 4.5 exceeds 4, so the corner sample is outside.
        const double cx = std::clamp(x, left + radius, right - radius);
        const double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

// A closed polygon, filled by the non-zero rule.
TInside Polygon(std::vector<TPoint> points) {
    // The point list moves into the returned test, which then owns it.
    return [points = std::move(points)](double x, double y) {
        int winding = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint& a = points[i];
            // The remainder joins the last point to the first, so callers do not repeat the first
            // point to close the outline.
            const TPoint& b = points[(i + 1) % points.size()];
            // The sign tells on which side of the line from a to b the sample lies; zero means on
            // the line.
            const double side = (b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y);
            // One end of the edge counts and the other does not, so a corner at exactly the
            // sample's height is not counted for both of its edges, and a level edge is not
            // counted at all. In the square (0,0), (10,0), (10,10), (0,10), the sample (5,5) meets
            // only the edge going down at x = 10, where side is 50: the winding becomes 1.
            if (a.Y <= y && b.Y > y && side > 0) ++winding;
            if (a.Y > y && b.Y <= y && side < 0) --winding;
        }
        // Testing for non-zero lets the points run either way round and fills parts the outline
        // covers twice.
        return winding != 0;
    };
}

// A line of that width with round ends.
TInside Stroke(double x1, double y1, double x2, double y2, double width) {
    // A sample belongs to the line when its distance from the nearest point of the segment is at
    // most half the width.
    return [=](double x, double y) {
        const double dx = x2 - x1, dy = y2 - y1, length = dx * dx + dy * dy;
        // t is the place of that nearest point, 0 at the first end and 1 at the second. A stroke
        // of no length would divide by zero; with t = 0 it becomes a round dot.
        double t = length > 0 ? ((x - x1) * dx + (y - y1) * dy) / length : 0;
        // The clamp ends the line and makes its ends round; without it the stroke would run on in
        // both directions. For a stroke from (0,0) to (10,0) of width 4, the sample (12,0) has t =
        // 1.2, cut to 1, and lies exactly on the rounded end.
        t = std::clamp(t, 0.0, 1.0);
        const double px = x1 + t * dx - x, py = y1 + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

// Each pair of neighbouring points becomes a stroke, and the strokes' round ends close the joints.
// Fewer than two points give a shape that holds nothing.
TInside Polyline(const std::vector<TPoint>& points, double width) {
    std::vector<TInside> parts;
    // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        parts.push_back(Stroke(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, width));
    return [parts = std::move(parts)](double x, double y) {
        for (const TInside& p : parts)
            if (p(x, y)) return true;
        return false;
    };
}

// The part of a ring between two angles (degrees, clockwise from the right).
TInside Arc(double cx, double cy, double radius, double width, double from, double to) {
    // The radius given is that of the arc's middle line; half the width lies on either side of it.
    const TInside ring = Ring(cx, cy, radius - width / 2, radius + width / 2);
    return [=](double x, double y) {
        if (!ring(x, y)) return false;
        // With y pointing down, growing angles run clockwise: 90 is straight down and 270 straight
        // up.
        double a = std::atan2(y - cy, x - cx) * 180 / Pi;
        // atan2 gives -180 to 180, so angles before the start are raised by one turn. For an arc
        // from 180 to 340 the topmost point comes out as -90, becomes 270 and is inside. An arc
        // passing the right-hand side needs an end above 360, such as 300 to 400.
        if (a < from) a += 360;
        return a >= from && a <= to;
    };
}

// The outline alternates between outer tips and inner corners, so there are two points per tip.
// The default turn of -90 puts the first tip straight up.
std::vector<TPoint> StarPoints(double cx, double cy, double outer, double inner, int tips, double turn = -90) {
    std::vector<TPoint> points;
    for (int i = 0; i < tips * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // Neighbouring points are half a tip apart: with five tips they follow at 36 degrees, at
        // -90, -54, -18 and so on.
        const double a = (turn + i * 180.0 / tips) * Pi / 180;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

// The ratio of the two radii sets the character of the star: 6 to 30 gives thin rays, while 27 to
// 35 with 16 tips gives a burst.
TInside Star(double cx, double cy, double outer, double inner, int tips, double turn = -90) {
    return Polygon(StarPoints(cx, cy, outer, inner, tips, turn));
}

// A heart of that width whose top notch is at (cx, top).
TInside Heart(double cx, double top, double width) {
    // The curve tested below is a little under 2.3 units wide, so this is the number of pixels in
    // one unit.
    const double s = width / 2.3;
    return [=](double x, double y) {
        // v is turned over because the curve is written with its point at the bottom and y growing
        // upwards. On the middle line the heart ends at v = -1, which is 2.15 units below top: for
        // width 52 and top 8, s is about 22.6 and the point falls near y = 56.6.
        const double u = (x - cx) / s, v = 1.15 - (y - top) / s;
        const double q = u * u + v * v - 1;
        // At u = v = 0 this is -1, inside. Above the middle (v positive) the second term widens
        // the circle into two lobes; below it, the term changes sign and draws the sides in to a
        // point.
        return q * q * q - u * u * v * v * v <= 0;
    };
}

// Joined parts form one shape and so share one layer and colour; their overlaps do not show. An
// empty list holds no point.
TInside Union(std::vector<TInside> parts) {
    return [parts = std::move(parts)](double x, double y) {
        for (const TInside& p : parts)
            if (p(x, y)) return true;
        return false;
    };
}

// The edge of the hole counts as part of the hole. Both shapes are captured as copies, so a caller
// may pass temporaries.
TInside Without(TInside shape, TInside hole) {
    return [=](double x, double y) { return shape(x, y) && !hole(x, y); };
}

// Keeps only what both shapes hold, for markings that must not run over the edge of a body, as the
// bee's stripes.
TInside Within(TInside shape, TInside bounds) {
    return [=](double x, double y) { return shape(x, y) && bounds(x, y); };
}

// Petals (ellipses) around a centre.
TInside Petals(double cx, double cy, double distance, double length, double width, int count, double turn = 0) {
    // The distance runs from the flower's centre to the middle of a petal, and length and width
    // are half axes. The daisy's values 16 and 12 make petals reaching from 4 to 28 pixels from
    // the centre.
    std::vector<TInside> petals;
    for (int i = 0; i < count; ++i) {
        // The same angle places the petal and turns it, so that its long axis points away from the
        // centre.
        const double a = turn + i * 360.0 / count;
        petals.push_back(Ellipse(cx + distance * std::cos(a * Pi / 180), cy + distance * std::sin(a * Pi / 180), length,
                                 width, a));
    }
    return Union(std::move(petals));
}

// Layers cover those before them in the list, so their order is part of the drawing.
struct TLayer {
    TInside Inside;
    unsigned Color;  // 0xRRGGBB
};

// Theme is a bare pointer and its text must outlive the picture; the pictures here use literals.
// Name is a string of its own because the colour variants get names made at run time.
struct TPicture {
    const char* Theme;
    std::string Name;
    int Width, Height;
    std::vector<TLayer> Layers;
};

// Renders the layers on white: each pixel is the mean of 4 x 4 samples,
// each sample the colour of the last layer holding it.
void Render(const TPicture& picture, TBitmap& bitmap) {
    // Render writes three bytes per pixel below, which holds only for this pixel format.
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetSize(picture.Width, picture.Height);
    // Samples per side of a pixel. Each pixel tests 16 points against each layer, so doubling this
    // number quadruples the work.
    constexpr int N = 4;
    for (int y = 0; y < picture.Height; ++y) {
        auto* row = static_cast<unsigned char*>(bitmap.ScanLine(y));
        for (int x = 0; x < picture.Width; ++x) {
            unsigned r = 0, g = 0, b = 0;
            for (int sy = 0; sy < N; ++sy) {
                for (int sx = 0; sx < N; ++sx) {
                    // Samples sit in the middle of their sixteenth of the pixel, at offsets 0.125,
                    // 0.375, 0.625 and 0.875, so the sampling does not shift the picture to one
                    // side.
                    const double px = x + (sx + 0.5) / N, py = y + (sy + 0.5) / N;
                    unsigned color = 0xFFFFFF;
                    // The loop does not stop at the first hit: a later layer has to replace the
                    // colour of an earlier one.
                    for (const TLayer& layer : picture.Layers)
                        if (layer.Inside(px, py)) color = layer.Color;
                    r += (color >> 16) & 0xFF;
                    g += (color >> 8) & 0xFF;
                    b += color & 0xFF;
                }
            }
            // Bitmaps keep their pixels as blue, green, red.
            row[x * 3] = static_cast<unsigned char>(b / (N * N));
            row[x * 3 + 1] = static_cast<unsigned char>(g / (N * N));
            row[x * 3 + 2] = static_cast<unsigned char>(r / (N * N));
        }
    }
}

// A clock face with hands at the hour and minute.
std::vector<TLayer> ClockFace(double cx, double cy, double r, unsigned rim, double hour, double minute) {
    // The white disc covers all of the coloured one but its outer 16 percent, which stays as the
    // rim. The other sizes are fractions of r too, so the face can be drawn at any size.
    std::vector<TLayer> layers = {{Circle(cx, cy, r), rim}, {Circle(cx, cy, r * 0.84), 0xFFFFFF}};
    for (int i = 0; i < 12; ++i) {
        const double a = i * 30 * Pi / 180;
        // Every third mark starts nearer the centre and is longer. Counting from the right-hand
        // side instead of the top makes no difference, as the pattern repeats every quarter.
        const double inner = i % 3 == 0 ? 0.62 : 0.7;
        layers.push_back({Stroke(cx + r * inner * std::cos(a), cy + r * inner * std::sin(a), cx + r * 0.76 * std::cos(a),
                                 cy + r * 0.76 * std::sin(a), r * 0.07),
                          0x333333});
    }
    // The hour hand moves 30 degrees an hour and half a degree a minute; taking off 90 moves the
    // zero from the right to the top. At 10:10 the hour hand stands at 300 + 5 - 90 = 215 degrees
    // and the minute hand at -30.
    const double h = (hour * 30 + minute / 2 - 90) * Pi / 180, m = (minute * 6 - 90) * Pi / 180;
    layers.push_back({Stroke(cx, cy, cx + r * 0.42 * std::cos(h), cy + r * 0.42 * std::sin(h), r * 0.11), 0x222222});
    layers.push_back({Stroke(cx, cy, cx + r * 0.62 * std::cos(m), cy + r * 0.62 * std::sin(m), r * 0.07), 0x222222});
    // The hub comes last so that it covers the place where the hands meet.
    layers.push_back({Circle(cx, cy, r * 0.08), 0xC0392B});
    return layers;
}

// A face: yellow disc, eyes and a mouth.
std::vector<TLayer> Face(bool wink, bool grin) {
    // All measures are for a picture of 64 by 64. The smaller disc leaves a darker outline two
    // pixels wide.
    std::vector<TLayer> layers = {{Circle(32, 32, 29), 0xB8860B}, {Circle(32, 32, 27), 0xFFD83D}};
    layers.push_back({Ellipse(22, 24, 3.5, 5.5), 0x3B2A12});
    if (wink) {
        // From 200 to 340 degrees the arc passes over the top, which gives a closed eye arched
        // upwards.
        layers.push_back({Arc(42, 26, 5, 2.6, 200, 340), 0x3B2A12});
    } else {
        layers.push_back({Ellipse(42, 24, 3.5, 5.5), 0x3B2A12});
    }
    if (grin) {
        // The rectangle takes away everything down to y = 36 and leaves the lower part of the
        // circle as an open mouth.
        layers.push_back({Without(Circle(32, 34, 17), Rect(0, 0, 64, 36)), 0x7A1F1F});
        // The teeth must stay inside the mouth: at y = 40 it still spans about 16 to 48, wider
        // than this strip.
        layers.push_back({Rect(19, 36, 45, 40), 0xFFFFFF});
    } else {
        // These angles pass through 90, straight down, so the mouth curves as a smile.
        layers.push_back({Arc(32, 32, 16, 3.4, 25, 155), 0x3B2A12});
    }
    return layers;
}

// "NEW" in straight strokes of width w, its letters h high from (x, y).
TInside NewLetters(double x, double y, double h, double w) {
    // Widths and gaps are multiples of l: N starts at 0, E at 1.35 and W at 2.45, ending at 3.65.
    // With h = 14, l is 8.68 and the word is about 31.7 pixels wide, plus half a stroke at each
    // end.
    const double l = h * 0.62;
    return Union({Polyline({{x, y + h}, {x, y}, {x + l, y + h}, {x + l, y}}, w),
                  Polyline({{x + 2.1 * l, y}, {x + 1.35 * l, y}, {x + 1.35 * l, y + h}, {x + 2.1 * l, y + h}}, w),
                  Stroke(x + 1.35 * l, y + h / 2, x + 1.95 * l, y + h / 2, w),
                  Polyline({{x + 2.45 * l, y}, {x + 2.75 * l, y + h}, {x + 3.05 * l, y + h * 0.35},
                            {x + 3.35 * l, y + h}, {x + 3.65 * l, y}},
                           w)});
}

// A colour as its place on the colour wheel (hue, degrees), its chroma and
// its darkest component (0 to 1); a chroma under 0.08 is a grey.
struct THueChroma {
    // Low is what all three channels have in common. Kept apart, it can be added back unchanged
    // after the hue is turned.
    double Hue, Chroma, Low;
    bool Grey() const { return Chroma < 0.08; }
};

THueChroma HueChromaOf(unsigned color) {
    const double r = ((color >> 16) & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = (color & 0xFF) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double chroma = high - low;
    // Equal channels have no hue, and the next step would divide by zero.
    if (chroma <= 0) return {0, 0, low};
    // The wheel is counted in six sectors, with red at 0, green at 2 and blue at 4. Adding 6
    // before the remainder keeps reds that lean to blue from going negative: 0xD81B60 gives
    // -0.365, then 5.635, a hue of about 338 degrees.
    const double sector = high == r ? std::fmod((g - b) / chroma + 6, 6.0) : high == g ? (b - r) / chroma + 2
                                                                                     : (r - g) / chroma + 4;
    return {sector * 60, chroma, low};
}

// The colour turned round the colour wheel by so many degrees, its chroma
// and darkest component kept; greys, black and white stay as they are.
unsigned TurnHue(unsigned color, double degrees) {
    // A turn by 180 makes 0xD32F2F into 0x2FD3D3: the hue goes from 0 to 180, the chroma of 164
    // moves from red to green and blue, and the common 47 stays in each channel.
    const THueChroma c = HueChromaOf(color);
    if (c.Grey()) return color;
    // The remainder brings the sum back onto the wheel. It keeps the sign of its argument, so the
    // turn must not make the sum negative.
    const double hue = std::fmod(c.Hue + degrees, 360.0) / 60;
    // The middle channel rises through one sector and falls through the next, while another
    // channel stays at full chroma.
    const double x = c.Chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    // One row per sector: for red, green and blue in turn, which entry of parts the channel takes.
    // Row 1, between yellow and green, gives red the middle value, green the full chroma and blue
    // none.
    const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    const double parts[3] = {c.Chroma, x, 0};
    const int* pick = order[static_cast<int>(hue) % 6];
    const auto channel = [&](int k) {
        // Rounding to the nearest step avoids darkening by cut fractions, and the clamp keeps a
        // sum just above 1 from spilling into the next channel.
        return static_cast<unsigned>(std::lround(std::clamp(parts[pick[k]] + c.Low, 0.0, 1.0) * 255));
    };
    return channel(0) << 16 | channel(1) << 8 | channel(2);
}

// The everyday name of a colour's hue; empty for a grey.
std::string HueName(unsigned color) {
    const THueChroma c = HueChromaOf(color);
    // MainColor and WithColorVariants rely on the empty name to recognise greys.
    if (c.Grey()) return std::string();
    const struct {
        double Below;
        const char* Name;
    } names[] = {{15, "Red"},  {45, "Orange"}, {70, "Yellow"}, {160, "Green"}, {195, "Teal"},
                 {255, "Blue"}, {290, "Purple"}, {340, "Pink"}};
    // The bounds must stay in rising order, as the first one above the hue decides; a hue equal to
    // a bound takes the next name. Hues from 340 up pass the whole table and come back round to
    // red.
    for (const auto& n : names)
        if (c.Hue < n.Below) return n.Name;
    return "Red";
}

// The picture's main colour: the first of its colours that is no grey.
unsigned MainColor(const TPicture& picture) {
    // What counts is painting order, not area, so moving layers about can change a picture's
    // variants and their names. The ladybug's black legs and head are passed over and its red body
    // decides.
    for (const TLayer& layer : picture.Layers)
        if (!HueName(layer.Color).empty()) return layer.Color;
    // Black has no hue name itself, so a picture all in greys ends up with no variants.
    return 0;
}

// The picture's name for another colour: the colour word in it replaced
// ("Blue Ball" becomes "Red Ball"), else the colour added ("Right Arrow,
// Green").
std::string VariantName(const std::string& name, const std::string& own, const std::string& colour) {
    const std::size_t at = name.find(own);
    // The colour must stand as a whole word, between spaces or the ends of the name, so that
    // letters inside a longer word are not replaced. Only its first occurrence is looked at.
    const bool word = at != std::string::npos && (at == 0 || name[at - 1] == ' ') &&
                      (at + own.size() == name.size() || name[at + own.size()] == ' ');
    if (word) return name.substr(0, at) + colour + name.substr(at + own.size());
    return name + ", " + colour;
}

// Each picture also in the colours a quarter, a half and three quarters
// round the colour wheel, named after the colour its main colour takes; a
// turn that gives its main colour the name of a colour it already comes
// in, or a name its theme already has, is left out, and so are pictures
// in greys.
std::vector<TPicture> WithColorVariants(std::vector<TPicture> pictures) {
    std::vector<std::string> names;
    // The names of all given pictures are entered before the first variant is made, so a variant
    // cannot take the name of a picture that comes later in the list. The theme is part of the
    // key: two themes may use the same name.
    for (const TPicture& picture : pictures) names.push_back(std::string(picture.Theme) + "\\" + picture.Name);
    std::vector<TPicture> all;
    for (TPicture& picture : pictures) {
        const std::string own = HueName(MainColor(picture));
        // Holds the colour names this one picture already comes in, starting with its own.
        std::vector<std::string> taken{own};
        std::vector<TPicture> variants;
        if (!own.empty()) {
            for (const double turn : {90.0, 180.0, 270.0}) {
                TPicture variant = picture;
                // All layers turn by the same angle, so outlines and highlights keep their
                // relation to the main colour.
                for (TLayer& layer : variant.Layers) layer.Color = TurnHue(layer.Color, turn);
                const std::string colour = HueName(MainColor(variant));
                if (std::find(taken.begin(), taken.end(), colour) != taken.end()) continue;
                variant.Name = VariantName(picture.Name, own, colour);
                const std::string full = std::string(picture.Theme) + "\\" + variant.Name;
                // A turn dropped here has not yet entered its colour or its name, so it does not
                // block a later turn.
                if (std::find(names.begin(), names.end(), full) != names.end()) continue;
                taken.push_back(colour);
                names.push_back(full);
                variants.push_back(std::move(variant));
            }
        }
        // The picture may be moved only now: the variants were copied from it and named after it
        // above. They follow it directly in the result.
        all.push_back(std::move(picture));
        for (TPicture& variant : variants) all.push_back(std::move(variant));
    }
    return all;
}

// Each entry gives theme, name, width, height and layers, with coordinates in the picture's own
// pixels. The order here is also the order of the records in LIST, and theme and name become
// folder and file names.
std::vector<TPicture> ClipPictures() {
    std::vector<TPicture> p;
    // Arrows.
    p.push_back({"Arrows", "Right Arrow", 64, 48,
                 {{Polygon({{4, 16}, {36, 16}, {36, 4}, {60, 24}, {36, 44}, {36, 32}, {4, 32}}), 0x1F6FD1}}});
    p.push_back({"Arrows", "Up Arrow", 48, 64,
                 {{Polygon({{16, 60}, {16, 28}, {4, 28}, {24, 4}, {44, 28}, {32, 28}, {32, 60}}), 0x2E9E4F}}});
    p.push_back({"Arrows", "Two-way Arrow", 72, 40,
                 {{Polygon({{4, 20}, {22, 4}, {22, 13}, {50, 13}, {50, 4}, {68, 20}, {50, 36}, {50, 27}, {22, 27},
                            {22, 36}}),
                   0xE07B16}}});
    p.push_back({"Arrows", "Curved Arrow", 64, 64,
                 {{Arc(30, 36, 20, 9, 180, 340), 0x7B3FB5},
                  {Polygon({{44, 20}, {60, 34}, {62, 12}}), 0x7B3FB5}}});
    // Bugs.
    p.push_back({"Bugs", "Ladybug", 64, 64,
                 {{Stroke(14, 20, 50, 52, 3), 0x222222},
                  {Stroke(50, 20, 14, 52, 3), 0x222222},
                  {Circle(32, 16, 10), 0x1A1A1A},
                  {Circle(32, 37, 22), 0xD7261E},
                  {Stroke(32, 17, 32, 59, 2), 0x1A1A1A},
                  {Union({Circle(22, 30, 4), Circle(42, 30, 4), Circle(21, 45, 4.5), Circle(43, 45, 4.5)}), 0x1A1A1A},
                  {Union({Circle(28, 12, 2), Circle(36, 12, 2)}), 0xFFFFFF}}});
    // The wings come first so that the body covers their lower ends. The stripes are cut by an
    // ellipse with the body's own measures; the two must be changed together.
    p.push_back({"Bugs", "Bee", 64, 64,
                 {{Ellipse(24, 20, 11, 7, -30), 0xCFE8FF},
                  {Ellipse(40, 20, 11, 7, 30), 0xCFE8FF},
                  {Ellipse(32, 38, 20, 14), 0xF5C518},
                  {Within(Union({Rect(24, 20, 29, 56), Rect(36, 20, 41, 56)}), Ellipse(32, 38, 20, 14)), 0x2B2B2B},
                  {Circle(12, 37, 7), 0x2B2B2B},
                  {Circle(10, 35, 1.8), 0xFFFFFF},
                  {Polygon({{51, 35}, {61, 38}, {51, 41}}), 0x2B2B2B}}});
    // Each pair of legs is one stroke right across, and the body painted over it leaves only the
    // ends to be seen.
    p.push_back({"Bugs", "Beetle", 64, 64,
                 {{Union({Stroke(10, 26, 54, 26, 2.5), Stroke(8, 38, 56, 38, 2.5), Stroke(10, 50, 54, 50, 2.5)}),
                   0x333333},
                  {Circle(32, 14, 8), 0x2F4F2F},
                  {Ellipse(32, 38, 17, 22), 0x2E8B57},
                  {Stroke(32, 18, 32, 60, 1.6), 0x1E5B3A},
                  {Ellipse(25, 30, 3, 6, -20), 0x7FD1A5}}});
    // Bullets (small: the list gallery lays them on lines of text).
    p.push_back({"Bullets", "Blue Ball", 16, 16,
                 {{Circle(8, 8, 7), 0x1D4F9C}, {Circle(7, 7, 5), 0x3D7DE0}, {Circle(5.5, 5.5, 2), 0xCFE0FF}}});
    p.push_back({"Bullets", "Green Square", 16, 16, {{RoundRect(2, 2, 14, 14, 2), 0x2E9E4F}, {Rect(4, 4, 8, 8), 0x7ED69A}}});
    p.push_back({"Bullets", "Red Diamond", 16, 16, {{Polygon({{8, 1}, {15, 8}, {8, 15}, {1, 8}}), 0xC62828}}});
    p.push_back({"Bullets", "Check Mark", 16, 16, {{Polyline({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}, 2.8), 0x1B8A3A}}});
    // The centre lies a little below the middle because a five-tipped star reaches further up than
    // down: from 8.6 it goes up to 1.1 and down to about 14.7.
    p.push_back({"Bullets", "Orange Star", 16, 16, {{Star(8, 8.6, 7.5, 3.2, 5), 0xF08A00}}});
    // This colour looks grey, but its chroma is 31 / 255, about 0.12. That is above the limit of
    // 0.08, so it counts as blue and the picture gets variants.
    p.push_back({"Bullets", "Arrowhead", 16, 16, {{Polygon({{3, 2}, {14, 8}, {3, 14}, {6, 8}}), 0x455A64}}});
    // Clocks.
    p.push_back({"Clocks", "Wall Clock", 64, 64, ClockFace(32, 32, 29, 0x8B5A2B, 10, 10)});
    {
        // Feet and bells go in before the face, which then covers their inner ends.
        std::vector<TLayer> alarm = {{Stroke(16, 56, 22, 48, 4), 0x444444},
                                     {Stroke(48, 56, 42, 48, 4), 0x444444},
                                     {Circle(14, 14, 9), 0xC0392B},
                                     {Circle(50, 14, 9), 0xC0392B}};
        for (TLayer& l : ClockFace(32, 34, 24, 0xC0392B, 7, 0)) alarm.push_back(std::move(l));
        p.push_back({"Clocks", "Alarm Clock", 64, 64, std::move(alarm)});
    }
    {
        // The button and the knob come before the face, so that its rim overlaps them.
        std::vector<TLayer> watch = {{Rect(28, 2, 36, 8), 0x555555}, {Stroke(49, 12, 53, 8, 4), 0x555555}};
        for (TLayer& l : ClockFace(32, 36, 26, 0x607D8B, 0, 20)) watch.push_back(std::move(l));
        p.push_back({"Clocks", "Stopwatch", 64, 64, std::move(watch)});
    }
    // Flowers.
    p.push_back({"Flowers", "Daisy", 64, 64,
                 {{Petals(32, 32, 16, 12, 5, 12), 0xF4F4F4},
                  {Without(Petals(32, 32, 16, 12, 5, 12), Petals(32, 32, 16, 11, 4, 12)), 0xB0B0B0},
                  {Circle(32, 32, 9), 0xF2B705},
                  {Circle(30, 30, 3), 0xF9D65C}}});
    // The flower hides the top of the stem. The polygon adds the pointed petal tips that the
    // ellipse alone would not have.
    p.push_back({"Flowers", "Tulip", 64, 64,
                 {{Stroke(32, 34, 32, 62, 3.5), 0x2E7D32},
                  {Ellipse(22, 50, 10, 4, -40), 0x43A047},
                  {Union({Ellipse(32, 24, 13, 16), Polygon({{19, 22}, {22, 4}, {32, 16}, {42, 4}, {45, 22}})}), 0xD81B60},
                  {Ellipse(32, 27, 5, 11), 0xF06292}}});
    // The petals begin 9 pixels from the centre, and the brown disc of radius 13 covers their
    // inner ends.
    p.push_back({"Flowers", "Sunflower", 64, 64,
                 {{Petals(32, 32, 19, 10, 5, 16), 0xFFC107},
                  {Circle(32, 32, 13), 0x6D4C41},
                  {Union({Circle(28, 28, 1.5), Circle(35, 29, 1.5), Circle(30, 36, 1.5), Circle(37, 35, 1.5)}),
                   0x3E2723}}});
    // Hearts.
    p.push_back({"Hearts", "Red Heart", 64, 64, {{Heart(32, 8, 52), 0xD32F2F}, {Ellipse(20, 17, 5, 3, -40), 0xF28B82}}});
    p.push_back({"Hearts", "Two Hearts", 72, 60,
                 {{Heart(26, 8, 42), 0xE91E63}, {Heart(46, 20, 40), 0xB71C1C}}});
    // The outline is a smaller white heart set 6 lower inside the coloured one, leaving a band of
    // about 5 pixels at the notch and 7 at the point. The middle is painted white, not left open.
    p.push_back({"Hearts", "Heart Outline", 64, 64,
                 {{Heart(32, 8, 52), 0xC2185B}, {Heart(32, 14, 38), 0xFFFFFF}}});
    // Leaves.
    p.push_back({"Leaves", "Green Leaf", 64, 64,
                 {{Stroke(10, 56, 22, 44, 3), 0x33691E},
                  {Ellipse(36, 30, 26, 13, -45), 0x43A047},
                  {Stroke(18, 48, 54, 12, 2), 0x2E7D32}}});
    p.push_back({"Leaves", "Autumn Leaf", 64, 64,
                 {{Stroke(32, 44, 32, 62, 3), 0x6D4C41},
                  {Star(32, 30, 28, 13, 5, -90), 0xE65100},
                  {Circle(32, 30, 12), 0xE65100},
                  {Union({Stroke(32, 30, 32, 5, 1.6), Stroke(32, 30, 12, 22, 1.6), Stroke(32, 30, 52, 22, 1.6)}),
                   0xBF360C}}});
    p.push_back({"Leaves", "Clover", 64, 64,
                 {{Polyline({{32, 34}, {36, 48}, {44, 60}}, 3), 0x2E7D32},
                  {Union({Heart(32, 4, 26), Heart(20, 22, 26), Heart(44, 22, 26)}), 0x388E3C}}});
    // Lines (wide: they divide a page).
    p.push_back({"Lines", "Blue Line", 400, 8, {{Stroke(4, 4, 396, 4, 5), 0x1F5FA8}}});
    {
        std::vector<TInside> dots;
        // The centres run from 6 to 390, which makes 33 dots, all inside the width of 400.
        for (int x = 6; x < 400; x += 12) dots.push_back(Circle(x, 5, 3));
        p.push_back({"Lines", "Dotted Line", 400, 10, {{Union(std::move(dots)), 0x555555}}});
    }
    p.push_back({"Lines", "Double Line", 400, 10,
                 {{Union({Rect(2, 1, 398, 3), Rect(2, 6, 398, 8)}), 0x8B0000}}});
    {
        std::vector<TPoint> wave;
        // One wave is 40 pixels long and swings 4 to either side of y = 8. With half the line's
        // width it stays between 2.7 and 13.3, inside the height of 16.
        for (int x = 4; x <= 396; x += 2) wave.push_back({double(x), 8 + 4 * std::sin(x * Pi / 20)});
        p.push_back({"Lines", "Wave Line", 400, 16, {{Polyline(wave, 2.6), 0x00897B}}});
    }
    // Mail.
    p.push_back({"Mail", "Envelope", 72, 52,
                 {{RoundRect(4, 6, 68, 46, 3), 0x8D6E63},
                  {RoundRect(6, 8, 66, 44, 2), 0xFFF8E1},
                  {Union({Polyline({{7, 9}, {36, 30}, {65, 9}}, 2.4), Polyline({{7, 43}, {28, 24}}, 1.6),
                          Polyline({{65, 43}, {44, 24}}, 1.6)}),
                   0x8D6E63}}});
    {
        std::vector<TInside> notches;
        // Seven notches a side, from 6 to about 58. Their centres lie on the edges of the paper,
        // so each bites a half circle out of it.
        for (int i = 0; i <= 6; ++i) {
            notches.push_back(Circle(6 + i * 8.67, 4, 2.6));
            notches.push_back(Circle(6 + i * 8.67, 60, 2.6));
            notches.push_back(Circle(4, 6 + i * 8.67, 2.6));
            notches.push_back(Circle(60, 6 + i * 8.67, 2.6));
        }
        p.push_back({"Mail", "Stamp", 64, 64,
                     {{Without(Rect(4, 4, 60, 60), Union(std::move(notches))), 0xE0E0E0},
                      {Rect(11, 11, 53, 53), 0x4FC3F7},
                      {Heart(32, 22, 26), 0xD32F2F},
                      {Rect(11, 46, 53, 53), 0x0288D1}}});
    }
    // The plain rectangle squares off the lower corners of the rounded box. Its radius of 12 is
    // half its height of 24, the most RoundRect takes.
    p.push_back({"Mail", "Mailbox", 64, 64,
                 {{Rect(29, 34, 35, 62), 0x6D4C41},
                  {Union({RoundRect(8, 14, 56, 38, 12), Rect(8, 26, 56, 38)}), 0x1565C0},
                  {Rect(14, 28, 26, 31), 0x0D47A1},
                  {Union({Rect(46, 6, 49, 22), Rect(46, 6, 56, 12)}), 0xD32F2F}}});
    // New.
    p.push_back({"New", "New Burst", 72, 72,
                 {{Star(36, 36, 35, 27, 16, 0), 0xE53935}, {NewLetters(15, 29, 14, 3.4), 0xFFFFFF}}});
    p.push_back({"New", "New Tag", 72, 40,
                 {{Polygon({{2, 20}, {14, 4}, {70, 4}, {70, 36}, {14, 36}}), 0x43A047},
                  {Circle(12, 20, 3), 0xFFFFFF},
                  {NewLetters(24, 13, 14, 3.2), 0xFFFFFF}}});
    // Phones.
    p.push_back({"Phones", "Telephone", 72, 64,
                 {{Union({Polygon({{16, 30}, {56, 30}, {64, 60}, {8, 60}}), RoundRect(8, 52, 64, 60, 3)}), 0x263238},
                  {Union({Ring(36, 45, 6, 10)}), 0xECEFF1},
                  {Union({Arc(36, 34, 26, 9, 190, 350), RoundRect(4, 18, 20, 28, 4), RoundRect(52, 18, 68, 28, 4)}),
                   0xC62828}}});
    {
        // Nine keys in one layer, with centres at x = 17, 24, 31 and y = 43, 49, 55.
        std::vector<TInside> keys;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) keys.push_back(Circle(17 + col * 7, 43 + row * 6, 2));
        p.push_back({"Phones", "Mobile Phone", 48, 72,
                     {{RoundRect(12, 4, 36, 68, 5), 0x37474F},
                      {Rect(15, 10, 33, 34), 0x81D4FA},
                      {Union(std::move(keys)), 0xCFD8DC},
                      {Stroke(20, 64, 28, 64, 2), 0x90A4AE}}});
    }
    // Signs.
    {
        // Octagons of three sizes: red, a white band, red again.
        const auto octagon = [](double r) {
            std::vector<TPoint> points;
            for (int i = 0; i < 8; ++i) {
                // Starting at 22.5 degrees puts flat sides at the top and bottom instead of
                // corners. The radii are measured to the corners; the sides lie at about 0.92 of
                // that, so the red border is about 2.8 pixels wide.
                const double a = (22.5 + i * 45) * Pi / 180;
                points.push_back({32 + r * std::cos(a), 32 + r * std::sin(a)});
            }
            return Polygon(std::move(points));
        };
        p.push_back({"Signs", "Stop Sign", 64, 64,
                     {{octagon(30), 0xC62828}, {octagon(27), 0xFFFFFF}, {octagon(24.5), 0xC62828},
                      {Rect(16, 29, 48, 35), 0xFFFFFF}}});
    }
    // The black parts are greys to TurnHue and stay black in the variants; only the yellow field
    // changes.
    p.push_back({"Signs", "Warning Sign", 64, 60,
                 {{Polygon({{32, 2}, {62, 56}, {2, 56}}), 0x212121},
                  {Polygon({{32, 10}, {55, 51}, {9, 51}}), 0xFFCA28},
                  {Polygon({{29.5, 22}, {34.5, 22}, {33.2, 39}, {30.8, 39}}), 0x212121},
                  {Circle(32, 45, 2.8), 0x212121}}});
    p.push_back({"Signs", "No Entry", 64, 64,
                 {{Circle(32, 32, 30), 0xD32F2F}, {RoundRect(12, 27, 52, 37, 2), 0xFFFFFF}}});
    p.push_back({"Signs", "Information", 64, 64,
                 {{Circle(32, 32, 30), 0x1565C0},
                  {Circle(32, 17, 4.5), 0xFFFFFF},
                  {Union({RoundRect(28, 26, 36, 50, 1.5), Rect(24, 46, 40, 50), Rect(24, 26, 32, 30)}), 0xFFFFFF}}});
    // Smiles.
    p.push_back({"Smiles", "Smiley", 64, 64, Face(false, false)});
    p.push_back({"Smiles", "Wink", 64, 64, Face(true, false)});
    p.push_back({"Smiles", "Big Grin", 64, 64, Face(false, true)});
    // Stars.
    p.push_back({"Stars", "Gold Star", 64, 64, {{Star(32, 34, 30, 12, 5), 0xB8860B}, {Star(32, 34, 26, 10.5, 5), 0xFFC400}}});
    p.push_back({"Stars", "Blue Star", 64, 64, {{Star(32, 34, 30, 15, 6), 0x1E88E5}}});
    // The tails are painted first and end under the star. A turn of -70 leans the star 20 degrees
    // to the right.
    p.push_back({"Stars", "Shooting Star", 72, 56,
                 {{Polygon({{2, 50}, {40, 22}, {46, 30}}), 0xFFE082},
                  {Polygon({{2, 38}, {38, 18}, {40, 24}}), 0xFFECB3},
                  {Star(50, 20, 18, 7.5, 5, -70), 0xFFB300}}});
    p.push_back({"Stars", "Sparkle", 64, 64,
                 {{Star(32, 32, 30, 6, 4), 0x8E24AA}, {Star(50, 12, 9, 2.5, 4), 0xBA68C8}}});
    // The variants are made once from the whole list, since the check for names in use needs to
    // know every picture.
    return WithColorVariants(std::move(p));
}

// The program's icon: a page with lines of text on a blue square, a gold
// "Q" over its lower right corner.
TPicture Icon() {
    // The icon does not pass through WithColorVariants, and its theme and name stay empty because
    // its path comes from the command line. The small triangle fills the corner cut from the page
    // and shows as a fold.
    return {"", "", 128, 128,
            {{Rect(0, 0, 128, 128), 0x1F5FA8},
             {Polygon({{30, 14}, {80, 14}, {100, 34}, {100, 114}, {30, 114}}), 0xFFFFFF},
             {Polygon({{80, 14}, {80, 34}, {100, 34}}), 0xC9D6E6},
             {Union({Rect(40, 40, 88, 45), Rect(40, 54, 90, 59), Rect(40, 68, 74, 73), Rect(40, 82, 66, 87)}),
              0x8FA6C2},
             {Union({Ring(88, 90, 15, 25), Stroke(94, 98, 116, 120, 9)}), 0xF2A900}}};
}

// The picture as a PNG file; false when it could not be written.
bool WritePicture(const TPicture& picture, const std::string& path) {
    TBitmap bitmap;
    Render(picture, bitmap);
    TMemoryStream stream;
    WritePng(bitmap, stream);
    // The PNG is complete in memory before the target is touched. Only the write is guarded; an
    // exception from drawing or encoding passes on to the caller.
    try {
        TSafeFileStream::WriteFile(path, stream.Memory(), static_cast<std::size_t>(stream.Size()));
    } catch (const Exception&) {
        std::fprintf(stderr, "make-payload-pictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-payload-pictures ICON FOLDER LIST\n");
        return 2;
    }
    // From here on a failure gives exit status 1, against 2 for wrong arguments. The first picture
    // that cannot be written ends the run, and those already written stay.
    if (!WritePicture(Icon(), argv[1])) return 1;
    const std::string folder = argv[2];
    std::string list;
    for (const TPicture& picture : ClipPictures()) {
        const std::string theme = folder + "/Clip Library/Images/" + picture.Theme;
        // Runs for each picture, so it has to succeed for a theme folder that an earlier picture
        // already made.
        if (!ForceDirectories(theme)) {
            std::fprintf(stderr, "make-payload-pictures: cannot make %s\n", theme.c_str());
            return 1;
        }
        const std::string path = theme + "/" + picture.Name + ".png";
        if (!WritePicture(picture, path)) return 1;
        // The part before the equals sign uses backslashes whatever system this runs on; the part
        // after it is the path just written, with FOLDER as it was given.
        list += std::string("Clip Library\\Images\\") + picture.Theme + "\\" + picture.Name + ".png=" + path + "\n";
    }
    try {
        // The list is written last, so its records name only pictures that were written in full.
        TSafeFileStream::WriteFile(argv[3], list.data(), list.size());
    } catch (const Exception&) {
        std::fprintf(stderr, "make-payload-pictures: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
