/*
 * Reads the line-based text resources behind the autocorrect lists and converts replacement lines
 * between plain and stored form. A resource is split into lines, then its front coding is undone
 * in place; only then can a line be encoded, with the right side as a marker and hex digits after
 * the TAB. Decoding reverses that and gives empty text for anything malformed. SplitOrdinal stands
 * apart and cuts a word into number and suffix for the ordinal search.
 */
#include "language/autocorrect/AutocorrectLists.h"

#include <algorithm>

#include "foundation/text/CodePages.h"
#include "foundation/text/NumberText.h"
#include "platform/res/Resources.h"

namespace {

// The - 1 leaves out the closing NUL; sizeof gives the text length only while the marker is a
// character array.
constexpr std::size_t MarkerLength = sizeof(StoredReplacementMarker) - 1;

bool StartsWithMarker(const AnsiString& text) { return text.compare(0, MarkerLength, StoredReplacementMarker) == 0; }

// The field with its front coding undone against the previous field.
AnsiString ExpandField(const AnsiString& field, const AnsiString& previous) {
    const Byte first = field.empty() ? 0 : static_cast<Byte>(field[0]);
    // A lead byte from 0x0E to 0x1F means 1 to 18 characters taken from the previous field. After
    // "accomodate", 0x15 followed by "tion" takes 21 - 13 = 8 and gives "accomodation". TAB, LF
    // and CR lie below the range, so they cannot be mistaken for a count.
    if (first < 0x0E || first > 0x1F) return field;
    // The limit keeps a count longer than the previous field from reaching past its end.
    const std::size_t k = std::min<std::size_t>(first - 13u, previous.size());
    return previous.substr(0, k) + field.substr(1);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::vector<AnsiString> SplitTxtLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    // The <= lets the loop see the empty piece after a final LF, which is removed below; blank
    // lines further up are kept.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == AnsiString::npos) end = text.size();
        AnsiString line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // A final LF ends the last line; it starts no empty one.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::vector<AnsiString> LoadTxtResourceLines(const AnsiString& name) {
    TResourceData data;
    // A missing resource gives an empty list, which callers use to fall back on another list.
    if (!FindProgramResource(name, "TXT", data)) return {};
    return SplitTxtLines(AnsiString(reinterpret_cast<const char*>(data.Data), data.Size));
}

// Left and right sides are coded separately, each against the expanded side of the line before, so
// the lines must be handled in order. A line without a TAB empties the previous right side.
void ExpandFrontCodedPairs(std::vector<AnsiString>& lines) {
    AnsiString previousLeft, previousRight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const AnsiString& line = lines[i];
        const std::size_t tab = line.find('\t');
        AnsiString left = tab == AnsiString::npos ? line : line.substr(0, tab);
        AnsiString right = tab == AnsiString::npos ? AnsiString() : line.substr(tab + 1);
        if (i > 0) {
            left = ExpandField(left, previousLeft);
            if (tab != AnsiString::npos) right = ExpandField(right, previousRight);
        }
        lines[i] = tab == AnsiString::npos ? left : left + '\t' + right;
        previousLeft = left;
        previousRight = right;
    }
}

AnsiString MakeStoredReplacement(const AnsiString& wrong, const WideString& right) {
    static const char digits[] = "0123456789ABCDEF";
    AnsiString line = wrong + '\t' + StoredReplacementMarker;
    line.reserve(line.size() + right.size() * 4);
    for (const WideChar unit : right) {
        // The low byte goes first: U+0153 becomes "5301". Each UTF-16 unit takes four digits, so a
        // surrogate pair takes eight.
        for (const unsigned byte : {unsigned(unit & 0xFF), unsigned(unit >> 8)}) {
            line += digits[byte >> 4];
            line += digits[byte & 0x0F];
        }
    }
    return line;
}

AnsiString EncodeReplacementLine(const AnsiString& line, int codePage) {
    const std::size_t tab = line.find('\t');
    if (tab == AnsiString::npos) {
        // A side that already has the marker is returned as it is, so encoding twice does no harm.
        if (StartsWithMarker(line)) return line;
        // Without a TAB the whole line is a right side; substr(1) drops the TAB that the empty
        // wrong side leaves in front.
        return MakeStoredReplacement(AnsiString(), AnsiToWideCP(line, codePage)).substr(1);
    }
    const AnsiString right = line.substr(tab + 1);
    if (StartsWithMarker(right)) return line;
    return MakeStoredReplacement(line.substr(0, tab), AnsiToWideCP(right, codePage));
}

AnsiString StoredWrongSide(const AnsiString& line) { return line.substr(0, line.find('\t')); }

WideString DecodeStoredRight(const AnsiString& line) {
    const std::size_t tab = line.find('\t');
    const std::size_t start = (tab == AnsiString::npos ? 0 : tab + 1) + MarkerLength;
    // The length test must come first, as it also keeps the count below from wrapping.
    if (start > line.size() || line.compare(start - MarkerLength, MarkerLength, StoredReplacementMarker) != 0)
        return WideString();
    const std::size_t count = line.size() - start;
    if (count % 4 != 0) return WideString();
    WideString out;
    out.reserve(count / 4);
    for (std::size_t i = start; i < line.size(); i += 4) {
        int nibbles[4];
        for (int k = 0; k < 4; ++k) {
            nibbles[k] = HexValue(line[i + static_cast<std::size_t>(k)]);
            if (nibbles[k] < 0) return WideString();
        }
        // Joins the digits low byte first: "5301" gives 0x53 | 0x01 << 8 = 0x0153.
        out += static_cast<WideChar>((nibbles[0] << 4 | nibbles[1]) | (nibbles[2] << 4 | nibbles[3]) << 8);
    }
    return out;
}

// Roman numerals count only in capitals and end up as decimal digits, so "XIth" and "11th" both
// have the number "11". The parts are filled even when the result is false, and SortOrdinals
// relies on that.
bool SplitOrdinal(const AnsiString& word, bool romanAllowed, TOrdinalParts& parts) {
    parts = TOrdinalParts();
    std::size_t n = 0;
    auto roman = [&](std::size_t i) { return AnsiString("CDILMVX").find(word[i]) != AnsiString::npos; };
    if (romanAllowed && !word.empty() && roman(0)) {
        while (n < word.size() && roman(n)) ++n;
        parts.Roman = true;
        const Integer value = RomanToInt(word.substr(0, n), 0);
        if (value > 0) parts.Number = std::to_string(value);
    } else {
        while (n < word.size() && word[n] >= '0' && word[n] <= '9') ++n;
        parts.Number = word.substr(0, n);
    }
    parts.Suffix = word.substr(n);
    return !parts.Number.empty() && !parts.Suffix.empty();
}
