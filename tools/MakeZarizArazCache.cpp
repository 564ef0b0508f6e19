// Builds a spellchecker's word-completion cache (".cache") from a word
// list: one word a line in UTF-8, such as the system's /usr/share/dict
// lists. Words shorter than five letters complete nothing worth offering
// and are left out, as are words the language's code page cannot hold;
// every word starts with a count of one.
//
//   make-zarizaraz-cache LANGID words.txt out.cache

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text/CodePages.h"
#include "language/completion/ZarizArazLists.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/Locale.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LANGID words.txt out.cache\n", argv[0]);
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
    const int cp = GetLangAnsiCodePage(static_cast<LANGID>(lang));
    TZarizArazLists lists(static_cast<LANGID>(lang));
    std::vector<AnsiString> words;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Possessives ("word's") are the word itself for completion.
        if (line.size() < 5 || line.find('\'') != std::string::npos) continue;
        const WideString wide = Utf8ToWide(line);
        const AnsiString word = WideToAnsiCP(wide, cp);
        if (AnsiToWideCP(word, cp) != wide) continue;
        words.push_back(word);
    }
    lists.CountWords(words);
    try {
        const AnsiString bytes = lists.SaveCache();
        TSafeFileStream::WriteFile(argv[3], bytes.data(), bytes.size());
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-zarizaraz-cache: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
