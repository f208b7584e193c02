/*
 * Draws diagnostic marks over an object's geometry: point numbers or coordinates, element names,
 * edge directions, knots and samples along curves. Draw reads the switches from a DocObjData cell
 * that belongs to the options and is reached through the linked "Data" tag, then passes each mode
 * to its helper. Surface edges are visited through ForOuterEdges and knots through WalkKnots, so
 * curves and surfaces follow the same rules. Without linked data nothing is drawn.
 */
#include "document/DocObj.h"

#include <cstdio>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "geometry/curves/BKnot.h"
#include "mesh/Elements.h"
#include "options/Opt.h"
#include "view/Viewport.h"

namespace {

constexpr e_Col kCol = 1;
constexpr e_BrushSize kBrush = 1;

// Gives null when the tag list is still too short or the tag is of another kind, so callers can
// run at any stage of construction.
ExTag* DataTag(const HCell& node) {
  BTag* t = DocObj::TAG_DATA < node.tags.count ? node.tags.items[DocObj::TAG_DATA] : nullptr;
  return t && t->IsExTag() ? static_cast<ExTag*>(t) : nullptr;
}

void Text(Viewport& vp, const Vec3<double>& p, const char* fmt, int i) {
  // One letter and the longest int, as in "c-2147483648", take 12 characters and fit easily.
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, i);
  vp.DRAW_TEXT(p, buf, kCol);
}

// Index or coordinates of one point.
void PointLabel(Viewport& vp, const Vec3<double>& p, int i, int mode) {
  if (mode == 1) {
    vp.DRAW_INT(p, i, kCol);
  } else if (mode == 2) {
    // Three numbers of up to 31 characters and two spaces fill the 95 usable characters; snprintf
    // cuts anything longer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%f %f %f", p.x, p.y, p.z);
    vp.DRAW_TEXT(p, buf, kCol);
  }
}

// Knot multiplicity at i: the run of knots exactly equal to knot i around it.
int Multiplicity(const BKnot<double>& k, int i) {
  // Equality is exact, so knots that differ by rounding count as separate. In 0 0 0 1 the result
  // is 3 for each of the first three indices.
  int m = 1;
  for (int j = i - 1; j >= 0 && k.items[j] == k.items[i]; --j) ++m;
  for (int j = i + 1; j < k.count && k.items[j] == k.items[i]; ++j) ++m;
  return m;
}

// Walks the knots of seg as they are labelled: from the degree on for a closed segment, up to
// as many before the end, each distinct value once.
template <class F>
void WalkKnots(const BaseSegment<double>& seg, F visit) {
  if (seg.Count() == 2) return;
  const BKnot<double>* k = seg.Knot();
  if (!k) return;
  // A closed segment of degree 3 with 11 knots starts at index 3 and stays below 8; an open one
  // covers all its knots.
  const int s = seg.closed ? k->degree : 0;
  // For an open segment with knots 0 0 0 0 0.5 1 1 1 1 the stops are index 0 "4x0.00", index 4
  // "0.50" and index 5 "4x1.00"; the last step reaches 9 and ends the loop.
  for (int i = s; i >= 0 && i < k->count - s;) {
    const int m = Multiplicity(*k, i);
    const double v = k->items[i];
    char buf[48];
    if (m == 1)
      std::snprintf(buf, sizeof buf, "%.2f", v);
    else
      std::snprintf(buf, sizeof buf, "%dx%.2f", m, v);
    visit(v, buf);
    i += m;
  }
}

// Visits every outer, non-singular edge of every surface with its loop's orientation.
template <class F>
void ForOuterEdges(const Container<Surf>& surfs, F visit) {
  for (int i = 0; i < surfs.count; ++i) {
    const Surf* s = surfs.items[i];
    if (!s) continue;
    for (int ih = 0; ih < s->IhCount(); ++ih) {
      // Worked out once per loop and handed to the visitor, which needs it for CalcEdgPerpOut.
      const e_Orient orient = s->CalcOrient(ih);
      const Container<BaseSegment<double>>& loop = (*s)[ih];
      // The shorter of the edge count and the stored loop ends the walk.
      for (int k = 0; k < s->EdgCount(ih) && k < loop.count; ++k) {
        const BaseSegment<double>* seg = loop.items[k];
        if (seg && s->IsEdgOuterNotSing(ih, k)) visit(*s, ih, k, *seg, orient);
      }
    }
  }
}

// Bundles the loop index, the edge index within that loop and the curve parameter, the form in
// which Surf takes a position on an edge.
IhEdgT<double> EdgeAt(int ih, int edg, double t) {
  IhEdgT<double> at;
  at.ih = ih;
  at.edg = edg;
  at.t = t;
  return at;
}

}  // namespace

DocObj::DocObj(Elements& s, Opt& options) : GObj(s) {
  // The "Data" tag has to exist before SetData, which does nothing without it.
  DocObj::AllocTags();
  if (Tag* doctor = options.TagAt(OPT_TAG_DOCTOR)) SetData(*doctor);
}

DocObj::~DocObj() {}

unsigned long long DocObj::BaseCellSKey() const { return GObj::SKEY; }
unsigned long long DocObj::CellSKey() const { return SKEY; }
const char* DocObj::CellName() const { return "DocObj"; }
unsigned long long DocObj::BaseCellSKeyStat() { return GObj::SKEY; }

// Appends "Data" as the third tag once the two base tags are there; a repeated call finds three
// tags and adds nothing.
void DocObj::AllocTags() {
  if (tags.count < 2) GObj::AllocTags();
  if (tags.count == 2) AddExTag(*this, "Data");
}

// "Data" is left out, so resetting this object does not touch the linked option settings.
void DocObj::DefaultTags() {
  UVDefault();
  SetSuggestDefault();
}

void DocObj::SetData(Tag& tag) {
  if (ExTag* t = DataTag(*this)) t->Relink(tag);
}

// The target is looked up on each call, so a later Relink takes effect at the next draw.
const DocObjData* DocObj::Data() const {
  const ExTag* t = DataTag(*this);
  return TagValueAs<const DocObjData>(t ? t->target.Obj() : nullptr);
}

// Either source may be null. Mode 1 labels indices, mode 2 coordinates, and other values draw
// nothing.
void DocObj::DrawPoints(Viewport& vp, const Points<double>* pts, const VectorArray<Vec3<double>, double>* positions,
                        int mode) {
  if (mode != 1 && mode != 2) return;
  if (positions)
    for (int i = 0; i < positions->count; ++i) PointLabel(vp, positions->items[i], i, mode);
  if (pts)
    for (int i = 0; i < pts->Count(); ++i) PointLabel(vp, pts->Pos(i), i, mode);
}

void DocObj::DrawNames(Viewport& vp, const DocObjData& d) {
  constexpr e_PAxis kFree = 6;
  // Curve names give way to segment names when both switches are on.
  if (d.Value(DocObjData::TAG_CURS) && !d.Value(DocObjData::TAG_CUR_SEG)) {
    for (int i = 0; i < curs.curves.count; ++i) {
      Cur* c = curs.curves.items[i];
      if (!c) continue;
      // The bubble is recomputed only if it was last made for another axis setting.
      if (c->bubble.axis != kFree) c->RefreshBubble(kFree);
      Text(vp, c->bubble.centre, "c%d", i);
    }
  }
  if (d.Value(DocObjData::TAG_POLYS)) {
    for (int i = 0; i < polys.pols.count; ++i)
      if (const Pol* p = polys.pols.items[i]) Text(vp, p->bubble.centre, "p%d", i);
    for (int i = 0; i < polys.surfs.count; ++i) {
      Surf* s = polys.surfs.items[i];
      if (!s) continue;
      // Both surface kinds share one index, so a list of an FSurf followed by an NSurf reads f0,
      // n1. Surfaces of neither kind get no label.
      if (s->IsFSurf())
        Text(vp, s->BubbleDEFER(kFree).centre, "f%d", i);
      else if (s->IsNSurf())
        Text(vp, s->BubbleDEFER(kFree).centre, "n%d", i);
    }
  }
  if (d.Value(DocObjData::TAG_CUR_SEG)) {
    for (int i = 0; i < curs.curves.count; ++i) {
      const Cur* c = curs.curves.items[i];
      if (!c) continue;
      // Numbering restarts with each curve, so two curves both show an s0.
      for (int k = 0; k < c->segs.count; ++k) {
        const BaseSegment<double>* s = c->segs.items[k];
        if (!s) continue;
        Vec3<double> p;
        s->CalcPnt(p, s->MidT());
        Text(vp, p, "s%d", k);
      }
    }
  }
}

void DocObj::DrawEdges(Viewport& vp, int mode) {
  if (mode < 1 || mode > 3) return;
  // Scaling by PixSize turns a pixel distance into scene units, which keeps the label offset
  // steady on screen when zooming.
  const double label = LABEL_PIX * vp.PixSize();
  for (int i = 0; i < polys.pols.count; ++i) {
    Pol* p = polys.pols.items[i];
    if (!p || p->points.count < 2) continue;
    const Vec3<double> n = polys.PolNormal(i);
    // Mode 1 alone calls CalcEdgPerpOut on the polygon, so the 2D form is made just for it and
    // kept for later draws.
    if (mode == 1 && !p->pol2d.object) p->Alloc2d();
    for (int k = 0; k < p->points.count; ++k) {
      Vec3<double> c, t;
      p->CalcEdgCent(k, c);
      // Mode 3 shows edge tangents and mode 2 the polygon's one normal at each edge centre; mode 1
      // writes edge numbers.
      if (mode == 3) {
        p->CalcEdgTan(t, k);
        vp.DRAW_RAY(BRay<double>(c, t), kBrush, RAY_PIX, kCol);
      } else if (mode == 2) {
        vp.DRAW_RAY(BRay<double>(c, n), kBrush, RAY_PIX, kCol);
      } else {
        BRay<double> out(c, Vec3<double>());
        p->CalcEdgPerpOut(out, k, 0.5);
        // The label goes against the ray's direction.
        Text(vp, out.origin - out.dir * label, "e%d", k);
      }
    }
  }
  // The modes match those for polygons, but here the normal is computed at each edge's middle
  // parameter.
  ForOuterEdges(polys.surfs, [&](const Surf& s, int ih, int k, const BaseSegment<double>& seg, e_Orient orient) {
    const IhEdgT<double> at = EdgeAt(ih, k, seg.MidT());
    BRay<double> r;
    if (mode == 3) {
      s.CalcEdgTan(r, at);
      vp.DRAW_RAY(r, kBrush, RAY_PIX, kCol);
    } else if (mode == 2) {
      Vec3<double> n;
      s.CalcEdgPnt(r.origin, at);
      s.CalcEdgNorm(n, at);
      vp.DRAW_RAY(BRay<double>(r.origin, n), kBrush, RAY_PIX, kCol);
    } else {
      s.CalcEdgPerpOut(r, orient, at);
      Text(vp, r.origin - r.dir * label, "e%d", k);
    }
  });
}

void DocObj::DrawKnots(Viewport& vp) {
  for (int i = 0; i < curs.curves.count; ++i) {
    const Cur* c = curs.curves.items[i];
    if (!c) continue;
    for (int k = 0; k < c->segs.count; ++k) {
      const BaseSegment<double>* seg = c->segs.items[k];
      if (!seg) continue;
      WalkKnots(*seg, [&](double v, const char* text) {
        Vec3<double> p;
        seg->CalcPnt(p, v);
        vp.DRAW_PNT(p, kBrush, kCol);
        vp.DRAW_TEXT(p, text, kCol);
      });
    }
  }
  const double tick = LABEL_PIX * vp.PixSize();
  ForOuterEdges(polys.surfs, [&](const Surf& s, int ih, int k, const BaseSegment<double>& seg, e_Orient orient) {
    WalkKnots(seg, [&](double v, const char* text) {
      BRay<double> r;
      s.CalcEdgPerpOut(r, orient, EdgeAt(ih, k, v));
      // The tick runs along the ray, the opposite side from the edge numbers of DrawEdges, so both
      // can be shown together.
      const Vec3<double> end = r.origin + r.dir * tick;
      vp.DRAW_LINE(r.origin, end, kCol);
      vp.DRAW_TEXT(end, text, kCol);
    });
  });
}

// Mode 1 marks the sample points, mode 2 first derivatives and mode 3 second derivatives; div sets
// how finely the parameters are divided.
void DocObj::DrawSamples(Viewport& vp, int mode, int div) {
  for (int i = 0; i < curs.curves.count; ++i) {
    const Cur* c = curs.curves.items[i];
    if (!c) continue;
    if (mode == 1) {
      DynamicArray<Vec3<double>> pts;
      // Points are sampled over the whole curve at once, so the per-segment loop below is skipped
      // in this mode.
      BaseSegment<double>::IterateIsoDivPoints(pts, c->segs, div, c->closed, true);
      for (int j = 0; j < pts.count; ++j) vp.DRAW_PNT(pts.items[j], kBrush, kCol);
      continue;
    }
    for (int k = 0; k < c->segs.count; ++k) {
      const BaseSegment<double>* seg = c->segs.items[k];
      if (!seg || seg->Count() == 2) continue;
      DynamicArray<double> ts;
      seg->IterateIsoT(ts, div, seg->closed);
      for (int j = 0; j < ts.count; ++j) {
        BRay<double> r;
        seg->CalcPnt(r.origin, ts.items[j]);
        if (mode == 2)
          seg->CalcDer(r, ts.items[j]);
        else
          seg->CalcAcc(r, ts.items[j]);
        // The vector is drawn at its full length in scene units, so its size on screen shows the
        // derivative's magnitude.
        const Vec3<double> tip = r.origin + r.dir;
        vp.DRAW_LINE(r.origin, tip, kCol);
        vp.DRAW_PNT(tip, kBrush, kCol);
      }
    }
  }
  // Second derivatives are drawn for curves alone; surface edges have modes 1 and 2.
  if (mode == 3) return;
  const double tick = SAMPLE_TICK_PIX * vp.PixSize();
  ForOuterEdges(polys.surfs, [&](const Surf& s, int ih, int k, const BaseSegment<double>& seg, e_Orient orient) {
    if (seg.Count() == 2) return;
    DynamicArray<double> ts;
    seg.IterateIsoT(ts, div, seg.closed);
    for (int j = 0; j < ts.count; ++j) {
      const IhEdgT<double> at = EdgeAt(ih, k, ts.items[j]);
      BRay<double> r;
      if (mode == 1) {
        s.CalcEdgPerpOut(r, orient, at);
        vp.DRAW_PNT(r.origin, kBrush, kCol);
        // The tick points against the ray, as the edge numbers do, and keeps a fixed length in
        // pixels.
        vp.DRAW_LINE(r.origin, r.origin - r.dir * tick, kCol);
      } else {
        s.CalcEdgTan(r, at);
        vp.DRAW_LINE(r.origin, r.origin + r.dir, kCol);
        vp.DRAW_PNT(r.origin + r.dir, kBrush, kCol);
      }
    }
  });
}

void DocObj::Draw(Viewport& vp, Scene&) {
  const DocObjData* d = Data();
  if (!d) return;
  // The three point stores each have their own mode, so one can show indices while another shows
  // coordinates.
  DrawPoints(vp, nullptr, &store->inPnts, d->Value(DocObjData::TAG_ELEM_PNT));
  DrawPoints(vp, &curs.store, nullptr, d->Value(DocObjData::TAG_CURS_PNT));
  DrawPoints(vp, &polys.pnts, nullptr, d->Value(DocObjData::TAG_SURF_PNT));
  DrawNames(vp, *d);
  DrawEdges(vp, d->Value(DocObjData::TAG_SURF_EDG));
  if (d->Value(DocObjData::TAG_KNOTS)) DrawKnots(vp);
  const int iso = d->Value(DocObjData::TAG_ISO), div = d->Value(DocObjData::TAG_DIV_COUNT);
  // DrawSamples treats a mode other than 1 or 2 as 3 in its curve loop, so the range is checked
  // here, together with a positive division count.
  if (iso >= 1 && iso <= 3 && div > 0) DrawSamples(vp, iso, div);
}
