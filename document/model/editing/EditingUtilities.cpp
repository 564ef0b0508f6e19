/*
 * Stateless helpers for editing; none of them changes the document. The list-number recogniser
 * strips the punctuation, tries the rest as digits and otherwise as a Roman numeral and as a
 * repeated letter, and returns every reading that fits. Ruler snapping turns the measurement unit
 * from Options into a grid in twips and lets a nearby mark override it. Border comparison ranks
 * two borders by style, width, key and colour in turn, and the surrogate check looks only at the
 * two characters around a position.
 */
#include "document/model/editing/EditingUtilities.h"

#include <cmath>
#include <cstdlib>

#include "document/model/ContentStream.h"
#include "document/model/DocPosition.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/NumberText.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Accepts an optional sign followed by digits and nothing else; out is written only on success.
bool ParseDecimal(const AnsiString& t, Integer& out) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size()) return false;
    long long v = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9') return false;
        v = v * 10 + (t[k] - '0');
        // Stopping here keeps v from overflowing on long digit strings. The value 0x80000000
        // itself must pass, because "-2147483648" is valid; without the minus it is turned down by
        // the range check below.
        if (v > 0x80000000LL) return false;
    }
    if (t[0] == '-') v = -v;
    if (v > 0x7FFFFFFF || v < -0x80000000LL) return false;
    out = Integer(v);
    return true;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Twips per measurement unit (centimetres, inches, points, picas,
// millimetres), and per unit the major ruler step in hundredths of the unit
// and its number of subdivisions.
struct TRulerUnit {
    double Twips;
    Integer MajorStep;
    Integer Subdivisions;
};
constexpr TRulerUnit RulerUnits[] = {
    {1440.0 / 2.54, 100, 4}, {1440.0, 100, 8}, {20.0, 3600, 6}, {240.0, 600, 6}, {144.0 / 2.54, 2000, 10},
};

constexpr Integer Mixed = static_cast<Integer>(0x80000000);
constexpr Integer NoBorderStyle = 255;
constexpr Integer SingleBorderStyle = 1;

}  // namespace

bool RecognizeListNumberPrefix(const AnsiString& s, WideString& label, std::vector<Integer>& styles,
                               std::vector<Integer>& starts) {
    styles.clear();
    starts.clear();
    if (s.size() < 2) return false;
    const char last = s.back();
    if (last != ')' && last != '.') return false;
    if (s.front() == '(' && last != ')') return false;
    AnsiString t = s.substr(0, s.size() - 1);
    if (!t.empty() && t.front() == '(') t.erase(0, 1);
    if (t.empty()) return false;

    Integer n = 0;
    if (ParseDecimal(t, n)) {
        // "05" can only be the leading-zero style, starting at 5. "10" fits both styles, so both
        // are offered with decimal first, while "5" is decimal only.
        if (t.size() == 2 && t[0] == '0') {
            styles.push_back(lnsLeadingZero);
            starts.push_back(n);
        } else {
            styles.push_back(lnsDecimal);
            starts.push_back(n);
            if (t.size() > 1) {
                styles.push_back(lnsLeadingZero);
                starts.push_back(n);
            }
        }
    } else {
        AnsiString upper = t;
        bool hasUpper = false;
        for (char& c : upper) {
            hasUpper = hasUpper || (c >= 'A' && c <= 'Z');
            c = Upper(c);
        }
        // The Roman and letter readings are tried independently, so "i" can yield both lower Roman
        // 1 and lower letter 9. A single capital is enough to make the Roman style upper case.
        const Integer roman = RomanToInt(upper, -1);
        if (roman > 0) {
            styles.push_back(hasUpper ? lnsUpperRoman : lnsLowerRoman);
            starts.push_back(roman);
        }
        bool sameLetter = IsAsciiLetter(t[0]);
        // The comparison is case-sensitive: "AA" is a run of one letter, "Aa" is not.
        for (char c : t) sameLetter = sameLetter && c == t[0];
        if (sameLetter) {
            const bool upperLetter = t[0] >= 'A' && t[0] <= 'Z';
            styles.push_back(upperLetter ? lnsUpperLetter : lnsLowerLetter);
            // Each repetition adds a full alphabet: "C" is 3, "AA" is 1 + 26 = 27 and "BB" is 28.
            starts.push_back(Integer(Upper(t[0]) - 'A' + 1) + 26 * Integer(t.size() - 1));
        }
    }
    if (styles.empty()) return false;
    AnsiString text = s;
    // One zero character replaces the whole number whatever its length, so "(iv)" becomes "(", 0,
    // ")".
    for (std::size_t at = text.find(t); at != AnsiString::npos; at = text.find(t, at + 1))
        text.replace(at, t.size(), 1, '\0');
    label = AnsiToWideCP(text, CP_ACP);
    return true;
}

Integer DeltaBeyondTolerance(Integer a, Integer b) { return std::abs(a - b) > 3 ? a - b : 0; }

bool IsWithinTolerance(Integer a, Integer b) { return std::abs(a - b) < 4; }

Integer SnapToNearbyValue(Integer value, const std::vector<Integer>& values) {
    for (std::size_t i = values.size(); i-- > 0;)
        if (IsWithinTolerance(values[i], value)) return values[i];
    return value;
}

Integer SnapRulerPosition(Integer value, Integer extraMark, const std::vector<Integer>* marks, bool altCheck) {
    if (altCheck && IsKeyDown(VK_MENU)) return value;
    // A unit index outside the table falls back to entry 1, inches.
    const Byte unitIndex = Options.General.Measurements < std::size(RulerUnits) ? Options.General.Measurements : 1;
    const TRulerUnit& unit = RulerUnits[unitIndex];
    // Half a subdivision in twips: inches give 100 / 100 * 1440 / 8 * 0.5 = 90, points 3600 / 100
    // * 20 / 6 * 0.5 = 60.
    const double grid = unit.MajorStep / 100.0 * unit.Twips / unit.Subdivisions * 0.5;
    const double snapped = std::round(std::round(value / grid) * grid);
    const Integer gridValue = Integer(std::lround(snapped / unit.Twips * 100.0 * unit.Twips / 100.0));
    // The search starts from at least 96 twips, not from the grid's own distance. In inches, value
    // 100 has its grid point at 90, yet a mark at 150 is 50 away and wins.
    const Integer threshold = std::max<Integer>(96, std::abs(value - gridValue));
    std::vector<Integer> all = marks ? *marks : std::vector<Integer>{};
    // Added last and therefore tried first; since a later candidate must be strictly nearer, the
    // extra mark wins ties against the list.
    all.push_back(extraMark);
    Integer best = gridValue;
    Integer bestDistance = threshold;
    for (std::size_t i = all.size(); i-- > 0;) {
        if (all[i] == Mixed) continue;
        const Integer d = std::abs(all[i] - value);
        if (d < bestDistance) {
            best = all[i];
            bestDistance = d;
        }
    }
    return best;
}

int CompareBorders(const TTableBorder& a, const TTableBorder& b, const Byte* keyA, const Byte* keyB) {
    // A mixed style ranks below every definite one, even below no border, and two mixed styles
    // count as equal whatever their other fields hold.
    if (a.Style == Mixed || b.Style == Mixed) {
        if (a.Style == b.Style) return 0;
        return a.Style == Mixed ? -1 : 1;
    }
    if (a.Style != b.Style) {
        // A missing border never wins over a drawn one.
        if (a.Style == NoBorderStyle) return -1;
        if (b.Style == NoBorderStyle) return 1;
        // Both borders are drawn here, in different styles: a shows only if it is the single line,
        // otherwise b does.
        return a.Style == SingleBorderStyle ? 1 : -1;
    }
    if (a.Style == NoBorderStyle) return 0;
    if (a.Width != b.Width) return a.Width > b.Width ? 1 : -1;
    if (keyA && keyB && *keyA != *keyB) return *keyA == 0 ? 1 : -1;
    if (a.Color == b.Color) return 0;
    // The automatic colour maps to -1, below every explicit colour. Explicit colours compare as
    // unsigned numbers, and the larger one shows.
    const long long ca = a.Color == AutoColor ? -1 : static_cast<long long>(static_cast<Cardinal>(a.Color));
    const long long cb = b.Color == AutoColor ? -1 : static_cast<long long>(static_cast<Cardinal>(b.Color));
    return ca > cb ? 1 : -1;
}

bool SplitsSurrogatePair(const TDoc& doc, const TDocPosition& pos) {
    if (pos.Par < 0 || pos.Par >= doc.ParCount() || pos.Offset <= 0) return false;
    const TMemory& codes = doc.Par(pos.Par)->Codes;
    if (pos.Offset >= codes.Size()) return false;
    const Byte* code = codes.Data();
    // Both positions must hold wide characters before their values are read and compared; the
    // earlier checks guarantee a character on each side of the position.
    if (code[pos.Offset - 1] != ccWideChar || code[pos.Offset] != ccWideChar) return false;
    const WideChar high = doc.GetCharW(pos.Par, pos.Offset - 1);
    const WideChar low = doc.GetCharW(pos.Par, pos.Offset);
    return high >= 0xD800 && high < 0xDC00 && low >= 0xDC00 && low < 0xE000;
}
