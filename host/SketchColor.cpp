/*
 * Names the sketch colours by index, from 0 "Black" to 12 "White".
 */
#include "host/SketchColor.h"

const char* const sketchCOLOR[kSketchColorCount] = {"Black", "DkBlu", "DkGrn", "DkRed", "Purple", "Brown", "Gray",
                                                    "Blue",  "Green", "Red",   "Magen", "Orang",  "White"};
