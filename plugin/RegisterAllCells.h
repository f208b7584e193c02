#pragma once
// The plug-in's tables: the class table with every class of the program, the options tree's rows.

// Fills the class table with every folder's rows; the table has its slots already.
void RegisterAllCells();
// Start-up of both tables: what the module's start-up and every test of the whole program call.
void StartupProgramTables();
