#pragma once
// The benchmarks' spellcheckers, in a temporary folder of their own that is
// removed at the end: "hunspell.qsc" with the system's en_US Hunspell
// dictionary, "own.qsc" with a packed lexicon of the system's American
// English word list.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "platform/rtl/SafeFileStream.h"

namespace qrv::bench {

inline const char* const WordListPath = "/usr/share/dict/american-english";

inline std::vector<AnsiString> SystemWords() {
    std::vector<AnsiString> words;
    std::ifstream in(WordListPath);
    for (std::string line; std::getline(in, line);) {
        const WideString wide = Utf8ToWide(line);
        AnsiString word = WideToAnsiCP(wide, 1252);
        if (!word.empty() && AnsiToWideCP(word, 1252) == wide) words.push_back(word);
    }
    return words;
}

// A folder of its own with the spellcheckers, removed at the end.
struct TBenchSpellFolder {
    std::string path;
    TBenchSpellFolder() {
        char name[] = "/tmp/qrv-bench-spell-XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        path = name;
        for (const char* ext : {".dic", ".aff"})
            std::filesystem::create_symlink(std::string("/usr/share/hunspell/en_US") + ext, path + "/en_US" + ext);
        Write("hunspell.qsc", "[General]\r\nLanguage=1033\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                              "Lexicon1=en_US.dic\r\n");
        const AnsiString packed = BuildPackedLexicon(SystemWords(), 1033, false);
        Write("american.zlx", packed);
        Write("own.qsc", "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=american.zlx\r\n");
    }
    ~TBenchSpellFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void Write(const std::string& name, const AnsiString& text) const {
        TSafeFileStream::WriteFile(path + "/" + name, text.data(), text.size());
    }
};

inline TBenchSpellFolder& Folder() {
    static TBenchSpellFolder folder;
    return folder;
}

}  // namespace qrv::bench
