/*
 * Checks that document objects can be stored and loaded again, by writing samples and importing
 * them. The start button's message reaches Processing, which runs ExecuteTest: WriteHCells fills
 * the current version's folder, then ReadHCells goes through the folders found below the root, and
 * one flag gathers all results. Samples left there by other versions are therefore imported too,
 * each with the version number stored in its chunk. The rest describes the panel once, in a static
 * object from which every utility sets up its own panel.
 */
#include "tools/measure/HCellVerTestUtil.h"

#include <cstdio>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

// ---------------------------------------------------------------- the utility

HCellVerTestUtil::HCellVerTestUtil() {
  // The tags come first: IniPanel looks up the "Pan" tag and does nothing when it is missing. The
  // class name spells out what a constructor does anyway, since virtual calls in it stop at this
  // class.
  HCellVerTestUtil::AllocTags();
  HCellVerTestUtil::IniPanel();
}

HCellVerTestUtil::~HCellVerTestUtil() {}

KELBO_CELL_KEYS_DEF(HCellVerTestUtil, Util)

SSlave<Cell> HCellVerTestUtil::Processing(const Cell& message) {
  if (message.CellSKey() == HCellVerTestUtil_ExecuteTest::SKEY) ExecuteTest();
  return SSlave<Cell>();
}

void HCellVerTestUtil::AllocTags() {
  // The counts keep the tags at their enum places: "Pan" is added only when exactly one tag is
  // there, so it lands at index 1, TAG_PAN. A second call finds two tags and adds nothing.
  if (tags.count == 0) Choice::AllocTags();
  if (tags.count == 1) AddTag("Pan", NumPanel::Create());
}

void HCellVerTestUtil::DefaultTags() {
  if (HCell* pan = PanelM()) pan->DefaultTags();
  SetSuggestDefault();
}

HCell* HCellVerTestUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void HCellVerTestUtil::IniPanel() {
  auto* pan = static_cast<NumPanel*>(PanelM());
  if (!pan) return;
  // The data root is this utility. The settings root, the global options, is left out while there
  // are none.
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(HCellVerTestUtil_GetNumPanel());
}

void HCellVerTestUtil::ExecuteTest() {
  const Path<char> root(HCELL_SAMPLES_ROOT);
  Path<char> version(root);
  version.JoinPath(HCELL_SAMPLES_VERSION_FOLDER);
  // Writing comes before the scan, so the new version folder is among those found and its samples
  // are read back in the same run.
  bool ok = WriteHCells(version);
  Container<WDIR> dirs;
  SysIO::ScanDirectories(dirs, root.Text(), "*", true);
  // Every folder is read, also after a failure.
  for (int i = 0; i < dirs.count; ++i)
    if (dirs.items[i]) ok = ReadHCells(Path<char>(dirs.items[i]->path)) && ok;
  if (ok)
    sys.ObjDefer()->MessageInfo(HCELL_SAMPLES_PASSED, "");
  else
    sys.ObjDefer()->MessageError(HCELL_SAMPLES_FAILED, HCELL_SAMPLES_FAILED_DETAIL);
}

bool HCellVerTestUtil::WriteHCells(const Path<char>& folder) {
  if (!SysIO::IsDir(folder.Text())) SysIO::MakeDirRecur(folder.Text());
  char version[64];
  // "%f" stores 2018.31 as "2018.310000"; ReadHCells turns that text back into a number for
  // Import.
  std::snprintf(version, sizeof version, "%f", HCELL_SAMPLES_VERSION);
  bool ok = true;
  for (int i = 0; i < Cell::s_cell_table.slots.count; ++i) {
    auto* entry = Cell::s_cell_table.slots.items[i];
    // Empty slots, classes without a factory and classes that are not document objects are passed
    // over and do not count as failures.
    if (!entry || !entry->second.Create || !IsKindOfKey(entry->first.key, GObj::SKEY)) continue;
    Cell* cell = entry->second.Create();
    if (!cell) continue;
    Path<char> file(folder);
    file.JoinPath(cell->CellName());
    file.AddString(".kelbo");
    // The chunk carries the class key, by which ReadHCells later finds the factory; the file name
    // plays no part in that.
    auto* chunk = new Chunk(cell->CellSKey(), DynamicString<char>(version), 0, 0);
    bool saved = false;
    {
      // The block ends the writer's life before the chunk's data is saved.
      MemBlockWriter writer(chunk->data);
      saved = cell->Export(writer);
    }
    if (saved) {
      Container<Chunk> chunks;
      // From here the container owns the chunk and frees it. When the export fails it was never
      // handed over, so the other branch deletes it.
      chunks.AddOwned(chunk, 1);
      HddGate gate{DynamicString<char>(file.Text())};
      saved = gate.SaveChunks(chunks);
    } else {
      delete chunk;
    }
    // saved is already settled here, so one failed class lowers the verdict without keeping later
    // classes from being written.
    ok = ok && saved;
    delete cell;
  }
  return ok;
}

bool HCellVerTestUtil::ReadHCells(const Path<char>& folder) {
  Container<WFILE> files;
  SysIO::ScanFiles(files, folder.Text(), "*.kelbo", true);
  bool ok = true;
  for (int i = 0; i < files.count; ++i) {
    if (!files.items[i]) continue;
    Container<Chunk> chunks;
    HddGate gate{DynamicString<char>(files.items[i]->path)};
    // A sample from which no chunk loads is a failed sample, not a skipped one.
    if (!gate.LoadChunks(chunks) || chunks.count == 0 || !chunks.items[0]) {
      ok = false;
      continue;
    }
    Chunk& first = *chunks.items[0];
    // A key the class table does not know fails the sample. A known class whose factory returns
    // nothing is skipped below without failing, as in WriteHCells.
    if (!Cell::FindCellDesc(first.key)) {
      ok = false;
      continue;
    }
    Cell* cell = Cell::CreateByKey(first.key);
    if (!cell) continue;
    MemBlockReader reader(first.data);
    // Import stands left of the && so that it runs even after an earlier failure. Its return value
    // is the whole test; the loaded content is not compared with anything.
    ok = cell->Import(reader, first.version.GetDouble()) && ok;
    delete cell;
  }
  return ok;
}

HCellVerTestUtil_ExecuteTest::~HCellVerTestUtil_ExecuteTest() {}
KELBO_CELL_KEYS_DEF(HCellVerTestUtil_ExecuteTest, Cell)

HCellVerTestUtil_OpenLogFile::~HCellVerTestUtil_OpenLogFile() {}
KELBO_CELL_KEYS_DEF(HCellVerTestUtil_OpenLogFile, Cell)

// ---------------------------------------------------------------- the description

namespace hcell_ver_test_detail {

// A path of a single item, the utility itself; both message buttons use it.
void FillUtil(TagPath& path) {
  path.AddItem(HCellVerTestUtil::SKEY, -1, 0, "");
  path.SetStringPath("HCellVerTestUtil", HCellVerTestUtil::SKEY);
}

// Leads from the options through their "Global" tag to one integer switch, for example Opt,
// Global, StatGObj. The tag index is looked up by name, so the name has to match a tag of
// GlobalOpt.
void FillFlag(TagPath& path, const char* name) {
  path.AddItem(Opt::SKEY, Opt::TAG_GLOBAL, GlobalOpt::SKEY, "Global");
  path.AddItem(GlobalOpt::SKEY, GlobalOpt::StatTagFind(name), IntCell::SKEY, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "Global", GlobalOpt::SKEY, name, IntCell::SKEY);
}

// name finds the option and label is only the text beside it: "StatPan" is shown as "Panel". A
// label can change freely, a name cannot.
void AddFlag(NumPanel& panel, s_PanGenHelper& gen, const char* name, const char* label) {
  TagPath path;
  FillFlag(path, name);
  panel.AddBoolControl(gen, path, label, ConditionWrapper());
}

}  // namespace hcell_ver_test_detail

// The order of the calls is the order of the description: each AddGroup comes before the switches
// meant for it.
void DescribeHCellVerTestUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace hcell_ver_test_detail;
  AddMessageBtn<HCellVerTestUtil_ExecuteTest>(panel, gen, PathOf(&FillUtil), "HCellVerTestUtil Start!", ConditionWrapper());
  panel.AddGroup(gen, TagPath(), true, "Stat Left", true);
  AddFlag(panel, gen, "StatGObj", "GObj");
  AddFlag(panel, gen, "StatPan", "Panel");
  AddFlag(panel, gen, "StatMaterials", "Materials");
  panel.AddGroup(gen, TagPath(), true, "Stat Right", true);
  AddFlag(panel, gen, "StatSceneWraps", "SceneWraps");
  panel.AddGroup(gen, TagPath(), true, "Helpers", true);
  AddFlag(panel, gen, "MouseRay", "MouseRay");
  AddFlag(panel, gen, "WrapSnapBuff", "Wrap SnapBuff");
  panel.AddGroup(gen, TagPath(), true, "Stat Log", true);
  AddMessageBtn<HCellVerTestUtil_OpenLogFile>(panel, gen, PathOf(&FillUtil), "Open Log File", ConditionWrapper());
  AddFlag(panel, gen, "LogBuild", "Build");
  AddFlag(panel, gen, "LogUndo", "Undo");
  AddFlag(panel, gen, "LogWrapHierarchy", "Wrap-Hierarchy");
}

// Runs during static construction, and C++ sets no order between this object and the statics of
// other source files.
LightWavePanel_HCellVerTestUtil::LightWavePanel_HCellVerTestUtil() {
  s_PanGenHelper gen(*this);
  DescribeHCellVerTestUtilPanel(*this, gen);
}

LightWavePanel_HCellVerTestUtil::~LightWavePanel_HCellVerTestUtil() {}

namespace hcell_ver_test_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_HCellVerTestUtil s_panel_HCellVerTestUtil;
}  // namespace hcell_ver_test_detail

// Every caller gets the same object, so a change made through this reference shows in each panel
// set up from it afterwards.
NumPanel& HCellVerTestUtil_GetNumPanel() { return hcell_ver_test_detail::s_panel_HCellVerTestUtil; }
