/*
 * Fills a small mesh, clones it and changes the source, to show that the clone keeps its own
 * arrays and reference points.
 */
#include "host/LWMesh.h"

#include <gtest/gtest.h>

namespace l_w_mesh_test {

namespace {

TEST(LWMesh, CopiesOwnTheirArraysAndCompareFramePoints) {
  LWMesh m;
  for (int k = 0; k < 9; ++k) m.positions.Add(float(k), 9);
  for (int k = 0; k < 3; ++k) m.indices.Add(k, 3);
  m.triCount = 1;
  m.pntCount = 3;
  float p[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 12; ++k) m.refPos[k] = p[k];
  LWMesh* c = m.Clone();
  m.positions.items[0] = 7;
  EXPECT_EQ(c->positions.items[0], 0.0f);
  EXPECT_TRUE(c->IsRefPos(p));
  // A change in one of the twelve floats is enough to break the match.
  p[5] = 0.5f;
  EXPECT_FALSE(c->IsRefPos(p));
  delete c;
}

}  // namespace

}  // namespace l_w_mesh_test
