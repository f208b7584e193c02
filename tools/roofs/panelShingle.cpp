// The shingles tool's form: the preset library (presets and folders), the current preset's shape
// list, the browser of the shingle shape library and the preset's switches and numbers. The
// pop-up and button functions find the preset library and the roof in glv's two other slots.

#include <algorithm>
#include <cstdint>

#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "tools/edit/EditPlugin.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "tools/roofs/ShingleRoof.h"
#include "tools/roofs/ShinglesPreset.h"
#include "tools/roofs/ShinglesTool.h"

// The form made last. SetShinglePanel refreshes through it, as it is given only the instance,
// while the button functions get their panel as an argument.
LWXPanelID panelShingle = nullptr;

namespace shingle_panel_detail {

enum : unsigned long {
  ID_SCALING = 0x8010,
  ID_OVERLAY_Y_FIX = 0x8011,
  // Also listed among the preset's numbers below; it has a name because the setter limits this one
  // number.
  ID_DRIFT_X = 0x8013,
  ID_PRESET = 0x8630,
  ID_SAVE = 0x8631,
  ID_DEL_PRESET = 0x8632,
  ID_PRESET_DIR = 0x8633,
  ID_NEW_DIR = 0x8634,
  ID_DEL_DIR = 0x8635,
  ID_LIST = 0x8640,
  ID_LIST_ADD = 0x8642,
  ID_LIST_ADD_FENCE = 0x8643,
  ID_LIST_ADD_COLUMN = 0x8644,
  ID_LIST_REPLACE = 0x8645,
  ID_LIST_REMOVE = 0x8646,
};

// The ids of the preset's numbers, in its number order.
constexpr unsigned long kNumberIds[ShinglesPreset::NUMBER_COUNT] = {
    0x8012, 0x8013, 0x8014, 0x8021, 0x8022, 0x8030, 0x8031, 0x8032, 0x8033, 0x8034, 0x8035, 0x8036, 0x8037, 0x8040};

const s_EditPanelTables& Tables() {
  // Made once on the first call and kept, since PanelShingle hands the host pointers into its two
  // tables.
  static const s_EditPanelTables t(nullptr, {
        {ID_PRESET, "Preset", "iPopChoice"},
        {ID_SAVE, "Save", "vButton", "integer"},
        {ID_DEL_PRESET, "Delete", "vButton", "integer"},
        {ID_PRESET_DIR, "Library", "iPopChoice"},
        {ID_NEW_DIR, "New", "vButton", "integer"},
        {ID_DEL_DIR, "Delete", "vButton", "integer"},
        {ID_LIST, "Shape List", "iPopChoice"},
        {ID_LIST_ADD, "add", "vButton", "integer"},
        {ID_LIST_REPLACE, "Replace", "vButton", "integer"},
        {ID_LIST_REMOVE, "Remove", "vButton", "integer"},
        {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
        {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
        {LIB_DIR_ID[0], "Library", "iPopChoice"},
        {LIB_ROWS_ID[0], "preview rows", "integer"},
        {ID_SCALING, "Allow Shingle Scaling", "iBoolean"},
        {ID_OVERLAY_Y_FIX, "Fix Overlay Y", "iBoolean"},
        {0x8012, "Overlay X", "distance"},
        {ID_DRIFT_X, "Drift X", "percent"},
        {0x8014, "Overhang X", "distance"},
        {0x8021, "Overlay Y", "distance"},
        {0x8022, "Overhang Y", "distance"},
        {0x8030, "Top Overlay", "distance"},
        {0x8031, "Top Overhang", "distance"},
        {0x8032, "Top Offset", "distance"},
        {0x8033, "Slope Overlay", "distance"},
        {0x8034, "Slope Offset", "distance"},
        {0x8035, "Barge Overlay", "distance"},
        {0x8036, "Barge Overhang", "distance"},
        {0x8037, "Barge Offset", "distance"},
        {0x8040, "Inner Offset", "distance"}});
  return t;
}

// The form's hints, in the host's order: 89 words with the end word.
const uintptr_t* ShingleHints(PanelHints& hints) {
  hints.Popup(ID_PRESET, &PopCnt_preset_P, &PopFnc_preset_P)
      .Button(ID_SAVE, &Btn_savePreset_P)
      .Button(ID_DEL_PRESET, &Btn_delPreset_P)
      .Popup(ID_PRESET_DIR, &PopCnt_dir_P, &PopFnc_dir_P)
      .Button(ID_NEW_DIR, &Btn_newlib_P)
      .Button(ID_DEL_DIR, &Btn_dellib_P)
      .Popup(ID_LIST, &PopCnt_ToolList, &PopFnc_ToolList)
      .Button(ID_LIST_ADD, &Btn_ToolList_Add)
      .Button(ID_LIST_REMOVE, &Btn_ToolList_Remove)
      .Button(ID_LIST_ADD_FENCE, &Btn_ToolList_AddFence)
      .Button(ID_LIST_ADD_COLUMN, &Btn_ToolList_AddColumn)
      .Button(ID_LIST_REPLACE, &Btn_ToolList_Replace)
      .Divider(ID_DEL_DIR)
      .Divider(ID_LIST_REMOVE);
  // Adds the hints of the shape browser, block 0, whose ids in Tables also use index 0.
  LibBrowserHints(hints, 0);
  for (unsigned long id : {2ul, 0x8014ul, 0x8022ul, 0x8032ul, 0x8034ul, 0x8037ul, 0x8040ul}) hints.Divider(id);
  return hints.End();
}

// The slots the pop-up and button functions read; null while another panel was shown last.
CShapeLibrary* PresetLib() { return glv.lib[1]; }
_ParamObj* RoofObj() { return static_cast<_ParamObj*>(glv.other[0]); }

// Both the roof and its preset have to exist before the form asks for a value; nothing is tested
// here.
ShinglesPreset& Preset(st_ShinglesData& d) { return *d.roof->shinglePreset; }

// -1 for an empty list, 0 for a selection outside it; stored back.
int NormalisedListIndex(ParamPreset& p) {
  // A reference, so the correction lands in the preset itself. With three entries a selection of 5
  // becomes 0 and 2 stays 2; with no entries it becomes -1.
  int& s = p.selected.value.value;
  const int n = p.toolList.count;
  if (n == 0)
    s = -1;
  else if (s < 0 || s >= n)
    s = 0;
  return s;
}

const st_LWXPanelFuncs* XPanel() { return HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL); }

// The form value of id: the index when below count, else none.
void FormSetIndex(const st_LWXPanelFuncs* xp, LWXPanelID panel, unsigned long id, int* index, int count) {
  // Only the upper end is tested: with three files index 2 is passed and index 3 gives null, while
  // a negative index goes through as it is.
  if (xp && xp->formSet && panel) xp->formSet(panel, id, index && *index < count ? index : nullptr);
}

// "Preset", with the folder buttons "Library" too, set from the preset library; then the form.
void RefreshPresetControls(LWXPanelID panel, bool folders) {
  CShapeLibrary* lib = PresetLib();
  const st_LWXPanelFuncs* xp = XPanel();
  // A library without current options still gets its controls set, with null for the index.
  st_LIB_OPTIONS* cur = lib ? lib->cur : nullptr;
  if (lib) {
    FormSetIndex(xp, panel, ID_PRESET, cur ? &cur->fileIndex : nullptr, lib->files.count);
    // Only adding or deleting a folder changes the folder list, so the preset buttons leave this
    // control alone.
    if (folders) FormSetIndex(xp, panel, ID_PRESET_DIR, cur ? &cur->dirIndex : nullptr, lib->dirs.count);
  }
  PanelViewRefresh(panel);
}

void RefreshListControl(LWXPanelID panel) {
  _ParamObj* obj = RoofObj();
  // Without a roof or a preset there is no list, and the form is not refreshed either.
  if (!obj || !obj->preset) return;
  // Corrected before it is shown: if the last of three entries is removed and the selection still
  // says 2, it falls back to 0.
  int index = NormalisedListIndex(*obj->preset);
  if (const st_LWXPanelFuncs* xp = XPanel(); xp && xp->formSet && panel) xp->formSet(panel, ID_LIST, &index);
  PanelViewRefresh(panel);
}

// The shape library's current file added to the list, or in place of its selected entry.
void ListFromShapeLibrary(LWXPanelID panel, bool replace) {
  _ParamObj* obj = RoofObj();
  CShapeLibrary* shapes = glv.lib[0];
  if (obj && shapes && shapes->cur) {
    const int i = shapes->cur->fileIndex;
    // The index can lie outside the list, for example when the folder is empty, and is tested
    // before it is used on items.
    if (i >= 0 && i < shapes->files.count) {
      // The type is taken from the library's current options and travels with the file, so it has
      // to be read together with the index, before the library is switched.
      const e_LibType type = e_LibType(shapes->cur->libType);
      if (replace)
        obj->ReplaceListFile(*shapes->files.items[i], type);
      else
        obj->AddListFile(*shapes->files.items[i], type);
    }
  }
  // Runs even if nothing was added or replaced, which also puts a stray selection right.
  RefreshListControl(panel);
}

}  // namespace shingle_panel_detail

using namespace shingle_panel_detail;

void* GetShinglePanel(void* inst, unsigned long id) {
  // The two switches are bits in the preset's flags and have no int to point at, so this one lends
  // them an address that outlives the call. As both share it, a result holds only until the next
  // switch is queried.
  static int value_int = 0;
  st_ShinglesData& d = *static_cast<st_ShinglesData*>(inst);
  ShinglesPreset& p = Preset(d);
  st_LIB_OPTIONS* presetCur = d.presetLib->cur;
  switch (id) {
    case ID_SCALING:
      value_int = p.Scaling() ? 1 : 0;
      return &value_int;
    case ID_OVERLAY_Y_FIX:
      // With scaling allowed the fixed overlay has no value to show. Its bit is kept all the same,
      // and the setter still accepts it.
      if (p.Scaling()) return nullptr;
      value_int = p.OverlayYFix() ? 1 : 0;
      return &value_int;
    case LIB_SHAPE_ID[0]:
    case LIB_DIR_ID[0]:
    case LIB_ROWS_ID[0]:
      return LibBrowserGet(0, id);
    case ID_PRESET:
      return presetCur ? &presetCur->fileIndex : nullptr;
    case ID_PRESET_DIR:
      return presetCur ? &presetCur->dirIndex : nullptr;
    case ID_LIST:
      // Puts the stored selection in range before its address is handed out, so the popup never
      // sees an index beyond the list.
      NormalisedListIndex(p);
      return &p.selected.value.value;
    default:
      // The position in kNumberIds is the preset's own number index: 0x8013 stands second and so
      // gives Number(1). Reordering the ids would silently connect fields to the wrong numbers.
      for (int k = 0; k < ShinglesPreset::NUMBER_COUNT; ++k)
        if (id == kNumberIds[k]) return &p.Number(k);
      return nullptr;
  }
}

int SetShinglePanel(void* inst, unsigned long id, void* value) {
  st_ShinglesData& d = *static_cast<st_ShinglesData*>(inst);
  // Stands before the null test because the browser block gets its value as it is, null included.
  if (id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0]) {
    // The block saves the options and raises both flags itself.
    LibBrowserSet(0, id, value, &d);
    PanelViewRefresh(panelShingle);
    // Returned directly, without PanelSet, unlike the preset's own controls further down.
    return HS_XPRC_DRAW;
  }
  if (!value) return HS_XPRC_NONE;
  ShinglesPreset& p = Preset(d);
  // The value's type is the control's: read only as the case needs it.
  const auto v = [value] { return *static_cast<const int*>(value); };
  // Any value other than 0 sets the bit, and the other flags keep their state.
  auto setFlag = [&](int32_t bit) { p.flags = v() != 0 ? (p.flags | bit) : (p.flags & ~bit); };
  switch (id) {
    case ID_SCALING:
      setFlag(ShinglesPreset::FLAG_SCALING);
      break;
    case ID_OVERLAY_Y_FIX:
      setFlag(ShinglesPreset::FLAG_OVERLAY_Y_FIX);
      break;
    case ID_PRESET:
      // The selection changes before the import is called; the other way round the import would
      // run while the old preset was still selected.
      if (d.presetLib->cur) d.presetLib->cur->fileIndex = v();
      d.roof->ImportPresetChecked();
      break;
    case ID_PRESET_DIR:
      // The folder case keeps the same order: first the library moves to the new folder, then the
      // roof imports.
      d.presetLib->ChangeDirIndex_LOCK(v());
      d.roof->ImportPresetChecked();
      break;
    case ID_LIST:
      // Goes through the roof instead of writing the selection here, so the roof hears of the
      // change.
      d.roof->SetListIndex(v());
      break;
    default: {
      int k = 0;
      while (k < ShinglesPreset::NUMBER_COUNT && kNumberIds[k] != id) ++k;
      // The search ran off the end, so the id is no number of the preset. Leaving here also keeps
      // Number from being called with an index past the last one.
      if (k == ShinglesPreset::NUMBER_COUNT) return HS_XPRC_NONE;
      const double x = *static_cast<const double*>(value);
      // Drift is a share from 0 to 1, so 1.3 becomes 1 and -0.2 becomes 0; the other numbers are
      // stored as typed.
      p.Number(k) = id == ID_DRIFT_X ? std::clamp(x, 0.0, 1.0) : x;
    }
  }
  const int r = LwTool::PanelSet(inst);
  // One change can alter other controls: an imported preset brings new numbers, and turning
  // scaling on takes the value of the overlay switch away.
  PanelViewRefresh(panelShingle);
  return r;
}

int PopCnt_preset_P(void*) {
  // The instance argument is not used; the library comes from the slot, and without one the popup
  // is empty.
  CShapeLibrary* lib = PresetLib();
  return lib ? lib->files.count : 0;
}

const char* PopFnc_preset_P(void*, int index) {
  CShapeLibrary* lib = PresetLib();
  // The index is checked against the present count, as the list may have become shorter since the
  // host asked for it. The text is not copied and belongs to the library's entry.
  return lib && index >= 0 && index < lib->files.count ? lib->files.items[index]->name : nullptr;
}

int PopCnt_dir_P(void*) {
  CShapeLibrary* lib = PresetLib();
  return lib ? lib->dirs.count : 0;
}

const char* PopFnc_dir_P(void*, int index) {
  CShapeLibrary* lib = PresetLib();
  return lib && index >= 0 && index < lib->dirs.count ? lib->dirs.items[index]->name : nullptr;
}

int PopCnt_ToolList(void*) {
  _ParamObj* obj = RoofObj();
  return obj && obj->preset ? obj->preset->toolList.count : 0;
}

const char* PopFnc_ToolList(void*, int index) {
  _ParamObj* obj = RoofObj();
  if (!obj || !obj->preset || index < 0 || index >= obj->preset->toolList.count) return nullptr;
  const PFile* f = obj->preset->toolList.items[index];
  // An entry of the list may itself be null, in which case it has no name.
  return f ? f->name.Text() : nullptr;
}

void Btn_savePreset_P(LWXPanelID panel, int) {
  CShapeLibrary* lib = PresetLib();
  _ParamObj* obj = RoofObj();
  // Everything the save depends on is tested before an object is made, so these exits have nothing
  // to clean up.
  if (!lib || !lib->cur || !lib->elements || !obj || !obj->preset) return;
  auto* file = dynamic_cast<ParamPreset*>(
      OldLibFile::FactoryLibFile(*lib->elements, e_LibType(lib->cur->libType)));
  if (!file) return;
  // The library gets an object of its own, filled from the roof's preset; the roof keeps the one
  // it works with.
  file->Copy(obj->preset);
  const int i = lib->cur->fileIndex;
  // The name of the selected file, or null when the selection lies outside the list; the library
  // is called in both cases.
  const char* name = i >= 0 && i < lib->files.count ? lib->files.items[i]->name : nullptr;
  // Ownership turns on the result: after success the object belongs to the library and must not be
  // deleted here, after a failure it is still ours.
  if (!lib->movePreset_LOCK(name, file)) {
    delete file;
    return;
  }
  // Saving adds to or changes the files but not the folders, hence false.
  RefreshPresetControls(panel, false);
}

void Btn_delPreset_P(LWXPanelID panel, int) {
  if (CShapeLibrary* lib = PresetLib()) {
    lib->delPreset_LOCK();
    // Runs after the deletion, so the index is compared with the new file count and shown as none
    // if it now lies past the end.
    RefreshPresetControls(panel, false);
  }
}

void Btn_newlib_P(LWXPanelID panel, int) {
  if (CShapeLibrary* lib = PresetLib()) {
    lib->AddLibDir_LOCK();
    // With true both controls are set again, since another folder also means another list of
    // presets.
    RefreshPresetControls(panel, true);
  }
}

void Btn_dellib_P(LWXPanelID panel, int) {
  if (CShapeLibrary* lib = PresetLib()) {
    lib->DelLibDir_LOCK();
    RefreshPresetControls(panel, true);
  }
}

void Btn_ToolList_Add(LWXPanelID panel, int) { ListFromShapeLibrary(panel, false); }

void Btn_ToolList_Replace(LWXPanelID panel, int) { ListFromShapeLibrary(panel, true); }

void Btn_ToolList_Remove(LWXPanelID panel, int) {
  // The roof decides which entry goes; the refresh then brings the selection back into the
  // shortened list.
  if (_ParamObj* obj = RoofObj()) obj->RemoveListFile();
  RefreshListControl(panel);
}

void Btn_ToolList_AddFence(LWXPanelID panel, int id) {
  // The library is switched first, because adding takes the file that is current at that moment.
  // Nothing switches it back, so the browser stays on this library. With an empty slot the add
  // does nothing either.
  if (CShapeLibrary* shapes = glv.lib[0]) shapes->ChangeLibIndex_LOCK(0, true);
  Btn_ToolList_Add(panel, id);
}

void Btn_ToolList_AddColumn(LWXPanelID panel, int id) {
  // Works like the fence button, with library index 1 in place of 0.
  if (CShapeLibrary* shapes = glv.lib[0]) shapes->ChangeLibIndex_LOCK(1, true);
  Btn_ToolList_Add(panel, id);
}

LWXPanelID PanelShingle(void* inst) {
  st_ShinglesData& d = *static_cast<st_ShinglesData*>(inst);
  PanelHints hints;
  // The words belong to the local hints object, which therefore has to stay alive until MakePanel
  // has returned.
  const uintptr_t* hintWords = ShingleHints(hints);
  glv.xpanel = XPanel();
  // All slots are filled before the panel is made, so that a popup function the host calls during
  // creation already finds this tool's libraries and roof.
  glv.lib[0] = d.shapeLib;
  // The form has no second browser: its slot holds the preset library, which clears it when it
  // goes.
  glv.lib[1] = d.presetLib;
  // Converted to the base pointer before it is stored as void, because RoofObj casts back to
  // exactly that type.
  glv.other[0] = static_cast<_ParamObj*>(d.roof);
  // Cleared so that no pointer from a panel shown earlier is left in the slot.
  glv.other[1] = nullptr;
  const s_EditPanelTables& t = Tables();
  panelShingle = LwTool::MakePanel(t.controls.data(), t.data.data(), hintWords, GetShinglePanel, SetShinglePanel);
  return panelShingle;
}
