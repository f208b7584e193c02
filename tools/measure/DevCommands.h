#pragma once
// The developer commands. "Log Scene" lets every element of the foreground layer log itself and
// changes nothing. "Test" scatters sample points around the single polygon island of the primary
// layer: the samples over its box, stretched by 1.1, that fall outside its outline become points.

#include "hostsdk/ids.h"

struct st_LWModCommand;

int Activate_w_LogScene(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_Test(int version, HostGlobalFunc global, void* local, void* serverData);

// The whole "Test" job inside one mesh edit of the user's selection; the program's generator
// advances by two draws per sample when an island was found, and not at all otherwise.
void Test_Generate_points(HostGlobalFunc global, st_LWModCommand* cmd);

inline constexpr int TEST_SAMPLE_COUNT = 10000000;
inline constexpr double TEST_SAMPLE_STRETCH = 1.1;
inline constexpr double TEST_SAMPLE_TOLERANCE = 1e-4;
