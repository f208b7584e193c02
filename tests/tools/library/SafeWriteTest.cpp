// Every writer of a user's file, written over an existing file on a full disk or over a file its
// user may not write: the write fails and the old file is there byte for byte, with nothing left
// beside it. Over a shared file the save keeps its owner, group, mode, names, ACL and extended
// attributes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "cells/VaultObj.h"
#include "document/GObj.h"
#include "foundation/gates/FileGateIo.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/system/SysIO.h"
#include "foundation/text/BFile.h"
#include "host/LwElements.h"
#include "nurbs/Nurbs.h"
#include "support/DialogServices.h"
#include "support/FullDisk.h"
#include "support/OtherUser.h"
#include "tools/library/DxfExport.h"
#include "tools/library/NurbsSelFile.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesPreset.h"

namespace safe_write_test {

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Overwrites in a vault folder that exists are confirmed.
class ConfirmingServices : public DialogServices {
 public:
  int MessageOkCancel(char const*, char const*) override { return 1; }
};

struct Writer {
  const char* what;
  const char* file;  // the file written in the row's folder
  std::function<bool(const std::string& dir, const std::string& path)> write;
};

// Every writer of a user's file, each writing the file named in its row into dir; the copy copies
// source, a file outside the rows' folders.
std::vector<Writer> Writers(const std::string& source) {
  return {
    {"DXF export", "drawing.dxf",
     [](const std::string&, const std::string& p) {
       LwElements el;
       GObj o(el);
       return WriteDxf(p.c_str(), o, 1);
     }},
    {"NURBS save", "sel.nurbs",
     [](const std::string&, const std::string& p) {
       Nurbs<double> n;
       return SaveNurbsFile(p.c_str(), n);
     }},
    {"shape library", "box.s3d",
     [](const std::string&, const std::string& p) {
       LwElements el;
       Shape3D s(el, e_LibType(2));
       return s.SaveFile(p.c_str());
     }},
    {"shingles preset", "roof.psr",
     [](const std::string&, const std::string& p) {
       ShinglesPreset s;
       return s.SaveFile(p.c_str());
     }},
    {"preset through the disk gate", "preset.kelbo",
     [](const std::string&, const std::string& p) {
       Container<Chunk> list;
       Chunk* c = new Chunk(0x1234, 5.0, 0, 0);
       const std::string data(100, 'x');
       list.AddOwned(c, 1);
       MemBlockWriter(c->data).WriteNextRaw(data.data(), data.size());
       HddGate gate{DynamicString<char>(p.c_str())};
       return gate.SaveChunks(list);
     }},
    {"vault record", VAULT_OBJ_FILE,
     [](const std::string& dir, const std::string&) {
       ConfirmingServices io;
       VaultObj bare(0, 7, nullptr, nullptr, nullptr, nullptr);
       return bare.Save(Path<char>(dir.c_str()), io);
     }},
    {"instance data", "inst.txt",
     [](const std::string&, const std::string& p) {
       const std::string text = "\"/x/chair.lwo\"\n1\n0, 0, 0; 0, 0, 0; 1, 1, 1 \n";
       return FileGateWriteFile(p.c_str(), text.data(), text.size());
     }},
    {"text values", "values.txt",
     [](const std::string&, const std::string& p) {
       return WriteFileReplacing(p.c_str(), [](FILE* f) { return std::fputs("1.5\n", f) >= 0; });
     }},
    {"copy", "copy.bin",
     [source](const std::string&, const std::string& p) {
       return SysIO::CpyFile(source.c_str(), p.c_str(), FILE_OVR_OVERWRITE);
     }},
    {"recursive open", "opened.bin",
     [](const std::string&, const std::string& p) {
       FILE* f = SysIO::OpenFileRecur(p.c_str(), RW_WRITE);
       if (!f) return false;
       const bool wrote = std::fputs("written through the stream\n", f) >= 0;
       return std::fclose(f) == 0 && wrote;
     }},
  };
}

// A scratch root the writer may enter, holding the source file of the copy.
class SafeWrite : public ::testing::Test {
 protected:
  std::string root, source;
  void SetUp() override {
    char tmpl[] = "/tmp/kelbo_safe_write_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    ASSERT_EQ(chown(root.c_str(), WriterUid(), WriterGid()), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    source = root + "/copy-source.bin";
    std::ofstream(source, std::ios::binary) << "the copied file\n";
  }
  void TearDown() override { fs::remove_all(root); }
};

}  // namespace

// On a full disk in a folder that takes new files (the temporary is renamed) and in one that takes
// none (the file is written in place, its old bytes put back).
TEST_F(SafeWrite, EveryWriterKeepsTheOldFileOnAFullDisk) {
  // Longer than any buffer, so that the old file cannot pass for a short new one.
  std::string old = "the user's previous file\n";
  for (int i = 0; i < 9000; ++i) old += char('a' + i % 26);
  for (const mode_t folderMode : {mode_t(0755), mode_t(0555)}) {
    for (const Writer& w : Writers(source)) {
      SCOPED_TRACE(std::string(w.what) + (folderMode == 0555 ? ", a folder that takes no new file" : ""));
      const std::string dir = root + "/" + w.file + ".d", path = dir + "/" + w.file;
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::ofstream(path, std::ios::binary) << old;
      ASSERT_EQ(chown(path.c_str(), WriterUid(), WriterGid()), 0);
      ASSERT_EQ(chown(dir.c_str(), WriterUid(), WriterGid()), 0);
      ASSERT_EQ(chmod(dir.c_str(), folderMode), 0);
      bool crashed = false;
      EXPECT_FALSE(RunInChild([] { return BecomeWriter() && LimitFileSize(1); },
                              [&] { return w.write(dir, path); }, crashed));
      EXPECT_FALSE(crashed);
      EXPECT_EQ(Bytes(path), old);
      EXPECT_EQ(Names(dir), std::set<std::string>{w.file}) << "nothing left beside it";
      // With room the same writer replaces the file, so the row's failure was the full disk's.
      EXPECT_TRUE(WriteAsUnprivileged([&] { return w.write(dir, path); }, crashed));
      EXPECT_NE(Bytes(path), old);
      EXPECT_EQ(Names(dir), std::set<std::string>{w.file});
      chmod(dir.c_str(), 0755);
    }
  }
}

// A save keeps the file's owner, group, mode and names: another user's file in a team folder or
// open to anyone stays theirs, a second name sees the new bytes, and a folder that takes no new
// file still lets its file be written.
TEST_F(SafeWrite, EveryWriterKeepsASharedFilesOwnerModeAndNames) {
  const std::string old = "the previous file\n";
  const struct {
    HeldFile held;
    bool secondName;
  } cases[] = {
      {{"another user's file of mode 660 in a team folder", kOtherUid, kOtherUid, kTeamGid, 0660, 02770},
       false},
      {{"another user's file of mode 666", kOtherUid, WriterUid(), gid_t(kOtherUid), 0666, 0755}, false},
      {{"the writer's file with a second name", WriterUid(), WriterUid(), WriterGid(), 0640, 0755}, true},
      {{"the writer's file in a folder that takes no new file", WriterUid(), WriterUid(), WriterGid(), 0640,
        0555},
       false},
  };
  for (const auto& c : cases) {
    if (!c.held.CanMake()) continue;
    for (const Writer& w : Writers(source)) {
      SCOPED_TRACE(std::string(w.what) + ", " + c.held.what);
      const std::string dir = root + "/" + w.file + ".d", path = dir + "/" + w.file,
                        second = root + "/second";
      fs::remove_all(dir);
      fs::remove(second);
      ASSERT_TRUE(c.held.Make(dir, path, old));
      if (c.secondName) fs::create_hard_link(path, second);
      struct stat before;
      ASSERT_EQ(stat(path.c_str(), &before), 0);
      bool crashed = false;
      EXPECT_TRUE(WriteAsUnprivileged([&] { return w.write(dir, path); }, crashed));
      EXPECT_FALSE(crashed);
      const std::string written = Bytes(path);
      EXPECT_NE(written, old);
      EXPECT_TRUE(c.held.Kept(path)) << "owner, group and mode";
      EXPECT_EQ(fs::hard_link_count(path), before.st_nlink);
      if (c.secondName) EXPECT_EQ(Bytes(second), written) << "the second name sees the save";
      chmod(dir.c_str(), 0755);
      EXPECT_EQ(Names(dir), std::set<std::string>{w.file}) << "nothing left beside it";
    }
  }
}

// A file's extended attributes, name and value, as root or its owner reads them; empty when the
// file system has none.
std::map<std::string, std::string> Attributes(const std::string& path) {
  std::map<std::string, std::string> out;
  std::vector<char> names(65536);
  const ssize_t n = listxattr(path.c_str(), names.data(), names.size());
  for (ssize_t at = 0; at < n; at += ssize_t(std::strlen(names.data() + at)) + 1) {
    const char* name = names.data() + at;
    std::vector<char> value(65536);
    const ssize_t got = getxattr(path.c_str(), name, value.data(), value.size());
    out[name] = got >= 0 ? std::string(value.data(), size_t(got)) : "(unreadable)";
  }
  return out;
}

// A save keeps the ACL and the extended attributes of the file it replaces, so that a collaborator
// named in its ACL may still write it. The temporary takes them; where the writer cannot read
// one (a file it may write but not read), the file is written in place and keeps them.
TEST_F(SafeWrite, EveryWriterKeepsASharedFilesAclAndAttributes) {
  // The collaborator is a user by number, so that no account is needed.
  const std::string acl = "u:" + std::to_string(kOtherUid) + ":rw";
  {
    const std::string probe = root + "/probe";
    std::ofstream(probe) << "x";
    if (setxattr(probe.c_str(), "user.kelbo", "x", 1, 0) != 0)
      GTEST_SKIP() << "the file system under " << root << " takes no user extended attribute";
    if (std::system(("setfacl -m " + acl + " " + probe + " 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "setfacl is missing or the file system under " << root << " takes no ACL";
    fs::remove(probe);
  }
  const std::string old = "the previous file\n";
  const struct {
    const char* what;
    bool withAcl, withAttribute;
    mode_t mode;
  } cases[] = {
      {"the writer's file shared through an ACL entry", true, false, 0640},
      {"the writer's file with a user attribute", false, true, 0644},
      {"the writer's file that it may write but not read, with both", true, true, 0220},
  };
  for (const auto& c : cases) {
    // Only root reads the attributes of a file its owner may not read.
    if (!RunsAsRoot() && !(c.mode & 0400)) continue;
    for (const Writer& w : Writers(source)) {
      SCOPED_TRACE(std::string(w.what) + ", " + c.what);
      const std::string dir = root + "/" + w.file + ".d", path = dir + "/" + w.file;
      fs::remove_all(dir);
      ASSERT_TRUE((HeldFile{c.what, WriterUid(), WriterUid(), WriterGid(), c.mode, 0755}.Make(dir, path, old)));
      if (c.withAttribute) ASSERT_EQ(setxattr(path.c_str(), "user.kelbo.note", "kept", 4, 0), 0);
      if (c.withAcl) ASSERT_EQ(std::system(("setfacl -m " + acl + " " + path).c_str()), 0);
      struct stat before, after;
      ASSERT_EQ(stat(path.c_str(), &before), 0);
      const auto attributes = Attributes(path);
      ASSERT_EQ(attributes.size(), size_t(c.withAcl) + size_t(c.withAttribute));
      bool crashed = false;
      EXPECT_TRUE(WriteAsUnprivileged([&] { return w.write(dir, path); }, crashed));
      EXPECT_FALSE(crashed);
      ASSERT_EQ(stat(path.c_str(), &after), 0);
      EXPECT_NE(Bytes(path), old);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(Attributes(path), attributes) << "the ACL and the attribute";
      EXPECT_EQ(Names(dir), std::set<std::string>{w.file}) << "nothing left beside it";
    }
  }
}

// A file its user may not write (read-only, or another user's) is not replaced by any writer,
// though the folder may be written: the write fails and the file keeps its bytes, owner and mode.
TEST_F(SafeWrite, NoWriterReplacesAFileItsUserMayNotWrite) {
  const std::string old = "the previous file\n";
  const struct {
    const char* what;
    uid_t owner;
    fs::perms mode;
    bool replaced;
  } cases[] = {
      {"the writer's own file of mode 444", WriterUid(), fs::perms(0444), false},
      {"another user's file of mode 644", kOtherUid, fs::perms(0644), false},
      {"the writer's own file of mode 644", WriterUid(), fs::perms(0644), true},
  };
  for (const auto& c : cases) {
    // Only root can give a file to another user.
    if (c.owner != WriterUid() && !RunsAsRoot()) continue;
    for (const Writer& w : Writers(source)) {
      SCOPED_TRACE(std::string(w.what) + ", " + c.what);
      const std::string dir = root + "/" + w.file + ".d", path = dir + "/" + w.file;
      fs::remove_all(dir);
      fs::create_directories(dir);
      ASSERT_EQ(chown(dir.c_str(), WriterUid(), WriterGid()), 0);
      std::ofstream(path, std::ios::binary) << old;
      ASSERT_EQ(chown(path.c_str(), c.owner, WriterGid()), 0);
      fs::permissions(path, c.mode);
      bool crashed = false;
      EXPECT_EQ(WriteAsUnprivileged([&] { return w.write(dir, path); }, crashed), c.replaced);
      EXPECT_FALSE(crashed);
      EXPECT_EQ(Bytes(path) != old, c.replaced);
      struct stat st;
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      if (!c.replaced) {
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, c.mode);
      }
      EXPECT_EQ(Names(dir), std::set<std::string>{w.file}) << "nothing left beside it";
    }
  }
}

}  // namespace safe_write_test
