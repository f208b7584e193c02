#pragma once
// EdgTopo: an edge of an element (element, loop, edge, orientation). One record serves the
// elements, the edits and the edge list cell; it lives beside PntTopo.

#include "geometry/surfaces/PntTopo.h"
