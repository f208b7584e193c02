/*
 * Carries a NURBS object between the host's mesh layers and a disk file of one chunk. Both
 * commands run through RunNurbsFileCommand, which checks the version, keeps the host's global
 * function in globalm, shows the dialog and hands the path and the command to the save or load
 * work. That work opens one mesh edit, and once opened the edit is ended through done whether or
 * not the file part succeeded.
 */
#include "tools/library/NurbsSelFile.h"

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/text/Path.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "nurbs/host/LwNurbs.h"

std::string NurbsFileName(const std::string& chosen) {
  std::string name = chosen;
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  // Just the last extension goes: in "a/b.v1.txt" the dot at 6 lies after the slash at 1, so the
  // result is "a/b.v1.nurbs".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  return name + NURBS_FILE_EXTENSION;
}

bool SaveNurbsFile(const char* path, const Nurbs<double>& nurbs) {
  HddGate gate{DynamicString<char>(path)};
  const bool saved = gate.SaveCell(nurbs);
  gate.Close();
  return saved;
}

bool LoadNurbsFile(const char* path, Nurbs<double>& nurbs) {
  HddGate gate{DynamicString<char>(path)};
  Container<Chunk> chunks;
  const bool read = gate.LoadChunks(chunks) && chunks.count == 1 && chunks.items[0];
  gate.Close();
  if (!read) return false;
  MemBlockReader reader(chunks.items[0]->data);
  return nurbs.Import(reader, chunks.items[0]->version.GetDouble());
}

bool SaveNurbsSel(const char* path, st_LWModCommand& cmd) {
  st_MeshEditOp* op = cmd.editBegin ? cmd.editBegin(0, 0, 0) : nullptr;
  if (!op) return false;
  bool saved = false;
  {
    // The inner block destroys the NURBS object before done ends the edit it was built on.
    LwNurbs nurbs(op, globalm, 1);
    nurbs.AllocUV(op, globalm);
    nurbs.AllocMat(op, globalm);
    saved = SaveNurbsFile(path, nurbs);
  }
  if (op->done) op->done(op->state, 0, 0);
  return saved;
}

bool LoadNurbsToLayer(const char* path, st_LWModCommand& cmd) {
  st_MeshEditOp* op = cmd.editBegin ? cmd.editBegin(0, 0, 1) : nullptr;
  if (!op) return false;
  bool loaded = false;
  {
    LwNurbs nurbs;
    loaded = LoadNurbsFile(path, nurbs);
    // A refused file leaves the layer untouched, yet the edit below must still be ended.
    if (loaded) LwNurbs::Write(op, nurbs);
  }
  if (op->done) op->done(op->state, 0, 0);
  return loaded;
}

namespace {

// The dialog, then the work on the chosen file; an error box when nothing came of it.
template <class Work>
int RunNurbsFileCommand(int version, HostGlobalFunc global, void* local, bool save, Work work) {
  if (version != HS_COMMAND_VERSION) return 1;
  globalm = global;
  auto* cmd = static_cast<st_LWModCommand*>(local);
  Path<char> path;
  LwSysIO& io = *sys.ObjDefer();
  const bool chosen = save ? io.SaveFileDialog(path, NURBS_SAVE_TITLE, FILE_FILTER_NURBS)
                           : io.OpenFileDialog(path, NURBS_LOAD_TITLE, FILE_FILTER_NURBS);
  // Cancelling is no failure: no error box, and the host gets 0.
  if (!chosen) return 0;
  if (!cmd || !work(path.Text() ? path.Text() : "", *cmd))
    io.MessageError(save ? NURBS_SAVE_FAILED : NURBS_LOAD_FAILED, nullptr);
  return 0;
}

}  // namespace

int Activate_SaveNurbsSel(int version, HostGlobalFunc global, void* local, void*) {
  return RunNurbsFileCommand(version, global, local, true, [](const char* chosen, st_LWModCommand& cmd) {
    // The temporary name lives until the call returns, so its c_str() stays valid throughout the
    // save.
    return SaveNurbsSel(NurbsFileName(chosen).c_str(), cmd);
  });
}

int Activate_LoadNurbsToLyr(int version, HostGlobalFunc global, void* local, void*) {
  return RunNurbsFileCommand(version, global, local, false, LoadNurbsToLayer);
}
