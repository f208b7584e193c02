#pragma once
// A viewport model that makes tool events, and a recorder of wire drawing. Screen coordinates
// are pixels from the view's centre, x to the right, y down.
#include <string>
#include <vector>

#include "hostsdk/ptype.h"
#include "hostsdk/tool.h"

namespace memhost {

struct ScreenPos {
  double x = 0, y = 0;
};

class View {
 public:
  // Orthographic view along world axis 0, 1 or 2 (I, J, K of the host's axis-view table, origin
  // at the centre).
  static View Axis(int axis, double pixel);
  // Perspective view from eye toward target; focal length in pixels. Event positions lie on the
  // plane through target facing the viewer.
  static View Perspective(const double eye[3], const double target[3], double focalPx);

  int portAxis = 1;
  double I[3] = {1, 0, 0}, J[3] = {0, 0, 1}, K[3] = {0, 1, 0};  // right, up, toward the viewer
  double pixel = 0.01;  // model units per pixel (at the target plane in perspective)
  double eye[3] = {0, 0, 0}, target[3] = {0, 0, 0};
  double focal = 0;
  double grid = 0;  // the host's grid step for posSnap; 0 leaves posSnap = posRaw

  ScreenPos ToScreen(const double world[3]) const;
  // The event at a screen position; press is the position of the press of the drag.
  st_LWToolEvent Event(ScreenPos at, ScreenPos press, int flags) const;
  // The raw position a screen position gives.
  void RawAt(ScreenPos at, double out[3]) const;
};

struct WireCall {
  std::string fn;  // "moveTo", "lineTo", "circle", "text"
  float pos[3] = {0, 0, 0};
  int mode = 0;  // style, mode or justification
  int flags = 0;
  double radius = 0;
  std::string text;
};

// An st_LWWireDrawAccess whose calls land in `calls`.
class WireRecorder {
 public:
  explicit WireRecorder(const View& v);
  WireRecorder(const WireRecorder&) = delete;
  WireRecorder& operator=(const WireRecorder&) = delete;
  st_LWWireDrawAccess access{};
  std::vector<WireCall> calls;
};

// An st_LWPtypeWireDrawAccess whose calls land in `calls`.
class PtypeWireRecorder {
 public:
  PtypeWireRecorder();
  PtypeWireRecorder(const PtypeWireRecorder&) = delete;
  PtypeWireRecorder& operator=(const PtypeWireRecorder&) = delete;
  st_LWPtypeWireDrawAccess access{};
  std::vector<WireCall> calls;
};

}  // namespace memhost
