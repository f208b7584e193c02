#pragma once
// The "Valut" server: a panel over the vault's list of cases. It loads every case below the vault
// root, picks the active case, replays all cases or the active one, opens the active case's
// folder and writes the active case's input, expected output or last test output into the mesh.
// It holds no source object, so the adapter asks for a build at every test.

#include "tools/framework/EditTool.h"
#include "tools/framework/LwPlugin.h"

class ValutLwPlugin : public LwPlugin<EditTool> {
 public:
  // "Load All" with no vault root because the options file could not be taken.
  static constexpr const char* MSG_OPTIONS_DAMAGED =
      "The options file is damaged: the vault folder is not known, no case was loaded.";
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern ValutLwPlugin Valut_lw_plugin;

// The panel's controls.
enum : unsigned long {
  VALUT_LOAD_ALL = 0x8001,
  VALUT_TEST_ALL = 0x8002,
  VALUT_ACTIVE = 0x8010,
  VALUT_TEST_ACTIVE = 0x8011,
  VALUT_OPEN_FOLDER = 0x8012,
  VALUT_WRITE_IN = 0x8013,
  VALUT_WRITE_OUT = 0x8014,
  VALUT_WRITE_TEST = 0x8015,
};

int Activate_w_Valut(int version, HostGlobalFunc global, void* local, void* serverData);

void* GetValut(void* inst, unsigned long id);
int SetValut(void* inst, unsigned long id, void* value);
void ValutLoadAllFnc(LWXPanelID panel, int cid);
void ValutTestAllFnc(LWXPanelID panel, int cid);
void ValutTestActiveFnc(LWXPanelID panel, int cid);
void ValutOpenFolderFnc(LWXPanelID panel, int cid);
int vault_popupcount(void* data);
const char* vault_popupname(void* data, int index);
