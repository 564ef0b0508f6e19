/*
 * Converts lengths between twips (1440 to the inch) and hundredths of a display unit, and formats
 * them as text. The unit is read from the options on every call, so a changed option takes effect
 * at once, but a value in hundredths must be converted back under the unit it was made with. Both
 * dispatchers and the suffix treat an unknown unit as millimetres.
 */
#include "foundation/tables/MeasureUnits.h"

#include <cmath>

#include "foundation/settings/Options.h"
#include "foundation/tables/ResConst.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/NumberText.h"

namespace {

enum : Integer { muCm = 0, muInch = 1, muPoint = 2, muPica = 3, muMm = 4 };

Integer CurrentUnit() {
    return Options.General.Measurements;
}

}  // namespace

// An inch of 1440 twips gives 254, that is 2.54 cm; 720 twips give 127.
Integer TwipsToCmHundredths(Integer twips) { return MulDiv(twips, 25400, 144000); }
Integer TwipsToInchHundredths(Integer twips) { return MulDiv(twips, 100, 1440); }
// Rounding to tenths comes before the factor 10: 720 twips give 360, then 3600, or 36 points.
Integer TwipsToPointHundredths(Integer twips) { return MulDiv(twips, 100, 200) * 10; }
// Six picas make an inch, hence 600 hundredths per 1440 twips.
Integer TwipsToPicaHundredths(Integer twips) { return MulDiv(twips, 600, 1440); }
Integer TwipsToMmHundredths(Integer twips) { return MulDiv(twips, 25400, 144000) * 10; }
// Rounding means that a round trip need not be exact: 100 (1 cm) gives 567 twips, not 566.93.
Integer CmHundredthsToTwips(Integer value) { return MulDiv(value, 1440, 254); }
Integer InchHundredthsToTwips(Integer value) { return MulDiv(value, 1440, 100); }
Integer PointHundredthsToTwips(Integer value) { return MulDiv(value, 20, 100); }
Integer PicaHundredthsToTwips(Integer value) { return MulDiv(value, 1440, 600); }
Integer MmHundredthsToTwips(Integer value) { return MulDiv(value, 1440, 2540); }

Integer TwipsToUnitHundredths(Integer twips) {
    switch (CurrentUnit()) {
        case muCm: return TwipsToCmHundredths(twips);
        case muInch: return TwipsToInchHundredths(twips);
        case muPoint: return TwipsToPointHundredths(twips);
        case muPica: return TwipsToPicaHundredths(twips);
        default: return TwipsToMmHundredths(twips);
    }
}

Integer UnitHundredthsToTwips(Integer hundredths) {
    switch (CurrentUnit()) {
        case muCm: return CmHundredthsToTwips(hundredths);
        case muInch: return InchHundredthsToTwips(hundredths);
        case muPoint: return PointHundredthsToTwips(hundredths);
        case muPica: return PicaHundredthsToTwips(hundredths);
        default: return MmHundredthsToTwips(hundredths);
    }
}

void GetUnitSuffix(AnsiString& out) {
    switch (CurrentUnit()) {
        case muCm: out = " cm"; break;
        case muInch: out = "\""; break;
        case muPoint: out = " pt"; break;
        case muPica: out = " pi"; break;
        default: out = " mm"; break;
    }
}

void GetUnitName(AnsiString& out) {
    const Integer unit = CurrentUnit();
    // The range test keeps a stray option value from indexing outside the table.
    out = MeasureUnitNames[unit >= muCm && unit < muMm ? unit : muMm];
}

void FormatTwipsInUnits(Integer twips, AnsiString& out) {
    const double value = TwipsToUnitHundredths(twips) / 100.0;
    const Integer unit = CurrentUnit();
    if (unit == muCm || unit == muInch || unit == muPica) {
        out = FloatToStr(value);
    } else {
        // lround takes halves away from zero, so 30 twips, 1.5 points, show as "2 pt".
        out = IntToStr(static_cast<long>(std::lround(value)));
    }
    AnsiString suffix;
    GetUnitSuffix(suffix);
    out += suffix;
}
