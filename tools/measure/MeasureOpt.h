#pragma once
// The option cells of the information tool and the test-case vault.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(InfoOpt, 0x456211a81dc8d50eull, HCell)
KELBO_OPT_CELL(VaultOpt, 0xb82abe694c2edffdull, HCell)
