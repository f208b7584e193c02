#pragma once
// The real-time boolean mode of the document objects, shared by the mesh and the curve booleans.

#include <cstdint>

#include "foundation/containers/WrapIndex.h"

using e_RTBOOL = int32_t;

inline constexpr e_RTBOOL e_RTBOOL_OFF = 0;
inline constexpr e_RTBOOL e_RTBOOL_ADD = 1;
inline constexpr e_RTBOOL e_RTBOOL_SUB = 2;
inline constexpr e_RTBOOL e_RTBOOL_INT = 3;
// Removes what the new object crosses and adds nothing; the curve booleans cut there.
inline constexpr e_RTBOOL e_RTBOOL_CUT = 4;

// The tool buttons' texts of the first four modes.
inline constexpr char const* kRtBoolNames[4] = {"OFF", "ADD", "SUB", "INT"};

// A stored mode as a build takes it: 5 and -5 are 0, -1 and -6 are 4.
inline constexpr e_RTBOOL RtBoolOf(int stored) { return WrapIndex(stored, 5); }
