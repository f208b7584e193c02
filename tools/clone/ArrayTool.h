#pragma once
// The input of a grid of copies: after one click a pivot handle, an X and a Y size handle on the
// tool frame, a direction handle halfway along X that turns the frame about the pivot, and four
// buttons that step the X and Y copy counts. "SizeX" and "SizeY" are the grid's signed extents
// along the frame's axes; with "SizeHnd" off only the pivot is made and the frame's axes are drawn.

#include "cells/TagRows.h"
#include "foundation/containers/SMaster.h"
#include "tools/framework/CsTool.h"

class ArrayTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x059a0ffe1f9521a1ull;  // "ArrayTool"
  enum { TAG_SIZE_X = 15, TAG_SIZE_Y = 16, TAG_SIZE_HND = 17, TAG_ARRAY_COUNT = 18 };

  SSlave<UcsBut> decX, incX, decY, incY;  // owned by the tool's buttons
  SObject<Hnd> pivotHnd;
  SObject<Hnd> sizeXHnd;  // at origin + SizeX along X
  SObject<Hnd> sizeYHnd;  // at origin + SizeY along Y
  SObject<Hnd> dirHnd;    // at origin + SizeX / 2 along X

  ArrayTool();
  ~ArrayTool() override;
  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  void Reset() override;
  // The construction drag, then the sizes or the frame follow the dragged handle; always 9.
  int MouseMove(BEvent& e, Scene& scene) override;
  bool IsPivot() const override { return pivotHnd.object != nullptr; }
  void FirstMouseClick(BEvent& e, Scene& scene) override;
  Hnd* PivotHnd() override { return pivotHnd.object; }

  // The four count buttons on those tags, each made once; countZ is not used.
  void IniHandlesButtons(Tag& countX, Tag& countY, Tag& countZ);
  // Nothing before the first click; the size lines and labels (or the frame's axes without size
  // handles) and, with distances, the sizes as dimensions.
  void DrawHelpers(Viewport& viewport, bool distances);

  // Deletes the four handles.
  void ResetHnds();

  double SizeX() const;
  double SizeY() const;
  bool SizeHnd() const;
};
