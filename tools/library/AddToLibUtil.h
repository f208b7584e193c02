#pragma once
// The add-to-library utility: the cell-driven form of "add to VaviZor". It holds a shape
// definition tool, a library view shared with the options tree's "AddLib" and a numeric panel
// whose buttons send the four command cells below; "Save Shape" turns its source object, with
// the tool's markings, into a 3D shape saved into the view's current folder.

#include "cells/CellDecl.h"
#include "document/Util.h"
#include "foundation/containers/SObject.h"
#include "host/LwElements.h"
#include "host/panel/NumPanel.h"
#include "math/CSys.h"

class AddLibTool;
class AddLibView;
class GObj;
class Shape3D;

class AddToLibUtil : public Util {
 public:
  static constexpr unsigned long long SKEY = 0x41737ae689841b6dull;  // "AddToLibUtil"
  enum { TAG_SET_SUGGEST = 0, TAG_ADD_LIB_T = 1, TAG_LIB = 2, TAG_PAN = 3, TAG_COUNT_UTIL = 4 };

  LwElements elements;     // the shapes it makes are built on it
  SObject<GObj> source;    // whose geometry is saved; empty until given

  // The tags, "Lib" linked both ways with the options tree's "AddLib", then the panel.
  AddToLibUtil();
  ~AddToLibUtil() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override {}
  // The four command cells; any other does nothing. Answers an empty reference.
  SSlave<Cell> Processing(const Cell& command) override;
  void AllocTags() override;
  void DefaultTags() override;
  bool IsTool() const override { return true; }
  // The tool's guides, then the shape its markings make of the source object.
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Choose viewport!"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // Roots: the utility, its tool and the tool's work plane, and the options tree.
  void IniPanel() override;
  void Modify(Wrap&, int, Scene&) override {}

  // The saved shape's result through the view, or 0 when it is not made.
  int SaveShape();

  AddLibTool* ToolP() const;
  AddLibView* ViewP() const;

 private:
  // A shape of the type of the reference the view points at, made of the source by the tool's
  // system; kind is the part kind. False when there is no source or no system.
  bool Make(Shape3D& shape, int kind, CSys<double>& placed, bool report);
};

// The command cells of the utility's buttons.
#define KELBO_ADDTOLIB_COMMAND(Class, Key)             \
  class Class : public Cell {                         \
   public:                                            \
    static constexpr unsigned long long SKEY = Key;   \
    ~Class() override;                                \
    KELBO_CELL_KEYS_DECL()                            \
  };
KELBO_ADDTOLIB_COMMAND(AddToLibUtil_SaveShape, 0x832dcf73c5a1e7adull)
KELBO_ADDTOLIB_COMMAND(AddToLibUtil_DelShape, 0x237b3d42c37d4235ull)
KELBO_ADDTOLIB_COMMAND(AddToLibUtil_AddDir, 0xf69cbe48ee28a07aull)
KELBO_ADDTOLIB_COMMAND(AddToLibUtil_DelDir, 0xc06e8eb5494cd129ull)
#undef KELBO_ADDTOLIB_COMMAND

// Describes the utility's panel: the snapping section, the "Lib Type" group (the type and the
// part kind), the "Add to Lib" group (the view's drawing and browser) and the four buttons.
void DescribeAddToLibUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_AddToLibUtil : public LwNumPanel {
 public:
  LightWavePanel_AddToLibUtil();
  ~LightWavePanel_AddToLibUtil() override;
};

// The one static description, built when the library loads.
NumPanel& AddToLibUtil_GetNumPanel();
