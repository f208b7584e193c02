// The elimination step as a shrinking outline: every open slope is a corner of the footprint's
// outline moved inwards by its eave offset t (the roof height is t × tan(slope)). A step takes the
// lowest event (an edge of the outline shrinking to nothing, a reflex corner reaching an edge, a
// corner between opposite faces running along their common ridge), joins every corner and edge
// that meets the event point at that height, and starts the new slopes there. A step that would
// start again every corner it closes is passed over for the next event, so each step lowers the
// count of open corners plus twice the reflex ones: at most 3n steps for n footprint corners.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "geometry/Points.h"
#include "tools/roofs/RoofSurf.h"

namespace {

Vec2<double> Unit(Vec2<double> v) {
  const double l = v.Length();
  return l > 0 ? v * (1 / l) : Vec2<double>();
}

// Opposite faces closer than this to antiparallel meet along a level ridge, not at a corner.
constexpr double kAntiparallel = 1e-14;
// A corner this close to straight can still run into an edge ahead of it.
constexpr double kStraight = 1e-9;
// Of the outline's size: events closer than this in place and height are one event.
constexpr double kEventTol = 1e-10;

// 1 + a·b for unit normals a and b, as half the squared length of their sum. For nearly opposite
// faces 1 + a·b is of the order of the angle squared and keeps few good digits after the rounding
// of a·b; the sum carries the angle itself, so the speed (a + b) / this of the corner between the
// faces stays right however fast it runs.
double RoofFrontBisectorScale(Vec2<double> const& a, Vec2<double> const& b) {
  return 0.5 * (a + b).LengthSq();
}

bool IsFinite2(Vec2<double> const& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

class RoofFront {
 public:
  using Line = RoofEaveLine;
  struct Vtx {
    RoofSlope* s = nullptr;
    int slot = 0;
    RoofSurf* fin = nullptr;
    RoofSurf* fout = nullptr;
    Vec2<double> p0, v;
    Line lout;  // the outline edge after this corner
    double t0 = 0;
    bool slide = false;
    bool reflex = false;
    int prev = -1, next = -1;
  };
  struct Cand {
    bool valid = false;
    double t = 0;
    int key = 0;
    Vec2<double> p;
    int forced[2] = {-1, -1};
    long long id = -1;  // which vertex met which vertex or edge, to pass over a refused one
  };

  RoofFront(Container<RoofSlope>& slopes, Container<RoofPnt>& points, CSys<double> const& frame, double tol)
      : slopes_(slopes), points_(points), frame_(frame), tolIn_(tol), tol_(tol) {}

  bool Step() {
    vs_.clear();
    refused_.clear();
    now_ = 0;
    tol_ = tolIn_;
    if (!Collect()) return false;
    // An event that would rebuild the wavefront it starts from is no event: the next one is taken.
    for (size_t tries = 0; tries <= vs_.size() * vs_.size(); ++tries) {
      Cand c = FindEvent();
      if (!c.valid || !std::isfinite(c.t) || !IsFinite2(c.p)) return false;
      const int r = Apply(c);
      if (r >= 0) return r > 0;
      refused_.push_back(c.id);
    }
    return false;
  }

 private:
  Container<RoofSlope>& slopes_;
  Container<RoofPnt>& points_;
  CSys<double> const& frame_;
  double tolIn_;
  double tol_;
  mutable std::unordered_map<RoofSurf const*, Line> lines_;
  std::vector<Vtx> vs_;
  std::vector<int> open_;  // slots of the open slopes when last collected, ascending
  int seen_ = 0;           // slopes read so far
  std::vector<long long> refused_;
  double now_ = 0;
  // A reflex corner's offsets at which it reaches each face's moved line, lowest first; they hang
  // on the corner's start and way alone, so one list serves every step while the corner is open.
  struct Reach {
    double t;
    RoofSurf const* g;
  };
  struct ReachList {
    bool made = false;
    Vec2<double> p0, v;
    double t0 = 0;
    std::vector<Reach> list;
    size_t from = 0;  // where the last search started
    double lo = 0;    // reaches before this were dropped
    bool more = false;  // reaches after last are still to be listed
    double last = 0;
  };
  // Reaches listed at a time: a corner's list holds the few it may search soon, not every face.
  static constexpr size_t kReachBatch = 32;
  std::unordered_map<RoofSlope const*, ReachList> reach_;
  // The outline edges of each face this step, in outline-list order.
  std::unordered_map<RoofSurf const*, std::vector<int>> edgesOf_;

  Line const& LineOf(RoofSurf* f) const {
    auto it = lines_.find(f);
    if (it != lines_.end()) return it->second;
    return lines_.emplace(f, RoofEaveLineOf(*f, frame_)).first->second;
  }

  Vec2<double> Pos(Vtx const& u, double t) const { return u.slide ? u.p0 : u.p0 + u.v * (t - u.t0); }

  // The point and offset where three outline edges meet, straight from their lines: a corner
  // between nearly opposite faces runs so fast that its trajectory places the point poorly.
  static bool MeetLines(Line const& a, Line const& b, Line const& c, Vec2<double>& p, double& t) {
    // Rows (n, -1) · (x, y, t) = c, by Cramer's rule on differences of rows.
    const Vec2<double> u = a.n - b.n, w = a.n - c.n;
    const double det = Cross2(u, w);
    if (!(std::fabs(det) > 1e-12)) return false;
    const double ru = a.c - b.c, rw = a.c - c.c;
    p = Vec2<double>((ru * w.y - rw * u.y) / det, (u.x * rw - w.x * ru) / det);
    t = a.n.Dot(p) - a.c;
    return IsFinite2(p) && std::isfinite(t);
  }

  // Whether corner u stands at p at offset t: on both its edges' lines, near where it moves.
  // Placing an event from the faces' lines, a fast corner's place along its way is known only to
  // its speed times the offset's tolerance (wayAtSpeed); taking part in an event, it has to be there.
  bool IsAt(Vtx const& u, Vec2<double> const& p, double t, bool wayAtSpeed = false) const {
    if (u.slide) return (u.p0 - p).Length() < tol_;
    Line const& a = LineOf(u.fin);
    Line const& b = u.lout;
    if (!(std::fabs(a.n.Dot(p) - a.c - t) < tol_ && std::fabs(b.n.Dot(p) - b.c - t) < tol_)) return false;
    return (Pos(u, t) - p).Length() < (wayAtSpeed ? tol_ * std::max(1.0, u.v.Length()) : tol_);
  }

  // The open slopes with their outline neighbours; the corner slopes are linked on the first step.
  bool Collect() {
    std::unordered_map<RoofSlope const*, int> at;
    // A slope closed or without its start stays so: only the open ones of the last step and the
    // slopes added since are read.
    std::vector<int> slots;
    slots.swap(open_);
    for (int i = seen_; i < slopes_.count; ++i) slots.push_back(i);
    seen_ = slopes_.count;
    for (int i : slots) {
      RoofSlope* s = slopes_.items[i];
      if (!s || s->endPnt || !s->startPnt || !s->leftSurf || !s->rightSurf) continue;
      Vtx u;
      u.s = s;
      u.slot = i;
      u.fin = s->leftSurf.Obj();
      u.fout = s->rightSurf.Obj();
      u.p0 = s->startPnt->pnt2D;
      u.t0 = s->startPnt->time;
      at[s] = int(vs_.size());
      vs_.push_back(u);
      open_.push_back(i);
    }
    if (vs_.empty()) return false;
    std::unordered_map<RoofSurf const*, int> byIn;
    for (int i = 0; i < int(vs_.size()); ++i)
      if (!vs_[i].s->frontNext && !vs_[i].s->frontPrev) byIn[vs_[i].fin] = i;
    for (int i = 0; i < int(vs_.size()); ++i) {
      Vtx& u = vs_[i];
      RoofSlope* nx = u.s->frontNext.Obj();
      RoofSlope* pv = u.s->frontPrev.Obj();
      if (!nx && !pv) {
        auto it = byIn.find(u.fout);
        if (it == byIn.end()) return false;
        u.next = it->second;
        vs_[it->second].prev = i;
        continue;
      }
      auto in = at.find(nx), ip = at.find(pv);
      if (in == at.end() || ip == at.end()) return false;
      u.next = in->second;
      u.prev = ip->second;
    }
    // Events closer than the caller's tolerance are still told apart, down to a fraction of the
    // outline's size: joined, they would leave faces off their planes by the distance between them.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (Vtx const& u : vs_)
      for (RoofSurf const* f : {u.fin, u.fout})
        for (Vec3<double> const& c : {f->seg.object->StartCP(), f->seg.object->EndCP()}) {
          const Vec2<double> q = RoofPos2D(frame_, c);
          x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
    tol_ = std::min(tolIn_, kEventTol * std::max(x1 - x0, y1 - y0));
    for (Vtx& u : vs_) {
      if (u.prev < 0 || u.next < 0) return false;
      Line const& a = LineOf(u.fin);
      Line const& b = LineOf(u.fout);
      u.lout = b;
      const double k = RoofFrontBisectorScale(a.n, b.n);
      u.slide = k < kAntiparallel;
      u.v = u.slide ? Vec2<double>() : (a.n + b.n) * (1 / k);
      u.reflex = !u.slide && Cross2(a.d, b.d) < kStraight;
      now_ = std::max(now_, u.t0);
    }
    edgesOf_.clear();
    for (int i = 0; i < int(vs_.size()); ++i) edgesOf_[vs_[i].fout].push_back(i);
    return true;
  }

  // Appends to r the kReachBatch soonest reaches after `after` (and any tied with the last of them),
  // in order; r.more tells whether later ones remain.
  void ReachMore(ReachList& r, double after) const {
    std::vector<Reach> next;
    for (auto const& [g, at] : edgesOf_) {
      Line const& lg = vs_[at.front()].lout;
      const double denom = 1 - lg.n.Dot(r.v);
      if (!(denom > 1e-12)) continue;
      const double t = r.t0 + (lg.n.Dot(r.p0) - lg.c - r.t0) / denom;
      if (t > after) next.push_back({t, g});
    }
    const auto sooner = [](Reach const& a, Reach const& b) { return a.t < b.t; };
    r.more = next.size() > kReachBatch;
    if (r.more) {
      std::nth_element(next.begin(), next.begin() + kReachBatch - 1, next.end(), sooner);
      const double last = next[kReachBatch - 1].t;
      const auto keep = std::partition(next.begin(), next.end(), [last](Reach const& a) { return a.t <= last; });
      r.more = keep != next.end();
      next.erase(keep, next.end());
      r.last = last;
    }
    std::sort(next.begin(), next.end(), sooner);
    r.list.insert(r.list.end(), next.begin(), next.end());
  }

  // The reaches of reflex corner u from `from` on, begun again when u is new, moved or asks for
  // reaches that were dropped as passed.
  ReachList& ReachOf(Vtx const& u, double from) {
    ReachList& r = reach_[u.s];
    if (r.made && r.p0 == u.p0 && r.v == u.v && r.t0 == u.t0 && !(from < r.lo)) return r;
    r.made = true;
    r.p0 = u.p0;
    r.v = u.v;
    r.t0 = u.t0;
    r.from = 0;
    r.list.clear();
    // Reaches before the corner's start less the tolerance are never searched.
    r.lo = std::min(from, u.t0 - tolIn_);
    ReachMore(r, std::nextafter(r.lo, -HUGE_VAL));
    return r;
  }

  static long long EventId(int kind, int f0, int f1) {
    return (static_cast<long long>(kind) * (1 << 20) + f0) * (1 << 20) + (f1 + 1);
  }
  bool IsRefused(long long id) const { return std::find(refused_.begin(), refused_.end(), id) != refused_.end(); }

  void Offer(Cand& best, double t, int key, Vec2<double> const& p, int f0, int f1, int kind) const {
    if (!std::isfinite(t) || !IsFinite2(p)) return;
    const long long id = EventId(kind, f0, f1);
    if (IsRefused(id)) return;
    t = std::max(t, now_);
    // Strictly by time: events at different places a hair apart in time depend on each other
    // where short jogs and nearly straight corners crowd them, and the earlier must go first.
    // Events at one place are joined by Apply whichever of them is taken.
    if (best.valid && !(t < best.t || (t == best.t && key < best.key))) return;
    best.valid = true;
    best.t = t;
    best.key = key;
    best.p = p;
    best.forced[0] = f0;
    best.forced[1] = f1;
    best.id = id;
  }

  // Where and when corner w, moving along its own faces, reaches the moved edge of face f: from
  // the lines of the three faces where they meet well, else from w's way.
  bool ReachLine(Vtx const& w, Line const& f, Vec2<double>& q, double& t) const {
    if (MeetLines(f, LineOf(w.fin), w.lout, q, t) && t >= now_ - tol_ && IsAt(w, q, t, true)) return true;
    const double denom = 1 - f.n.Dot(w.v);
    if (!(denom > 1e-12)) return false;
    t = w.t0 + (f.n.Dot(w.p0) - f.c - w.t0) / denom;
    q = Pos(w, t);
    return std::isfinite(t) && IsFinite2(q) && t >= now_ - tol_;
  }

  // A corner between opposite faces runs along their common line faster than its place at a time
  // can be told: it meets a neighbour where that neighbour reaches the opposite face. Both
  // neighbours lie back along the line, and it meets the one it reaches first; faces opposite to
  // the last bit meet at once, the nearer neighbour.
  void OfferSlide(Cand& best, int i) const {
    Vtx const& u = vs_[i];
    Vtx const& pv = vs_[u.prev];
    Vtx const& w = vs_[u.next];
    Vec2<double> qp, qn;
    double tp = 0, tn = 0;
    const bool atPrev = !pv.slide && ReachLine(pv, u.lout, qp, tp);
    const bool atNext = !w.slide && ReachLine(w, LineOf(u.fin), qn, tn);
    bool toPrev = atPrev;
    if (atPrev && atNext)
      toPrev = std::fabs(tp - tn) <= tol_ ? (qp - u.p0).LengthSq() <= (qn - u.p0).LengthSq() : tp < tn;
    if (atPrev || atNext) {
      Offer(best, toPrev ? tp : tn, u.slot, toPrev ? qp : qn, i, toPrev ? u.prev : u.next, 0);
      return;
    }
    const Vec2<double> a = Pos(pv, now_), b = Pos(w, now_);
    toPrev = (a - u.p0).LengthSq() <= (b - u.p0).LengthSq();
    Offer(best, now_, u.slot, toPrev ? a : b, i, toPrev ? u.prev : u.next, 0);
  }

  // Where and when u splits the edge after x: the offset t at which it reaches that edge's line,
  // false when it passes beside the edge.
  bool SplitAt(int i, int j, double t, Vec2<double>& h) const {
    Vtx const& u = vs_[i];
    Vtx const& x = vs_[j];
    Line const& lg = x.lout;
    Vtx const& y = vs_[x.next];
    // A split a hair before now is judged where the corners stand now: a corner just started
    // cannot be followed back before its start.
    const double te = std::max(t, now_);
    h = Pos(u, te);
    Vec2<double> hm;
    double tm = 0;
    if (MeetLines(LineOf(u.fin), u.lout, lg, hm, tm) && IsAt(u, hm, tm, true) && std::fabs(tm - te) < tol_) h = hm;
    const Vec2<double> px = Pos(x, te), py = Pos(y, te);
    const double len = (py - px).Dot(lg.d);
    const double sg = (h - px).Dot(lg.d);
    return !(len < -tol_ || sg < -tol_ || sg > len + tol_);
  }

  // The split of reflex corner i that comes first, the lowest edge in list order among equals,
  // through its faces ordered by when it reaches them.
  void OfferSplit(Cand& best, int i, double bound) {
    Vtx const& u = vs_[i];
    const double from = now_ - tol_;
    ReachList& r = ReachOf(u, from);
    // The first reach at or after from; from mostly grows, so the search walks on from the last.
    size_t k = std::min(r.from, r.list.size());
    if (k > 0 && !(r.list[k - 1].t < from)) {
      k = size_t(std::lower_bound(r.list.begin(), r.list.end(), from, [](Reach const& a, double t) { return a.t < t; }) -
                 r.list.begin());
    } else {
      while (k < r.list.size() && r.list[k].t < from) ++k;
    }
    r.from = k;
    bool found = false;
    double at = 0, atRaw = 0;
    int atJ = -1;
    Vec2<double> atH;
    for (;; ++k) {
      if (k == r.list.size()) {
        if (!r.more) break;
        // The passed reaches go; a later search from before them begins the list again.
        r.list.erase(r.list.begin(), r.list.begin() + std::ptrdiff_t(r.from));
        k -= r.from;
        r.from = 0;
        r.lo = from;
        ReachMore(r, r.last);
        if (k == r.list.size()) break;
      }
      const double t = r.list[k].t;
      if ((best.valid && t > best.t + tol_) || t > bound) break;
      if (found && std::max(t, now_) > at) break;
      RoofSurf const* g = r.list[k].g;
      if (g == u.fin || g == u.fout) continue;
      auto e = edgesOf_.find(g);
      if (e == edgesOf_.end()) continue;
      for (int j : e->second) {
        Vtx const& x = vs_[j];
        if (j == i || x.next == i) continue;
        const double gap = x.lout.n.Dot(u.p0) - x.lout.c - u.t0;
        if (gap < -tol_) continue;
        if (found && j > atJ) continue;
        Vec2<double> h;
        if (!SplitAt(i, j, t, h) || !std::isfinite(t) || !IsFinite2(h) || IsRefused(EventId(2 + j, i, -1))) continue;
        found = true;
        at = std::max(t, now_);
        atRaw = t;
        atJ = j;
        atH = h;
      }
    }
    if (found) Offer(best, atRaw, u.slot, atH, i, -1, 2 + atJ);
  }

  // The event of corner i with its outline neighbour: an edge shrinking to nothing, or the ridge
  // of a corner between opposite faces.
  void OfferEdge(Cand& best, int i) const {
    Vtx const& u = vs_[i];
    Vtx const& w = vs_[u.next];
    if (u.slide) {
      OfferSlide(best, i);
      return;
    }
    if (w.slide || u.next == i) return;
    Line const& f = u.lout;
    const double t0 = std::max(u.t0, w.t0);
    const Vec2<double> pu = Pos(u, t0), pw = Pos(w, t0);
    const double len = (pw - pu).Dot(f.d);
    const double rate = (u.v - w.v).Dot(f.d);
    const int key = std::min(u.slot, w.slot);
    if (len <= tol_) {
      Offer(best, t0, key, (pu + pw) * 0.5, i, u.next, 1);
    } else if (rate > 1e-12) {
      double t = t0 + len / rate;
      Vec2<double> q = (Pos(u, t) + Pos(w, t)) * 0.5;
      Vec2<double> qm;
      double tm = 0;
      if (MeetLines(LineOf(u.fin), f, w.lout, qm, tm) && tm >= t0 - tol_ && IsAt(u, qm, tm, true) &&
          IsAt(w, qm, tm, true)) {
        q = qm;
        t = tm;
      }
      Offer(best, t, key, q, i, u.next, 1);
    }
  }

  Cand FindEvent() {
    const int n = int(vs_.size());
    // A split after the first edge event cannot be taken: that bounds each corner's search.
    Cand edges;
    for (int i = 0; i < n; ++i) OfferEdge(edges, i);
    const double bound = edges.valid ? edges.t : HUGE_VAL;
    Cand best;
    for (int i = 0; i < n; ++i) {
      OfferEdge(best, i);
      if (vs_[i].reflex && !vs_[i].slide) OfferSplit(best, i, bound);
    }
    return best;
  }

  // The height frame of the roof: eave height and tan(slope), read from the faces.
  void CalcHeights(double& h0, double& tanA) const {
    RoofSurf* f = vs_[0].fin;
    const Vec3<double>& k = frame_.K;
    const double kk = k.Dot(k);
    h0 = kk == 0 ? 0 : (f->seg.object->StartCP() - frame_.O).Dot(k) / kk;
    const double up = f->plane.dir.Dot(k);
    tanA = up == 0 ? 0 : -f->plane.dir.Dot(f->rise) / up;
  }

  struct Rec {
    RoofSurf* fin;
    RoofSurf* fout;
    int prev, next;
    bool through;
  };

  static double AngleOf(Vec2<double> const& d) { return std::atan2(d.y, d.x); }

  // 1 when the event changed the graph, 0 when it cannot be made, -1 when it would change nothing.
  int Apply(Cand const& c) {
    const int n = int(vs_.size());
    const double t = c.t;
    const Vec2<double> p = c.p;
    std::vector<char> arr(size_t(n), 0);
    for (int i = 0; i < n; ++i) arr[i] = IsAt(vs_[i], p, t);
    for (int f : c.forced)
      if (f >= 0) arr[f] = 1;
    std::vector<char> done(size_t(n), 0);
    std::vector<Rec> recs;
    std::vector<int> closing;
    for (int i = 0; i < n; ++i) {
      if (!arr[i] || done[i]) continue;
      int first = i;
      bool whole = false;
      for (int k = 0; k < n; ++k) {
        const int pv = vs_[first].prev;
        if (!arr[pv]) break;
        if (pv == i) {
          whole = true;
          break;
        }
        first = pv;
      }
      int last = first;
      done[first] = 1;
      closing.push_back(first);
      for (int k = 0; k < n; ++k) {
        const int nx = vs_[last].next;
        if (!arr[nx] || done[nx]) break;
        last = nx;
        done[last] = 1;
        closing.push_back(last);
      }
      if (whole) continue;
      recs.push_back({vs_[first].fin, vs_[last].fout, vs_[first].prev, vs_[last].next, false});
    }
    for (int i = 0; i < n; ++i) {
      const int j = vs_[i].next;
      if (arr[i] || arr[j]) continue;
      const Vec2<double> a = Pos(vs_[i], t), b = Pos(vs_[j], t);
      const Vec2<double> ab = b - a;
      const double l2 = ab.LengthSq();
      if (l2 <= 0) continue;
      const double s = (p - a).Dot(ab) / l2;
      if (s <= 0 || s >= 1) continue;
      // Off the edge's face line, not off the chord of its corners: a corner between opposite
      // faces stays where it started, and the chord from there leans off the line as time goes.
      Line const& lf = vs_[i].lout;
      if (!(std::fabs(lf.n.Dot(p) - lf.c - t) < tol_)) continue;
      recs.push_back({vs_[i].fout, vs_[i].fout, i, j, true});
    }
    // Each new corner joins an edge leaving the point with the next edge arriving anticlockwise.
    const int m = int(recs.size());
    std::vector<int> inOf(size_t(m), -1);
    std::vector<char> inUsed(size_t(m), 0);
    for (int round = 0; round < m; ++round) {
      double bestD = 1e300;
      int bo = -1, bi = -1;
      for (int o = 0; o < m; ++o) {
        if (inOf[o] >= 0) continue;
        const double ao = AngleOf(LineOf(recs[o].fout).d);
        for (int q = 0; q < m; ++q) {
          if (inUsed[q]) continue;
          double d = AngleOf(-LineOf(recs[q].fin).d) - ao;
          while (d < 0) d += 2 * M_PI;
          while (d >= 2 * M_PI) d -= 2 * M_PI;
          if (d > 2 * M_PI - 1e-9) d -= 2 * M_PI;
          if (d < bestD) {
            bestD = d;
            bo = o;
            bi = q;
          }
        }
      }
      if (bo < 0) return 0;
      inOf[bo] = bi;
      inUsed[bi] = 1;
    }
    // New corners as (incoming face, outgoing face, prev, next) before any slope is made, so that
    // a ring of two corners between opposite faces can close instead.
    struct NewV {
      RoofSurf* a;
      RoofSurf* b;
      int prev, next;
      bool drop;
    };
    std::vector<NewV> nv;
    std::vector<int> nextOf(static_cast<size_t>(n)), prevOf(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      nextOf[i] = vs_[i].next;
      prevOf[i] = vs_[i].prev;
    }
    for (int o = 0; o < m; ++o) {
      Rec const& ri = recs[inOf[o]];
      Rec const& ro = recs[o];
      if (inOf[o] == o && ro.through) continue;
      if (ri.fin == ro.fout) {
        nextOf[ri.prev] = ro.next;
        prevOf[ro.next] = ri.prev;
        continue;
      }
      const int id = n + int(nv.size());
      nv.push_back({ri.fin, ro.fout, ri.prev, ro.next, false});
      nextOf[ri.prev] = id;
      prevOf[ro.next] = id;
    }
    for (NewV& v : nv) {
      if (v.prev != v.next) continue;
      const int id = int(&v - nv.data()) + n;
      const int mm = v.prev;
      if (mm < n && nextOf[mm] == id && prevOf[mm] == id) {
        v.drop = true;
        closing.push_back(mm);
      }
    }
    for (int i = 0; i < n; ++i)
      if (!arr[i] && nextOf[i] == i) closing.push_back(i);
    if (IsNoChange(closing, nv, p, t)) return -1;

    double h0 = 0, tanA = 0;
    CalcHeights(h0, tanA);
    const Vec3<double> x = frame_.O + frame_.I * p.x + frame_.J * p.y + frame_.K * (h0 + t * tanA);
    RoofPnt* pt = FindPoint(p, t);
    if (!pt) {
      pt = RoofPnt::NewEmpty(x, p);
      pt->time = t;
      points_.AddOwned(pt, 64);
    }
    for (int i : closing) {
      RoofSlope* s = vs_[i].s;
      if (s->endPnt) continue;
      SSlave<RoofSlope> r;
      r = s;
      pt->ConnectEndPntSlope(r);
      s->frontNext = nullptr;
      s->frontPrev = nullptr;
    }
    std::vector<RoofSlope*> made(nv.size(), nullptr);
    for (size_t k = 0; k < nv.size(); ++k) {
      if (nv[k].drop) continue;
      made[k] = NewSlope(pt, nv[k].a, nv[k].b);
    }
    auto slopeOf = [&](int id) -> RoofSlope* { return id < n ? vs_[id].s : made[id - n]; };
    for (size_t k = 0; k < nv.size(); ++k) {
      if (!made[k]) continue;
      made[k]->frontPrev = slopeOf(nv[k].prev);
      made[k]->frontNext = slopeOf(nv[k].next);
    }
    for (int i = 0; i < n; ++i) {
      RoofSlope* s = vs_[i].s;
      if (s->endPnt) continue;
      s->frontNext = slopeOf(nextOf[i]);
      s->frontPrev = slopeOf(prevOf[i]);
    }
    SortAcw(pt);
    return 1;
  }

  // Every corner the event closes would start again, between the same faces, where it started.
  template <class NewV>
  bool IsNoChange(std::vector<int> const& closing, std::vector<NewV> const& nv, Vec2<double> const& p,
                  double t) const {
    std::vector<char> taken(closing.size(), 0);
    size_t made = 0;
    for (NewV const& v : nv) {
      if (v.drop) continue;
      ++made;
      bool found = false;
      for (size_t k = 0; k < closing.size() && !found; ++k) {
        Vtx const& u = vs_[size_t(closing[k])];
        if (taken[k] || u.fin != v.a || u.fout != v.b) continue;
        if ((u.p0 - p).Length() >= tol_ || std::fabs(u.t0 - t) >= tol_) continue;
        taken[k] = 1;
        found = true;
      }
      if (!found) return false;
    }
    return made == closing.size();
  }

  // An event at a point that an event of the same height made already joins that point.
  RoofPnt* FindPoint(Vec2<double> const& p, double t) const {
    for (int i = 0; i < points_.count; ++i) {
      RoofPnt* q = points_.items[i];
      if (q && q->slopes.count > 0 && std::fabs(q->time - t) < tol_ && (q->pnt2D - p).Length() < tol_) return q;
    }
    return nullptr;
  }

  RoofSlope* NewSlope(RoofPnt* pt, RoofSurf* a, RoofSurf* b) {
    auto* s = new RoofSlope();
    s->index = slopes_.count;
    s->leftSurf = a;
    s->rightSurf = b;
    Line const& la = LineOf(a);
    Line const& lb = LineOf(b);
    const double k = RoofFrontBisectorScale(la.n, lb.n);
    s->ray2D.origin = pt->pnt2D;
    if (k < kAntiparallel) {
      s->kind = 2;
      s->ray2D.dir = lb.d;
    } else {
      s->kind = 0;
      s->ray2D.dir = Unit(la.n + lb.n);
    }
    slopes_.AddOwned(s, 64);
    SSlave<RoofSlope> r;
    r = s;
    pt->ConnectStartPntSlope(r);
    SSlave<RoofSlope>& ra = a->rightSlopes.AddEmptyM(2);
    ra = s;
    SSlave<RoofSlope>& rb = b->leftSlopes.AddEmptyM(2);
    rb = s;
    return s;
  }

  static void SortAcw(RoofPnt* pt) {
    std::vector<std::pair<double, SSlave<RoofSlope>*>> order;
    for (int j = 0; j < pt->slopes.count; ++j) {
      SSlave<RoofSlope>* r = pt->slopes.items[j];
      RoofSlope* s = r ? r->Obj() : nullptr;
      double a = 0;
      if (s) a = (s->startPnt.Obj() == pt ? s->ray2D.dir : -s->ray2D.dir).AngleAcw();
      order.emplace_back(a, r);
    }
    std::stable_sort(order.begin(), order.end(), [](auto const& l, auto const& r) { return l.first < r.first; });
    for (int j = 0; j < pt->slopes.count; ++j) pt->slopes.items[j] = order[size_t(j)].second;
  }
};

bool RoofSlope::Eliminate(Container<RoofSlope>& slopes, Container<RoofPnt>& points, Points<double>&,
                          CSys<double> const& frame, double tol) {
  RoofFront front(slopes, points, frame, tol);
  return front.Step();
}

int RoofSlope::EliminateSteps(Container<RoofSlope>& slopes, Container<RoofPnt>& points, CSys<double> const& frame,
                              double tol, int maxIter, bool& stopped) {
  RoofFront front(slopes, points, frame, tol);
  stopped = false;
  int k = 0;
  while (k < maxIter) {
    ++k;
    if (!front.Step()) {
      stopped = true;
      return k - 1;
    }
  }
  return k;
}
