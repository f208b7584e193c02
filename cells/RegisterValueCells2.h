#pragma once
// Registers the geometric, enumeration, parameter and list value cells, the tree action cells,
// the options and the drag-and-drop gate with the class table.
void RegisterValueCells2();
