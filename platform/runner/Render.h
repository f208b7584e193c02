#pragma once
// Pictures of the stand-in host's scene: the current object's foreground layers drawn as the
// host shows them in a viewport, written as PNG.
#include <string>

#include "memhost/Host.h"
#include "memhost/View.h"

namespace memhost {

struct PictureRequest {
  View view = View::Axis(1, 0.01);
  bool fit = false;  // a perspective from the upper front right framing the scene instead
  int width = 800, height = 600;
};

// Writes the picture to path; empty on success, else why nothing was written.
std::string WritePicture(Host& host, const PictureRequest& request, const std::string& path);

}  // namespace memhost
