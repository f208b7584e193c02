#pragma once
// The one seam through which random placement draws: a replaceable pair of a seed and a draw
// answering 0 .. 2147483647. By default it is the C library's srand and rand, whose state belongs
// to the process; tests put in a seeded source of their own and restore the default after.
// Rand (math/Rand.h) keeps its own seedable state and does not go through here.

struct s_RandomSeam {
  void (*seed)(unsigned value);
  int (*draw)();
};

// The pair in use.
const s_RandomSeam& RandomSeam();
// Puts seam in use and answers the pair it replaces; a pair with a null member restores the
// default.
s_RandomSeam SetRandomSeam(const s_RandomSeam& seam);
void RandomSeed(unsigned value);
// 0 .. 2147483647.
int RandomDraw();
// |draw| / 2147483647: 0 .. 1.
double RandomUnit();
// |draw| / 2^31: 0 up to but not 1, so that a ratio of 0 takes nothing and 1 takes all.
double RandomFraction();

// Puts a pair in use for its lifetime and restores the one it replaced.
class ScopedRandomSeam {
 public:
  explicit ScopedRandomSeam(const s_RandomSeam& seam) : was(SetRandomSeam(seam)) {}
  ScopedRandomSeam(const ScopedRandomSeam&) = delete;
  ScopedRandomSeam& operator=(const ScopedRandomSeam&) = delete;
  ~ScopedRandomSeam() { SetRandomSeam(was); }

 private:
  s_RandomSeam was;
};
