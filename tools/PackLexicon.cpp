// Builds a packed lexicon (".zlx") from a word list: one word a line in
// UTF-8, such as the system's /usr/share/dict lists. Words the language's
// code page cannot hold are left out.
//
//   pack-lexicon LANGID words.txt out.zlx

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/Locale.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LANGID words.txt out.zlx\n", argv[0]);
        return 2;
    }
    qrv::InitTextLayer();
    const long lang = std::strtol(argv[1], nullptr, 10);
    if (lang <= 0 || lang > 0xFFFF) {
        std::fprintf(stderr, "pack-lexicon: bad language %s\n", argv[1]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pack-lexicon: cannot read %s\n", argv[2]);
        return 1;
    }
    const int cp = GetLangAnsiCodePage(static_cast<LANGID>(lang));
    std::vector<AnsiString> words;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const WideString wide = Utf8ToWide(line);
        AnsiString word = WideToAnsiCP(wide, cp);
        if (AnsiToWideCP(word, cp) != wide) continue;
        words.push_back(std::move(word));
    }
    try {
        const AnsiString bytes = BuildPackedLexicon(std::move(words), static_cast<LANGID>(lang), false);
        TSafeFileStream::WriteFile(argv[3], bytes.data(), bytes.size());
    } catch (const Exception& e) {
        std::fprintf(stderr, "pack-lexicon: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
