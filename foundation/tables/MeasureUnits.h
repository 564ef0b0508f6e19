#pragma once
// Lengths shown to the user: twips converted to hundredths of the unit the
// option "Measurements" chooses (0 centimetres, 1 inches, 2 points, 3 picas,
// 4 millimetres) and back, with MulDiv rounding. Points keep tenths and
// millimetres hundredths of a centimetre, so their last digit is 0.

#include "platform/rtl/SysTypes.h"

Integer TwipsToCmHundredths(Integer twips);
Integer TwipsToInchHundredths(Integer twips);
Integer TwipsToPointHundredths(Integer twips);
Integer TwipsToPicaHundredths(Integer twips);
Integer TwipsToMmHundredths(Integer twips);
Integer CmHundredthsToTwips(Integer value);
Integer InchHundredthsToTwips(Integer value);
Integer PointHundredthsToTwips(Integer value);
Integer PicaHundredthsToTwips(Integer value);
Integer MmHundredthsToTwips(Integer value);

// By the current unit; any unit other than 0..3 counts as millimetres.
Integer TwipsToUnitHundredths(Integer twips);
Integer UnitHundredthsToTwips(Integer hundredths);

// " cm", the inch sign ("\"", no blank before it), " pt", " pi" or " mm".
void GetUnitSuffix(AnsiString& out);
// The current unit's name: "Centimeters", "Inches", "Points", "Picas" or
// "Millimeters".
void GetUnitName(AnsiString& out);
// The length in the current unit with its suffix: centimetres, inches and
// picas in the shortest decimal form ("1.27 cm"), points and millimetres
// rounded to whole numbers ("36 pt").
void FormatTwipsInUnits(Integer twips, AnsiString& out);
