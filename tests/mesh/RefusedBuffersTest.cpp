// Memory refused to the older kernels and helpers, one request at a time: each operation answers
// its refusal (null, false, nothing added), leaves what it was handed as it was, frees what it
// made on the way (the leak check at the program's end sees the rest), and notes the refusal for
// the build. The whole run, when nothing is refused, gives the operation's usual answer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/containers/ContFnc.h"
#include "foundation/containers/LegacyArrays.h"
#include "foundation/text/DynamicString.h"
#include "geometry/Points.h"
#include "geometry/Polygon2D.h"
#include "mesh/PntListTable.h"
#include "mesh/repair/IndexListFnc.h"
#include "mesh/repair/TriplePolygon.h"
#include "support/RefusedBuffers.h"

namespace refused_buffers_test {

namespace {

std::string Ints(const int* a, int n) {
  std::ostringstream s;
  s << "[";
  for (int k = 0; k < n; ++k) s << (k ? " " : "") << a[k];
  return s.str() + "]";
}

// Tells a record as count/capacity and then each polygon's indices, so "2/3 [1 2 3] [4 5 6 7]"
// also shows whether a refused growth changed the room. Null, which allocmesh answers when
// refused, tells as none.
std::string Mesh(const st_MESH* m) {
  if (!m) return "none";
  std::ostringstream s;
  s << m->count << "/" << m->capacity;
  for (int j = 0; j < m->count; ++j) s << " " << Ints(m->polygons[j], m->counts[j]);
  return s.str();
}

std::string Ring(const st_StackInt* r) {
  std::ostringstream s;
  s << "(";
  // The ring is closed, its last item pointing back to r, so the walk stops there or at a null
  // next.
  for (const st_StackInt* p = r; p; p = p->next == r ? nullptr : p->next) s << (p == r ? "" : " ") << p->value;
  return s.str() + ")";
}

// freemesh empties a record but leaves the record itself, as its use on a local one in the
// splitPoly case shows, so a heap record needs std::free after it. Null is let through because a
// refused operation hands back none.
void Drop(st_MESH*& m) {
  if (!m) return;
  freemesh(m);
  std::free(m);
  m = nullptr;
}

// The L hexagon, anticlockwise in the ground plane.
struct LHex {
  std::vector<Vec3<double>> p3 = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  std::vector<Vec2<double>> planar = std::vector<Vec2<double>>(6);
  std::vector<int> list = {0, 1, 2, 3, 4, 5}, scratch = std::vector<int>(6);
};

// One operation with its expected texts. run is called over and over, with a different request
// refused or with none, so it must build its data afresh, make its requests in the same order each
// time and free what it made in every outcome.
struct Case {
  const char* what;
  // Runs the operation once and tells what it answered and what it left.
  std::function<std::string()> run;
  // What a refused run tells ("" where it depends on the request refused), and the whole run.
  std::string refused, whole;
};

std::vector<Case> Cases() {
  std::vector<Case> c;
  c.push_back({"allocmesh", [] {
                 st_MESH* m = allocmesh(4);
                 const std::string s = Mesh(m);
                 Drop(m);
                 return s;
               },
               "none", "0/4"});
  c.push_back({"addpolytomesh onto a full record", [] {
                 st_MESH* m;
                 {
                   // The set-up has its own scope, which ends before the operation under test: the
                   // one refused text fits every request only if these two calls are spared. The
                   // record is left full, 1/1, so the next polygon has to ask for memory.
                   UnrefusedBuffers u;
                   m = allocmesh(1);
                   const int first[] = {1, 2, 3};
                   addpolytomesh(m, first, 3, 0, 0);
                 }
                 const int next[] = {4, 5, 6, 7};
                 const bool added = addpolytomesh(m, next, 4, 1, 2);
                 const std::string s = (added ? "added " : "refused ") + Mesh(m);
                 Drop(m);
                 return s;
               },
               "refused 1/1 [1 2 3]", "added 2/3 [1 2 3] [4 5 6 7]"});
  c.push_back({"addstacktomesh", [] {
                 st_MESH* m;
                 st_StackInt* ring;
                 {
                   UnrefusedBuffers u;
                   // No room at all, so the first add must grow the record, 0/0 to 1/1. The ring
                   // is told after the call and freed here in both outcomes: adding never takes it
                   // over.
                   m = allocmesh(0);
                   const int l[] = {7, 8, 9};
                   ring = createStackInt(l, 3);
                 }
                 const bool added = addstacktomesh(m, ring, 0, 1);
                 const std::string s = (added ? "added " : "refused ") + Mesh(m) + " " + Ring(ring);
                 freeStackInt(ring);
                 Drop(m);
                 return s;
               },
               "refused 0/0 (7 8 9)", "added 1/1 [7 8 9] (7 8 9)"});
  // Both triangulations share one body; maxEdg is captured by value since run is called after the
  // loop has ended. Six corners give 6 - 2 = 4 triangles, and list must read as before even then.
  for (bool maxEdg : {false, true})
    c.push_back({maxEdg ? "triplePolygonMaxEdg" : "triplePolygon", [maxEdg] {
                   LHex h;
                   st_MESH* m = maxEdg ? triplePolygonMaxEdg(h.p3.data(), h.planar.data(), h.list.data(), 6)
                                       : triplePolygon(h.p3.data(), h.planar.data(), h.list.data(), 6);
                   const std::string s = (m ? std::to_string(m->count) + " triangles " : "none ") + Ints(h.list.data(), 6);
                   Drop(m);
                   return s;
                 },
                 "none [0 1 2 3 4 5]", "4 triangles [0 1 2 3 4 5]"});
  c.push_back({"makePolyConvex", [] {
                 LHex h;
                 st_MESH* tri;
                 {
                   UnrefusedBuffers u;
                   tri = triplePolygon(h.p3.data(), h.planar.data(), h.list.data(), 6);
                 }
                 st_MESH* parts = makePolyConvex(h.scratch.data(), h.p3.data(), h.planar.data(), tri);
                 const std::string s = parts ? std::to_string(parts->count) + " parts" : "none";
                 // tri is not dropped here: the leak check counts on makePolyConvex to have dealt
                 // with it whether it answers parts or null.
                 Drop(parts);
                 return s;
               },
               "none", "2 parts"});
  c.push_back({"splitPoly", [] {
                 // The same L run clockwise from its inward corner (1, 1). The cut joins corner 0
                 // to corner 3, (0, 0), so both parts name 0 and 3: [0 1 2 3] and [3 4 5 0]. A
                 // split sets n to 0 but leaves the list itself alone.
                 std::vector<Vec2<double>> planar = {{1, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 2}, {1, 2}};
                 std::vector<int> l = {0, 1, 2, 3, 4, 5};
                 int n = 6;
                 st_MESH out;
                 const bool split = splitPoly(planar.data(), l.data(), &n, &out);
                 const std::string s =
                     (split ? "split " : "whole ") + std::to_string(n) + " " + Ints(l.data(), 6) + " " + Mesh(&out);
                 freemesh(&out);
                 return s;
               },
               "whole 6 [0 1 2 3 4 5] 0/0", "split 0 [0 1 2 3 4 5] 2/6 [0 1 2 3] [3 4 5 0]"});
  // The merge runs pairwise where its sort has no room: the same answer.
  c.push_back({"mergePolyPoints", [] {
                 // Points 1 and 2 coincide, and so do 0 and 4; the later index gives way to the
                 // earlier, so 2 becomes 1 and 4 becomes 0. A refusal changes no answer here, yet
                 // it must still be noted.
                 const std::vector<Vec3<double>> p = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
                 std::vector<int> l = {0, 1, 2, 3, 4};
                 mergePolyPoints(const_cast<Vec3<double>*>(p.data()), l.data(), 5);
                 return Ints(l.data(), 5);
               },
               "[0 1 1 3 0]", "[0 1 1 3 0]"});
  c.push_back({"createArray123INT", [] {
                 int* a = createArray123INT(4);
                 const std::string s = a ? Ints(a, 4) : "none";
                 std::free(a);
                 return s;
               },
               "none", "[0 1 2 3]"});
  c.push_back({"createStackInt", [] {
                 const int l[] = {1, 2, 3, 4};
                 st_StackInt* r = createStackInt(l, 4);
                 const std::string s = r ? Ring(r) : "none";
                 freeStackInt(r);
                 return s;
               },
               "none", "(1 2 3 4)"});
  c.push_back({"includeStackInt", [] {
                 st_StackInt* r;
                 {
                   UnrefusedBuffers u;
                   const int l[] = {1, 2};
                   r = createStackInt(l, 2);
                 }
                 const bool made = includeStackInt(r, 9) != nullptr;
                 const std::string s = (made ? "made " : "refused ") + Ring(r);
                 freeStackInt(r);
                 return s;
               },
               "refused (1 2)", "made (1 2 9)"});
  c.push_back({"releaseStackInt into a short buffer", [] {
                 st_StackInt* r;
                 int* buf;
                 {
                   UnrefusedBuffers u;
                   const int l[] = {5, 6, 7};
                   r = createStackInt(l, 3);
                   buf = createArray123INT(2);
                 }
                 // Three values do not fit in two, so the call must get a larger buffer. Refused,
                 // it hands back the same one and sets n to 0, which is why two entries are told
                 // by a fixed length there: they show [0 1] was not overwritten. The ring stays
                 // the caller's to free.
                 int* const had = buf;
                 int n = 2;
                 buf = releaseStackInt(r, buf, &n);
                 const std::string s = std::string(buf == had ? "same " : "new ") + std::to_string(n) + " " +
                                       Ints(buf, buf == had ? 2 : n);
                 std::free(buf);
                 freeStackInt(r);
                 return s;
               },
               "same 0 [0 1]", "new 3 [5 6 7]"});
  c.push_back({"sortPntArrayT", [] {
                 int order[] = {0, 1, 2};
                 double w[] = {3, 1, 2};
                 // Indices and weights move as pairs: 3 1 2 sorts to 1 2 3, which carries 0 1 2 to
                 // 1 2 0. A refusal must leave both arrays unsorted, not just one.
                 sortPntArrayT(order, w, 3);
                 return Ints(order, 3) + " " + std::to_string(int(w[0])) + std::to_string(int(w[1])) +
                        std::to_string(int(w[2]));
               },
               "[0 1 2] 312", "[1 2 0] 123"});
  c.push_back({"InsertItemToCont", [] {
                 Container<DynamicString<char>> c;
                 {
                   UnrefusedBuffers u;
                   for (const char* t : {"a", "b"}) c.AddOwned(new DynamicString<char>(t), 2);
                 }
                 DynamicString<char>* x;
                 {
                   UnrefusedBuffers u;
                   x = new DynamicString<char>("x");
                 }
                 // Two items in room for two force a growth. The returned array replaces c.items,
                 // while count and capacity change in place, so all three have to be taken from
                 // the same call to agree.
                 c.items = InsertItemToCont(c.items, c.count, c.capacity, x, 1, 1);
                 std::string s = std::to_string(c.count) + "/" + std::to_string(c.capacity);
                 for (int k = 0; k < c.count; ++k) s += std::string(" ") + c.items[k]->Text();
                 if (c.count == 2) delete x;  // not taken: still ours
                 return s;
               },
               "2/2 a b", "3/3 a x b"});
  c.push_back({"DynamicString::Printf", [] {
                 DynamicString<char> t;
                 {
                   UnrefusedBuffers u;
                   t.SetString("kept");
                 }
                 const int r = t.Printf(64, "%d", 12345);
                 return std::to_string(r) + " " + t.Text();
               },
               "-1 kept", "5 12345"});
  c.push_back({"DynamicString::EncodeCmdLine", [] {
                 DynamicString<char> t;
                 {
                   UnrefusedBuffers u;
                   t.SetString("a;b");
                 }
                 // The semicolon, ASCII 3b in hex, is written as _3b, so a;b becomes a_3bb, the
                 // last b being the text's own. No answer is read here: a refusal shows in the
                 // kept text and the note alone.
                 t.EncodeCmdLine();
                 return std::string(t.Text());
               },
               "a;b", "a_3bb"});
  c.push_back({"DynamicString::DecodeCmdLine", [] {
                 DynamicString<char> t;
                 {
                   UnrefusedBuffers u;
                   t.SetString("a_3bb");
                 }
                 const bool ok = t.DecodeCmdLine();
                 return std::string(ok ? "decoded " : "kept ") + t.Text();
               },
               "kept a_3bb", "decoded a;b"});
  c.push_back({"Polygon2D::CalculateInnerAngles", [] {
                 Points<double> pts;
                 DynamicArray<int> ids;
                 DynamicArray<double> out;
                 Polygon2D<Points<double>, double>* pol;
                 {
                   UnrefusedBuffers u;
                   for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0)})
                     ids.Add(pts.AddNewPoint(p, 4), 4);
                   pol = new Polygon2D<Points<double>, double>(pts, ids, true, true, false, nullptr, false);
                   // One old entry in room for one: three angles need a growth, and 3/3 rather
                   // than a count of 4 shows that they replace the 9 instead of following it. Only
                   // sizes are told, not the angles.
                   out.Add(9, 1);
                 }
                 pol->CalculateInnerAngles(out);
                 const std::string s = std::to_string(out.count) + "/" + std::to_string(out.capacity);
                 delete pol;
                 return s;
               },
               "1/1", "3/3"});
  c.push_back({"PntListTable", [] {
                 PntListTable<int> t;
                 t.Size(3);
                 // Add runs for all three points even when Size was refused, so it has to bear a
                 // point the table has no list for; the later loops go by t.count.
                 for (int p = 0; p < 3; ++p) t.Add(p, 10 + p);
                 t.BulkBegin();
                 for (int p = 0; p < t.count; ++p) t.BulkCount(p);
                 t.BulkPlace();
                 for (int p = 0; p < t.count; ++p) t.BulkAdd(p, 20 + p);
                 // Only what the table holds is told: a list it could not grow stays short.
                 std::string s = std::to_string(t.count) + ":";
                 for (int p = 0; p < t.count; ++p) s += " " + Ints(t.items[p]->items, t.items[p]->count);
                 return s;
               },
               "", "3: [10 20] [11 21] [12 22]"});
  return c;
}

}  // namespace

TEST(RefusedBuffers, EachRefusalLeavesTheDataAndIsNoted) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const long runs = EachBufferRefused(
        [&] { c.run(); },
        [&](long k) {
          // A second run with the same refusal tells what that run left.
          if (!c.refused.empty()) {
            // Clears the note of the first run, so the one checked below comes from the repeat.
            // With refused empty there is no repeat, and the first run's own note is checked.
            TakeBuildRefusal();
            RefuseBufferAfter(k);
            EXPECT_EQ(c.run(), c.refused) << "request " << k;
            RefuseBufferAfter(-1);
          }
          EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory) << "request " << k;
        });
    // A case that asks for nothing would pass without testing any refusal.
    EXPECT_GT(runs, 0) << "no request was made";
    TakeBuildRefusal();
    EXPECT_EQ(c.run(), c.whole);
    EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::None);
  }
}

// The planar tests and the list edits of the older kernel take no memory at all.
TEST(RefusedBuffers, ListTestsAndEditsAskForNone) {
  const std::vector<Vec3<double>> p = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  auto* pts = const_cast<Vec3<double>*>(p.data());
  // Index 2 stands twice in a row. The shift turns the first six entries, and the pair stays
  // together whichever way it goes, so fixPolygonCracks can drop one: 7 becomes 6.
  std::vector<int> l = {0, 1, 2, 2, 3, 4, 5};
  int n = 7;
  const long runs = EachBufferRefused(
      [&] {
        check_ORIENTAION_POLY_in3D(pts, l.data(), 6);
        isplanar(pts, l.data(), 6, 0.1);
        shiftArrayInt(l.data(), 6, 2);
        fixPolygonCracks(nullptr, l.data(), &n);
      },
      [](long) {});
  EXPECT_EQ(runs, 0);
  // Shows the calls did run; zero requests alone would also fit a body that was never entered.
  EXPECT_EQ(n, 6);
}

}  // namespace refused_buffers_test
