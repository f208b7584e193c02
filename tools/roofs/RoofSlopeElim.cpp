// The elimination step as a shrinking outline: every open slope is a corner of the footprint's
// outline moved inwards by its eave offset t (the roof height is t × tan(slope)). A step takes the
// lowest event (an edge of the outline shrinking to nothing, a reflex corner reaching an edge, a
// corner between opposite faces running along their common ridge), joins every corner and edge
// that meets the event point at that height, and starts the new slopes there. A step that would
// start again every corner it closes is passed over for the next event, so each step lowers the
// count of open corners plus twice the reflex ones: at most 3n steps for n footprint corners.
//
// The outline lives from step to step: an event closes and opens a few corners and relinks their
// neighbours, and each corner's own events wait in an ordered set, found again only when the event
// touched the corner, moved the present past what its search read, or changed the edges of a face
// near where the search met that face.
// Faces of one normal are kept by their lines' offsets and the edges on a line by their place
// along it, so on outlines of few directions neither a search nor an event reads every face.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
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
// Of the outline's size: the whole open outline, or a run of kCrowdCorners or more of its
// corners, closes at one point when the lines of all its edges pass that closer than this (and the
// caller's tolerance), its corners gathered within kCrowdSpan of the event.
constexpr double kCrowdFit = 1e-8;
constexpr double kCrowdSpan = 1e-5;
// A ring of fewer corners has a shape of its own, short jogs and nearly straight corners, that
// the events follow one by one.
constexpr size_t kCrowdCorners = 16;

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
    int finId = -1, foutId = -1;
    Vec2<double> p0, v;
    Line lin, lout;  // the outline edges before and after this corner
    double t0 = 0;
    bool slide = false;
    bool reflex = false;
    bool alive = false;
    int prev = -1, next = -1;
  };
  struct Cand {
    bool valid = false;
    double t = 0;
    double raw = 0;  // t before it is held to the present
    int key = 0;
    Vec2<double> p;
    int forced[2] = {-1, -1};
    long long id = -1;  // which vertex met which vertex or edge, to pass over a refused one
  };

  RoofFront(Container<RoofSlope>& slopes, Container<RoofPnt>& points, CSys<double> const& frame, double tol)
      : slopes_(slopes), points_(points), frame_(frame), tolIn_(tol), tol_(tol) {}

  bool Step() {
    if (!refused_.empty()) refused_.clear();
    fresh_.clear();
    walking_ = false;
    ++freshRound_;
    if (!started_ || rebuild_) {
      if (!Collect()) return false;
      started_ = true;
      rebuild_ = false;
    } else if (alive_ == 0) {
      return false;
    }
    Prepare();
    // An event that would rebuild the wavefront it starts from is no event: the next one is taken.
    const size_t n = size_t(alive_);
    for (size_t tries = 0; tries <= n * n; ++tries) {
      Cand c = tries == 0 ? NextEvent() : NextUnrefused();
      if (!c.valid || !std::isfinite(c.t) || !IsFinite2(c.p)) return false;
      const int r = Apply(c);
      if (r >= 0) return r > 0;
      refused_.insert(c.id);
      if (c.forced[0] >= 0) ReadFresh(c.forced[0]);
    }
    return false;
  }

 private:
  Container<RoofSlope>& slopes_;
  Container<RoofPnt>& points_;
  CSys<double> const& frame_;
  double tolIn_;
  double tol_;
  double extent_ = 0;  // the open outline's larger side, as the tolerance of this step read it
  mutable std::unordered_map<RoofSurf const*, Line> lines_;
  // The open corners by slot, kept from step to step; the closed ones stay as dead entries.
  std::vector<Vtx> vs_;
  std::vector<int> live_;  // slots of the open corners, ascending, with dead ones until swept
  int alive_ = 0;
  int deadInLive_ = 0;
  bool started_ = false;
  bool rebuild_ = false;  // the links went where the kept outline cannot follow: read it again
  bool linksWritten_ = false;
  // A step may refuse hundreds of events, each looked up at every edge a search reads.
  std::unordered_set<long long> refused_;
  // Once a step's event is refused, corners' events read afresh without the refused ones: a corner
  // is read once a step (freshAt_) and again when an event of its is refused; fresh_ orders them.
  std::vector<int> freshAt_;
  std::vector<Cand> freshEdge_, freshSplit_;
  int freshRound_ = 0;
  double now_ = 0;
  // A reflex corner's offsets at which it reaches each face's moved line, lowest first; they hang
  // on the corner's start and way alone, so one list serves every step while the corner is open.
  struct Reach {
    double t;
    int g;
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
  std::vector<double> reachAt_;  // scratch of ReachMore
  std::vector<Reach> reachCand_;  // scratch of ReachMore

  // Faces by number: their eave boxes, how many open corners use them, their outline edges.
  std::unordered_map<RoofSurf const*, int> faceId_;
  std::vector<RoofSurf*> faces_;
  std::vector<std::array<double, 4>> faceBox_;  // -x0, -y0, x1, y1
  std::vector<int> faceUse_;
  std::vector<std::vector<int>> edgesOf_;  // the corners before each face's outline edges, ascending
  std::vector<std::array<double, 3>> faceLine_;
  std::vector<double> faceC_;
  // Faces whose normals are bitwise equal, by their lines' offsets: over them a corner's reach and
  // an event's miss of the line run monotonically with the offset, so a search reads a range of
  // them, not every face. Faces of smaller groups are read one by one.
  struct FaceGroup {
    double nx = 0, ny = 0;
    std::vector<int> byC;      // faces, ascending offset
    std::set<int> onOutline;   // places in byC of the faces that have edges
  };
  static constexpr size_t kGroupMin = 4;
  std::vector<FaceGroup> groups_;
  std::vector<int> groupOf_, placeOf_;  // by face, -1 for a face read alone
  std::vector<int> lone_;
  std::vector<int> loneOn_, lonePlace_;  // the faces read alone that have edges; by face, its place there or -1
  size_t groupedFaces_ = 0;  // faces the groups were made for, 0 to make them again
  // A line with many edges, of one face or of several faces on it, keeps them by where they stood
  // along it at offset `at`: an end moves at most `speed` along the line per unit of offset, so
  // the edges near a point at another offset are found by their places then, widened by the drift.
  // Edges that came, went or were relinked since are read from `fresh`; the index is made again
  // when they grow many or the present drifts past the edges' mean length.
  struct EdgeIndex {
    bool made = false;
    double at = 0, speed = 0, span = 0;
    size_t read = 0;  // changed edges read since it was made
    std::vector<std::array<double, 2>> lohi;  // ascending lo
    // The largest hi of the edges still as placed, over a binary tree of the places: leaves from
    // `leaves` on, an edge that changed leaves -HUGE_VAL.
    std::vector<double> hiTree;
    size_t leaves = 0;
    std::vector<int> corner, ver;
    std::vector<int> always;  // edges ending in a corner between opposite faces, not placed
    std::vector<int> fresh;
  };
  static constexpr size_t kIndexMin = 32;
  struct EdgeLine {
    std::vector<int> faces;  // those with edges
    size_t edges = 0;
    int endPlace = 0;  // past its last face in its group's byC
    EdgeIndex index;
  };
  mutable std::vector<EdgeLine> edgeLines_;
  std::map<std::tuple<uint64_t, uint64_t, double>, int> lineByKey_;
  std::vector<int> lineOf_, linePlace_;  // by face: its line, its place in the line's faces or -1
  mutable std::vector<int> lineSeen_;
  mutable int lineStamp_ = 0;
  std::vector<int> edgeVer_;  // by corner: counts the changes of its outgoing edge
  mutable std::vector<int> nearEdges_;
  mutable std::vector<std::array<size_t, 3>> treeStack_;
  mutable std::vector<int> indexPlace_;  // by corner: its edge's place in its line's index when made
  // Faces by each side of their box, farthest first: the outline's box is read off the first used.
  std::array<std::vector<int>, 4> boxOrder_;
  std::array<size_t, 4> boxAt_{};
  std::priority_queue<std::pair<double, int>> starts_;  // (t0, slot) of corners, dead ones too

  // Each corner's own events, kept until something they depend on changes: its edge event, and
  // its split or the offset up to which it has none (a mark).
  struct Key {
    double t;
    int key, i, sub;
    bool operator<(Key const& o) const {
      if (t != o.t) return t < o.t;
      if (key != o.key) return key < o.key;
      if (i != o.i) return i < o.i;
      return sub < o.sub;
    }
  };
  std::set<Key> events_;
  // The events at or before the present, all held to it: by key alone.
  std::set<std::tuple<int, int, int>> overdue_;
  std::set<std::pair<double, int>> marks_;
  std::set<Key> fresh_;
  bool walking_ = false;  // the step's walk over the kept events below has begun
  std::set<std::tuple<int, int, int>>::const_iterator walkOverdue_;
  std::set<Key>::const_iterator walkEvents_;
  std::set<std::pair<double, int>>::const_iterator walkMarks_;
  std::vector<Cand> edgeEv_, splitEv_;
  std::vector<char> hasEdge_, hasSplit_;
  std::vector<double> markAt_;
  std::vector<int> stamp_;
  std::vector<int> splitFace_;  // the face of the corner's split, -1 for none
  std::vector<char> dirtyEdge_, dirtySplit_;
  std::vector<char> at_;
  std::vector<int> ringMark_;  // corners a ring walk of the event passed, by ringStamp_
  std::vector<int> ringIn_;    // corners of the rings the event closes whole, by ringStamp_
  int ringStamp_ = 0;
  std::vector<int> dirty_;
  std::vector<int> slides_;  // with closed ones until the present moves
  std::multimap<double, int> slideAt_;  // open corners between opposite faces by their x
  // A split search reads the reaches from the present on: it is made again once the present
  // passes the first of them, or when an edge of a face it read changes.
  struct Wake {
    double t;
    int i, stamp;
    bool operator>(Wake const& o) const { return t > o.t; }
  };
  std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>> wakes_;
  std::vector<std::pair<int, int>> inWindow_;
  struct Reader {
    int i = -1, stamp = 0;
    double t = 0;  // when the corner reaches the face
    // Where it meets the face's line, judged at te; it stays so while the reader is current.
    bool placed = false;
    double te = 0;
    Vec2<double> h;
    long long seq = 0;  // order of listing
  };
  // A face's readers by their place along its line; an event re-reads those near where it changed
  // the face's edges. A reader is listed while its corner's search stands.
  using ReadMap = std::multimap<double, Reader>;
  std::vector<ReadMap> readersAt_;  // by face
  std::vector<double> readLate_;    // by face: the latest offset its readers are judged at
  std::vector<std::vector<std::pair<int, ReadMap::iterator>>> readOf_;  // by corner: its listings
  std::vector<long long> cut_;  // by face: readers listed before its first change in the step
  long long readSeq_ = 0;
  std::vector<Reader> cands_;
  std::vector<int> candMark_;
  int candRound_ = 0;
  std::vector<std::vector<int>> changedEdges_;    // by face: the corners before its changed edges
  std::vector<int> changedFaces_;
  std::vector<std::pair<int, int>> eventEnds_;  // (face, corner) of each corner the event closed or opened
  double lastNow_ = 0, lastTol_ = -1;
  std::multimap<double, int> pointsByX_;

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
    Line const& a = u.lin;
    Line const& b = u.lout;
    if (!(std::fabs(a.n.Dot(p) - a.c - t) < tol_ && std::fabs(b.n.Dot(p) - b.c - t) < tol_)) return false;
    return (Pos(u, t) - p).Length() < (wayAtSpeed ? tol_ * std::max(1.0, u.v.Length()) : tol_);
  }

  int FaceId(RoofSurf* f) {
    auto it = faceId_.find(f);
    if (it != faceId_.end()) return it->second;
    const int id = int(faces_.size());
    faceId_.emplace(f, id);
    faces_.push_back(f);
    std::array<double, 4> b = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (Vec3<double> const& c : {f->seg.object->StartCP(), f->seg.object->EndCP()}) {
      const Vec2<double> q = RoofPos2D(frame_, c);
      b = {std::max(b[0], -q.x), std::max(b[1], -q.y), std::max(b[2], q.x), std::max(b[3], q.y)};
    }
    faceBox_.push_back(b);
    faceUse_.push_back(0);
    Line const& l = LineOf(f);
    faceLine_.push_back({l.n.x, l.n.y, std::nan("")});
    faceC_.push_back(l.c);
    edgesOf_.emplace_back();
    changedEdges_.emplace_back();
    readersAt_.emplace_back();
    readLate_.push_back(-HUGE_VAL);
    cut_.push_back(0);
    // Faces on one line, by the bits of the normal and the offset's value.
    int line = -1;
    if (std::isfinite(l.n.x) && std::isfinite(l.n.y) && std::isfinite(l.c)) {
      uint64_t bx = 0, by = 0;
      std::memcpy(&bx, &l.n.x, sizeof bx);
      std::memcpy(&by, &l.n.y, sizeof by);
      auto [it, added] = lineByKey_.emplace(std::make_tuple(bx, by, l.c), int(edgeLines_.size()));
      line = it->second;
      if (added) edgeLines_.emplace_back();
    } else {
      line = int(edgeLines_.size());
      edgeLines_.emplace_back();
    }
    lineOf_.push_back(line);
    linePlace_.push_back(-1);
    lineSeen_.resize(edgeLines_.size(), 0);
    return id;
  }

  void Grow(size_t n) {
    if (vs_.size() >= n) return;
    vs_.resize(n);
    edgeEv_.resize(n);
    splitEv_.resize(n);
    hasEdge_.resize(n, 0);
    hasSplit_.resize(n, 0);
    markAt_.resize(n, HUGE_VAL);
    stamp_.resize(n, 0);
    splitFace_.resize(n, -1);
    dirtyEdge_.resize(n, 0);
    dirtySplit_.resize(n, 0);
    at_.resize(n, 0);
    ringMark_.resize(n, 0);
    ringIn_.resize(n, 0);
    edgeVer_.resize(n, 0);
    indexPlace_.resize(n, 0);
    readOf_.resize(n);
    candMark_.resize(n, 0);
    freshAt_.resize(n, 0);
    freshEdge_.resize(n);
    freshSplit_.resize(n);
  }

  // The corner's lines, speed and kind, and its place in the face and time records.
  void Open(int i) {
    Vtx& u = vs_[i];
    Line const& a = LineOf(u.fin);
    Line const& b = LineOf(u.fout);
    u.lin = a;
    u.lout = b;
    const double k = RoofFrontBisectorScale(a.n, b.n);
    u.slide = k < kAntiparallel;
    u.v = u.slide ? Vec2<double>() : (a.n + b.n) * (1 / k);
    u.reflex = !u.slide && Cross2(a.d, b.d) < kStraight;
    u.finId = FaceId(u.fin);
    u.foutId = FaceId(u.fout);
    u.alive = true;
    ++alive_;
    ++faceUse_[size_t(u.finId)];
    ++faceUse_[size_t(u.foutId)];
    std::vector<int>& e = edgesOf_[size_t(u.foutId)];
    e.insert(std::lower_bound(e.begin(), e.end(), i), i);
    if (e.size() == 1) FaceOnOutline(u.foutId, true);
    ++edgeLines_[size_t(lineOf_[size_t(u.foutId)])].edges;
    faceLine_[size_t(u.foutId)][2] = faceC_[size_t(u.foutId)];
    starts_.emplace(u.t0, i);
    if (u.slide) {
      slides_.push_back(i);
      if (std::isfinite(u.p0.x)) slideAt_.emplace(u.p0.x, i);
    }
    MarkDirty(i);
  }

  void Close(int i) {
    Vtx& u = vs_[i];
    if (!u.alive) return;
    u.alive = false;
    --alive_;
    if (u.slide && std::isfinite(u.p0.x))
      for (auto [it, end] = slideAt_.equal_range(u.p0.x); it != end; ++it)
        if (it->second == i) {
          slideAt_.erase(it);
          break;
        }
    ++deadInLive_;
    --faceUse_[size_t(u.finId)];
    --faceUse_[size_t(u.foutId)];
    std::vector<int>& e = edgesOf_[size_t(u.foutId)];
    e.erase(std::lower_bound(e.begin(), e.end(), i));
    --edgeLines_[size_t(lineOf_[size_t(u.foutId)])].edges;
    if (e.empty()) {
      faceLine_[size_t(u.foutId)][2] = std::nan("");
      FaceOnOutline(u.foutId, false);
    }
    FaceChanged(u.foutId, i);
    DropEdge(i);
    DropSplit(i);
    ++stamp_[size_t(i)];
    DropReads(i);
    reach_.erase(u.s);
  }

  void MarkDirty(int i) {
    if (!dirtyEdge_[size_t(i)] && !dirtySplit_[size_t(i)]) dirty_.push_back(i);
    dirtyEdge_[size_t(i)] = 1;
    dirtySplit_[size_t(i)] = 1;
  }
  void MarkSplitDirty(int i) {
    if (!dirtyEdge_[size_t(i)] && !dirtySplit_[size_t(i)]) dirty_.push_back(i);
    dirtySplit_[size_t(i)] = 1;
  }
  void MarkEdgeDirty(int i) {
    if (!dirtyEdge_[size_t(i)] && !dirtySplit_[size_t(i)]) dirty_.push_back(i);
    dirtyEdge_[size_t(i)] = 1;
  }

  // Splits that read an edge of face g look at it again in the next step; x is the corner before
  // the edge that came, went or was relinked.
  void FaceChanged(int g, int x) {
    EdgeIndex& index = edgeLines_[size_t(lineOf_[size_t(g)])].index;
    if (index.made) {
      // The edge as placed is gone from the tree.
      const size_t k = size_t(indexPlace_[size_t(x)]);
      if (k < index.corner.size() && index.corner[k] == x && index.ver[k] == edgeVer_[size_t(x)]) {
        size_t node = index.leaves + k;
        index.hiTree[node] = -HUGE_VAL;
        for (node /= 2; node >= 1; node /= 2)
          index.hiTree[node] = std::max(index.hiTree[2 * node], index.hiTree[2 * node + 1]);
      }
      index.fresh.push_back(x);
    }
    ++edgeVer_[size_t(x)];
    if (changedEdges_[size_t(g)].empty()) {
      changedFaces_.push_back(g);
      cut_[size_t(g)] = readSeq_;
    }
    changedEdges_[size_t(g)].push_back(x);
  }

  void Listen(int g, Reader const& r) {
    if (!r.placed) return;
    const auto it = readersAt_[size_t(g)].emplace(r.h.Dot(LineOf(faces_[size_t(g)]).d), r);
    readOf_[size_t(r.i)].emplace_back(g, it);
    readLate_[size_t(g)] = std::max(readLate_[size_t(g)], r.te);
  }

  // Corner i's search no longer stands: its readers go.
  void DropReads(int i) {
    for (auto const& [g, it] : readOf_[size_t(i)]) readersAt_[size_t(g)].erase(it);
    readOf_[size_t(i)].clear();
  }

  // Faces by normal, each group ascending by offset, with the faces that have edges marked.
  void MakeGroups() {
    if (groupedFaces_ == faces_.size()) return;
    groupedFaces_ = faces_.size();
    groups_.clear();
    lone_.clear();
    groupOf_.assign(faces_.size(), -1);
    placeOf_.assign(faces_.size(), -1);
    loneOn_.clear();
    lonePlace_.assign(faces_.size(), -1);
    std::map<std::pair<uint64_t, uint64_t>, std::vector<int>> byNormal;
    for (size_t g = 0; g < faces_.size(); ++g) {
      if (!std::isfinite(faceLine_[g][0]) || !std::isfinite(faceLine_[g][1]) || !std::isfinite(faceC_[g])) {
        lone_.push_back(int(g));
        continue;
      }
      uint64_t bx = 0, by = 0;
      std::memcpy(&bx, &faceLine_[g][0], sizeof bx);
      std::memcpy(&by, &faceLine_[g][1], sizeof by);
      byNormal[{bx, by}].push_back(int(g));
    }
    for (auto& [normal, fs] : byNormal) {
      if (fs.size() < kGroupMin) {
        lone_.insert(lone_.end(), fs.begin(), fs.end());
        continue;
      }
      std::sort(fs.begin(), fs.end(), [&](int a, int b) {
        return faceC_[size_t(a)] != faceC_[size_t(b)] ? faceC_[size_t(a)] < faceC_[size_t(b)] : a < b;
      });
      FaceGroup grp;
      grp.nx = faceLine_[size_t(fs[0])][0];
      grp.ny = faceLine_[size_t(fs[0])][1];
      for (size_t k = 0; k < fs.size(); ++k) {
        groupOf_[size_t(fs[k])] = int(groups_.size());
        placeOf_[size_t(fs[k])] = int(k);
        if (!edgesOf_[size_t(fs[k])].empty()) grp.onOutline.insert(int(k));
        edgeLines_[size_t(lineOf_[size_t(fs[k])])].endPlace = int(k) + 1;
      }
      grp.byC = std::move(fs);
      groups_.push_back(std::move(grp));
    }
    for (int g : lone_)
      if (!edgesOf_[size_t(g)].empty()) {
        lonePlace_[size_t(g)] = int(loneOn_.size());
        loneOn_.push_back(g);
      }
  }

  void FaceOnOutline(int g, bool on) {
    EdgeLine& line = edgeLines_[size_t(lineOf_[size_t(g)])];
    int& place = linePlace_[size_t(g)];
    if (on && place < 0) {
      place = int(line.faces.size());
      line.faces.push_back(g);
    } else if (!on && place >= 0) {
      linePlace_[size_t(line.faces.back())] = place;
      line.faces[size_t(place)] = line.faces.back();
      line.faces.pop_back();
      place = -1;
    }
    if (groupedFaces_ != faces_.size()) return;
    if (groupOf_[size_t(g)] < 0) {
      int& at = lonePlace_[size_t(g)];
      if (on && at < 0) {
        at = int(loneOn_.size());
        loneOn_.push_back(g);
      } else if (!on && at >= 0) {
        lonePlace_[size_t(loneOn_.back())] = at;
        loneOn_[size_t(at)] = loneOn_.back();
        loneOn_.pop_back();
        at = -1;
      }
      return;
    }
    std::set<int>& o = groups_[size_t(groupOf_[size_t(g)])].onOutline;
    if (on) o.insert(placeOf_[size_t(g)]);
    else o.erase(placeOf_[size_t(g)]);
  }

  // The places of the line's edges along it at the present.
  void MakeIndex(int line) const {
    EdgeLine const& el = edgeLines_[size_t(line)];
    EdgeIndex& x = edgeLines_[size_t(line)].index;
    x = EdgeIndex();
    x.made = true;
    x.at = now_;
    if (el.faces.empty()) return;
    const Vec2<double> d = LineOf(faces_[size_t(el.faces[0])]).d;
    std::vector<std::pair<std::array<double, 2>, int>> items;
    for (int g : el.faces)
      for (int j : edgesOf_[size_t(g)]) {
        Vtx const& a = vs_[size_t(j)];
        if (a.next < 0 || !vs_[size_t(a.next)].alive) {
          x.always.push_back(j);
          continue;
        }
        Vtx const& b = vs_[size_t(a.next)];
        const double pa = Pos(a, now_).Dot(d), pb = Pos(b, now_).Dot(d);
        const double speed = std::max(std::fabs(a.v.Dot(d)), std::fabs(b.v.Dot(d)));
        // A corner between opposite faces stays where it started and runs back along the line
        // only: the edge lies between its ends' places along the line, as any edge does.
        if (!std::isfinite(pa) || !std::isfinite(pb) || !std::isfinite(speed)) {
          x.always.push_back(j);
          continue;
        }
        items.push_back({{std::min(pa, pb), std::max(pa, pb)}, j});
        x.speed = std::max(x.speed, speed);
        x.span += pb > pa ? pb - pa : pa - pb;
      }
    std::sort(items.begin(), items.end());
    if (!items.empty()) x.span /= double(items.size());
    x.leaves = 1;
    while (x.leaves < items.size()) x.leaves *= 2;
    x.hiTree.assign(2 * x.leaves, -HUGE_VAL);
    for (auto const& [lohi, j] : items) {
      indexPlace_[size_t(j)] = int(x.corner.size());
      x.hiTree[x.leaves + x.corner.size()] = lohi[1];
      x.lohi.push_back(lohi);
      x.corner.push_back(j);
      x.ver.push_back(edgeVer_[size_t(j)]);
    }
    for (size_t k = x.leaves - 1; k >= 1; --k) x.hiTree[k] = std::max(x.hiTree[2 * k], x.hiTree[2 * k + 1]);
    // Ascending, to be merged with the few others a search finds rather than sorted with them.
    std::sort(x.always.begin(), x.always.end());
    for (int j : x.always) x.ver.push_back(edgeVer_[size_t(j)]);
  }

  // The corners before the edges on the line, of face `face` alone when it is not -1, that may
  // hold at offset t a point at q along the line or within nearBy of it: every one that does,
  // ascending, and maybe a few more. Lines of few edges answer every edge.
  std::vector<int> const& EdgesNear(int line, double q, double t, double nearBy, int face = -1) const {
    EdgeLine const& el = edgeLines_[size_t(line)];
    nearEdges_.clear();
    const auto every = [&]() -> std::vector<int> const& {
      if (face >= 0) return edgesOf_[size_t(face)];
      for (int g : el.faces) nearEdges_.insert(nearEdges_.end(), edgesOf_[size_t(g)].begin(), edgesOf_[size_t(g)].end());
      std::sort(nearEdges_.begin(), nearEdges_.end());
      return nearEdges_;
    };
    if (el.edges < kIndexMin) return every();
    EdgeIndex& x = edgeLines_[size_t(line)].index;
    // The changed edges are read at every search: the index is made again once reading them cost
    // about what making it does.
    if (!x.made || x.read > 4 * (x.corner.size() + 16) || x.fresh.size() > x.corner.size() + 16 ||
        x.speed * std::fabs(now_ - x.at) > std::max(x.span, 1e3 * tol_))
      MakeIndex(line);
    const double drift = x.speed * std::fabs(t - x.at);
    const double reach = nearBy + drift + 1e-9 * (1 + std::fabs(q) + drift);
    if (!std::isfinite(reach) || !std::isfinite(q)) return every();
    const auto keep = [&](int j) {
      if (face < 0 || vs_[size_t(j)].foutId == face) nearEdges_.push_back(j);
    };
    const size_t below = size_t(std::upper_bound(x.lohi.begin(), x.lohi.end(), q + reach,
                                                 [](double v, std::array<double, 2> const& e) { return v < e[0]; }) -
                                x.lohi.begin());
    // The places before `below` whose hi reaches q - reach, down the tree.
    const double low = q - reach;
    treeStack_.clear();
    if (below > 0) treeStack_.push_back({1, 0, x.leaves});
    while (!treeStack_.empty()) {
      const auto [node, from, to] = treeStack_.back();
      treeStack_.pop_back();
      if (from >= below || !(x.hiTree[node] >= low)) continue;
      if (node >= x.leaves) {
        const int j = x.corner[from];
        if (edgeVer_[size_t(j)] == x.ver[from]) keep(j);
        continue;
      }
      const size_t mid = (from + to) / 2;
      treeStack_.push_back({2 * node, from, mid});
      treeStack_.push_back({2 * node + 1, mid, to});
    }
    // A changed edge's corner is on the line still when it is open and leaves by a face on it;
    // its edge is placed at t.
    const double here = nearBy + 1e-9 * (1 + std::fabs(q));
    x.read += x.fresh.size();
    for (int j : x.fresh) {
      Vtx const& a = vs_[size_t(j)];
      if (!a.alive || lineOf_[size_t(a.foutId)] != line) continue;
      if (a.next < 0 || !vs_[size_t(a.next)].alive || a.slide || vs_[size_t(a.next)].slide) {
        keep(j);
        continue;
      }
      const Vec2<double> d = a.lout.d;
      const double pa = Pos(a, t).Dot(d), pb = Pos(vs_[size_t(a.next)], t).Dot(d);
      if (!(std::min(pa, pb) > q + here) && !(std::max(pa, pb) < q - here)) keep(j);
    }
    std::sort(nearEdges_.begin(), nearEdges_.end());
    // A line whose edges end at many corners between opposite faces, as a comb's bar when it
    // closes along its ridge, reads them all at every search: merged, not sorted again.
    if (!x.always.empty()) {
      const size_t found = nearEdges_.size();
      for (size_t a = 0; a < x.always.size(); ++a) {
        const int j = x.always[a];
        if (edgeVer_[size_t(j)] == x.ver[x.corner.size() + a]) keep(j);
      }
      std::inplace_merge(nearEdges_.begin(), nearEdges_.begin() + std::ptrdiff_t(found), nearEdges_.end());
    }
    nearEdges_.erase(std::unique(nearEdges_.begin(), nearEdges_.end()), nearEdges_.end());
    return nearEdges_;
  }

  void AddEvent(Key const& k) {
    if (k.t <= now_) overdue_.emplace(k.key, k.i, k.sub);
    else events_.insert(k);
  }
  void EraseEvent(Key const& k) {
    if (!events_.erase(k)) overdue_.erase({k.key, k.i, k.sub});
  }

  void DropEdge(int i) {
    if (!hasEdge_[size_t(i)]) return;
    Cand const& c = edgeEv_[size_t(i)];
    EraseEvent({c.raw, c.key, i, 0});
    hasEdge_[size_t(i)] = 0;
  }
  void DropSplit(int i) {
    if (hasSplit_[size_t(i)]) {
      Cand const& c = splitEv_[size_t(i)];
      EraseEvent({c.raw, c.key, i, 1});
      hasSplit_[size_t(i)] = 0;
      splitFace_[size_t(i)] = -1;
    }
    if (markAt_[size_t(i)] != HUGE_VAL) {
      marks_.erase({markAt_[size_t(i)], i});
      markAt_[size_t(i)] = HUGE_VAL;
    }
  }

  // The open slopes with their outline neighbours, read from the slopes; the corner slopes are
  // linked on the first step.
  bool Collect() {
    vs_.clear();
    live_.clear();
    alive_ = 0;
    groupedFaces_ = 0;
    deadInLive_ = 0;
    // Faces keep their numbers, which the reflex corners' reach lists hold.
    for (size_t g = 0; g < faces_.size(); ++g) {
      faceUse_[g] = 0;
      edgesOf_[g].clear();
      faceLine_[g][2] = std::nan("");
      readersAt_[g].clear();
      readLate_[g] = -HUGE_VAL;
      changedEdges_[g].clear();
      linePlace_[g] = -1;
    }
    for (EdgeLine& l : edgeLines_) {
      l.faces.clear();
      l.edges = 0;
      l.index = EdgeIndex();
    }
    changedFaces_.clear();
    eventEnds_.clear();
    starts_ = {};
    events_.clear();
    overdue_.clear();
    readOf_.clear();
    candMark_.clear();
    marks_.clear();
    edgeEv_.clear();
    splitEv_.clear();
    hasEdge_.clear();
    hasSplit_.clear();
    markAt_.clear();
    stamp_.clear();
    freshAt_.clear();
    freshEdge_.clear();
    freshSplit_.clear();
    splitFace_.clear();
    dirtyEdge_.clear();
    dirtySplit_.clear();
    at_.clear();
    ringMark_.clear();
    ringIn_.clear();
    edgeVer_.clear();
    indexPlace_.clear();
    dirty_.clear();
    slides_.clear();
    slideAt_.clear();
    wakes_ = {};
    inWindow_.clear();
    pointsByX_.clear();
    linksWritten_ = false;
    lastTol_ = -1;
    Grow(size_t(slopes_.count));
    std::unordered_map<RoofSlope const*, int> at;
    for (int i = 0; i < slopes_.count; ++i) {
      RoofSlope* s = slopes_.items[i];
      if (!s || s->endPnt || !s->startPnt || !s->leftSurf || !s->rightSurf) continue;
      Vtx& u = vs_[size_t(i)];
      u.s = s;
      u.slot = i;
      u.fin = s->leftSurf.Obj();
      u.fout = s->rightSurf.Obj();
      u.p0 = s->startPnt->pnt2D;
      u.t0 = s->startPnt->time;
      at[s] = i;
      live_.push_back(i);
    }
    if (live_.empty()) return false;
    std::unordered_map<RoofSurf const*, int> byIn;
    for (int i : live_)
      if (!vs_[size_t(i)].s->frontNext && !vs_[size_t(i)].s->frontPrev) byIn[vs_[size_t(i)].fin] = i;
    for (int i : live_) {
      Vtx& u = vs_[size_t(i)];
      RoofSlope* nx = u.s->frontNext.Obj();
      RoofSlope* pv = u.s->frontPrev.Obj();
      if (!nx && !pv) {
        auto it = byIn.find(u.fout);
        if (it == byIn.end()) return false;
        u.next = it->second;
        vs_[size_t(it->second)].prev = i;
        continue;
      }
      auto in = at.find(nx), ip = at.find(pv);
      if (in == at.end() || ip == at.end()) return false;
      u.next = in->second;
      u.prev = ip->second;
    }
    for (int i : live_)
      if (vs_[size_t(i)].prev < 0 || vs_[size_t(i)].next < 0) return false;
    for (int i : live_) Open(i);
    for (int f = 0; f < 4; ++f) {
      std::vector<int>& o = boxOrder_[size_t(f)];
      o.resize(faces_.size());
      for (size_t g = 0; g < o.size(); ++g) o[g] = int(g);
      std::stable_sort(o.begin(), o.end(), [&](int a, int b) { return faceBox_[size_t(a)][size_t(f)] > faceBox_[size_t(b)][size_t(f)]; });
      boxAt_[size_t(f)] = 0;
    }
    for (int j = 0; j < points_.count; ++j)
      if (points_.items[j]) pointsByX_.emplace(points_.items[j]->pnt2D.x, j);
    return true;
  }

  // The present, the tolerance of this step and the events that they or the last step changed.
  void Prepare() {
    // Events closer than the caller's tolerance are still told apart, down to a fraction of the
    // outline's size: joined, they would leave faces off their planes by the distance between them.
    double side[4];
    for (int f = 0; f < 4; ++f) {
      std::vector<int> const& o = boxOrder_[size_t(f)];
      size_t& k = boxAt_[size_t(f)];
      while (k < o.size() && faceUse_[size_t(o[k])] == 0) ++k;
      side[f] = k < o.size() ? faceBox_[size_t(o[k])][size_t(f)] : -HUGE_VAL;
    }
    extent_ = std::max(side[2] + side[0], side[3] + side[1]);
    tol_ = std::min(tolIn_, kEventTol * extent_);
    while (!starts_.empty() && !vs_[size_t(starts_.top().second)].alive) starts_.pop();
    now_ = starts_.empty() ? 0 : std::max(0.0, starts_.top().first);
    if (tol_ != lastTol_ || now_ < lastNow_) {
      for (int i : live_)
        if (vs_[size_t(i)].alive) MarkDirty(i);
    } else if (now_ != lastNow_) {
      for (auto [i, st] : inWindow_)
        if (vs_[size_t(i)].alive && stamp_[size_t(i)] == st) MarkSplitDirty(i);
      inWindow_.clear();
    }
    if (now_ < lastNow_) {
      for (auto const& [key, i, sub] : overdue_)
        events_.insert({sub == 0 ? edgeEv_[size_t(i)].raw : splitEv_[size_t(i)].raw, key, i, sub});
      overdue_.clear();
    }
    while (!events_.empty() && events_.begin()->t <= now_) {
      AddEvent(*events_.begin());
      events_.erase(events_.begin());
    }
    while (!wakes_.empty() && wakes_.top().t <= now_) {
      Wake w = wakes_.top();
      wakes_.pop();
      if (vs_[size_t(w.i)].alive && stamp_[size_t(w.i)] == w.stamp) MarkSplitDirty(w.i);
    }
    // A corner between opposite faces is placed by the present: its event is read again when that
    // moves, and else only when its neighbours change, as any corner's.
    if (tol_ != lastTol_ || now_ != lastNow_) {
      size_t keep = 0;
      for (int i : slides_)
        if (vs_[size_t(i)].alive) {
          slides_[keep++] = i;
          MarkEdgeDirty(i);
        }
      slides_.resize(keep);
    }
    lastTol_ = tol_;
    lastNow_ = now_;
  }

  // Appends to r the kReachBatch soonest reaches after `after` (and any tied with the last of them),
  // in order; r.more tells whether later ones remain.
  void ReachMore(ReachList& r, double after) {
    MakeGroups();
    // Candidates: every reach of a face read alone, and a group's soonest kReachBatch and those
    // tied with the last of them, which hold every reach up to the kReachBatch-th soonest.
    std::vector<Reach>& cand = reachCand_;
    cand.clear();
    bool beyond = false;  // a group has later reaches than it gave
    for (int g : loneOn_) {
      // The face's line as (n.x, n.y, c), NaN once the face has left the outline.
      double const* l = faceLine_[size_t(g)].data();
      const double denom = 1 - (l[0] * r.v.x + l[1] * r.v.y);
      const double t = r.t0 + ((l[0] * r.p0.x + l[1] * r.p0.y) - l[2] - r.t0) / denom;
      if (denom > 1e-12 && t > after) cand.push_back({t, g});
    }
    for (FaceGroup const& grp : groups_) {
      const double denom = 1 - (grp.nx * r.v.x + grp.ny * r.v.y);
      if (!(denom > 1e-12) || grp.onOutline.empty()) continue;
      // The reach falls as the offset grows: those after `after` are the faces below a place.
      const double a = grp.nx * r.p0.x + grp.ny * r.p0.y;
      const auto reach = [&](int g) { return r.t0 + (a - faceC_[size_t(g)] - r.t0) / denom; };
      size_t lo = 0, hi = grp.byC.size();
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (reach(grp.byC[mid]) > after) lo = mid + 1;
        else hi = mid;
      }
      size_t taken = 0;
      double last = 0;
      for (auto it = grp.onOutline.lower_bound(int(lo)); it != grp.onOutline.begin();) {
        --it;
        const int g = grp.byC[size_t(*it)];
        const double t = reach(g);
        if (taken >= kReachBatch && t != last) {
          beyond = true;
          break;
        }
        cand.push_back({t, g});
        ++taken;
        last = t;
      }
    }
    double last = HUGE_VAL;
    r.more = beyond || cand.size() > kReachBatch;
    if (r.more) {
      reachAt_.clear();
      for (Reach const& c : cand) reachAt_.push_back(c.t);
      std::nth_element(reachAt_.begin(), reachAt_.begin() + std::ptrdiff_t(kReachBatch - 1), reachAt_.end());
      last = reachAt_[kReachBatch - 1];
      r.last = last;
    }
    // The reaches up to the last by face, as one pass over the faces lists them, then by offset.
    const size_t first = r.list.size();
    size_t later = 0;
    for (Reach const& c : cand) {
      if (c.t <= last) r.list.push_back(c);
      else ++later;
    }
    std::sort(r.list.begin() + std::ptrdiff_t(first), r.list.end(), [](Reach const& x, Reach const& y) { return x.g < y.g; });
    if (r.more) r.more = beyond || later > 0;
    std::sort(r.list.begin() + std::ptrdiff_t(first), r.list.end(),
              [](Reach const& a, Reach const& b) { return a.t < b.t; });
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
  bool IsRefused(long long id) const { return !refused_.empty() && refused_.count(id) != 0; }

  void Offer(Cand& best, double t, int key, Vec2<double> const& p, int f0, int f1, int kind) const {
    if (!std::isfinite(t) || !IsFinite2(p)) return;
    const long long id = EventId(kind, f0, f1);
    if (IsRefused(id)) return;
    const double raw = t;
    t = std::max(t, now_);
    // Strictly by time: events at different places a hair apart in time depend on each other
    // where short jogs and nearly straight corners crowd them, and the earlier must go first.
    // Events at one place are joined by Apply whichever of them is taken.
    if (best.valid && !(t < best.t || (t == best.t && key < best.key))) return;
    best.valid = true;
    best.t = t;
    best.raw = raw;
    best.key = key;
    best.p = p;
    best.forced[0] = f0;
    best.forced[1] = f1;
    best.id = id;
  }

  // Where and when corner w, moving along its own faces, reaches the moved edge of face f: from
  // the lines of the three faces where they meet well, else from w's way.
  bool ReachLine(Vtx const& w, Line const& f, Vec2<double>& q, double& t) const {
    if (MeetLines(f, w.lin, w.lout, q, t) && t >= now_ - tol_ && IsAt(w, q, t, true)) return true;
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
    Vtx const& u = vs_[size_t(i)];
    Vtx const& pv = vs_[size_t(u.prev)];
    Vtx const& w = vs_[size_t(u.next)];
    Vec2<double> qp, qn;
    double tp = 0, tn = 0;
    const bool atPrev = !pv.slide && ReachLine(pv, u.lout, qp, tp);
    const bool atNext = !w.slide && ReachLine(w, u.lin, qn, tn);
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

  // Where u meets the moved line lg at offset t, judged at te: a split a hair before now is
  // judged where the corners stand now, since a corner just started cannot be followed back.
  Vec2<double> SplitPoint(Vtx const& u, Line const& lg, double t, double& te) const {
    te = std::max(t, now_);
    Vec2<double> h = Pos(u, te);
    Vec2<double> hm;
    double tm = 0;
    if (MeetLines(u.lin, u.lout, lg, hm, tm) && IsAt(u, hm, tm, true) && std::fabs(tm - te) < tol_) h = hm;
    return h;
  }

  // Whether h at te lies on the edge after x, false when it passes beside the edge.
  bool OnEdge(Vtx const& x, Vec2<double> const& h, double te) const {
    Line const& lg = x.lout;
    const Vec2<double> px = Pos(x, te), py = Pos(vs_[size_t(x.next)], te);
    const double len = (py - px).Dot(lg.d);
    const double sg = (h - px).Dot(lg.d);
    return !(len < -tol_ || sg < -tol_ || sg > len + tol_);
  }

  // The first corner, in list order, before an edge of face g that corner i splits when it reaches
  // g's line at t; -1 for none.
  int SplitEdgeOf(int i, int g, double t, Vec2<double>& h, int below = INT_MAX,
                  std::vector<int> const* among = nullptr) const {
    if (among && among->empty()) return -1;
    double te = 0;
    if (!SplitPlace(i, g, t, h, te)) return -1;
    return SplitEdgeAt(i, g, h, te, below, among);
  }

  // Where corner i meets the line of face g at t, judged at te; false where no edge can be split.
  bool SplitPlace(int i, int g, double t, Vec2<double>& h, double& te) const {
    if (edgesOf_[size_t(g)].empty() || !std::isfinite(t)) return false;
    Vtx const& u = vs_[size_t(i)];
    Line const& lg = vs_[size_t(edgesOf_[size_t(g)].front())].lout;
    if (lg.n.Dot(u.p0) - lg.c - u.t0 < -tol_) return false;
    h = SplitPoint(u, lg, t, te);
    return IsFinite2(h);
  }

  int SplitEdgeAt(int i, int g, Vec2<double> const& h, double te, int below = INT_MAX,
                  std::vector<int> const* among = nullptr) const {
    Line const& lg = vs_[size_t(edgesOf_[size_t(g)].front())].lout;
    for (int j : among ? *among : EdgesNear(lineOf_[size_t(g)], h.Dot(lg.d), te, tol_, g)) {
      if (j >= below) break;
      if (j == i || vs_[size_t(j)].next == i || IsRefused(EventId(2 + j, i, -1))) continue;
      if (among && (!vs_[size_t(j)].alive || vs_[size_t(j)].foutId != g)) continue;
      if (OnEdge(vs_[size_t(j)], h, te)) return j;
    }
    return -1;
  }

  // The split of reflex corner i that comes first, the lowest edge in list order among equals,
  // through its faces ordered by when it reaches them. Without `best`, the search stops at the end
  // of the listed reaches once they run past the present and past `floor`, and answers in `mark`
  // the offset up to which it found none (HUGE_VAL when it found one or read every face); the
  // faces it read and the first reach it met are noted for searching again.
  void OfferSplit(Cand& best, int i, double bound, double floor = HUGE_VAL, double* mark = nullptr,
                  double* first = nullptr) {
    Vtx const& u = vs_[size_t(i)];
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
    if (mark) *mark = HUGE_VAL;
    for (;; ++k) {
      if (k == r.list.size()) {
        if (!r.more) break;
        if (mark && r.last >= now_ && (found || r.last > floor)) {
          if (!found) *mark = r.last;
          break;
        }
        // The passed reaches go; a later search from before them begins the list again.
        r.list.erase(r.list.begin(), r.list.begin() + std::ptrdiff_t(r.from));
        k -= r.from;
        r.from = 0;
        r.lo = from;
        ReachMore(r, r.last);
        if (k == r.list.size()) break;
      }
      const double t = r.list[k].t;
      if (first && *first == HUGE_VAL) *first = t;
      if ((best.valid && t > best.t + tol_) || t > bound) break;
      if (found && std::max(t, now_) > at) break;
      const int g = r.list[k].g;
      if (faces_[size_t(g)] == u.fin || faces_[size_t(g)] == u.fout) continue;
      if (edgesOf_[size_t(g)].empty()) continue;
      Reader rd;
      rd.i = i;
      rd.stamp = stamp_[size_t(i)];
      rd.t = t;
      rd.placed = SplitPlace(i, g, t, rd.h, rd.te);
      rd.seq = readSeq_++;
      if (mark) Listen(g, rd);
      const int j = rd.placed ? SplitEdgeAt(i, g, rd.h, rd.te, found ? atJ : INT_MAX) : -1;
      if (j < 0) continue;
      found = true;
      at = std::max(t, now_);
      atRaw = t;
      atJ = j;
      atH = rd.h;
    }
    if (found) Offer(best, atRaw, u.slot, atH, i, -1, 2 + atJ);
  }

  // The event of corner i with its outline neighbour: an edge shrinking to nothing, or the ridge
  // of a corner between opposite faces.
  void OfferEdge(Cand& best, int i) const {
    Vtx const& u = vs_[size_t(i)];
    Vtx const& w = vs_[size_t(u.next)];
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
      if (MeetLines(u.lin, f, w.lout, qm, tm) && tm >= t0 - tol_ && IsAt(u, qm, tm, true) &&
          IsAt(w, qm, tm, true)) {
        q = qm;
        t = tm;
      }
      Offer(best, t, key, q, i, u.next, 1);
    }
  }

  // Corner i's edge event and first split read afresh, among the step's read events.
  void ReadFresh(int i) {
    if (freshAt_[size_t(i)] == freshRound_) {
      for (int sub : {0, 1}) {
        Cand const& c = sub == 0 ? freshEdge_[size_t(i)] : freshSplit_[size_t(i)];
        if (c.valid) fresh_.erase({c.t, c.key, i, sub});
      }
    }
    freshAt_[size_t(i)] = freshRound_;
    Cand& e = freshEdge_[size_t(i)];
    Cand& sp = freshSplit_[size_t(i)];
    e = Cand();
    sp = Cand();
    OfferEdge(e, i);
    if (vs_[size_t(i)].reflex && !vs_[size_t(i)].slide) OfferSplit(sp, i, HUGE_VAL);
    if (e.valid) fresh_.insert({e.t, e.key, i, 0});
    if (sp.valid) fresh_.insert({sp.t, sp.key, i, 1});
  }

  // The first event once some were refused: the first of every corner's events read afresh, by
  // time, key, corner, and edge before split. A refused event is one corner's, and only that
  // corner's events change without it; the other corners are read in the order of their kept
  // events and marks, which none of their events comes before, until the first read comes before
  // the rest. Rereading every corner at each refusal made combs of many teeth, whose near-equal
  // ridges refuse many events a step, grow as n^2.8. The kept events do not change while a step
  // tries events, so the walk goes on from where the last try left it.
  Cand NextUnrefused() {
    if (!walking_) {
      walking_ = true;
      walkOverdue_ = overdue_.begin();
      walkEvents_ = events_.begin();
      walkMarks_ = marks_.begin();
    }
    for (;;) {
      auto& od = walkOverdue_;
      auto& ev = walkEvents_;
      auto& mk = walkMarks_;
      while (od != overdue_.end() && freshAt_[size_t(std::get<1>(*od))] == freshRound_) ++od;
      while (ev != events_.end() && freshAt_[size_t(ev->i)] == freshRound_) ++ev;
      while (mk != marks_.end() && freshAt_[size_t(mk->second)] == freshRound_) ++mk;
      // The soonest a corner's event may be.
      Key head{HUGE_VAL, 0, -1, 0};
      const auto soonest = [&](Key const& k) {
        if (head.i < 0 || k < head) head = k;
      };
      if (od != overdue_.end()) soonest({now_, std::get<0>(*od), std::get<1>(*od), std::get<2>(*od)});
      if (ev != events_.end()) soonest(*ev);
      if (mk != marks_.end()) soonest({std::max(mk->first, now_), mk->second, mk->second, 1});
      if (head.i < 0 || (!fresh_.empty() && *fresh_.begin() < head)) break;
      ReadFresh(head.i);
    }
    if (fresh_.empty()) return Cand();
    Key const& k = *fresh_.begin();
    return k.sub == 0 ? freshEdge_[size_t(k.i)] : freshSplit_[size_t(k.i)];
  }

  // The corner before the edge that a split event meets.
  static int SplitEdge(Cand const& c) { return int(c.id >> 40) - 2; }

  // The corner before the edge that holds the place of corner i's kept split now, -1 for none.
  int KeptSplitEdge(int i) const {
    const int g = splitFace_[size_t(i)];
    if (!hasSplit_[size_t(i)] || g < 0 || edgesOf_[size_t(g)].empty()) return -1;
    Cand const& c = splitEv_[size_t(i)];
    return SplitEdgeAt(i, g, c.p, c.t);
  }

  // Reader r's split after an edge of face g changed. A split is kept by its face and place: it
  // stands while an edge of g still holds its place, whichever edge that is now, else every face
  // is searched again. So a long edge split far away does not make the readers along it search
  // again; the edge that names a kept split is read when it is compared or taken. A split kept
  // elsewhere gives way to one on g that a changed edge holds, when that comes first.
  void ReadAgain(int g, Reader const& r) {
    const int i = r.i;
    if (!vs_[size_t(i)].alive || stamp_[size_t(i)] != r.stamp || dirtySplit_[size_t(i)]) return;
    Vtx const& u = vs_[size_t(i)];
    const double t = r.t;
    Vec2<double> atH;
    int atJ = -1;
    if (splitFace_[size_t(i)] == g) {
      atJ = SplitEdgeOf(i, g, t, atH);
      if (atJ < 0) {
        SearchSplit(i, -HUGE_VAL);
        return;
      }
      // The same split found again keeps its place among the events.
      Cand c;
      Offer(c, t, u.slot, atH, i, -1, 2 + atJ);
      Cand& old = splitEv_[size_t(i)];
      if (hasSplit_[size_t(i)] && c.valid && old.valid && c.raw == old.raw && c.key == old.key) {
        old = c;
        return;
      }
      DropSplit(i);
    } else {
      atJ = SplitEdgeOf(i, g, t, atH, INT_MAX, &changedEdges_[size_t(g)]);
    }
    if (atJ < 0) return;
    const double at = std::max(t, now_);
    if (hasSplit_[size_t(i)]) {
      const double ct = std::max(splitEv_[size_t(i)].raw, now_);
      if (!(at < ct || (at == ct && atJ < KeptSplitEdge(i)))) return;
    }
    DropSplit(i);
    Cand c;
    Offer(c, t, u.slot, atH, i, -1, 2 + atJ);
    splitEv_[size_t(i)] = c;
    hasSplit_[size_t(i)] = 1;
    splitFace_[size_t(i)] = g;
    AddEvent({c.raw, c.key, i, 1});
  }

  // The readers of face g whose place the last event may have given or taken an edge of g, read
  // again. The event closed and opened corners only where it stands, so the places held by g's
  // edges changed only between those corners of g, as they stand from now to the latest offset a
  // reader is judged at: along a long edge, the readers far from the event are not read. Readers
  // of different corners do not touch each other's splits, and a corner's readers of several
  // faces are read in the order the faces changed, so the order within a face does not matter.
  void ReadFaceAgain(int g) {
    ReadMap const& at = readersAt_[size_t(g)];
    if (at.empty()) return;
    ++candRound_;
    cands_.clear();
    const auto add = [&](Reader const& r) {
      const int i = r.i;
      if (r.seq >= cut_[size_t(g)] || candMark_[size_t(i)] == candRound_) return;
      if (!vs_[size_t(i)].alive || stamp_[size_t(i)] != r.stamp) return;
      candMark_[size_t(i)] = candRound_;
      cands_.push_back(r);
    };
    const Vec2<double> d = LineOf(faces_[size_t(g)]).d;
    const double late = std::max(readLate_[size_t(g)], now_);
    const auto ends = std::equal_range(eventEnds_.begin(), eventEnds_.end(), std::make_pair(g, INT_MIN),
                                       [](std::pair<int, int> const& x, std::pair<int, int> const& y) { return x.first < y.first; });
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (auto e = ends.first; e != ends.second; ++e) {
      Vtx const& x = vs_[size_t(e->second)];
      for (const double te : {now_, late}) {
        const double q = Pos(x, te).Dot(d);
        lo = std::min(lo, q);
        hi = std::max(hi, q);
      }
    }
    const double m = 4 * tol_ + 1e-9 * (1 + std::max(std::fabs(lo), std::fabs(hi)));
    // Edges relinked apart from the event's corners: every reader.
    if (ends.first != ends.second && std::isfinite(lo) && std::isfinite(hi) && std::isfinite(m)) {
      for (auto it = at.lower_bound(lo - m), end = at.upper_bound(hi + m); it != end; ++it) add(it->second);
    } else {
      for (auto const& kv : at) add(kv.second);
    }
    for (Reader const& r : cands_)
      if (MayChange(g, r)) ReadAgain(g, r);
  }

  // Whether ReadAgain may do more for r than list it again: r is no longer current, its corner's
  // split is on g and may have lost its edge, or a changed edge holds its place and it would come
  // before the split its corner has.
  bool MayChange(int g, Reader const& r) const {
    const int i = r.i;
    if (!vs_[size_t(i)].alive || stamp_[size_t(i)] != r.stamp || dirtySplit_[size_t(i)]) return true;
    if (splitFace_[size_t(i)] == g) return true;
    if (!r.placed) return false;
    int hit = -1;
    for (int j : changedEdges_[size_t(g)]) {
      Vtx const& x = vs_[size_t(j)];
      if (j == i || !x.alive || x.foutId != g || x.next == i) continue;
      if (OnEdge(x, r.h, r.te)) {
        hit = j;
        break;
      }
    }
    if (hit < 0) return false;
    if (!hasSplit_[size_t(i)]) return true;
    const double at = std::max(r.t, now_), ct = std::max(splitEv_[size_t(i)].raw, now_);
    return at < ct || (at == ct && hit < KeptSplitEdge(i));
  }

  void SearchSplit(int i, double floor) {
    DropSplit(i);
    ++stamp_[size_t(i)];
    DropReads(i);
    Vtx const& u = vs_[size_t(i)];
    if (!u.reflex || u.slide) return;
    Cand c;
    double mark = HUGE_VAL, first = HUGE_VAL;
    OfferSplit(c, i, HUGE_VAL, floor, &mark, &first);
    if (c.valid) {
      splitEv_[size_t(i)] = c;
      hasSplit_[size_t(i)] = 1;
      splitFace_[size_t(i)] = vs_[size_t(SplitEdge(c))].foutId;
      AddEvent({c.raw, c.key, i, 1});
    } else if (mark != HUGE_VAL) {
      markAt_[size_t(i)] = mark;
      marks_.insert({mark, i});
    }
    if (first == HUGE_VAL) return;
    if (first <= now_) inWindow_.emplace_back(i, stamp_[size_t(i)]);
    else wakes_.push({first, i, stamp_[size_t(i)]});
  }

  // The first event as every corner's events read afresh give it, from each corner's kept events: those at or before the
  // present all count as now, in key order, then the first after.
  Cand NextEvent() {
    for (;;) {
      for (int i : dirty_) {
        if (!vs_[size_t(i)].alive) {
          dirtyEdge_[size_t(i)] = dirtySplit_[size_t(i)] = 0;
          continue;
        }
        if (dirtyEdge_[size_t(i)]) {
          DropEdge(i);
          Cand c;
          OfferEdge(c, i);
          if (c.valid) {
            edgeEv_[size_t(i)] = c;
            hasEdge_[size_t(i)] = 1;
            AddEvent({c.raw, c.key, i, 0});
          }
        }
        if (dirtySplit_[size_t(i)]) SearchSplit(i, -HUGE_VAL);
        dirtyEdge_[size_t(i)] = dirtySplit_[size_t(i)] = 0;
      }
      dirty_.clear();
      for (int g : changedFaces_) {
        std::vector<int>& e = changedEdges_[size_t(g)];
        std::sort(e.begin(), e.end());
        e.erase(std::unique(e.begin(), e.end()), e.end());
      }
      std::sort(eventEnds_.begin(), eventEnds_.end());
      for (int g : changedFaces_) ReadFaceAgain(g);
      for (int g : changedFaces_) changedEdges_[size_t(g)].clear();
      changedFaces_.clear();
      eventEnds_.clear();
      int bi = -1, bsub = 0;
      double bt = HUGE_VAL;
      if (!overdue_.empty()) {
        bi = std::get<1>(*overdue_.begin());
        bsub = std::get<2>(*overdue_.begin());
        bt = now_;
      } else if (!events_.empty()) {
        bi = events_.begin()->i;
        bsub = events_.begin()->sub;
        bt = events_.begin()->t;
      }
      if (!marks_.empty() && marks_.begin()->first < bt) {
        const auto [h, i] = *marks_.begin();
        SearchSplit(i, h);
        continue;
      }
      if (bi < 0) return Cand();
      Cand c = bsub == 0 ? edgeEv_[size_t(bi)] : splitEv_[size_t(bi)];
      if (bsub == 1) {
        // The edge that holds the split's place now names the event.
        const int j = KeptSplitEdge(bi);
        if (j < 0) {
          SearchSplit(bi, -HUGE_VAL);
          continue;
        }
        c.id = EventId(2 + j, bi, -1);
      }
      c.t = std::max(c.raw, now_);
      return c;
    }
  }

  // The height frame of the roof: eave height and tan(slope), read from the faces.
  void CalcHeights(double& h0, double& tanA) const {
    RoofSurf* f = nullptr;
    for (int i : live_)
      if (vs_[size_t(i)].alive) {
        f = vs_[size_t(i)].fin;
        break;
      }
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
    const int n = alive_;
    const int base = int(vs_.size());  // new corners are numbered from here while the event is made
    double t = c.t;
    Vec2<double> p = c.p;
    // Corners at the event (1) and those of them already in a chain (2), cleared on the way out.
    // Off the line of its outgoing face, a corner is neither at p nor before an edge through p;
    // a corner between opposite faces is read whatever its lines.
    std::vector<int> near;
    const auto findNear = [&] {
      near.clear();
      const double reach = 2 * tol_;
      MakeGroups();
      ++lineStamp_;
      // A line of many edges gives those near p, once for all its faces.
      const auto take = [&](int g) {
        const int line = lineOf_[size_t(g)];
        if (edgeLines_[size_t(line)].edges < kIndexMin) {
          near.insert(near.end(), edgesOf_[size_t(g)].begin(), edgesOf_[size_t(g)].end());
        } else if (lineSeen_[size_t(line)] != lineStamp_) {
          lineSeen_[size_t(line)] = lineStamp_;
          std::vector<int> const& e = EdgesNear(line, p.Dot(LineOf(faces_[size_t(g)]).d), t, reach);
          near.insert(near.end(), e.begin(), e.end());
        }
      };
      for (int g : loneOn_) {
        double const* l = faceLine_[size_t(g)].data();
        if (std::fabs((l[0] * p.x + l[1] * p.y) - l[2] - t) < reach) take(g);
      }
      for (FaceGroup const& grp : groups_) {
        if (grp.onOutline.empty()) continue;
        // The miss falls as the offset grows: the faces within reach are a range.
        const double a = grp.nx * p.x + grp.ny * p.y;
        const auto miss = [&](size_t k) { return (a - faceC_[size_t(grp.byC[k])]) - t; };
        size_t lo = 0, hi = grp.byC.size();
        while (lo < hi) {
          const size_t mid = (lo + hi) / 2;
          if (miss(mid) < reach) hi = mid;
          else lo = mid + 1;
        }
        size_t end = lo;
        hi = grp.byC.size();
        while (end < hi) {
          const size_t mid = (end + hi) / 2;
          if (miss(mid) > -reach) end = mid + 1;
          else hi = mid;
        }
        for (auto it = grp.onOutline.lower_bound(int(lo)); it != grp.onOutline.end() && size_t(*it) < end;) {
          const int g = grp.byC[size_t(*it)];
          take(g);
          EdgeLine const& line = edgeLines_[size_t(lineOf_[size_t(g)])];
          it = line.edges < kIndexMin ? std::next(it) : grp.onOutline.lower_bound(std::max(*it + 1, line.endPlace));
        }
      }
      // It stays where it started, whatever its lines: found by its place.
      for (auto it = slideAt_.lower_bound(p.x - reach); it != slideAt_.end() && it->first <= p.x + reach; ++it)
        near.push_back(it->second);
      std::sort(near.begin(), near.end());
      near.erase(std::unique(near.begin(), near.end()), near.end());
      near.erase(std::remove_if(near.begin(), near.end(), [&](int i) { return !vs_[size_t(i)].alive; }), near.end());
    };
    findNear();
    std::vector<int> ordered;
    for (int i : near)
      if (IsAt(vs_[size_t(i)], p, t)) ordered.push_back(i);
    for (int f : c.forced)
      if (f >= 0 && std::find(ordered.begin(), ordered.end(), f) == ordered.end()) ordered.push_back(f);
    // An event of crowded rings alone is made where their faces meet.
    if (AddCrowdedRings(ordered, p, t)) findNear();
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    struct Clear {
      std::vector<char>& flag;
      std::vector<int> const& of;
      ~Clear() {
        for (int i : of) flag[size_t(i)] = 0;
      }
    } clear{at_, ordered};
    for (int i : ordered) at_[size_t(i)] = 1;
    const auto arr = [&](int i) { return i < base && at_[size_t(i)] != 0; };
    std::vector<Rec> recs;
    std::vector<int> closing;
    for (int i : ordered) {
      if (at_[size_t(i)] == 2) continue;
      int first = i;
      bool whole = false;
      for (int k = 0; k < n; ++k) {
        const int pv = vs_[size_t(first)].prev;
        if (!arr(pv)) break;
        if (pv == i) {
          whole = true;
          break;
        }
        first = pv;
      }
      int last = first;
      at_[size_t(first)] = 2;
      closing.push_back(first);
      for (int k = 0; k < n; ++k) {
        const int nx = vs_[size_t(last)].next;
        if (!arr(nx) || at_[size_t(nx)] == 2) break;
        last = nx;
        at_[size_t(last)] = 2;
        closing.push_back(last);
      }
      if (whole) continue;
      recs.push_back({vs_[size_t(first)].fin, vs_[size_t(last)].fout, vs_[size_t(first)].prev,
                      vs_[size_t(last)].next, false});
    }
    for (int i : near) {
      const int j = vs_[size_t(i)].next;
      if (arr(i) || arr(j)) continue;
      // Off the edge's face line, not off the chord of its corners: a corner between opposite
      // faces stays where it started, and the chord from there leans off the line as time goes.
      Line const& lf = vs_[size_t(i)].lout;
      if (!(std::fabs(lf.n.Dot(p) - lf.c - t) < tol_)) continue;
      // Along the face's own way: an edge that a corner between opposite faces runs back over
      // at once holds no point, though the chord to where that corner started may pass it.
      const Vec2<double> a = Pos(vs_[size_t(i)], t), b = Pos(vs_[size_t(j)], t);
      const double len = (b - a).Dot(lf.d), s = (p - a).Dot(lf.d);
      if (!(s > 0 && s < len)) continue;
      recs.push_back({vs_[size_t(i)].fout, vs_[size_t(i)].fout, i, j, true});
    }
    // Each new corner joins an edge leaving the point with the next edge arriving anticlockwise,
    // closest pairs first. The closest pair is always adjacent round the point, so that order is
    // the matching of brackets round the circle: one sort by angle and one pass with a stack. An
    // arriving edge a hair (1e-9 rad) before a leaving one counts as just after it.
    const int m = int(recs.size());
    std::vector<int> inOf(size_t(m), -1);
    {
      struct Dir {
        double a;
        int kind;  // 0 leaving, 1 arriving
        int r;
      };
      std::vector<Dir> dirs;
      dirs.reserve(size_t(2 * m));
      for (int o = 0; o < m; ++o) {
        dirs.push_back({AngleOf(LineOf(recs[size_t(o)].fout).d), 0, o});
        double a = AngleOf(-LineOf(recs[size_t(o)].fin).d) + 1e-9;
        if (a > M_PI) a -= 2 * M_PI;
        dirs.push_back({a, 1, o});
      }
      // Among equals the lowest leaving edge takes the first arriving one, the lowest of those.
      std::sort(dirs.begin(), dirs.end(), [](Dir const& x, Dir const& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.kind != y.kind) return x.kind < y.kind;
        return x.kind == 0 ? x.r > y.r : x.r < y.r;
      });
      // Round the circle from just after the lowest running count of leaving less arriving edges,
      // every arriving edge finds its leaving one open.
      size_t start = 0;
      int depth = 0, low = 0;
      for (size_t k = 0; k < dirs.size(); ++k) {
        depth += dirs[k].kind == 0 ? 1 : -1;
        if (depth < low) {
          low = depth;
          start = k + 1;
        }
      }
      std::vector<int> open;
      for (size_t k = 0; k < dirs.size(); ++k) {
        Dir const& d = dirs[(start + k) % dirs.size()];
        if (d.kind == 0) {
          open.push_back(d.r);
        } else if (!open.empty()) {
          inOf[size_t(open.back())] = d.r;
          open.pop_back();
        }
      }
      for (int o = 0; o < m; ++o)
        if (inOf[size_t(o)] < 0) return 0;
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
    // The links the event sets, over those of the kept outline.
    std::map<int, int> nextSet, prevSet;
    const auto nextOf = [&](int i) {
      auto it = nextSet.find(i);
      return it != nextSet.end() ? it->second : vs_[size_t(i)].next;
    };
    const auto prevOf = [&](int i) {
      auto it = prevSet.find(i);
      return it != prevSet.end() ? it->second : vs_[size_t(i)].prev;
    };
    for (int o = 0; o < m; ++o) {
      Rec const& ri = recs[size_t(inOf[size_t(o)])];
      Rec const& ro = recs[size_t(o)];
      if (inOf[size_t(o)] == o && ro.through) continue;
      if (ri.fin == ro.fout) {
        nextSet[ri.prev] = ro.next;
        prevSet[ro.next] = ri.prev;
        continue;
      }
      const int id = base + int(nv.size());
      nv.push_back({ri.fin, ro.fout, ri.prev, ro.next, false});
      nextSet[ri.prev] = id;
      prevSet[ro.next] = id;
    }
    for (NewV& v : nv) {
      if (v.prev != v.next) continue;
      const int id = int(&v - nv.data()) + base;
      const int mm = v.prev;
      if (mm < base && nextOf(mm) == id && prevOf(mm) == id) {
        v.drop = true;
        closing.push_back(mm);
      }
    }
    for (auto const& [i, nx] : nextSet)
      if (i < base && !arr(i) && nx == i) closing.push_back(i);
    if (IsNoChange(closing, nv, p, t)) return -1;

    double h0 = 0, tanA = 0;
    CalcHeights(h0, tanA);
    const Vec3<double> x = frame_.O + frame_.I * p.x + frame_.J * p.y + frame_.K * (h0 + t * tanA);
    RoofPnt* pt = FindPoint(p, t);
    if (!pt) {
      pt = RoofPnt::NewEmpty(x, p);
      pt->time = t;
      points_.AddOwned(pt, 64);
      pointsByX_.emplace(p.x, points_.count - 1);
    }
    std::vector<int> closed;
    for (int i : closing) {
      RoofSlope* s = vs_[size_t(i)].s;
      if (s->endPnt) continue;
      SSlave<RoofSlope> r;
      r = s;
      pt->ConnectEndPntSlope(r);
      s->frontNext = nullptr;
      s->frontPrev = nullptr;
      closed.push_back(i);
    }
    std::vector<RoofSlope*> made(nv.size(), nullptr);
    for (size_t k = 0; k < nv.size(); ++k) {
      if (nv[k].drop) continue;
      made[k] = NewSlope(pt, nv[k].a, nv[k].b);
    }
    // Slots of the outline after the event, -1 for a corner not made.
    const auto slotOf = [&](int id) { return id < base ? id : made[size_t(id - base)] ? made[size_t(id - base)]->index : -1; };
    const auto slopeOf = [&](int id) -> RoofSlope* { return id < base ? vs_[size_t(id)].s : made[size_t(id - base)]; };
    for (size_t k = 0; k < nv.size(); ++k) {
      if (!made[k]) continue;
      made[k]->frontPrev = slopeOf(nv[k].prev);
      made[k]->frontNext = slopeOf(nv[k].next);
    }
    // Corners whose links the event did not set keep them; on the first step none were written.
    const auto writeLinks = [&](int i) {
      RoofSlope* s = vs_[size_t(i)].s;
      if (s->endPnt) return;
      s->frontNext = slopeOf(nextOf(i));
      s->frontPrev = slopeOf(prevOf(i));
    };
    if (!linksWritten_) {
      for (int i : live_)
        if (vs_[size_t(i)].alive) writeLinks(i);
      linksWritten_ = true;
    } else {
      for (auto const& kv : nextSet)
        if (kv.first < base) writeLinks(kv.first);
      for (auto const& kv : prevSet)
        if (kv.first < base) writeLinks(kv.first);
    }
    SortAcw(pt);

    // The kept outline follows: closed corners go, new ones come, links move.
    std::vector<int> check;
    for (int i : closed) {
      check.push_back(vs_[size_t(i)].prev);
      check.push_back(vs_[size_t(i)].next);
      Close(i);
      eventEnds_.emplace_back(vs_[size_t(i)].finId, i);
      eventEnds_.emplace_back(vs_[size_t(i)].foutId, i);
    }
    Grow(size_t(slopes_.count));
    std::vector<int> opened;
    for (size_t k = 0; k < nv.size(); ++k) {
      if (!made[k]) continue;
      const int i = made[k]->index;
      if (i < base || i >= slopes_.count || slopes_.items[i] != made[k]) {
        rebuild_ = true;
        return 1;
      }
      Vtx& u = vs_[size_t(i)];
      u = Vtx();
      u.s = made[k];
      u.slot = i;
      u.fin = nv[k].a;
      u.fout = nv[k].b;
      u.p0 = pt->pnt2D;
      u.t0 = pt->time;
      u.prev = slotOf(nv[k].prev);
      u.next = slotOf(nv[k].next);
      live_.push_back(i);
      opened.push_back(i);
      check.push_back(i);
    }
    for (int i : opened) {
      Open(i);
      FaceChanged(vs_[size_t(i)].foutId, i);
      eventEnds_.emplace_back(vs_[size_t(i)].finId, i);
      eventEnds_.emplace_back(vs_[size_t(i)].foutId, i);
    }
    for (auto const& [i, nx] : nextSet) {
      if (i >= base || !vs_[size_t(i)].alive) continue;
      vs_[size_t(i)].next = slotOf(nx);
      MarkDirty(i);
      FaceChanged(vs_[size_t(i)].foutId, i);
      check.push_back(i);
    }
    for (auto const& [i, pv] : prevSet) {
      if (i >= base || !vs_[size_t(i)].alive) continue;
      vs_[size_t(i)].prev = slotOf(pv);
      MarkDirty(i);
      check.push_back(i);
    }
    // A corner left linked to one that is closed or not made: the next step reads the slopes.
    for (int i : check) {
      if (i < 0 || !vs_[size_t(i)].alive) continue;
      Vtx const& u = vs_[size_t(i)];
      if (u.prev < 0 || u.next < 0 || !vs_[size_t(u.prev)].alive || !vs_[size_t(u.next)].alive) rebuild_ = true;
    }
    if (deadInLive_ > int(live_.size()) / 2) {
      size_t keep = 0;
      for (int i : live_)
        if (vs_[size_t(i)].alive) live_[keep++] = i;
      live_.resize(keep);
      deadInLive_ = 0;
    }
    return 1;
  }

  // A ring of the outline whose corners stand near the event and whose edges' lines all pass
  // within a few tolerances of one point near it, at its offset, leaves no room for a roof point
  // apart from that one: what it would still make lies within those few tolerances of the point's
  // height. It closes there whole, however many corners it has. Corner by corner, the rounded
  // outlines of nearly regular shapes crowd their apex with such rings, whose events make more
  // corners than they close. Answers whether every corner of the event is in such a ring; the
  // event then moves p to where the first ring's faces meet.
  //
  // A ring that is all of the open outline closes at one point as well when its lines pass it
  // within the caller's tolerance, a hair later than now or farther aside: nothing else is left
  // to happen before, and the rounding of a nearly regular outline's corners moves its lines by
  // more than the step's tolerance. Two of an event's three lines nearly parallel place it far
  // from where the rest meet, in place and in height. So does a run of as many corners whose
  // lines, and the line before its first corner, all pass one point so closely: the run closes
  // there, and the faces at its two ends meet in a new corner, as where a wing leaves a star.
  bool AddCrowdedRings(std::vector<int>& ordered, Vec2<double>& p, double& t) {
    const double fit = 5 * tol_, span = 100 * tol_;
    const double wholeFit = std::max(fit, std::min(tolIn_, kCrowdFit * extent_));
    const double wholeSpan = std::max(span, kCrowdSpan * extent_);
    const auto passesWithin = [&](int i, double reach) {
      if (i < 0 || !vs_[size_t(i)].alive) return false;
      Vtx const& u = vs_[size_t(i)];
      return std::fabs(u.lout.n.Dot(p) - u.lout.c - t) <= reach && (Pos(u, t) - p).Length() <= reach;
    };
    const auto passes = [&](int i) { return passesWithin(i, wholeSpan); };
    ++ringStamp_;
    std::vector<int> ring;
    std::vector<std::pair<size_t, Vec2<double>>> rings;  // ends in found, and meeting points
    std::vector<int> found;
    const size_t count = ordered.size();
    size_t inRings = 0;
    for (size_t k = 0; k < count; ++k) {
      int j = ordered[k];
      if (j < 0) continue;
      if (ringMark_[size_t(j)] == ringStamp_) {
        if (ringIn_[size_t(j)] == ringStamp_) ++inRings;
        continue;
      }
      ring.clear();
      // A run of crowded corners is read from its first one, wherever the event's corner sits.
      int start = j;
      if (passes(start))
        for (int m = 0; m < alive_; ++m) {
          const int pv = vs_[size_t(start)].prev;
          if (pv == j || !passes(pv) || ringMark_[size_t(pv)] == ringStamp_) break;
          start = pv;
        }
      j = start;
      bool whole = false;
      while (passes(j) && ringMark_[size_t(j)] != ringStamp_) {
        ringMark_[size_t(j)] = ringStamp_;
        ring.push_back(j);
        j = vs_[size_t(j)].next;
        if (j == start) {
          whole = true;
          break;
        }
      }
      // A run of many corners closes the same way; its two outer faces go on from the point.
      const bool run = !whole && ring.size() >= kCrowdCorners;
      const bool crowd = run || (whole && ring.size() == size_t(alive_) && ring.size() >= kCrowdCorners);
      if (whole ? ring.size() <= 3 : !run) continue;
      if (!crowd && !std::all_of(ring.begin(), ring.end(), [&](int i) { return passesWithin(i, span); })) continue;
      Vec2<double> q;
      double tq = t;
      if (!(crowd ? RingMeetsAtOnePoint(ring, run, p, t, wholeFit, wholeSpan, wholeSpan, q, tq)
                  : RingMeetsAtOnePoint(ring, false, p, t, fit, span, fit, q, tq)))
        continue;
      for (int i : ring) ringIn_[size_t(i)] = ringStamp_;
      ++inRings;
      found.insert(found.end(), ring.begin(), ring.end());
      rings.emplace_back(found.size(), q);
      if (crowd && std::fabs(tq - t) > fit) t = tq;
    }
    if (rings.empty()) return false;
    if (inRings == count) {
      ordered.insert(ordered.end(), found.begin(), found.end());
      if ((rings.front().second - p).Length() < tol_) return false;
      p = rings.front().second;
      return true;
    }
    // Beside other corners the point stays: only rings that meet at it close there.
    size_t from = 0;
    for (auto const& [end, q] : rings) {
      if ((q - p).Length() < tol_) ordered.insert(ordered.end(), found.begin() + std::ptrdiff_t(from), found.begin() + std::ptrdiff_t(end));
      from = end;
    }
    return false;
  }

  // Whether the lines of the ring's edges pass within fit of one point at one offset, by least
  // squares about the event (p, t), that point q within reach of p and that offset tq from fit
  // before t to late after it.
  bool RingMeetsAtOnePoint(std::vector<int> const& ring, bool open, Vec2<double> const& p, double t, double fit,
                           double reach, double late, Vec2<double>& q, double& tq) const {
    // The lines of the ring's edges, and of the edge before an open run's first corner.
    const auto lineAt = [&](size_t k) -> Line const& {
      return k < ring.size() ? vs_[size_t(ring[k])].lout : vs_[size_t(ring.front())].lin;
    };
    const size_t lines = ring.size() + (open ? 1 : 0);
    // Rows (n.x, n.y, -1) · (dx, dy, dt) = r, r the line's miss of (p, t).
    double a[3][3] = {}, b[3] = {};
    for (size_t k = 0; k < lines; ++k) {
      Line const& l = lineAt(k);
      const double row[3] = {l.n.x, l.n.y, -1};
      const double r = -(l.n.Dot(p) - l.c - t);
      for (int u = 0; u < 3; ++u) {
        b[u] += row[u] * r;
        for (int w = 0; w < 3; ++w) a[u][w] += row[u] * row[w];
      }
    }
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!(std::fabs(det) > 1e-12)) return false;
    double x[3];
    for (int c = 0; c < 3; ++c) {
      double m[3][3];
      for (int u = 0; u < 3; ++u)
        for (int w = 0; w < 3; ++w) m[u][w] = w == c ? b[u] : a[u][w];
      x[c] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
             det;
    }
    q = p + Vec2<double>(x[0], x[1]);
    tq = t + x[2];
    // The ring has to close now and here, not a little later or aside, but as far as allowed.
    if (!IsFinite2(q) || !(tq - t >= -fit && tq - t <= late) || !((q - p).Length() <= reach)) return false;
    for (size_t k = 0; k < lines; ++k) {
      Line const& l = lineAt(k);
      if (!(std::fabs(l.n.Dot(q) - l.c - tq) <= fit)) return false;
    }
    return true;
  }

  // Every corner the event closes would start again, between the same faces, where it started.
  template <class NewV>
  bool IsNoChange(std::vector<int> const& closing, std::vector<NewV> const& nv, Vec2<double> const& p,
                  double t) const {
    if (nv.size() < closing.size()) return false;
    // The closing corners by their faces, each taken at most once.
    std::vector<std::pair<std::pair<RoofSurf const*, RoofSurf const*>, size_t>> byFaces;
    byFaces.reserve(closing.size());
    for (size_t k = 0; k < closing.size(); ++k) {
      Vtx const& u = vs_[size_t(closing[k])];
      byFaces.push_back({{u.fin, u.fout}, k});
    }
    std::sort(byFaces.begin(), byFaces.end());
    std::vector<char> taken(closing.size(), 0);
    size_t made = 0;
    for (NewV const& v : nv) {
      if (v.drop) continue;
      ++made;
      bool found = false;
      const std::pair<RoofSurf const*, RoofSurf const*> faces(v.a, v.b);
      auto it = std::lower_bound(byFaces.begin(), byFaces.end(), std::make_pair(faces, size_t(0)));
      for (; it != byFaces.end() && it->first == faces && !found; ++it) {
        const size_t k = it->second;
        Vtx const& u = vs_[size_t(closing[k])];
        if (taken[k]) continue;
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
    int bestJ = -1;
    for (auto it = pointsByX_.lower_bound(p.x - 2 * tol_); it != pointsByX_.end() && it->first <= p.x + 2 * tol_; ++it) {
      RoofPnt* q = points_.items[it->second];
      if (bestJ >= 0 && it->second > bestJ) continue;
      if (q && q->slopes.count > 0 && std::fabs(q->time - t) < tol_ && (q->pnt2D - p).Length() < tol_) bestJ = it->second;
    }
    return bestJ >= 0 ? points_.items[bestJ] : nullptr;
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
