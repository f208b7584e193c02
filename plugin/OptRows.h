#pragma once
// The options tree's rows, which the plug-in hands the tree at start-up.

struct s_TagRow;

// Opt::TAG_COUNT rows in tag order.
const s_TagRow* OptRows();
