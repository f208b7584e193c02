// The test module linked into the test program: its descriptor is the process's own.
#include "TestModule.cxx"
