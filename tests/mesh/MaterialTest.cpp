#include "mesh/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cells/Cell.h"
#include "cells/ValueCells.h"
#include "plugin/RegisterAllCells.h"

namespace material_test {

namespace {

void Set(BMaterial& m, const char* name, Vec3<double> rgb) {
  m.value.SetString(name);
  m.colour = rgb;
}

}  // namespace

TEST(Material, IdentityAndNewColour) {
  CMaterial m;
  EXPECT_EQ(m.CellSKey(), BMaterial::SKEY);
  EXPECT_EQ(m.BaseCellSKey(), StringCell::SKEY);
  EXPECT_STREQ(m.CellName(), "BMaterial");
  EXPECT_EQ(BMaterial::Create(), nullptr);
  EXPECT_EQ(m.colour, Vec3<double>(-1, -1, -1));
  EXPECT_STREQ(m.NameP(), "");
}

TEST(Material, EqualityCloneAndAssignment) {
  StartupProgramTables();  // the kind of the other cell is asked of the class table
  CMaterial a, n, t;
  Set(a, "brick", Vec3<double>(0.5, 0.25, 1));
  std::unique_ptr<CMaterial> c(a.Clone());
  EXPECT_TRUE(c->IsEqual(a));
  EXPECT_STREQ(c->NameP(), "brick");
  const StringCell& asText = a;
  EXPECT_TRUE(*c == asText);
  c->colour.z = 0.75;
  EXPECT_FALSE(*c == asText);
  Set(n, "brick", Vec3<double>(NAN, 0, 0));
  EXPECT_FALSE(n.IsEqual(n));  // a NaN component never matches

  // A plain string cell has the name but no colour: never equal, and it gives only its text.
  StringCell plain;
  plain.value.SetString("brick");
  EXPECT_FALSE(a == static_cast<const StringCell&>(plain));
  Set(t, "old", Vec3<double>(1, 1, 1));
  static_cast<StringCell&>(t) = plain;
  EXPECT_STREQ(t.NameP(), "brick");
  EXPECT_EQ(t.colour, Vec3<double>(1, 1, 1));
  static_cast<StringCell&>(t) = static_cast<const StringCell&>(a);
  EXPECT_TRUE(t.IsEqual(a));
}

}  // namespace material_test
