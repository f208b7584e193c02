#pragma once
// System services: the program's folders under HOME, file and folder tests, folder scans with
// wildcard masks, recursive creation, copy and deletion, whole text files, the clock and the
// date, launching programs and folders, and the modifier keys. Most services are static; the
// messages, dialogs and host names are pure virtual and given by the host binding (LwSysIO).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/containers/Container.h"
#include "foundation/system/Web.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"
#include "math/Vec.h"

// 0 read, any other value write.
enum e_RW : int { RW_READ = 0, RW_WRITE = 1 };

enum e_FileFilter : int {
  FILE_FILTER_NONE = 0,
  FILE_FILTER_TXT = 1,
  FILE_FILTER_S1D = 2,
  FILE_FILTER_S2D = 3,
  FILE_FILTER_S3D = 4,
  FILE_FILTER_KELBO = 5,
  FILE_FILTER_NURBS = 6,
};

// 1 keeps a destination file that exists; every other value overwrites it.
enum e_FileOvrMode : int { FILE_OVR_OVERWRITE = 0, FILE_OVR_KEEP = 1 };

enum e_Key : int { KEY_SHIFT = 0, KEY_CONTROL = 1, KEY_OPTION = 2 };

enum e_LogType : int { LOG_MAIN = 0, LOG_DEBUG = 1, LOG_NAMED = 2 };

// One entry of ScanFiles: full path (folder, "/", name) and the entry's own name.
struct WFILE {
  char path[261];
  char name[257];
};

// One entry of ScanDirectories.
struct WDIR {
  char path[261];
  char name[257];
};

// Entries order by full path.
inline bool operator<(const WFILE& a, const WFILE& b) { return strcmp(a.path, b.path) < 0; }
inline bool operator<(const WDIR& a, const WDIR& b) { return strcmp(a.path, b.path) < 0; }

// Progress of the whole-folder operations. Action 0: target is about to be deleted (source
// null). Action 1: source is about to be copied to target, or with source null the folder
// target is about to be created.
class SysIOInfoCallback {
 public:
  virtual ~SysIOInfoCallback() {}
  virtual void Notify(int action, char const* source, char const* target) = 0;
};

class SysIO {
 public:
  Web web;
  // Set after a message that must show once per choice; a choice's beginning clears it.
  uint8_t oneShotMsg = 0;

  virtual ~SysIO() {}
  virtual void MessageInfo(char const* text1, char const* text2) = 0;
  virtual void MessageWarning(char const* text1, char const* text2) = 0;
  virtual void MessageError(char const* text1, char const* text2) = 0;
  virtual int MessageOkCancel(char const* text1, char const* text2) = 0;
  virtual char const* GetStringDialog(char const* prompt);
  virtual bool OpenFileDialog(Path<char>& path, char const* title, e_FileFilter filter) = 0;
  virtual bool SaveFileDialog(Path<char>& path, char const* title, e_FileFilter filter) = 0;
  virtual bool SelectFolderDialog(Path<char>& path, char const* title) = 0;
  virtual ColorVec<float> ColorDialog(ColorVec<float> const& colour, char const* title);
  virtual char const* FileFilterToMask(e_FileFilter filter) const;
  virtual char const* FileFilterToName(e_FileFilter filter) const;
  virtual bool PathToCurrentDLLDir(Path<char>& path) = 0;
  virtual Web const& GetWeb() const { return web; }
  virtual Web& GetWebM() { return web; }
  virtual double PlatfVersion() = 0;
  virtual char const* PlatfFullName() const = 0;
  virtual char const* PlatfShortName() const = 0;

  // --- folders of the program (each overwrites path)
  static void PathToUsersOstrelixDir(Path<char>& path, bool create);
  void PathToUsersOstrelixPlatfVerDir(Path<char>& path, bool create);
  DynamicString<char> KelboVersionDirName();
  static void PathToLogDir(Path<char>& path, bool create);
  static void PathToLogFile(Path<char>& path, e_LogType type, char const* name);
  static void PathToProgramsOstrelixDir(Path<char>& path, bool create);
  void PathToProgramsOstrelixPlatfDir(Path<char>& path, bool create);
  void PathToParamMapFile(Path<char>& path);
  static bool PathToCurrentExe(Path<char>& path);

  // --- files and folders
  static bool IsFile(char const* path);
  static bool IsDir(char const* path);
  static bool DelFile(char const* path);
  static bool DelDir(char const* path);
  static bool MakeDirRecur(char const* path);
  // 0 and the size; 1 the path does not exist or is a folder; 2 any other failure.
  static int FileSize(char const* path, uint64_t& size);
  static int LastModifTime(char const* path, long& time);
  // A file opened for writing replaces path only when fclose finishes it whole (FileGateIo).
  static FILE* OpenFileRecur(char const* path, e_RW rw);
  // A failed copy leaves the target as it was.
  static bool CpyFile(char const* source, char const* target, e_FileOvrMode mode);
  // Whole-file codes: 0 done; 1 missing or a folder; 2 other status failure; 3 cannot open for
  // reading; 4 cannot open for writing; 5 reading failed; 6 writing failed.
  static int ReadTextUTF8FileToDACSTR(char const* path, DynamicString<char>& text);
  static int ReadTextUTF8FileToDASTR(char const* path, DynamicString<char>& text);
  static int WriteTextUTF8FileFromDACSTR(char const* path, DynamicString<char> const& text);
  static int DetectExeBits(char const* path);

  // --- scans
  static void ScanFiles(Container<WFILE>& files, char const* dir, char const* mask, bool recursive);
  static void ScanDirectories(Container<WDIR>& dirs, char const* dir, char const* mask, bool recursive);

  // --- whole folders (callback may be null)
  static bool DelDirRecursive(char const* dir, SysIOInfoCallback* callback);
  static bool CpyDirContent(char const* source, char const* target, e_FileOvrMode mode,
                            SysIOInfoCallback* callback);
  static bool DelDirContentBySrc(char const* source, char const* target, bool removeDirs,
                                 SysIOInfoCallback* callback);

  // --- time, processes, keys
  static double Ticks();
  // The process's processor time in microsecond ticks.
  static int64_t ProcessorMicros();
  static int DateUTC(DynamicString<char>& text);
  // Runs program with args split into words; each word reaches the program as one argument.
  static bool Execute(Path<char> const& program, DynamicString<char> const& args, bool);
  static bool OpenFolder(Path<char> const& folder);
  static bool IsKeyPressed(e_Key key);

  // --- replaceable reaches into the system, for tests
  // Starts argv[0] with the arguments argv (no shell); true when the process was started.
  static bool (*s_launch)(Container<DynamicString<char> > const& argv);
  static double (*s_steadySeconds)();  // the monotonic clock in seconds
  static int64_t (*s_processorMicros)();  // the process's processor time in microseconds
  static time_t (*s_calendarNow)();     // the calendar time
  static bool (*s_keyState)(int key);   // no keyboard here: "not pressed" by default

  static bool LaunchWithSystem(Container<DynamicString<char> > const& argv);
};
