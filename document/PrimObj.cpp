#include "document/PrimObj.h"

#include <cmath>

_PrimObj::~_PrimObj() {}

void _PrimObj::Draw(bool boolean, e_RTBOOL mode, double curveTolerance, int reduce, GObj* target,
                    const CSys<double>& ucs, bool sliceByCurves, double tolerance, st_UV_OPTIONS* uv) {
  if (!boolean || mode == e_RTBOOL_OFF) {
    WriteLegacy(e_RTBOOL_OFF, false, curveTolerance, reduce, target, ucs, sliceByCurves, tolerance, uv);
    return;
  }
  if (!target) return;
  WriteBoolean(*store, mode, flat, curveTolerance, reduce, *target, ucs, sliceByCurves, tolerance, uv, false, 0.001);
}

void _PrimObj::AllocBoxPolys(int kind, double sizeX, double sizeY, double height, int sketchColor) {
  if (sizeX == 0 || sizeY == 0) return;
  constexpr double T = 9.999999747378752e-6;
  const double hx = std::fabs(sizeX) / 2, hy = std::fabs(sizeY) / 2, h = height;
  flat = std::fabs(h) < T;
  const Vec3<double> corners[9] = {{-hx, -hy, 0}, {hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {-hx, -hy, h},
                                   {hx, -hy, h},  {-hx, hy, h}, {hx, hy, h},  {0, 0, h}};
  static const int flatPol[1][4] = {{0, 2, 3, 1}};
  static const int boxUp[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
  static const int boxDown[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  static const int pyrUp[5][4] = {{0, 1, 3, 2}, {0, 8, 1}, {1, 8, 3}, {3, 8, 2}, {2, 8, 0}};
  static const int pyrDown[5][4] = {{0, 2, 3, 1}, {0, 1, 8}, {1, 3, 8}, {3, 2, 8}, {2, 0, 8}};
  const int (*pols)[4] = flatPol;
  int nPols = 1, nPnts = 4;
  if (!flat && kind == 0) {
    pols = h > 0 ? boxUp : boxDown;
    nPols = 6;
    nPnts = 8;
  } else if (!flat) {
    pols = h > 0 ? pyrUp : pyrDown;
    nPols = 5;
    nPnts = 9;
  }
  for (int k = 0; k < nPnts; ++k) polys.pnts.AddNewPoint(corners[k], nPnts);
  for (int k = 0; k < nPols; ++k) polys.AddPol(pols[k], k == 0 || nPols == 6 ? 4 : 3, nPols);
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  polys.SetSketchColor(sketchColor);
}
