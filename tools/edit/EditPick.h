#pragma once
// What the click-driven edit servers (trim, extend, bool) and the layer-wide ones (reduce,
// divide, boolean 2D, knife) share: the build tolerance of the scene's event, the plane a click
// works in and the curve a snap engine picked.

#include "geometry/pick/GeomPick.h"
#include "math/CSys.h"
#include "math/PAxis.h"

class CSnap;
class Curs;

// A hundredth of a pixel of the scene event's view, or of a view-less event.
double EventTolerance();
// The work plane in the free views (6 and 7), else the frame of the event's view; the work plane
// also when the event has no view. Null without a scene.
const CSys<double>* EventPlane();
// The view axis of the scene's event; -1 without a scene.
int EventAxis();
// The event's view as a ground axis: its principal view, Top in the free views or without a scene.
int EventGroundAxis();
// The pick of the engine's best result; null without one.
const GeomPick<double>* BestSnapPick(const CSnap& snap);
// The curve pick of the engine's best result; null when it picked no curve.
const CurPick<double>* BestCurPick(const CSnap& snap);

// Whether the picked curve crosses another curve or itself in the plane of axis, cut as the
// trim cuts it; leaves no cuts behind.
bool IsPickCrossed(Curs& curs, const CurPick<double>& pick, e_PAxis axis, double tol);

// The box of a curve edit whose cut cannot be found.
inline constexpr const char* kNoCutPlane = "Cannot recognize cut plane!";

// The frame's end that leaves the test code as it was.
void EndKeepingTest(void* inst, int keep);
