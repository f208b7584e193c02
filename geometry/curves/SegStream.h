#pragma once
// Segments inside curve streams: each is written as its type code (int32: 0 line, 1 Bezier,
// 2 NURBS) followed by its own stream form; the reader makes a segment of that type and lets it
// read its form. Instantiated for double and float in SegStream.cpp.

#include <cstdint>

#include "geometry/curves/BaseSegment.h"

class MemBlockReader;
class MemBlockWriter;

// A new empty segment of the type code, owned by the caller; null for an unknown code.
template <class T>
BaseSegment<T>* AllocSegOfType(int32_t type);

template <class T>
bool ExportSegType(MemBlockWriter& w, const BaseSegment<T>& s);

// A new segment read from the stream, owned by the caller; null when the type is unknown or
// the segment's form cannot be read (nothing is left allocated then).
template <class T>
BaseSegment<T>* ImportSegType(MemBlockReader& r, double version);
