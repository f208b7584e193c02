#include "cells/PFile.h"

#include <gtest/gtest.h>

namespace p_file_test {

TEST(PFile, EqualByTypeAndTexts) {
  PFile a("dir", "name", e_LibType(2)), b("dir", "name", e_LibType(2)), c("dir", "name", e_LibType(3));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  PFile d("dir", "other", e_LibType(2));
  EXPECT_FALSE(a == d);

  // An empty text without a buffer differs from one set from "".
  PFile e, f;
  f.directory.SetString("");
  f.name.SetString("");
  EXPECT_EQ(e.type, -1);
  EXPECT_EQ(e.directory.Count(), 0);
  EXPECT_FALSE(e == f);

  // It answers the keys of a plain node and carries its master.
  EXPECT_EQ(a.CellSKey(), HCell::SKEY);
  SSlave<HCell> weak;
  {
    PFile g("x", "y", e_LibType(0));
    weak = &g;
    EXPECT_EQ(weak.Obj(), &g);
  }
  EXPECT_EQ(weak.Obj(), nullptr);
}

}  // namespace p_file_test
