/*
 * Defines two global holders, with the full types their destruction needs.
 */
#include "document/SceneHolders.h"

#include "document/Wrap.h"
#include "view/Ucs.h"

SObject<Ucs> lw_ucs;
SObject<LwWrap> lw_wrap;
