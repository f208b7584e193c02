#include "Render.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "hostsdk/ids.h"
#include "memhost/PolygonTypes.h"

namespace memhost {
namespace {

double Dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Rgb {
  double r, g, b;
};
const Rgb kEdge{0.15, 0.15, 0.18};
const Rgb kSelected{1.0, 0.8, 0.0};  // the host's selection colour
const Rgb kGrid{0.90, 0.90, 0.92};

struct Projector {
  const View& view;
  double cx, cy;
  // False behind a perspective eye, where nothing is drawn.
  bool At(const double w[3], double& x, double& y) const {
    if (view.portAxis == HS_PORT_PERSPECTIVE) {
      double r[3] = {w[0] - view.eye[0], w[1] - view.eye[1], w[2] - view.eye[2]};
      if (-Dot3(r, view.K) <= 1e-9) return false;
    }
    ScreenPos s = view.ToScreen(w);
    x = cx + s.x, y = cy + s.y;
    return true;
  }
  // Larger is farther from the viewer.
  double Depth(const double w[3]) const {
    if (view.portAxis != HS_PORT_PERSPECTIVE) return -Dot3(w, view.K);
    double r[3] = {w[0] - view.eye[0], w[1] - view.eye[1], w[2] - view.eye[2]};
    return -Dot3(r, view.K);
  }
};

// The stand-in's normal rule: right-handed Newell normal about the first point.
bool Normal(const std::vector<const double*>& p, double n[3]) {
  n[0] = n[1] = n[2] = 0;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) a[k] = p[i][k] - p[0][k], b[k] = p[i + 1][k] - p[0][k];
    n[0] += a[1] * b[2] - a[2] * b[1];
    n[1] += a[2] * b[0] - a[0] * b[2];
    n[2] += a[0] * b[1] - a[1] * b[0];
  }
  double len = std::sqrt(Dot3(n, n));
  if (len < 1e-12) return false;
  for (int k = 0; k < 3; ++k) n[k] /= len;
  return true;
}

struct Item {
  const Polygon* pol;
  std::vector<const double*> pts;
  double depth;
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

// A view from the upper front right whose focal length frames the bounding sphere.
View Fit(const std::vector<const double*>& pts, int width, int height) {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (size_t i = 0; i < pts.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = i ? std::min(lo[k], pts[i][k]) : pts[i][k];
      hi[k] = i ? std::max(hi[k], pts[i][k]) : pts[i][k];
    }
  double c[3], r = 0;
  for (int k = 0; k < 3; ++k) c[k] = (lo[k] + hi[k]) / 2, r += (hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
  r = std::max(std::sqrt(r), 1e-3);
  // The front view looks along -Z with -X to its right (the host's view table).
  const double dir[3] = {-0.6, 0.5, 0.62};
  const double dist = 3 * r / std::sqrt(Dot3(dir, dir));
  double eye[3];
  for (int k = 0; k < 3; ++k) eye[k] = c[k] + dir[k] * dist;
  const double halfAngle = std::asin(1.0 / 3);
  return View::Perspective(eye, c, 0.45 * std::min(width, height) / std::tan(halfAngle));
}

void Grid(cairo_t* cr, const View& v, int width, int height) {
  // A step of about 40 pixels, a power of ten unless the view sets its own.
  double step = v.grid > 0 ? v.grid : std::pow(10.0, std::ceil(std::log10(40 * v.pixel)));
  if (!(step > 0) || step / v.pixel < 4) return;
  const double px = step / v.pixel;
  // Screen x grows with I and y with -J; the world origin sits at the centre.
  for (double x = std::fmod(width / 2.0, px); x <= width; x += px) {
    cairo_move_to(cr, std::floor(x) + 0.5, 0);
    cairo_line_to(cr, std::floor(x) + 0.5, height);
  }
  for (double y = std::fmod(height / 2.0, px); y <= height; y += px) {
    cairo_move_to(cr, 0, std::floor(y) + 0.5);
    cairo_line_to(cr, width, std::floor(y) + 0.5);
  }
  Stroke(cr, kGrid, 1);
}

}  // namespace

std::string WritePicture(Host& host, const PictureRequest& request, const std::string& path) {
  if (request.width < 1 || request.height < 1 || request.width > 8192 || request.height > 8192)
    return "the picture's size must be 1 to 8192 pixels a side";
  Object& object = host.object();
  std::vector<Item> items;
  std::vector<const double*> all;
  for (const Polygon& pol : object.polygons) {
    if (!pol.alive || pol.layer < 0 || pol.layer >= int(object.layers.size()) || !object.layers[pol.layer].fg)
      continue;
    Item it{&pol, {}, 0};
    for (st_GCoreVertex* id : pol.points)
      if (const Point* p = object.FindPoint(id)) it.pts.push_back(p->pos), all.push_back(p->pos);
    if (!it.pts.empty()) items.push_back(it);
  }
  const View view = request.fit ? Fit(all, request.width, request.height) : request.view;
  const Projector proj{view, request.width / 2.0, request.height / 2.0};
  for (Item& it : items) {
    double c[3] = {0, 0, 0};
    for (const double* p : it.pts)
      for (int k = 0; k < 3; ++k) c[k] += p[k] / double(it.pts.size());
    it.depth = proj.Depth(c);
  }
  // Farthest first; creation order breaks ties so that the picture is the same every run.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, request.width, request.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (view.portAxis != HS_PORT_PERSPECTIVE && view.pixel > 0) Grid(cr, view, request.width, request.height);

  // The light comes from the viewer's upper left.
  double light[3];
  for (int k = 0; k < 3; ++k) light[k] = -0.5 * view.I[k] + 0.6 * view.J[k] + 0.8 * view.K[k];
  const double ll = std::sqrt(Dot3(light, light));
  for (double& l : light) l /= ll;

  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const Item& it : items) {
    const Polygon& pol = *it.pol;
    const bool selected = pol.flags & 1;
    const Rgb edge = selected ? kSelected : kEdge;
    PolygonTypes::Entry* typed = host.ptypes ? host.ptypes->Find(pol.type) : nullptr;
    if (typed) {
      // As the runner's display line calls it; each moveTo starts a new line.
      bool open = false;
      for (const WireCall& call : host.ptypes->Display(pol.id)) {
        double w[3] = {call.pos[0], call.pos[1], call.pos[2]}, x, y;
        if (call.fn == "text" || !proj.At(w, x, y)) {
          open = false;
          continue;
        }
        if (call.fn == "moveTo" || (call.fn == "lineTo" && !open)) {
          cairo_move_to(cr, x, y);
          open = true;
        } else if (call.fn == "lineTo") {
          cairo_line_to(cr, x, y);
        } else if (call.fn == "circle") {
          const double scale = view.portAxis == HS_PORT_PERSPECTIVE ? view.focal / std::max(proj.Depth(w), 1e-9)
                                                                    : 1 / view.pixel;
          cairo_new_sub_path(cr);
          cairo_arc(cr, x, y, std::max(call.radius * scale, 0.5), 0, 2 * M_PI);
          open = false;
        }
      }
      Stroke(cr, edge, 1.5);
      continue;
    }
    std::vector<std::pair<double, double>> xy;
    for (const double* p : it.pts) {
      double x, y;
      if (!proj.At(p, x, y)) break;
      xy.emplace_back(x, y);
    }
    if (xy.size() != it.pts.size()) continue;
    if (xy.size() == 1) {
      cairo_arc(cr, xy[0].first, xy[0].second, 2.5, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
      cairo_fill(cr);
      continue;
    }
    cairo_move_to(cr, xy[0].first, xy[0].second);
    for (size_t i = 1; i < xy.size(); ++i) cairo_line_to(cr, xy[i].first, xy[i].second);
    const bool face = (pol.type == HS_FACE || pol.type == HS_PTCH) && xy.size() >= 3;
    if (face) {
      cairo_close_path(cr);
      double n[3];
      const double lit = Normal(it.pts, n) ? std::max(0.0, Dot3(n, light)) : 0;
      const double shade = 0.3 + 0.7 * lit;
      const Surface* s = object.FindSurface(pol.surface);
      static const Surface kNone;
      const double* base = s ? s->baseColor : kNone.baseColor;
      Rgb c{base[0] * shade, base[1] * shade, base[2] * shade};
      if (selected) c = {(c.r + kSelected.r) / 2, (c.g + kSelected.g) / 2, (c.b + kSelected.b) / 2};
      cairo_set_source_rgb(cr, c.r, c.g, c.b);
      cairo_fill_preserve(cr);
    }
    Stroke(cr, edge, face ? 1 : 1.5);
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
