#pragma once
// Registers the geometric, enumeration, parameter and list value cells, the tree action cells
// and the options with the class table.
void RegisterValueCells2();
