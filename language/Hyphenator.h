#pragma once
// THyphenator: the hyphenation points of words by the patterns of a
// hyphenation dictionary in the pattern-file format of the desktop's
// hyphenation library ("hyph_ll_CC.dic": an encoding line, then one
// pattern a line such as ".ab1c" or "4l1g"; "LEFTHYPHENMIN n" and
// "RIGHTHYPHENMIN n" set the shortest parts kept whole). Patterns with
// replacements ("/") and the second level after "NEXTLEVEL" are left out.
// GetHyphenator finds the dictionary of a language in HyphenationFolder
// and keeps it for the run.

#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/SysTypes.h"

class THyphenator {
public:
    // Reads the dictionary text; false when it holds no pattern.
    bool LoadPatterns(const AnsiString& text);
    // Indexes i (LeftMin <= i <= length - RightMin) before which the word
    // may be broken, ascending; the word is compared in lower case.
    std::vector<Integer> Points(const WideString& word) const;

    Integer LeftMin = 2;
    Integer RightMin = 2;

private:
    // Each pattern's letters and the values between them (one more than
    // letters).
    std::map<WideString, std::vector<Byte>> patterns_;
    std::size_t longest_ = 0;
};

// Where the dictionaries are looked for ("/usr/share/hyphen").
extern AnsiString HyphenationFolder;
// The hyphenator of the language (its tag, then its primary language);
// nullptr when no dictionary of it is installed or it holds no pattern.
const THyphenator* GetHyphenator(Word language);
// Forgets the dictionaries read so far (after HyphenationFolder changed).
void ResetHyphenators();
