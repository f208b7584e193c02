#pragma once
// The holders of the host's work plane and of the host's scene node, beside the options record
// and tree. The work plane lives from start-up to shut-down; the node outlives shut-down and goes
// when the library unloads.

#include "foundation/containers/SObject.h"

class Ucs;
class LwWrap;

extern SObject<Ucs> lw_ucs;
extern SObject<LwWrap> lw_wrap;
