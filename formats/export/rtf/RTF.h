#pragma once
// The vocabulary of the working format: the fixed, sorted table of the RTF
// control words the program reads or writes (standard words and its own),
// the index that finds a word's number from its letters, the character
// classes of RTF text, and the routines that split a control word into its
// letters and numeric parameter and turn bytes into hexadecimal text and
// back.
//
// A word's number is its position in the table. The writer and the reader
// switch on these numbers, so the table's order and content never change.

#include <array>

#include "platform/rtl/SysTypes.h"

constexpr Integer RtfControlWordCount = 478;
constexpr Integer RtfMaxControlWordLength = 19;

// Lower-case words without the backslash, in ascending byte order.
extern const std::array<const char*, RtfControlWordCount> RtfControlWords;

// Byte classes of RTF text: 0 control bytes (0-31), 1 plain text (32-127),
// 2 backslash and braces, 3 bytes from 128 on.
extern const std::array<Byte, 256> RtfCharClasses;

// A control word as the parser found it: Letters points to the first letter
// (just after the backslash), Start is its index in the text, End the index
// after the token (after its parameter and a consumed space).
struct TControlWordToken {
    const char* Letters = nullptr;
    Integer Start = 0;
    Integer End = 0;
    Integer LetterCount = 0;
};

// The lookup index over the table, built once from it.
class TTagStrs {
public:
    TTagStrs();

    // The word's number, or -1 when the letters are not a word of the table
    // (letters are compared exactly: the parser lower-cases them).
    Integer Lookup(const char* letters, Integer count) const;

    Integer Length(Integer number) const { return lengths_[static_cast<std::size_t>(number)]; }
    // The length of a word of three or more letters, else 0.
    Integer LongLength(Integer number) const { return longLengths_[static_cast<std::size_t>(number)]; }

private:
    struct TCell {
        Integer TwoLetterWord = -1;
        Integer First = -1;  // the longer words beginning with the cell's letters
        Integer Last = -1;
    };

    std::array<Integer, 26> oneLetter_{};
    std::array<TCell, 26 * 26> grid_{};
    std::array<Integer, RtfControlWordCount> lengths_{};
    std::array<Integer, RtfControlWordCount> longLengths_{};
};

// The program-wide index.
const TTagStrs& TagStrs();

// The number of the token's word, or -1.
Integer LookupControlWord(const TControlWordToken& token);

// Parses the control word whose first letter is text[pos] (the character
// after a backslash); the letters are lower-cased in place. The text ends
// with a zero byte at the latest.
TControlWordToken ParseControlWord(char* text, Integer pos);

// Tokens of the most frequent words, for comparing without a lookup.
const TControlWordToken& RtfParToken();
const TControlWordToken& RtfRowToken();
const TControlWordToken& RtfCellToken();
// True when both tokens have the same letters.
bool SameControlWord(const TControlWordToken& a, const TControlWordToken& b);

// The lower-cased letter when the text is a backslash followed by a
// letter, else 0.
char IsControlWordStart(const char* text);
// True when the text starts with "{\*".
bool IsIgnorableDestinationStart(const char* text);

// The number of parameter characters (sign and digits) of the token.
Integer GetParamLength(const TControlWordToken& token);
// The signed decimal parameter; 0 when there is none. Values beyond 32 bits
// are clamped to the nearest 32-bit value.
Integer GetControlWordParam(const TControlWordToken& token);
// The parameter, or 1 when the word has none ("\b" means on).
Integer GetControlWordParamOr1(const TControlWordToken& token);

// Reads up to count pairs of hexadecimal digits into bytes; stops before a
// pair that is not two hexadecimal digits. The cursor moves past the digits
// used. Returns the number of bytes made.
Integer HexPairsToBytes(const char*& cursor, Byte* output, Integer count);
// Turns the leading run of \'hh escapes of the buffer into bytes written to
// the buffer's start; the run ends at the first group of four bytes that is
// no such escape. Returns the length not consumed.
Integer DecodeHexEscapesInPlace(char* buffer, Integer length);
// Two lower-case hexadecimal digits per byte (2 x count characters).
void BytesToHex(const Byte* bytes, char* output, Integer count);
// \'hh per byte (4 x count characters).
void BytesToHexEscapes(const Byte* bytes, char* output, Integer count);

// The number of leading bytes of class 1, resp. class 3.
Integer CountPlainChars(const Byte* bytes, Integer length);
Integer CountHighChars(const Byte* bytes, Integer length);
