#pragma once
// Registers the geometric, enumeration, parameter and list value cells, the tree action cells,
// the options, the drag-and-drop gate and the distance sizes with the class table.
void RegisterValueCells2();
