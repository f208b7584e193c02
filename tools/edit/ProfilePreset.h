#pragma once
// The library preset a profile sweep takes: shape files are outside data, so a preset counts only
// when it really loaded as a curve shape of the current record's kind with finite geometry.

class BShapeLibrary;
class Shape;

// The current preset of lib as a profile, or null. The current file index is first wrapped into
// the file list and stored back. Null unless the file loaded, is a curve shape of the current
// record's library type (0 one-, 1 two-dimensional), holds a curve with segments, every control
// point is finite and height / width is finite.
Shape* ProfilePresetM(BShapeLibrary& lib);
// Height over width of a shape that ProfilePresetM gave.
double ProfileAspect(const Shape& shape);
