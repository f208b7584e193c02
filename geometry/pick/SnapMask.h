#pragma once
// The snap kinds as bits of one unsigned 32-bit mask: what a snap candidate is, and what kinds a
// snap or a pick asks for. Elements, the snap engine and the snap result share these bits.

#include <cstdint>

using f_SnapMask = uint32_t;

enum : f_SnapMask {
  kSnapHost = 0x1,          // the host's own snapped point
  kSnapUcs = 0x2,           // a point on the work plane
  kSnapGrid = 0x4,          // a point of the work-plane grid (with kSnapUcs)
  kSnapCurAll = 0x8,        // a curve: nearest point, or one pick per whole curve
  kSnapCur = 0x10,          // a curve: nearest point on a segment, or whole segments
  kSnapCurEnd = 0x20,       // segment end points instead of whole segments
  kSnapCurCP = 0x40,        // curve control points
  kSnapSurf = 0x80,         // a point on a face or grid surface
  kSnapGSurf = 0x100,       // a point on a grid surface
  kSnapSurfIso = 0x200,     // iso-line points of a surface
  kSnapSurfEdg = 0x400,     // surface edge points
  kSnapSurfCP = 0x800,      // surface control points
  kSnapPol = 0x1000,        // a point on a polygon or surface ("pol")
  kSnapQuad = 0x2000,       // a point on a quad face
  kSnapEdg = 0x4000,        // a point on an edge ("edg")
  kSnapPnt = 0x8000,        // a point of the geometry ("pnt")
  kSnapPivot = 0x10000,     // a pivot point ("pivot")
  kSnapCent = 0x20000,      // a centre ("cent")
  kSnapRuler = 0x40000,     // a ruler division on an edge ("rul")
  kSnapPerp = 0x80000,      // a perpendicular foot on an edge ("perp")
  kSnapInt = 0x100000,      // an intersection of two edges ("int")
  kSnapConstrRay = 0x200000,  // a point on the handle's constraint ray; ranks apart from here up
  kSnapConstr = 0x400000,   // a point that the handle's constraint computes
};
