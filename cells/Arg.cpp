/*
 * Turns command-line words into owned, typed argument cells and writes such cells back as text.
 * Arguments gathers the words from argv or splits one line into them, and CreateArguments then
 * offers the front of the list to each kind in turn. A kind's Take either returns null or makes a
 * cell and reports how many words it used; those are removed, so the next kind sees a new front.
 * Export is the way back, and encodes the text values that Take decodes.
 */
#include "cells/Arg.h"

#include <strings.h>

#include <cstring>

#include "foundation/system/SysIO.h"

namespace {

// need counts the option word itself, so an option with three values asks for 4. The match is
// exact and case-sensitive. An option with too few words after it is not taken at all.
bool Is(const ArgWords& words, const char* option, int need) {
  return words.count >= need && words.items[0] && strcmp(words.items[0]->Text(), option) == 0;
}

// A word after DecodeCmdLine; a word that cannot be decoded stays as it is.
DynamicString<char> Decoded(const DynamicString<char>* word) {
  DynamicString<char> s(word ? word->Text() : "");
  // Decoding works on a second copy, so whatever a failed attempt does to it, s still holds the
  // word as given.
  DynamicString<char> d(s);
  if (d.DecodeCmdLine()) return d;
  return s;
}

// Encodes a copy, since Export is const and must leave the cell's own text alone.
DynamicString<char> Encoded(const DynamicString<char>& text) {
  DynamicString<char> e(text);
  e.EncodeCmdLine();
  return e;
}

// A flag kind: the option word alone.
template <class T>
T* TakeFlag(const ArgWords& words, int& used, const char* option) {
  if (!Is(words, option, 1)) return nullptr;
  used = 1;
  return new T();
}

// A path kind: one word naming an existing file with the kind's extension.
template <class T>
T* TakePath(const ArgWords& words, int& used, const char* extension) {
  if (words.count < 1 || !words.items[0] || !PathArg::IsAccepted(*words.items[0], extension)) return nullptr;
  T* a = new T();
  a->path.SetString(*words.items[0]);
  used = 1;
  return a;
}

}  // namespace

// Argument cells are never read from a stream: their factories make nothing.
#define KELBO_ARG_KEYS_DEF(Class, Base)                                  \
  Class::~Class() {}                                                     \
  unsigned long long Class::BaseCellSKey() const { return Base::SKEY; }  \
  unsigned long long Class::CellSKey() const { return SKEY; }            \
  const char* Class::CellName() const { return #Class; }                 \
  Cell* Class::Create() { return nullptr; }                              \
  unsigned long long Class::BaseCellSKeyStat() { return Base::SKEY; }

// --- Arg

KELBO_ARG_KEYS_DEF(Arg, Cell)
void Arg::Export(DynamicString<char>& text) const { text.Reset(); }

// Contract with T::Take: null means nothing was taken and the words stay; otherwise used has been
// set to the number of words consumed, counted from the front.
template <class T>
bool Arg::CreateArgument(Container<Arg>& args, ArgWords& words) {
  if (words.count == 0) return false;
  int used = 0;
  T* cell = T::Take(words, used);
  if (!cell) return false;
  // Both bounds are inclusive: used = 3 removes words 0 to 2. The cell must have copied what it
  // needs by now.
  DeleteContInterval(words.items, words.count, 0, used - 1);
  // The | 1 keeps the second argument above zero when the last word has just been removed: 0 gives
  // 1, 4 gives 5.
  args.AddOwned(cell, words.count | 1);
  return true;
}

// Each pass removes at least one word, so n passes are enough. With "-debug foo -drop", pass 0
// takes -debug and leaves foo, as the count has changed; pass 1 finds no kind for foo and drops
// it; pass 2 takes -drop. Cells end up in the order of the words, and a repeated option gives a
// second cell.
void Arg::CreateArguments(Container<Arg>& args, ArgWords& words) {
  const int n = words.count;
  for (int pass = 0; pass < n && words.count > 0; ++pass) {
    const int c = words.count;
    CreateArgument<AdminServiceArg>(args, words);
    CreateArgument<CellListArg>(args, words);
    CreateArgument<DebugArg>(args, words);
    CreateArgument<DropArg>(args, words);
    CreateArgument<KelboVerArg>(args, words);
    CreateArgument<PlatfArg>(args, words);
    CreateArgument<WindowPosArg>(args, words);
    CreateArgument<ConfigPathArg>(args, words);
    CreateArgument<ScenePathArg>(args, words);
    // A word no kind takes is not an argument.
    if (words.count == c && words.count > 0) DeleteContInterval(words.items, words.count, 0, 0);
  }
}

// --- flags

KELBO_ARG_KEYS_DEF(CellListArg, Arg)
void CellListArg::Export(DynamicString<char>& text) const { text.SetString("-cell_list"); }
CellListArg* CellListArg::Take(const ArgWords& words, int& used) {
  return TakeFlag<CellListArg>(words, used, "-cell_list");
}

KELBO_ARG_KEYS_DEF(DebugArg, Arg)
void DebugArg::Export(DynamicString<char>& text) const { text.SetString("-debug"); }
DebugArg* DebugArg::Take(const ArgWords& words, int& used) {
  return TakeFlag<DebugArg>(words, used, "-debug");
}

KELBO_ARG_KEYS_DEF(DropArg, Arg)
void DropArg::Export(DynamicString<char>& text) const { text.SetString("-drop"); }
DropArg* DropArg::Take(const ArgWords& words, int& used) {
  return TakeFlag<DropArg>(words, used, "-drop");
}

// --- options with values

KELBO_ARG_KEYS_DEF(KelboVerArg, Arg)
void KelboVerArg::Export(DynamicString<char>& text) const {
  text.Printf(64, "-kelbo_ver %s", Encoded(version).Text());
}
KelboVerArg* KelboVerArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-kelbo_ver", 2)) return nullptr;
  KelboVerArg* a = new KelboVerArg();
  a->version = Decoded(words.items[1]);
  // Done after decoding, so blanks that the encoding had hidden are replaced too: "1 beta" becomes
  // "1_beta".
  for (int i = 0; i < a->version.Count(); ++i)
    if (a->version.str.items[i] == ' ') a->version.str.items[i] = '_';
  used = 2;
  return a;
}

KELBO_ARG_KEYS_DEF(PlatfArg, Arg)
void PlatfArg::Export(DynamicString<char>& text) const {
  // The encoded temporaries live until the end of this statement, so the Text() pointers hold for
  // the whole Printf call. Moving one into a pointer variable first would leave it dangling.
  text.Printf(128, "-platf %s %s %s", Encoded(texts[0]).Text(), Encoded(texts[1]).Text(),
              Encoded(texts[2]).Text());
}
PlatfArg* PlatfArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-platf", 4)) return nullptr;
  PlatfArg* a = new PlatfArg();
  for (int i = 0; i < 3; ++i) a->texts[i] = Decoded(words.items[1 + i]);
  used = 4;
  return a;
}

KELBO_ARG_KEYS_DEF(AdminServiceArg, Arg)
void AdminServiceArg::Export(DynamicString<char>& text) const {
  text.Printf(64, "-admin_service %s %u", Encoded(service).Text(), number);
}
AdminServiceArg* AdminServiceArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-admin_service", 3)) return nullptr;
  AdminServiceArg* a = new AdminServiceArg();
  a->service = Decoded(words.items[1]);
  // A null word gives 0 here, just as Decoded gives an empty text for one.
  a->number = words.items[2] ? words.items[2]->GetUInt() : 0;
  used = 3;
  return a;
}

KELBO_ARG_KEYS_DEF(WindowPosArg, Arg)
void WindowPosArg::Export(DynamicString<char>& text) const { text.Printf(64, "-window_pos %i %i", x, y); }
WindowPosArg* WindowPosArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-window_pos", 3)) return nullptr;
  WindowPosArg* a = new WindowPosArg();
  a->x = words.items[1] ? words.items[1]->GetInt() : 0;
  a->y = words.items[2] ? words.items[2]->GetInt() : 0;
  used = 3;
  return a;
}

// --- paths

KELBO_ARG_KEYS_DEF(PathArg, Arg)

void PathArg::Export(DynamicString<char>& text) const {
  // Unquoted, a blank would split the path into two words when the line is read again.
  if (strchr(path.Text(), ' ')) {
    // Paths are quoted but not encoded, because TakePath stores the word as it stands, without
    // decoding.
    text.SetString("\"");
    text.AddString(path.Text(), "\"");
  } else {
    text.SetString(path.Text());
  }
}

// The extension is given without its dot and compared regardless of case. The text tests come
// first, so the file system is asked only about words that look right.
bool PathArg::IsAccepted(const DynamicString<char>& word, const char* extension) {
  const char* t = word.Text();
  size_t n = strlen(t);
  if (n == 0 || t[n - 1] == '/') return false;
  const char* dot = strrchr(t, '.');
  // A dot before the last slash belongs to a directory: in "a.b/file" the last dot starts
  // ".b/file", which is no extension.
  if (!dot || strchr(dot, '/')) return false;
  if (strcasecmp(dot + 1, extension) != 0) return false;
  return SysIO::IsFile(t);
}

KELBO_ARG_KEYS_DEF(ConfigPathArg, PathArg)
ConfigPathArg* ConfigPathArg::Take(const ArgWords& words, int& used) {
  return TakePath<ConfigPathArg>(words, used, CONFIG_PATH_EXTENSION);
}

KELBO_ARG_KEYS_DEF(ScenePathArg, PathArg)
ScenePathArg* ScenePathArg::Take(const ArgWords& words, int& used) {
  return TakePath<ScenePathArg>(words, used, SCENE_PATH_EXTENSION);
}

// --- Arguments

Arguments::Arguments(int argc, const char** argv) {
  ArgWords words;
  // Starts at 0, so a program name in argv[0] is offered like any other word and dropped if no
  // kind takes it.
  for (int i = 0; i < argc; ++i)
    if (argv && argv[i]) words.AddOwned(new DynamicString<char>(argv[i]), argc);
  Arg::CreateArguments(*this, words);
}

// Here the text is one whole line, narrowed and then split by Ini; the integer is not used.
Arguments::Arguments(int, const wchar_t* text) {
  DynamicString<char> narrow(text);
  Ini(narrow);
}

void Arguments::Ini(const DynamicString<char>& text) {
  ArgWords words;
  text.SeparateArguments(words);
  Arg::CreateArguments(*this, words);
}

void Arguments::Export(DynamicString<char>& text) const {
  for (int i = 0; i < count; ++i) {
    if (!items[i]) continue;
    // Each cell's Export replaces the string it is given, so it writes into a fresh piece that is
    // then appended; passing text itself would wipe the earlier arguments.
    DynamicString<char> piece;
    items[i]->Export(piece);
    if (i > 0) text.Add(' ', 1);
    text.AddString(piece.Text());
  }
}
