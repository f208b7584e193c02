/*
 * Turns the words of a command line into typed argument cells and writes such cells back as text.
 * Arguments gathers the words, from an argv array or by splitting one line, and CreateArguments
 * offers the front of the word list to the Take of one kind after another. A Take that recognises
 * its option or file returns a new cell and the number of words it used, and these are removed
 * before the next kind looks. A word that fits no kind is dropped. Export goes the other way and
 * encodes the text values that Take decoded.
 */
#include "foundation/args/Arg.h"

#include <strings.h>

#include <cstring>

#include "foundation/system/SysIO.h"

namespace {

// need counts the option word itself, so an option with two values asks for 3. Testing the count
// first keeps items[0] from being read in an empty list. Only the number of words is tested, not
// what they hold: "-kelbo_ver -debug" takes "-debug" as the version.
bool Is(const ArgWords& words, const char* option, int need) {
  return words.count >= need && words.items[0] && strcmp(words.items[0]->Text(), option) == 0;
}

// A word after DecodeCmdLine; a word that cannot be decoded stays as it is.
DynamicString<char> Decoded(const DynamicString<char>* word) {
  DynamicString<char> s(word ? word->Text() : "");
  // Decoding works on a second copy, so a failed attempt cannot spoil the text returned in its
  // place.
  DynamicString<char> d(s);
  if (d.DecodeCmdLine()) return d;
  return s;
}

DynamicString<char> Encoded(const DynamicString<char>& text) {
  DynamicString<char> e(text);
  e.EncodeCmdLine();
  return e;
}

}  // namespace

// --- Arg

Arg::~Arg() {}
unsigned long long Arg::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long Arg::CellSKey() const { return SKEY; }
const char* Arg::CellName() const { return "Arg"; }
void Arg::Export(DynamicString<char>& text) const { text.Reset(); }
Cell* Arg::Create() { return nullptr; }
// Has to return the same key as BaseCellSKey; a change of base class must change both.
unsigned long long Arg::BaseCellSKeyStat() { return Cell::SKEY; }

// Tries one kind at the front of the list. Take must set used to at least 1 whenever it returns a
// cell, because the removal below relies on it.
template <class T>
bool Arg::CreateArgument(Container<Arg>& args, ArgWords& words) {
  if (words.count == 0) return false;
  int used = 0;
  T* cell = T::Take(words, used);
  if (!cell) return false;
  // Both bounds are inclusive: with used = 3 the words 0 to 2 go.
  DeleteContInterval(words.items, words.count, 0, used - 1);
  // The removal may have left words.count at 0; the | 1 keeps the last argument above zero (0
  // gives 1, 4 gives 5).
  args.items = MoveItemToCont<Arg>(args.items, args.count, args.capacity, cell, words.count | 1);
  return true;
}

void Arg::CreateArguments(Container<Arg>& args, ArgWords& words) {
  const int n = words.count;
  // Each pass removes at least one word, by a Take or by the drop at its end, so n passes are
  // enough. One pass can take several arguments when they stand in the order of the calls below:
  // "-debug -drop" needs one pass, "-drop -debug" two. An option short of values loses only its
  // own word, and what follows is then tried afresh: "-platf a -debug" still yields the DebugArg.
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

CellListArg::~CellListArg() {}
unsigned long long CellListArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long CellListArg::CellSKey() const { return SKEY; }
const char* CellListArg::CellName() const { return "CellListArg"; }
void CellListArg::Export(DynamicString<char>& text) const { text.SetString("-cell_list"); }
CellListArg* CellListArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-cell_list", 1)) return nullptr;
  used = 1;
  return new CellListArg();
}
Cell* CellListArg::Create() { return nullptr; }
unsigned long long CellListArg::BaseCellSKeyStat() { return Arg::SKEY; }

DebugArg::~DebugArg() {}
unsigned long long DebugArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long DebugArg::CellSKey() const { return SKEY; }
const char* DebugArg::CellName() const { return "DebugArg"; }
void DebugArg::Export(DynamicString<char>& text) const { text.SetString("-debug"); }
DebugArg* DebugArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-debug", 1)) return nullptr;
  used = 1;
  return new DebugArg();
}
Cell* DebugArg::Create() { return nullptr; }
unsigned long long DebugArg::BaseCellSKeyStat() { return Arg::SKEY; }

DropArg::~DropArg() {}
unsigned long long DropArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long DropArg::CellSKey() const { return SKEY; }
const char* DropArg::CellName() const { return "DropArg"; }
void DropArg::Export(DynamicString<char>& text) const { text.SetString("-drop"); }
DropArg* DropArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-drop", 1)) return nullptr;
  used = 1;
  return new DropArg();
}
Cell* DropArg::Create() { return nullptr; }
unsigned long long DropArg::BaseCellSKeyStat() { return Arg::SKEY; }

// --- options with values

KelboVerArg::~KelboVerArg() {}
unsigned long long KelboVerArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long KelboVerArg::CellSKey() const { return SKEY; }
const char* KelboVerArg::CellName() const { return "KelboVerArg"; }
void KelboVerArg::Export(DynamicString<char>& text) const {
  // The encoded temporary lives until the end of the full expression, so its Text() stays valid
  // during the call.
  text.Printf(64, "-kelbo_ver %s", Encoded(version).Text());
}
KelboVerArg* KelboVerArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-kelbo_ver", 2)) return nullptr;
  KelboVerArg* a = new KelboVerArg();
  a->version = Decoded(words.items[1]);
  // Blanks are replaced after decoding, since decoding may bring them in: a version "2 b" is
  // stored as "2_b".
  for (int i = 0; i < a->version.Count(); ++i)
    if (a->version.str.items[i] == ' ') a->version.str.items[i] = '_';
  used = 2;
  return a;
}
Cell* KelboVerArg::Create() { return nullptr; }
unsigned long long KelboVerArg::BaseCellSKeyStat() { return Arg::SKEY; }

PlatfArg::~PlatfArg() {}
unsigned long long PlatfArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long PlatfArg::CellSKey() const { return SKEY; }
const char* PlatfArg::CellName() const { return "PlatfArg"; }
void PlatfArg::Export(DynamicString<char>& text) const {
  text.Printf(128, "-platf %s %s %s", Encoded(texts[0]).Text(), Encoded(texts[1]).Text(),
              Encoded(texts[2]).Text());
}
PlatfArg* PlatfArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-platf", 4)) return nullptr;
  PlatfArg* a = new PlatfArg();
  // Words 1 to 3 fill texts 0 to 2; word 0 is the option, which makes used 4.
  for (int i = 0; i < 3; ++i) a->texts[i] = Decoded(words.items[1 + i]);
  used = 4;
  return a;
}
Cell* PlatfArg::Create() { return nullptr; }
unsigned long long PlatfArg::BaseCellSKeyStat() { return Arg::SKEY; }

AdminServiceArg::~AdminServiceArg() {}
unsigned long long AdminServiceArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long AdminServiceArg::CellSKey() const { return SKEY; }
const char* AdminServiceArg::CellName() const { return "AdminServiceArg"; }
void AdminServiceArg::Export(DynamicString<char>& text) const {
  text.Printf(64, "-admin_service %s %u", Encoded(service).Text(), number);
}
AdminServiceArg* AdminServiceArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-admin_service", 3)) return nullptr;
  AdminServiceArg* a = new AdminServiceArg();
  a->service = Decoded(words.items[1]);
  // A null word counts as 0, so the cell is made all the same.
  a->number = words.items[2] ? words.items[2]->GetUInt() : 0;
  used = 3;
  return a;
}
Cell* AdminServiceArg::Create() { return nullptr; }
unsigned long long AdminServiceArg::BaseCellSKeyStat() { return Arg::SKEY; }

WindowPosArg::~WindowPosArg() {}
unsigned long long WindowPosArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long WindowPosArg::CellSKey() const { return SKEY; }
const char* WindowPosArg::CellName() const { return "WindowPosArg"; }
void WindowPosArg::Export(DynamicString<char>& text) const { text.Printf(64, "-window_pos %i %i", x, y); }
WindowPosArg* WindowPosArg::Take(const ArgWords& words, int& used) {
  if (!Is(words, "-window_pos", 3)) return nullptr;
  WindowPosArg* a = new WindowPosArg();
  // Values are read as signed numbers: "-window_pos -20 40" gives x = -20 and y = 40.
  a->x = words.items[1] ? words.items[1]->GetInt() : 0;
  a->y = words.items[2] ? words.items[2]->GetInt() : 0;
  used = 3;
  return a;
}
Cell* WindowPosArg::Create() { return nullptr; }
unsigned long long WindowPosArg::BaseCellSKeyStat() { return Arg::SKEY; }

// --- paths

PathArg::~PathArg() {}
unsigned long long PathArg::BaseCellSKey() const { return Arg::SKEY; }
unsigned long long PathArg::CellSKey() const { return SKEY; }
const char* PathArg::CellName() const { return "PathArg"; }

void PathArg::Export(DynamicString<char>& text) const {
  // Unquoted, a blank would split the path into two words when the line is read again.
  if (strchr(path.Text(), ' ')) {
    text.SetString("\"");
    text.AddString(path.Text(), "\"");
  } else {
    text.SetString(path.Text());
  }
}

// Accepts a word only when it names an existing file with the given extension, in upper or lower
// case. The extension is passed without its dot. A path to a file that does not exist yet is
// refused, and CreateArguments then drops it.
bool PathArg::IsAccepted(const DynamicString<char>& word, const char* extension) {
  const char* t = word.Text();
  size_t n = strlen(t);
  if (n == 0 || t[n - 1] == '/') return false;
  const char* dot = strrchr(t, '.');
  // A slash after the last dot means the dot belongs to a directory: "/a.b/c" has no extension.
  if (!dot || strchr(dot, '/')) return false;
  if (strcasecmp(dot + 1, extension) != 0) return false;
  return SysIO::IsFile(t);
}

Cell* PathArg::Create() { return nullptr; }
unsigned long long PathArg::BaseCellSKeyStat() { return Arg::SKEY; }

ConfigPathArg::~ConfigPathArg() {}
// The path kinds derive from PathArg, so their base key is its key and not that of Arg.
unsigned long long ConfigPathArg::BaseCellSKey() const { return PathArg::SKEY; }
unsigned long long ConfigPathArg::CellSKey() const { return SKEY; }
const char* ConfigPathArg::CellName() const { return "ConfigPathArg"; }
ConfigPathArg* ConfigPathArg::Take(const ArgWords& words, int& used) {
  if (words.count < 1 || !words.items[0] || !IsAccepted(*words.items[0], CONFIG_PATH_EXTENSION)) return nullptr;
  ConfigPathArg* a = new ConfigPathArg();
  // Kept without decoding, because IsAccepted looked for the file under exactly this text.
  a->path.SetString(*words.items[0]);
  used = 1;
  return a;
}
Cell* ConfigPathArg::Create() { return nullptr; }
unsigned long long ConfigPathArg::BaseCellSKeyStat() { return PathArg::SKEY; }

ScenePathArg::~ScenePathArg() {}
unsigned long long ScenePathArg::BaseCellSKey() const { return PathArg::SKEY; }
unsigned long long ScenePathArg::CellSKey() const { return SKEY; }
const char* ScenePathArg::CellName() const { return "ScenePathArg"; }
ScenePathArg* ScenePathArg::Take(const ArgWords& words, int& used) {
  if (words.count < 1 || !words.items[0] || !IsAccepted(*words.items[0], SCENE_PATH_EXTENSION)) return nullptr;
  ScenePathArg* a = new ScenePathArg();
  a->path.SetString(*words.items[0]);
  used = 1;
  return a;
}
Cell* ScenePathArg::Create() { return nullptr; }
unsigned long long ScenePathArg::BaseCellSKeyStat() { return PathArg::SKEY; }

// --- Arguments

Arguments::Arguments(int argc, const char** argv) {
  ArgWords words;
  // Null entries are skipped. The first entry gets no special treatment: a program name is tried
  // like any other word and dropped if no kind takes it.
  for (int i = 0; i < argc; ++i)
    if (argv && argv[i])
      words.items = MoveItemToCont(words.items, words.count, words.capacity, new DynamicString<char>(argv[i]),
                                   argc);
  Arg::CreateArguments(*this, words);
}

// The text is one whole command line, not an array, so it goes through Ini to be split; the number
// is ignored.
Arguments::Arguments(int, const wchar_t* text) {
  DynamicString<char> narrow(text);
  Ini(narrow);
}

// Nothing is cleared first, so a second call adds to the arguments already held.
void Arguments::Ini(const DynamicString<char>& text) {
  ArgWords words;
  text.SeparateArguments(words);
  Arg::CreateArguments(*this, words);
}

void Arguments::Export(DynamicString<char>& text) const {
  for (int i = 0; i < count; ++i) {
    if (!items[i]) continue;
    // An item's Export may replace the text it is given, so each one writes to its own piece,
    // which is then appended.
    DynamicString<char> piece;
    items[i]->Export(piece);
    if (i > 0) text.Add(' ', 1);
    text.AddString(piece.Text());
  }
}
