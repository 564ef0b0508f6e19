// Builds the program's "Hyphenation.dat" from the desktop hyphenation
// library's pattern files and word lists: for every word of a language's
// list, the points the Liang patterns give (every pattern matching a
// substring of ".word." raises the values between its letters; an odd
// value is a point) become that word's mask in the language's exception
// list. The patterns are read as data here; the program itself divides
// words by the exception list and, for words it does not hold, by its own
// syllabifier.
//
//   make-hyphenation-data out.dat LANG patterns.dic words.txt [LANG patterns.dic words.txt ...]
//
// LANG is a primary language id (9 English, 12 French). A pattern file is
// an encoding line, then one pattern a line; "LEFTHYPHENMIN n" and
// "RIGHTHYPHENMIN n" give the shortest parts kept whole; of several levels
// ("NEXTLEVEL") the last, the one for whole words, is used; patterns with
// replacements ("/") are left out. Word lists are UTF-8, one word a line.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/PackedDocLists.h"
#include "foundation/text/CodePages.h"
#include "language/hyphenation/HyphenationData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/Locale.h"

namespace {

struct TLiangPatterns {
    std::map<WideString, std::vector<Byte>> Patterns;
    std::size_t Longest = 0;
    int LeftMin = 2;
    int RightMin = 2;
};

bool ReadAll(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

WideString Latin1ToWide(const std::string& text) {
    WideString out;
    for (char c : text) out += static_cast<WideChar>(static_cast<unsigned char>(c));
    return out;
}

TLiangPatterns ReadPatterns(const std::string& text) {
    TLiangPatterns result;
    std::istringstream lines(text);
    std::string line;
    bool utf8 = false;
    bool first = true;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            first = false;
            utf8 = line.find("UTF-8") != std::string::npos || line.find("utf-8") != std::string::npos;
            continue;
        }
        if (line.empty() || line[0] == '%' || line[0] == '#') continue;
        if (line == "NEXTLEVEL") {
            result.Patterns.clear();
            result.Longest = 0;
            continue;
        }
        if (line.rfind("LEFTHYPHENMIN ", 0) == 0) {
            result.LeftMin = std::clamp(std::atoi(line.c_str() + 14), 1, 20);
            continue;
        }
        if (line.rfind("RIGHTHYPHENMIN ", 0) == 0) {
            result.RightMin = std::clamp(std::atoi(line.c_str() + 15), 1, 20);
            continue;
        }
        if (line.find('/') != std::string::npos || (line[0] >= 'A' && line[0] <= 'Z')) continue;
        const WideString units = utf8 ? Utf8ToWide(line) : Latin1ToWide(line);
        WideString letters;
        std::vector<Byte> values(1, 0);
        for (WideChar c : units) {
            if (c >= u'0' && c <= u'9') values.back() = static_cast<Byte>(c - u'0');
            else if (c != u' ' && c != u'\t') {
                letters += c;
                values.push_back(0);
            }
        }
        if (letters.empty()) continue;
        result.Longest = std::max(result.Longest, letters.size());
        result.Patterns[letters] = std::move(values);
    }
    return result;
}

// The mask of the points: bit i set for a break after i characters.
LongWord PointsMask(const TLiangPatterns& p, const WideString& word) {
    const int length = static_cast<int>(word.size());
    if (length < p.LeftMin + p.RightMin) return 0;
    const WideString dotted = u"." + word + u".";
    std::vector<Byte> values(dotted.size() + 1, 0);
    for (std::size_t start = 0; start < dotted.size(); ++start) {
        for (std::size_t n = 1; n <= p.Longest && start + n <= dotted.size(); ++n) {
            const auto found = p.Patterns.find(dotted.substr(start, n));
            if (found == p.Patterns.end()) continue;
            for (std::size_t k = 0; k < found->second.size(); ++k)
                values[start + k] = std::max(values[start + k], found->second[k]);
        }
    }
    LongWord mask = 0;
    for (int i = p.LeftMin; i <= length - p.RightMin && i < 32; ++i)
        if (values[static_cast<std::size_t>(i) + 1] % 2 == 1) mask |= LongWord(1) << i;
    return mask;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: %s out.dat LANG patterns.dic words.txt [...]\n", argv[0]);
        return 2;
    }
    qrv::InitTextLayer();
    std::vector<THyphenationSection> sections;
    for (int a = 2; a + 2 < argc; a += 3) {
        const long lang = std::strtol(argv[a], nullptr, 10);
        std::string patternText, wordText;
        if (lang <= 0 || lang > 0x3FF || !ReadAll(argv[a + 1], patternText) || !ReadAll(argv[a + 2], wordText)) {
            std::fprintf(stderr, "make-hyphenation-data: cannot read language %s\n", argv[a]);
            return 1;
        }
        const TLiangPatterns patterns = ReadPatterns(patternText);
        const int cp = GetLangAnsiCodePage(static_cast<LANGID>(lang | 0x400));
        THyphenationSection section;
        section.Language = static_cast<Integer>(lang);
        section.Patterns = BuiltInSyllablePatterns(section.Language);
        std::set<AnsiString> seen;
        std::istringstream lines(wordText);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const WideString wide = qrv::LocaleLowerCase(static_cast<LCID>(lang | 0x400), Utf8ToWide(line));
            if (wide.size() < 4 || wide.size() > MaxHyphenatedWordLength) continue;
            if (std::any_of(wide.begin(), wide.end(), [](WideChar c) { return c < u'a'; })) continue;
            const AnsiString word = WideToAnsiCP(wide, cp);
            if (AnsiToWideCP(word, cp) != wide || !seen.insert(word).second) continue;
            section.Exceptions.push_back({word, PointsMask(patterns, wide)});
        }
        sections.push_back(std::move(section));
    }
    try {
        const AnsiString bytes = BuildHyphenationFile(sections);
        TSafeFileStream::WriteFile(argv[1], bytes.data(), bytes.size());
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-hyphenation-data: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
