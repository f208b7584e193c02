#pragma once
// Planar questions answered on the x and y of points, or on the two components a principal view
// shows (xaxis/yaxis of an e_PAxis 0..5): turning, angles, point in loop, crossings of segments
// with loops and with each other, line crossings and projections in a view. Double precision.
// A loop is a point array with an index array and a count, or a plain point array in order.

#include <cstdint>

#include "math/PAxis.h"
#include "math/Vec.h"

// Moves p along the ray from base so that its distance from base is a multiple of step.
void quantizePntDist(Vec3<double>& p, const Vec3<double>& base, double step);
// Angle between the view-plane projections of a and b; -1 when either has no length.
double angle2VectorAxis(const Vec3<double>& a, const Vec3<double>& b, int axis);

// 1.0 when the open chain's inner corners turn anticlockwise in sum, else -1.0 (also for n < 3).
double checkACWarray2D(const Vec3<double>* pts, int n);
double checkACWarray2DI(const Vec3<double>* pts, const int* ids, int n);
double checkACWarrayportAxis(const Vec3<double>* pts, int n, int axis);
double checkACWarrayportAxisI(const Vec3<double>* pts, const int* ids, int n, int axis);

// Angle at b between the unit arms to a and c (0 to pi; -1 when an arm has no length).
double angle3pnt2D(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c);
// Anticlockwise turn from direction a->b to b->c in the view plane, in [0, 2 pi).
double angle3pntACWportAxis(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, int axis);
// Distance from p to the segment ab, measured in the view plane.
double DistPntEdgAxis(const Vec3<double>& p, const Vec3<double>& a, const Vec3<double>& b, int axis);

// 1 inside, 0 outside or exactly on a vertex.
int isPntInsidePoly2D(const Vec2<double>& p, const Vec2<double>* pts, const int* ids, int n);
bool isPntInsidePoly2DLite(const Vec2<double>& p, const Vec2<double>* pts, int n);
// Crossings of the segment pq with the loop; a passage through a vertex counts once.
unsigned intersectEdgePoly2D(const Vec2<double>& p, const Vec2<double>& q, const Vec2<double>* pts, const int* ids,
                             int n);
// 0 when loop A lies inside loop B, 1 when B lies inside A, 2 otherwise.
int whichPolyInsidePoly2D(const Vec2<double>* pts, const int* idsA, const int* idsB, int nA, int nB);
// The segment ab crosses the loop's boundary away from its own ends.
bool isConectionEdgePoly2D(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>* pts, const int* ids,
                           int n);
// Segments ab and cd meet, ends included / away from all four ends (band 1e-4 of the parameters).
bool intersectClosedEdges(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c,
                          const Vec2<double>& d);
bool intersectOpenEdges(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c, const Vec2<double>& d);

// Lines a1a2 and b1b2 cross in the view plane (not parallel within 1e-5 taken in single
// precision); out = the crossing on line a1a2, in space. Parallel lines leave out unchanged.
template <class U>
bool intersectStraightLinesAxis(Vec3<double>& out, const Vec3<double>& a1, const Vec3<double>& a2,
                                const Vec3<double>& b1, const Vec3<double>& b2, int axis);
template <class U>
bool intersectStraightLinesNormAxis(Vec3<double>& out, const Vec3<double>& p1, const Vec3<double>& d1,
                                    const Vec3<double>& p2, const Vec3<double>& d2, e_PAxis axis);
// Parameter in [0, 1] of the point of ab nearest to p in the view plane; out = that point.
template <class T>
T ProjectionPntToEdgAxis(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis);
// The crossing of lines a1a2 and b1b2 lies on both segments, each extended by its tolerance;
// s and t are written in every case (not finite for parallel lines).
template <class U>
bool intersectLines2D_inside(double& s, double& t, const Vec2<double>& a1, const Vec2<double>& a2,
                             const Vec2<double>& b1, const Vec2<double>& b2, double tolA, double tolB);
