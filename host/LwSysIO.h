#pragma once
// The system services inside the host: message boxes, file, folder, text and colour dialogs from
// the host's global services, the host's version and names, and the options file paths. The one
// instance lives in `sys`, made on first use.

#include <cstdint>

#include "foundation/containers/SObject.h"
#include "foundation/system/SysIO.h"

class LwSysIO : public SysIO {
 public:
  ~LwSysIO() override;
  void MessageInfo(char const* text1, char const* text2) override;
  void MessageWarning(char const* text1, char const* text2) override;
  void MessageError(char const* text1, char const* text2) override;
  int MessageOkCancel(char const* text1, char const* text2) override;
  // The entered text, or null when cancelled or too long.
  char const* GetStringDialog(char const* text) override;
  bool OpenFileDialog(Path<char>& path, char const* title, e_FileFilter filter) override;
  bool SaveFileDialog(Path<char>& path, char const* title, e_FileFilter filter) override;
  bool SelectFolderDialog(Path<char>& path, char const* title) override;
  ColorVec<float> ColorDialog(ColorVec<float> const& colour, char const* title) override;
  bool PathToCurrentDLLDir(Path<char>& path) override;
  double PlatfVersion() override;
  char const* PlatfFullName() const override;
  char const* PlatfShortName() const override;

  // The options record file: the host-version folder, "/", "options", "_hw", the installation
  // number and ".cfg"; the options tree file appends "g".
  void PathToOptionsCfg(Path<char>& path, bool create);
  // The language file: "lang.cfg" in the host-version folder.
  void PathToLangCfg(Path<char>& path, bool create);
  // The host's "Product Info" and "Locale Info" values; 0 when the host gives none.
  uint32_t ProductInfo();
  int LocaleInfo();
  // Bits 4 to 15 of the host's product value.
  int LwBuildVersion();
  // The host's system id in its low 28 bits, 0x10000 lower on builds before 2285.
  int InstallationNumber();

 private:
  bool FileRequest(int kind, Path<char>& path, char const* title, e_FileFilter filter);
};

extern SObject<LwSysIO> sys;
