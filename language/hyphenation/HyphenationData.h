#pragma once
// The file "Hyphenation.dat" beside the program: the magic 0xAA07C3D2,
// one raw zlib stream per language, then a directory of 12-byte entries
// {primary language id, section offset, section length} and, last, the
// directory's length (all unsigned 32-bit little-endian). An inflated
// section holds three blocks, each a 32-bit length and its bytes: the
// syllable patterns (lines ended by CR), the exception words (lines ended
// by CR, front-coded: a line starting below "Z" takes its first byte minus
// 48 characters from the word before) and one break mask per word (1 byte
// for words of at most 8 characters, 2 for 16, 3 for 24, else 4; bit j: a
// break after j characters).

#include <vector>

#include "platform/rtl/SysTypes.h"

constexpr LongWord HyphenationFileMagic = 0xAA07C3D2u;
// Masks have 32 bits: longer words are not listed.
constexpr std::size_t MaxHyphenatedWordLength = 32;

struct THyphenationException {
    AnsiString Word;  // lower case, in the language's code page
    LongWord Mask = 0;
};

struct THyphenationSection {
    Integer Language = 0;
    std::vector<AnsiString> Patterns;
    std::vector<THyphenationException> Exceptions;
};

// The bytes of a file holding the sections.
AnsiString BuildHyphenationFile(const std::vector<THyphenationSection>& sections);
// The directory of a file: false for a short file, another magic or a
// directory that does not fit.
struct THyphenationEntry {
    Integer Language = 0;
    LongWord Offset = 0;
    LongWord Length = 0;
};
bool ReadHyphenationDirectory(const AnsiString& file, std::vector<THyphenationEntry>& entries);
// The section at the entry; false when it is damaged.
bool ReadHyphenationSection(const AnsiString& file, const THyphenationEntry& entry, THyphenationSection& out);

// The syllable patterns of the languages the program knows (English and
// French), empty for others.
std::vector<AnsiString> BuiltInSyllablePatterns(Integer language);
