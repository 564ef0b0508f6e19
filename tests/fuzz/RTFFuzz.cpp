// The RTF vocabulary: the control word scanner and table lookup, the
// parameters, and the hexadecimal escapes, over arbitrary text. A word the
// lookup finds must be the table's word of that number.
// Seeds: *.rtf *.RTF
// Dictionary: RTF.dict

#include <cstdlib>
#include <cstring>

#include "formats/export/rtf/RTF.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

// Runs arbitrary text through the low-level RTF scanning functions and aborts when a result breaks
// one of their rules. The entry point first gives the whole buffer to the hexadecimal decoders and
// character counters, then walks it from backslash to backslash, parsing a control word at each
// start and looking it up in the table. The seeds mix ordinary markup with broken escapes and a
// parameter too long for 32 bits.
std::vector<Bytes> MakeSeeds() {
    const char* texts[] = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\b bold\\b0\\par\\fs-24 \\'e9\\'41x}",
        "{\\*\\zqvdata 0a1b2c}\\trowd\\cellx1000\\cell\\row\\u8364?\\sa120 \\li-360\\ri99999999999",
        "\\'4\\'zz\\'ff\\'00\\",
    };
    std::vector<Bytes> seeds;
    for (const char* t : texts) seeds.emplace_back(t, t + std::strlen(t));
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    std::vector<char> text(data, data + size);
    // The scanners take a bare pointer, so the text gets a terminator; length leaves it out, and
    // the bounds checks below measure against the real text.
    text.push_back('\0');
    const Integer length = Integer(size);

    // The decoder rewrites its buffer, so it works on a copy; the pair reader and the control word
    // walk below need the original text.
    std::vector<char> escapes = text;
    const Integer rest = DecodeHexEscapesInPlace(escapes.data(), length);
    if (rest < 0 || rest > length) std::abort();
    const char* cursor = text.data();
    // Two characters make one byte, and the extra one keeps the buffer from being empty when size
    // is 0 or 1.
    std::vector<Byte> bytes(size / 2 + 1);
    const Integer made = HexPairsToBytes(cursor, bytes.data(), Integer(bytes.size()));
    // Each byte made must have used up exactly two characters: after 3 bytes the cursor stands at
    // offset 6.
    if (made < 0 || cursor != text.data() + 2 * made) std::abort();
    CountPlainChars(data, length);
    CountHighChars(data, length);

    for (Integer i = 0; i < length;) {
        if (text[std::size_t(i)] != '\\') {
            ++i;
            continue;
        }
        IsIgnorableDestinationStart(text.data() + i);
        if (IsControlWordStart(text.data() + i) == 0) {
            ++i;
            continue;
        }
        const TControlWordToken token = ParseControlWord(text.data(), i + 1);
        // The end must lie beyond the backslash, because i continues from it; an end at or before
        // i would keep the loop from finishing.
        if (token.End <= i || token.End > length) std::abort();
        const Integer number = LookupControlWord(token);
        // A negative number means the word is not in the table. Otherwise the tests run in order:
        // the range first, so the table is not read outside its bounds, then the length, so memcmp
        // stays within the table's word.
        if (number >= 0 && (number >= RtfControlWordCount ||
                            std::strlen(RtfControlWords[std::size_t(number)]) != std::size_t(token.LetterCount) ||
                            std::memcmp(RtfControlWords[std::size_t(number)], token.Letters,
                                        std::size_t(token.LetterCount)) != 0))
            std::abort();
        GetParamLength(token);
        GetControlWordParam(token);
        GetControlWordParamOr1(token);
        i = token.End;
    }
    return 0;
}
