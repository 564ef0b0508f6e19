/*
 * Splits RTF control words into letters and a parameter, finds the number of a word from its
 * letters, and converts between bytes and hexadecimal text. ParseControlWord lower-cases the
 * letters in the caller's buffer and returns a token that points into it; LookupControlWord hands
 * those letters to the index, and GetControlWordParam reads the digits that follow them, so the
 * buffer must stay alive and unchanged while the token is in use. The index is built from the
 * sorted word table on the first lookup and only read after that. The hexadecimal and
 * character-class routines keep no state between calls.
 */
#include "formats/export/rtf/RTF.h"

#include <algorithm>

#include <cstring>
#include <string_view>

#include "foundation/text/CharClasses.h"

namespace {

// Ascending order puts words with the same first two letters side by side, which lets the index
// store each group as one first and last position. The longest entry, "listoverridestartat", has
// 19 letters and so just fits RtfMaxControlWordLength; Lookup rejects anything longer.
constexpr std::array<const char*, RtfControlWordCount> ControlWords = {
    "aenddoc", "aendnotes", "aftncn", "aftnnalc", "aftnnar", "aftnnauc",
    "aftnnchi", "aftnnrlc", "aftnnruc", "aftnrestart", "aftnrstcont", "aftnsep",
    "aftnsepc", "aftnstart", "alntblind", "alt", "annotation", "atnauthor",
    "atnicn", "atnid", "atnref", "atntime", "atrfend", "atrfstart",
    "author", "autosavedorigfmt", "autosavedorigname", "b", "bkmkend", "bkmkstart",
    "blue", "brdrcf", "brdrdash", "brdrdashd", "brdrdashdd", "brdrdashdotstr",
    "brdrdashsm", "brdrdb", "brdrdot", "brdremboss", "brdrengrave", "brdrhair",
    "brdrinset", "brdrnone", "brdroutset", "brdrs", "brdrth", "brdrthtnlg",
    "brdrthtnmg", "brdrthtnsg", "brdrtnthlg", "brdrtnthmg", "brdrtnthsg", "brdrtnthtnlg",
    "brdrtnthtnmg", "brdrtnthtnsg", "brdrtriple", "brdrw", "brdrwavy", "brdrwavydb",
    "bullet", "buptim", "bxe", "caps", "cell", "cellx",
    "cf", "charscalex", "chcbpat", "chcfpat", "chftn", "chftnsep",
    "chftnsepc", "chshdng", "clbrdrb", "clbrdrl", "clbrdrr", "clbrdrt",
    "clcbpat", "clcfpat", "clippybank", "clpadb", "clpadfb", "clpadfl",
    "clpadfr", "clpadft", "clpadl", "clpadr", "clpadt", "clrltvwdth",
    "clshdng", "clvertalb", "clvertalc", "clvertalt", "clvmgf", "clvmrg",
    "collapsedh", "colno", "colortbl", "cols", "colsr", "colsx",
    "column", "colw", "comment", "company", "contextualspace", "cpg",
    "creatim", "cs", "ctrl", "datafield", "deflang", "deflangcoding",
    "deftab", "deleted", "dn", "do", "doccomm", "dptxbxtext",
    "ds", "dskcharnr", "dskparnr", "dy", "embo", "emdash",
    "emfblip", "endash", "endnhere", "expnd", "expndtw", "f",
    "facingp", "falt", "fcharset", "fdecor", "fet", "fi",
    "field", "file", "filetbl", "fldinst", "fldrslt", "fmodern",
    "fn", "fnetwork", "fnil", "fontemb", "fontfile", "fonttbl",
    "footer", "footerf", "footerl", "footerr", "footery", "footnote",
    "fprq", "froman", "fs", "fscript", "fswiss", "ftnalt",
    "ftnbj", "ftncn", "ftnnalc", "ftnnar", "ftnnauc", "ftnnchi",
    "ftnnrlc", "ftnnruc", "ftnrestart", "ftnrstcont", "ftnrstpg", "ftnsep",
    "ftnsepc", "ftnstart", "ftntj", "generator", "green", "header",
    "headerf", "headerl", "headerr", "headery", "highlight", "hr",
    "htmautsp", "hyphauto", "hyphcaps", "hyphconsec", "hyphhotz", "hyphpar",
    "i", "ilvl", "impr", "info", "intbl", "ixe",
    "jclisttab", "jpegblip", "jpegdata", "keep", "keepn", "keepnoff",
    "keepoff", "kerning", "keycode", "keywords", "landscape", "lang",
    "ldblquote", "levelfollow", "leveljc", "levellegal", "levelnfc", "levelnorestart",
    "levelnumbers", "levelpicture", "levelstartat", "leveltext", "lfolevel", "li",
    "line", "linebetcol", "linecont", "linemod", "lineppage", "linerestart",
    "linestarts", "linex", "list", "listhybrid", "listid", "listlevel",
    "listoverride", "listoverridecount", "listoverridestartat", "listoverridetable", "listpicture", "listsimple",
    "listtable", "listtext", "lndscpsxn", "lquote", "ls", "mac",
    "margb", "margbsxn", "margl", "marglsxn", "margmirror", "margr",
    "margrsxn", "margt", "margtsxn", "min", "mo", "nextfile",
    "nofpages", "noline", "nonshppict", "nosupersub", "nowidctlpar", "objalias",
    "objclass", "objdata", "object", "objname", "objsect", "objtime",
    "operator", "outl", "outlinelevel", "page", "pagebb", "pagebboff",
    "paperh", "paperw", "par", "pard", "pghsxn", "pgncont",
    "pgndec", "pgnlcltr", "pgnlcrm", "pgnrestart", "pgnstarts", "pgnucltr",
    "pgnucrm", "pgwsxn", "pich", "pichgoal", "picprop", "picscalex",
    "picscaley", "pict", "picw", "picwgoal", "plain", "pn",
    "pnf", "pngblip", "pnhang", "pnindent", "pnlvl", "pnlvlblt",
    "pnprev", "pnseclvl", "pnstart", "pntext", "pntxta", "pntxtb",
    "printim", "private1", "qc", "qj", "ql", "qr",
    "rdblquote", "red", "result", "revtbl", "revtim", "ri",
    "row", "rquote", "rxe", "s", "sa", "saauto",
    "saftnnalc", "saftnnar", "saftnnauc", "saftnnchi", "saftnnrlc", "saftnnruc",
    "saftnrestart", "saftnrstcont", "saftnstart", "sb", "sbasedon", "sbauto",
    "sbkcol", "sbkeven", "sbknone", "sbkodd", "sbkpage", "scaps",
    "sec", "sect", "sectd", "sectfullsaved", "sftnbj", "sftnnalc",
    "sftnnar", "sftnnauc", "sftnnchi", "sftnnrlc", "sftnnruc", "sftnrestart",
    "sftnrstcont", "sftnrstpg", "sftnstart", "sftntj", "shad", "shift",
    "shp", "shpbottom", "shpbottompg", "shpfhdr", "shpinst", "shpleft",
    "shpleftpg", "shppict", "shpright", "shprightpg", "shprslt", "shpsel",
    "shptop", "shptoppg", "shptxt", "shpwr", "shpwrk", "shpz",
    "sl", "slmult", "sn", "snext", "sp", "stloverrides",
    "strike", "striked", "stylesheet", "sub", "subject", "super",
    "sv", "tab", "tb", "tblseltype", "tc", "template",
    "title", "titlepg", "tldot", "tlhyph", "tlul", "tqc",
    "tqdec", "tqr", "trbrdrb", "trbrdrh", "trbrdrl", "trbrdrr",
    "trbrdrt", "trbrdrv", "trcbpat", "trcfpat", "trftswidth", "trgaph",
    "trhdr", "trkeep", "trleft", "trowd", "trpaddb", "trpaddfb",
    "trpaddfl", "trpaddfr", "trpaddft", "trpaddl", "trpaddr", "trpaddt",
    "trqc", "trql", "trqr", "trrh", "trshdng", "trwwidth",
    "tx", "txe", "u", "uc", "ud", "ul",
    "ulc", "uld", "uldash", "uldashd", "uldashdd", "uldb",
    "ulhwave", "ulldash", "ulnone", "ulth", "ulthd", "ulthdash",
    "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave",
    "up", "upr", "useltbaln", "version", "viewscale", "viewzk",
    "widctlpar", "widowctrl", "wmetafile", "wrttarg", "wrttargrelto", "wrttargtype",
    "xe", "yr", "yxe", "zoomtofitpage"
};

// Evaluated at compile time. The comparison is strict, so a duplicate word fails as well as a
// misplaced one.
constexpr bool TableIsSorted() {
    // A list with fewer words than RtfControlWordCount leaves null pointers at the end of the
    // array; the null tests here and in the loop turn that into a failed assertion.
    if (ControlWords[0] == nullptr) return false;
    for (std::size_t i = 1; i < ControlWords.size(); ++i) {
        if (ControlWords[i] == nullptr) return false;
        if (!(std::string_view(ControlWords[i - 1]) < std::string_view(ControlWords[i]))) return false;
    }
    return true;
}
static_assert(TableIsSorted(), "the control words must stay in ascending byte order");

std::array<Byte, 256> BuildCharClasses() {
    std::array<Byte, 256> classes{};
    // The ranges are filled first, which puts the backslash and both braces in class 1; the
    // assignments below then move them to class 2, so they must come after the loop.
    for (int c = 0; c < 256; ++c) classes[static_cast<std::size_t>(c)] = c < 32 ? 0 : c < 128 ? 1 : 3;
    classes['\\'] = 2;
    classes['{'] = 2;
    classes['}'] = 2;
    return classes;
}

// Gives 0 to 25 for 'a' to 'z' only. Callers test the letter first or take it from the table,
// because the result is used directly as an array index.
int LetterIndex(char c) { return c - 'a'; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The token has no parameter: End equals LetterCount and Start is 0, so GetParamLength gives 0.
// Letters keeps pointing at the word passed in, which therefore has to outlive the token; the
// callers pass string literals.
TControlWordToken MakeToken(const char* word) {
    TControlWordToken token;
    token.Letters = word;
    token.LetterCount = static_cast<Integer>(std::strlen(word));
    token.End = token.LetterCount;
    return token;
}

const char HexDigits[] = "0123456789abcdef";

}  // namespace

const std::array<const char*, RtfControlWordCount> RtfControlWords = ControlWords;
const std::array<Byte, 256> RtfCharClasses = BuildCharClasses();

// One pass over the table fills three structures: a slot per single letter, a grid cell per pair
// of leading letters, and the lengths by word number.
TTagStrs::TTagStrs() {
    static_assert(RtfControlWords.size() == RtfControlWordCount);
    // Zero is a valid word number ("aenddoc"), so empty slots need -1.
    oneLetter_.fill(-1);
    for (Integer i = 0; i < RtfControlWordCount; ++i) {
        const char* word = RtfControlWords[static_cast<std::size_t>(i)];
        const auto n = static_cast<Integer>(std::strlen(word));
        lengths_[static_cast<std::size_t>(i)] = n;
        // One-letter words must leave the loop here: their second character is the terminating
        // zero, which would give a negative grid index.
        if (n == 1) {
            oneLetter_[static_cast<std::size_t>(LetterIndex(word[0]))] = i;
            continue;
        }
        // Row by first letter, column by second: "par" goes to cell 15 * 26 + 0 = 390.
        TCell& cell = grid_[static_cast<std::size_t>(LetterIndex(word[0]) * 26 + LetterIndex(word[1]))];
        if (n == 2) {
            cell.TwoLetterWord = i;
        } else {
            cell.Last = i;
            // First is set once while Last moves with each word, so the cell ends up with the
            // whole run. For "bk" that is 28 ("bkmkend") to 29 ("bkmkstart"). A two-letter word
            // sorts before the longer words that share its letters, so it never falls inside a
            // run.
            if (cell.First == -1) cell.First = i;
            longLengths_[static_cast<std::size_t>(i)] = n;
        }
    }
}

// The letters need no terminating zero, since only count characters are read. One and two letters
// are answered directly from the index; longer words are searched within the run of their cell.
// "par", for example, scans "page" to "pard" but compares text only for the one entry of length 3.
Integer TTagStrs::Lookup(const char* letters, Integer count) const {
    if (count < 1 || count > RtfMaxControlWordLength || !IsLowerLetter(letters[0])) return -1;
    if (count == 1) return oneLetter_[static_cast<std::size_t>(LetterIndex(letters[0]))];
    if (!IsLowerLetter(letters[1])) return -1;
    const TCell& cell = grid_[static_cast<std::size_t>(LetterIndex(letters[0]) * 26 + LetterIndex(letters[1]))];
    if (count == 2) return cell.TwoLetterWord;
    // An empty run has to be refused here, because the loop would otherwise start at index -1.
    if (cell.First == -1 || cell.Last < cell.First) return -1;
    for (Integer i = cell.First; i <= cell.Last; ++i) {
        // Equal lengths are required before the comparison, which keeps it inside both words and
        // stops a prefix such as "par" from matching "pard".
        if (longLengths_[static_cast<std::size_t>(i)] != count) continue;
        // The cell already fixes the first two letters, so only the rest is compared.
        if (std::memcmp(RtfControlWords[static_cast<std::size_t>(i)] + 2, letters + 2,
                        static_cast<std::size_t>(count - 2)) == 0) {
            return i;
        }
    }
    return -1;
}

// Built on the first call rather than at program start, so static initialisers in other files can
// use it in any order.
const TTagStrs& TagStrs() {
    static const TTagStrs index;
    return index;
}

Integer LookupControlWord(const TControlWordToken& token) {
    // A default-constructed token has no letters and counts as an unknown word.
    if (token.Letters == nullptr) return -1;
    return TagStrs().Lookup(token.Letters, token.LetterCount);
}

// For "\fs24 x" with pos 1, the letters are "fs", LetterCount is 2 and End is 6, just past the
// space. The digits are only stepped over here; GetControlWordParam reads them later through
// Letters.
TControlWordToken ParseControlWord(char* text, Integer pos) {
    TControlWordToken token;
    token.Letters = text + pos;
    token.Start = pos;
    Integer i = pos;
    while (true) {
        const Byte lower = AsciiLetterLowerTable[static_cast<Byte>(text[i])];
        if (lower == 0) break;
        text[i] = static_cast<char>(lower);
        ++i;
    }
    token.LetterCount = i - pos;
    // A space directly after the letters closes the token, so in "\b -3" the "-3" remains document
    // text and is not taken as the parameter.
    if (text[i] == ' ') {
        token.End = i + 1;
        return token;
    }
    if (text[i] == '-') ++i;
    while (IsDigit(text[i])) ++i;
    // Only one space belongs to the control word; further spaces are text.
    if (text[i] == ' ') ++i;
    token.End = i;
    return token;
}

const TControlWordToken& RtfParToken() {
    static const TControlWordToken token = MakeToken("par");
    return token;
}

const TControlWordToken& RtfRowToken() {
    static const TControlWordToken token = MakeToken("row");
    return token;
}

const TControlWordToken& RtfCellToken() {
    static const TControlWordToken token = MakeToken("cell");
    return token;
}

// Only the letters count: Start, End and the parameter are ignored, so a parsed word matches the
// fixed tokens wherever it stood in the text.
bool SameControlWord(const TControlWordToken& a, const TControlWordToken& b) {
    return a.LetterCount == b.LetterCount &&
           std::memcmp(a.Letters, b.Letters, static_cast<std::size_t>(a.LetterCount)) == 0;
}

char IsControlWordStart(const char* text) {
    if (text[0] != '\\') return 0;
    return static_cast<char>(AsciiLetterLowerTable[static_cast<Byte>(text[1])]);
}

// The tests run left to right and stop at the first mismatch, so a text shorter than three
// characters is read no further than its terminating zero.
bool IsIgnorableDestinationStart(const char* text) {
    return text[0] == '{' && text[1] == '\\' && text[2] == '*';
}

// Takes what lies between the letters and End, less the consumed space. For "\fs24 " at Start 1
// and End 6, 6 - 1 - 2 = 3 characters remain, and dropping the space gives 2.
Integer GetParamLength(const TControlWordToken& token) {
    Integer length = token.End - token.Start - token.LetterCount;
    // Letters begins at Start, so this index is the token's last character. Without anything after
    // the letters, that character is a letter and must not be examined as a delimiter.
    if (length > 0 && token.Letters[token.End - token.Start - 1] == ' ') --length;
    return length;
}

Integer GetControlWordParam(const TControlWordToken& token) {
    const Integer length = GetParamLength(token);
    const char* param = token.Letters + token.LetterCount;
    Integer i = 0;
    const bool negative = length > 0 && param[0] == '-';
    if (negative) i = 1;
    // A value beyond 32 bits is clamped: a damaged number must not turn
    // into a small or negative one.
    constexpr Int64 kLimit = Int64(1) << 31;
    Int64 value = 0;
    // Clamping at every step keeps the 64-bit value from overflowing however many digits follow:
    // the largest intermediate result is 2147483648 * 10 + 9.
    for (; i < length && IsDigit(param[i]); ++i) value = std::min<Int64>(value * 10 + (param[i] - '0'), kLimit);
    // The negation is done in 64 bits, so the limit gives exactly -2147483648; a positive value
    // has to stop one lower, at 2147483647.
    if (negative) return static_cast<Integer>(-value);
    return static_cast<Integer>(std::min<Int64>(value, kLimit - 1));
}

// Tells a missing parameter from an explicit zero: "\b" gives 1, "\b0" gives 0.
Integer GetControlWordParamOr1(const TControlWordToken& token) {
    return GetParamLength(token) == 0 ? 1 : GetControlWordParam(token);
}

// The cursor is the caller's own pointer and ends on the first character not used, so a later call
// can continue from there. A result below count means the digits ran out early.
Integer HexPairsToBytes(const char*& cursor, Byte* output, Integer count) {
    Integer made = 0;
    while (made < count) {
        const Byte high = HexDigitValues[static_cast<Byte>(cursor[0])];
        // The first digit is checked before the second is read, so the character after a
        // terminating zero is never touched.
        if (high == 255) break;
        // A lone digit at the end of the text is no pair: stop before it
        // rather than step over the terminating zero.
        const Byte low = HexDigitValues[static_cast<Byte>(cursor[1])];
        if (low == 255) break;
        // "4f" becomes 4 * 16 + 15 = 79.
        output[made++] = static_cast<Byte>(high * 16 + low);
        cursor += 2;
    }
    return made;
}

// Each four-character escape yields one byte, so the write position never overtakes the read
// position and no unread input is overwritten. For the nine characters \'41\'42x the buffer starts
// with "AB" and the result is 1.
Integer DecodeHexEscapesInPlace(char* buffer, Integer length) {
    Integer in = 0;
    Integer out = 0;
    while (length - in >= 4 && buffer[in] == '\\' && buffer[in + 1] == '\'') {
        const Byte high = HexDigitValues[static_cast<Byte>(buffer[in + 2])];
        const Byte low = HexDigitValues[static_cast<Byte>(buffer[in + 3])];
        // A malformed escape ends the run and is left as it stands, counted in the returned
        // length.
        if (high == 255 || low == 255) break;
        buffer[out++] = static_cast<char>(high * 16 + low);
        in += 4;
    }
    // The unconsumed tail is not moved down: it still starts at the old length minus this result.
    // The number of bytes decoded is the consumed length divided by 4.
    return length - in;
}

// The high half of the byte comes first, so 79 gives "4f". No terminating zero is written.
void BytesToHex(const Byte* bytes, char* output, Integer count) {
    for (Integer i = 0; i < count; ++i) {
        *output++ = HexDigits[bytes[i] >> 4];
        *output++ = HexDigits[bytes[i] & 15];
    }
}

// Byte 228 gives \'e4. As in BytesToHex, the output gets no terminating zero, and the caller
// provides the room.
void BytesToHexEscapes(const Byte* bytes, char* output, Integer count) {
    for (Integer i = 0; i < count; ++i) {
        *output++ = '\\';
        *output++ = '\'';
        *output++ = HexDigits[bytes[i] >> 4];
        *output++ = HexDigits[bytes[i] & 15];
    }
}

// Stops at the first control byte, backslash, brace or byte from 128 on, or at length, so a zero
// byte also ends the run. The result is 0 when the first byte is already of another class.
Integer CountPlainChars(const Byte* bytes, Integer length) {
    Integer n = 0;
    while (n < length && RtfCharClasses[bytes[n]] == 1) ++n;
    return n;
}

Integer CountHighChars(const Byte* bytes, Integer length) {
    Integer n = 0;
    while (n < length && RtfCharClasses[bytes[n]] == 3) ++n;
    return n;
}
