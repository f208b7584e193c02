#pragma once
// Step: the plan outline of one tread or landing of a stair: front and back edges, the pieces of
// the two side curves between them, and the side pieces and back edge pushed back by the step
// offset. A flight of four boundary curves is divided into steps here.

#include "foundation/containers/Container.h"
#include "foundation/containers/GridEdges.h"
#include "foundation/containers/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "math/Vec.h"

class Curs;
class Polys;
class StepsOpt;
template <class T>
struct CSys;

class Step {
 public:
  using Seg = BaseSegment<double>;
  // No stair holds more steps: a tiny step depth or a long flight must not ask for millions.
  static constexpr int MAX_STEPS = 1000;

  bool platform = false;
  SObject<Seg> front;    // left end to right end
  SObject<Seg> back;     // left side's end to right side's end
  SObject<Seg> backExt;  // back moved by the step offset; only with both extension lists
  Container<Seg> left, right;        // side pieces front to back; an item may be empty
  Container<Seg> leftExt, rightExt;  // the side pieces lengthened by the step offset

  // Takes both pieces (also empty ones) as the single items of the side lists.
  Step(bool platform, Seg* left, Seg* right);
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
  ~Step();

  // The end of the last side piece; the front's start (end) when there is none.
  Vec3<double> LeftLastCP() const;
  Vec3<double> RightLastCP() const;
  Vec3<double> LeftExtLastCP() const;
  Vec3<double> RightExtLastCP() const;

  // Appends the steps of one flight (edges: 0 front, 1 right side, 2 back, 3 left side); false,
  // nothing added, when no step can be made.
  static bool AllocSteps(Container<Step>& steps, Edg4<const Seg*> edges, bool platform, const StepsOpt& opt,
                         const Vec3<double>& up, double tol);
  // Merges every run of consecutive landings into its first record.
  static void ReducePlatformSteps(Container<Step>& steps, double tol);
  // Appends front, back and the side pieces as open curves.
  void ExportCurs2D(Curs& curs);
  // The solid faces of the steps, treads at (i + 1) * h along the frame's K, into polys; orient
  // is the turning sense of the path and decides which faces are flipped.
  // A copy of s, unbound from stored points, whose start moves by a * k and end by b * k; inner
  // points move by their place along the chord.
  static Seg* CloneSheared(const Seg& s, const Vec3<double>& k, double a, double b);
  static void ExtrudeToPolys(Polys& polys, const Container<Step>& steps, StepsOpt& opt, const CSys<double>& cs,
                             double h, e_Orient orient, double tol);
};
