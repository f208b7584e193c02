#pragma once
// Argument cells: a command line read into a list of small cells, one per recognised argument
// (flags, options with values, configuration and scene paths), and written back as one text.
// They are never serialised: their factories make nothing.

#include <cstdint>

#include "cells/Cell.h"
#include "cells/CellDecl.h"
#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"

using ArgWords = Container<DynamicString<char> >;

class Arg : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x9e80db35d4abcbeaull;  // "Arg"

  ~Arg() override;
  using Cell::Export;
  // Writes the argument's command-line text into text, replacing what it held.
  virtual void Export(DynamicString<char>& text) const;

  // Reads argument cells from the front of words (consumed) and appends them to args.
  static void CreateArguments(Container<Arg>& args, ArgWords& words);
  // One reader: when kind T takes the first words, they are removed and its cell appended.
  template <class T>
  static bool CreateArgument(Container<Arg>& args, ArgWords& words);

  KELBO_CELL_KEYS_DECL()
};

// Each kind: Take makes the cell from the front of words and says how many words it used, or
// gives null when the words are not this kind's.
class CellListArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0xfaeae96d15f42906ull;  // "CellListArg"
  ~CellListArg() override;
  void Export(DynamicString<char>& text) const override;
  static CellListArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class DebugArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0x3455d53ee6347bfbull;  // "DebugArg"
  ~DebugArg() override;
  void Export(DynamicString<char>& text) const override;
  static DebugArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class DropArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0x755058c9155b2f70ull;  // "DropArg"
  ~DropArg() override;
  void Export(DynamicString<char>& text) const override;
  static DropArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class KelboVerArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0xb50857add581d5c6ull;  // "KelboVerArg"
  DynamicString<char> version;  // without blanks
  ~KelboVerArg() override;
  void Export(DynamicString<char>& text) const override;
  static KelboVerArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class PlatfArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0x1e943162d469b2b0ull;  // "PlatfArg"
  DynamicString<char> texts[3];
  ~PlatfArg() override;
  void Export(DynamicString<char>& text) const override;
  static PlatfArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class AdminServiceArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0x6d6e9d3b1ad56ea3ull;  // "AdminServiceArg"
  DynamicString<char> service;
  uint32_t number = 0;
  ~AdminServiceArg() override;
  void Export(DynamicString<char>& text) const override;
  static AdminServiceArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class WindowPosArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0x4f9930bbe4038613ull;  // "WindowPosArg"
  int32_t x = 0;
  int32_t y = 0;
  ~WindowPosArg() override;
  void Export(DynamicString<char>& text) const override;
  static WindowPosArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class PathArg : public Arg {
 public:
  static constexpr unsigned long long SKEY = 0xb5afd58f17bb69c5ull;  // "PathArg"
  Path<char> path;
  ~PathArg() override;
  // The path unchanged; a path with a blank is enclosed in '"' so that it reads back whole.
  void Export(DynamicString<char>& text) const override;
  // An existing plain file whose extension, after its last ".", equals extension ignoring case.
  static bool IsAccepted(const DynamicString<char>& word, const char* extension);
  KELBO_CELL_KEYS_DECL()
};

class ConfigPathArg : public PathArg {
 public:
  static constexpr unsigned long long SKEY = 0xedfcc3797723d753ull;  // "ConfigPathArg"
  ~ConfigPathArg() override;
  static ConfigPathArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

class ScenePathArg : public PathArg {
 public:
  static constexpr unsigned long long SKEY = 0x0974bf790c637b50ull;  // "ScenePathArg"
  ~ScenePathArg() override;
  static ScenePathArg* Take(const ArgWords& words, int& used);
  KELBO_CELL_KEYS_DECL()
};

// The arguments of a command line, owned, in the order of their words.
class Arguments : public Container<Arg> {
 public:
  // Each argv element is one word, argv[0] included, so a path with a blank stays whole.
  Arguments(int argc, const char** argv);
  // A wide command line, narrowed to the low 8 bits of each unit; the count is not used.
  Arguments(int, const wchar_t* text);
  void Ini(const DynamicString<char>& text);
  // Appends the arguments' texts joined with single blanks; text is not emptied first.
  void Export(DynamicString<char>& text) const;
};

constexpr char const* CONFIG_PATH_EXTENSION = "kelbo_cfg";
constexpr char const* SCENE_PATH_EXTENSION = "kelbo";
