// The solid faces of a stair's steps: tread, underside, front, back and side walls, built in
// bands so that a "Box" step's walls meet every riser below it edge to edge.

#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "math/CSys.h"
#include "mesh/Polys.h"
#include "tools/stairs/Step.h"
#include "tools/stairs/StepsOpt.h"

namespace step_extrude_detail {

using Seg = BaseSegment<double>;
using V3 = Vec3<double>;
using Chain = Container<Seg>;

// Points of this build joined by position: faces that touch share their stored points.
class PointWelder {
 public:
  explicit PointWelder(::Points<double>& pts) : pts_(pts) {}

  int Find(const V3& p) {
    const Key key{Snap(p.x), Snap(p.y), Snap(p.z)};
    auto it = ids_.find(key);
    if (it != ids_.end()) return it->second;
    const int id = pts_.AddNewPoint(p, 256);
    ids_.emplace(key, id);
    return id;
  }
  void Register(Seg& s) {
    for (int i = 0; i < s.Count(); ++i) {
      const V3 p = s.PC(i)->CalcCp();
      s.PM(i)->ChangeCpPnt(p, Find(p));
    }
    s.RefreshBox(pts_);
  }
  void Register(Chain& c) {
    for (int k = 0; k < c.count; ++k) Register(*c.items[k]);
  }

 private:
  static constexpr double kScale = 1e9;
  // The rounded coordinate stays a double: far from the origin it lies past every integer type,
  // and a conversion there is undefined. Adding 0 makes -0 the same key as 0.
  static double Snap(double c) { return std::round(c * kScale) + 0.0; }
  using Key = std::tuple<double, double, double>;
  struct KeyHash {
    static uint64_t Bits(double c) { return std::bit_cast<uint64_t>(c); }
    size_t operator()(const Key& k) const {
      // Unsigned, so the products wrap instead of overflowing.
      const uint64_t h = Bits(std::get<0>(k)) * 73856093u ^ Bits(std::get<1>(k)) * 19349663u ^
                         Bits(std::get<2>(k)) * 83492791u;
      return size_t(h ^ (h >> 29));
    }
  };
  ::Points<double>& pts_;
  std::unordered_map<Key, int, KeyHash> ids_;
};

Seg* Moved(const Seg& s, const V3& v) {
  Seg* c = s.CloneNewPnt();
  c->Move(v);
  return c;
}

Seg* Line(const V3& a, const V3& b) { return new NurbsSegment<double>(a, b); }

void AddMoved(Chain& out, const Chain& src, const V3& v) {
  for (int j = 0; j < src.count; ++j) out.AddOwned(Moved(*src.items[j], v), 4);
}

// The chain run backwards: last piece first, each reversed.
void AddReversed(Chain& out, const Chain& src) {
  for (int j = src.count - 1; j >= 0; --j) out.AddOwned(src.items[j]->CloneNewPnt()->Reverse(), 4);
}

V3 ChainStart(const Chain& c) { return c.items[0]->StartCP(); }
V3 ChainEnd(const Chain& c) { return c.items[c.count - 1]->EndCP(); }

// Fills a four-sided boundary; the surfaces that kind and orientation call for go to the flip list.
class FaceSink {
 public:
  FaceSink(Polys& polys, PointWelder& weld, double tol, bool orient0)
      : polys_(polys), weld_(weld), tol_(tol), orient0_(orient0) {}

  enum class Flip { None, WhenFlat, WhenCurved };

  // sides[e] runs from corner e to corner e + 1; the chains are consumed.
  void Patch(Edg4<Chain>& sides, Flip flip, const V3* align) {
    for (int e = 0; e < 4; ++e) weld_.Register(sides[e]);
    DynamicArray<int> ids;
    Surf::CreatePatch(polys_.surfs, polys_.pnts, ids, sides, tol_);
    for (int k = 0; k < ids.count; ++k) {
      Surf& s = *polys_.surfs.items[ids.items[k]];
      if (align) s.AlignSurf(*align);
      const bool flipIt = flip == Flip::WhenFlat     ? s.IsFSurf() != orient0_
                          : flip == Flip::WhenCurved ? s.IsNSurf() != orient0_
                                                     : false;
      if (flipIt) flips_.Add(ids.items[k], 16);
    }
  }
  // The patch lower, line up at the far end, upper reversed, line down at the near end.
  void Band(const Chain& lower, const Chain& upper, Flip flip) {
    if (lower.count == 0 || upper.count == 0) return;
    Edg4<Chain> sides;
    AddMoved(sides[0], lower, V3());
    sides[1].AddOwned(Line(ChainEnd(lower), ChainEnd(upper)), 1);
    AddReversed(sides[2], upper);
    sides[3].AddOwned(Line(ChainStart(upper), ChainStart(lower)), 1);
    Patch(sides, flip, nullptr);
  }
  void FlipAll() {
    for (int k = 0; k < flips_.count; ++k) polys_.surfs.items[flips_.items[k]]->FlipSurf();
  }
  Polys& polys() { return polys_; }
  PointWelder& weld() { return weld_; }

 private:
  Polys& polys_;
  PointWelder& weld_;
  double tol_;
  bool orient0_;
  DynamicArray<int> flips_;
};

}  // namespace step_extrude_detail

BaseSegment<double>* Step::CloneSheared(const Seg& s, const Vec3<double>& k, double a, double b) {
  Seg* c = s.CloneNewPnt();
  const Vec3<double> p0 = s.StartCP(), chord = s.EndCP() - p0;
  const double len2 = chord.LengthSq();
  for (int i = 0; i < c->Count(); ++i) {
    double f = len2 > 0 ? (c->PC(i)->CalcCp() - p0).Dot(chord) / len2 : 0.0;
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    c->PM(i)->MoveCp(k * (a + (b - a) * f));
  }
  return c;
}

void Step::ExtrudeToPolys(Polys& polys, const Container<Step>& steps, StepsOpt& opt, const CSys<double>& cs, double h,
                          e_Orient orient, double tol) {
  using namespace step_extrude_detail;
  using Flip = FaceSink::Flip;
  const int type = opt.EnumValue(StepsOpt::TAG_TYPE);
  const double thickness = opt.Dbl(StepsOpt::TAG_THICKNESS);
  const bool box = type == StepsOpt::TYPE_BOX, slab = type == StepsOpt::TYPE_SLAB, open = type == StepsOpt::TYPE_STEPS;
  const V3 K = cs.K, down = cs.K * -1.0;
  PointWelder weld(polys.pnts);
  // The flip rules hold for the left-handed frames the stair builders make by default; in a
  // right-handed frame the plan runs the other way round, so every rule turns over.
  const bool rightHanded = Vec3<double>::CrossRight(cs.I, cs.J).Dot(cs.K) > 0;
  FaceSink sink(polys, weld, tol, (orient == 0) != rightHanded);

  Chain prevTopBack, prevBottomBack;  // left to right
  int column[2] = {0, 0};             // column list lengths, left and right
  for (int i = 0; i < steps.count; ++i) {
    const Step& st = *steps.items[i];
    const bool last = i == steps.count - 1;
    const V3 lift = K * ((i + 1) * h);

    // 1. Tread.
    Chain Tf, Tr, Tb, Tl;
    if (st.front.object && st.front.object->Count() > 0) Tf.AddOwned(Moved(*st.front.object, lift), 1);
    const Container<Seg>& rightList = st.rightExt.count > 0 ? st.rightExt : st.right;
    const Container<Seg>& leftList = st.leftExt.count > 0 ? st.leftExt : st.left;
    for (int j = 0; j < rightList.count; ++j)
      if (rightList.items[j] && rightList.items[j]->Count() > 0) Tr.AddOwned(Moved(*rightList.items[j], lift), 4);
    const Seg* backSeg = st.backExt.object ? st.backExt.object : st.back.object;
    if (backSeg && backSeg->Count() > 0) Tb.AddOwned(Moved(*backSeg, lift)->Reverse(), 1);
    for (int j = leftList.count - 1; j >= 0; --j)
      if (leftList.items[j] && leftList.items[j]->Count() > 0)
        Tl.AddOwned(Moved(*leftList.items[j], lift)->Reverse(), 4);
    {
      Chain loop;
      AddMoved(loop, Tf, V3());
      AddMoved(loop, Tr, V3());
      AddMoved(loop, Tb, V3());
      AddMoved(loop, Tl, V3());
      if (loop.count == 0) continue;
      weld.Register(loop);
      auto* tread = new FSurf(polys.pnts, loop);
      tread->AlignSurf(K);
      polys.surfs.AddOwned(tread, 8 * steps.count);
    }

    // 2. Underside edges, dropping a at the front and b at the back.
    double a = 0, b = 0;
    if (box) {
      a = b = (i + 1) * h;
    } else if (slab) {
      a = st.platform ? 2 * h : i == 0 ? h : 2 * h;
      b = st.platform ? 2 * h : h;
    } else {
      a = b = thickness;
    }
    Chain Bf, Br, Bb, Bl;
    if (!open && prevBottomBack.count > 0) {
      AddMoved(Bf, prevBottomBack, V3());
    } else {
      AddMoved(Bf, Tf, down * a);
    }
    for (int j = 0; j < Tr.count; ++j) Br.AddOwned(Step::CloneSheared(*Tr.items[j], K, -a, -b), 4);
    AddMoved(Bb, Tb, down * b);
    for (int j = 0; j < Tl.count; ++j) Bl.AddOwned(Step::CloneSheared(*Tl.items[j], K, -b, -a), 4);

    // 3. Underside.
    {
      Edg4<Chain> sides;
      AddMoved(sides[0], Bf, V3());
      AddMoved(sides[1], Br, V3());
      AddMoved(sides[2], Bb, V3());
      AddMoved(sides[3], Bl, V3());
      sink.Patch(sides, Flip::None, &down);
    }

    // 4. Front face.
    bool frontMade = false;
    if (Tf.count > 0 && Bf.count > 0) {
      const Chain& base = !open && prevTopBack.count > 0 ? prevTopBack : Bf;
      Edg4<Chain> sides;
      AddMoved(sides[0], base, V3());
      sides[1].AddOwned(Line(ChainEnd(base), ChainEnd(Tf)), 1);
      AddReversed(sides[2], Tf);
      sides[3].AddOwned(Line(ChainStart(Tf), ChainStart(base)), 1);
      sink.Patch(sides, Flip::WhenFlat, nullptr);
      frontMade = true;
    }

    // 5. Back face.
    Container<Chain> stack;  // left-to-right rows, bottom first
    if (Tb.count > 0 && Bb.count > 0 && frontMade) {
      if (open) {
        Edg4<Chain> sides;
        AddMoved(sides[0], Bb, V3());
        sides[1].AddOwned(Line(ChainEnd(Bb), ChainEnd(Tb)), 1);
        AddReversed(sides[2], Tb);
        sides[3].AddOwned(Line(ChainStart(Tb), ChainStart(Bb)), 1);
        sink.Patch(sides, Flip::WhenFlat, nullptr);
      } else if (last || (slab && st.platform)) {
        AddReversed(stack.AddEmptyM(4), Bb);
        const int m = column[0];
        if ((box || !last) && m == column[1] && m > 1)
          for (int k = 1; k < m; ++k) {
            Chain up;
            AddMoved(up, Bb, K * (k * h));
            AddReversed(stack.AddEmptyM(4), up);
          }
        if (last) AddReversed(stack.AddEmptyM(4), Tb);
        for (int k = 0; k + 1 < stack.count; ++k) sink.Band(*stack.items[k], *stack.items[k + 1], Flip::WhenCurved);
      }
    }

    // 6. Side walls, left then right.
    for (int side = 0; side < 2; ++side) {
      const Chain& top = side == 0 ? Tl : Tr;
      const Chain& bottom = side == 0 ? Bl : Br;
      if (open) {
        if (top.count > 0 && bottom.count > 0) sink.Band(bottom, top, Flip::WhenFlat);
        continue;
      }
      if (top.count == 0 || bottom.count == 0) {
        if (frontMade) column[side] = box ? column[side] + 1 : 2;
        continue;
      }
      const int m = column[side];
      Container<Chain> rows;
      AddMoved(rows.AddEmptyM(4), bottom, V3());
      for (int k = 1; k < m; ++k) AddMoved(rows.AddEmptyM(4), top, down * ((m - k) * h));
      AddMoved(rows.AddEmptyM(4), top, V3());
      for (int r = 0; r + 1 < rows.count; ++r) sink.Band(*rows.items[r], *rows.items[r + 1], Flip::WhenFlat);
      column[side] = box ? rows.count : 2;
    }

    // 7. Carry over.
    prevTopBack.Reset();
    prevBottomBack.Reset();
    AddReversed(prevTopBack, Tb);
    if (slab && st.platform) {
      if (stack.count > 0) AddMoved(prevBottomBack, *stack.items[stack.count - 1], V3());
    } else {
      AddReversed(prevBottomBack, Bb);
    }
  }
  sink.FlipAll();
}
