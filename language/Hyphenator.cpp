// The pattern hyphenation of THyphenator: every pattern that matches a
// substring of ".word." raises the values between its letters; an odd
// value between two letters is a hyphenation point.

#include "language/Hyphenator.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/text/CodePages.h"
#include "platform/text/Locale.h"

// Reads pattern dictionaries on demand and computes from them where a word may be broken.
// GetHyphenator looks the language up in a cache shared by the process; on a miss LoadFor tries
// file names from the exact tag to the bare language, and LoadPatterns turns the text into a map
// from letters to the values between them. Points then looks up the substrings of the dotted word
// in that map. ResetHyphenators empties the cache, which ends the life of the hyphenators handed
// out before.
AnsiString HyphenationFolder = "/usr/share/hyphen";

namespace {

// A dictionary larger than this is no pattern file.
constexpr std::streamoff MaxDictionarySize = 16 * 1024 * 1024;

std::map<Word, std::unique_ptr<THyphenator>>& Loaded() {
    static std::map<Word, std::unique_ptr<THyphenator>> loaded;
    return loaded;
}

// False for a missing, empty or oversized file, and when fewer or more bytes arrive than the size
// promised.
bool ReadFile(const AnsiString& path, AnsiString& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > MaxDictionarySize) return false;
    in.seekg(0);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<std::streamoff>(out.size()) == size;
}

// ISO 8859-1 bytes are the first 256 code points.
WideString Latin1ToWide(const AnsiString& text) {
    WideString out;
    for (char c : text) out += static_cast<WideChar>(static_cast<unsigned char>(c));
    return out;
}

// "en-US" -> "en_US".
AnsiString FileTag(const AnsiString& tag) {
    AnsiString out = tag;
    std::replace(out.begin(), out.end(), '-', '_');
    return out;
}

std::unique_ptr<THyphenator> LoadFor(Word language) {
    const AnsiString full = FileTag(LangIdToLanguageTag(language));
    // The low ten bits of a language id are its primary language, without the region.
    const AnsiString primary = FileTag(LangIdToLanguageTag(static_cast<LANGID>(language & 0x3FF)));
    for (const AnsiString& tag : {full, primary, primary.substr(0, primary.find('_'))}) {
        if (tag.empty() || std::isdigit(static_cast<unsigned char>(tag[0]))) continue;
        AnsiString text;
        if (!ReadFile(HyphenationFolder + "/hyph_" + tag + ".dic", text)) continue;
        auto hyphenator = std::make_unique<THyphenator>();
        // A file that holds no pattern does not end the search; the next tag is tried.
        if (hyphenator->LoadPatterns(text)) return hyphenator;
    }
    return nullptr;
}

}  // namespace

bool THyphenator::LoadPatterns(const AnsiString& text) {
    patterns_.clear();
    longest_ = 0;
    std::istringstream lines(text);
    AnsiString line;
    bool utf8 = false;
    bool first = true;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            first = false;
            // The first line is taken as the encoding and never as a pattern; without a UTF-8 mark
            // the rest is read as ISO 8859-1.
            utf8 = line.find("UTF-8") != AnsiString::npos || line.find("utf-8") != AnsiString::npos;
            continue;
        }
        if (line.empty() || line[0] == '%' || line[0] == '#') continue;
        if (line == "NEXTLEVEL") break;
        if (line.compare(0, 14, "LEFTHYPHENMIN ") == 0) {
            // atoi gives 0 for text that is no number, which the clamp lifts to 1.
            LeftMin = std::clamp(std::atoi(line.c_str() + 14), 1, 20);
            continue;
        }
        if (line.compare(0, 15, "RIGHTHYPHENMIN ") == 0) {
            RightMin = std::clamp(std::atoi(line.c_str() + 15), 1, 20);
            continue;
        }
        // Lines starting with an ASCII capital are passed over like other keywords; patterns are
        // matched against a lower-cased word.
        if (line.find('/') != AnsiString::npos || std::isupper(static_cast<unsigned char>(line[0]))) continue;
        const WideString units = utf8 ? Utf8ToWide(line) : Latin1ToWide(line);
        WideString letters;
        // Starts with the value before the first letter and gains one per letter; a digit sets the
        // latest. ".ab1c" gives the letters ".abc" and the values 0 0 0 1 0.
        std::vector<Byte> values(1, 0);
        for (WideChar c : units) {
            if (c >= u'0' && c <= u'9') {
                values.back() = static_cast<Byte>(c - u'0');
            } else if (c != u' ' && c != u'\t') {
                letters += c;
                values.push_back(0);
            }
        }
        if (letters.empty()) continue;
        // Bounds the substring lengths that Points has to look up.
        longest_ = std::max(longest_, letters.size());
        patterns_[letters] = std::move(values);
    }
    return !patterns_.empty();
}

std::vector<Integer> THyphenator::Points(const WideString& word) const {
    std::vector<Integer> points;
    const Integer length = static_cast<Integer>(word.size());
    if (patterns_.empty() || length < LeftMin + RightMin) return points;
    // The dots let patterns bind to the word's start or end. The index arithmetic below relies on
    // lower-casing to keep the length.
    const WideString dotted = u"." + qrv::LocaleLowerCase(1033, word) + u".";
    std::vector<Byte> values(dotted.size() + 1, 0);
    for (std::size_t start = 0; start < dotted.size(); ++start) {
        for (std::size_t n = 1; n <= longest_ && start + n <= dotted.size(); ++n) {
            const auto found = patterns_.find(dotted.substr(start, n));
            if (found == patterns_.end()) continue;
            // The highest value wins whatever the order of the matches, so an even 2 overrides a 1
            // and forbids the break. With ".ab1c" alone, "abcd" gets values[3] = 1, and i = 2
            // becomes a point: "ab-cd".
            for (std::size_t k = 0; k < found->second.size(); ++k)
                values[start + k] = std::max(values[start + k], found->second[k]);
        }
    }
    // values[i + 1] lies between word characters i - 1 and i.
    for (Integer i = LeftMin; i <= length - RightMin; ++i)
        if (values[static_cast<std::size_t>(i) + 1] % 2 == 1) points.push_back(i);
    return points;
}

const THyphenator* GetHyphenator(Word language) {
    auto& loaded = Loaded();
    auto found = loaded.find(language);
    // A null result is stored too, so a language without a dictionary is not searched for again
    // until the reset.
    if (found == loaded.end()) found = loaded.emplace(language, LoadFor(language)).first;
    return found->second.get();
}

void ResetHyphenators() { Loaded().clear(); }
