#include "document/LwScene.h"

SObject<LwScene> lw_scene;
