#pragma once
// THyphManager: the hyphenation data of the languages, read from
// "Hyphenation.dat" beside the program on first use; one TLangHyphData per
// primary language, kept for the run. Without the file (or with a damaged
// one) every language divides only its user words. A missing or damaged
// file, and a language the file lacks, are told by queued messages when
// hyphenation first asks for the language.

#include <memory>
#include <vector>

#include "language/hyphenation/LangHyphData.h"
#include "platform/rtl/SysTypes.h"

class THyphManager {
public:
    // Reads the file's directory; FileUsable tells whether that worked.
    explicit THyphManager(const AnsiString& path);

    bool FileUsable() const { return usable_; }
    // The language's data (cut to its primary language), made on first use
    // with the user's words of the program's settings.
    TLangHyphData& GetLangData(Integer language);
    // Writes the user's words of every language whose words changed; when
    // the options holder carries all settings over, of every language the
    // settings hold.
    void SaveAll(TSettingsStorage& store);

private:
    // The language's data; with tell the file's problem and a language
    // the file lacks are told (once each).
    TLangHyphData& LangData(Integer language, bool tell);
    void TellFileProblem();

    enum TFileProblem { FileFine, FileMissing, FileDamaged, FileTold };
    TFileProblem fileProblem_ = FileFine;
    AnsiString path_;
    AnsiString file_;
    bool usable_ = false;
    std::vector<THyphenationEntry> directory_;
    std::vector<std::unique_ptr<TLangHyphData>> languages_;
};

// The manager of the program's "Hyphenation.dat", made on first use.
THyphManager& GetHyphManager();
// The breaks of the word in the language (see TLangHyphData::Hyphenate);
// false when the language has neither data nor user words.
bool HyphenateWord(Integer language, const WideString& word, std::vector<Integer>& breaks);
// Makes the line breaker and manual hyphenation ask this module.
void InstallHyphenation();
// The options holder's saver of the user's hyphenated words.
void SaveHyphenationSettings(TSettingsStorage& store);
