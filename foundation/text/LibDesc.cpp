/*
 * Fills the library type table, indexed by e_LibType; rows 2 to 9 share kind 2 and ".s3d" and
 * differ only in folder.
 */
#include "foundation/text/LibDesc.h"

const s_LibDesc libDesc[LIB_TYPE_COUNT] = {
    {0, "/ShapeLib1D", ".s1d"},      {1, "/ShapeLib2D", ".s2d"},       {2, "/ShapeLib3D", ".s3d"},
    {2, "/ShapeLibWindow", ".s3d"},  {2, "/ShapeLibDoor", ".s3d"},     {2, "/ShapeLibFence", ".s3d"},
    {2, "/ShapeLibColumn", ".s3d"},  {2, "/ShapeLibShingle", ".s3d"},  {2, "/ShapeLibElement", ".s3d"},
    {2, "/ShapeLibFurniture", ".s3d"}, {3, "/ShingleRoof", ".psr"},
};
