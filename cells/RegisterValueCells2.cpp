// Rows of the class table for the geometric, enumeration, parameter and list value cells.

#include "cells/RegisterValueCells2.h"

#include "cells/EnumCells.h"
#include "cells/ListCells.h"
#include "cells/ParamCells.h"
#include "cells/VecCells.h"

void RegisterValueCells2() {
  RegisterVecCells();
  RegisterEnumCells();
  RegisterParamCells();
  RegisterListCells();
}
