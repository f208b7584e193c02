/*
 * Defines the global scene holder, the class keys and the lookup of a scene's snap engine.
 */
#include "document/LwScene.h"

#include "tools/framework/CSnap.h"

SObject<LwScene> lw_scene;

LwScene::LwScene() {}
LwScene::~LwScene() {}
Cell* LwScene::Create() { return new LwScene(); }
unsigned long long LwScene::BaseCellSKeyStat() { return Scene::SKEY; }
unsigned long long LwScene::BaseCellSKey() const { return Scene::SKEY; }
unsigned long long LwScene::CellSKey() const { return SKEY; }
const char* LwScene::CellName() const { return "LwScene"; }

CSnap* CurrentSnap(Scene& scene) {
  // A scene of another class has no snap engine slot, so the failed cast becomes a null result.
  LwScene* host = dynamic_cast<LwScene*>(&scene);
  return host ? host->snap.Obj() : nullptr;
}
