/*
 * Checks that MeshEditOpLwPol reads polygon tags through an open mesh edit and that
 * LwPol::ReadPolTag joins a text spread over several tags. The polygon and its tags are set up
 * before the edit begins, and the tags are read before it is committed.
 */
#include "host/MeshEditOpLwPol.h"

#include <gtest/gtest.h>

#include <string>

#include "memhost/Host.h"

namespace mesh_edit_op_lw_pol_test {

namespace {

TEST(MeshEditOpLwPol, ReadsTagsThroughTheOpenEdit) {
  memhost::Host host;
  host.SetLayers(1, {1});
  st_GCoreVertex* a = host.AddPoint(0, 0, 0);
  st_GCoreVertex* b = host.AddPoint(1, 0, 0);
  st_GCorePolygon* pol = host.AddPolygon(HS_CUR2, {a, b});
  host.SetTag(pol, NURB, "AB");
  std::string long_(600, 'C');
  // The 600 characters are split into 255 + 255 + 90, with the piece number 0, 1 or 2 combined
  // into the tag id; reading has to join them in that order.
  host.SetTag(pol, NKNT_CHAIN | 0, long_.substr(0, 255).c_str());
  host.SetTag(pol, NKNT_CHAIN | 1, long_.substr(255, 255).c_str());
  host.SetTag(pol, NKNT_CHAIN | 2, long_.substr(510).c_str());
  memhost::Edit* e = host.BeginEdit(0, false);
  st_MeshEditOp op = e->op;
  MeshEditOpLwPol reader(&op);
  EXPECT_STREQ(reader.GetPolTag(pol, NURB), "AB");
  EXPECT_EQ(reader.GetPolTag(pol, NWGT), nullptr);
  DynamicString<char> text;
  EXPECT_TRUE(LwPol::ReadPolTag(text, reader, pol, 0, 0, NKNT, NKNT_CHAIN));
  EXPECT_EQ(std::string(text.Text()), long_);
  host.CommitEdit(e);
  // Without an edit to read through, even a tag that exists gives null.
  MeshEditOpLwPol none(nullptr);
  EXPECT_EQ(none.GetPolTag(pol, NURB), nullptr);
  EXPECT_EQ(host.Failures(), "");
}

}  // namespace

}  // namespace mesh_edit_op_lw_pol_test
