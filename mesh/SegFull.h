#pragma once
// How the clone operations of the element store read a distance or angle: 0 "Segment", the step
// between consecutive copies; 1 "Full", the whole run, divided by the number of copies.

#include "cells/EnumCells.h"

KELBO_ENUM_CELL(ec_SegFull, 0x5b07c216ca2fd949ull, 2)

extern const char* const ec_SegFull_Names[2];
// The label of the control that shows it.
extern const char* const ec_SegFull_Label;
