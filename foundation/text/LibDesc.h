#pragma once
// The library types: per type the file kind, the type folder under the preset root and the
// file extension of its shapes or presets.

// -1 when no library type is set; otherwise a row of libDesc, 0 to 10.
enum e_LibType : int {};

struct s_LibDesc {
  unsigned int kind;   // 0 one-, 1 two-, 2 three-dimensional shape, 3 shingle roof preset
  char const* folder;  // begins with "/"
  char const* ext;     // begins with "."
};

constexpr int LIB_TYPE_COUNT = 11;
extern const s_LibDesc libDesc[LIB_TYPE_COUNT];
