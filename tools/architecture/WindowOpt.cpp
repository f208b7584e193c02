/*
 * Holds a window's settings as rows of tags and turns them into the measures that building its
 * geometry needs. Each table row gives a tag's name, kind, creator and default; the constructor
 * allocates the tags from the rows, and defaulting and lookup by name go through the same table.
 * The Calc and Is methods read the current tag values on each call and store nothing, so a changed
 * setting shows in the next result.
 */
#include "tools/architecture/WindowOpt.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "foundation/stream/MemBlock.h"
#include "math/Angles.h"

KELBO_ENUM_CELL_DEF(ec_WinGeom)
KELBO_ENUM_CELL_DEF(ec_WinAlign)
KELBO_ENUM_CELL_DEF(ec_WindowTopType)
KELBO_ENUM_CELL_DEF(ec_ProfHndPlace)

const char* const ec_WinGeom_Names[3] = {"Curves", "Polygons", "Nurbs"};
// The order matters: CalcMaxThick and CalcOutFrameDrift compare the stored value with 0 for
// "Window" and 1 for "Wall".
const char* const ec_WinAlign_Names[2] = {"Window", "Wall"};
const char* const ec_WindowTopType_Names[7] = {"Flat",          "Triangle",   "Arch",     "Triangle Right",
                                               "Triangle Left", "Arch Right", "Arch Left"};
const char* const ec_ProfHndPlace_Names[3] = {"Segment Ends", "Corner Ends", "Rail Ends"};

namespace {

const Vec3<double> kGlassColour(200.0 / 255.0, 225.0 / 255.0, 1.0);
const Vec3<double> kFrameColour(200.0 / 255.0, 175.0 / 255.0, 130.0 / 255.0);

const s_TagRow kWindowShapeRows[WindowShapeOpt::TAG_COUNT] = {
    {"HCount", ROW_INT, &IntCell::Create, 1, false},
    {"VCount", ROW_INT, &IntCell::Create, 1, false},
    {"TopType", ROW_ENUM, &ec_WindowTopType::Create, kWinTopFlat, false},
    {"TopSlope", ROW_DBL, &AngleCell::Create, kPi / 4, false},
};

// A row's creator takes no arguments, so each colour has its own function, and a new cell already
// carries its colour.
Cell* NewGlassColour() {
  Vec3DCell* c = new Vec3DCell();
  c->Ini(kGlassColour);
  return c;
}

Cell* NewFrameColour() {
  Vec3DCell* c = new Vec3DCell();
  c->Ini(kFrameColour);
  return c;
}

// The two colours are ROW_TEXT: the table's defaults pass them over and DefaultTags sets them.
const s_TagRow kWindowRows[WindowOpt::TAG_COUNT] = {
    {"GeomType", ROW_ENUM, &ec_WinGeom::Create, 2, false},
    {"Sides", ROW_INT, &IntCell::Create, 8, false},
    {"Materials", ROW_INT, &IntCell::Create, 1, false},
    {"GlassMat", ROW_TEXT, &NewGlassColour, 0, false},
    {"FrameMat", ROW_TEXT, &NewFrameColour, 0, false},
    {"WindowShape", ROW_NODE, &WindowShapeOpt::Create, 0, false},
    {"InFrame", ROW_INT, &IntCell::Create, 1, false},
    {"InFrameSize", ROW_DBL, &DistCell::Create, 0.08, false},
    {"InFrameDepth", ROW_DBL, &DistCell::Create, 0.08, false},
    {"OutFrame", ROW_INT, &IntCell::Create, 0, false},
    {"OutFrameLeft", ROW_INT, &IntCell::Create, 1, false},
    {"OutFrameRight", ROW_INT, &IntCell::Create, 1, false},
    {"OutFrameDown", ROW_INT, &IntCell::Create, 1, false},
    {"OutFrameUp", ROW_INT, &IntCell::Create, 1, false},
    {"OutFrameSize", ROW_DBL, &DistCell::Create, 0.1, false},
    {"OutFrameDepth", ROW_DBL, &DistCell::Create, 0.02, false},
    {"OutFrameDepthFrom", ROW_ENUM, &ec_WinAlign::Create, 1, false},
    {"Sill", ROW_INT, &IntCell::Create, 0, false},
    {"SillWall", ROW_INT, &IntCell::Create, 0, false},
    {"SillHeight", ROW_DBL, &DistCell::Create, 0.02, false},
    {"SillDepth", ROW_DBL, &DistCell::Create, 0.05, false},
    {"SillExtend", ROW_DBL, &DistCell::Create, 0, false},
    {"SillDepthFrom", ROW_ENUM, &ec_WinAlign::Create, 1, false},
    {"Glass", ROW_INT, &IntCell::Create, 1, false},
    {"GlassThick", ROW_DBL, &DistCell::Create, 0.004, false},
};

// A value that is not a Vec3DCell is left as it is, and its tag is not marked dirty.
void DefaultColour(HCell& node, int i, const Vec3<double>& colour) {
  Tag* t = node.TagAt(i);
  Vec3DCell* c = TagValueAs<Vec3DCell>(t);
  if (!c) return;
  c->Ini(colour);
  t->Dirty();
}

}  // namespace

KELBO_TAG_ROWS_OPT_DEF(WindowShapeOpt, kWindowShapeRows)

WindowOpt::WindowOpt() { AllocTags(); }
WindowOpt::~WindowOpt() {}
KELBO_CELL_KEYS_DEF(WindowOpt, HCell)

void WindowOpt::AllocTags() { AllocTagRows(*this, kWindowRows, TAG_COUNT); }

// The index serves as both tag number and table row, so kWindowRows must keep the order of the
// TAG_ values; a row moved alone would hand its default to another tag.
void WindowOpt::DefaultTags() {
  for (int i = TAG_COUNT - 1; i >= 0; --i) {
    if (i == TAG_GLASS_MAT)
      DefaultColour(*this, i, kGlassColour);
    else if (i == TAG_FRAME_MAT)
      DefaultColour(*this, i, kFrameColour);
    else
      DefaultTagRow(*this, kWindowRows, i);
  }
}

// The row names are the lookup keys, so renaming a row also changes what callers must ask for.
int WindowOpt::StatTagFind(const char* name) { return FindTagRow(kWindowRows, TAG_COUNT, name); }

void WindowOpt::PopupIniName(DynamicString<char>& name) const { name.AddString("Window1"); }

const WindowShapeOpt* WindowOpt::Shape() const { return TagValueAs<WindowShapeOpt>(*this, TAG_WINDOW_SHAPE); }

int WindowOpt::TagInt(int tag) const { return OptTagInt(this, tag, 0); }

double WindowOpt::TagDbl(int tag) const { return OptTagDbl(this, tag, 0); }

// Signed shifts of the left, bottom, right and top edges, in that order, each pointing into the
// opening. The sill adds to the bottom even without an outer frame. With all four sides framed at
// 0.1 and a sill 0.02 high, the result is (0.1, 0.12, -0.1, -0.1).
Vec4<double> WindowOpt::CalcDrifts() const {
  Vec4<double> d(0, 0, 0, 0);
  if (TagInt(TAG_OUT_FRAME)) {
    const double w = TagDbl(TAG_OUT_FRAME_SIZE);
    if (TagInt(TAG_OUT_FRAME_LEFT)) d.x = w;
    if (TagInt(TAG_OUT_FRAME_DOWN)) d.y = w;
    if (TagInt(TAG_OUT_FRAME_RIGHT)) d.z = -w;
    if (TagInt(TAG_OUT_FRAME_UP)) d.w = -w;
  }
  if (TagInt(TAG_SILL)) d.y += TagDbl(TAG_SILL_HEIGHT);
  return d;
}

// The main switch alone is not enough: with all four sides off there is no outer frame.
bool WindowOpt::IsOutFrame() const {
  return TagInt(TAG_OUT_FRAME) && (TagInt(TAG_OUT_FRAME_LEFT) || TagInt(TAG_OUT_FRAME_RIGHT) ||
                                   TagInt(TAG_OUT_FRAME_DOWN) || TagInt(TAG_OUT_FRAME_UP));
}

// Ids 1 to 4 are left, down, right and up, and 5 to 8 repeat that order. The main outer frame
// switch is not looked at here, so callers have to test it themselves.
bool WindowOpt::IsOutSegFrame(int sideId) const {
  switch (sideId) {
    case 1:
    case 5:
      return TagInt(TAG_OUT_FRAME_LEFT) != 0;
    case 2:
    case 6:
      return TagInt(TAG_OUT_FRAME_DOWN) != 0;
    case 3:
    case 7:
      return TagInt(TAG_OUT_FRAME_RIGHT) != 0;
    case 4:
    case 8:
      return TagInt(TAG_OUT_FRAME_UP) != 0;
    default:
      return false;
  }
}

// Keeps one entry per side id, so positions still match: the entry's own index if framed, else -1.
// Ids {1, 2, 3, 4} with the bottom off give {0, -1, 2, 3}. The two arrays must be distinct, since
// result is reset before sideIds is read.
void WindowOpt::CalcOutFrameSegI(DynamicArray<int>& result, DynamicArray<int> const& sideIds) const {
  result.Reset();
  for (int j = 0; j < sideIds.count; ++j) result.Add(IsOutSegFrame(sideIds.items[j]) ? j : -1, sideIds.count);
}

// The greatest depth among the parts switched on, or 0 if there are none. The default settings
// give 0.08, from the inner frame over the 0.004 glass.
double WindowOpt::CalcMaxThick() const {
  const double glass = TagDbl(TAG_GLASS_THICK);
  double m = TagInt(TAG_GLASS) && glass > 0 ? glass : 0;
  if (TagInt(TAG_IN_FRAME) && TagDbl(TAG_IN_FRAME_DEPTH) > m) m = TagDbl(TAG_IN_FRAME_DEPTH);
  // An outer frame measured from the wall does not share the window's depth range, so it is left
  // out.
  if (TagInt(TAG_OUT_FRAME) && TagInt(TAG_OUT_FRAME_DEPTH_FROM) == 0 && TagDbl(TAG_OUT_FRAME_DEPTH) > m)
    m = TagDbl(TAG_OUT_FRAME_DEPTH);
  return m;
}

// Where the outer frame starts in Z. Measured from the wall, it starts its own depth before the
// face at Z = 0 and ignores offset. Otherwise it is centred in the window's thickness: 0.08 thick,
// 0.02 deep and no offset gives 0.04 - 0.01 = 0.03.
double WindowOpt::CalcOutFrameDrift(double offset) const {
  const double depth = TagDbl(TAG_OUT_FRAME_DEPTH);
  if (TagInt(TAG_OUT_FRAME_DEPTH_FROM) == 1) return -depth;
  return 0.5 * CalcMaxThick() - 0.5 * depth + offset;
}

PopupWindowOpt::~PopupWindowOpt() {}
KELBO_CELL_KEYS_DEF(PopupWindowOpt, WindowOpt)
bool PopupWindowOpt::IsPopupCell() const { return true; }
// Both accessors hand out the address of the same popup, not a copy, so callers must not delete
// it.
const PresetPopupCellManager* PopupWindowOpt::PopupManager() const { return &popup; }
PresetPopupCellManager* PopupWindowOpt::PopupManagerM() { return &popup; }

PopupWindowSizeOpt::~PopupWindowSizeOpt() {}
KELBO_CELL_KEYS_DEF(PopupWindowSizeOpt, RectToolSize)
bool PopupWindowSizeOpt::IsPopupCell() const { return true; }
const PresetPopupCellManager* PopupWindowSizeOpt::PopupManager() const { return &popup; }
PresetPopupCellManager* PopupWindowSizeOpt::PopupManagerM() { return &popup; }
