/*
 * Carries out the program's file, folder, time and process services with direct POSIX calls. The
 * whole-folder operations share one pattern: they list a folder's files and subfolders without
 * recursion, act on the finished lists, and descend by calling themselves, stopping at the first
 * failure without undoing earlier steps. Files are written through the FileGate functions, which
 * receive the outcome of the writing when they finish. The clocks, the key state and the program
 * launch are reached through static function pointers, so a replacement set there changes every
 * service built on them.
 */
#include "foundation/system/SysIO.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/gates/FileGateIo.h"

namespace {

// Longest path a scan reports, terminator not counted; it fits the 261-byte path fields of WFILE
// and WDIR. A folder of 200 characters leaves room for a name of 57, since 200 + 1 + 57 = 258; an
// entry with a longer name is passed over.
constexpr int SCAN_PATH_MAX = 258;

// Without HOME the result is an empty string, not null, so the path builders need no check of
// their own.
char const* HomeDir() {
  char const* h = getenv("HOME");
  return h ? h : "";
}

bool EndsWith(char const* s, char const* tail) {
  size_t n = strlen(s), m = strlen(tail);
  // The length test comes first: with a tail longer than s, the subtraction would point before the
  // start of s.
  return n >= m && strcmp(s + n - m, tail) == 0;
}

// Folder by the entry's own type; a symbolic link is never a folder here, so scans do not
// follow links out of the tree.
bool IsFolderEntry(char const* dir, dirent const* e) {
  if (e->d_type == DT_DIR) return true;
  // A known type other than a folder, a link included, is settled here. DT_UNKNOWN, which some
  // file systems report, is what costs the status call below.
  if (e->d_type != DT_UNKNOWN) return false;
  DynamicString<char> full;
  full.AddString(dir, "/", e->d_name);
  struct stat st;
  return lstat(full.Text(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDots(char const* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

void Notify(SysIOInfoCallback* cb, int action, char const* source, char const* target) {
  if (cb) cb->Notify(action, source, target);
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

time_t CalendarNow() { return time(nullptr); }

int64_t ProcessorClockMicros() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  // Whole microseconds, the rest dropped: 2 s and 345678 ns give 2000000 + 345 = 2000345.
  return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool NoKeys(int) { return false; }

// A link to a folder: copying must not follow it out of the tree.
bool IsLinkToDir(char const* path) {
  // lstat sees the link itself and stat what it leads to, so both are needed. A link whose target
  // is gone fails stat and does not count.
  struct stat l, s;
  return lstat(path, &l) == 0 && S_ISLNK(l.st_mode) && stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

}  // namespace

// These pointers start from constant addresses, so they are set before any constructor of a static
// object can call through them.
bool (*SysIO::s_launch)(Container<DynamicString<char> > const& argv) = &SysIO::LaunchWithSystem;
double (*SysIO::s_steadySeconds)() = &SteadySeconds;
int64_t (*SysIO::s_processorMicros)() = &ProcessorClockMicros;
bool (*SysIO::s_keyState)(int key) = &NoKeys;

// --- virtual defaults

char const* SysIO::GetStringDialog(char const*) { return ""; }

ColorVec<float> SysIO::ColorDialog(ColorVec<float> const&, char const*) { return ColorVec<float>(0, 0, 0, 0); }

// The bare extension, without "*." or a dot; an unlisted value gives an empty string, not null.
char const* SysIO::FileFilterToMask(e_FileFilter filter) const {
  switch (filter) {
    case FILE_FILTER_TXT: return "txt";
    case FILE_FILTER_S1D: return "s1d";
    case FILE_FILTER_S2D: return "s2d";
    case FILE_FILTER_S3D: return "s3d";
    case FILE_FILTER_KELBO: return "kelbo";
    case FILE_FILTER_NURBS: return "nurbs";
    default: return "";
  }
}

char const* SysIO::FileFilterToName(e_FileFilter) const { return ""; }

// --- folders

void SysIO::PathToUsersOstrelixDir(Path<char>& path, bool create) {
  path.SetString(HomeDir());
  path.JoinPath("/Library/Preferences");
  path.JoinPath("Ostrelix");
  if (create) MakeDirRecur(path.Text());
}

void SysIO::PathToUsersOstrelixPlatfVerDir(Path<char>& path, bool create) {
  PathToUsersOstrelixDir(path, create);
  path.JoinPath(PlatfFullName());
  if (create) MakeDirRecur(path.Text());
  DynamicString<char> ver = KelboVersionDirName();
  path.JoinPath(ver.Text());
  if (create) MakeDirRecur(path.Text());
}

// Put together from its parts: "ver", "2018", "." and "3" make "ver2018.3". The text names a
// folder in the user's settings path, so changing a number leads to a different folder.
DynamicString<char> SysIO::KelboVersionDirName() {
  DynamicString<char> s("ver");
  s.PrintfAdd(16, "%d", 2018);
  s.AddString(".");
  s.PrintfAdd(16, "%d", 3);
  return s;
}

void SysIO::PathToLogDir(Path<char>& path, bool create) {
  PathToUsersOstrelixDir(path, true);
  path.JoinPath("Log");
  if (create) MakeDirRecur(path.Text());
}

// The log folder is made here, but not the file. A null name with LOG_NAMED gives ".log", and a
// type outside the three leaves path as it was.
void SysIO::PathToLogFile(Path<char>& path, e_LogType type, char const* name) {
  if (type == LOG_MAIN || type == LOG_DEBUG) {
    PathToLogDir(path, true);
    path.JoinPath(type == LOG_MAIN ? "kelbo.log" : "debug.log");
  } else if (type == LOG_NAMED) {
    PathToLogDir(path, true);
    DynamicString<char> file(name ? name : "");
    file.AddString(".log");
    path.JoinPath(file.Text());
  }
}

void SysIO::PathToProgramsOstrelixDir(Path<char>& path, bool create) {
  path.SetString(HomeDir());
  path.JoinPath("/Applications");
  path.JoinPath("Ostrelix");
  if (create) MakeDirRecur(path.Text());
}

void SysIO::PathToProgramsOstrelixPlatfDir(Path<char>& path, bool create) {
  PathToProgramsOstrelixDir(path, create);
  path.JoinPath(PlatfFullName());
  if (create) MakeDirRecur(path.Text());
}

void SysIO::PathToParamMapFile(Path<char>& path) {
  PathToCurrentDLLDir(path);
  path.JoinPath("param_map.kelbo");
}

bool SysIO::PathToCurrentExe(Path<char>& path) {
  char buf[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) {
    path.Reset();
    return false;
  }
  // readlink writes no terminator; the buffer's extra byte leaves room for one even when PATH_MAX
  // bytes come back.
  buf[n] = 0;
  // An application bundle holding the executable is what gets launched; without one the
  // executable is the application itself.
  Path<char> p(buf);
  // Climbs from the executable towards the root until a part ends in ".app". From
  // "/opt/Foo.app/Contents/foo" it tries that path, then "/opt/Foo.app/Contents", then returns
  // "/opt/Foo.app".
  while (!p.IsEmpty()) {
    char const* t = p.Text();
    int len = int(strlen(t));
    char const* slash = strrchr(t, '/');
    char const* dot = strrchr(t, '.');
    // The dot must come after the last slash to belong to the last part: in "/opt/Foo.app/foo" it
    // belongs to a parent, which gets its own turn later.
    if (t[len - 1] != '/' && dot && (!slash || dot > slash) && strcmp(dot + 1, "app") == 0) {
      path.SetString(p);
      return true;
    }
    if (!slash) break;
    int cut = int(slash - t);
    while (cut > 0 && t[cut - 1] == '/') --cut;
    p.SetString(t, cut);
  }
  path.SetString(buf);
  return true;
}

// --- files and folders

bool SysIO::IsFile(char const* path) {
  // stat follows links, so a link to a regular file counts as a file, while devices and sockets do
  // not.
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool SysIO::IsDir(char const* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool SysIO::DelFile(char const* path) { return path && remove(path) == 0; }

// rmdir refuses a folder that still has entries; DelDirRecursive is the one that empties it first.
bool SysIO::DelDir(char const* path) { return path && rmdir(path) == 0; }

bool SysIO::MakeDirRecur(char const* path) {
  // The usual case, a folder already there, costs one look instead of a walk from the root.
  if (IsDir(path)) return true;
  Container<DynamicString<char> > parts;
  Path<char>(path ? path : "").DecomposePath(parts);
  if (parts.count == 0) return false;
  // Grows by one part per turn: "/a/b" gives an empty prefix, then "/a", then "/a/b", so each
  // parent exists before its child is made.
  DynamicString<char> prefix;
  for (int i = 0; i < parts.count; ++i) {
    if (i > 0) prefix.AddString("/");
    prefix.AddString(parts.items[i]->Text());
    // The empty first part of an absolute path is the root.
    if (prefix.IsEmpty()) continue;
    // Creating first and asking afterwards means that a folder another process makes at the same
    // moment is accepted through EEXIST.
    if (mkdir(prefix.Text(), 0775) == 0) continue;
    // What exists must be a folder: a plain file in the way is a failure, not success.
    if (errno != EEXIST || !IsDir(prefix.Text())) return false;
  }
  return true;
}

int SysIO::FileSize(char const* path, uint64_t& size) {
  struct stat st;
  // ENOTDIR means that a plain file stands where the path needs a folder, so the path cannot exist
  // and counts as missing.
  if (!path || stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 1 : 2;
  if (S_ISDIR(st.st_mode)) return 1;
  size = uint64_t(st.st_size);
  return 0;
}

int SysIO::LastModifTime(char const* path, long& time) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 1 : 2;
  if (S_ISDIR(st.st_mode)) return 1;
  // Whole seconds since the epoch; like the size above, it is written only when the result is 0.
  time = long(st.st_mtime);
  return 0;
}

FILE* SysIO::OpenFileRecur(char const* path, e_RW rw) {
  if (!path) return nullptr;
  if (rw == RW_READ) return fopen(path, "rb");
  // The caller's fclose puts the whole file in place: until then the old one stays as it was.
  FILE* f = FileGateOpenReplacing(path);
  if (f) return f;
  char const* slash = strrchr(path, '/');
  if (!slash) return nullptr;
  DynamicString<char> folder;
  // Keeps the slash: for "a/b/c.txt" the last slash is at 3, so 4 characters, "a/b/", are taken.
  // The result of making the folder is not looked at, because the second attempt to open tells
  // whether it helped.
  folder.SetString(path, int(slash - path) + 1);
  MakeDirRecur(folder.Text());
  return FileGateOpenReplacing(path);
}

bool SysIO::CpyFile(char const* source, char const* target, e_FileOvrMode mode) {
  if (!source || !target) return false;
  // A kept target counts as success before the source is opened, so even a missing source gives
  // true here.
  if (mode == FILE_OVR_KEEP && IsFile(target)) return true;
  int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  // Asks the open descriptor, not the path, so the file tested is the very one that is read.
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return false;
  }
  // Through the safe write: a copy that fails (or a file copied onto itself) keeps the target.
  s_FileGateWrite w;
  FILE* out = FileGateOpenWrite(target, w);
  if (!out) {
    close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the file and the only good way out of the loop; a negative count is a
      // read error.
      ok = n == 0;
      break;
    }
    if (fwrite(buf, 1, size_t(n), out) != size_t(n)) {
      ok = false;
      break;
    }
  }
  close(in);
  // A failed read or write also comes through here instead of returning early, so that every
  // opened output is finished, with ok telling how.
  return FileGateFinish(out, target, w, ok);
}

int SysIO::ReadTextUTF8FileToDACSTR(char const* path, DynamicString<char>& text) {
  uint64_t size = 0;
  int code = FileSize(path, size);
  if (code != 0) return code;
  // A text of 2 GiB or more cannot be held by a string with a 32-bit count.
  if (size >= (uint64_t(1) << 31) - 1) return 5;
  char* buf = static_cast<char*>(malloc(size_t(size) + 1));
  if (!buf) return 5;
  FILE* f = fopen(path, "rb");
  if (!f) {
    free(buf);
    return 3;
  }
  // A file that has become shorter since its size was taken ends here with 5; one that has grown
  // is read up to the old size.
  if (size > 0 && fread(buf, 1, size_t(size), f) != size_t(size)) {
    fclose(f);
    free(buf);
    return 5;
  }
  fclose(f);
  buf[size] = 0;
  text.SetString(buf);
  free(buf);
  return 0;
}

int SysIO::ReadTextUTF8FileToDASTR(char const* path, DynamicString<char>& text) {
  DynamicString<char> utf8;
  int code = ReadTextUTF8FileToDACSTR(path, utf8);
  // The text goes through a local string, so a failed read leaves the caller's text untouched.
  if (code == 0) DynamicString<char>::UTF8_to_T(utf8, text);
  return code;
}

int SysIO::WriteTextUTF8FileFromDACSTR(char const* path, DynamicString<char> const& text) {
  if (!path) return 4;
  s_FileGateWrite w;
  FILE* f = FileGateOpenWrite(path, w);
  if (!f) return 4;
  // Counts up to the terminator, which is not written; an empty text makes an empty file and still
  // returns 0.
  size_t n = strlen(text.Text());
  return FileGateFinish(f, path, w, n == 0 || fwrite(text.Text(), 1, n, f) == n) ? 0 : 6;
}

int SysIO::DetectExeBits(char const*) { return -1; }

// --- scans

void SysIO::ScanFiles(Container<WFILE>& files, char const* dir, char const* mask, bool recursive) {
  if (!dir) return;
  DIR* d = opendir(dir);
  if (!d) return;
  int dirLen = int(strlen(dir));
  while (dirent* e = readdir(d)) {
    // A link to a folder is no folder entry, so it is listed among the files; the copy and the
    // deletion of whole folders both rely on this.
    if (IsDots(e->d_name) || IsFolderEntry(dir, e)) continue;
    int nameLen = int(strlen(e->d_name));
    if (dirLen + 1 + nameLen > SCAN_PATH_MAX) continue;
    if (DynamicString<char>(e->d_name).CmpWildcards(mask) != 0) continue;
    WFILE* f = new WFILE;
    snprintf(f->path, sizeof f->path, "%s/%s", dir, e->d_name);
    snprintf(f->name, sizeof f->name, "%s", e->d_name);
    files.AddOwned(f, 64);
  }
  if (recursive) {
    // A second pass over the same folder puts its own files ahead of those from its subfolders.
    // The handle stays open during the descent, one for each level.
    rewinddir(d);
    while (dirent* e = readdir(d)) {
      // Folders ending in ".app" are not entered. The mask is not applied to folder names, so
      // files are found below folders that do not match it.
      if (IsDots(e->d_name) || !IsFolderEntry(dir, e) || EndsWith(e->d_name, ".app")) continue;
      if (dirLen + 1 + int(strlen(e->d_name)) > SCAN_PATH_MAX) continue;
      DynamicString<char> sub;
      sub.AddString(dir, "/", e->d_name);
      ScanFiles(files, sub.Text(), mask, true);
    }
  }
  closedir(d);
}

void SysIO::ScanDirectories(Container<WDIR>& dirs, char const* dir, char const* mask, bool recursive) {
  if (!dir) return;
  DIR* d = opendir(dir);
  if (!d) return;
  int dirLen = int(strlen(dir));
  // Avoids a doubled slash: "/" and "usr" give "/usr", not "//usr".
  bool endSlash = dirLen > 0 && dir[dirLen - 1] == '/';
  while (dirent* e = readdir(d)) {
    if (IsDots(e->d_name) || !IsFolderEntry(dir, e)) continue;
    if (dirLen + 1 + int(strlen(e->d_name)) > SCAN_PATH_MAX) continue;
    DynamicString<char> full;
    full.AddString(dir, endSlash ? "" : "/", e->d_name);
    // The mask decides what is listed, not what is entered: the descent below also goes into
    // folders that do not match. A matching parent comes before its children.
    if (DynamicString<char>(e->d_name).CmpWildcards(mask) == 0) {
      WDIR* w = new WDIR;
      snprintf(w->path, sizeof w->path, "%s", full.Text());
      snprintf(w->name, sizeof w->name, "%s", e->d_name);
      dirs.AddOwned(w, 64);
    }
    if (recursive && !EndsWith(e->d_name, ".app")) ScanDirectories(dirs, full.Text(), mask, true);
  }
  closedir(d);
}

// --- whole folders

bool SysIO::DelDirRecursive(char const* dir, SysIOInfoCallback* callback) {
  // Given a link to a folder, the link goes: emptying through it would delete what lies outside.
  struct stat l;
  if (dir && lstat(dir, &l) == 0 && S_ISLNK(l.st_mode)) {
    Notify(callback, 0, nullptr, dir);
    return remove(dir) == 0;
  }
  Container<WFILE> files;
  // The list is complete before the first removal, so deleting cannot disturb a running scan.
  // Links to folders are in it and are removed as links, their targets untouched.
  ScanFiles(files, dir, "*", false);
  for (int i = 0; i < files.count; ++i) {
    Notify(callback, 0, nullptr, files.items[i]->path);
    if (remove(files.items[i]->path) != 0) return false;
  }
  Container<WDIR> dirs;
  ScanDirectories(dirs, dir, "*", false);
  for (int i = 0; i < dirs.count; ++i)
    if (!DelDirRecursive(dirs.items[i]->path, callback)) return false;
  Notify(callback, 0, nullptr, dir);
  // Fails while anything is left inside, so an entry that the scans passed over turns the result
  // to false.
  return rmdir(dir) == 0;
}

bool SysIO::CpyDirContent(char const* source, char const* target, e_FileOvrMode mode,
                          SysIOInfoCallback* callback) {
  Container<WFILE> files;
  ScanFiles(files, source, "*", false);
  for (int i = 0; i < files.count; ++i) {
    // Passed over without failing the copy; a link to a regular file is copied as that file's
    // content.
    if (IsLinkToDir(files.items[i]->path)) continue;
    Path<char> dest(target);
    dest.JoinPath(files.items[i]->name);
    Notify(callback, 1, files.items[i]->path, dest.Text());
    if (!CpyFile(files.items[i]->path, dest.Text(), mode)) return false;
  }
  Container<WDIR> dirs;
  ScanDirectories(dirs, source, "*", false);
  for (int i = 0; i < dirs.count; ++i) {
    Path<char> dest(target);
    dest.JoinPath(dirs.items[i]->name);
    // An existing folder is merged into, without a notice; only a folder about to be made is
    // announced.
    if (!IsDir(dest.Text())) {
      Notify(callback, 1, nullptr, dest.Text());
      if (!MakeDirRecur(dest.Text())) return false;
    }
    Path<char> src(source);
    src.JoinPath(dirs.items[i]->name);
    if (!CpyDirContent(src.Text(), dest.Text(), mode, callback)) return false;
  }
  return true;
}

// Deletes from target what source also has, by name and not by content. With a and b in source and
// b and c in target, b goes, c stays, and the missing a is no failure. Source is only read.
bool SysIO::DelDirContentBySrc(char const* source, char const* target, bool removeDirs,
                               SysIOInfoCallback* callback) {
  Container<WFILE> files;
  ScanFiles(files, source, "*", false);
  for (int i = 0; i < files.count; ++i) {
    Path<char> t(target);
    t.JoinPath(files.items[i]->name);
    if (!IsFile(t.Text())) continue;
    Notify(callback, 0, nullptr, t.Text());
    if (remove(t.Text()) != 0) return false;
  }
  Container<WDIR> dirs;
  ScanDirectories(dirs, source, "*", false);
  for (int i = 0; i < dirs.count; ++i) {
    Path<char> s(source), t(target);
    s.JoinPath(dirs.items[i]->name);
    t.JoinPath(dirs.items[i]->name);
    // A file left behind further down is a failure too, not a success.
    if (!DelDirContentBySrc(s.Text(), t.Text(), removeDirs, callback)) return false;
    // Comes after the descent, because rmdir needs the folder to have been emptied first.
    if (removeDirs && IsDir(t.Text())) {
      Notify(callback, 0, nullptr, t.Text());
      rmdir(t.Text());  // a folder that still holds other files stays
    }
  }
  return true;
}

// --- time, processes, keys

double SysIO::Ticks() { return std::floor(s_steadySeconds() * 1000.0) / 1000.0; }
int64_t SysIO::ProcessorMicros() { return s_processorMicros(); }

time_t (*SysIO::s_calendarNow)() = &CalendarNow;

int SysIO::DateUTC(DynamicString<char>& text) {
  time_t now = s_calendarNow();
  struct tm t;
  // The zeroed fields still print as a well-formed text, "00.01.1900", because 1 is added to the
  // month and 1900 to the year.
  if (!gmtime_r(&now, &t)) memset(&t, 0, sizeof t);
  return text.Printf(128, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
}

bool SysIO::Execute(Path<char> const& program, DynamicString<char> const& args, bool) {
  Container<DynamicString<char> > argv;
  // The program path goes in whole, not split into words, so one with spaces stays a single
  // argument.
  argv.AddOwned(new DynamicString<char>(program), 4);
  if (!args.IsEmpty()) {
    Container<DynamicString<char> > words;
    args.SeparateArguments(words);
    for (int i = 0; i < words.count; ++i) {
      argv.AddOwned(words.items[i], 4);
      // The string now belongs to argv; clearing the slot keeps words from deleting it as well.
      words.items[i] = nullptr;
    }
  }
  return s_launch(argv);
}

bool SysIO::OpenFolder(Path<char> const& folder) {
  Container<DynamicString<char> > argv;
  argv.AddOwned(new DynamicString<char>("xdg-open"), 2);
  argv.AddOwned(new DynamicString<char>(folder), 2);
  // True means that xdg-open was started, not that it managed to show the folder.
  return s_launch(argv);
}

bool SysIO::IsKeyPressed(e_Key key) {
  if (key != KEY_SHIFT && key != KEY_CONTROL && key != KEY_OPTION) return false;
  return s_keyState(int(key));
}

bool SysIO::LaunchWithSystem(Container<DynamicString<char> > const& argv) {
  if (argv.count < 1 || !argv.items[0] || argv.items[0]->IsEmpty()) return false;
  // The extra zeroed slot is the null that execvp needs at the end. The strings stay argv's, so
  // only the array is freed, and it is built before the fork because allocating afterwards is not
  // safe with other threads running.
  char** list = static_cast<char**>(calloc(size_t(argv.count) + 1, sizeof(char*)));
  if (!list) return false;
  for (int i = 0; i < argv.count; ++i)
    list[i] = const_cast<char*>(argv.items[i] ? argv.items[i]->Text() : "");
  // The program is started by a child that exits at once, so that the system, not a thread of
  // this library, reaps it: the library may be unloaded while the program still runs. The pipe
  // closes on a successful start and carries the error of a failed one.
  int report[2];
  // With O_CLOEXEC a successful exec closes the started program's copy of the write end, which is
  // what the parent reads as success.
  if (pipe2(report, O_CLOEXEC) != 0) {
    free(list);
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    // Only calls that are safe between a fork and an exec from here on.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      // Returns only when the start failed, for example with ENOENT for an unknown program.
      execvp(list[0], list);
      const int e = errno;
      (void)!write(report[1], &e, sizeof e);
      // _exit, not exit: the parent's exit handlers and unwritten stream buffers must not run a
      // second time in the copy.
      _exit(127);
    }
    if (grandchild < 0) {
      const int e = errno;
      (void)!write(report[1], &e, sizeof e);
    }
    _exit(0);
  }
  free(list);
  // Must come before the read: while the parent held its own write end, the read would never reach
  // the end of the pipe.
  close(report[1]);
  bool started = child > 0;
  if (started) {
    int status = 0;
    // Collects the short-lived child so that it does not stay a zombie; a signal in between merely
    // repeats the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    // Zero bytes mean that the pipe closed without a report, so the program runs; an errno value
    // read from it means that the second fork or the exec failed.
    started = n == 0;
  }
  close(report[0]);
  return started;
}
