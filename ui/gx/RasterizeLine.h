#pragma once
// The one place where the software renderer puts pixels: a blended line segment into a buffer
// of 0xAARRGGBB pixels, row after row.

#include <cstdint>

#include "math/Vec.h"

// Draws from a towards b (x and y only; the pixel at the larger major coordinate is left out),
// blending colour by its own alpha. Endpoints that are not finite draw nothing.
void SfRasterizeLine(uint32_t* pixels, int width, int height, const Vec4<float>& a, const Vec4<float>& b,
                     uint32_t colour);
