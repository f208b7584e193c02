#pragma once
// Pictures of the stand-in host's scene: the current object's foreground layers drawn as the
// host shows them in a viewport, written as PNG.
#include <string>

#include "memhost/Host.h"
#include "memhost/View.h"

namespace memhost {

// How an axis view is framed: as the view stands (the world origin at the centre), around the
// scene's bounds, or around a centre with a size across the picture's shorter side.
struct Framing {
  enum Kind { kNone, kFit, kBox } kind = kNone;
  double centre[3] = {0, 0, 0};
  double size = 0;
};

struct PictureRequest {
  View view = View::Axis(1, 0.01);
  bool fit = false;  // a perspective from the upper front right framing the scene instead
  Framing framing;   // axis views only
  int width = 800, height = 600;
};

// Writes the picture to path; empty on success, else why nothing was written.
std::string WritePicture(Host& host, const PictureRequest& request, const std::string& path);

}  // namespace memhost
