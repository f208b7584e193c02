#pragma once
// Registers the geometric, enumeration, parameter and list value cells with the class table.
void RegisterValueCells2();
