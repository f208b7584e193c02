#pragma once
// The view-axis code and the tables that say how a principal view sees space.
// Codes 0..5 are the principal views (depth +X, +Y, +Z, -X, -Y, -Z); 6 and 7 are free views,
// which have no table rows: callers dispatch them elsewhere before indexing.

#include <cstdint>

using e_PAxis = int32_t;

// Component index (0 x, 1 y, 2 z) a principal view shows horizontally, vertically and as depth.
inline constexpr int32_t xpaxis[6] = {2, 0, 0, 2, 0, 0};
inline constexpr int32_t ypaxis[6] = {1, 2, 1, 1, 2, 1};
inline constexpr int32_t zpaxis[6] = {0, 1, 2, 0, 1, 2};
// Direction of the view's horizontal, vertical and depth axis along that component.
inline constexpr int32_t xpsign[6] = {1, 1, -1, -1, 1, 1};
inline constexpr int32_t ypsign[6] = {1, 1, 1, 1, -1, 1};
inline constexpr int32_t zpsign[6] = {1, 1, 1, -1, -1, -1};

// Older names of the same tables; both are in use.
inline constexpr const int32_t (&xaxis)[6] = xpaxis;
inline constexpr const int32_t (&yaxis)[6] = ypaxis;
inline constexpr const int32_t (&zaxis)[6] = zpaxis;
