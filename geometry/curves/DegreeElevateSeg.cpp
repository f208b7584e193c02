// Degree elevation by Bezier decomposition.

#include "geometry/curves/DegreeElevateSeg.h"

#include "foundation/containers/RawArray.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/CpVec.h"
#include "geometry/curves/PRef.h"

// Walks the distinct knots once. Each span [ua, ub] is cut out as a Bezier piece in bpts, raised
// into ebpts and written out with its start knots; kind and cind are the next free places in Uh
// and Qw.
template <class T, class V>
bool DegreeElevateSeg(ObjectArray<V>& Qw, BKnot<T>& Uh, const ObjectArray<V>& Pw, const BKnot<T>& U, int ph) {
  using W = Vec4<T>;
  const int p = U.degree;
  // The work arrays hold four points, one piece of degree 3, which sets the limit on ph.
  if (p < 1 || ph <= p || ph > 3 || U.count < 2 * p + 2 || Pw.count < U.count - p - 1) return false;
  const int m = U.count - 1, t = ph - p, ph2 = ph / 2;
  const int stepQ = Pw.count > 0 ? Pw.count : 1, stepU = m;
  Uh.degree = ph;
  T bezalfs[4][4] = {};
  W bpts[4], ebpts[4], nextbpts[4];
  T alfs[4];
  bezalfs[0][0] = bezalfs[ph][p] = T(1);
  for (int i = 1; i <= ph2; ++i) {
    const T inv = T(1) / T(kBinomial[ph][i]);
    const int mpi = p < i ? p : i;
    // From degree 2 to 3 the row for i = 1 is 1/3, 2/3: that raised point is a third of the
    // piece's first point plus two thirds of its second.
    for (int j = (i - t > 0 ? i - t : 0); j <= mpi; ++j) bezalfs[i][j] = inv * T(kBinomial[p][j]) * T(kBinomial[t][i - j]);
  }
  for (int i = ph2 + 1; i <= ph - 1; ++i) {
    const int mpi = p < i ? p : i;
    // Raising is symmetric end to end, so these rows are the earlier ones read backwards.
    for (int j = (i - t > 0 ? i - t : 0); j <= mpi; ++j) bezalfs[i][j] = bezalfs[ph - i][p - j];
  }
  auto putQ = [&](int i, const W& v) {
    EnlargeArray(Qw, i, stepQ);
    cpvec::SetNew(Qw.items[i], v);
  };
  auto putU = [&](int i, T v) {
    EnlargeArray(Uh, i, stepU);
    Uh.items[i] = v;
  };
  int kind = ph + 1, r = -1, a = p, b = p + 1, cind = 1;
  T ua = U.items[0];
  EnlargeArray(Qw, 0, stepQ);
  Qw.items[0] = Pw.items[0];
  for (int i = 0; i <= ph; ++i) putU(i, ua);
  for (int i = 0; i <= p; ++i) bpts[i] = cpvec::Get(Pw.items[i]);
  while (b < m) {
    int i = b;
    while (b < m && U.items[b] == U.items[b + 1]) ++b;
    const int mul = b - i + 1;
    const T ub = U.items[b];
    const int oldr = r;
    // How often ub must still be inserted to reach multiplicity p. A last knot repeated p + 1
    // times gives -1, and nothing is inserted.
    r = p - mul;
    const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    // The joint point is held back when ub had to be inserted. Knots 0, 0, 0, 0.5, 1, 1, 1 raised
    // from 2 to 3: the first piece writes its points 1 and 2, the second 1 to 3, six in all with
    // Qw[0].
    const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
    if (r > 0) {
      const T numer = ub - ua;
      for (int k = p; k > mul; --k) alfs[k - mul - 1] = numer / (U.items[a + k] - ua);
      for (int j = 1; j <= r; ++j) {
        const int save = r - j, s = mul + j;
        // k runs downwards because each point needs its left neighbour as it was before this
        // round.
        for (int k = p; k >= s; --k) bpts[k] = cpvec::Lin(bpts[k], alfs[k - s], bpts[k - 1], T(1) - alfs[k - s]);
        // The last point after each round belongs to the next piece, and later rounds overwrite it
        // in bpts.
        nextbpts[save] = bpts[p];
      }
    }
    for (int e = lbz; e <= ph; ++e) {
      W sum(0, 0, 0, 0);
      const int mpi = p < e ? p : e;
      for (int j = (e - t > 0 ? e - t : 0); j <= mpi; ++j) sum = cpvec::Add(sum, cpvec::Scale(bpts[j], bezalfs[e][j]));
      ebpts[e] = sum;
    }
    if (oldr > 1) {
      int first = kind - 2, last = kind;
      const T den = ub - ua;
      const T bet = (ub - Uh.items[kind - 1]) / den;
      for (int tr = 1; tr < oldr; ++tr) {
        int ii = first, jj = last, kj = jj - kind + 1;
        while (jj - ii > tr) {
          if (ii < cind) {
            const T alf = (ub - Uh.items[ii]) / (ua - Uh.items[ii]);
            putQ(ii, cpvec::Lin(cpvec::Get(Qw.items[ii]), alf, cpvec::Get(Qw.items[ii - 1]), T(1) - alf));
          }
          if (jj >= lbz) {
            const T gam = jj - tr <= kind - ph + oldr ? (ub - Uh.items[jj - tr]) / den : bet;
            ebpts[kj] = cpvec::Lin(ebpts[kj], gam, ebpts[kj + 1], T(1) - gam);
          }
          ++ii;
          --jj;
          --kj;
        }
        --first;
        ++last;
      }
    }
    // The first piece's start knots are written before the loop. An inner knot of multiplicity p -
    // oldr gets ph - oldr copies, so it gains t and the continuity there stays the same.
    if (a != p)
      for (int k = 0; k < ph - oldr; ++k) putU(kind++, ua);
    for (int j = lbz; j <= rbz; ++j) putQ(cind++, ebpts[j]);
    if (b < m) {
      for (int j = 0; j < r; ++j) bpts[j] = nextbpts[j];
      // The split supplied the first r points; the others come straight from Pw, indexed by b
      // before it moves on.
      for (int j = r; j <= p; ++j) bpts[j] = cpvec::Get(Pw.items[b - p + j]);
      a = b;
      ++b;
      ua = ub;
    } else {
      for (int k = 0; k <= ph; ++k) putU(kind + k, ub);
    }
  }
  return true;
}

#define KELBO_ELEVATE_INSTANCES(T)                                                                                   \
  template bool DegreeElevateSeg<T, Vec4<T>>(ObjectArray<Vec4<T>>&, BKnot<T>&, const ObjectArray<Vec4<T>>&,        \
                                             const BKnot<T>&, int);                                                  \
  template bool DegreeElevateSeg<T, PntPw<T>>(ObjectArray<PntPw<T>>&, BKnot<T>&, const ObjectArray<PntPw<T>>&, \
                                              const BKnot<T>&, int);

KELBO_ELEVATE_INSTANCES(double)
KELBO_ELEVATE_INSTANCES(float)
