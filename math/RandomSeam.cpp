/*
 * Seeding and drawing both go through one process-wide pair of function pointers, initially the C
 * library's. The scaled helpers add no state of their own and only rescale the current pair's
 * draw.
 */
#include "math/RandomSeam.h"

#include <cmath>
#include <cstdlib>

static_assert(RAND_MAX == 2147483647, "the draws are scaled by 2147483647");

namespace {

void CSeed(unsigned value) { std::srand(value); }
int CDraw() { return std::rand(); }

constexpr s_RandomSeam kCSeam{&CSeed, &CDraw};
s_RandomSeam g_seam = kCSeam;

}  // namespace

const s_RandomSeam& RandomSeam() { return g_seam; }

s_RandomSeam SetRandomSeam(const s_RandomSeam& seam) {
  const s_RandomSeam was = g_seam;
  g_seam = seam.seed && seam.draw ? seam : kCSeam;
  return was;
}

void RandomSeed(unsigned value) { g_seam.seed(value); }

int RandomDraw() { return g_seam.draw(); }

double RandomUnit() {
  const int d = RandomDraw();
  // The magnitude in double: a source answering INT_MIN must not overflow.
  return (d < 0 ? -double(d) : double(d)) / 2147483647.0;
}

// The factor is negative, so fabs restores the sign; the largest draw, 2147483647, lands just
// below 1.
double RandomFraction() { return std::fabs(RandomDraw() * -(1.0 / 2147483648.0)); }
