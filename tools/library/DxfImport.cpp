#include "tools/library/DxfImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>

#include "dl_codes.h"
#include "dl_dxf.h"
#include "document/GObj.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/Cur.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "mesh/Pol.h"
#include "math/VectorArray.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;
// dxflib 3.26.4 loops for ever on a line this long when it reads from memory.
constexpr size_t kDxfLineLimit = 1024;
constexpr int kLayerNameLimit = 255;
// Numbers and name characters the receiver keeps at most.
constexpr int kDxfNumsLimit = 1 << 30;
// Curves and faces are written when their points reach this many.
constexpr long long kDxfWriteBatch = 1 << 10;

// Containers grow by the caller's step: a step of the current size keeps long appends linear.
int GrowStep(int count) { return count < 16 ? 16 : count; }

bool IsFinite(const Vec3<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// What the scene can hold, and so what the export writes: finite and within the coordinate bound.
bool InBound(double v) { return std::fabs(v) <= BUILD_MAX_COORD; }  // NaN fails too
bool InBound(const Vec3<double>& p) { return InBound(p.x) && InBound(p.y) && InBound(p.z); }

void ToWorld(Vec3<double>& p, const CSys<double>* cs, const DynamicArray<const CSys<double>*>& stack) {
  if (cs) cs->CalcPntCsToWorld(p, p);
  for (int i = stack.count - 1; i >= 0; --i) stack.items[i]->CalcPntCsToWorld(p, p);
}

int SketchOf(int colour) { return colour >= 0 && colour < kSketchColorCount ? colour : -1; }

// ---- the raw scan ----

void Strip(const char*& a, const char*& b) {
  while (a < b && (*a == ' ' || *a == '\t' || *a == '\r')) ++a;
  while (b > a && (b[-1] == ' ' || b[-1] == '\t' || b[-1] == '\r')) --b;
}

bool ParseInt(const char* a, const char* b, long long& out) {
  Strip(a, b);
  if (a == b || b - a > 24) return false;
  char buf[32];
  std::memcpy(buf, a, size_t(b - a));
  buf[b - a] = 0;
  char* end = nullptr;
  out = std::strtoll(buf, &end, 10);
  return end && *end == 0;
}

// The integer a line starts with, as dxflib reads group codes and counts (strtol taken as an
// int, whatever follows, 0 when there is none).
int DxflibInt(const char* a, const char* b) {
  // Most lines are a few digits and nothing else: strtol's answer without the copy.
  int v = 0;
  const char* p = a;
  while (p < b && p - a < 9 && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
  if (p > a && (p == b || *p < '0' || *p > '9')) return v;
  char buf[kDxfLineLimit + 1];
  const size_t n = std::min(size_t(b - a), kDxfLineLimit);
  std::memcpy(buf, a, n);
  buf[n] = 0;
  return int(std::strtol(buf, nullptr, 10));
}

// The integer a line starts with, as a lenient reader takes it (digits after an optional sign,
// whatever follows); 0 when there is none.
long long LeadingInt(const char* a, const char* b) {
  Strip(a, b);
  if (a == b || b - a > 24) return 0;
  char buf[32];
  std::memcpy(buf, a, size_t(b - a));
  buf[b - a] = 0;
  return std::strtoll(buf, nullptr, 10);
}

// A value line as dxflib compares it: up to its first NUL, without its trailing CRs.
bool IsKind(const char* a, const char* b, const char* word) {
  if (const void* nul = std::memchr(a, 0, size_t(b - a))) b = static_cast<const char*>(nul);
  while (b > a && b[-1] == '\r') --b;
  const size_t n = std::strlen(word);
  return size_t(b - a) == n && std::memcmp(a, word, n) == 0;
}

// A real value whose text is "nan" or "inf" (any case, signed, with what strtod takes after
// them): dxflib's stream read fails on it and gives 0, so it is seen here or not at all.
bool IsNonFiniteText(const char* a, const char* b) {
  Strip(a, b);
  if (a < b && (*a == '+' || *a == '-')) ++a;
  if (b - a < 3) return false;
  const auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
  const char t[3] = {lower(a[0]), lower(a[1]), lower(a[2])};
  return std::memcmp(t, "nan", 3) == 0 || std::memcmp(t, "inf", 3) == 0;
}

}  // namespace

// A count this large is dropped only when the file has fewer pairs, so small drawings whose
// counts exceed their pairs (they need not be honest where nothing is sized from them) still
// read.
constexpr long long kDxfAnyCountLimit = 1 << 20;

// ---------------------------------------------------------------- DxfGroupScan

bool DxfGroupScan::Scan(const char* data, size_t size) {
  polyfaces.Reset();
  drops.Reset();
  unfit.Reset();
  records = values = 0;
  long long lines = 0;
  for (size_t at = 0; at < size;) {
    const void* nl = std::memchr(data + at, '\n', size - at);
    const size_t end = nl ? size_t(static_cast<const char*>(nl) - data) : size;
    if (end - at >= kDxfLineLimit) return false;
    ++lines;
    at = end + 1;
  }
  pairs = lines / 2;
  const long long anyLimit = std::max(pairs, kDxfAnyCountLimit);

  enum Kind { OTHER, POLYLINE, LWPOLYLINE, VERTEX, SPLINE, LEADER, HATCH };
  Kind kind = OTHER;
  long long kindAt = 0, flags = 0, face[4] = {0, 0, 0, 0};
  // The kind line of the polyline the vertices belong to; -1 when none or already left out.
  long long polylineAt = -1;
  // built: a kind the import builds; nonFinite: one of its real values reads as "nan" or "inf".
  bool inPolyface = false, drop = false, built = false, nonFinite = false;
  auto endRecord = [&]() {
    if (drop || (nonFinite && kind != VERTEX)) {
      (drop ? drops : unfit).Add(kindAt, GrowStep(drop ? drops.count : unfit.count));
      // A dropped polyline takes its vertices with it.
      if (kind == POLYLINE) inPolyface = false;
      polylineAt = -1;
      return;
    }
    if (nonFinite) {
      // A vertex leaves its whole polyline out, as a far vertex does.
      if (polylineAt >= 0) {
        unfit.Add(polylineAt, GrowStep(unfit.count));
        // Its face records are not asked for.
        if (inPolyface) polyfaces.DeleteLast();
      }
      inPolyface = false;
      polylineAt = -1;
      return;
    }
    if (kind == POLYLINE) {
      polylineAt = kindAt;
      inPolyface = (flags & 64) != 0;
      if (inPolyface) polyfaces.AddOwned(new DynamicArray<int>(), GrowStep(polyfaces.count));
    } else if (kind == LWPOLYLINE) {
      // dxflib reports it as a polyline with these flags; it has no face records.
      if (flags & 64) polyfaces.AddOwned(new DynamicArray<int>(), GrowStep(polyfaces.count));
    } else if (kind == VERTEX && inPolyface && (flags & 128) && !(flags & 64)) {
      DynamicArray<int>& f = *polyfaces.items[polyfaces.count - 1];
      int n = 0;
      for (long long k : face) {
        if (k == 0) break;
        ++n;
      }
      f.Add(n, GrowStep(f.count));
      for (int j = 0; j < n; ++j) {
        const long long k = face[j] < 0 ? -face[j] : face[j];
        // 1-based in the file; one past the vertices read, which Build drops.
        f.Add(k > 0x7FFFFFFF ? 0x7FFFFFFF : int(k - 1), GrowStep(f.count));
      }
    }
  };

  const char* code = nullptr;
  const char* codeEnd = nullptr;
  size_t at = 0;
  for (long long line = 0; line < pairs * 2; ++line) {
    const void* nl = std::memchr(data + at, '\n', size - at);
    const size_t end = nl ? size_t(static_cast<const char*>(nl) - data) : size;
    const char* a = data + at;
    const char* b = data + end;
    const size_t lineAt = at;
    at = end + 1;
    if ((line & 1) == 0) {
      code = a;
      codeEnd = b;
      continue;
    }
    const unsigned groupCode = unsigned(DxflibInt(code, codeEnd));
    if (groupCode == 0 || groupCode == 9) {
      ++records;
      endRecord();
      flags = 0;
      face[0] = face[1] = face[2] = face[3] = 0;
      drop = nonFinite = false;
      kindAt = (long long)lineAt;
      kind = IsKind(a, b, "POLYLINE")     ? POLYLINE
             : IsKind(a, b, "LWPOLYLINE") ? LWPOLYLINE
             : IsKind(a, b, "VERTEX")     ? VERTEX
             : IsKind(a, b, "SPLINE")     ? SPLINE
             : IsKind(a, b, "LEADER")     ? LEADER
             : IsKind(a, b, "HATCH")      ? HATCH
                                          : OTHER;
      if (kind != VERTEX) inPolyface = inPolyface && kind == POLYLINE;
      if (kind != VERTEX && kind != POLYLINE) polylineAt = -1;
      built = (kind != OTHER && kind != LEADER && kind != HATCH) || IsKind(a, b, "LINE") || IsKind(a, b, "ARC") ||
              IsKind(a, b, "CIRCLE") || IsKind(a, b, "ELLIPSE") || IsKind(a, b, "3DFACE") || IsKind(a, b, "INSERT");
      continue;
    }
    // Coordinates, radii, scales, angles and extrusions: all reals.
    if (built && !nonFinite && ((groupCode >= 10 && groupCode <= 59) || (groupCode >= 210 && groupCode <= 239)))
      nonFinite = IsNonFiniteText(a, b);
    // Coordinates, radii and angles; an x also stands for a z or a weight given by default.
    if (groupCode >= 10 && groupCode <= 59) values += groupCode == 10 ? 2 : 1;
    long long v = 0;
    const bool sized = (kind == LWPOLYLINE && groupCode == 90) || (kind == SPLINE && groupCode >= 72 && groupCode <= 74) ||
                       (kind == LEADER && groupCode == 76);
    // dxflib sizes an array from these before reading the items: a count larger than the
    // pairs in the file cannot be honest, and a negative one crashes it or drops the data.
    if (sized && (!ParseInt(a, b, v) || v < 0 || v > pairs)) drop = true;
    const bool counted = (kind == HATCH && ((groupCode >= 91 && groupCode <= 98 && groupCode != 92 && groupCode != 94) ||
                                            groupCode == 78 || groupCode == 79)) ||
                         (kind == POLYLINE && groupCode >= 71 && groupCode <= 74) ||
                         // No count, but a degree past any count of points cannot be honest either.
                         (kind == SPLINE && groupCode == 71);
    if (counted && LeadingInt(a, b) > anyLimit) drop = true;
    if (groupCode == 70 && (kind == POLYLINE || kind == LWPOLYLINE || kind == VERTEX)) flags = DxflibInt(a, b);
    if (kind == VERTEX && groupCode >= 71 && groupCode <= 74 && ParseInt(a, b, v)) face[groupCode - 71] = v;
  }
  endRecord();
  return true;
}

void DxfGroupScan::Patch(char* data, size_t size) const {
  // The kind line holds one of the dropped kinds, each at least as long as its stand-in, which
  // the import ignores; dxflib reads up to the first NUL.
  const auto patch = [&](long long at, const char* by) {
    char* line = data + at;
    void* nl = std::memchr(line, '\n', size - size_t(at));
    char* end = nl ? static_cast<char*>(nl) : data + size;
    const size_t n = std::strlen(by);
    std::memcpy(line, by, n);
    std::memset(line + n, 0, size_t(end - line) - n);
  };
  for (int i = 0; i < drops.count; ++i) patch(drops.items[i], "POINT");
  // ARC is the shortest kind built.
  for (int i = 0; i < unfit.count; ++i) patch(unfit.items[i], "RAY");
}

// ---------------------------------------------------------------- DxfEntity

namespace {

void WriteBatch(LwElements& elems, GObj& o, bool faces);

// The shape builders make NURBS segments only.
void TakeSegs(Container<NurbsSegment<double>>& to, Container<BaseSegment<double>>& from) {
  if (!to.ReAllocMem(to.count + from.count)) return;
  for (int i = 0; i < from.count; ++i)
    to.AddOwned(static_cast<NurbsSegment<double>*>(from.items[i]), GrowStep(to.count));
  from.count = 0;
}

// A polyline's vertices as lines: the first vertex makes a line to itself, which the next one
// stretches; each later vertex adds a line from the end of the last. visit(a, b) gets each line
// as it stands at the end.
template <class F>
void ChainLines(const double* v, int count, F visit) {
  if (count == 0) return;
  Vec3<double> a(v[0], v[1], v[2]), b = a;
  for (int i = 1; i < count; ++i) {
    const Vec3<double> p(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    if (a == b) {
      b = p;
      continue;
    }
    visit(a, b);
    a = b;
    b = p;
  }
  visit(a, b);
}

}  // namespace

void DxfEntity::MakeSegs(const CdxfBObj& read, Container<NurbsSegment<double>>& out) const {
  const double* v = read.nums.items + first;
  Container<BaseSegment<double>> shape;
  switch (kind) {
    case LINES:
      // A segment the list has no room for is freed, not left behind.
      ChainLines(v, count, [&](const Vec3<double>& a, const Vec3<double>& b) {
        auto* seg = new NurbsSegment<double>(a, b);
        if (out.AddOwned(seg, GrowStep(out.count)) < 0) delete seg;
      });
      return;
    case SPLINE: {
      auto* seg = new NurbsSegment<double>();
      seg->knot.degree = degree;
      if (!seg->cp.ReAlloc(count)) {
        delete seg;
        return;
      }
      for (int i = 0; i < count; ++i) {
        const double* q = v + 4 * i;
        seg->cp.items[i].AllocCp(Vec3<double>(q[0], q[1], q[2]), -1);
        seg->cp.items[i].pw = Vec4<double>(q[0] * q[3], q[1] * q[3], q[2] * q[3], q[3]);
      }
      if (out.AddOwned(seg, 1) < 0) delete seg;
      return;
    }
    case ARC:
      if (count == 0) return;
      NurbsSegment<double>::ArcCS(shape, Vec3<double>(v[0] * std::cos(v[1]), v[0] * std::sin(v[1]), 0),
                                  Vec3<double>(v[0] * std::cos(v[2]), v[0] * std::sin(v[2]), 0));
      break;
    case CIRCLE:
      if (count == 0) return;
      NurbsSegment<double>::CircleCS(shape, v[0]);
      break;
    case ELLIPSE:
      if (count == 0) return;
      NurbsSegment<double>::EllipseCS(shape, v[0], v[1]);
      break;
    default:
      return;
  }
  TakeSegs(out, shape);
}

long long DxfEntity::CurvePoints(const CdxfBObj& read) const {
  long long lines = 0;
  switch (kind) {
    case LINES:
      ChainLines(read.nums.items + first, count, [&](const Vec3<double>&, const Vec3<double>&) { ++lines; });
      return lines == 0 ? 0 : 2 * lines + (closed ? 2 : 0);
    case SPLINE:
      // A spline of fewer than two control points has no span.
      return count < 2 ? 0 : count;
    default: {
      Container<NurbsSegment<double>> segs;
      MakeSegs(read, segs);
      long long n = 0;
      for (int s = 0; s < segs.count; ++s) n += segs.items[s]->cp.count;
      return n;
    }
  }
}

bool DxfEntity::Build(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const {
  if (kind == INSERT) return BuildInsert(b, stack, colour);
  ++b.reached;
  if (b.marks && !b.marks->items[layerIndex]) {
    b.marks->items[layerIndex] = 1;
    b.touched->Add(layerIndex, GrowStep(b.touched->count));
  }
  if (b.layer >= 0 && (layerIndex != b.layer || IsFace() != b.faces)) return true;
  return IsCurve() ? BuildCurve(b, stack, colour) : BuildFace(b, stack, colour);
}

bool DxfEntity::BuildCurve(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const {
  if (!b.obj) {
    b.points += CurvePoints(*b.read);
    return b.points <= b.budget;
  }
  if (unfit) {
    ++b.unfit;
    return true;
  }
  if (kind == LINES && b.out) return WriteLines(b, stack, colour);
  Container<NurbsSegment<double>> segs;
  MakeSegs(*b.read, segs);
  if (segs.count == 0) return true;
  for (int s = 0; s < segs.count; ++s)
    if (segs.items[s]->cp.count < 2) return true;
  const bool closing = closed;
  long long n = closing ? 2 : 0;
  for (int s = 0; s < segs.count; ++s) n += segs.items[s]->cp.count;
  b.points += n;
  if (b.points > b.budget) return false;

  GObj& o = *b.obj;
  Cur* c = new Cur(*o.curs.points);
  c->sketchColor = SketchOf(colour);
  c->elemIndex = -1;
  if (!c->segs.ReAllocMem(segs.count + (closing ? 1 : 0))) {
    delete c;
    return false;
  }
  NurbsSegment<double>* line = nullptr;
  if (closing) line = new NurbsSegment<double>(segs.items[segs.count - 1]->EndCP(), segs.items[0]->StartCP());
  for (int s = 0; s < segs.count; ++s) {
    NurbsSegment<double>* seg = segs.items[s];
    segs.items[s] = nullptr;
    if (seg->knot.count == 0) {
      // The file's knots are not used; its degree is cut to what the points can carry.
      int p = seg->knot.degree;
      if (p > seg->cp.count - 1) p = seg->cp.count - 1;
      if (p < 1) p = 1;
      seg->knot.AllocDefKnot(p, e_KnotClamped, seg->cp.count);
    }
    if (!seg->box.valid) seg->RefreshBox();
    c->segs.AddOwned(seg, 1);
  }
  if (line) c->segs.AddOwned(line, 1);
  if (frame >= 0) c->TransfCsToWorld(b.read->frames.items[frame]);
  for (int i = stack.count - 1; i >= 0; --i) c->TransfCsToWorld(*stack.items[i]);
  for (int s = 0; s < c->segs.count; ++s) {
    const BaseSegment<double>& seg = *c->segs.items[s];
    for (int j = 0; j < seg.Count(); ++j) {
      Vec4<double> q;
      Vec3<double> p;
      seg.CalcPw4(q, j);
      seg.CalcCP(p, j);
      if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !(q.w > 0) || !std::isfinite(q.w) ||
          !InBound(p)) {
        delete c;
        ++b.unfit;
        return true;
      }
    }
  }
  if (o.curs.curves.AddOwned(c, GrowStep(o.curs.curves.count)) < 0) delete c;
  return true;
}

bool DxfEntity::WriteLines(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const {
  const double* v = b.read->nums.items + first;
  const CSys<double>* cs = frame >= 0 ? &b.read->frames.items[frame] : nullptr;
  // The chain's points in world space: the first line's start, then each line's end.
  const auto world = [&](const Vec3<double>& p) {
    Vec3<double> q = p;
    ToWorld(q, cs, stack);
    return q;
  };
  // A short chain's points are kept from the check for the writing, which then reads them.
  b.at.count = 0;
  const bool keep = count <= kDxfWriteBatch && b.at.ReAllocMem(count);
  long long lines = 0;
  bool fit = true;
  const auto check = [&](const Vec3<double>& p) {
    const Vec3<double> q = world(p);
    if (keep) b.at.Add(q, count);
    return InBound(q);
  };
  ChainLines(v, count, [&](const Vec3<double>& a, const Vec3<double>& c) {
    if (lines++ == 0) fit = check(a);
    fit = check(c) && fit;
  });
  if (lines == 0) return true;
  const bool closing = closed;
  b.points += 2 * lines + (closing ? 2 : 0);
  if (b.points > b.budget) return false;
  if (!fit) {
    ++b.unfit;
    return true;
  }

  // The curves built before it are written before it.
  if (b.obj && b.obj->curs.curves.count > 0) WriteBatch(*b.out, *b.obj, false);
  LwElements& out = *b.out;
  if (!out.op || !out.op->state || !out.op->addTypedPolygon) return true;
  const long long segs = lines + (closing ? 1 : 0);
  const long long total = 2 * segs;
  if (total > INT_MAX) return true;
  // Most chains are a drawing's short lines: they reuse the build's room. A long one's goes as
  // soon as it is written, its ids before its tags.
  const bool reuse = total <= kDxfWriteBatch;
  st_GCorePolygon* pol = nullptr;
  {
    DynamicArray<st_GCoreVertex*> own;
    DynamicArray<st_GCoreVertex*>& ids = reuse ? b.ids : own;
    ids.count = 0;
    if (!ids.ReAllocMem(int(total))) return true;
    // Each line's end is the next one's start: one point, written when first used (again when
    // the host refused it then).
    st_GCoreVertex* joint = nullptr;
    Vec3<double> start, end;
    const auto line = [&](const Vec3<double>& to, bool firstLine) {
      if (firstLine || !joint) joint = out.WritePnt(end);
      ids.Add(joint, int(total));
      end = to;
      joint = out.WritePnt(end);
      ids.Add(joint, int(total));
    };
    if (keep) {
      start = end = b.at.items[0];
      for (int k = 1; k < b.at.count; ++k) line(b.at.items[k], k == 1);
    } else {
      long long k = 0;
      ChainLines(v, count, [&](const Vec3<double>& a, const Vec3<double>& c) {
        if (k == 0) start = end = world(a);
        line(world(c), k++ == 0);
      });
    }
    if (closing) line(start, false);
    pol = out.AddCur2(ids);
  }
  if (!pol) return true;
  // Each tag repeats one line segment's entries, after the segment count in 'NURB'. A drawing's
  // lines are mostly chains of one count, so their texts are made once.
  LWChunkString own[3];
  LWChunkString* texts = reuse ? b.texts : own;
  if (!reuse || b.textSegs != segs) {
    const NurbsSegment<double> unit(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
    BKnot<double> kv;
    int before[3];
    for (int t = 0; t < 3; ++t) texts[t].Reset();
    texts[0].AddUInt(static_cast<unsigned long long>(segs));
    for (int t = 0; t < 3; ++t) before[t] = texts[t].str.count;
    LwElements::AddSegTexts(unit, kv, texts[0], texts[1], texts[2]);
    for (int t = 0; t < 3; ++t) {
      LWChunkString& text = texts[t];
      const long long room = text.str.count + (long long)(text.str.count - std::max(before[t], 1)) * (segs - 1);
      // Room for the whole text at once, which is not then copied as it grows; else it grows as it goes.
      static_cast<void>(room <= INT_MAX && text.str.ReAllocMem(int(room)));
    }
    for (long long s = 1; s < segs; ++s) LwElements::AddSegTexts(unit, kv, texts[0], texts[1], texts[2]);
    if (reuse) b.textSegs = segs;
  }
  LwPol::WriteNewPolTag(out.op, pol, NURB, NURB_CHAIN, texts[0]);
  LwPol::WriteNewPolTag(out.op, pol, NKNT, NKNT_CHAIN, texts[1]);
  LwPol::WriteNewPolTag(out.op, pol, NWGT, NWGT_CHAIN, texts[2]);
  out.EndCur2(pol, SketchOf(colour));
  return true;
}

bool DxfEntity::BuildFace(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const {
  const CdxfBObj& read = *b.read;
  const double* v = read.nums.items + first;
  // A polyface is one polygon per face record; a 3D face one polygon of its corners.
  DynamicArray<int> all;
  const DynamicArray<int>* list = nullptr;
  if (kind == POLYFACE) {
    if (this->list >= 0 && read.polyfaces && this->list < read.polyfaces->count) list = read.polyfaces->items[this->list];
    if (!list) list = &all;
  } else {
    all.Add(count, count + 1);
    for (int i = 0; i < count; ++i) all.Add(i, count + 1);
    list = &all;
  }
  long long n = 0;
  for (int k = 0; k < list->count; k += 1 + list->items[k]) n += list->items[k];
  b.points += n;
  if (b.points > b.budget) return false;
  if (!b.obj) return true;

  GObj& o = *b.obj;
  const CSys<double>* cs = frame >= 0 ? &read.frames.items[frame] : nullptr;
  for (int k = 0; k < list->count; k += 1 + list->items[k]) {
    const int m = list->items[k];
    if (m < 3) continue;
    VectorArray<Vec3<double>, double> pos;
    if (!pos.ReAllocMem(m)) return false;
    bool ok = true;
    for (int j = 0; j < m && ok; ++j) {
      const int i = list->items[k + 1 + j];
      ok = i >= 0 && i < count;
      if (!ok) break;
      Vec3<double> p(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
      ToWorld(p, cs, stack);
      ok = InBound(p);
      if (!ok) ++b.unfit;
      pos.Add(p, m);
    }
    if (!ok) continue;
    Pol* pol = new Pol(o.polys.pnts, pos);
    pol->sketch = SketchOf(colour);
    o.polys.pols.AddOwned(pol, GrowStep(o.polys.pols.count));
  }
  return true;
}

bool DxfEntity::BuildInsert(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const {
  const Container<DxfBlock>& blocks = b.read->blocks;
  if (list < 0 || list >= blocks.count) return true;
  // Each expansion costs one: blocks of nothing but inserts of empty blocks grow without points.
  if (++b.points > b.budget) return false;
  // A block already being expanded on this chain inserts itself: expanding it again never ends.
  if (b.chain.count >= kDxfInsertDepth) return true;
  for (int i = 0; i < b.chain.count; ++i)
    if (b.chain.items[i] == list) return true;
  b.chain.Add(list, kDxfInsertDepth);
  // Counting needs no frames: no copy for each of the millions of expansions it may visit.
  DynamicArray<const CSys<double>*> inner;
  if (b.obj) {
    if (!inner.ReAllocMem(stack.count + 1)) return false;
    inner.AddArray(stack);
    inner.Add(&b.read->frames.items[frame], stack.count + 1);
  }
  const DynamicArray<DxfEntity>& in = blocks.items[list]->entities;
  bool ok = true;
  for (int i = 0; i < in.count && ok; ++i) ok = in.items[i].Build(b, b.obj ? inner : stack, colour);
  --b.chain.count;
  return ok;
}

// ---------------------------------------------------------------- CdxfBObj

DynamicArray<DxfEntity>& CdxfBObj::CurList() {
  return curBlock >= 0 && curBlock < blocks.count ? blocks.items[curBlock]->entities : entities;
}

DxfEntity& CdxfBObj::Append(DxfEntity::Kind kind) {
  EndTargets();
  DxfEntity e;
  e.kind = kind;
  e.layerIndex = CurLayer();
  e.first = nums.count;
  DynamicArray<DxfEntity>& list = CurList();
  if (list.count > kDxfNumsLimit) full = true;
  if (full) {
    spare = e;
    return spare;
  }
  list.Add(e, GrowStep(list.count));
  return list.items[list.count - 1];
}

int CdxfBObj::AddFrame(const CSys<double>& cs) {
  if (full) return -1;
  frames.Add(cs, GrowStep(frames.count));
  return frames.count - 1;
}

void CdxfBObj::AddNums(std::initializer_list<double> values) {
  // Far past any point budget: the drawing will be refused, so its numbers need no room.
  if (nums.count > kDxfNumsLimit) full = true;
  if (full) return;
  for (double v : values) nums.Add(v, GrowStep(nums.count));
}

int CdxfBObj::CurLayer() {
  // Entities mostly follow others of their layer: the last name answers without a lookup.
  const std::string& name = getAttributes().getLayer();
  if (lastLayer < 0 || name != lastLayerName) {
    lastLayer = CalcLyrIndex(name);
    lastLayerName = name;
  }
  return lastLayer;
}

int CdxfBObj::CalcLyrIndex(const std::string& name) const {
  const auto it = layerOf.find(name);
  return it == layerOf.end() ? 0 : it->second;
}

int CdxfBObj::CalcSketchColor(int colour, int layer) const {
  // In 64 bits: the absolute value of the least int does not fit an int.
  long long c = colour < 0 ? -static_cast<long long>(colour) : colour;
  if (c == 256 && layer >= 0 && layer < layers.count) return layers.items[layer]->sketchColour;
  if (c > 255) c = 7;
  switch (c) {
    case 0: return 13;
    case 1: return 3;
    case 2: return 11;
    case 3: return 2;
    case 4: case 131: return 4;
    case 5: return 1;
    case 6: case 221: return 10;
    case 7: return 12;
    case 8: case 252: return 6;
    case 15: return 5;
    case 23: return 9;
    case 121: return 8;
    case 163: return 7;
    case 250: return 0;
    default: break;
  }
  int best = 0;
  double bestD = 1e300;
  for (int k = 0; k < kSketchColorCount; ++k) {
    double d = 0;
    for (int j = 0; j < 3; ++j) d += std::fabs(dxfColors[c][j] - sketchCOLOR_RGB[k][j]);
    if (d < bestD) {
      bestD = d;
      best = k;
    }
  }
  return best;
}

void CdxfBObj::CalcOCS(CSys<double>& cs, Vec3<double>& n) {
  constexpr double kLimit = 1.0 / 64.0;
  Vec3<double> i = std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit ? Vec3<double>(n.z, 0, -n.x)
                                                                      : Vec3<double>(-n.y, n.x, 0);
  i.Normalize();
  Vec3<double> j = Vec3<double>::CrossRight(n, i);
  j.Normalize();
  Vec3<double> k = Vec3<double>::CrossRight(i, j);
  k.Normalize();
  cs.I = i;
  cs.J = j;
  cs.K = k;
}

void CdxfBObj::CalcEntityCS(CSys<double>& cs, Vec3<double>& p) {
  double d[3] = {0, 0, 1};
  if (DL_Extrusion* e = getExtrusion()) e->getDirection(d);
  Vec3<double> n(d[0], d[1], d[2]);
  // A zero or broken normal gives no axes at all: the default extrusion stands in.
  if (!IsFinite(n) || !(n.Length() > 1e-12)) n = Vec3<double>(0, 0, 1);
  CalcOCS(cs, n);
  cs.O = cs.I * p.x + cs.J * p.y + cs.K * p.z;
}

void CdxfBObj::addLayer(const DL_LayerData& data) {
  EndTargets();
  auto* l = new DxfLyr();
  l->name = data.name;
  l->sketchColour = CalcSketchColor(getAttributes().getColor(), -1);
  layerOf.emplace(l->name, layers.count);
  layers.AddOwned(l, GrowStep(layers.count));
  lastLayer = -1;
}

void CdxfBObj::addBlock(const DL_BlockData& data) {
  EndTargets();
  auto* b = new DxfBlock();
  b->name = data.name;
  blocks.AddOwned(b, GrowStep(blocks.count));
  curBlock = blocks.count - 1;
}

void CdxfBObj::endBlock() {
  EndTargets();
  curBlock = -1;
}

void CdxfBObj::addLine(const DL_LineData& d) {
  DxfEntity& e = Append(DxfEntity::LINES);
  e.count = 2;
  AddNums({d.x1, d.y1, d.z1, d.x2, d.y2, d.z2});
}

void CdxfBObj::addArc(const DL_ArcData& d) {
  CSys<double> cs;
  Vec3<double> c(d.cx, d.cy, d.cz);
  CalcEntityCS(cs, c);
  DxfEntity& e = Append(DxfEntity::ARC);
  e.frame = AddFrame(cs);
  const double r = d.radius;
  e.unfit = !std::isfinite(r) || !std::isfinite(d.angle1) || !std::isfinite(d.angle2);
  if (!(r > 0) || e.unfit) return;
  e.count = 3;
  AddNums({r, d.angle1 * kDegToRad, d.angle2 * kDegToRad});
}

void CdxfBObj::addCircle(const DL_CircleData& d) {
  CSys<double> cs;
  Vec3<double> c(d.cx, d.cy, d.cz);
  CalcEntityCS(cs, c);
  DxfEntity& e = Append(DxfEntity::CIRCLE);
  e.frame = AddFrame(cs);
  e.unfit = !std::isfinite(d.radius);
  if (!(d.radius > 0) || e.unfit) return;
  e.count = 1;
  AddNums({d.radius});
}

void CdxfBObj::addEllipse(const DL_EllipseData& d) {
  CSys<double> cs;
  Vec3<double> zero(0, 0, 0);
  CalcEntityCS(cs, zero);
  const Vec3<double> major(d.mx, d.my, d.mz);
  cs.I = major;
  cs.I.Normalize();
  cs.J = Vec3<double>::CrossRight(cs.K, cs.I);
  cs.J.Normalize();
  // Ellipse centres and axes are world coordinates.
  cs.O = Vec3<double>(d.cx, d.cy, d.cz);
  DxfEntity& e = Append(DxfEntity::ELLIPSE);
  e.frame = AddFrame(cs);
  const double a = major.Length(), ratio = d.ratio;
  e.unfit = !std::isfinite(a) || !std::isfinite(ratio);
  if (!(ratio > 0) || e.unfit) return;
  e.count = 2;
  AddNums({a, ratio * a});
}

void CdxfBObj::addPolyline(const DL_PolylineData& d) {
  if (d.flags & 64) {
    DxfEntity& e = Append(DxfEntity::POLYFACE);
    if (polyfaces && polyfaceNext < polyfaces->count) e.list = polyfaceNext;
    ++polyfaceNext;
    target = VERTICES;
    return;
  }
  // Closed, 3D and the line-type pattern bit; anything else (meshes, curve-fit, spline-fit)
  // is dropped with its vertices.
  if (d.flags & ~(1 | 8 | 128)) {
    EndTargets();
    return;
  }
  Append(DxfEntity::LINES).closed = (d.flags & 1) != 0;
  target = VERTICES;
}

// The target is the last entity of the current list: any other entity ends it, so its numbers
// are the last of the store.
void CdxfBObj::addVertex(const DL_VertexData& d) {
  if (target != VERTICES || full) return;
  DynamicArray<DxfEntity>& list = CurList();
  ++list.items[list.count - 1].count;
  AddNums({d.x, d.y, d.z});
}

void CdxfBObj::addSpline(const DL_SplineData& d) {
  DxfEntity& e = Append(DxfEntity::SPLINE);
  // The basis tables hold degrees up to 3.
  e.degree = uint8_t(d.degree < 1 ? 1 : d.degree > 3 ? 3 : d.degree);
  target = CONTROL_POINTS;
}

void CdxfBObj::addControlPoint(const DL_ControlPointData& d) {
  if (target != CONTROL_POINTS || full) return;
  DynamicArray<DxfEntity>& list = CurList();
  ++list.items[list.count - 1].count;
  // A weight of 0 would divide by zero wherever the point is used.
  const double w = d.w > 0 && std::isfinite(d.w) ? d.w : 1.0;
  AddNums({d.x, d.y, d.z, w});
}

void CdxfBObj::add3dFace(const DL_3dFaceData& d) {
  DxfEntity& e = Append(DxfEntity::FACE);
  const bool triangle = d.x[3] == d.x[2] && d.y[3] == d.y[2] && d.z[3] == d.z[2];
  e.count = triangle ? 3 : 4;
  for (int i = 0; i < e.count; ++i) AddNums({d.x[i], d.y[i], d.z[i]});
}

void CdxfBObj::addInsert(const DL_InsertData& d) {
  const double a = d.angle * kDegToRad, c = std::cos(a), s = std::sin(a);
  CSys<double> cs;
  cs.I = Vec3<double>(d.sx * c, d.sx * s, 0);
  cs.J = Vec3<double>(-d.sy * s, d.sy * c, 0);
  cs.K = Vec3<double>(0, 0, d.sz);
  cs.O = Vec3<double>(d.ipx, d.ipy, d.ipz);
  DxfEntity& e = Append(DxfEntity::INSERT);
  e.frame = AddFrame(cs);
  if (names.size() + d.name.size() > size_t(kDxfNumsLimit)) {
    full = true;
    return;
  }
  e.first = int32_t(names.size());
  e.count = int32_t(d.name.size());
  names += d.name;
}

void CdxfBObj::FinishRead() {
  EndTargets();
  curBlock = -1;
  if (layers.count == 0) {
    auto* l = new DxfLyr();
    l->name = "0";
    l->sketchColour = CalcSketchColor(7, -1);
    layerOf.emplace(l->name, 0);
    layers.AddOwned(l, GrowStep(layers.count));
  }
  std::unordered_map<std::string, int> blockOf;
  for (int i = 0; i < blocks.count; ++i) blockOf.emplace(blocks.items[i]->name, i);
  std::string name;
  auto resolve = [&](DynamicArray<DxfEntity>& list) {
    for (int i = 0; i < list.count; ++i) {
      DxfEntity& e = list.items[i];
      if (e.layerIndex < 0 || e.layerIndex >= layers.count) e.layerIndex = 0;
      if (e.kind != DxfEntity::INSERT) continue;
      name.assign(names, size_t(e.first), size_t(e.count));
      const auto it = blockOf.find(name);
      e.list = it == blockOf.end() ? -1 : it->second;
    }
  };
  resolve(entities);
  for (int i = 0; i < blocks.count; ++i) resolve(blocks.items[i]->entities);
  std::string().swap(names);
}

// ---------------------------------------------------------------- the import

DxfBytesBuf::DxfBytesBuf(const char* data, size_t size) {
  // Only read through: the get area is never written.
  char* p = const_cast<char*>(data);
  setg(p, p, p + size);
}

DxfBytesBuf::pos_type DxfBytesBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) {
  const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
  return seekpos(pos_type(base + off), std::ios_base::in);
}

DxfBytesBuf::pos_type DxfBytesBuf::seekpos(pos_type pos, std::ios_base::openmode) {
  const off_type at = off_type(pos);
  if (at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
  setg(eback(), eback() + at, egptr());
  return pos;
}

namespace {

// A quote would end the host's command early and a control character corrupt it.
std::string HostLayerName(const std::string& name) {
  std::string out = name.substr(0, kLayerNameLimit);
  for (char& ch : out)
    if (ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20) ch = '_';
  return out;
}

// Writes what the layer object holds, its curves or its faces, then lets it go.
void WriteBatch(LwElements& elems, GObj& o, bool faces) {
  if (faces) {
    elems.WritePolys(o.polys.pols, o.polys.uvMaps, nullptr);
    o.polys.Reset();
  } else {
    // Registered at once: the store would otherwise grow by one segment's points at a time.
    long long cps = 0;
    for (int c = 0; c < o.curs.curves.count; ++c) cps += o.curs.C(c).CalcPntCount();
    if (!o.curs.points->pnts.ReAllocMem(int(o.curs.points->pnts.count + cps))) return;
    o.curs.RefreshNewPnt(false);
    elems.WriteCurs(o.curs.curves, *o.curs.points, nullptr);
    o.curs.curves.Reset();
    Points<double>& pts = *o.curs.points;
    pts.pnts.count = pts.topos.count = pts.uvs.count = 0;
  }
  // The host ids of what was written are not asked for again.
  elems.ResetOut();
}

bool ReadDxf(CdxfBObj& receiver, const char* data, size_t size) {
  DxfBytesBuf bytes(data, size);
  std::istream in(&bytes);
  // A fresh reader each time: one whose parse threw is left in the middle of an entity.
  DL_Dxf dxf;
  try {
    dxf.in(in, &receiver);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

bool ImportDxf(const char* data, size_t size, st_LWModCommand& cmd, long long budget, long long* dropped,
               long long* unfit) {
  if (dropped) *dropped = 0;
  if (unfit) *unfit = 0;
  if (!cmd.evaluate || !cmd.editBegin) return false;
  DxfGroupScan scan;
  if (!scan.Scan(data, size)) return false;
  if (dropped) *dropped = scan.drops.count;
  if (unfit) *unfit = scan.unfit.count;
  // Only a drawing with dropped entities is copied.
  std::string patched;
  if (scan.drops.count > 0 || scan.unfit.count > 0) {
    patched.assign(data, size);
    scan.Patch(patched.data(), patched.size());
    data = patched.data();
  }
  LwElements elems;
  CdxfBObj receiver(elems);
  receiver.polyfaces = &scan.polyfaces;
  // Room for all at once: stores that grow by copying would hold their numbers twice over.
  if (!receiver.nums.ReAllocMem(int(std::min<long long>(scan.values, kDxfNumsLimit)))) return false;
  if (!receiver.entities.ReAllocMem(int(std::min<long long>(scan.records, kDxfNumsLimit)))) return false;
  if (!ReadDxf(receiver, data, size) || receiver.full) return false;
  receiver.FinishRead();
  // dxflib accepts an empty or junk file.
  if (receiver.entities.count == 0) return false;

  // Counted first, so that a file expanding past the budget builds nothing; the count also lists,
  // for each layer, the top-level entities that reach it.
  const int nLayers = receiver.layers.count;
  const DynamicArray<const CSys<double>*> none;
  DynamicArray<uint8_t> marks;
  for (int j = 0; j < nLayers; ++j) marks.Add(0, nLayers);
  DynamicArray<int> touched;
  Container<DynamicArray<int>> reach;
  if (!reach.ReAllocMem(nLayers)) return false;
  for (int j = 0; j < nLayers; ++j) reach.AddOwned(new DynamicArray<int>(), GrowStep(reach.count));
  DxfBuild count;
  count.read = &receiver;
  count.budget = budget;
  count.marks = &marks;
  count.touched = &touched;
  for (int i = 0; i < receiver.entities.count; ++i) {
    if (!receiver.entities.items[i].Build(count, none, 0)) return false;
    for (int k = 0; k < touched.count; ++k) {
      // One layer is reached by all there is: no list.
      if (nLayers > 1) {
        DynamicArray<int>& r = *reach.items[touched.items[k]];
        r.Add(i, GrowStep(r.count));
      }
      marks.items[touched.items[k]] = 0;
    }
    touched.count = 0;
  }
  // Inserts of undefined or empty blocks and nothing else: nothing to build.
  if (count.reached == 0) return false;
  // The file's bytes are not read again.
  std::string().swap(patched);
  // Only a drawing read and counted whole replaces what the user sees: a refused file leaves the
  // current object as it was.
  cmd.evaluate(cmd.data, "NEW");

  // One object serves every layer: each is written and emptied before the next is built.
  GObj o(elems);
  std::string text;
  for (int j = 0; j < nLayers; ++j) {
    text = "SETALAYER \"" + std::to_string(j + 1) + "\"";
    cmd.evaluate(cmd.data, text.c_str());
    text = "SETLAYERNAME \"" + HostLayerName(receiver.layers.items[j]->name) + "\"";
    cmd.evaluate(cmd.data, text.c_str());
    st_MeshEditOp* op = cmd.editBegin(0, 0, 1);
    if (!op) return false;
    elems.op = op;
    elems.ResetOut();
    // The layer's curves, then its faces, written a batch at a time: what is written goes, so the
    // drawing is never held whole as curves and polygons.
    for (const bool faces : {false, true}) {
      DxfBuild build;
      build.obj = &o;
      build.out = &elems;
      build.read = &receiver;
      build.budget = LLONG_MAX;  // counted above
      build.layer = j;
      build.faces = faces;
      const DynamicArray<int>& list = *reach.items[j];
      const int n = nLayers > 1 ? list.count : receiver.entities.count;
      long long written = 0;
      for (int k = 0; k < n; ++k) {
        const DxfEntity& e = receiver.entities.items[nLayers > 1 ? list.items[k] : k];
        e.Build(build, none, receiver.layers.items[e.layerIndex]->sketchColour);
        if (build.points - written >= kDxfWriteBatch || k == n - 1) {
          WriteBatch(elems, o, faces);
          written = build.points;
        }
      }
      if (unfit) *unfit += build.unfit;
    }
    if (op->done) op->done(op->state, 0, 0);
    elems.op = nullptr;
    // Written: the host holds the layer now.
    o.ResetGeom();
  }
  setSketchSurfacesColor();
  st_MeshEditOp* op = cmd.editBegin(0, 0, 1);
  if (!op) return false;
  text = "SETALAYER \"";
  for (int j = 0; j < receiver.layers.count; ++j) text += std::to_string(j + 1) + " ";
  text += "\"";
  cmd.evaluate(cmd.data, text.c_str());
  if (op->done) op->done(op->state, 0, 0);
  return true;
}

namespace {

bool ReadFileBytes(const char* path, std::string& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  // Only a regular file ends: a device such as /dev/zero would fill the memory.
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

namespace {

// The DXF file request (kind HS_FREQ_LOAD or HS_FREQ_SAVE), starting in the options' DXF folder,
// which takes the folder chosen: -1 without "File Request 2", 0 when cancelled or failed, 1 with
// the chosen name in full.
int RequestDxfFile(HostGlobalFunc global, int kind, const char* title, char (&full)[OPTIONS::DXF_DIALOG_SIZE]) {
  auto* freq = static_cast<st_LWFileReqFuncs*>(global ? global(HS_GLOBAL_FILEREQ, 0) : nullptr);
  if (!freq || !freq->request) return -1;
  OPTIONS& opt = *options.ObjDefer();
  opt.dxfFolder[OPTIONS::DXF_DIALOG_SIZE - 1] = 0;
  char base[OPTIONS::DXF_DIALOG_SIZE] = "*.dxf";
  st_FileRequest req{};
  req.kind = kind;
  req.title = title;
  req.fileType = "dxf";
  req.path = opt.dxfFolder;
  req.baseName = base;
  req.fullName = full;
  req.bufLen = OPTIONS::DXF_DIALOG_SIZE;
  if (freq->request(HS_FILEREQ_VERSION, &req) != 0 || req.result <= 0) return 0;
  full[OPTIONS::DXF_DIALOG_SIZE - 1] = 0;
  return 1;
}

bool ImportDxfFile(const char* path, st_LWModCommand& cmd) {
  std::string bytes;
  long long dropped = 0, unfit = 0;
  if (!ReadFileBytes(path, bytes) || !ImportDxf(bytes.data(), bytes.size(), cmd, kDxfPointBudget, &dropped, &unfit))
    return false;
  if (dropped > 0 || unfit > 0) {
    char line[160];
    if (dropped > 0 && unfit > 0)
      std::snprintf(line, sizeof line, "%lld entities with values not finite or too far away, %lld with counts the file cannot hold.",
                    unfit, dropped);
    else if (unfit > 0)
      std::snprintf(line, sizeof line, "%lld entities with values not finite or too far away.", unfit);
    else
      std::snprintf(line, sizeof line, "%lld entities with counts the file cannot hold.", dropped);
    sys.ObjDefer()->MessageWarning(DXF_IMPORT_LEFT_OUT, line);
  }
  return true;
}

}  // namespace

int RunDxfCommand(int version, HostGlobalFunc global, void* local, const s_DxfCommand& command) {
  if (version != HS_COMMAND_VERSION) return 1;
  globalm = global;
  auto* cmd = static_cast<st_LWModCommand*>(local);
  LoadOptions(options, g_opt);
  char full[OPTIONS::DXF_DIALOG_SIZE] = {0};
  const int asked = RequestDxfFile(global, command.kind, command.title, full);
  if (asked < 0) return 2;
  if (asked > 0 && cmd && !command.work(full, *cmd)) {
    // The options stay as they were loaded.
    sys.ObjDefer()->MessageError(command.failed, nullptr);
    return 0;
  }
  SaveOptions(options, g_opt);
  return 0;
}

int Activate_w_DXFimport(int version, HostGlobalFunc global, void* local, void*) {
  return RunDxfCommand(version, global, local, {HS_FREQ_LOAD, DXF_IMPORT_TITLE, DXF_IMPORT_FAILED, ImportDxfFile});
}
