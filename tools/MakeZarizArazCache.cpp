// Builds a spellchecker's word-completion cache (".cache") from a word
// list: one word a line in UTF-8, such as the system's /usr/share/dict
// lists. Words shorter than five letters complete nothing worth offering
// and are left out, as are words the language's code page cannot hold.
// A word starts with the count the counts file gives it (lines of a word,
// a space and its count, "#" lines remarks), else with one; "-" for the
// counts file counts every word once.
//
//   make-zarizaraz-cache LANGID words.txt counts.txt|- out.cache

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/text/CodePages.h"
#include "language/completion/ZarizArazLists.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/Locale.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LANGID words.txt counts.txt|- out.cache\n", argv[0]);
        return 2;
    }
    qrv::InitTextLayer();
    const long lang = std::strtol(argv[1], nullptr, 10);
    if (lang <= 0 || lang > 0xFFFF) {
        std::fprintf(stderr, "make-zarizaraz-cache: bad language %s\n", argv[1]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make-zarizaraz-cache: cannot read %s\n", argv[2]);
        return 1;
    }
    std::unordered_map<std::string, LongWord> counts;
    std::string line;
    if (std::string(argv[3]) != "-") {
        std::ifstream countsIn(argv[3], std::ios::binary);
        if (!countsIn) {
            std::fprintf(stderr, "make-zarizaraz-cache: cannot read %s\n", argv[3]);
            return 1;
        }
        while (std::getline(countsIn, line)) {
            const std::size_t space = line.rfind(' ');
            if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
            const unsigned long count = std::strtoul(line.c_str() + space + 1, nullptr, 10);
            if (count > 0) counts[line.substr(0, space)] = static_cast<LongWord>(count);
        }
    }
    const int cp = GetLangAnsiCodePage(static_cast<LANGID>(lang));
    TZarizArazLists lists(static_cast<LANGID>(lang));
    std::vector<TZarizArazEntry> words;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Possessives ("word's") are the word itself for completion.
        if (line.size() < 5 || line.find('\'') != std::string::npos) continue;
        const WideString wide = Utf8ToWide(line);
        const AnsiString word = WideToAnsiCP(wide, cp);
        if (AnsiToWideCP(word, cp) != wide) continue;
        const auto known = counts.find(line);
        words.push_back({word, known == counts.end() ? 1 : known->second});
    }
    lists.CountWords(words);
    try {
        const AnsiString bytes = lists.SaveCache();
        TSafeFileStream::WriteFile(argv[4], bytes.data(), bytes.size());
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-zarizaraz-cache: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
