#pragma once
// The system's sketch colours: elements carry one of them as the "COLR" polygon tag, whose text
// is the colour's short name. Index -1 means no sketch colour.

inline constexpr int kSketchColorCount = 13;

// Short names, indexed by sketch colour 0 to 12.
extern const char* const sketchCOLOR[kSketchColorCount];

// Surface names given to sketch-coloured geometry.
extern const char* const sketchCOLORname[kSketchColorCount];
// DXF colour numbers of the sketch colours.
extern const int sketchCOLORdxf[kSketchColorCount];
// Red, green and blue of the sketch colours.
extern const double sketchCOLOR_RGB[kSketchColorCount][3];
