#pragma once
// How a node's coordinate system reaches its tool; shared by document objects and tools.

using e_SyncNodeCSys = int;
