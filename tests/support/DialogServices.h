#pragma once
// System services whose text dialog answers a set text (null: cancelled), or the proposal itself,
// and keeps the proposal; the other dialogs refuse and the messages go nowhere.

#include <string>

#include "foundation/system/SysIO.h"

class DialogServices : public SysIO {
 public:
  const char* answer = nullptr;
  bool takeProposal = false;  // answer with the proposed text
  std::string proposed;

  void MessageInfo(char const*, char const*) override {}
  void MessageWarning(char const*, char const*) override {}
  void MessageError(char const*, char const*) override {}
  int MessageOkCancel(char const*, char const*) override { return 0; }
  char const* GetStringDialog(char const* prompt) override {
    proposed = prompt ? prompt : "";
    return takeProposal ? proposed.c_str() : answer;
  }
  bool OpenFileDialog(Path<char>&, char const*, e_FileFilter) override { return false; }
  bool SaveFileDialog(Path<char>&, char const*, e_FileFilter) override { return false; }
  bool SelectFolderDialog(Path<char>&, char const*) override { return false; }
  bool PathToCurrentDLLDir(Path<char>&) override { return false; }
  double PlatfVersion() override { return 2018; }
  char const* PlatfFullName() const override { return "Test"; }
  char const* PlatfShortName() const override { return "T"; }
};
