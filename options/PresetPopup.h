#pragma once
// Preset popups: saved values of one cell kept as one-chunk files "<name>.kelbo" in a folder
// below the preset root of the global options. The popup lists the files, then the commands
// "<Save Preset>" and "<Open Folder>".

#include "foundation/containers/Container.h"
#include "foundation/text/Path.h"

class Cell;
class SysIO;

constexpr char PRESET_SAVE_ENTRY[] = "<Save Preset>";
constexpr char PRESET_OPEN_FOLDER_ENTRY[] = "<Open Folder>";
constexpr char PRESET_EXTENSION[] = ".kelbo";
constexpr char PRESET_MASK[] = "*.kelbo";

class PopupCellManager {
 public:
  virtual void PopupRefreshName() = 0;
  virtual void ChangePopupI(int i) = 0;
  virtual int PopupCount() const = 0;
  // The text of entry i ("" for an empty entry), null outside the entries.
  virtual const char* PopupName(int i) const = 0;
  virtual ~PopupCellManager() {}
};

class PresetPopupCellManager : public PopupCellManager {
 public:
  Cell* owner;  // the cell whose presets these are; the manager is embedded in it
  Path<char> subFolder;
  Container<Path<char> > entries;
  SysIO* services = nullptr;  // the system's text dialog; null: the host's services

  PresetPopupCellManager(Cell* owner, const char* subFolder);
  ~PresetPopupCellManager() override;

  void PopupRefreshName() override;
  // Loads entry i; the entry before the last saves, the last opens the folder.
  void ChangePopupI(int i) override;
  int PopupCount() const override;
  const char* PopupName(int i) const override;

  // The text of "PresetPath" of the global options; false when empty.
  bool CalcLibRootPath(Path<char>& path) const;
  // Root and sub-folder with exactly one "/" between; false when either is empty.
  bool CalcLibDirPath(Path<char>& path) const;
  bool CalcLibFilePath(Path<char>& path, int i) const;
  // Asks for a name (proposed by the owner) and saves the owner's payload under it.
  bool SavePreset();
  // A name with a path separator, "..", or a character not allowed in file names is refused,
  // so a preset is never written outside its folder.
  bool SavePresetAs(const char* name);
  bool LoadPreset(int i);

  static bool IsPresetName(const char* name);
};

// What a panel's preset popup over m shows: its entries listed afresh and counted (0 without a
// manager), and the text of entry i (null outside the entries).
int PresetPopupCount(PresetPopupCellManager* m);
const char* PresetPopupName(const PresetPopupCellManager* m, int i);
