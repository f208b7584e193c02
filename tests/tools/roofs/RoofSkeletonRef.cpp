// The reference roof: CGAL's interior straight skeleton (exact predicates, inexact constructions).

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/create_straight_skeleton_2.h>

#include <gmp.h>

#include <cmath>
#include <cstddef>

#include "RoofCheck.h"
#include "RoofCorpus.h"

// CGAL's exact predicates allocate through GMP whenever a filter fails, thousands of times a
// roof. Under the sanitizer each allocation records its stack, which cost the roof tests more
// than both solvers. This memory is the reference's own, never ours: it goes to the C library's
// allocator directly, set before anything in the program has used GMP.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
void* GmpAlloc(size_t n) { return __libc_malloc(n); }
void* GmpRealloc(void* p, size_t, size_t n) { return __libc_realloc(p, n); }
void GmpFree(void* p, size_t) { __libc_free(p); }
__attribute__((constructor(101))) void GmpOutsideTheSanitizer() { mp_set_memory_functions(GmpAlloc, GmpRealloc, GmpFree); }
}  // namespace

namespace rooftest {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Ss = CGAL::Straight_skeleton_2<K>;

struct Face {
  V2 a, b;  // contour edge
  std::vector<V2> poly;
};

}  // namespace

struct SkeletonRef::Impl {
  std::vector<Face> faces;
};

SkeletonRef::SkeletonRef(std::vector<V2> const& pts) : impl_(new Impl) {
  CGAL::Polygon_2<K> poly;
  for (V2 const& p : pts) poly.push_back(K::Point_2(p.x, p.y));
  auto ss = CGAL::create_interior_straight_skeleton_2(poly.vertices_begin(), poly.vertices_end(), K());
  if (!ss) return;
  for (auto f = ss->faces_begin(); f != ss->faces_end(); ++f) {
    Face face;
    auto h0 = f->halfedge();
    auto h = h0;
    do {
      face.poly.emplace_back(CGAL::to_double(h->vertex()->point().x()), CGAL::to_double(h->vertex()->point().y()));
      h = h->next();
    } while (h != h0);
    auto c = h0->defining_contour_edge();
    face.a = V2(CGAL::to_double(c->opposite()->vertex()->point().x()),
                CGAL::to_double(c->opposite()->vertex()->point().y()));
    face.b = V2(CGAL::to_double(c->vertex()->point().x()), CGAL::to_double(c->vertex()->point().y()));
    impl_->faces.push_back(std::move(face));
  }
}

SkeletonRef::~SkeletonRef() = default;

bool SkeletonRef::IsValid() const { return !impl_->faces.empty(); }

bool SkeletonRef::Offset(V2 const& q, double& w) const {
  for (Face const& f : impl_->faces) {
    if (!RoofIsInside(f.poly, q)) continue;
    const V2 d = f.b - f.a;
    const double l = d.Length();
    if (l == 0) continue;
    w = std::fabs((q.x - f.a.x) * d.y - (q.y - f.a.y) * d.x) / l;
    return true;
  }
  return false;
}

}  // namespace rooftest
