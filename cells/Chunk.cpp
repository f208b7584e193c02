/*
 * Builds a chunk's head from a numeric version, turned into text here, or from a ready version
 * text; callers fill data afterwards.
 */
#include "cells/Chunk.h"

Chunk::Chunk(unsigned long long key, double version, unsigned long long reserved, unsigned int childCount)
    : key(key), reserved(reserved), childCount(childCount) {
  this->version.Printf(16, "%.4f", version);
}

Chunk::Chunk(unsigned long long key, const DynamicString<char>& version, unsigned long long reserved,
             unsigned int childCount)
    : key(key), version(version), reserved(reserved), childCount(childCount) {}

Chunk::~Chunk() {}
