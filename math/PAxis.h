#pragma once
// The view-axis code and the tables that say how a principal view sees space.
// Codes 0..5 are the principal views (depth +X, +Y, +Z, -X, -Y, -Z); 6 (perspective) and 7 (a
// view with its own frame) are free views, whose rows are all 0.

#include <cstdint>

using e_PAxis = int32_t;

// Component index (0 x, 1 y, 2 z) a principal view shows horizontally, vertically and as depth.
inline constexpr int32_t xpaxis[8] = {2, 0, 0, 2, 0, 0, 0, 0};
inline constexpr int32_t ypaxis[8] = {1, 2, 1, 1, 2, 1, 0, 0};
inline constexpr int32_t zpaxis[8] = {0, 1, 2, 0, 1, 2, 0, 0};
// Direction of the view's horizontal, vertical and depth axis along that component.
inline constexpr int32_t xpsign[8] = {1, 1, -1, -1, 1, 1, 0, 0};
inline constexpr int32_t ypsign[8] = {1, 1, 1, 1, -1, 1, 0, 0};
inline constexpr int32_t zpsign[8] = {1, 1, 1, -1, -1, -1, 0, 0};

// Older names of the same tables; both are in use.
inline constexpr const int32_t (&xaxis)[8] = xpaxis;
inline constexpr const int32_t (&yaxis)[8] = ypaxis;
inline constexpr const int32_t (&zaxis)[8] = zpaxis;
