#include "Render.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "hostsdk/ids.h"
#include "memhost/PolygonTypes.h"

namespace memhost {
namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
  double operator[](int k) const { return k == 0 ? x : k == 1 ? y : z; }
};
Vec V(const double p[3]) { return {p[0], p[1], p[2]}; }
Vec V(const float p[3]) { return {p[0], p[1], p[2]}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(Vec a) { return std::sqrt(Dot(a, a)); }

struct Rgb {
  double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
const Rgb kEdge{0.15, 0.15, 0.18};
const Rgb kSelected{1.0, 0.8, 0.0};  // the host's selection colour
const Rgb kGrid{0.90, 0.90, 0.92};
const Rgb kPaper{0.96, 0.96, 0.97};
// Curves take these in turn, so that neighbours differ; none is the selection's yellow.
const Rgb kCurveColours[] = {{0.10, 0.30, 0.85}, {0.85, 0.10, 0.10}, {0.05, 0.55, 0.15}, {0.55, 0.15, 0.70},
                             {0.90, 0.45, 0.00}, {0.00, 0.50, 0.55}, {0.55, 0.30, 0.10}, {0.75, 0.05, 0.55}};

// The dimension colours by the short names the measuring tools write; brown when none is named.
Rgb SketchColour(const std::string& name) {
  static const struct {
    const char* name;
    Rgb c;
  } kTable[] = {{"Black", {0, 0, 0}},         {"DkBlu", {0, 0, 0.5}},        {"DkGrn", {0, 0.4, 0}},
                {"DkRed", {0.55, 0, 0}},      {"Purple", {0.5, 0, 0.5}},     {"Brown", {0.5, 0.3, 0.1}},
                {"Gray", {0.45, 0.45, 0.45}}, {"Blue", {0, 0, 1}},           {"Green", {0, 0.7, 0}},
                {"Red", {0.9, 0, 0}},         {"Magen", {0.85, 0, 0.85}},    {"Orang", {1, 0.5, 0}},
                {"White", {0.7, 0.7, 0.7}}};
  for (auto& row : kTable)
    if (name == row.name) return row.c;
  return {0.5, 0.3, 0.1};
}

// Where the world lands in the picture: the view's screen, its origin moved by the framing.
struct Projector {
  View view;
  double cx, cy;  // picture position of the view's screen origin
  bool perspective() const { return view.portAxis == HS_PORT_PERSPECTIVE; }
  // False behind a perspective eye, where nothing is drawn.
  bool At(Vec w, double& x, double& y) const {
    if (perspective() && Depth(w) <= 1e-9) return false;
    const double p[3] = {w.x, w.y, w.z};
    const ScreenPos s = view.ToScreen(p);
    x = cx + s.x, y = cy + s.y;
    return true;
  }
  // The loop's part at a depth of at least kNear before a perspective eye (the whole loop in
  // other views); fewer than three corners when nothing of it is there.
  static constexpr double kNear = 1e-3;
  std::vector<Vec> CutBeforeEye(const std::vector<Vec>& loop) const {
    if (!perspective()) return loop;
    std::vector<Vec> out;
    for (size_t i = 0; i < loop.size(); ++i) {
      const Vec a = loop[i], b = loop[(i + 1) % loop.size()];
      const double da = Depth(a) - kNear, db = Depth(b) - kNear;
      if (da >= 0) out.push_back(a);
      if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
  }
  // Larger is farther from the viewer.
  double Depth(Vec w) const {
    if (!perspective()) return -Dot(w, V(view.K));
    return -Dot(w - V(view.eye), V(view.K));
  }
  // The depth at which the pixel's ray meets the plane through c with normal n; false when the
  // ray runs along the plane or meets it behind the eye.
  bool DepthOnPlane(Vec n, Vec c, double px, double py, double& depth) const {
    const double sx = px - cx, sy = py - cy;
    const Vec I = V(view.I), J = V(view.J), K = V(view.K);
    if (!perspective()) {
      const double den = Dot(n, K);
      if (std::fabs(den) < 1e-9) return false;
      const Vec q = I * (sx * view.pixel) - J * (sy * view.pixel);
      depth = Dot(n, q - c) / den;  // the point q + K s on the plane has s = -depth
      return true;
    }
    const Vec d = K * -view.focal + I * sx - J * sy;
    const double den = Dot(n, d);
    if (std::fabs(den) < 1e-12) return false;
    const double t = Dot(n, c - V(view.eye)) / den;
    depth = t * view.focal;
    return t > 0;
  }
};

// The stand-in's normal rule: right-handed Newell normal about the first point.
bool Normal(const std::vector<Vec>& p, Vec& n) {
  n = {};
  for (size_t i = 1; i + 1 < p.size(); ++i) n = n + Cross(p[i] - p[0], p[i + 1] - p[0]);
  const double len = Len(n);
  if (len < 1e-12) return false;
  n = n * (1 / len);
  return true;
}

// Colours and depths of the picture's faces, one per pixel; what is nearest is what is seen.
struct Raster {
  int width, height;
  std::vector<float> depth;  // infinity where no face is
  std::vector<uint32_t> rgb;
  double tie = 0;   // a later face as far as an earlier one within this wins, as coplanar copies do
  double near = 0;  // a line this much behind the faces around it is still seen: it lies on them
  Raster(int w, int h)
      : width(w), height(h), depth(size_t(w) * h, std::numeric_limits<float>::infinity()), rgb(size_t(w) * h, 0) {}

  // Even-odd scanline fill of the projected polygon at the pixel centres, each pixel at the
  // depth of the face's plane there, kept between the depths of its corners. A face reaching
  // behind a perspective eye is cut at a plane just before it: the part in front is drawn.
  void Fill(const Projector& proj, const std::vector<Vec>& whole, Vec n, Rgb colour, bool hatch) {
    const std::vector<Vec> pts = proj.CutBeforeEye(whole);
    if (pts.size() < 3) return;
    std::vector<double> xs(pts.size()), ys(pts.size());
    double lo = 1e300, hi = -1e300, ylo = 1e300, yhi = -1e300;
    Vec c{};
    for (size_t i = 0; i < pts.size(); ++i) {
      if (!proj.At(pts[i], xs[i], ys[i])) return;
      const double d = proj.Depth(pts[i]);
      lo = std::min(lo, d), hi = std::max(hi, d);
      ylo = std::min(ylo, ys[i]), yhi = std::max(yhi, ys[i]);
      c = c + pts[i] * (1.0 / double(pts.size()));
    }
    const auto pack = [](Rgb k) {
      auto byte = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
      return byte(k.r) << 16 | byte(k.g) << 8 | byte(k.b);
    };
    const uint32_t plain = pack(colour), dark = pack(Mix(colour, kEdge, 0.25));
    std::vector<double> cuts;
    // Corners near the eye land far outside the picture: positions are held to it before they
    // become pixel numbers.
    const auto pixel = [](double v, int last) { return int(std::clamp(v, -1.0, double(last) + 1)); };
    for (int iy = std::max(0, pixel(std::floor(ylo), height));
         iy <= std::min(height - 1, pixel(std::ceil(yhi), height)); ++iy) {
      const double y = iy + 0.5;
      cuts.clear();
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        if ((ys[i] <= y) != (ys[j] <= y)) cuts.push_back(xs[j] + (y - ys[j]) * (xs[i] - xs[j]) / (ys[i] - ys[j]));
      std::sort(cuts.begin(), cuts.end());
      for (size_t k = 0; k + 1 < cuts.size(); k += 2) {
        const int x0 = std::max(0, pixel(std::ceil(cuts[k] - 0.5), width));
        const int x1 = std::min(width - 1, pixel(std::ceil(cuts[k + 1] - 0.5), width) - 1);
        for (int ix = x0; ix <= x1; ++ix) {
          double d;
          if (!proj.DepthOnPlane(n, c, ix + 0.5, y, d)) continue;
          d = std::clamp(d, lo, hi);
          const size_t at = size_t(iy) * width + ix;
          if (d > depth[at] + tie) continue;
          depth[at] = float(d);
          rgb[at] = hatch && (ix + iy) % 6 == 0 ? dark : plain;
        }
      }
    }
  }

  // Whether a point of a line at this picture position and depth is in front of the faces
  // around it (a line on a face's border is seen when either side of it lets it through).
  bool Seen(double x, double y, double d) const {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    for (int v = iy - 1; v <= iy + 1; ++v)
      for (int u = ix - 1; u <= ix + 1; ++u) {
        if (u < 0 || v < 0 || u >= width || v >= height) return true;
        if (d <= double(depth[size_t(v) * width + u]) + near) return true;
      }
    return false;
  }
};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Stroke(cairo_t* cr, Rgb c, double width) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The line from a to b where the faces let it be seen, in pieces of about two pixels.
void SeenLine(cairo_t* cr, const Raster& raster, const Projector& proj, Vec a, Vec b) {
  double ax, ay, bx, by;
  if (!proj.At(a, ax, ay) || !proj.At(b, bx, by)) {
    // Half behind a perspective eye: only the pieces in front are drawn.
    ax = ay = bx = by = 0;
  }
  const int n = std::clamp(int(std::hypot(bx - ax, by - ay) / 2) + 1, 1, 4000);
  bool open = false;
  for (int i = 0; i < n; ++i) {
    const Vec p0 = a + (b - a) * (double(i) / n), p1 = a + (b - a) * (double(i + 1) / n);
    const Vec mid = (p0 + p1) * 0.5;
    double x0, y0, x1, y1, mx, my;
    if (!proj.At(p0, x0, y0) || !proj.At(p1, x1, y1) || !proj.At(mid, mx, my) ||
        !raster.Seen(mx, my, proj.Depth(mid))) {
      open = false;
      continue;
    }
    if (!open) cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    open = true;
  }
}

void Mark(cairo_t* cr, const Raster& raster, const Projector& proj, Vec p, double radius, Rgb c) {
  double x, y;
  if (!proj.At(p, x, y) || !raster.Seen(x, y, proj.Depth(p))) return;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
}

// A number as a person writes it: three decimals at most, no trailing zeros.
std::string Number(double v) {
  char s[64];
  std::snprintf(s, sizeof s, "%.3f", v);
  std::string t = s;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

// The strokes of the characters a dimension's text needs, on a grid 4 wide and 6 high from the
// baseline up; a stroke is a run of x, y pairs. Drawn as lines, so that no font library (nor
// the fonts a machine happens to have) decides how a picture looks. 'S', 'C' and 'd' stand for
// the raised 2, the raised 3 and the degree sign.
const std::vector<std::vector<double>>& Strokes(char ch) {
  static const std::vector<std::vector<double>> kNone;
  static const struct {
    char ch;
    std::vector<std::vector<double>> strokes;
  } kGlyphs[] = {
      {'0', {{0, 0, 4, 0, 4, 6, 0, 6, 0, 0}}},
      {'1', {{1, 5, 2, 6, 2, 0}}},
      {'2', {{0, 6, 4, 6, 4, 3, 0, 3, 0, 0, 4, 0}}},
      {'3', {{0, 6, 4, 6, 4, 0, 0, 0}, {0, 3, 4, 3}}},
      {'4', {{0, 6, 0, 3, 4, 3}, {4, 6, 4, 0}}},
      {'5', {{4, 6, 0, 6, 0, 3, 4, 3, 4, 0, 0, 0}}},
      {'6', {{4, 6, 0, 6, 0, 0, 4, 0, 4, 3, 0, 3}}},
      {'7', {{0, 6, 4, 6, 1.5, 0}}},
      {'8', {{0, 0, 4, 0, 4, 6, 0, 6, 0, 0}, {0, 3, 4, 3}}},
      {'9', {{0, 0, 4, 0, 4, 6, 0, 6, 0, 3, 4, 3}}},
      {'.', {{1.6, 0, 2.4, 0, 2.4, 0.8, 1.6, 0.8, 1.6, 0}}},
      {'-', {{0.5, 3, 3.5, 3}}},
      {'m', {{0, 0, 0, 4, 4, 4, 4, 0}, {2, 4, 2, 0}}},
      {'f', {{4, 6, 2, 6, 2, 0}, {0.5, 4, 3.5, 4}}},
      {'t', {{2, 6, 2, 0, 4, 0}, {0.5, 4, 3.5, 4}}},
      {'S', {{0, 7, 2, 7, 2, 5.5, 0, 5.5, 0, 4, 2, 4}}},
      {'C', {{0, 7, 2, 7, 2, 4, 0, 4}, {0, 5.5, 2, 5.5}}},
      {'d', {{0.5, 5, 2, 5, 2, 6.5, 0.5, 6.5, 0.5, 5}}},
  };
  for (auto& g : kGlyphs)
    if (g.ch == ch) return g.strokes;
  return kNone;
}

// A dimension's text centred at (x, y), in its colour on a pale ground so that it reads on faces.
void Label(cairo_t* cr, double x, double y, const std::string& text, Rgb c) {
  const double unit = 2, advance = 6 * unit;  // pixels per grid step, per character
  const double width = advance * double(text.size()) - 2 * unit, height = 7 * unit;
  const double left = std::round(x - width / 2), base = std::round(y + height / 2);
  cairo_rectangle(cr, left - 4, base - height - 4, width + 8, height + 8);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  for (size_t i = 0; i < text.size(); ++i)
    for (const std::vector<double>& run : Strokes(text[i]))
      for (size_t k = 0; k + 1 < run.size(); k += 2) {
        const double px = left + advance * double(i) + run[k] * unit, py = base - run[k + 1] * unit;
        if (k == 0) cairo_move_to(cr, px, py);
        else cairo_line_to(cr, px, py);
      }
  Stroke(cr, c, 1.6);
}

// What the host shows of a dimension: its measure as text, with the arms of a distance or an
// angle; areas and volumes sum the triangles their points list, three at a time.
void Dimension(cairo_t* cr, const Raster& raster, const Projector& proj, const Polygon& pol,
               const std::vector<Vec>& pts) {
  const auto tag = [&](const char* id) {
    const uint32_t key = uint32_t(id[0]) << 24 | uint32_t(id[1]) << 16 | uint32_t(id[2]) << 8 | uint32_t(id[3]);
    auto it = pol.tags.find(key);
    return it == pol.tags.end() ? std::string() : it->second;
  };
  const Rgb c = pol.flags & 1 ? kSelected : SketchColour(tag("COLR"));
  const bool english = tag("UNIT") == "1";
  const double foot = 0.3048;
  const std::string unit = english ? " ft" : " m";  // the raised marks follow the unit
  std::string text;
  Vec at{};
  if (!tag("WARE").empty() || !tag("WVOL").empty()) {
    double area = 0, volume = 0;
    for (size_t i = 0; i + 2 < pts.size(); i += 3) {
      area += Len(Cross(pts[i + 1] - pts[i], pts[i + 2] - pts[i])) / 2;
      volume += Dot(pts[i], Cross(pts[i + 1], pts[i + 2])) / 6;
    }
    for (const Vec& p : pts) at = at + p * (1.0 / double(pts.size()));
    if (!tag("WVOL").empty())
      text = Number(std::fabs(volume) / (english ? foot * foot * foot : 1)) + unit + "C";
    else
      text = Number(area / (english ? foot * foot : 1)) + unit + "S";
  } else if (pts.size() == 2) {
    SeenLine(cr, raster, proj, pts[0], pts[1]);
    Stroke(cr, c, 1.5);
    for (const Vec& p : pts) Mark(cr, raster, proj, p, 3, c);
    text = Number(Len(pts[1] - pts[0]) / (english ? foot : 1)) + unit;
    at = (pts[0] + pts[1]) * 0.5;
  } else if (pts.size() == 3) {
    SeenLine(cr, raster, proj, pts[1], pts[0]);
    SeenLine(cr, raster, proj, pts[1], pts[2]);
    Stroke(cr, c, 1.5);
    const Vec a = pts[0] - pts[1], b = pts[2] - pts[1];
    const double la = Len(a), lb = Len(b);
    const double cosine = la > 0 && lb > 0 ? std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0) : 1;
    text = Number(std::acos(cosine) * 180 / M_PI) + "d";
    at = pts[1] + (a * (la > 0 ? 0.3 : 0) + b * (lb > 0 ? 0.3 : 0));
  } else {
    return;
  }
  // An area and a volume of the same faces share a centre: the volume's text goes below.
  double x, y;
  if (proj.At(at, x, y)) Label(cr, x, y + (tag("WVOL").empty() ? 0 : 24), text, c);
}

// The scene's bounds in the view's right and up directions.
struct Bounds {
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  bool empty() const { return lo[0] > hi[0]; }
};

// A view from the upper front right whose focal length frames the bounding sphere.
View Fit(const std::vector<Vec>& pts, int width, int height) {
  Vec lo = pts.empty() ? Vec{} : pts[0], hi = lo;
  for (const Vec& p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vec c = (lo + hi) * 0.5;
  const double r = std::max(Len(hi - lo) / 2, 1e-3);
  // The front view looks along -Z with -X to its right (the host's view table).
  const Vec dir{-0.6, 0.5, 0.62};
  const Vec eye = c + dir * (3 * r / Len(dir));
  const double halfAngle = std::asin(1.0 / 3);
  const double e[3] = {eye.x, eye.y, eye.z}, t[3] = {c.x, c.y, c.z};
  return View::Perspective(e, t, 0.45 * std::min(width, height) / std::tan(halfAngle));
}

// The axis view's projector for a framing: the pixel size and the shift that put the framed
// box in the middle of the picture.
Projector Framed(const PictureRequest& r, const std::vector<Vec>& pts) {
  Projector proj{r.view, r.width / 2.0, r.height / 2.0};
  if (proj.perspective() || r.framing.kind == Framing::kNone) return proj;
  const Vec I = V(r.view.I), J = V(r.view.J);
  double mid[2] = {0, 0}, pixel = r.view.pixel;
  if (r.framing.kind == Framing::kBox) {
    const Vec c = V(r.framing.centre);
    mid[0] = Dot(c, I), mid[1] = Dot(c, J);
    pixel = r.framing.size / std::min(r.width, r.height);
  } else if (!pts.empty()) {
    Bounds b;
    for (const Vec& p : pts)
      for (int k = 0; k < 2; ++k) {
        const double v = Dot(p, k ? J : I);
        b.lo[k] = std::min(b.lo[k], v), b.hi[k] = std::max(b.hi[k], v);
      }
    for (int k = 0; k < 2; ++k) mid[k] = (b.lo[k] + b.hi[k]) / 2;
    // A margin of a twentieth of the picture on every side.
    pixel = std::max({(b.hi[0] - b.lo[0]) / (0.9 * r.width), (b.hi[1] - b.lo[1]) / (0.9 * r.height), 1e-6});
  }
  if (!(pixel > 0) || !std::isfinite(pixel)) pixel = r.view.pixel;
  proj.view.pixel = pixel;
  proj.cx -= mid[0] / pixel, proj.cy += mid[1] / pixel;
  return proj;
}

void Grid(cairo_t* cr, const Projector& proj, int width, int height) {
  const View& v = proj.view;
  // A step of about 40 pixels, a power of ten unless the view sets its own.
  double step = v.grid > 0 ? v.grid : std::pow(10.0, std::ceil(std::log10(40 * v.pixel)));
  if (!(step > 0) || step / v.pixel < 4) return;
  const double px = step / v.pixel;
  // Lines pass through the world origin's place in the picture.
  for (double x = std::fmod(std::fmod(proj.cx, px) + px, px); x <= width; x += px) {
    cairo_move_to(cr, std::floor(x) + 0.5, 0);
    cairo_line_to(cr, std::floor(x) + 0.5, height);
  }
  for (double y = std::fmod(std::fmod(proj.cy, px) + px, px); y <= height; y += px) {
    cairo_move_to(cr, 0, std::floor(y) + 0.5);
    cairo_line_to(cr, width, std::floor(y) + 0.5);
  }
  Stroke(cr, kGrid, 1);
}

struct Item {
  const Polygon* pol;
  std::vector<Vec> pts;
  std::vector<st_GCoreVertex*> ids;  // of pts
};

bool IsCurveType(uint32_t type) { return type == HS_CURV || type == HS_CUR2 || type == HS_WCUR; }

}  // namespace

std::string WritePicture(Host& host, const PictureRequest& request, const std::string& path) {
  if (request.width < 1 || request.height < 1 || request.width > 8192 || request.height > 8192)
    return "the picture's size must be 1 to 8192 pixels a side";
  Object& object = host.object();
  std::vector<Item> items;
  std::vector<Vec> all;
  for (const Polygon& pol : object.polygons) {
    if (!pol.alive || pol.layer < 0 || pol.layer >= int(object.layers.size()) || !object.layers[pol.layer].fg)
      continue;
    Item it{&pol, {}, {}};
    for (st_GCoreVertex* id : pol.points)
      if (const Point* p = object.FindPoint(id)) it.pts.push_back(V(p->pos)), it.ids.push_back(id), all.push_back(V(p->pos));
    if (!it.pts.empty()) items.push_back(it);
  }
  PictureRequest r = request;
  if (r.fit) r.view = Fit(all, r.width, r.height);
  const Projector proj = Framed(r, all);

  Raster raster(r.width, r.height);
  double dlo = 1e300, dhi = -1e300;
  for (const Vec& p : all) dlo = std::min(dlo, proj.Depth(p)), dhi = std::max(dhi, proj.Depth(p));
  const double range = dhi > dlo ? dhi - dlo : 1;
  raster.tie = 1e-6 * range;
  raster.near = 2e-3 * range + (proj.perspective() ? 0 : 0.5 * proj.view.pixel);

  // The light comes from the viewer's upper left.
  const View& view = proj.view;
  Vec light = V(view.I) * -0.5 + V(view.J) * 0.6 + V(view.K) * 0.8;
  light = light * (1 / Len(light));
  static const Surface kNone;
  const auto faceColour = [&](const Polygon& pol, const std::vector<Vec>& pts, Vec n, bool& back) {
    Vec centre{};
    for (const Vec& p : pts) centre = centre + p * (1.0 / double(pts.size()));
    const Vec toViewer = proj.perspective() ? V(view.eye) - centre : V(view.K);
    back = Dot(n, toViewer) < 0;
    // Seen from behind, a face is lit as its front would be and drawn pale and hatched.
    const double lit = std::max(0.0, Dot(back ? n * -1 : n, light));
    const Surface* s = object.FindSurface(pol.surface);
    const double* base = s ? s->baseColor : kNone.baseColor;
    const double shade = 0.4 + 0.6 * lit;
    Rgb c{base[0] * shade, base[1] * shade, base[2] * shade};
    if (back) c = Mix(c, kPaper, 0.55);
    if (pol.flags & 1) c = Mix(c, kSelected, 0.5);
    return c;
  };

  // Faces first, into the depth buffer; typed surfaces as the mesh their handler makes.
  std::vector<MeshCopy> meshes(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const Polygon& pol = *it.pol;
    if (host.ptypes && host.ptypes->Find(pol.type)) {
      host.ptypes->Test(pol.id);
      meshes[i] = host.ptypes->GenMesh(pol.id);
      const MeshCopy& m = meshes[i];
      const int per = m.vertsPerPoly;
      if (per < 3 || m.polys.size() != size_t(m.numPols) * per) continue;
      std::vector<Vec> pts(static_cast<size_t>(per));
      for (int f = 0; f < m.numPols; ++f) {
        bool ok = true;
        for (int k = 0; k < per; ++k) {
          const int32_t at = m.polys[size_t(f) * per + k];
          if (at < 0 || size_t(at) * 3 + 2 >= m.points.size()) ok = false;
          else pts[size_t(k)] = V(&m.points[size_t(at) * 3]);
        }
        Vec n;
        if (!ok || !Normal(pts, n)) continue;
        bool back;
        const Rgb c = faceColour(pol, pts, n, back);
        raster.Fill(proj, pts, n, c, back);
      }
      continue;
    }
    Vec n;
    if ((pol.type != HS_FACE && pol.type != HS_PTCH) || it.pts.size() < 3 || !Normal(it.pts, n)) continue;
    bool back;
    const Rgb c = faceColour(pol, it.pts, n, back);
    raster.Fill(proj, it.pts, n, c, back);
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width, r.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (!proj.perspective() && view.pixel > 0) Grid(cr, proj, r.width, r.height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (std::isfinite(raster.depth[size_t(y) * r.width + x]))
        reinterpret_cast<uint32_t*>(data + size_t(y) * stride)[x] = raster.rgb[size_t(y) * r.width + x];
  cairo_surface_mark_dirty(surface);

  // Lines over the faces where nothing stands in front of them.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  size_t curves = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const Polygon& pol = *it.pol;
    const bool selected = pol.flags & 1;
    if (pol.type == HS_WDIM) {
      Dimension(cr, raster, proj, pol, it.pts);
      continue;
    }
    const bool face = (pol.type == HS_FACE || pol.type == HS_PTCH) && it.pts.size() >= 3;
    const bool curve = !face && it.pts.size() >= 2 && (pol.type == HS_FACE || IsCurveType(pol.type));
    const Rgb own = curve ? kCurveColours[curves++ % (sizeof kCurveColours / sizeof kCurveColours[0])] : kEdge;
    const Rgb edge = selected ? kSelected : own;
    std::vector<Vec> ends;
    if (host.ptypes && host.ptypes->Find(pol.type)) {
      // As the runner's display line calls it; each moveTo starts a new line.
      const bool surfaceMesh = !meshes[i].polys.empty();
      bool open = false;
      Vec last{};
      for (const WireCall& call : host.ptypes->Display(pol.id)) {
        const Vec w = V(call.pos);
        if (call.fn == "moveTo" || (call.fn == "lineTo" && !open)) {
          if (curve && ends.empty()) ends.push_back(w);
          last = w, open = true;
        } else if (call.fn == "lineTo") {
          SeenLine(cr, raster, proj, last, w);
          last = w;
          if (curve) ends.resize(1), ends.push_back(w);
        } else {
          open = false;
        }
      }
      Stroke(cr, surfaceMesh && !selected ? Mix(kEdge, kPaper, 0.4) : edge, surfaceMesh ? 1 : curve ? 2 : 1.5);
    } else if (it.pts.size() == 1) {
      Mark(cr, raster, proj, it.pts[0], 2.5, edge);
      continue;
    } else {
      const std::vector<st_GCoreVertex*>& ids = it.ids;
      const size_t n = ids.size();
      for (size_t k = 0; k + 1 < n || (face && k < n); ++k) {
        const size_t next = (k + 1) % n;
        // The bridge a face with a hole runs to it and back is no border: it is left out.
        bool bridge = false;
        for (size_t j = 0; face && j < n && !bridge; ++j)
          bridge = ids[j] == ids[next] && ids[(j + 1) % n] == ids[k];
        if (!bridge) SeenLine(cr, raster, proj, it.pts[k], it.pts[next]);
      }
      Stroke(cr, edge, face ? 1 : 2);
      if (curve && it.ids.front() != it.ids.back()) ends = {it.pts.front(), it.pts.back()};
    }
    // A curve's ends: a dot at its start, a ring at its end, so that a split shows as two.
    if (ends.size() == 2) {
      Mark(cr, raster, proj, ends[0], 3.5, edge);
      double x, y;
      if (proj.At(ends[1], x, y) && raster.Seen(x, y, proj.Depth(ends[1]))) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 3.5, 0, 2 * M_PI);
        Stroke(cr, edge, 1.5);
      }
    }
  }
  cairo_destroy(cr);
  std::string png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, Append, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::string("cannot encode the picture: ") + cairo_status_to_string(status);
  std::ofstream out(path, std::ios::binary);
  if (!out) return "cannot write " + path + ": " + std::strerror(errno);
  out.write(png.data(), std::streamsize(png.size()));
  out.close();
  if (!out) {
    std::remove(path.c_str());
    return "cannot write " + path;
  }
  return "";
}

}  // namespace memhost
