// Rows of the class table for the geometric, enumeration, parameter and list value cells, the
// tree action cells, the options, the drag-and-drop gate
// and the distance sizes.

#include "cells/RegisterValueCells2.h"

#include "cells/DistSize1D.h"
#include "cells/DragDropGate.h"
#include "cells/EnumCells.h"
#include "cells/ListCells.h"
#include "cells/ParamCells.h"
#include "cells/TreeActs.h"
#include "cells/VecCells.h"
#include "options/Opt.h"

void RegisterValueCells2() {
  RegisterVecCells();
  RegisterEnumCells();
  RegisterParamCells();
  RegisterListCells();
  RegisterTreeActs();
  RegisterOptCells();
  RegisterDragDropGate();
  RegisterDistSize1D();
}
