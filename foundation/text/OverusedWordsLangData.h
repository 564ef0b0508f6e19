#pragma once
// One language's word data of the overused-words tool: the built-in groups
// of inflected forms and homophones with their word indexes, the user's own
// groups, ignored repetitions and unwanted words. Words are 8-bit text in
// the language's code page; an index maps every word to the line of its
// group (the entry's object).

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

class TOverusedWords_LangData {
public:
    // The language is cut to its primary language (low 10 bits). English
    // starts with its built-in ignored repetitions, which are also its
    // default text.
    explicit TOverusedWords_LangData(Integer language);

    Integer Language;
    TStringList InflectedGroups;
    TStringList InflectedIndex;       // sorted
    TStringList HomophoneIndex;       // sorted
    TStringList CustomInflectedGroups;
    TStringList CustomHomophoneGroups;
    TStringList CustomInflectedIndex;  // sorted
    TStringList CustomHomophoneIndex;  // sorted
    TStringList IgnoredRepetitions;    // sorted; lines of two comma-separated words
    TStringList UnwantedWords;         // sorted
    TStringList CaseSensitiveList;     // sorted, compared with case
    AnsiString DefaultIgnoredRepetitions;
    // Answers of the related-forms test by "first/second" as the words
    // came: one map for the overused-words tool, one for word completion's
    // grouping (which keeps prefixes). Emptied when the custom lines are
    // indexed again, and when the dictionaries changed since they were
    // given (their change count then).
    mutable std::map<AnsiString, bool> RelatedFormsAnswers[2];
    // The closures of related forms made so far, by word, one map each as
    // above (word completion asks for the same candidates' forms again on
    // every key of a word). Emptied when the custom lines are indexed again.
    mutable std::map<AnsiString, std::vector<AnsiString>> RelatedFormsKept[2];
    mutable Cardinal RelatedFormsGeneration = 0;

    // Rebuilds both custom indexes. Custom inflected lines that share a
    // word with an earlier line are appended to that line and removed.
    void BuildGroupIndex();
    // Equal under the language's locale comparison, ignoring case.
    bool SameWord(const AnsiString& a, const AnsiString& b) const;
    // When the word is in the index, adds every word of its group to the
    // target with the tag as object.
    void AddGroupWords(const AnsiString& word, void* tag, TStrings& target, const TStringList& index,
                       const TStringList& groups) const;
    // True when some group of the index holds both words.
    bool InSameGroup(const AnsiString& a, const AnsiString& b, const TStringList& index) const;
    // False when all four custom texts are empty or at their defaults.
    bool HasCustomData() const;

private:
    // The groups that index entries equal to the word point to.
    std::vector<std::intptr_t> GroupsOf(const AnsiString& word, const TStringList& index) const;
};

// The English lines of ignored repetitions, joined by CR LF.
AnsiString EnglishIgnoredRepetitions();

// Reads the group lines and fills the sorted index from the cache file
// (when a path is given and the file is sound), else from the TXT
// resource, then writes the cache. Touches nothing but its arguments, the
// file and the program's resources: it may run on a thread of its own.
std::unique_ptr<TStringList> LoadOverusedWordsList(TStringList& index, const AnsiString& resourceName,
                                                   const AnsiString& cachePath);
// A cache file still to be written: its path and its content before packing.
struct TOverusedWordsCache {
    AnsiString Path;
    std::vector<Byte> Content;
};
// LoadOverusedWordsList, but the cache it would write is left in cache
// (empty when there is none to write).
std::unique_ptr<TStringList> ReadOverusedWordsList(TStringList& index, const AnsiString& resourceName,
                                                   const AnsiString& cachePath, TOverusedWordsCache& cache);
// The built-in inflected forms ("INFLECTEDFORMS_<n>", cached as
// "infl<n>.tmp" in the cache folder, the user's application data folder)
// and the homophone index ("HOMOPHONES_<n>") of the language, then the
// custom indexes; as thread-safe as LoadOverusedWordsList. When they are
// read, read is called; only then is the cache packed and written, which
// leaves the lists as they are: they may be used meanwhile.
void LoadOverusedWordsLangLists(TOverusedWords_LangData& data, const AnsiString& cacheFolder,
                                const std::function<void()>& read = {});

// The custom data of the settings value "LangCustomData": zlib-compressed
// records of a 32-bit language and four texts (custom inflected groups,
// custom homophone groups, ignored repetitions, unwanted words), each a
// 32-bit length and its bytes. Unpacking stops at the first damaged record;
// packing leaves out languages without custom data and gives no bytes when
// none has any.
std::vector<std::unique_ptr<TOverusedWords_LangData>> UnpackOverusedWordsCustomData(const std::vector<Byte>& packed);
std::vector<Byte> PackOverusedWordsCustomData(const std::vector<std::unique_ptr<TOverusedWords_LangData>>& list);

namespace qrv {

// Expands the front coding of word-list lines: a line starting with a byte
// 14 to 31 takes that byte minus 13 characters from the previous line.
void ExpandFrontCodedLines(TStringList& lines);

}  // namespace qrv
