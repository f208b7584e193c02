/*
 * Holds four parallel tables read with one sketch colour index, so adding, removing or moving an
 * entry in one of them needs the same change in the other three and in kSketchColorCount.
 */
#include "mesh/SketchColor.h"

const char* const sketchCOLOR[kSketchColorCount] = {"Black", "DkBlu", "DkGrn", "DkRed", "Purple", "Brown", "Gray",
                                                    "Blue",  "Green", "Red",   "Magen", "Orang",  "White"};

const char* const sketchCOLORname[kSketchColorCount] = {
    "Black", "Dark Blue", "Dark Green", "Dark Red", "Purple",  "Brown", "Gray",
    "Blue",  "Green",     "Red",        "Magenta",  "Orange", "White"};

// Listed by sketch colour, not in DXF order: index 5, Brown in the name tables, is DXF number 15.
const int sketchCOLORdxf[kSketchColorCount] = {250, 5, 3, 1, 4, 15, 8, 163, 121, 23, 6, 2, 7};

// The first five in 256ths, the others in 255ths.
const double sketchCOLOR_RGB[kSketchColorCount][3] = {
    {110 / 256.0, 110 / 256.0, 110 / 256.0}, {119 / 256.0, 119 / 256.0, 255 / 256.0},
    {0, 155 / 256.0, 155 / 256.0},           {168 / 256.0, 0, 0},
    {177 / 256.0, 100 / 256.0, 1},           {197 / 255.0, 137 / 255.0, 137 / 255.0},
    {192 / 255.0, 192 / 255.0, 192 / 255.0}, {119 / 255.0, 187 / 255.0, 1},
    {155 / 255.0, 1, 155 / 255.0},           {1, 125 / 255.0, 125 / 255.0},
    {1, 164 / 255.0, 1},                     {1, 181 / 255.0, 145 / 255.0},
    {1, 1, 1}};
