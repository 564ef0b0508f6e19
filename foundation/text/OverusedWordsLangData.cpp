/*
 * Supplies the word groups of one language and answers which words belong together. Group lines
 * come from a packed cache file or, failing that, from a front-coded resource; they are split at
 * commas into an index whose entries carry the number of their group line. BuildGroupIndex does
 * the same for the user's own lines and has to run again after those lines change, because the
 * index stores line numbers, not text. Cache content is built in memory and written in a separate
 * step, so that the lists can be used before the file is packed. The user's data travels
 * separately, as length-prefixed records.
 */
#include "foundation/text/OverusedWordsLangData.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/CodePages.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "foundation/settings/PackedDocLists.h"
#include "platform/res/Resources.h"
#include "platform/rtl/ByteReader.h"
#include "platform/sys/Files.h"
#include "platform/text/Locale.h"

namespace {

constexpr Integer kEnglishLanguage = 9;
// No word list of the tool comes near this; larger data is damaged.
constexpr std::size_t kUnpackLimit = 64u << 20;

// Empty pieces are dropped and blanks are kept: "a,,b," gives "a" and "b". An empty line gives no
// words.
std::vector<AnsiString> SplitAtCommas(const AnsiString& line) {
    std::vector<AnsiString> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        AnsiString word = line.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start);
        if (!word.empty()) words.push_back(std::move(word));
        if (comma == AnsiString::npos) return words;
        start = comma + 1;
    }
}

// The word indexes accept duplicates because a word may stand in several groups and needs an entry
// for each; the plain word lists ignore them.
void MakeSorted(TStringList& list, bool duplicates) {
    list.SetDuplicates(duplicates ? dupAccept : dupIgnore);
    list.SetSorted(true);
}

// Writes the low byte first and drops whatever does not fit: 300 in two bytes becomes 44, 1.
// Callers with a short field therefore check the length beforehand.
void PutNumber(std::vector<Byte>& out, LongWord value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<Byte>(value >> (8 * i)));
}

void PutText(std::vector<Byte>& out, const AnsiString& text) { out.insert(out.end(), text.begin(), text.end()); }

// Reads the layout that CacheContent writes, so the two must change together. On false the lists
// may already hold part of the data; ReadOverusedWordsList clears them before it turns to the
// resource.
bool ReadCache(const AnsiString& path, TStringList& groups, TStringList& index) {
    TMemory file;
    try {
        file.LoadFromFile(path);
    } catch (const Exception&) {
        return false;
    }
    const std::vector<Byte> packed(file.Data(), file.Data() + file.Size());
    std::vector<Byte> raw;
    if (!qrv::Inflate(packed, raw, kUnpackLimit) || raw.size() <= 4) return false;
    TByteReader in(raw);
    LongWord zero = 0, groupCount = 0, indexCount = 0, length = 0, group = 0;
    AnsiString text;
    // The four zero bytes at the front are part of the format; content that starts otherwise is
    // rejected and the resource is used instead.
    if (!in.UInt(zero, 4) || zero != 0 || !in.UInt(groupCount, 4)) return false;
    for (LongWord i = 0; i < groupCount; ++i) {
        if (!in.UInt(length, 2) || !in.Text(text, length)) return false;
        groups.Add(text);
    }
    if (!in.UInt(indexCount, 4)) return false;
    for (LongWord i = 0; i < indexCount; ++i) {
        // A group number must be below the group count, so that an entry taken from the cache
        // points to an existing line.
        if (!in.UInt(length, 1) || !in.Text(text, length) || !in.UInt(group, 4) || group >= groupCount)
            return false;
        // The object slot holds the line number itself, not a pointer, so there is nothing to
        // free.
        index.AddObject(text, ObjectFromInt(static_cast<std::intptr_t>(group)));
    }
    return true;
}

// False when a group or word does not fit its length field.
// The cache file's bytes before packing; empty when a line or a word is too
// long for it.
std::vector<Byte> CacheContent(const TStringList& groups, const TStringList& index) {
    std::vector<Byte> raw;
    PutNumber(raw, 0, 4);
    PutNumber(raw, static_cast<LongWord>(groups.Count()), 4);
    for (Integer i = 0; i < groups.Count(); ++i) {
        const AnsiString& line = groups.Strings(i);
        // The length field has two bytes. A longer line would be written with a cut length and
        // shift everything behind it, so no cache is made at all.
        if (line.size() > 0xFFFF) return {};
        PutNumber(raw, static_cast<LongWord>(line.size()), 2);
        PutText(raw, line);
    }
    PutNumber(raw, static_cast<LongWord>(index.Count()), 4);
    for (Integer i = 0; i < index.Count(); ++i) {
        const AnsiString& word = index.Strings(i);
        // The word length has a single byte, hence the limit of 255.
        if (word.size() > 0xFF) return {};
        PutNumber(raw, static_cast<LongWord>(word.size()), 1);
        PutText(raw, word);
        PutNumber(raw, static_cast<LongWord>(IntFromObject(index.GetObject(i))), 4);
    }
    return raw;
}

void WriteCache(const TOverusedWordsCache& cache) {
    // A cache left as it was constructed means that there is nothing to write;
    // ReadOverusedWordsList leaves it so after a good cache read.
    if (cache.Path.empty() || cache.Content.empty()) return;
    const std::vector<Byte> packed = qrv::Deflate(cache.Content);
    if (!packed.empty()) SaveStringToFile(cache.Path, AnsiString(packed.begin(), packed.end()));
}

// The lines of a TXT resource, front coding expanded.
void ReadFrontCodedResource(const AnsiString& name, TStringList& lines) {
    TResourceData data;
    // When the resource is missing the lines stay as they were, which for a fresh list means empty
    // and leads to an empty index.
    if (!FindProgramResource(name, "TXT", data)) return;
    lines.SetText(AnsiString(reinterpret_cast<const char*>(data.Data), data.Size));
    qrv::ExpandFrontCodedLines(lines);
}

}  // namespace

void qrv::ExpandFrontCodedLines(TStringList& lines) {
    // Works from the top down in place, because a line may build on a predecessor that was itself
    // shortened. After "walk", byte 17 plus "ing" takes 17 - 13 = 4 characters and gives
    // "walking"; a following byte 17 plus "ed" then gives "walked". The first line has no
    // predecessor and is taken as it stands.
    for (Integer i = 1; i < lines.Count(); ++i) {
        const AnsiString& line = lines.Strings(i);
        const Byte first = line.empty() ? 0 : static_cast<Byte>(line[0]);
        if (first < 14 || first > 31) continue;
        const AnsiString& previous = lines.Strings(i - 1);
        // The count runs from 1 (byte 14) to 18 (byte 31) and is held to the length of the
        // previous line.
        const std::size_t k = std::min<std::size_t>(first - 13u, previous.size());
        lines.Put(i, previous.substr(0, k) + line.substr(1));
    }
}

AnsiString EnglishIgnoredRepetitions() { return "a,a\r\na,an\r\nan,an\r\nas,as\r\nof,of\r\nthe,the\r\nto,to"; }

TOverusedWords_LangData::TOverusedWords_LangData(Integer language) : Language(language & 0x3FF) {
    for (TStringList* list : {&InflectedIndex, &HomophoneIndex, &CustomInflectedIndex, &CustomHomophoneIndex})
        MakeSorted(*list, true);
    for (TStringList* list : {&IgnoredRepetitions, &UnwantedWords, &CaseSensitiveList}) MakeSorted(*list, false);
    CaseSensitiveList.SetCaseSensitive(true);
    if (Language == kEnglishLanguage) {
        DefaultIgnoredRepetitions = EnglishIgnoredRepetitions();
        IgnoredRepetitions.SetText(DefaultIgnoredRepetitions);
    }
}

void TOverusedWords_LangData::BuildGroupIndex() {
    // The kept answers were worked out from the old custom lines, so they go before the new index
    // is built.
    for (auto& answers : RelatedFormsAnswers) answers.clear();
    for (auto& kept : RelatedFormsKept) kept.clear();
    CustomInflectedIndex.Clear();
    Integer line = 0;
    while (line < CustomInflectedGroups.Count()) {
        const std::vector<AnsiString> words = SplitAtCommas(CustomInflectedGroups.Strings(line));
        Integer target = -1;
        for (const AnsiString& word : words) {
            // The first word already indexed decides which earlier line takes this one in; the
            // remaining words are not looked up.
            Integer at = 0;
            if (CustomInflectedIndex.Find(word, at)) {
                target = static_cast<Integer>(IntFromObject(CustomInflectedIndex.GetObject(at)));
                break;
            }
        }
        if (target >= 0) {
            CustomInflectedGroups.Put(target, CustomInflectedGroups.Strings(target) + "," +
                                                  CustomInflectedGroups.Strings(line));
            CustomInflectedGroups.Delete(line);
        }
        const Integer owner = target >= 0 ? target : line;
        for (const AnsiString& word : words) CustomInflectedIndex.AddObject(word, ObjectFromInt(owner));
        // After a merge the next line has moved up into this place, so the position advances only
        // when the line was kept.
        if (target < 0) ++line;
    }

    // Homophone groups are indexed as they stand and sorted once.
    CustomHomophoneIndex.SetSorted(false);
    CustomHomophoneIndex.Clear();
    for (Integer i = 0; i < CustomHomophoneGroups.Count(); ++i)
        for (const AnsiString& word : SplitAtCommas(CustomHomophoneGroups.Strings(i)))
            CustomHomophoneIndex.AddObject(word, ObjectFromInt(i));
    CustomHomophoneIndex.SetSorted(true);
}

// Both words are converted from the language's code page first, since the bytes alone do not say
// which letters they are.
bool TOverusedWords_LangData::SameWord(const AnsiString& a, const AnsiString& b) const {
    const LANGID lang = MAKELANGID(static_cast<unsigned>(Language), 1);
    const int codePage = GetLangAnsiCodePage(lang);
    return qrv::LocaleCompareWide(lang, AnsiToWideCP(a, codePage), AnsiToWideCP(b, codePage), false) == 0;
}

// Uses the one entry that Find gives, even if the word stands in several groups. The added words
// include the word itself.
void TOverusedWords_LangData::AddGroupWords(const AnsiString& word, void* tag, TStrings& target,
                                            const TStringList& index, const TStringList& groups) const {
    Integer at = 0;
    if (!index.Find(word, at)) return;
    const Integer group = static_cast<Integer>(IntFromObject(index.GetObject(at)));
    // The index and the groups are passed separately, so the number is checked against the list it
    // is used on.
    if (group < 0 || group >= groups.Count()) return;
    for (const AnsiString& member : SplitAtCommas(groups.Strings(group))) target.AddObject(member, tag);
}

std::vector<std::intptr_t> TOverusedWords_LangData::GroupsOf(const AnsiString& word, const TStringList& index) const {
    std::vector<std::intptr_t> groups;
    Integer at = 0;
    // The result of Find is not needed: the place is just a starting point, and SameWord decides
    // how far the run reaches. The first loop goes up from it and the second starts one below, so
    // no entry is taken twice.
    index.Find(word, at);
    // The entries equal to the word lie around the place the search gives.
    for (Integer i = at; i < index.Count() && SameWord(index.Strings(i), word); ++i)
        groups.push_back(IntFromObject(index.GetObject(i)));
    for (Integer i = at - 1; i >= 0 && SameWord(index.Strings(i), word); --i)
        groups.push_back(IntFromObject(index.GetObject(i)));
    return groups;
}

// Compares group numbers, not lines, so it works for an index whose group lines were not kept.
// Words with the groups {2, 5} and {5, 9} match through 5.
bool TOverusedWords_LangData::InSameGroup(const AnsiString& a, const AnsiString& b, const TStringList& index) const {
    const std::vector<std::intptr_t> first = GroupsOf(a, index);
    if (first.empty()) return false;
    for (std::intptr_t group : GroupsOf(b, index))
        if (std::find(first.begin(), first.end(), group) != first.end()) return true;
    return false;
}

// An English list of repetitions that the user has emptied also differs from the default and is
// therefore kept. In other languages the default is empty.
bool TOverusedWords_LangData::HasCustomData() const {
    return CustomInflectedGroups.Count() > 0 || CustomHomophoneGroups.Count() > 0 ||
           IgnoredRepetitions.Text() != DefaultIgnoredRepetitions || UnwantedWords.Count() > 0;
}

std::unique_ptr<TStringList> LoadOverusedWordsList(TStringList& index, const AnsiString& resourceName,
                                                   const AnsiString& cachePath) {
    TOverusedWordsCache cache;
    std::unique_ptr<TStringList> groups = ReadOverusedWordsList(index, resourceName, cachePath, cache);
    WriteCache(cache);
    return groups;
}

std::unique_ptr<TStringList> ReadOverusedWordsList(TStringList& index, const AnsiString& resourceName,
                                                   const AnsiString& cachePath, TOverusedWordsCache& cache) {
    auto groups = std::make_unique<TStringList>();
    // Sorting is off while the index is filled, so that entries are appended and sorted once at
    // the end.
    index.SetSorted(false);
    index.Clear();
    bool fromCache = false;
    if (!cachePath.empty() && FileExists(cachePath)) {
        fromCache = ReadCache(cachePath, *groups, index);
        if (!fromCache) {
            groups->Clear();
            index.Clear();
        }
    }
    // Also taken when a readable cache held no words; clearing the flag lets a new cache be made
    // from the resource.
    if (index.Count() == 0) {
        fromCache = false;
        ReadFrontCodedResource(resourceName, *groups);
        for (Integer i = 0; i < groups->Count(); ++i)
            for (const AnsiString& word : SplitAtCommas(groups->Strings(i))) index.AddObject(word, ObjectFromInt(i));
    }
    index.SetDuplicates(dupAccept);
    index.SetSorted(true);
    // Made after sorting, so the file holds the index in order. An empty index is not cached, and
    // the next call tries the resource again.
    if (!cachePath.empty() && index.Count() > 0 && !fromCache) cache = {cachePath, CacheContent(*groups, index)};
    return groups;
}

void LoadOverusedWordsLangLists(TOverusedWords_LangData& data, const AnsiString& cacheFolder,
                                const std::function<void()>& read) {
    const AnsiString n = std::to_string(data.Language);
    TOverusedWordsCache cache;
    std::unique_ptr<TStringList> inflected = ReadOverusedWordsList(data.InflectedIndex, "INFLECTEDFORMS_" + n,
                                                                   cacheFolder + "infl" + n + ".tmp", cache);
    data.InflectedGroups.Assign(*inflected);
    // The returned group lines are dropped and just the index is kept, which is enough for
    // InSameGroup. The empty path means no cache.
    LoadOverusedWordsList(data.HomophoneIndex, "HOMOPHONES_" + n, AnsiString());
    data.BuildGroupIndex();
    if (read) read();
    WriteCache(cache);
}

// Fills in the texts but builds no custom indexes; BuildGroupIndex has to run on an entry before
// its groups can be looked up.
std::vector<std::unique_ptr<TOverusedWords_LangData>> UnpackOverusedWordsCustomData(const std::vector<Byte>& packed) {
    std::vector<std::unique_ptr<TOverusedWords_LangData>> list;
    std::vector<Byte> raw;
    if (packed.empty() || !qrv::Inflate(packed, raw, kUnpackLimit)) return list;
    TByteReader in(raw);
    while (!in.AtEnd()) {
        LongWord language = 0;
        AnsiString texts[4];
        bool sound = in.UInt(language, 4);
        for (AnsiString& text : texts) {
            LongWord length = 0;
            // After one failed read the remaining reads of the record are skipped, and the record
            // is dropped as a whole while earlier ones are kept.
            sound = sound && in.UInt(length, 4) && in.Text(text, length);
        }
        if (!sound) break;
        auto data = std::make_unique<TOverusedWords_LangData>(static_cast<Integer>(language));
        data->CustomInflectedGroups.SetText(texts[0]);
        data->CustomHomophoneGroups.SetText(texts[1]);
        data->IgnoredRepetitions.SetText(texts[2]);
        data->UnwantedWords.SetText(texts[3]);
        list.push_back(std::move(data));
    }
    return list;
}

std::vector<Byte> PackOverusedWordsCustomData(const std::vector<std::unique_ptr<TOverusedWords_LangData>>& list) {
    std::vector<Byte> raw;
    for (const auto& data : list) {
        if (!data->HasCustomData()) continue;
        PutNumber(raw, static_cast<LongWord>(data->Language), 4);
        // The order of the four texts is the format: unpacking tells them apart by position alone.
        for (const TStringList* texts : {&data->CustomInflectedGroups, &data->CustomHomophoneGroups,
                                         &data->IgnoredRepetitions, &data->UnwantedWords}) {
            const AnsiString text = texts->Text();
            PutNumber(raw, static_cast<LongWord>(text.size()), 4);
            PutText(raw, text);
        }
    }
    return raw.empty() ? raw : qrv::Deflate(raw);
}
